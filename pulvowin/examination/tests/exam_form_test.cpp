// The examination window on generated records: its pages and table, the editing of readings and events,
// saving and reopening, the questions on closing, the conclusion's limits on saving, and the notice of a
// record the library left unevaluated.
#include "conclusion/conclusion_editor.h"
#include "controls/bp_grid.h"
#include "controls/bp_spin_edit.h"
#include "exam/exam_parser.h"
#include "exam_status_bar.h"
#include "examination/edit_event_form.h"
#include "examination/edit_meas_form.h"
#include "examination/exam_notice.h"
#include "examination/exam_form.h"
#include "examination/patient_page.h"
#include "examination/readings_table.h"
#include "program_forms.h"
#include "settings/bp_config.h"
#include "exam_window_fixture.h"
#include "integrations/bpconnect.h"
#include "integrations/micard.h"
#include "util/codepage.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QScatterSeries>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>

namespace pulvo::test {
namespace {

class ExamFormTest : public ExamWindowTest {
 protected:
  // The window is closed while the dialogs still exist, then the two dialogs in Forms() are
  // deleted, and the base class cleans up last. Without the deletes a dialog made in one test
  // would still be there in the next. Where none was made, delete gets a null pointer and does
  // nothing.
  void TearDown() override {
    Close();
    delete Forms().EditEventForm.data();
    delete Forms().EditMeasForm.data();
    ExamWindowTest::TearDown();
  }
};

TEST_F(ExamFormTest, ThePagesAndTheTableAtCreation) {
  OpenWindow(QStringLiteral("events.kvf"));
  QStringList pages;
  for (int i = 0; i < Form->MainPageControl->count(); ++i) pages << Form->MainPageControl->tabText(i);
  EXPECT_EQ(pages, (QStringList{"Patient data", "ABPM Data", "Analysis", "Regressions"}));
  QStringList graphs;
  for (int i = 0; i < Form->GraphPageControl->count(); ++i) graphs << Form->GraphPageControl->tabText(i);
  EXPECT_EQ(graphs, (QStringList{"Trends", "Signals", "Oscil. curve", "Pulse wave"}));
  EXPECT_TRUE(Form->FWavesPresent);

  EXPECT_EQ(Grid().ColCount(), 28);
  // Row 0 is the heading, so the table has one row more than the library has records, and a
  // library row and its table row have the same number. The tests below rely on this when they use
  // a row from Rows() in Cells().
  EXPECT_EQ(Grid().RowCount(), ExamLib().GetMeasCount(H()) + 1);
  // Hidden columns keep their numbers. The table has 28 columns whatever is shown, so column 7 is
  // SYS and column 26 the comment even though most columns before them are hidden.
  std::vector<int> shown;
  for (int c = 0; c < 28; ++c)
    if (Form->ExamResultsColVisible(c)) shown.push_back(c);
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 7, 9, 10, 13, 25, 26, 27}));
  EXPECT_EQ(Grid().Cells(7, 0), QStringLiteral("SYS"));
  EXPECT_EQ(Grid().Cells(26, 0), QStringLiteral("Comment"));
}

TEST_F(ExamFormTest, EventErrorAndEditedRowsHaveTheirColours) {
  OpenWindow(QStringLiteral("events.kvf"));
  // The second valid reading is the one edited. The first one stays untouched, and the "valid"
  // case below, which takes the first match, finds a row in the normal colour.
  const int valid = Rows(H(), IsValidReading).at(1);
  ASSERT_TRUE(ExamLib().EditMeasure(H(), valid, QStringLiteral("ME"), QStringLiteral("edited")));
  // EditMeasure changes only the library's data. The table shows the new status and colour after
  // this call, where 0 stands for the whole table and not for a row.
  Form->RefreshData(0);
  struct Case {
    std::function<bool(const TMeasRecLib&)> test;
    QColor color;
    const char* why;
  };
  // The tests of the rows do not overlap for the first three cases: an event has type 2, a device
  // error has type 1 with an error, an edited reading has type 1 without an error and the status
  // "ME".
  const Case cases[] = {
      {[](const TMeasRecLib& r) { return r._MeasRecType == 2; }, TReadingsTable::EventRowColor(), "event"},
      {[](const TMeasRecLib& r) { return r._MeasRecType == 1 && r._ERR != eiOK; }, TReadingsTable::ErrorRowColor(),
       "device error"},
      {[](const TMeasRecLib& r) { return r._MeasRecType == 1 && r._ERR == eiOK && FromLibText(r._EditStatus) == "ME"; },
       TReadingsTable::EditedRowColor(), "edited"},
      {IsValidReading, Grid().Color(), "valid"},
  };
  for (const Case& c : cases) {
    const std::vector<int> rows = Rows(H(), c.test);
    ASSERT_FALSE(rows.empty()) << c.why;
    EXPECT_EQ(Grid().RowColors(rows.front()), c.color) << c.why;
  }
  EXPECT_EQ(TReadingsTable::EventRowColor(), QColor(0xE7, 0xCC, 0x46));
  EXPECT_EQ(TReadingsTable::ErrorRowColor(), QColor(0xFF, 0xA9, 0x94));

  // An event's row shows its type across the value columns; a device error its code and text.
  const int event = Rows(H(), [](const TMeasRecLib& r) { return r._MeasRecType == 2 && r._EvtType == 3; }).at(0);
  EXPECT_EQ(Grid().Cells(7, event), QStringLiteral("<From patient`s history>"));
  // The event's type is written in column 7, and column 10 is merged with its neighbours, so that
  // the text can run across the value columns.
  EXPECT_EQ(Grid().CellAttributes(10, event).CellMerging, cmLeftRight);
  EXPECT_FALSE(Grid().CellClipboardVisible(0, event)) << "only valid readings are copied";
  EXPECT_TRUE(Grid().CellClipboardVisible(0, Rows(H(), IsValidReading).at(0)));
  EXPECT_EQ(Grid().Cells(25, valid), QStringLiteral("ME"));
  EXPECT_EQ(Grid().Cells(26, valid), QStringLiteral("edited"));
}

TEST_F(ExamFormTest, AnEventAddedOnDayTwoAtHalfPastEightLiesAtMinute1950) {
  OpenWindow(QStringLiteral("night4.kvf"));
  ToReadings();
  Form->Readings->SelectRow(1);
  const int before = ExamLib().GetMeasCount(H());
  // The callback is set up before the action is triggered, because trigger() returns only when the
  // modal dialog has been closed. Code placed after trigger() would come too late to fill in the
  // dialog.
  WhenModal([](QDialog* dialog) {
    auto* form = qobject_cast<TEditEventForm*>(dialog);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Add event"));
    form->NumDayCBox->setCurrentIndex(1);
    // Changing the index from code does not emit activated, so the signal is sent by hand, as if
    // the user had picked day 2.
    emit form->NumDayCBox->activated(1);
    form->TimeEdit->setTime(QTime(8, 30));
    form->CommentEdit->setText(QStringLiteral("tablet"));
    form->btnEditEventOK->click();
  });
  Form->Readings->AddEventAction->trigger();
  ASSERT_EQ(ExamLib().GetMeasCount(H()), before + 1);
  // The new event is looked up by its comment, as its row depends on where its time falls among
  // the other records.
  const std::vector<int> added =
      Rows(H(), [](const TMeasRecLib& r) { return r._MeasRecType == 2 && FromLibText(r._Comment) == "tablet"; });
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(ExamLib().GetMeasTime(H(), added[0]), 1950);
  // With n records before, there are now n + 1, and the heading makes n + 2 rows.
  EXPECT_EQ(Grid().RowCount(), before + 2) << "the table was rebuilt";
  EXPECT_TRUE(Form->HasChanges());
}

TEST_F(ExamFormTest, AnEventBeforeTheStartIsRefusedWithItsMessage) {
  OpenWindow(QStringLiteral("night4.kvf"));
  const int before = ExamLib().GetMeasCount(H());
  // 10 * 60 is 10:00 on the first day, before this record starts; events at 19:40 are accepted in
  // the same record by other tests. A refusal shows the message and leaves the number of records
  // as it was.
  Form->Readings->AddEventAt(10 * 60, 3, QStringLiteral("too early"));
  EXPECT_EQ(Boxes.Texts(), QStringList{"Cannot add the event! Event time is earlier than test start time."});
  EXPECT_EQ(ExamLib().GetMeasCount(H()), before);
}

TEST_F(ExamFormTest, DeletingAnEventAsksAndRefusedEventsAreSaid) {
  OpenWindow(QStringLiteral("night4.kvf"));
  ToReadings();
  ASSERT_TRUE(ExamLib().AddEvent(H(), 19 * 60 + 40, 3, QStringLiteral("diary")));
  ASSERT_TRUE(ExamLib().AddEvent(H(), 19 * 60 + 41, 1, QStringLiteral("power")));
  Form->RefreshData(0);
  // The two events were added behind the window's back and the table was refilled. Clearing the
  // mark here makes sure that a mark found later comes from the deleting. IsDataModified is the
  // one to ask, because the library's own data have already changed.
  Form->SetModified(false);
  const int count = ExamLib().GetMeasCount(H());
  // The row is looked up again by comment before each selection instead of being kept, since
  // adding or deleting an event can move the rows after it.
  auto rowOf = [this](const char* comment) {
    return Rows(H(), [&](const TMeasRecLib& r) { return FromLibText(r._Comment) == comment; }).at(0);
  };

  // No keeps it.
  Form->Readings->SelectRow(rowOf("diary"));
  ASSERT_TRUE(Form->Readings->DelEventAction->isEnabled());
  Boxes.Answers = {IDNO};
  Form->Readings->DelEventAction->trigger();
  EXPECT_EQ(Boxes.Texts(), QStringList{"Delete event?"});
  EXPECT_EQ(ExamLib().GetMeasCount(H()), count);
  EXPECT_FALSE(Form->IsDataModified());

  // A monitor event the library will not delete: said, and the window stays unchanged.
  Boxes.Boxes.clear();
  Form->Readings->SelectRow(rowOf("power"));
  Boxes.Answers = {IDYES};
  Form->Readings->DelEventAction->trigger();
  // The first box is the question and the second the error. The library is asked to delete only
  // after Yes, so its refusal cannot come before the question.
  ASSERT_EQ(Boxes.Boxes.size(), 2u);
  EXPECT_EQ(Boxes.Boxes[1].Caption, QStringLiteral("Error"));
  EXPECT_EQ(ExamLib().GetMeasCount(H()), count);
  EXPECT_FALSE(Form->IsDataModified());

  // Yes deletes and rebuilds the table without the row.
  Boxes.Boxes.clear();
  Form->Readings->SelectRow(rowOf("diary"));
  Boxes.Answers = {IDYES};
  Form->Readings->DelEventAction->trigger();
  EXPECT_EQ(ExamLib().GetMeasCount(H()), count - 1);
  // Before deleting there were count records and a heading, count + 1 rows. One record less leaves
  // exactly count rows.
  EXPECT_EQ(Grid().RowCount(), count);
  EXPECT_TRUE(Form->IsDataModified());
  for (int row = 1; row < Grid().RowCount(); ++row) EXPECT_NE(Grid().Cells(26, row), QStringLiteral("diary"));
}

TEST_F(ExamFormTest, AButtonEventCannotBeDeletedButItsCommentCanBeEdited) {
  OpenWindow(QStringLiteral("events.kvf"));
  ToReadings();
  const int button = Rows(H(), [](const TMeasRecLib& r) { return r._MeasRecType == 2 && r._EvtType == 2; }).at(0);
  Form->Readings->SelectRow(button);
  // The two actions are judged separately: for a button event deleting is off while editing stays
  // on, because its comment may still be changed.
  EXPECT_FALSE(Form->Readings->DelEventAction->isEnabled());
  ASSERT_TRUE(Form->Readings->EditEventAction->isEnabled());
  WhenModal([](QDialog* dialog) {
    auto* form = qobject_cast<TEditEventForm*>(dialog);
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->EvtTypeCBox->isEnabled());
    form->CommentEdit->setText(QStringLiteral("pressed"));
    form->btnEditEventOK->click();
  });
  Form->Readings->EditEventAction->trigger();
  TMeasRecLib rec;
  ASSERT_TRUE(ExamLib().GetMeasRec(H(), button, rec));
  EXPECT_EQ(FromLibText(rec._Comment), QStringLiteral("pressed"));
  // The type must come through the dialog unchanged. The type list is disabled there, and applying
  // the comment has to write back 2 and not some type from the list of user types.
  EXPECT_EQ(rec._EvtType, 2);
  EXPECT_EQ(Grid().Cells(26, button), QStringLiteral("pressed"));
  EXPECT_TRUE(Form->IsDataModified());
}

TEST_F(ExamFormTest, EditingAReadingThroughItsDialog) {
  OpenWindow(QStringLiteral("events.kvf"));
  ToReadings();
  const int row = Rows(H(), IsValidReading).at(2);
  TMeasRecLib rec;
  // The record is read before the dialog opens, so the caption is compared with the reading's
  // number and time as they were before the edit.
  ASSERT_TRUE(ExamLib().GetMeasRec(H(), row, rec));
  Form->Readings->SelectRow(row);
  QString caption;
  WhenModal([&](QDialog* dialog) {
    auto* form = qobject_cast<TEditMeasForm*>(dialog);
    ASSERT_NE(form, nullptr);
    caption = form->windowTitle();
    form->EditStatusCBox->setCurrentIndex(1);
    emit form->EditStatusCBox->activated(1);
    form->CommentEdit->setText(QStringLiteral("moved arm"));
    form->btnEditMeasOK->click();
  });
  Form->Readings->EditEventAction->trigger();
  EXPECT_EQ(caption, QStringLiteral("Reading No.%1. Time: %2").arg(rec._MeasNum).arg(QString::fromStdString(rec.Time2Str())));
  EXPECT_EQ(Grid().Cells(25, row), QStringLiteral("ME"));
  EXPECT_EQ(Grid().Cells(26, row), QStringLiteral("moved arm"));
  EXPECT_EQ(Grid().RowColors(row), TReadingsTable::EditedRowColor());
  EXPECT_TRUE(Form->IsDataModified());

  // Cancelling changes nothing.
  Form->SetModified(false);
  // HasChanges looks at two things: the window's own mark and unsaved changes in the library. The
  // line above clears the first and this call writes out the second. Without both, the edit made
  // earlier in this test would make the last check fail.
  ExamLib().UpdateKVFFile(H());
  WhenModal([](QDialog* dialog) { dialog->reject(); });
  Form->Readings->EditEventAction->trigger();
  EXPECT_FALSE(Form->HasChanges());
}

TEST_F(ExamFormTest, SavedPatientDataCommentsAndConclusionComeBackOnReopening) {
  OpenWindow(QStringLiteral("night4.kvf"));
  const int row = Rows(H(), IsValidReading).at(0);
  Form->FamilyNameEdit->setText(QStringLiteral("Петрова"));
  Form->SexEdit->setCurrentIndex(2);
  Form->PatientPage->AgeEdit->SetValue(47);
  Form->PatientPage->HeightEdit->SetValue(172);
  Form->ArmEdit->setCurrentIndex(1);
  // The record's arm text names no circumference: the field starts empty, and a value ends that.
  Form->PatientPage->ArmCircum->SetIsEmpty(false);
  Form->PatientPage->ArmCircum->SetValue(28);
  Form->MangetaEdit->setCurrentIndex(2);
  Form->PatientPage->SleepQEdit->setCurrentIndex(4);
  Form->NumIstBolEdit->setText(QStringLiteral("K-77"));
  Form->PatientPage->TerapiyaEdit->setText(QStringLiteral("none"));
  // This comment goes to the library directly and not through a field of the window. Saving has to
  // write it to the file together with the window's fields, and the table shows it after
  // reopening.
  ASSERT_TRUE(ExamLib().EditMeasure(H(), row, QString(), QStringLiteral("after lunch")));
  Form->setResumeText(QStringLiteral("Заключение:\nнорма"));
  EXPECT_TRUE(Form->IsDataModified());
  EXPECT_EQ(Status.PanelText(0), QStringLiteral("Updated"));
  ASSERT_TRUE(Form->SaveExam());
  EXPECT_FALSE(Form->IsDataModified());
  EXPECT_EQ(Status.PanelText(0), QString());
  Close();

  // File still names the copy that was just saved, so the same file is opened again. Only what was
  // really written to it can appear in the checks below.
  OpenWindow(QStringLiteral("night4.kvf"));
  EXPECT_EQ(Form->FamilyNameEdit->text(), QStringLiteral("Петрова"));
  EXPECT_EQ(Form->SexEdit->currentIndex(), 2);
  EXPECT_EQ(Form->PatientPage->AgeEdit->GetValue(), 47);
  EXPECT_EQ(Form->PatientPage->HeightEdit->GetValue(), 172);
  EXPECT_EQ(Form->ArmEdit->currentIndex(), 1);
  EXPECT_EQ(Form->PatientPage->ArmCircum->GetValue(), 28);
  EXPECT_EQ(Form->MangetaEdit->currentIndex(), 2);
  EXPECT_EQ(Form->PatientPage->SleepQEdit->currentIndex(), 4);
  EXPECT_EQ(Form->NumIstBolEdit->text(), QStringLiteral("K-77"));
  EXPECT_EQ(Form->PatientPage->TerapiyaEdit->text(), QStringLiteral("none"));
  EXPECT_EQ(Grid().Cells(26, row), QStringLiteral("after lunch"));
  // The text was set with a bare line feed and comes back with a carriage return before it. Code
  // that compares a conclusion before saving with one after reopening must expect this difference.
  EXPECT_EQ(Form->GetResumeText(), QStringLiteral("Заключение:\r\nнорма"));
  EXPECT_EQ(Form->ConclusionEditor()->getResumeText(), QStringLiteral("Заключение:\r\nнорма"));
  EXPECT_FALSE(Form->IsDataModified());
  EXPECT_TRUE(Boxes.Boxes.empty()) << Boxes.Texts().join(u'|').toStdString();
}

TEST_F(ExamFormTest, SleepQualityIsStoredSoThatEveryLanguageReadsItBack) {
  for (int index = 0; index < 5; ++index) {
    // A new parser for each text keeps the result of one round from leaking into the next. The
    // stored texts for 0 to 4 must each lead back to their own index, otherwise a saved choice
    // would come back as another one.
    TExamParser parser;
    EXPECT_EQ(parser.ParseSleepQualNight(SleepQualityStoredText(index)), index) << SleepQualityStoredText(index).toStdString();
  }
  EXPECT_EQ(SleepQualityStoredText(4), QStringLiteral("Poor Reason - monitor"));
}

TEST_F(ExamFormTest, UnreadableNumbersStayEmptyInsteadOfBecomingInventedValues) {
  // File is set before OpenWindow, so that the window opens this prepared copy and not a fresh
  // one.
  File = Copy(QStringLiteral("night4.kvf"));
  {
    const int32_t h = ExamLib().OpenKVFFile(File);
    TPatDataLib data;
    ASSERT_TRUE(ExamLib().GetPatData(h, data));
    // None of these texts is a decimal number: "4a" only begins like one, the height is empty and
    // the weight is a letter. "4a" must not be read as 4, nor as a hexadecimal number.
    LibStrPCopy(data._Age, "4a");
    LibStrPCopy(data._Height, "");
    LibStrPCopy(data._Weight, "x");
    LibStrPCopy(data._RukaIMang, "ri||AdMe");
    ASSERT_TRUE(ExamLib().SetPatData(h, data));
    ASSERT_TRUE(ExamLib().UpdateKVFFile(h));
    // The handle is given back before the window opens the same file, so the window reads what
    // UpdateKVFFile wrote and not data still held in memory.
    ExamLib().FreeKVFFile(h);
  }
  OpenWindow(QStringLiteral("night4.kvf"));
  for (TBPSpinEdit* spin : {Form->PatientPage->AgeEdit, Form->PatientPage->HeightEdit, Form->PatientPage->WeightEdit,
                            Form->PatientPage->ArmCircum})
    EXPECT_TRUE(spin->IsEmpty()) << spin->objectName().toStdString();
  EXPECT_EQ(Form->ExamParser->ParamsParsedValue[parAge].ParsedValue, QString());

  // Another change is saved; the unreadable numbers stay unread instead of becoming 2, 89, 11 and 15.
  Form->FamilyNameEdit->setText(QStringLiteral("Other"));
  ASSERT_TRUE(Form->SaveExam());
  TPatDataLib saved;
  ASSERT_TRUE(ExamLib().GetPatData(H(), saved));
  EXPECT_EQ(FromLibText(saved._Age), QString());
  EXPECT_EQ(FromLibText(saved._Height), QString());
  EXPECT_EQ(FromLibText(saved._Weight), QString());
  // Arm, circumference and cuff share one text, parted by bars. The missing circumference stays an
  // empty place between the two bars, and the other two parts are written back as they were.
  EXPECT_EQ(FromLibText(saved._RukaIMang), QStringLiteral("ri||AdMe"));
}

TEST_F(ExamFormTest, ClosingAsksWhenTheWindowOrOnlyTheLibraryHasChanges) {
  struct Case {
    const char* why;
    std::function<void(TExamForm&)> change;
    int answer;
    bool closes, asked;
  };
  // The second case changes nothing in the window itself, and the question must still come. Cancel
  // is the one answer here that keeps the window open; No closes without saving and Yes closes
  // after saving. In the first case the prepared answer is not used, as no box appears.
  const Case cases[] = {
      {"nothing changed", [](TExamForm&) {}, IDYES, true, false},
      {"only the library changed (an added event)",
       [](TExamForm& f) { ExamLib().AddEvent(f.GetFileHandle(), 19 * 60 + 50, 3, QStringLiteral("e")); }, IDCANCEL,
       false, true},
      {"the window changed, answered No", [](TExamForm& f) { f.SetModified(true); }, IDNO, true, true},
      {"the window changed, answered Yes", [](TExamForm& f) { f.SetModified(true); }, IDYES, true, true},
  };
  for (const Case& c : cases) {
    OpenWindow(QStringLiteral("night4.kvf"));
    c.change(*Form);
    // The list is emptied after the change and before Close, so that only boxes shown by the
    // closing are counted.
    Boxes.Boxes.clear();
    Boxes.Answers = {c.answer};
    EXPECT_EQ(Form->Close(), c.closes) << c.why;
    EXPECT_EQ(!Boxes.Boxes.empty(), c.asked) << c.why;
    if (c.asked) {
      EXPECT_EQ(Boxes.Boxes[0].Text, QStringLiteral("Data has been changed! Save?")) << c.why;
      EXPECT_EQ(Boxes.Boxes[0].Caption, QStringLiteral("Confirmation")) << c.why;
      EXPECT_EQ(Boxes.Boxes[0].Flags, MB_YESNOCANCEL | MB_ICONQUESTION) << c.why;
    }
    // After Cancel the window is still open, so it is deleted here by hand in each round. Form is
    // set to null so that neither the next OpenWindow nor TearDown touches the deleted window.
    delete Form;
    Form = nullptr;
  }
}

TEST_F(ExamFormTest, AConclusionTheFileCannotHoldKeepsTheWindowChanged) {
  OpenWindow(QStringLiteral("night4.kvf"));
  struct Case {
    int length;
    bool saved;
    const char* why;
  };
  // The library takes 4094 characters of a conclusion (what it can give back); more is refused on saving.
  const Case cases[] = {{4094, true, "what the file holds"}, {4095, false, "refused by the library"}};
  for (const Case& c : cases) {
    Boxes.Boxes.clear();
    // Narrow letters in words of 36, so that the text stays within the 40 lines of the editor.
    QString text(c.length, u'i');
    // The spaces go to positions 35, 71, 107 and so on, which gives words of 35 letters and a
    // space. The editor can break lines there, and the length of the text stays exactly c.length.
    for (qsizetype i = 35; i < text.size(); i += 36) text[i] = u' ';
    Form->setResumeText(text);
    // The editor's limit on lines must not be what causes the refusal. With the text inside 40
    // lines, the number of characters is the only limit the second case exceeds.
    ASSERT_LE(Form->ConclusionEditor()->LineCount(), 40);
    Form->FamilyNameEdit->setText(QStringLiteral("Name %1").arg(c.length));
    EXPECT_EQ(Form->SaveExam(), c.saved) << c.why;
    EXPECT_EQ(Form->IsDataModified(), !c.saved) << c.why;
    EXPECT_EQ(Boxes.Texts(), c.saved ? QStringList() : QStringList{"Too many characters in interpretation field!"})
        << c.why;
    QString stored;
    ASSERT_TRUE(ExamLib().GetResumeData(H(), stored));
    // The case of 4094 runs first, and its conclusion is what the file still holds after 4095
    // characters were refused. Swapping the two cases would break this check.
    EXPECT_EQ(stored.size(), 4094) << c.why << ": the file keeps the conclusion it had";
    TFullPatientNameLib name;
    ASSERT_TRUE(ExamLib().GetFullPatientName(H(), name));
    // A false result from SaveExam does not mean that nothing was written. After the refused
    // conclusion the file already has "Name 4095", and the window stays marked as changed because
    // of the conclusion alone.
    EXPECT_EQ(FromLibText(name._FamilyName), QStringLiteral("Name %1").arg(c.length)) << "the other data are written";
  }
  // Closing with Yes: the save fails again, the window stays open and changed.
  Form->SetShowFlag(true);
  Boxes.Boxes.clear();
  Boxes.Answers = {IDYES};
  // Yes leads to a save that fails, and a failed save must stop the closing. Otherwise the
  // conclusion, which exists only in the window, would be lost.
  EXPECT_FALSE(Form->Close());
  EXPECT_EQ(Boxes.Texts(), (QStringList{"Data has been changed! Save?", "Too many characters in interpretation field!"}));
  EXPECT_TRUE(Form->IsDataModified());
}

TEST_F(ExamFormTest, AnUnevaluatedRecordSaysWhyAndHowToPutItRight) {
  struct Case {
    const char* file;
    QStringList said;
  };
  const Case cases[] = {
      {"twosecond.kvf", {"reading No.5", "two readings in one second", "RPT file"}},
      {"nightstart.kvf", {"starts at 01:00", "outside the day period", "analysis parameters"}},
      {"night4.kvf", {}},
  };
  for (const Case& c : cases) {
    // Clearing File makes OpenWindow take a copy of the next record. With the old path left in it,
    // the second round would open the first record again.
    File.clear();
    OpenWindow(QString::fromLatin1(c.file));
    // isVisibleTo asks whether the label would be seen if the window were shown, so the check does
    // not depend on the window being on the screen. An empty list of texts stands for a record
    // that needs no notice.
    EXPECT_EQ(Form->NoticeLabel->isVisibleTo(Form), !c.said.isEmpty()) << c.file;
    for (const QString& part : c.said)
      EXPECT_TRUE(Form->NoticeLabel->text().contains(part)) << c.file << ": " << Form->NoticeLabel->text().toStdString();
    Close();
  }
}

TEST_F(ExamFormTest, WithoutRawRecordsOnlyTheTrendsRemainWithoutATab) {
  OpenWindow(QStringLiteral("noraw.kvf"));
  EXPECT_FALSE(Form->FWavesPresent);
  EXPECT_EQ(Form->GraphPageControl->count(), 1);
  EXPECT_EQ(Form->GraphPageControl->currentWidget(), Form->SYSDIASheet);
  EXPECT_TRUE(Form->GraphPageControl->tabBar()->isHidden());
  // Sheet returns null for a page that this record does not have. Code that asks for the signals
  // page has to check the pointer before using it.
  EXPECT_EQ(Form->Sheet(TExamForm::epSignals), nullptr);
  EXPECT_FALSE(Form->PatientPage->AortaLabel->text().startsWith(u'*'));
  EXPECT_FALSE(Form->Readings->PreviewVisible());
}

TEST_F(ExamFormTest, TheSelectedReadingFillsThePreviews) {
  OpenWindow(QStringLiteral("night4.kvf"));
  ToReadings();
  Form->Readings->SelectRow(Rows(H(), IsValidReading).at(0));
  // The exact number of points depends on the recording, so the checks only ask for more than a
  // handful, enough to tell a filled curve from an empty one.
  EXPECT_GT(Form->Readings->PressurePreviewSeries()->count(), 10);
  EXPECT_GT(Form->Readings->CurvePreviewSeries()->count(), 3);
}

TEST_F(ExamFormTest, RegisteredPagesAreHostedInTheirSheets) {
  // The page is registered with the class and not with a window, and this has to happen before the
  // window is opened. The function gets the window it is called for, which the label proves by
  // showing that window's file handle.
  TExamForm::RegisterPage(TExamForm::epAnalysis, [](TExamForm& form) {
    auto* page = new QLabel(QStringLiteral("analysis of %1").arg(form.GetFileHandle()));
    page->setObjectName(QStringLiteral("HostedAnalysis"));
    return page;
  });
  OpenWindow(QStringLiteral("noraw.kvf"));
  // An empty function takes the registration back, so windows opened by later tests do not get
  // this page. The window already open keeps the page it has made.
  TExamForm::RegisterPage(TExamForm::epAnalysis, {});
  QWidget* page = Form->HostedPage(TExamForm::epAnalysis);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->parentWidget(), Form->AnalysysSheet);
  EXPECT_EQ(qobject_cast<QLabel*>(page)->text(), QStringLiteral("analysis of %1").arg(H()));
}

TEST_F(ExamFormTest, RefreshingARowRefillsItAndItsNeighboursOnly) {
  OpenWindow(QStringLiteral("noraw.kvf"));
  const int last = ExamLib().GetMeasCount(H());
  struct Case {
    int refreshed;
    std::vector<int> changed;
    const char* why;
  };
  // The cases cover both ends of the table, where one neighbour is missing: row 1 has no reading
  // above it and the last row none below it. Refreshing row 5 must refill rows 4, 5 and 6 and
  // leave row 7 alone.
  const Case cases[] = {{1, {1, 2}, "the first row and the one after it"},
                        {5, {4, 5, 6}, "a row and both neighbours"},
                        {last, {last - 1, last}, "the last row and the one before it"}};
  int round = 0;
  for (const Case& c : cases) {
    const QString comment = QStringLiteral("r%1").arg(++round);
    // Each round writes a new comment to all rows in the library, without touching the table. A
    // cell shows the new comment only if its row was refilled. After the second round rows 4 to 6
    // show "r2", while rows 1 and 2 still show "r1".
    for (int row = 1; row <= last; ++row) ASSERT_TRUE(ExamLib().EditMeasure(H(), row, QString(), comment));
    Form->RefreshData(c.refreshed);
    for (int row = 1; row <= last; ++row) {
      const bool expected = std::find(c.changed.begin(), c.changed.end(), row) != c.changed.end();
      EXPECT_EQ(Grid().Cells(26, row) == comment, expected) << c.why << ", row " << row;
    }
  }
  // Each count is the valid readings of its period, however often rows were refilled.
  const int day = Form->FValidMeasCount_DAY, night = Form->FValidMeasCount_Night;
  // In this record each row is a valid reading, so the day and night counts add up to the number
  // of rows. Counting a refilled row again without taking it off first would make the sum too
  // large.
  EXPECT_EQ(day + night, last);
  Form->RefreshData(0);
  Form->RefreshData(0);
  EXPECT_EQ(Form->FValidMeasCount_DAY, day) << "refreshing twice counts the same readings";
  EXPECT_EQ(Form->FValidMeasCount_Night, night);
}

TEST_F(ExamFormTest, TheModifiedMarkAndTheStatusHint) {
  OpenWindow(QStringLiteral("night4.kvf"));
  // A text of the test's own is put in the panel as a marker. If SetModified(false) wrote to the
  // panel although nothing had changed, the marker would be gone.
  Status.SetPanelText(0, QStringLiteral("untouched"));
  Form->SetModified(false);
  EXPECT_EQ(Status.PanelText(0), QStringLiteral("untouched")) << "the same state changes nothing";
  Form->SetModified(true);
  EXPECT_EQ(Status.PanelText(0), QStringLiteral("Updated"));

  Form->ViewThisResume(true);
  EXPECT_EQ(Status.PanelText(2), QStringLiteral("Press F5 to select/deselect the interpretation window"));
  Form->ViewThisResume(false);
  EXPECT_EQ(Status.PanelText(2), QString());
  ToReadings();
  Form->ViewThisResume(true);
  Form->GraphPageControl->setCurrentWidget(Form->SignalSheet);
  Form->SignalsStatusHint = [] { return QStringLiteral("Press left mouse button to move the graph"); };
  // Storing the function writes nothing to the status bar by itself, so the hint has to be
  // refreshed. On the signals page its text is expected even though the conclusion editor is still
  // shown.
  Form->RefreshStatusHint();
  EXPECT_EQ(Status.PanelText(2), QStringLiteral("Press left mouse button to move the graph"));
}

TEST_F(ExamFormTest, TheWindowsKeysRestWhileTheWizardHasTheKeyboard) {
  OpenWindow(QStringLiteral("night4.kvf"));
  ToReadings();
  EXPECT_EQ(Form->ShowSignalsAction->shortcut(), QKeySequence(Qt::Key_F4));
  Form->DisableShortCutsAndActions();
  EXPECT_TRUE(Form->ShowSignalsAction->shortcut().isEmpty());
  EXPECT_TRUE(Form->ExamActionList->IsSuspended());
  Form->EnableShortCutsAndActions();
  EXPECT_EQ(Form->ShowSignalsAction->shortcut(), QKeySequence(Qt::Key_F4));
  // Giving the keys back does not wake up every list of actions. The curve's step keys stay off
  // because the oscillometric page is not the one in front, and they would otherwise take keys
  // from the other pages.
  EXPECT_TRUE(Form->DomeActionList->IsSuspended()) << "the steps are the oscillometric curve's keys only";

  // F4 runs through the graph pages and wraps to the trends.
  for (int i = 1; i <= Form->GraphPageControl->count(); ++i) {
    Form->ShowSignalsAction->trigger();
    // The remainder gives the wrap: with four pages the steps lead to 1, 2, 3 and then 0, the
    // trends.
    EXPECT_EQ(Form->GraphPageControl->currentIndex(), i % Form->GraphPageControl->count());
  }
}

TEST_F(ExamFormTest, AViewingTaskOfTheInformationSystemDoesNotChangeTheRecord) {
  Forms().Micard = std::make_unique<TMicard>();
  // The task decides here and not the role: the role includes saving the conclusion, but a viewing
  // task must still leave the record unmarked. Both are set before the window is opened.
  Forms().Micard->Task = mtView;
  Forms().Micard->Role = kMicardPermissionSaveConclusion;
  OpenWindow(QStringLiteral("night4.kvf"));
  // The text is put into the editor itself and not through the window's setResumeText. The window
  // takes over the text, as GetResumeText shows, but does not count it as a change.
  Form->ConclusionEditor()->setResumeText(QStringLiteral("read only for the system"));
  EXPECT_FALSE(Form->IsDataModified());
  EXPECT_EQ(Form->GetResumeText(), QStringLiteral("read only for the system"));
  Close();
  // The object is removed only after the window has been closed, so the window never works with a
  // deleted one. Without the removal, later tests would also run as viewing tasks.
  Forms().Micard.reset();
}

TEST_F(ExamFormTest, TheEditorsPlacementOutlivesTheWindow) {
  OpenWindow(QStringLiteral("noraw.kvf"));
  TConclusionEditor* editor = Form->ConclusionEditor();
  editor->setFloating(false);
  Form->ViewThisResume(true);
  Close();
  // The editor is destroyed with its window, so its placement can only survive in
  // InterfaceSettings. The checks below read it there, and the next window takes it from there.
  EXPECT_TRUE(Forms().ConclusionEditor.isNull()) << "the editor goes with the window";
  EXPECT_FALSE(InterfaceSettings.ResumeFormFloat);
  EXPECT_TRUE(InterfaceSettings.ResumeFormVisible);
  EXPECT_FALSE(InterfaceSettings.resumeview);

  OpenWindow(QStringLiteral("noraw.kvf"));
  EXPECT_FALSE(Form->ConclusionEditor()->isFloating()) << "docked again at the bottom";
  EXPECT_FALSE(Form->ConclusionEditor()->isHidden());
}

// A floating editor comes back where the user left it, after the record's window went; a place that
// lies outside the screen (another monitor gone, an older store's 0,0 over the menu) is not taken.
TEST_F(ExamFormTest, TheFloatingEditorComesBackWhereItStoodAndNeverOffTheScreen) {
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  Host.show();
  OpenWindow(QStringLiteral("noraw.kvf"));
  TConclusionEditor* editor = Form->ConclusionEditor();
  Form->ViewThisResume(true);
  editor->setFloating(true);
  editor->show();
  // The width is at least what the editor needs. With a smaller one the window would be widened to
  // its minimum, and the geometry would differ from the one asked for.
  const QSize size(std::max(700, editor->minimumSizeHint().width()), 300);
  // The offset from the left is limited so that the right edge stays on the screen. With a work
  // area 1024 wide and a width of 700, the smaller of 449 and 324 is taken, and the window ends
  // exactly at the edge.
  const QRect placed(work.topLeft() + QPoint(std::min(449, work.width() - size.width()), 368), size);
  editor->setGeometry(placed);
  QCoreApplication::processEvents();
  // This is a condition for the rest of the test: if the window did not take the place it was
  // given, comparing it with the stored place would say nothing about the saving.
  ASSERT_EQ(editor->geometry(), placed);
  Close();
  EXPECT_TRUE(InterfaceSettings.ResumeFormFloat);
  EXPECT_EQ(QRect(InterfaceSettings.ResumeFormLeft, InterfaceSettings.ResumeFormTop, InterfaceSettings.ResumeFormWidth,
                  InterfaceSettings.ResumeFormHeight),
            placed)
      << "the place it stood at, not 0,0";

  OpenWindow(QStringLiteral("noraw.kvf"));
  editor = Form->ConclusionEditor();
  ASSERT_TRUE(editor->isFloating());
  EXPECT_EQ(editor->geometry(), placed);
  Close();

  struct Case {
    const char* name;
    QRect stored;
  };
  const Case cases[] = {
      {"right of the screen", QRect(work.right() + 200, 300, placed.width(), 300)},
      {"above and left of it", QRect(-3000, -2000, placed.width(), 300)},
      {"below it", QRect(100, work.bottom() + 50, placed.width(), 300)},
      {"larger than the screen", QRect(work.left(), work.top(), work.width() + 400, work.height() + 400)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The settings are written anew in each round, because closing the window stores the place
    // where the editor was shown, and that would replace the place under test.
    InterfaceSettings.ResumeFormFloat = true;
    InterfaceSettings.ResumeFormVisible = true;
    InterfaceSettings.ResumeFormLeft = c.stored.left();
    InterfaceSettings.ResumeFormTop = c.stored.top();
    InterfaceSettings.ResumeFormWidth = c.stored.width();
    InterfaceSettings.ResumeFormHeight = c.stored.height();
    OpenWindow(QStringLiteral("noraw.kvf"));
    const QRect shown = Form->ConclusionEditor()->geometry();
    // The editor must lie wholly inside the work area; a visible corner is not enough. The two
    // checks after it allow the size to shrink but not to grow, so the case larger than the screen
    // has to be cut down to fit.
    EXPECT_TRUE(work.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
    EXPECT_LE(shown.width(), c.stored.width());
    EXPECT_LE(shown.height(), c.stored.height());
    Close();
  }
}

TEST_F(ExamFormTest, TheAortaLengthGoesIntoTheRecordAtOnce) {
  OpenWindow(QStringLiteral("night4.kvf"));
  EXPECT_EQ(Form->PatientPage->AortaEdit->text(), QStringLiteral("0")) << "none stored";
  EXPECT_TRUE(Form->PatientPage->AortaLabel->text().startsWith(QStringLiteral("* "))) << "the record has raw readings";
  struct Case {
    // The two levels tell two answers apart. An empty outer value means that the question was
    // cancelled, while a filled outer value with an empty inner one means that the field was
    // emptied.
    std::optional<std::optional<int>> answer;
    int stored;
    const char* shown;
    const char* why;
  };
  // The order matters: cancelling has to find the 55 from the case before it and keep it, and
  // emptying then turns it into 0. Had cancelling come first, 0 would be right even if cancel were
  // treated like emptying.
  const Case cases[] = {{std::optional<int>(55), 55, "55", "a length"},
                        {std::nullopt, 55, "55", "cancelled: nothing changes"},
                        {std::optional<int>(), 0, "0", "emptied: none"}};
  for (const Case& c : cases) {
    // The function takes the place of the question to the user. It refers to the case of this
    // round, which is fine because the click on the next line calls it at once.
    Form->PatientPage->AskAortaLength = [&](std::optional<int>) { return c.answer; };
    Form->PatientPage->AortaEditButtonClick();
    // The library is asked straight after the click, without SaveExam in between, so the length
    // must already be in the record's data by then.
    EXPECT_EQ(ExamLib().GetAortaLen(H()), c.stored) << c.why;
    EXPECT_EQ(Form->PatientPage->AortaEdit->text(), QLatin1String(c.shown)) << c.why;
  }
}

TEST(UnevaluatedReason, NamesTheCauseAndTheRemedy) {
  struct Case {
    TUnevaluatedFacts facts;
    QStringList said;
    const char* why;
  };
  // Times are minutes. In the first case 1441 is one minute into the second day, shown as 00:01,
  // and the start at 540 (09:00) lies within 07:00 to 23:00. In the second, 300 is 05:00 and lies
  // before 420. In the third, the day runs from 1380 over midnight to 420 and holds 60 (01:00), so
  // neither cause applies.
  const Case cases[] = {
      {{7, 6, 1441, 540, 420, 1380}, {"reading No.6 (00:01, row 7)", "RPT file"}, "time order, the next day's time"},
      {{0, 0, 0, 300, 420, 1380}, {"starts at 05:00", "07:00 - 23:00", "analysis parameters"}, "before the day"},
      {{0, 0, 0, 60, 1380, 420}, {"the device library gave no reason"}, "a day period over midnight holds 01:00"},
  };
  for (const Case& c : cases) {
    const QString text = UnevaluatedReasonText(c.facts);
    for (const QString& part : c.said) EXPECT_TRUE(text.contains(part)) << c.why << ": " << text.toStdString();
  }
  // Both ends belong to the period: 420 and 1380 are in, 1381 is out. When the start of the period
  // is later than its end, it runs over midnight, so 0 is in and 600 is out. Equal ends mean the
  // whole day, so 600 is in for 480 to 480.
  const std::tuple<int, int, int, bool> starts[] = {
      {420, 420, 1380, true}, {1380, 420, 1380, true}, {1381, 420, 1380, false},
      {0, 1380, 420, true},   {600, 1380, 420, false}, {600, 480, 480, true}};
  for (const auto& [start, from, to, in] : starts) EXPECT_EQ(StartsInDayPeriod(start, from, to), in) << start;
}

}  // namespace
}  // namespace pulvo::test
