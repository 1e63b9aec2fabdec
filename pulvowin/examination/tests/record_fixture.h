// What the examination window's tests share: the application object and the message recorder of the
// frame's tests, settings in a sandbox, and records written by the sample generator (exam_fixtures and
// the build's sample archive), copied into the sandbox and opened through the real device library.
#pragma once

#include "../../tests/frame_fixture.h"
#include "exam_library.h"
#include "records/lib_records.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTimer>
#include <functional>
#include <vector>

namespace pulvo::test {

class RecordTest : public SettingsSandbox {
 protected:
  // The application object comes first: the tests' forms are members made before SetUp.
  RecordTest() { App(); }
  void SetUp() override {
    SettingsSandbox::SetUp();
    Folder = MakeFolder(QStringLiteral("records"));
  }
  void TearDown() override {
    for (int32_t h : FOpened) ExamLib().FreeKVFFile(h);
    SettingsSandbox::TearDown();
  }

  // A copy of a fixture ("night4.kvf" ...) or of a record of the sample archive ("samples/DIP00001.kvf").
  QString Copy(const QString& name) {
    const QString source = name.startsWith(u"samples/")
                               ? QStringLiteral(PULVO_TEST_SAMPLES "/") + name.mid(8)
                               : QStringLiteral(PULVO_EXAM_FIXTURES "/") + name;
    const QString target = Folder + QFileInfo(name).fileName();
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(source, target)) << source.toStdString();
    QFile(target).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return target;
  }
  // Opens a copy of the record; the handle is freed at the end of the test unless the test frees it.
  int32_t Open(const QString& name) {
    const int32_t h = ExamLib().OpenKVFFile(Copy(name));
    EXPECT_GT(h, 0) << name.toStdString() << ": status " << int(ExamLib().GetCurrentWizardState());
    if (h > 0) FOpened.push_back(h);
    return h;
  }
  void Forget(int32_t h) { std::erase(FOpened, h); }

  // Rows of a record that pass the test.
  static std::vector<int> Rows(int32_t h, const std::function<bool(const TMeasRecLib&)>& test) {
    std::vector<int> rows;
    const int count = ExamLib().GetMeasCount(h);
    for (int i = 1; i <= count; ++i) {
      TMeasRecLib rec;
      if (ExamLib().GetMeasRec(h, i, rec) && test(rec)) rows.push_back(i);
    }
    return rows;
  }
  static bool IsValidReading(const TMeasRecLib& r) {
    return r._MeasRecType == 1 && r._ERR == eiOK && QString::fromLatin1(r._EditStatus).isEmpty();
  }

  // Acts on the next modal dialog as soon as it is shown (act runs inside its event loop).
  static void WhenModal(std::function<void(QDialog*)> act) {
    QTimer::singleShot(0, [act = std::move(act)] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) {
        WhenModal(act);
        return;
      }
      act(dialog);
    });
  }

  MessageRecorder Boxes;
  QString Folder;

 private:
  std::vector<int32_t> FOpened;
};

}  // namespace pulvo::test
