// What the comparison tests share: the application, settings in a sandbox, a message box that records
// and answers, and copies of the comparison fixtures and samples opened through the real library.
#pragma once

#include "compare_forms.h"
#include "compare_records.h"
#include "exam/bp_param_manager.h"
#include "settings/bp_config.h"
#include "settings/tests/sandbox.h"
#include "ui/tests/message_recorder.h"
#include "util/codepage.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sfygox/sfygox.h>

namespace pulvo::compare::test {

using pulvo::test::MessageRecorder;

inline QApplication& App() {
  static int argc = 1;
  static char name[] = "pulvocompare_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

inline QString Fixture(const QString& name) { return QStringLiteral(PULVO_COMPARE_FIXTURE_DIR "/") + name; }
inline QString Sample(const QString& name) { return QStringLiteral(PULVO_SAMPLE_DIR "/") + name; }

inline QByteArray Hash(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

class CompareTest : public SettingsSandbox {
 protected:
  void SetUp() override {
    App();
    SettingsSandbox::SetUp();
    Records = Path("records") + u'/';
    QDir().mkpath(Records);
    CreateBPParamManager();
  }
  void TearDown() override {
    for (int32_t h : Opened) FreeKVFFile(h);
    FreeBPParamManager();
    SettingsSandbox::TearDown();
  }
  // A copy of a file (fixture or sample) in the records folder, under its name or another.
  QString Copy(const QString& from, const QString& as = {}) {
    const QString path = Records + (as.isEmpty() ? QFileInfo(from).fileName() : as);
    EXPECT_TRUE(QFile::copy(from, path)) << from.toStdString();
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
  }
  // Opens a copy and evaluates it; closed at the end of the test.
  int32_t Open(const QString& path) {
    const int32_t h = OpenKVFFile(ToLibPath(path).c_str());
    EXPECT_GT(h, 0) << path.toStdString();
    if (h > 0) {
      EvaluateExam(h);
      Opened.push_back(h);
    }
    return h;
  }

  QString Records;
  std::vector<int32_t> Opened;
  MessageRecorder Boxes;
};

}  // namespace pulvo::compare::test
