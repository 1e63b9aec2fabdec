// The vascular main window: the patient checks before a measurement, the exam growing measurement by
// measurement, the failed reading, saving (and not replacing another record unasked), the save question,
// opening an exam from the command line, the inclusion of a measurement, the aorta length, and the
// availability of the actions.
#include "arvelo_fixture.h"
#include "controls/signals/plot_chart.h"
#include "records/lib_records.h"
#include "util/codepage.h"
#include "vascular/arv_side_file.h"

#include <QGroupBox>
#include <QTabWidget>

namespace pulvo {
namespace {

using testing::ArveloTest;

TEST_F(ArveloTest, AMeasurementNeedsTheNameTheAgeAndTheSex) {
  struct Case {
    const char* name;
    int age;
    int sex;
    const char* message;
  } cases[] = {
      {"  ", 47, 1, "Patient name not entered"},
      {"Okafor", 0, 1, "Wrong patient age"},
      {"Okafor", 47, 0, "Select patient sex"},
  };
  for (const Case& c : cases) {
    Boxes.clear();
    EnterPatient(QLatin1String(c.name), c.age, c.sex);
    Window->MeasureBP(vmArm);
    ASSERT_EQ(BoxTexts(), QStringList{QLatin1String(c.message)}) << c.message;
    EXPECT_EQ(Boxes.front().Caption, QStringLiteral("Error"));
    EXPECT_TRUE(Requests.empty()) << "nothing else happens";
    EXPECT_TRUE(Window->Exam().NewExam());
  }
}

TEST_F(ArveloTest, TheExamGrowsMeasurementByMeasurement) {
  EnterPatient(QStringLiteral("  Okonkwo-Bellamy-Ferreira  "), 47, 1);
  TArvInfo& exam = Window->Exam();
  EXPECT_TRUE(Window->ActMeasure_Arm->isEnabled());
  EXPECT_FALSE(Window->ActMeasure_Leg->isEnabled()) << "the ankle needs an arm measurement";
  Downloads = {QStringLiteral("grow1.kvf"), QStringLiteral("grow2.kvf"), QStringLiteral("grow3.kvf")};

  Window->MeasureBP(vmArm);
  ASSERT_EQ(Requests.size(), 1u);
  EXPECT_EQ(Requests[0].Reason, mrUnconditional);
  EXPECT_EQ(Requests[0].PatName, QStringLiteral("Okonkwo-Bellamy-")) << "16 characters for the monitor";
  EXPECT_EQ(Requests[0].PatAge, 47);
  EXPECT_TRUE(Window->InterfaceSelected());
  EXPECT_FALSE(exam.NewExam());
  EXPECT_TRUE(exam.MustSave());
  ASSERT_EQ(exam.MeasCount(), 1);
  EXPECT_EQ(Window->lvMeasList->topLevelItemCount(), 1);
  EXPECT_EQ(Window->PageControl->currentWidget(), Window->ResultsPage);
  TFullPatientNameLib name;
  ASSERT_NE(GetFullPatientName(exam.KVFFileHandler(), &name), SFX_FALSE);
  EXPECT_EQ(FromLibText(name._FamilyName), QStringLiteral("Okonkwo-Bellamy-Ferreira")) << "the file keeps the whole name";
  TPatDataLib data;
  ASSERT_NE(GetPatData(exam.KVFFileHandler(), &data), SFX_FALSE);
  EXPECT_EQ(FromLibText(data._LPU), QStringLiteral("City Clinic No. 3")) << "the file's own institution stays";
  EXPECT_EQ(Window->PatientPanel->InstitutionEdit->text(), QStringLiteral("City Clinic No. 3"));
  EXPECT_TRUE(Window->ActMeasure_Leg->isEnabled());
  EXPECT_FALSE(Window->ActSelectInterface->isEnabled());

  Window->MeasureBP(vmArm);
  ASSERT_EQ(Requests.size(), 2u);
  EXPECT_EQ(Requests[1].Reason, mrUnconditional) << "the same site as before";
  EXPECT_TRUE(Requests[1].PatName.isEmpty()) << "the monitor is programmed only for a new exam";
  ASSERT_EQ(exam.MeasCount(), 2);
  EXPECT_EQ(Window->lvMeasList->SelectedRow(), 1) << "the new row is selected";

  Window->MeasureBP(vmLeg);
  ASSERT_EQ(Requests.size(), 3u);
  EXPECT_EQ(Requests[2].Reason, mrUnconditionalWithReset) << "the site changed";
  ASSERT_EQ(exam.MeasCount(), 3);
  EXPECT_EQ(exam.Meas(2)->MeasMode(), vmLeg);
  EXPECT_FALSE(Window->ActMeasure_Arm->isEnabled()) << "an arm and an ankle measurement exist";
  EXPECT_TRUE(Window->ActMeasure_Leg->isEnabled());
  EXPECT_TRUE(Window->ActPrint->isEnabled());
  EXPECT_TRUE(Boxes.empty()) << BoxTexts().join(u'|').toStdString();
}

TEST_F(ArveloTest, AFailedReadingIsNotAddedAndAFailedDownloadKeepsTheExam) {
  EnterPatient(QStringLiteral("Okafor"), 47, 1);
  Downloads = {QStringLiteral("grow1.kvf"), QStringLiteral("grow_failed.kvf"), QString()};
  Window->MeasureBP(vmArm);
  Window->MeasureBP(vmArm);
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_TRUE(Boxes[0].Text.startsWith(QStringLiteral("Unsuccessful reading!\n"))) << Boxes[0].Text.toStdString();
  EXPECT_TRUE(Boxes[0].Text.endsWith(QStringLiteral("\n\nRepeat measurement")));
  EXPECT_EQ(Window->Exam().MeasCount(), 1);
  Window->MeasureBP(vmArm);
  EXPECT_EQ(Window->Exam().MeasCount(), 1);
  EXPECT_GT(Window->Exam().KVFFileHandler(), 0) << "the exam stays open on its work file";
  EXPECT_FALSE(Window->Exam().NewExam());
}

TEST_F(ArveloTest, SavingCopiesTheExamIntoTheArchiveAndAsksBeforeReplacingAnotherRecord) {
  EnterPatient(QStringLiteral("Okafor"), 47, 1);
  Downloads = {QStringLiteral("grow1.kvf"), QStringLiteral("grow2.kvf")};
  Window->MeasureBP(vmArm);
  const QString other = CopyTo("four.kvf", Archive(), QStringLiteral("ARV0001.kvf"));
  const QByteArray before = [&] {
    QFile f(other);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  Answers = {IDNO};
  Window->ActFileSave->trigger();
  ASSERT_EQ(Boxes.size(), 1u) << "only the question, no saving error";
  EXPECT_EQ(Boxes[0].Flags, MB_YESNO | MB_ICONWARNING);
  EXPECT_TRUE(Boxes[0].Text.contains(other));
  EXPECT_TRUE(Window->Exam().MustSave());
  QFile f(other);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
  f.close();

  Answers = {IDYES};
  Window->ActFileSave->trigger();
  EXPECT_FALSE(Window->Exam().MustSave());
  EXPECT_FALSE(Window->ActFileSave->isEnabled());
  TArvSideFile side;
  ASSERT_TRUE(ReadArvSideFile(Archive() + QStringLiteral("ARV0001.arv"), side));
  EXPECT_EQ(side.Entries, (std::vector<TArvSideEntry>{{1, vmArm}}));

  Boxes.clear();
  Window->MeasureBP(vmArm);
  Window->ActFileSave->trigger();
  EXPECT_TRUE(Boxes.empty()) << "the exam's own earlier save is replaced unasked";
  ASSERT_TRUE(ReadArvSideFile(Archive() + QStringLiteral("ARV0001.arv"), side));
  EXPECT_EQ(side.Entries.size(), 2u);
}

TEST_F(ArveloTest, AMissingArchiveFolderIsNamed) {
  EnterPatient(QStringLiteral("Okafor"), 47, 1);
  Downloads = {QStringLiteral("grow1.kvf")};
  Window->MeasureBP(vmArm);
  SystemOptions.ArcPath = Path("gone");
  Window->ActFileSave->trigger();
  ASSERT_EQ(BoxTexts(), QStringList{QStringLiteral("Archive path does not exist")});
  EXPECT_TRUE(Window->Exam().MustSave());
}

TEST_F(ArveloTest, TheSaveQuestionCanKeepOrDropTheExam) {
  EnterPatient(QStringLiteral("Okafor"), 47, 1);
  Downloads = {QStringLiteral("grow1.kvf")};
  Window->MeasureBP(vmArm);
  Answers = {IDCANCEL};
  EXPECT_FALSE(Window->SetNewExamState());
  EXPECT_EQ(Boxes.back().Text, QStringLiteral("Data has been changed! Save?"));
  EXPECT_EQ(Window->Exam().MeasCount(), 1) << "cancel keeps the exam";
  EXPECT_TRUE(Window->Exam().MustSave());
  Answers = {IDNO};
  EXPECT_TRUE(Window->SetNewExamState());
  EXPECT_TRUE(Window->Exam().NewExam());
  EXPECT_EQ(Window->Exam().MeasCount(), 0);
  EXPECT_FALSE(QFile::exists(Window->Exam().WorkKVFFileName())) << "a new exam drops the work file";
  EXPECT_TRUE(Window->PatientPanel->FamilyName().isEmpty());
}

TEST_F(ArveloTest, AnExamNamedOnTheCommandLineOpensWithItsResults) {
  const QString side = ArchivedExam("exam.kvf", {1, 2, 3}, {4, 5});
  Window->FormShow({ArvDataFileName(side)});
  TArvInfo& exam = Window->Exam();
  ASSERT_FALSE(exam.NewExam()) << BoxTexts().join(u'|').toStdString();
  EXPECT_FALSE(exam.MonitorMode());
  EXPECT_EQ(exam.MeasCount(), 5);
  EXPECT_EQ(Window->windowTitle(), QStringLiteral("Arvelo Office - ARV0001.arv"));
  EXPECT_FALSE(Window->ActMeasure_Arm->isEnabled()) << "no measurements on a loaded exam";
  EXPECT_FALSE(Window->ActMeasure_Leg->isEnabled());
  EXPECT_EQ(Window->PatientPanel->Age(), 47);
  EXPECT_EQ(Window->PatientPanel->SexEdit->currentIndex(), 1);
  QTabWidget* pages = Window->ResultPages->Pages;
  for (QWidget* page : {Window->ResultPages->StiffnessPage, Window->ResultPages->CentralPage,
                        Window->ResultPages->ABIPage, Window->ResultPages->AgePage})
    EXPECT_TRUE(pages->isTabVisible(pages->indexOf(page))) << pages->tabText(pages->indexOf(page)).toStdString();
  EXPECT_FALSE(pages->isTabVisible(pages->indexOf(Window->ResultPages->EmptyPage)));
  EXPECT_EQ(pages->currentWidget(), Window->ResultPages->StiffnessPage);

  Boxes.clear();
  Window->FormShow({Path("other/none.arv")});
  EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("File reading error! File might be used by other software.")});
}

TEST_F(ArveloTest, UntickingARowExcludesTheMeasurementInTheFile) {
  Window->FormShow({ArchivedExam("change.kvf", {1, 2, 3})});
  TArvMeasListView& list = *Window->lvMeasList;
  const int sys = Window->MeasListContent().Columns().ValueColumnIndex(viSYS);
  EXPECT_EQ(list.DisplayText(1, sys), QStringLiteral(" 140 (+17%)"));
  EXPECT_TRUE(list.CellIsRed(1, sys));
  EXPECT_TRUE(list.CellIsRed(0, sys)) << "linked to the big change after it";
  EXPECT_EQ(list.DisplayText(2, sys), QStringLiteral(" 135 ( -4%)"));
  EXPECT_FALSE(list.CellIsRed(2, sys));

  list.topLevelItem(1)->setCheckState(0, Qt::Unchecked);
  EXPECT_FALSE(Window->Exam().GetMeasEnabled(1));
  EXPECT_EQ(list.topLevelItem(1)->checkState(0), Qt::Unchecked);
  EXPECT_EQ(list.DisplayText(2, sys), QStringLiteral(" 135 (+12%)"));
  EXPECT_FLOAT_EQ(Window->Exam().GetCalculatedValue(vmArm, vsUnknown, viSYS).MeasValue, 127.5f);
  TMeasRecLib rec;
  ASSERT_NE(GetMeasRec(Window->Exam().KVFFileHandler(), 2, &rec), SFX_FALSE);
  EXPECT_STRNE(rec._EditStatus, "");
  list.SelectRow(1);
  Window->UpdateActions();
  EXPECT_EQ(Window->actInvertMeas->text(), QStringLiteral("Enable measurement"));
  Window->actInvertMeas->trigger();
  EXPECT_TRUE(Window->Exam().GetMeasEnabled(1));
}

TEST_F(ArveloTest, TheAortaLengthIsTakenFromItsDialog) {
  Window->FormShow({ArchivedExam("aix_10.kvf", {1})});
  std::optional<int> shown;
  Window->AskAortaLength = [&](std::optional<int> current) {
    shown = current;
    return std::optional<int>(60);
  };
  Window->AortaButtonClick();
  EXPECT_EQ(shown, std::optional<int>(50));
  EXPECT_EQ(Window->Exam().GetAortaLen(), 60);
  EXPECT_EQ(Window->PatientPanel->AortaLength(), 60);
  EXPECT_TRUE(Window->Exam().MustSave());
  Window->AskAortaLength = [](std::optional<int>) { return std::optional<int>(); };
  Window->AortaButtonClick();
  EXPECT_EQ(Window->Exam().GetAortaLen(), 60) << "cancel changes nothing";
}

TEST_F(ArveloTest, TheReliabilityChartsFollowTheSelectedRow) {
  Window->resize(1200, 900);
  Window->show();
  Window->FormShow({ArchivedExam("exam.kvf", {1, 2, 3}, {4, 5})});
  Window->PageControl->setCurrentWidget(Window->ResultsPage);
  Window->lvMeasList->SelectRow(2);
  QCoreApplication::processEvents();
  EXPECT_TRUE(Window->ReliabilityGroup->isVisible());
  ASSERT_FALSE(Window->CurveChart->Series.empty());
  EXPECT_GT(Window->CurveChart->Series[0].Count(), 5) << "the steps of the reading";
  EXPECT_GT(Window->PressureChart->Series[0].Count(), 100);
  Window->lvMeasList->SelectRow(-1);
  EXPECT_FALSE(Window->ReliabilityGroup->isVisible());
  Window->hide();
}

}  // namespace
}  // namespace pulvo
