// A fixture that roots every store of the settings in a fresh temporary folder: the user's key store,
// the machine's key store and the program folder with pulvo.ini.
#pragma once

#include "settings/bp_config.h"
#include "settings/ini_file.h"
#include "settings/key_store.h"
#include "settings/settings_batch.h"
#include "util/folders.h"
#include "../../util/tests/read_only_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pulvo {

class SettingsSandbox : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Path("user")));
    qputenv("PULVO_MACHINE_CONFIG_DIR", QFile::encodeName(Path("machine")));
    qputenv("PULVO_PROGRAM_DIR", QFile::encodeName(Path("program")));
    ASSERT_TRUE(QDir().mkpath(Path("program")));
    DropHeldSettingsDocuments();
    ResetAllSettings();
  }
  void TearDown() override {
    DropHeldSettingsDocuments();
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("PULVO_MACHINE_CONFIG_DIR");
    qunsetenv("PULVO_PROGRAM_DIR");
    ResetAllSettings();
  }

  QString Path(const char* relative) const { return dir_.filePath(QLatin1String(relative)); }
  QString Program() const { return Path("program") + u'/'; }
  KeyStore UserStore() const { return KeyStore::ForScope(KeyScope::CurrentUser); }
  KeyStore MachineStore() const { return KeyStore::ForScope(KeyScope::LocalMachine); }
  static QString Key(const QString& section) { return QStringLiteral("SOFTWARE\\PULVO\\") + section; }

  // The value of pulvo.ini as it is on disk now.
  std::optional<QString> IniValue(const QString& section, const QString& key) const {
    auto ini = IniFile::Open(SettingsFileName());
    return ini ? ini->Read(section, key) : std::nullopt;
  }
  // Puts a value into pulvo.ini directly, as an earlier version or an administrator would.
  void PutIni(const QString& section, const QString& key, const QString& value) const {
    auto ini = IniFile::Open(SettingsFileName());
    ASSERT_TRUE(ini);
    ini->Write(section, key, value);
    ASSERT_TRUE(ini->Flush());
  }

  QTemporaryDir dir_;
};

// The sandbox with the files that settings batches could not write, each as "file|reason".
class SettingsFailuresSandbox : public SettingsSandbox {
 protected:
  void SetUp() override {
    SettingsSandbox::SetUp();
    previous_ = SetSettingsWriteErrorHandler(
        [this](const QString& file, const QString& reason) { Failures << (file + u'|' + reason); });
  }
  void TearDown() override {
    SetSettingsWriteErrorHandler(previous_);
    SettingsSandbox::TearDown();
  }

  // The bytes of a file as they are on disk now (empty when it is missing).
  static QByteArray OnDisk(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  QStringList Failures;

 private:
  SettingsWriteErrorHandler previous_;
};

}  // namespace pulvo
