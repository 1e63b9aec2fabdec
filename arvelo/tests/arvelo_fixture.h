// The sandbox of the Arvelo window tests: the program folder (the work file), the archive, the user's
// settings and the message boxes all stay in a temporary folder; the main window is made afresh for each
// test, with the monitor replaced by copies of the vascular fixtures written into the work file.
#pragma once

#include "arv_main_form.h"
#include "arv_patient_panel.h"
#include "arv_result_pages.h"
#include "controls/bp_spin_edit.h"
#include "settings/bp_config.h"
#include "ui/about_prog_form.h"
#include "ui/message_box.h"
#include "util/folders.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
namespace pulvo::testing {

inline QApplication& App() {
  static int argc = 1;
  static char name[] = "arvelo_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// One message box as shown.
struct TShownBox {
  QString Text, Caption;
  unsigned Flags;
};

class ArveloTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    ASSERT_TRUE(dir_.isValid());
    for (const char* sub : {"program", "config", "data", "machine", "KVF", "other"}) QDir().mkpath(Path(sub));
    qputenv("PULVO_PROGRAM_DIR", QFile::encodeName(Path("program")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Path("config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(Path("data")));
    qputenv("PULVO_MACHINE_CONFIG_DIR", QFile::encodeName(Path("machine")));
    ResetAllSettings();
    TAboutProgForm::SetProgramName(QStringLiteral("Arvelo"));
    SystemOptions.ArcPath = Archive();
    UserInfo.LPU = QStringLiteral("Vascular Unit");
    UserInfo.Physician = QStringLiteral("Dr. Ines Varga");
    previous_ = SetMessageBoxHandler([this](QWidget*, const QString& text, const QString& caption, unsigned flags) {
      Boxes.push_back({text, caption, flags});
      if (Answers.empty()) return (flags & 0x0F) == MB_OK ? IDOK : IDNO;
      const int answer = Answers.front();
      Answers.pop_front();
      return answer;
    });
    Window = std::make_unique<TarvFrmMain>();
    Window->RunMeasurement = [this](const TArvMeasurementRequest& request) {
      Requests.push_back({request.Reason, request.Record ? QString::fromLatin1(request.Record->_PatName) : QString(),
                          request.Record ? static_cast<int>(request.Record->_PatAge) : -1});
      if (Downloads.empty()) return false;
      const QString fixture = Downloads.front();
      Downloads.pop_front();
      if (fixture.isEmpty()) return false;
      QFile::remove(request.WorkFile);
      const bool copied = QFile::copy(Fixture(fixture.toLatin1().constData()), request.WorkFile);
      QFile::setPermissions(request.WorkFile, QFile::permissions(request.WorkFile) | QFileDevice::WriteOwner);
      return copied;
    };
    Window->ChooseInterface = [](TPortDeviceType& kind, int16_t& port) {
      kind = pdt_COM;
      port = 7;
      return true;
    };
    Window->ApplyInterface = [](TPortDeviceType, int) { return true; };
    Window->FormShow({});
  }
  void TearDown() override {
    if (Window) Window->Exam().SetMustSave(false);
    Window.reset();
    SetMessageBoxHandler(previous_);
    for (const char* name : {"PULVO_PROGRAM_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "PULVO_MACHINE_CONFIG_DIR"})
      qunsetenv(name);
    ResetAllSettings();
  }

  QString Path(const char* relative) const { return dir_.filePath(QLatin1String(relative)); }
  QString Archive() const { return Path("KVF") + u'/'; }
  static QString Fixture(const char* name) { return QStringLiteral(PULVO_VASCULAR_FIXTURE_DIR "/") + QLatin1String(name); }
  // A copy of a fixture in a folder; answers its path.
  static QString CopyTo(const char* fixture, const QString& folder, const QString& name) {
    const QString target = QDir(folder).filePath(name);
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(Fixture(fixture), target)) << fixture;
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    return target;
  }
  // The fixture as an archived exam whose readings are arm measurements (the ones listed as ankle
  // readings excepted); answers the side file's path.
  QString ArchivedExam(const char* fixture, std::initializer_list<int> arm, std::initializer_list<int> leg = {}) {
    const QString kvf = CopyTo(fixture, Archive(), QStringLiteral("ARV0001.kvf"));
    QString text = QStringLiteral("[Version]\nMajor=2\nMinor=0\n[MEASURES]\nMeasCount=%1\n").arg(arm.size() + leg.size());
    int i = 0;
    for (int n : arm) text += QStringLiteral("MeasNum%1=%2\nMeasMode%1=0\nSide%1=0\n").arg(i++).arg(n);
    for (int n : leg) text += QStringLiteral("MeasNum%1=%2\nMeasMode%1=1\nSide%1=0\n").arg(i++).arg(n);
    QFile f(Archive() + QStringLiteral("ARV0001.arv"));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
    return f.fileName();
  }
  void EnterPatient(const QString& name, int age, int sex) {
    TArvPatientPanel& p = *Window->PatientPanel;
    p.FamilyNameEdit->setText(name);
    if (age > 0) {
      p.AgeEdit->SetIsEmpty(false);
      p.AgeEdit->SetValue(static_cast<float>(age));
    } else {
      p.AgeEdit->SetIsEmpty(true);
    }
    p.SexEdit->setCurrentIndex(sex);
  }
  QStringList BoxTexts() const {
    QStringList texts;
    for (const TShownBox& b : Boxes) texts << b.Text;
    return texts;
  }

  struct TRequest {
    TMeasReason Reason;
    QString PatName;
    int PatAge;
  };

  std::unique_ptr<TarvFrmMain> Window;
  std::vector<TShownBox> Boxes;
  std::deque<int> Answers;
  // The files the monitor's downloads bring, one per measurement; an empty name is a failed measurement.
  std::deque<QString> Downloads;
  std::vector<TRequest> Requests;

 private:
  QTemporaryDir dir_;
  MessageBoxHandler previous_;
};

}  // namespace pulvo::testing
