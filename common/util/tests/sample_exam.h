// A copy of one exam file of the build's sample archive in a temporary folder, opened through the device
// library, so that a test may change and write it without touching the archive.
#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sfygox/sfygox.h>

namespace pulvo {

class SampleExam {
 public:
  explicit SampleExam(const char* name) {
    path_ = dir_.filePath(QLatin1String(name));
    const QString source = QStringLiteral(PULVO_SAMPLE_DIR "/") + QLatin1String(name);
    copied_ = dir_.isValid() && QFile::copy(source, path_);
    EXPECT_TRUE(copied_) << "sample " << name << " not copied from " << PULVO_SAMPLE_DIR;
    Open();
  }
  ~SampleExam() { Close(); }
  SampleExam(const SampleExam&) = delete;
  SampleExam& operator=(const SampleExam&) = delete;

  int32_t handle() const { return h_; }
  bool ok() const { return copied_ && h_ > 0; }

  // Writes the exam back into its file and opens the file afresh.
  void WriteAndReopen() {
    EXPECT_NE(UpdateKVFFile(h_), SFX_FALSE) << "status " << int(GetCurrentWizardState());
    Close();
    Open();
  }

 private:
  void Open() {
    h_ = OpenKVFFile(QFile::encodeName(path_).constData());
    EXPECT_GT(h_, 0) << "status " << int(GetCurrentWizardState());
  }
  void Close() {
    if (h_ > 0) FreeKVFFile(h_);
    h_ = -1;
  }

  QTemporaryDir dir_;
  QString path_;
  bool copied_ = false;
  int32_t h_ = -1;
};

}  // namespace pulvo
