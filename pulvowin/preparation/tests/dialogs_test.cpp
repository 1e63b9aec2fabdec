// The analysis parameters, the preparation wizard, the aorta length and the verification readings,
// offscreen on records written by the library's own writer and on the sample archive.
#include "controls/bp_spin_edit.h"
#include "controls/charts/tests/chart_test_support.h"
#include "exam/exam_parser.h"
#include "preparation/edit_analise_form.h"
#include "preparation/edit_exam_param_form.h"
#include "preparation/exam_wizard.h"
#include "preparation/test_meas_form.h"
#include "records/lib_records.h"
#include "settings/bp_config.h"
#include "settings/library_settings.h"
#include "ui/message_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimeEdit>
#include <deque>
#include <gtest/gtest.h>
#include <sfygox/sfygox.h>

namespace pulvo {
namespace {

using testing::ChartFixture;
using testing::OpenExam;

// Notes every message box and answers it OK.
class BoxRecorder {
 public:
  // The handler keeps a pointer to this object and answers at once, so no modal box can block a
  // test that runs without a user.
  BoxRecorder() {
    SetMessageBoxHandler([this](QWidget*, const QString& text, const QString& caption, unsigned flags) {
      Texts << text;
      Captions << caption;
      Flags.push_back(flags);
      return IDOK;
    });
  }
  // The handler writes into this object's lists, so it has to go before they do.
  ~BoxRecorder() { SetMessageBoxHandler({}); }
  QStringList Texts, Captions;
  std::vector<unsigned> Flags;
};

// The application object before any widget of a fixture.
struct AppFirst {
  // Used as a base class of the fixtures. C++ constructs bases before members, while SetUp runs
  // only after both, so a call in SetUp alone would come too late for the widget members.
  AppFirst() { testing::App(); }
};

// The read from the record works on a copy of the program's options, so the options themselves
// stay as they are.
TAnalyseSettings RecordSettings(int32_t h) {
  TAnalyseSettings s = UserOptions.Analyse;
  ReadAnalyseSettingsFromFile(h, s);
  return s;
}

// ---- Analysis parameters -------------------------------------------------------------------------------

TEST(EditAnaliseForm, IncorrectValuesKeepTheDialogAndASecondApplyStoresThem) {
  testing::App();
  BoxRecorder boxes;
  OpenExam exam(ChartFixture("ten_hours.kvf"));  // started at 08:00
  const int32_t h = exam.handle();
  TEditAnaliseForm form;
  form.PrepareFormData(h);
  EXPECT_EQ(form.A_Day_FromDTP->time(), QTime(7, 0));
  EXPECT_EQ(form.A_Day_ToDTP->time(), QTime(23, 0));
  // The first Apply: a day period from 09:00, which the record's start at 08:00 does not fit; the second
  // after the user put 07:30 back, and a new limit.
  std::deque<std::function<void()>> edits = {
      [&] { form.A_Day_FromDTP->setTime(QTime(9, 0)); form.A_HBnd_iSYS_Max_DaySE->SetValue(135); },
      [&] {
        EXPECT_EQ(form.A_Day_FromDTP->time(), QTime(9, 0)) << "the user's values stay in the dialog";
        form.A_Day_FromDTP->setTime(QTime(7, 30));
      }};
  // ShowModal stands in for the real modal loop. Two edits are queued because EditAnalyse has to
  // show the dialog twice: once for the rejected values and once for the corrected ones.
  form.ShowModal = [&] {
    edits.front()();
    edits.pop_front();
    return int(QDialog::Accepted);
  };
  // One call covers both rounds, so a true result here means that the second Apply was accepted.
  // The single recorded box below shows that the second round raised no error.
  ASSERT_TRUE(form.EditAnalyse());
  EXPECT_EQ(boxes.Texts, QStringList{"Incorrect values!"});
  EXPECT_EQ(boxes.Captions, QStringList{"Error"});
  EXPECT_EQ(boxes.Flags, std::vector<unsigned>{MB_ICONERROR});
  const TAnalyseSettings stored = RecordSettings(h);
  // Times of day are stored as minutes since midnight: 07:30 is 7 * 60 + 30 = 450.
  EXPECT_EQ(stored.DAY_From, 450);
  EXPECT_EQ(stored.HBnd_iSYS_Max_Day, 135);
}

// Enter confirms the dialog as "Apply" does, from a number field (its typed value applied first) and from
// a time field alike.
TEST(EditAnaliseForm, EnterInAFieldConfirmsTheDialog) {
  testing::App();
  OpenExam exam(ChartFixture("ten_hours.kvf"));
  const int32_t h = exam.handle();
  TEditAnaliseForm form;
  form.PrepareFormData(h);
  for (const bool inTimeField : {false, true}) {
    SCOPED_TRACE(inTimeField ? "time field" : "number field");
    form.ShowModal = [&] {
      // The form is really shown here, since the test sends key presses to its fields instead of
      // just returning a result.
      form.show();
      QWidget* field = nullptr;
      if (inTimeField) {
        field = form.A_Day_ToDTP;
        form.A_Day_ToDTP->setTime(QTime(22, 30));
      } else {
        auto* text = form.A_HBnd_iSYS_Max_DaySE->findChild<QLineEdit*>();
        text->setFocus();
        text->selectAll();
        // The text is typed into the inner line edit and not set with SetValue, so at this point
        // 137 is only text that the field has yet to take over as its value.
        QTest::keyClicks(text, QStringLiteral("137"));
        field = text;
      }
      // -1 is neither Accepted nor Rejected, so the result read after the key press can only come
      // from the dialog having been closed by it.
      form.setResult(-1);
      QTest::keyClick(field, Qt::Key_Return);
      const int result = form.result();
      form.hide();
      return result;
    };
    ASSERT_TRUE(form.EditAnalyse()) << "Enter closed the dialog with Apply";
  }
  // Both passes worked on the same record, so it now holds the limit from the first pass and the
  // end of the day period from the second.
  const TAnalyseSettings stored = RecordSettings(h);
  EXPECT_EQ(stored.HBnd_iSYS_Max_Day, 137) << "the typed value, applied before the dialog closed";
  EXPECT_EQ(stored.DAY_To, 22 * 60 + 30);
}

// Changes one field of each kind, a limit, a time and the aorta length, and then answers Rejected.
// None of the three may reach the record.
TEST(EditAnaliseForm, CancelLeavesTheRecordAsItWas) {
  testing::App();
  OpenExam exam(ChartFixture("ten_hours.kvf"));
  const int32_t h = exam.handle();
  const TAnalyseSettings before = RecordSettings(h);
  TEditAnaliseForm form;
  form.PrepareFormData(h);
  form.ShowModal = [&] {
    form.A_HBnd_iSYS_Max_DaySE->SetValue(120);
    form.A_Day_ToDTP->setTime(QTime(22, 0));
    form.AortaEdit->SetValue(60);
    form.AortaEdit->SetIsEmpty(false);
    return int(QDialog::Rejected);
  };
  EXPECT_FALSE(form.EditAnalyse());
  EXPECT_EQ(RecordSettings(h), before);
  EXPECT_EQ(GetAortaLen(h), 0);
  // Comparing the settings would miss a write of equal values, so the record's own changed flag is
  // checked as well.
  EXPECT_EQ(KVFDataChanged(h), SFX_FALSE);
}

TEST(EditAnaliseForm, HiddenFieldsSurviveAndTheAortaLengthIsStored) {
  testing::App();
  OpenExam exam(ChartFixture("ten_hours.kvf"));
  const int32_t h = exam.handle();
  // Set before the form is made and loaded, with a value that the test can recognise after several
  // rounds of Apply.
  UserOptions.Analyse.StepCorr = 7;
  TEditAnaliseForm form;
  form.PrepareFormData(h);
  EXPECT_TRUE(form.AortaEdit->IsEmpty()) << "the record has no aorta length";
  struct Case {
    int typed;
    int stored;
    const char* why;
  };
  // The cases share one form and one record, so their order matters: 19 comes after a stored 50
  // and must replace it with 0, not just leave it. 20 and 100 are the two ends of the accepted
  // range and both stay.
  const Case cases[] = {{50, 50, "a length is stored"}, {19, 0, "19 cm is none"}, {20, 20, "20 stays"}, {100, 100, "100 stays"}};
  for (const Case& c : cases) {
    form.ShowModal = [&] {
      // The same 9 is entered in every pass, and 4 must come out of it below.
      form.A_AdaptPeriodSE->SetValue(9);
      form.A_DubletProcCB->setCurrentIndex(0);
      form.AortaEdit->SetValue(static_cast<float>(c.typed));
      form.AortaEdit->SetIsEmpty(false);
      return int(QDialog::Accepted);
    };
    ASSERT_TRUE(form.EditAnalyse()) << c.why;
    EXPECT_EQ(GetAortaLen(h), c.stored) << c.why;
  }
  EXPECT_EQ(form.AnalyseSettings().StepCorr, 7) << "not shown, written back unchanged";
  EXPECT_EQ(form.AnalyseSettings().AdaptPeriod, 4) << "the habituation period goes to 4 hours at most";
  EXPECT_EQ(RecordSettings(h).DubletProc, 0);
  EXPECT_EQ(RecordSettings(h).AdaptPeriod, 4);
  // The options are shared by the whole test program, so the 7 set above is taken back for the
  // tests that follow.
  UserOptions.Analyse = TAnalyseSettings{};
}

// ---- Preparation wizard ----------------------------------------------------------------------------------

// The examination window's patient fields as the wizard sees them.
struct ExamFields {
  // Item 0 of each list is blank and stands for a value not set. For the sex, index 1 is male and
  // index 2 female, which is what the first argument of Patient refers to.
  ExamFields() {
    sex.addItems({"", "Male", "Female"});
    arm.addItems({"", "Right", "Left"});
    cuff.addItems({"", "Small", "Medium"});
    sleep.addItems({"", "Good", "Bad"});
    for (TBPSpinEdit* e : {&age, &height, &weight, &circumference}) {
      e->SetValueType(bpInteger);
      e->SetMinValue(0);
      e->SetMaxValue(250);
    }
  }
  // Passes pointers to this object's own widgets and parser, so a test can read what the wizard
  // wrote back straight from the members. The aorta length is taken as a number at the time of the
  // call, so a changed aortaInFile needs a new call.
  TWizardExamFields Fields(int32_t h) {
    TWizardExamFields f;
    f.FileHandle = h;
    f.SexEdit = &sex, f.AgeEdit = &age, f.HeightEdit = &height, f.WeightEdit = &weight;
    f.ArmEdit = &arm, f.ArmCircum = &circumference, f.MangetaEdit = &cuff, f.SleepQEdit = &sleep;
    f.AortaEdit = &aorta;
    f.ExamParser = &parser;
    f.AortaLengthInFile = aortaInFile;
    // Stands in for the examination window's change handler and notes which field each notice came
    // from.
    f.PatDataEditChange = [this](QObject* sender) { changed.push_back(sender); };
    return f;
  }
  // A missing age or height is entered as 0 with the empty flag set. The flag is set after the
  // value, so it has the last word on whether the field counts as filled.
  void Patient(int sexIndex, std::optional<int> years, std::optional<int> cm) {
    sex.setCurrentIndex(sexIndex);
    age.SetValue(static_cast<float>(years.value_or(0)));
    age.SetIsEmpty(!years);
    height.SetValue(static_cast<float>(cm.value_or(0)));
    height.SetIsEmpty(!cm);
  }
  QComboBox sex, arm, cuff, sleep;
  TBPSpinEdit age, height, weight, circumference;
  QLineEdit aorta;
  TExamParser parser;
  int aortaInFile = 0;
  std::vector<QObject*> changed;
};

// The order of the members matters. Analysis is declared before Wizard and so is destroyed after
// it, because the wizard holds a pointer to that form and borrows its panel. Exam comes first and
// outlives them both.
class WizardTest : public ::testing::Test, private AppFirst {
 protected:
  void SetUp() override {
    testing::App();
    Exam = std::make_unique<OpenExam>(ChartFixture("ten_hours.kvf"));
    Wizard.SetAnalysisForm(&Analysis);
    // Takes the place of the refresh of the program's views and only counts how often the wizard
    // asks for it.
    Wizard.EditAnaliseSettings = [this] { ++Refreshed; };
  }
  // Shows the wizard for the fields and goes Next until the analysis page.
  void ToAnalysisPage() {
    // The two Next steps lead from the welcome page over the patient page to the analysis page.
    // The patient's data must be in Fields before this call, since the limits are chosen from it
    // on the way.
    Wizard.SetExamFields(Fields.Fields(Exam->handle()));
    Wizard.show();
    QApplication::processEvents();
    Wizard.next();
    Wizard.next();
    ASSERT_EQ(Wizard.currentId(), TExamWizard::stAnalis);
  }
  // The order is SYS day, DIA day, SYS night, DIA night, the same as in the expected arrays of the
  // tests.
  std::array<int, 4> Upper() const {
    return {int(Analysis.A_HBnd_iSYS_Max_DaySE->GetValue()), int(Analysis.A_HBnd_iDIA_Max_DaySE->GetValue()),
            int(Analysis.A_HBnd_iSYS_Max_NightSE->GetValue()), int(Analysis.A_HBnd_iDIA_Max_NightSE->GetValue())};
  }
  // The hypotension limits, in the same order as in Upper.
  std::array<int, 4> Lower() const {
    return {int(Analysis.A_HBnd_iSYS_Min_DaySE->GetValue()), int(Analysis.A_HBnd_iDIA_Min_DaySE->GetValue()),
            int(Analysis.A_HBnd_iSYS_Min_NightSE->GetValue()), int(Analysis.A_HBnd_iDIA_Min_NightSE->GetValue())};
  }

  std::unique_ptr<OpenExam> Exam;
  TEditAnaliseForm Analysis;
  TExamWizard Wizard;
  ExamFields Fields;
  int Refreshed = 0;
};

// Enter is the forward action of every page, whichever button holds the focus: Next, and Finish on the
// last page; never Back or Cancel.
TEST_F(WizardTest, EnterGoesForwardWhereverTheFocusIs) {
  Wizard.SetExamFields(Fields.Fields(Exam->handle()));
  Wizard.show();
  QApplication::processEvents();
  const int first = Wizard.currentId();
  // The test starts from the second page, because on the first one there is no earlier page to
  // which a wrong Enter could go back.
  Wizard.next();
  const int second = Wizard.currentId();
  ASSERT_NE(second, first);
  for (QWizard::WizardButton which : {QWizard::BackButton, QWizard::CancelButton}) {
    QAbstractButton* focused = Wizard.button(which);
    ASSERT_NE(focused, nullptr);
    // Each pass starts on the page that the previous one reached: Enter on Back leads from the
    // patient page to the analysis page, and Enter on Cancel goes on from there.
    const int before = Wizard.currentId();
    focused->setFocus();
    QTest::keyClick(focused, Qt::Key_Return);
    EXPECT_TRUE(Wizard.isVisible()) << "Enter on " << focused->text().toStdString() << " did not cancel";
    EXPECT_NE(Wizard.currentId(), first) << "Enter on " << focused->text().toStdString() << " did not go back";
    EXPECT_NE(Wizard.currentId(), before) << "Enter went forward";
    // With the wizard closed, the next key press would go to a hidden button and say nothing more.
    if (!Wizard.isVisible()) return;
  }
}

// Follows the whole path of the settings: limits chosen from the patient's data, shown in the
// borrowed panel, stored by Next, and the panel handed back each time the page is left.
TEST_F(WizardTest, ABoyOf17And124cmGetsTheLimitsOfTheChildrensTable) {
  Fields.Patient(1, 17, 124);
  ToAnalysisPage();
  EXPECT_EQ(Upper(), (std::array<int, 4>{123, 85, 104, 63}));
  EXPECT_EQ(Lower(), (std::array<int, 4>{108, 65, 90, 48}));
  // Only the beginning is compared, since for a child the text continues after the space. The
  // adult text in the next test is compared whole.
  EXPECT_TRUE(Wizard.AnalisSubTitle->text().startsWith(QStringLiteral("BP limits have been automatically adjusted ")));
  EXPECT_TRUE(Wizard.AnalisSubTitle->styleSheet().contains(QStringLiteral("#008000"))) << "green";
  EXPECT_EQ(Wizard.WizardPageAnalis->title(), QStringLiteral("Analysis parameters"));
  EXPECT_EQ(Analysis.DataPanel->parentWidget(), Wizard.WizardPageAnalis) << "the dialog's panel stands on the page";
  // Next stores the settings into the record and lands on the finish page.
  Wizard.next();
  EXPECT_EQ(Wizard.currentId(), TExamWizard::stFinish);
  // One refresh for one storing: arriving at the analysis page must not ask for any.
  EXPECT_EQ(Refreshed, 1);
  const TAnalyseSettings stored = RecordSettings(Exam->handle());
  EXPECT_EQ(stored.HBnd_iSYS_Max_Day, 123);
  EXPECT_EQ(stored.HBnd_iDIA_Max_Night, 63);
  EXPECT_EQ(Analysis.DataPanel->parentWidget(), &Analysis) << "given back when the page is left";
  // Back from the finish page lands on the analysis page, not on the valid-readings page.
  Wizard.back();
  EXPECT_EQ(Wizard.currentId(), TExamWizard::stAnalis);
  // Going back showed the analysis page again, so Cancel has to return the panel just as Next did.
  Wizard.reject();
  EXPECT_EQ(Analysis.DataPanel->parentWidget(), &Analysis);
}

// At 17 a height of 120 cm would select a row of the children's table. At 18 the upper limits no
// longer depend on it, while the lower ones still follow sex and age.
TEST_F(WizardTest, AgeExactly18GetsTheAdultLimitsWhateverSexAndHeight) {
  Fields.Patient(2, 18, 120);
  ToAnalysisPage();
  EXPECT_EQ(Upper(), (std::array<int, 4>{140, 90, 125, 75}));
  EXPECT_EQ(Lower(), (std::array<int, 4>{100, 60, 84, 45}));
  EXPECT_EQ(Wizard.AnalisSubTitle->text(), QStringLiteral("BP limits have been automatically adjusted"));
  Wizard.reject();
}

TEST_F(WizardTest, AChildOf12GetsLowerLimitsOneBelowTheCutoffsAndTheWarning) {
  Fields.Patient(1, 12, 150);
  ToAnalysisPage();
  // One below the cut-offs, as far as the limits' own fields go (DIA 20 at least).
  const int sys = int(Analysis.A_iSYS_MinSE->GetValue()) - 1;
  const int dia = std::max(20, int(Analysis.A_iDIA_MinSE->GetValue()) - 1);
  // Day and night get the same pair, as the cut-offs make no difference between them.
  EXPECT_EQ(Lower(), (std::array<int, 4>{sys, dia, sys, dia}));
  EXPECT_TRUE(Wizard.AnalisSubTitle->text().endsWith(QStringLiteral(".  HYPOTENSION LIMIT MUST BE CORRECTED BY THE DOCTOR.")))
      << Wizard.AnalisSubTitle->text().toStdString();
  Wizard.reject();
}

TEST_F(WizardTest, InsufficientPatientDataLeavesTheLoadedLimits) {
  struct Case {
    int sex;
    std::optional<int> age, height;
    const char* why;
  };
  // Each case lacks just one thing that the choice of limits needs. The height is left out for a
  // patient of 15, because from 18 on it is not used.
  const Case cases[] = {{0, 40, 170, "sex undefined"}, {1, std::nullopt, 170, "no age"}, {2, 15, std::nullopt, "no height below 18"}};
  for (const Case& c : cases) {
    Fields.Patient(c.sex, c.age, c.height);
    ToAnalysisPage();
    // The expected limits are read from the record and not written as numbers, since the point is
    // that the wizard left alone what was loaded.
    const TAnalyseSettings stored = RecordSettings(Exam->handle());
    EXPECT_EQ(Upper(), (std::array<int, 4>{stored.HBnd_iSYS_Max_Day, stored.HBnd_iDIA_Max_Day, stored.HBnd_iSYS_Max_Night,
                                           stored.HBnd_iDIA_Max_Night}))
        << c.why;
    EXPECT_EQ(Wizard.AnalisSubTitle->text(), QStringLiteral("Default BP limits (Insufficient patient data)")) << c.why;
    EXPECT_TRUE(Wizard.AnalisSubTitle->styleSheet().contains(QStringLiteral("#ff0000"))) << "red";
    // Closes the wizard so that the next pass starts at the welcome page again, from which
    // ToAnalysisPage counts its two steps.
    Wizard.reject();
  }
}

TEST_F(WizardTest, ThePatientPageGoesBackToTheWindowWithItsBadFlags) {
  Fields.Patient(2, 40, 165);
  // The weight is both flagged as bad in the parser and empty in the window. The wizard has to
  // show this on its page and clear the flag once a weight is entered.
  Fields.parser.SetBadBaseParamStatus(parWeight, true);
  Fields.weight.SetIsEmpty(true);
  Wizard.SetExamFields(Fields.Fields(Exam->handle()));
  Wizard.show();
  QApplication::processEvents();
  EXPECT_EQ(Wizard.LabWeightHelp->text(), QStringLiteral("Value is absent")) << "the bad parameter's empty text";
  EXPECT_TRUE(Wizard.LabAgeHelp->text().isEmpty());
  EXPECT_FALSE(Wizard.Modified()) << "the copying does not count as a change";
  Wizard.next();
  Wizard.WeightEdit->SetValue(71);
  Wizard.WeightEdit->SetIsEmpty(false);
  Wizard.AgeEdit->SetValue(41);
  // Leaving the patient page is what copies its values back to the window, so the checks on the
  // window's fields stand after this step.
  Wizard.next();
  EXPECT_TRUE(Wizard.Modified());
  EXPECT_EQ(Wizard.PatAge(), 41);
  EXPECT_EQ(Fields.age.GetValue(), 41);
  EXPECT_EQ(Fields.weight.GetValue(), 71);
  EXPECT_FALSE(Fields.parser.BadBaseParams()[parWeight].IsBad);
  EXPECT_TRUE(Fields.parser.BadBaseParams()[parArm].IsBad) << "the arm is not set";
  // Counts the notices, not the differences: only the weight and the age were changed, yet the
  // fields that kept their values are reported too.
  EXPECT_EQ(Fields.changed.size(), 8u) << "the window refreshed every field it got";
  Wizard.reject();
}

// The counterpart of the test above: filling the pages from the window must not by itself write
// anything back or mark the wizard as modified.
TEST_F(WizardTest, ShowingAndClosingAtOnceChangesNothing) {
  Fields.Patient(1, 50, 170);
  Wizard.SetExamFields(Fields.Fields(Exam->handle()));
  Wizard.show();
  QApplication::processEvents();
  EXPECT_EQ(Wizard.currentId(), TExamWizard::stWelcome);
  Wizard.reject();
  EXPECT_FALSE(Wizard.Modified());
  EXPECT_TRUE(Fields.changed.empty());
}

TEST_F(WizardTest, ARecordWithoutAortaLengthDoesNotKeepThePreviousRecordsOne) {
  Fields.Patient(1, 50, 170);
  Fields.aortaInFile = 55;
  Wizard.SetExamFields(Fields.Fields(Exam->handle()));
  Wizard.show();
  QApplication::processEvents();
  EXPECT_EQ(Wizard.AortaEdit->GetValue(), 55);
  EXPECT_EQ(Wizard.LabAortaLenHelp->text(), QStringLiteral("55"));
  Wizard.reject();
  // The next record has none.
  Fields.aortaInFile = 0;
  // The fields are handed over again, because the length was copied into the first set and would
  // still be 55 there.
  Wizard.SetExamFields(Fields.Fields(Exam->handle()));
  Wizard.show();
  QApplication::processEvents();
  EXPECT_TRUE(Wizard.AortaEdit->IsEmpty());
  EXPECT_EQ(Wizard.LabAortaLenHelp->text(), QStringLiteral("Value is absent"));
  Wizard.next();
  // The second Next leaves the patient page and so writes the length back to the window.
  Wizard.next();
  EXPECT_EQ(Fields.aorta.text(), QStringLiteral("0")) << "the window gets none, not 55";
  Wizard.reject();
}

TEST_F(WizardTest, AnAortaLengthOutside20To100IsStoredAsNone) {
  struct Case {
    int typed;
    const char* text;
  };
  // 19 lies just below the range, 20 and 100 are its ends and 64 is inside. The length that counts
  // as none arrives in the window as the text 0, not as an empty text.
  const Case cases[] = {{19, "0"}, {20, "20"}, {100, "100"}, {64, "64"}};
  Fields.Patient(1, 50, 170);
  for (const Case& c : cases) {
    Wizard.SetExamFields(Fields.Fields(Exam->handle()));
    Wizard.show();
    QApplication::processEvents();
    Wizard.next();
    Wizard.AortaEdit->SetValue(static_cast<float>(c.typed));
    Wizard.AortaEdit->SetIsEmpty(false);
    Wizard.next();
    EXPECT_EQ(Fields.aorta.text(), QString::fromLatin1(c.text)) << c.typed;
    Wizard.reject();
  }
}

TEST_F(WizardTest, IncorrectAnalysisValuesKeepTheWizardOnItsPage) {
  BoxRecorder boxes;
  Fields.Patient(1, 50, 170);
  ToAnalysisPage();
  // The record starts at 08:00, so a day period from 09:00 does not fit it, as in the dialog's own
  // test.
  Analysis.A_Day_FromDTP->setTime(QTime(9, 0));
  Wizard.next();
  EXPECT_EQ(Wizard.currentId(), TExamWizard::stAnalis);
  EXPECT_EQ(boxes.Texts, QStringList{"Incorrect values!"});
  // The views are refreshed only after the settings were stored, and a refused page stores none.
  EXPECT_EQ(Refreshed, 0);
  Wizard.reject();
}

// ---- Aorta length ----------------------------------------------------------------------------------------

TEST(FrmEditExamParam, OnlyALengthOf20To100Stays) {
  testing::App();
  TFrmEditExamParam form;
  struct Case {
    std::optional<int> current;
    int typed;
    std::optional<int> answer;
    bool accept;
    const char* why;
  };
  // The answer tells three outcomes apart: a length, 0 for a confirmed length outside the range,
  // and no value for a cancelled dialog. A caller must not take 0 for a cancel.
  const Case cases[] = {
      {std::nullopt, 50, 50, true, "a new length"},
      {50, 19, 0, true, "19 is none"},
      {50, 100, 100, true, "100 stays"},
      {50, 60, std::nullopt, false, "cancelled"},
  };
  for (const Case& c : cases) {
    form.ShowModal = [&] {
      // Checked while the dialog is open, since this is where the current length has been put into
      // the field and the user has not yet changed it.
      EXPECT_EQ(form.AortaEdit->IsEmpty(), !c.current.has_value()) << c.why;
      form.AortaEdit->SetIsEmpty(false);
      form.AortaEdit->SetValue(static_cast<float>(c.typed));
      return int(c.accept ? QDialog::Accepted : QDialog::Rejected);
    };
    EXPECT_EQ(form.AskAortaLength(c.current), c.answer) << c.why;
  }
  form.SetupAortaLen(false, 19);
  // Closes the form directly, without AskAortaLength, which shows that the range is checked by the
  // closing itself.
  form.done(QDialog::Accepted);
  EXPECT_TRUE(form.AortaEdit->IsEmpty()) << "closing turns a length outside the range into none";
}

// ---- Verification readings -------------------------------------------------------------------------------

class TestMeasTest : public ::testing::Test, private AppFirst {
 protected:
  // The callbacks are set before the form is loaded, so a change reported during loading would be
  // noted too. Modified stays true once it was reported, even if a later call passes false.
  void SetUp() override {
    testing::App();
    Exam = std::make_unique<OpenExam>(OpenExam::Sample("DIP00001.kvf"));
    Form.SetModified = [this](bool m) { Modified = Modified || m; };
    Form.RefreshData = [this](int row) { Refreshed.push_back(row); };
    Form.PrepareFormData(Exam->handle());
  }
  std::unique_ptr<OpenExam> Exam;
  TTestMeasForm Form;
  bool Modified = false;
  std::vector<int> Refreshed;
};

TEST_F(TestMeasTest, ReadingNumbersKeepTheirOrder) {
  // The test enters 50 as a reading number, so the record needs at least that many readings.
  ASSERT_GE(GetMeasCount(Exam->handle()), 50);
  for (auto& slot : Form.Slots) {
    slot.MonSpinEdit->SetIsEmpty(true);
    // The form is told about each emptied slot by its number, which counts from 1, while the
    // position in Slots counts from 0.
    Form.MonNumberChange(static_cast<int>(&slot - Form.Slots.data()) + 1);
  }
  auto number = [&](int slot, int value) {
    Form.Slots[static_cast<size_t>(slot - 1)].MonSpinEdit->SetIsEmpty(false);
    Form.Slots[static_cast<size_t>(slot - 1)].MonSpinEdit->SetValue(static_cast<float>(value));
  };
  // Slot 3 stays empty, so slot 2 is bounded by slot 4. This gives slot 1 the range 1 to 10 - 1 =
  // 9, and slot 2 the range 5 + 1 = 6 to 50 - 1 = 49.
  number(1, 5);
  number(2, 10);
  number(4, 50);
  TBPSpinEdit* first = Form.Slots[0].MonSpinEdit;
  TBPSpinEdit* second = Form.Slots[1].MonSpinEdit;
  EXPECT_EQ(first->MinValue(), 1);
  EXPECT_EQ(first->MaxValue(), 9);
  EXPECT_EQ(second->MinValue(), 6);
  EXPECT_EQ(second->MaxValue(), 49);
  EXPECT_TRUE(Modified);
  // The monitor's values of reading 5 stand beside its number and went into the record.
  TMeasRecLib rec;
  // The slots hold reading numbers, but GetMeasRec wants an index, so the number is converted
  // first.
  ASSERT_NE(GetMeasRec(Exam->handle(), MeasNum2Idx(Exam->handle(), 5), &rec), SFX_FALSE);
  if (rec._ERR == eiOK) {
    EXPECT_EQ(Form.Slots[0].MonSYSEdit->text(), QString::number(rec._SYS));
  }
  SfxTestMeasRecord stored{};
  ASSERT_NE(GetTestMeas(Exam->handle(), 1, &stored), SFX_FALSE);
  // toInt gives 0 for a text that is not a number, so a slot that shows no SYS is compared with a
  // stored 0.
  EXPECT_EQ(stored.MonSYS, Form.Slots[0].MonSYSEdit->text().toInt());
}

TEST_F(TestMeasTest, ThePhysiciansDiaStaysBelowSysAndAnEmptiedFieldIsStoredAs0) {
  TBPSpinEdit* sys = Form.Slots[0].DoctorSYSEdit;
  TBPSpinEdit* dia = Form.Slots[0].DoctorDIAEdit;
  // SYS is emptied first, so that the bound checked next comes from the DIA of 90 alone.
  sys->SetIsEmpty(true);
  dia->SetIsEmpty(false);
  dia->SetValue(90);
  EXPECT_EQ(sys->MinValue(), 91);
  sys->SetIsEmpty(false);
  sys->SetValue(100);
  EXPECT_EQ(dia->MaxValue(), 99);
  SfxTestMeasRecord stored{};
  GetTestMeas(Exam->handle(), 1, &stored);
  EXPECT_EQ(stored.RefSYS, 100);
  EXPECT_EQ(stored.RefDIA, 90);
  // The user empties the field.
  sys->Editor()->setText(QString());
  // QLineEdit's setText clears the modified flag, so it is set by hand to make the emptied text
  // look like the user's own input.
  sys->Editor()->setModified(true);
  sys->ApplyValue();
  GetTestMeas(Exam->handle(), 1, &stored);
  EXPECT_EQ(stored.RefSYS, 0) << "an emptied field is stored as 0";
  // Read again, a 0 shows as an empty field.
  Form.PrepareFormData(Exam->handle());
  EXPECT_TRUE(Form.Slots[0].DoctorSYSEdit->IsEmpty());
  EXPECT_FALSE(Form.Slots[0].DoctorDIAEdit->IsEmpty());
}

TEST_F(TestMeasTest, ClosingWhileTheDifferenceIsInsignificantSwitchesTheCorrectionOff) {
  const int32_t h = Exam->handle();
  // No physician values: no correction to speak of.
  for (int slot = 1; slot <= 6; ++slot) {
    // The slot is read first and only the physician's two values are cleared, so the rest of its
    // record is written back as it was.
    SfxTestMeasRecord rec{};
    GetTestMeas(h, slot, &rec);
    rec.RefSYS = 0;
    rec.RefDIA = 0;
    SetTestMeas(h, slot, &rec);
  }
  CalcTestMeas(h);
  SetTestMeasCorrEnable(h, SFX_TRUE);
  // SetUp already loaded the form, before these direct changes to the record, so it has to be
  // loaded again to show them.
  Form.PrepareFormData(h);
  ASSERT_FALSE(Form.CorrectCombo->isEnabled());
  EXPECT_EQ(Form.CorrectStatusLabel->text(), QStringLiteral("Difference is insignificant"));
  EXPECT_TRUE(Form.CorrectCombo->isChecked()) << "the box shows the record's switch";
  // The dialog is closed as rejected on purpose: the correction must be switched off on this way
  // out too.
  Form.done(QDialog::Rejected);
  EXPECT_EQ(GetTestMeasCorrEnable(h), SFX_FALSE);
  EXPECT_TRUE(Modified);
  EXPECT_EQ(Refreshed, std::vector<int>{0}) << "the window refreshes after a change";
}

}  // namespace
}  // namespace pulvo
