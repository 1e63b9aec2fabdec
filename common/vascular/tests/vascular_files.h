// A sandbox for the vascular tests: a temporary program folder (the work file's folder) and archive
// folder, with copies of the fixture records written by vascular_fixtures (the library holds an open
// file exclusively and the tests run in parallel, so every test works on copies of its own).
#pragma once

#include "settings/bp_config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
namespace pulvo::testing {

class VascularSandbox : public ::testing::Test {
 protected:
  // The folders are in place before the members of a test are made (the exam takes its work file's name
  // when it is made).
  VascularSandbox() {
    QDir().mkpath(Program());
    QDir().mkpath(Archive());
    QDir().mkpath(Other());
    qputenv("PULVO_PROGRAM_DIR", QFile::encodeName(Program()));
    SystemOptions.ArcPath = Archive();
  }
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  void TearDown() override {
    qunsetenv("PULVO_PROGRAM_DIR");
    SystemOptions.ArcPath.clear();
  }

  QString Program() const { return dir_.filePath(QStringLiteral("program")) + u'/'; }
  QString Archive() const { return dir_.filePath(QStringLiteral("KVF")) + u'/'; }
  // A folder outside the archive.
  QString Other() const { return dir_.filePath(QStringLiteral("other")) + u'/'; }

  static QString Fixture(const char* name) { return QStringLiteral(PULVO_VASCULAR_FIXTURE_DIR "/") + QLatin1String(name); }

  // Copies a fixture into a folder under a name; answers the copy's path.
  static QString CopyTo(const char* fixture, const QString& folder, const QString& name) {
    const QString target = folder + name;
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(Fixture(fixture), target)) << fixture;
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    return target;
  }
  // The fixture as the work file of a measured exam.
  QString AsWorkFile(const char* fixture) const { return CopyTo(fixture, Program(), QStringLiteral("TMP_ARVO.kvf")); }


 public:
  static QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }

 protected:
  // The error text of an exam, for failure messages.
  static std::string Text(const QString& s) { return s.toStdString(); }

 private:
  QTemporaryDir dir_;
};

}  // namespace pulvo::testing
