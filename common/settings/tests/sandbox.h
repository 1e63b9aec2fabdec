// A fixture that roots every store of the settings in a fresh temporary folder: the user's key store,
// the machine's key store and the program folder with pulvo.ini.
#pragma once

#include "settings/bp_config.h"
#include "settings/ini_file.h"
#include "settings/key_store.h"
#include "settings/settings_batch.h"
#include "util/folders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <linux/capability.h>
#include <optional>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace pulvo {

// Sets aside root's power to read, write and re-permit any file (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH and
// CAP_FOWNER) for this thread, and the threads it starts meanwhile, while it lives; gives it back at the
// end. Lowered() tells whether there was such a power to set aside.
class LoweredFileRights {
 public:
  LoweredFileRights() {
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
    lowered_ = ::syscall(SYS_capset, &header_, lowered) == 0;
  }
  ~LoweredFileRights() {
    if (lowered_) ::syscall(SYS_capset, &header_, saved_);
  }
  LoweredFileRights(const LoweredFileRights&) = delete;
  LoweredFileRights& operator=(const LoweredFileRights&) = delete;
  bool Lowered() const { return lowered_; }

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
  bool lowered_ = false;
};

// Makes a folder read-only for this thread while it lives, also when the tests run as root: root's
// power to write anywhere is set aside meanwhile and given back at the end. Settings are written on the
// thread that made it.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const QString& folder) : folder_(QFile::encodeName(folder)) {
    ::chmod(folder_.constData(), 0555);
    rights_.emplace();
  }
  ~ReadOnlyFolder() {
    rights_.reset();
    ::chmod(folder_.constData(), 0755);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

 private:
  QByteArray folder_;
  std::optional<LoweredFileRights> rights_;
};

// Makes a file one this process may read but not write while it lives, as a user meets another user's
// file. Under root the file goes to another owner (nobody) and root's power to write or re-permit it
// anyway is set aside for this thread and the threads it starts meanwhile; Foreign() is then true. Other
// users can only take their own write permission away, which the device library, like any owner, may
// give back: Foreign() is false.
class UnwritableFile {
 public:
  explicit UnwritableFile(const QString& file) : file_(QFile::encodeName(file)) {
    if (::geteuid() == 0 && ::chown(file_.constData(), 65534, 65534) == 0) {
      chowned_ = true;
      ::chmod(file_.constData(), 0644);
      rights_.emplace();
    } else {
      ::chmod(file_.constData(), 0444);
    }
  }
  ~UnwritableFile() {
    rights_.reset();
    if (chowned_) (void)::chown(file_.constData(), 0, 0);
    ::chmod(file_.constData(), 0644);
  }
  UnwritableFile(const UnwritableFile&) = delete;
  UnwritableFile& operator=(const UnwritableFile&) = delete;
  bool Foreign() const { return rights_ && rights_->Lowered(); }

 private:
  QByteArray file_;
  bool chowned_ = false;
  std::optional<LoweredFileRights> rights_;
};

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

}  // namespace pulvo
