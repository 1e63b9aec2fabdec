// The graph pages of the raw records inside the examination window, on generated records in a shown and
// active window: the pages after "Trends" only for a record with raw records, the selected row shown on
// every page, the pages' keys acting only on "ABPM Data" and resting while the interpretation wizard has
// the keyboard, the window's graph keys, the status hint of the signals, and the keys that go into the
// conclusion editor's text while it has the focus.
#include "conclusion/conclusion_editor.h"
#include "controls/signals/signals_select_form.h"
#include "exam_window_fixture.h"
#include "program_forms.h"

#include <sfygox/sfygox.h>

#include <QCheckBox>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

namespace pulvo::test {
namespace {

class ExamGraphPagesTest : public ExamWindowTest {
 protected:
  // The window of a copy of the record in the shown and active Host, where keys reach its actions.
  TExamForm* OpenWindow(const QString& name) {
    ExamWindowTest::OpenWindow(name);
    Host.resize(1200, 800);
    Host.show();
    Host.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Host));
    return Form;
  }
  // "ABPM Data" with the graph page in front and the keyboard in the readings table.
  void ShowGraph(QWidget* page) {
    Form->MainPageControl->setCurrentWidget(Form->ExamSheet);
    Form->GraphPageControl->setCurrentWidget(page);
    QCoreApplication::processEvents();
    FocusOn(Table());
  }
  void FocusOn(QWidget* widget) {
    widget->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), widget);
  }
  TBPGrid* Table() const { return &Grid(); }
  // The time window of the signal panels.
  double Span() const { return Form->BPSignalPanels->GetItems(0)->Chart->BottomAxis().Span(); }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
  }
};

TEST_F(ExamGraphPagesTest, ThePagesOfTheRawRecordsFollowTrendsOnlyWhenTheRecordHasThem) {
  struct Case {
    const char* file;
    bool raw;
    const char* why;
  };
  const Case cases[] = {
      {"night4.kvf", true, "cuff pressure raw records"},
      {"events.kvf", true, "pressure, ECG and tones"},
      {"noraw.kvf", false, "readings only"},
  };
  // The one signal selection window of the program lists the panels of the record that is open.
  const std::unique_ptr<TSignalsSelectForm> select = std::make_unique<TSignalsSelectForm>();
  Forms().SignalsSelectForm = select.get();
  for (const Case& c : cases) {
    OpenWindow(QString::fromLatin1(c.file));
    EXPECT_EQ(select->BPSignalPanels.data(), Form->BPSignalPanels) << c.why;
    EXPECT_EQ(select->PanelCheckBox->count(), c.raw ? Form->BPSignalPanels->Count() : 0) << c.why;
    QStringList graphs;
    for (int i = 0; i < Form->GraphPageControl->count(); ++i) graphs << Form->GraphPageControl->tabText(i);
    EXPECT_EQ(graphs, c.raw ? QStringList({"Trends", "Signals", "Oscil. curve", "Pulse wave"}) : QStringList({"Trends"}))
        << c.why;
    EXPECT_EQ(Form->GraphPages != nullptr, c.raw) << c.why;
    EXPECT_EQ(Form->BPSignalPanels != nullptr, c.raw) << c.why;
    if (c.raw) {
      EXPECT_EQ(Form->Sheet(TExamForm::epSignals), Form->GraphPages->SignalSheet) << c.why;
      EXPECT_EQ(Form->SignalSheet, Form->GraphPages->SignalSheet) << c.why;
      EXPECT_EQ(Form->GraphPageControl->indexOf(Form->HemoGraphsSheet), 3) << c.why;
      EXPECT_GT(Form->BPSignalPanels->Count(), 0) << c.why;
    }
    // The graph keys leave a record without raw records on its only page.
    ShowGraph(Form->SYSDIASheet);
    Key(Qt::Key_Up, Qt::AltModifier);
    Key(Qt::Key_F4);
    EXPECT_EQ(Form->GraphPageControl->currentIndex(), c.raw ? 2 : 0) << c.why;
    Close();
    EXPECT_TRUE(select->BPSignalPanels.isNull()) << c.why << ": the panels went with the window";
  }
}

TEST_F(ExamGraphPagesTest, ARowChangeShowsThatReadingOnEveryPage) {
  // One raw record of this recording holds neither steps nor peaks, and so no marks.
  OpenWindow(QStringLiteral("nosteps.kvf"));
  // What each reading's raw record holds: its samples and the deflation steps of its marks.
  struct Reading {
    int row, samples, steps;
  };
  std::vector<Reading> marked, unmarked;
  for (int row : Rows(H(), IsValidReading)) {
    const int32_t process = ExamLib().OpenMeasProcess(H(), row);
    ASSERT_NE(process, -1) << row;
    const Reading r{row, ExamLib().GetNumOfSamples(process), ::CountEdMarks(process, mtStepAmpl)};
    ExamLib().FreeMeasProcess(process);
    (r.steps > 0 ? marked : unmarked).push_back(r);
  }
  ASSERT_GE(marked.size(), 2u);
  ASSERT_FALSE(unmarked.empty());
  ShowGraph(Form->DomeSheet);
  for (const Reading& r : {marked[1], unmarked[0], marked[0]}) {
    Form->Readings->SelectRow(r.row);
    EXPECT_EQ(Form->BPSignalPanels->NumMeas, r.row);
    EXPECT_EQ(Form->BPSignalPanels->GetItems(0)->NumOfSamples(), r.samples) << "row " << r.row;
    EXPECT_EQ(Form->GraphPages->DomeSheet->CurMeasNum(), r.row);
    EXPECT_EQ(Form->GraphPages->DomeSheet->FCurStepNum, 1) << "a new reading starts at its first step";
    EXPECT_EQ(Form->GraphPages->DomeSheet->BigDomeChart->Series[0].Count(), r.steps) << "row " << r.row;
    EXPECT_EQ(Form->GraphPages->HemoGraphsSheet->Quality(), Form->Readings->Quality()[static_cast<size_t>(r.row)]);
    if (r.steps > 1) {
      Key(Qt::Key_Right);
      EXPECT_EQ(Form->GraphPages->DomeSheet->FCurStepNum, 2) << "Right moves the step, not the row";
    }
    EXPECT_EQ(Form->FCurMeasNum, r.row);
  }
  // A refresh after an edit loads the selected reading into the panels again.
  Form->GraphPages->SignalSheet->IsBigSignalLoaded = false;
  Form->RefreshData(marked[0].row);
  EXPECT_TRUE(Form->GraphPages->SignalSheet->IsBigSignalLoaded);
  EXPECT_EQ(Form->BPSignalPanels->NumMeas, marked[0].row);
}

TEST_F(ExamGraphPagesTest, TheSignalKeysActOnlyOnABPMDataAndRestWhileTheWizardHasTheKeyboard) {
  OpenWindow(QStringLiteral("night4.kvf"));
  Form->Readings->SelectRow(Rows(H(), IsValidReading).at(0));
  ShowGraph(Form->SignalSheet);
  const double full = Span();
  Key(Qt::Key_Plus, Qt::KeypadModifier);
  const double narrow = Span();
  ASSERT_LT(narrow, full) << "keypad + narrows the panels";

  struct Case {
    const char* why;
    std::function<void()> before, after;
  };
  const Case cases[] = {
      {"another main page", [this] { Form->MainPageControl->setCurrentWidget(Form->PatDataSheet); },
       [this] { Form->MainPageControl->setCurrentWidget(Form->ExamSheet); }},
      {"the interpretation wizard has the keyboard", [this] { Form->DisableShortCutsAndActions(); },
       [this] { Form->EnableShortCutsAndActions(); }},
  };
  for (const Case& c : cases) {
    c.before();
    EXPECT_FALSE(Form->GraphPages->SignalSheet->ActionsActive()) << c.why;
    // Whichever widget holds the keyboard now, the panels keep their view.
    Key(Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_DOUBLE_EQ(Span(), narrow) << c.why;
    c.after();
    FocusOn(Table());
    EXPECT_TRUE(Form->GraphPages->SignalSheet->ActionsActive()) << c.why;
    EXPECT_FALSE(Form->GraphPages->DomeSheet->ActionsActive()) << c.why << ": only the page shown";
  }
  Key(Qt::Key_Minus, Qt::KeypadModifier);
  EXPECT_DOUBLE_EQ(Span(), full) << "the keys act again";
}

TEST_F(ExamGraphPagesTest, TheWindowsGraphKeysStepThroughThePagesAndThePanels) {
  OpenWindow(QStringLiteral("events.kvf"));
  ShowGraph(Form->SYSDIASheet);
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    int page;
    const char* why;
  };
  const Case cases[] = {
      {Qt::Key_Down, Qt::AltModifier, 3, "Alt+Down from the first page wraps to the last"},
      {Qt::Key_Up, Qt::AltModifier, 0, "Alt+Up from the last page wraps to the first"},
      {Qt::Key_F4, Qt::NoModifier, 1, "F4 goes on to Signals"},
      {Qt::Key_Up, Qt::AltModifier, 2, "Alt+Up goes on to the curve"},
      {Qt::Key_Down, Qt::AltModifier, 1, "Alt+Down goes back to Signals"},
  };
  for (const Case& c : cases) {
    Key(c.key, c.modifiers);
    EXPECT_EQ(Form->GraphPageControl->currentIndex(), c.page) << c.why;
  }

  // F6 makes the next visible panel the active one, round to the first.
  TBPSignalPanels* panels = Form->BPSignalPanels;
  int visible = 0;
  for (TBPSignalPanel* panel : panels->Panels()) visible += panel->IsVisible() ? 1 : 0;
  ASSERT_GE(visible, 2) << "pressure and ECG";
  const int first = panels->ActiveChannel();
  Key(Qt::Key_F6);
  EXPECT_NE(panels->ActiveChannel(), first);
  for (int i = 1; i < visible; ++i) Key(Qt::Key_F6);
  EXPECT_EQ(panels->ActiveChannel(), first);
  Form->SetActGraph(2);
  EXPECT_EQ(panels->ActiveChannel(), 2);
}

TEST_F(ExamGraphPagesTest, TheStatusBarTellsWhatTheMouseDoesToTheSignals) {
  OpenWindow(QStringLiteral("night4.kvf"));
  ShowGraph(Form->SignalSheet);
  struct Case {
    int key;
    const char* hint;
  };
  const Case cases[] = {
      {Qt::Key_H, "Press left mouse button to move the graph"},
      {Qt::Key_M, "Highlight the counter points by pressing left and right mouse buttons"},
      {Qt::Key_U, "Select the area you want to zoom by pressing left mouse button "},
  };
  for (const Case& c : cases) {
    Key(c.key, Qt::ControlModifier);
    EXPECT_EQ(Status.PanelText(2), QString::fromLatin1(c.hint));
  }
  Form->ViewThisResume(false);
  ShowGraph(Form->DomeSheet);
  EXPECT_EQ(Status.PanelText(2), QString()) << "the curve has no pointer modes";
}

TEST_F(ExamGraphPagesTest, KeysTypedInTheConclusionEditorGoIntoItsTextAndLeaveTheChartsAlone) {
  OpenWindow(QStringLiteral("night4.kvf"));
  TConclusionEditor* editor = Form->ConclusionEditor();
  editor->setFloating(false);
  Form->ViewThisResume(true);
  Form->setResumeText(QString());
  Form->Readings->SelectRow(Rows(H(), IsValidReading).at(0));
  ShowGraph(Form->SignalSheet);
  Key(Qt::Key_Plus, Qt::KeypadModifier);
  const double narrow = Span();

  FocusOn(editor->ConclText);
  Key(Qt::Key_5, Qt::KeypadModifier);
  Key(Qt::Key_8, Qt::KeypadModifier);
  EXPECT_EQ(editor->getResumeText(), QStringLiteral("58"));
  EXPECT_DOUBLE_EQ(Span(), narrow) << "keypad 5 did not undo the zoom";

  // Where the key reaches the page's action all the same, the action hands it to the editor's text.
  const auto trigger = [](TRawRecordPage* page, const QKeySequence& key) {
    for (QAction* action : page->PageActions())
      if (action->shortcut() == key) action->trigger();
  };
  trigger(Form->GraphPages->SignalSheet, QKeySequence(Qt::KeypadModifier | Qt::Key_5));
  trigger(Form->GraphPages->SignalSheet, QKeySequence(Qt::Key_Left));
  EXPECT_EQ(editor->getResumeText(), QStringLiteral("585"));
  EXPECT_EQ(editor->ConclText->textCursor().position(), 2) << "Left moved the editor's cursor";
  EXPECT_DOUBLE_EQ(Span(), narrow);
  EXPECT_EQ(Form->GetResumeText(), QStringLiteral("585")) << "the window keeps the conclusion typed";


  // The editor's own key is the editor's, though the signals page has an action on it too.
  int saves = 0;
  editor->ChooseTemplateToSave = [&saves](const QString&, const QString&, const QString&) {
    ++saves;
    return QString();
  };
  const bool keep = Form->BPSignalPanels->SaveR->isChecked();
  Key(Qt::Key_R, Qt::ControlModifier);
  EXPECT_EQ(saves, 1) << "Ctrl+R saves a template";
  EXPECT_EQ(Form->BPSignalPanels->SaveR->isChecked(), keep);

  // The same on the curve: Right moves the editor's cursor, not the step.
  ShowGraph(Form->DomeSheet);
  FocusOn(editor->ConclText);
  Key(Qt::Key_Right);
  trigger(Form->GraphPages->DomeSheet, QKeySequence(Qt::Key_Left));
  EXPECT_EQ(editor->ConclText->textCursor().position(), 2) << "Right, then Left";
  EXPECT_EQ(Form->GraphPages->DomeSheet->FCurStepNum, 1);
  ShowGraph(Form->SignalSheet);

  // With the keyboard back in the table the same key acts on the panels.
  FocusOn(Table());
  Key(Qt::Key_5, Qt::KeypadModifier);
  EXPECT_GT(Span(), narrow) << "keypad 5: back to the whole reading";
  Key(Qt::Key_R, Qt::ControlModifier);
  EXPECT_NE(Form->BPSignalPanels->SaveR->isChecked(), keep) << "Ctrl+R in the table keeps the view";
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(editor->getResumeText(), QStringLiteral("585"));
}

}  // namespace
}  // namespace pulvo::test
