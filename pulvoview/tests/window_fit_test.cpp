// Pulvoview on a doctor's 1280x800 screen, in English and in Russian, started plainly and embedded: its
// main window as the program shows it, on its start page and with a record open on each of its pages, and
// every dialog it makes (its user settings without the exam pages among them) lie wholly on the screen
// and cut none of their texts.
#include "viewer_program_fixture.h"

#include "main_form.h"
#include "preparation/edit_analise_form.h"
#include "program_forms.h"
#include "settings/bp_config.h"
#include "ui/tests/screen_fit_check.h"

#include <QSignalSpy>

namespace pulvo::test {
namespace {

const bool kDoctorsScreen = UseTestScreen(PULVO_TEST_SCREEN);

struct TViewerStart {
  const char* language;
  bool embedded;
};

class ViewerFitTest : public ViewerProgramTest, public ::testing::WithParamInterface<TViewerStart> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kDoctorsScreen);
    ViewerProgramTest::SetUp();
  }
};

TEST_P(ViewerFitTest, TheWindowAndEveryDialogLieOnTheScreenAndCutNoText) {
  ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1280, 800));
  const QString folder = MakeFolder(QStringLiteral("records"));
  const QString file = folder + QStringLiteral("DIP00001.kvf");
  ASSERT_TRUE(QFile::copy(QStringLiteral(PULVO_TEST_SAMPLES "/DIP00001.kvf"), file));
  QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  QStringList arguments{file};
  if (GetParam().embedded) arguments << QStringLiteral("/embedded");
  ASSERT_NO_FATAL_FAILURE(Start(arguments, QLatin1String(GetParam().language)));
  // The record is opened by the device library itself, which also answers the catalogue.
  SetExamLib(nullptr);
  CreateBPParamManager();
  // The analysis parameters, which opening a record without an aorta length brings up, answer Cancel.
  Forms().EditAnaliseForm->ShowModal = [] { return int(QDialog::Rejected); };
  TMainForm* main = Forms().MainForm;
  // Maximized, as the program shows it.
  ShowMaximizedOnDesktop(main);
  QStringList faults = FitFaults(main);
  EXPECT_TRUE(faults.isEmpty()) << "start: " << faults.join(QStringLiteral("; ")).toStdString();

  QSignalSpy done(main, &TMainForm::OpenFileCompleted);
  Variant.AfterShow();
  ASSERT_TRUE(!done.isEmpty() || done.wait(10000));
  ASSERT_NE(main->ExamForm(), nullptr) << Boxes.Texts().join(u'\n').toStdString();
  faults = FitFaults(main);
  EXPECT_TRUE(faults.isEmpty()) << "with a record: " << faults.join(QStringLiteral("; ")).toStdString();

  const QList<QDialog*> dialogs = OwnDialogs();
  ASSERT_FALSE(dialogs.isEmpty());
  for (QDialog* dialog : dialogs) {
    faults = DialogFitFaults(dialog, main);
    EXPECT_TRUE(faults.isEmpty()) << dialog->metaObject()->className() << ": "
                                  << faults.join(QStringLiteral("; ")).toStdString();
  }
  main->hide();
}

INSTANTIATE_TEST_SUITE_P(Starts, ViewerFitTest,
                         ::testing::Values(TViewerStart{"en", false}, TViewerStart{"ru", false},
                                           TViewerStart{"en", true}, TViewerStart{"ru", true}),
                         [](const ::testing::TestParamInfo<TViewerStart>& info) {
                           return std::string(info.param.language) + (info.param.embedded ? "_embedded" : "");
                         });

}  // namespace
}  // namespace pulvo::test
