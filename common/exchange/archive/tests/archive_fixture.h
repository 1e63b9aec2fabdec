// What the archive tests share: the application object, settings in a sandbox, a message box that records
// and answers, the desktop's trash inside the sandbox, and an archive folder with copies of the samples.
#pragma once

#include "settings/bp_config.h"
#include "settings/tests/sandbox.h"
#include "ui/tests/message_recorder.h"
#include "util/codepage.h"
#include "util/folders.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sfygox/sfygox.h>

#include <unistd.h>

namespace pulvo::test {

inline QApplication& App() {
  static int argc = 1;
  static char name[] = "archive_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// The samples of the build: DIP00001, NDP00002, NPK00003, WCM00004, DIP00005.
inline QString Sample(const QString& name) { return QStringLiteral(PULVO_SAMPLE_DIR "/") + name; }
inline const QStringList& SampleNames() {
  static const QStringList names{QStringLiteral("DIP00001.kvf"), QStringLiteral("NDP00002.kvf"),
                                 QStringLiteral("NPK00003.kvf"), QStringLiteral("WCM00004.kvf"),
                                 QStringLiteral("DIP00005.kvf")};
  return names;
}

// A file's content and modification time, to see that nothing changed it.
struct FileState {
  QByteArray Hash;
  QDateTime Modified;
  bool operator==(const FileState&) const = default;
};
inline FileState StateOf(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return {QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256), QFileInfo(path).lastModified()};
}

class ArchiveTest : public SettingsSandbox {
 protected:
  void SetUp() override {
    App();
    SettingsSandbox::SetUp();
    qputenv("XDG_DATA_HOME", QFile::encodeName(Path("data")));
    qputenv("HOME", QFile::encodeName(Path("home")));
    QDir().mkpath(Path("home"));
    QDir().mkpath(Path("data"));
    Archive = Program() + QStringLiteral("KVF/");
    QDir().mkpath(Archive);
    SystemOptions.ArcPath = Archive;
    ImpExOptions.ExportPath = Program() + QStringLiteral("EXPORT/");
    QDir().mkpath(ImpExOptions.ExportPath);
  }
  void TearDown() override {
    qunsetenv("XDG_DATA_HOME");
    SettingsSandbox::TearDown();
  }
  // Copies samples into the archive (all five when none are named); answers their paths.
  QStringList AddSamples(const QStringList& names = SampleNames(), const QString& folder = {}) {
    QStringList paths;
    const QString target = folder.isEmpty() ? Archive : folder;
    for (const QString& name : names) {
      const QString path = target + name;
      EXPECT_TRUE(QFile::copy(Sample(name), path)) << name.toStdString();
      QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
      paths << path;
    }
    return paths;
  }
  // Copies a sample under another name.
  QString AddSampleAs(const QString& sample, const QString& as, const QString& folder = {}) {
    const QString path = (folder.isEmpty() ? Archive : folder) + as;
    EXPECT_TRUE(QFile::copy(Sample(sample), path));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
  }
  // Fills the archive up to `count` records with hard links of the given files (cheap: tens of thousands
  // take no room), named R0000005.kvf and on, each file in turn.
  void AddLinkedRecords(const QStringList& files, int count) {
    for (int i = static_cast<int>(files.size()); i < count; ++i) {
      const QString name = QStringLiteral("R%1.kvf").arg(i, 7, 10, QLatin1Char('0'));
      ASSERT_EQ(::link(QFile::encodeName(files[i % files.size()]).constData(),
                       QFile::encodeName(Archive + name).constData()),
                0);
    }
  }
  // A copy of a sample given a patient identifier of its own through the device library.
  QString AddSampleWithId(const QString& sample, const QString& as, const char* id) {
    const QString path = AddSampleAs(sample, as);
    const int32_t h = OpenKVFFile(ToLibPath(path).c_str());
    EXPECT_GT(h, 0) << as.toStdString();
    EXPECT_NE(SetPatientId(h, id), SFX_FALSE);
    EXPECT_NE(UpdateKVFFile(h), SFX_FALSE);
    FreeKVFFile(h);
    return path;
  }
  static void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

  MessageRecorder Boxes;
  QString Archive;
};

}  // namespace pulvo::test
