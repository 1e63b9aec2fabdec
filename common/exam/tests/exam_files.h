// An exam file of the tests opened through the device library for the length of a test: a fixture
// written by exam_fixtures, or a file of the build's sample archive. The test works on a copy of its own in
// a temporary folder, because the library holds an open file exclusively and the tests run in parallel.
// Closed when the test ends.
#pragma once

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sfygox/sfygox.h>

namespace pulvo::testing {

class OpenExam {
 public:
  explicit OpenExam(const QString& path) {
    const QString copy = dir_.filePath(QFileInfo(path).fileName());
    EXPECT_TRUE(QFile::copy(path, copy)) << path.toStdString();
    QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::WriteOwner);
    h_ = OpenKVFFile(QFile::encodeName(copy).constData());
    EXPECT_GT(h_, 0) << path.toStdString() << ": status " << int(GetCurrentWizardState());
  }
  ~OpenExam() {
    if (h_ > 0) FreeKVFFile(h_);
  }
  OpenExam(const OpenExam&) = delete;
  OpenExam& operator=(const OpenExam&) = delete;

  static QString Fixture(const char* name) { return QStringLiteral(PULVO_EXAM_FIXTURE_DIR "/") + QLatin1String(name); }
  static QString Sample(const char* name) { return QStringLiteral(PULVO_SAMPLE_DIR "/") + QLatin1String(name); }

  int32_t handle() const { return h_; }

 private:
  QTemporaryDir dir_;
  int32_t h_ = -1;
};

}  // namespace pulvo::testing
