// The interpretation wizard driven as the doctor drives it, from the main window's action to the record's
// file, on a generated evening record with 16 day and 4 night readings.
#include "conclusion/conclusion_editor.h"
#include "conclusion/resume_wizard.h"

#include "../../tests/program_fixture.h"
#include "exam/bp_param_manager.h"
#include "examination/exam_form.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "controls/bp_spin_edit.h"
#include <QTabWidget>
#include <QTextEdit>
#include <QTest>

namespace pulvo::test {
namespace {


// Each test works on its own copy of the record in Archive, because the first one saves into it
// and the fixture has to stay unchanged.
class ResumeWizardTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // The real device library and catalogue over a record written by the sample generator.
    SetExamLib(nullptr);
    CreateBPParamManager();
    File = Archive + QStringLiteral("night4.kvf");
    ASSERT_TRUE(QFile::copy(QStringLiteral(PULVO_EXAM_FIXTURES "/night4.kvf"), File));
    // QFile::copy() also copies the permissions, so a read-only fixture would give a record that
    // cannot be saved.
    QFile(File).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
  QString File;
};

// The steps build on each other, so an ASSERT ends the walk where a page is not reached, while an
// EXPECT only notes a wrong detail and lets it go on.
TEST_F(ResumeWizardTest, DrivenStepByStepItWritesTheConclusionIntoTheEditorAndTheFile) {
  ASSERT_TRUE(OpenAndWait(File));
  TExamForm* exam = Main->ExamForm();
  ASSERT_NE(exam, nullptr) << Boxes.Texts().join(u'|').toStdString();
  // The later checks of the text rest on these counts: exactly 4 valid night readings, and at
  // least 14 valid ones by day.
  ASSERT_EQ(exam->FValidMeasCount_Night, 4);
  ASSERT_GT(exam->FValidMeasCount_DAY, 13);
  // Clears the mark so that IsDataModified() after Finish can only be the wizard's doing.
  exam->SetModified(false);

  // The record names no cuff: the question, answered No, goes on without arm and cuff.
  Boxes.Boxes.clear();
  // The answer is laid ready first, because the question has come and gone by the time the action
  // returns.
  Boxes.Answers = {IDNO};
  Main->ActWizardResumeExecute();
  ASSERT_EQ(Boxes.Texts(),
            QStringList{"Not enough data to create the interpretation. Do you want to run the Data Preparation Wizard?"});
  TResumeWizard* wizard = Forms().ResumeWizard;
  ASSERT_NE(wizard, nullptr);
  EXPECT_TRUE(wizard->isVisible());
  // Not being modal, the wizard is still open when ActWizardResumeExecute() returns, and the test
  // can go on driving it.
  EXPECT_FALSE(wizard->isModal());
  EXPECT_FALSE(wizard->btnBack->isEnabled()) << "the welcome page";

  // Enter goes forward, even where a button that goes elsewhere has the focus.
  QTest::keyClick(wizard->btnCancel, Qt::Key_Return);  // step 1
  ASSERT_EQ(wizard->CurrentPage(), TResumeWizard::pgParams1);
  EXPECT_TRUE(wizard->isVisible());
  // The choices made from here on come back as sentences in the finished text: item 1 here as
  // "амбулаторных", item 0 of CBAntihyper as the absence of therapy, the first symptom as
  // "головная боль".
  wizard->CBExamCondition->setCurrentIndex(1);
  // Back would lead away from pgParams2, so arriving there shows that the key did not press the
  // button it was sent to.
  QTest::keyClick(wizard->btnBack, Qt::Key_Return);  // step 2
  ASSERT_EQ(wizard->CurrentPage(), TResumeWizard::pgParams2);
  wizard->CBAntihyper->setCurrentIndex(0);
  wizard->Next();  // step 3
  wizard->CBSympt[0]->setChecked(true);
  wizard->Next();  // step 4: an included episode needs its pressure
  wizard->Episodes[1].Include->setChecked(true);
  wizard->Next();
  EXPECT_EQ(wizard->CurrentPage(), TResumeWizard::pgParams4);
  ASSERT_FALSE(Boxes.Boxes.empty());
  EXPECT_EQ(Boxes.Boxes.back().Text, QStringLiteral("Не заполнены ключевые пункты."));
  EXPECT_EQ(Boxes.Boxes.back().Caption, QStringLiteral("Внимание!"));
  EXPECT_EQ(Boxes.Boxes.back().Owner, wizard) << "the wizard stays on top: its warning shows above it";
  // The tab shown has the index of the episode that lacks its pressure.
  EXPECT_EQ(wizard->PageControlE->currentIndex(), 1);
  wizard->Episodes[1].Pressure->setText(QStringLiteral("180/100"));
  wizard->Next();  // step 5
  wizard->CBClinicalFunctInterpret->setCurrentIndex(0);
  // Item 0 takes no time period; the last test runs through the items that do.
  EXPECT_TRUE(wizard->CBTimePeriod->isHidden());
  wizard->Next();  // the conclusion
  ASSERT_EQ(wizard->CurrentPage(), TResumeWizard::pgResume);

  // Taken before Finish, as the reference for what the editor, the exam and the file hold
  // afterwards.
  const QString text = wizard->getResumeText();
  EXPECT_TRUE(text.contains(QStringLiteral("Мониторирование проведено в условиях: амбулаторных."))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Антигипертензивная терапия: при отсутствии антигипертензивной терапии.")));
  EXPECT_TRUE(text.contains(QStringLiteral("Симптомы: головная боль.")));
  EXPECT_TRUE(text.contains(QStringLiteral("Показатели в дневные часы: среднее значение SYS - ")));
  EXPECT_TRUE(text.contains(QStringLiteral("Показатели в ночные часы: --- (недостаточно валидных измерений).")))
      << "four night readings are too few";
  EXPECT_FALSE(text.contains(QStringLiteral("ночного снижения"))) << "no nocturnal fall with four night readings";
  EXPECT_TRUE(text.contains(QStringLiteral("Обращает на себя внимание: 1) (")));
  EXPECT_TRUE(text.contains(QStringLiteral("По данным СМАД артериальной гипертензии не зарегистрировано")));
  // Only the two ends of the counter are checked, so the test does not depend on how many lines
  // the text takes.
  EXPECT_TRUE(wizard->LabSymbolsCounter->text().startsWith(QStringLiteral("Количество строк: ")));
  EXPECT_TRUE(wizard->LabSymbolsCounter->text().endsWith(QStringLiteral(" / 40")));

  wizard->Next();  // the finish page
  EXPECT_TRUE(wizard->btnFinish->isEnabled());
  EXPECT_TRUE(wizard->btnNext->isHidden());
  // On the last page Return stands for Finish, again with the key sent to Back.
  QTest::keyClick(wizard->btnBack, Qt::Key_Return);  // Finish
  EXPECT_FALSE(wizard->isVisible());

  QString stored = text;
  // The wizard ends its lines with LF, the editor, the exam and the file with CR LF, so the
  // reference is converted before the comparisons.
  stored.replace(u'\n', QStringLiteral("\r\n"));
  EXPECT_EQ(exam->ConclusionEditor()->getResumeText(), stored);
  EXPECT_EQ(exam->GetResumeText(), stored);
  EXPECT_TRUE(exam->IsDataModified());
  EXPECT_TRUE(Main->ViewResume->isChecked()) << "the editor shows the new conclusion";

  Main->FileSave->trigger();
  EXPECT_FALSE(exam->IsDataModified());
  // With the window's exam gone, the text read next through a new handle comes from the saved
  // file.
  Main->FileCloseAct->trigger();
  ASSERT_EQ(Main->ExamForm(), nullptr);
  const int32_t h = ExamLib().OpenKVFFile(File);
  ASSERT_GT(h, 0);
  QString inFile;
  // EXPECT is used from here on, so that FreeKVFFile() is reached even when the text differs.
  EXPECT_TRUE(ExamLib().GetResumeData(h, inFile));
  EXPECT_EQ(inFile, stored);
  ExamLib().FreeKVFFile(h);
}

// Checks both sides of the limit: 41 lines turn the counter red and lock Next, 40 lines unlock it.
TEST_F(ResumeWizardTest, TheLineCounterGovernsNextOnTheConclusionPage) {
  ASSERT_TRUE(OpenAndWait(File));
  Boxes.Answers = {IDNO};
  Main->ActWizardResumeExecute();
  TResumeWizard* wizard = Forms().ResumeWizard;
  ASSERT_NE(wizard, nullptr);
  wizard->GoToPage(TResumeWizard::pgParams1);
  wizard->GoToPage(TResumeWizard::pgResume);
  QStringList lines;
  for (int i = 0; i < 41; ++i) lines << QStringLiteral("line");
  // Joining 41 entries puts 40 breaks between them and none at the end, which makes exactly 41
  // lines; one entry less makes 40.
  wizard->REResume->setPlainText(lines.join(u'\n'));
  EXPECT_TRUE(wizard->LabSymbolsCounter->text().endsWith(QStringLiteral(" - Заключение слишком большое!")));
  EXPECT_EQ(wizard->LabSymbolsCounter->palette().color(QPalette::WindowText), QColor(Qt::red));
  EXPECT_FALSE(wizard->btnNext->isEnabled());
  lines.removeLast();
  wizard->REResume->setPlainText(lines.join(u'\n'));
  EXPECT_EQ(wizard->LabSymbolsCounter->text(), QStringLiteral("Количество строк: 40 / 40"));
  EXPECT_TRUE(wizard->btnNext->isEnabled());

  // Back from the finish page keeps the user's text; from step 5 it is written anew.
  wizard->REResume->setPlainText(QStringLiteral("my own words"));
  wizard->Next();
  wizard->Back();
  EXPECT_EQ(wizard->getResumeText(), QStringLiteral("my own words"));
  wizard->GoToPage(TResumeWizard::pgParams5);
  wizard->Next();
  EXPECT_NE(wizard->getResumeText(), QStringLiteral("my own words"));
}

TEST_F(ResumeWizardTest, ChoicesShowAndHideTheirDetails) {
  TResumeWizard wizard;
  wizard.show();
  wizard.GoToPage(TResumeWizard::pgParams1);
  EXPECT_TRUE(wizard.LabStress->isHidden());
  wizard.CBPhysEmoBurdens3->setCurrentIndex(1);
  EXPECT_FALSE(wizard.LabStress->isHidden()) << "the stress memo with emotional pressor factors";
  wizard.CBPhysEmoBurdens3->setCurrentIndex(0);
  EXPECT_TRUE(wizard.LabStress->isHidden());

  // pgParams1 is still the page shown here. isHidden() tells whether a control itself was hidden,
  // whereas isVisible() would also be false for a control on a page that is not shown.
  wizard.CBAntihyper->setCurrentIndex(1);
  EXPECT_FALSE(wizard.CBTherapyStage->isHidden());
  EXPECT_EQ(wizard.CBTherapyStage->currentIndex(), 0);
  wizard.CBAntihyper->setCurrentIndex(0);
  EXPECT_TRUE(wizard.CBTherapyStage->isHidden());
  // Hiding the stage also clears its choice to -1, so an earlier stage cannot linger behind the
  // hidden box; showing it starts at item 0.
  EXPECT_EQ(wizard.CBTherapyStage->currentIndex(), -1);
  EXPECT_FALSE(wizard.SEAntihyperDays->isHidden());

  // Including an episode sets its type and direction to their first items; excluding resets the type.
  TResumeWizard::TEpisodeControls& e = wizard.Episodes[2];
  EXPECT_FALSE(e.Pressure->isEnabled());
  e.Include->setChecked(true);
  EXPECT_TRUE(e.Pressure->isEnabled());
  EXPECT_EQ(e.Type->currentIndex(), 0);
  EXPECT_EQ(e.Direction->currentIndex(), 0);
  e.Type->setCurrentIndex(2);
  e.Direction->setCurrentIndex(1);
  e.Include->setChecked(false);
  EXPECT_EQ(e.Type->currentIndex(), 0);
  // The direction keeps the 1 set above, while the type has gone from 2 back to 0.
  EXPECT_EQ(e.Direction->currentIndex(), 1);

  // The time period belongs to item 3 and items 5 to 17; items 0, 1, 2 and 4 hide it. The item
  // number is streamed so that a failure names it.
  for (int item = 0; item < 18; ++item) {
    wizard.CBClinicalFunctInterpret->setCurrentIndex(item);
    EXPECT_EQ(!wizard.CBTimePeriod->isHidden(), item == 3 || item >= 5) << item;
  }
}

}  // namespace
}  // namespace pulvo::test
