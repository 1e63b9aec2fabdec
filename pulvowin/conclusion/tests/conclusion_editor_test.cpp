// The conclusion editor: its line and character limits, templates, zoom, the keys it keeps, and the
// information-system save.
#include "conclusion/conclusion_editor.h"

#include "../../examination/tests/record_fixture.h"
#include "exam_library.h"
#include "program_forms.h"
#include "integrations/bpconnect.h"
#include "integrations/micard.h"

#include <QJsonDocument>
#include <atomic>
#include <mutex>
#include "ui/rtf_document.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

namespace pulvo::test {
namespace {

// Made before the editor, whose widgets need the application object.
struct ApplicationFirst {
  ApplicationFirst() { App(); }
};

// Fixture of all the editor tests: each test gets a fresh editor with its contents made, a
// recorder whose Boxes list holds the messages shown so far, and the settings of the base class.
// The links in Forms() are the exception: they live outside the fixture and outlast a test.
class ConclusionEditorTest : public SettingsSandbox {
 protected:
  // The tests reach into the editor's widgets as the examination window does once it takes the editor.
  ConclusionEditorTest() { Editor.EnsureContents(); }
  // Runs while the editor still exists, as gtest destroys the fixture after TearDown. The links a
  // test put into Forms() are dropped here, or the next test's editor would start with them and
  // show another button or read-only state.
  void TearDown() override {
    Forms().Micard.reset();
    Forms().BPConnect.reset();
    SettingsSandbox::TearDown();
  }
  // Joins without a trailing break, so n lines hold n - 1 breaks: Lines(3) is
  // "line1\nline2\nline3". A break at the end would make one line more and spoil the tests at the
  // exact limit.
  static QString Lines(int n, const QString& stem = QStringLiteral("line")) {
    QStringList lines;
    for (int i = 1; i <= n; ++i) lines << stem + QString::number(i);
    return lines.join(u'\n');
  }
  // Members are built in the order they stand in, so this one must stay above Editor; moved below
  // it, the widgets would be made before the application object. Destruction runs the other way:
  // Editor goes first.
  ApplicationFirst FApplication;
  MessageRecorder Boxes;
  TConclusionEditor Editor;
};

TEST_F(ConclusionEditorTest, TheFortyFirstLineIsRefusedWithItsWarning) {
  Editor.setResumeText(Lines(40));
  EXPECT_TRUE(Boxes.Boxes.empty());
  // The limit is inclusive: forty lines pass without a box and leave 0 remaining.
  EXPECT_EQ(Editor.LinesPanel->text(), QStringLiteral("Lines: 40 Remaining: 0"));

  // The user starts a 41st line at the end: the warning, and the new line goes again.
  QTextCursor cursor(Editor.ConclText->document());
  // This cursor is separate from the one the widget types at. Without setTextCursor, Return would
  // split the text wherever the widget's own cursor stands.
  cursor.movePosition(QTextCursor::End);
  Editor.ConclText->setTextCursor(cursor);
  QTest::keyClick(Editor.ConclText, Qt::Key_Return);
  // A hard assertion, because front() on an empty list is undefined.
  ASSERT_EQ(Boxes.Boxes.size(), 1u);
  EXPECT_EQ(Boxes.Boxes.front().Text, QStringLiteral("Lines count 41/40. The conclusion is too big!"));
  EXPECT_EQ(Boxes.Boxes.front().Caption, QStringLiteral("Warning"));
  EXPECT_EQ(Boxes.Boxes.front().Owner, &Editor) << "the editor stays on top: its warning shows above it";
  EXPECT_EQ(Editor.LineCount(), 40);
  // setResumeText takes single line feeds, getResumeText gives CR LF, so the expected text is
  // converted before comparing.
  EXPECT_EQ(Editor.getResumeText(), Lines(40).replace(u'\n', QStringLiteral("\r\n")));
  EXPECT_EQ(Editor.LinesPanel->text(), QStringLiteral("Lines: 40 Remaining: 0"));

  // Typing goes on at the end of the fortieth line.
  QTest::keyClicks(Editor.ConclText, QStringLiteral("x"));
  EXPECT_EQ(Boxes.Boxes.size(), 1u);
  EXPECT_TRUE(Editor.getResumeText().endsWith(QStringLiteral("line40x")));
}

TEST_F(ConclusionEditorTest, AWrappedParagraphCountsAsSeveralLines) {
  // Each of the 120 groups of five letters ends in a space, which gives the layout places to wrap.
  // The text has no break, hence one block, yet more than one line: the limit is on lines as laid
  // out. The exact number depends on the font, so just "more than one" is checked.
  Editor.setResumeText(QString(600, u'w').replace(QStringLiteral("wwwww"), QStringLiteral("wwww ")));
  EXPECT_GT(Editor.LineCount(), 1);
  EXPECT_EQ(Editor.ConclText->document()->blockCount(), 1);
}

TEST_F(ConclusionEditorTest, TheCharacterLimitHoldsOnWhatIsStored) {
  // Ten lines: the nine breaks are stored as CR LF and count twice.
  // Narrow letters, so that more than 4096 characters fit into 40 lines of the page.
  QString text = Lines(10, QString(440, u'i'));
  Editor.setResumeText(text);
  // Keeps the line limit out of play, so that the first box is about the characters.
  ASSERT_LE(Editor.LineCount(), 40);
  // Nine lines of 441 characters and one of 442 give 4411 with single line feeds; the nine added
  // CRs make 4420, which is 324 over the limit.
  const int stored = static_cast<int>(text.size() + 9);
  ASSERT_GT(stored, kResumeMaxChars);
  ASSERT_FALSE(Boxes.Boxes.empty());
  EXPECT_EQ(Boxes.Boxes.front().Text,
            QStringLiteral("Characters count %1/4096. The conclusion is too big!").arg(stored));
  EXPECT_EQ(Editor.getResumeLen(), kResumeMaxChars);
  const QString kept = Editor.getResumeText();
  EXPECT_EQ(kept.size(), kResumeMaxChars);
  const QString full = QString(text).replace(u'\n', QStringLiteral("\r\n"));
  // The cut is taken out before the last two characters, not off the end. Nine stored lines take 9
  // * 443 = 3987, so the first 4094 end among the letters of the tenth line, and the "10" that
  // closes it follows directly. Plain truncation would end in "ii" instead.
  EXPECT_EQ(kept.left(4094), full.left(4094)) << "the first 4094 stored characters stay";
  EXPECT_EQ(kept.right(2), full.right(2)) << "and the last two";
  EXPECT_EQ(Editor.CharsPanel->text(), QStringLiteral("Chars: 4096 Remaining: 0"));
}

TEST_F(ConclusionEditorTest, ATemplateRoundTripsWithItsStyles) {
  const QString templates = TConclusionEditor::TemplatesFolder();
  QString proposed;
  Editor.FamilyName = [] { return QStringLiteral("Ivanova"); };
  // Stands in for the file dialog. It returns the proposed name without an extension, so the
  // ".rtf" found on disk below must come from the saving itself.
  Editor.ChooseTemplateToSave = [&](const QString& folder, const QString& filter, const QString& name) {
    EXPECT_EQ(folder, templates);
    EXPECT_EQ(filter, QStringLiteral("Interpretation templates (*.rtf)"));
    proposed = name;
    return folder + name;
  };
  const TRtfDocument styled = {
      TRtfParagraph{{TRtfRun{QStringLiteral("Показатели в дневные часы:"), true, true},
                     TRtfRun{QStringLiteral(" среднее значение SYS - норма")}}},
      TRtfParagraph{{TRtfRun{QStringLiteral("Bold"), true, false}, TRtfRun{QStringLiteral(" plain € ∑")}}}};
  // Written straight into the document, since setResumeText takes plain text and could not carry
  // the bold and underlined runs.
  RtfToTextDocument(styled, *Editor.ConclText->document());
  Editor.SaveTemplateActionExecute();
  EXPECT_EQ(proposed, QStringLiteral("Ivanova"));
  ASSERT_TRUE(QFile::exists(templates + QStringLiteral("Ivanova.rtf"))) << "the extension is added";

  // Replaces the content, so that the final comparison can hold only if the template was really
  // loaded.
  Editor.setResumeText(QStringLiteral("something else"));
  Editor.ChooseTemplateToLoad = [&](const QString& folder, const QString&) { return folder + "Ivanova.rtf"; };
  Editor.LoadTemplateActionExecute();
  EXPECT_EQ(RtfFromTextDocument(*Editor.ConclText->document()), NormalizedRtf(styled));
  EXPECT_TRUE(Boxes.Boxes.empty());
}

TEST_F(ConclusionEditorTest, AnUnreadableTemplateChangesNothing) {
  Editor.setResumeText(QStringLiteral("kept"));
  // Loading has to fail before it touches the document: the text set above must survive, with one
  // error box and false as the result.
  EXPECT_FALSE(Editor.LoadTemplate(Path("program/none.rtf")));
  ASSERT_EQ(Boxes.Boxes.size(), 1u);
  EXPECT_TRUE(Boxes.Boxes[0].Text.startsWith(QStringLiteral("Cannot open file")));
  EXPECT_EQ(Boxes.Boxes[0].Caption, QStringLiteral("Error"));
  EXPECT_EQ(Editor.getResumeText(), QStringLiteral("kept"));
}

TEST_F(ConclusionEditorTest, ZoomStepsThroughTheListAndStopsAtItsEnds) {
  struct Case {
    int steps;  // positive: zoom in
    const char* zoom;
    int width;
  };
  // The steps add up from row to row, so the order matters. Two steps down from 100% give 50%;
  // five more run past the end and stay at 25%; nine up from there stop at 200%. The width follows
  // the zoom from 696: 696 * 0.25 = 174.
  const Case cases[] = {{0, "100%", 696}, {-2, "50%", 348}, {-5, "25%", 174}, {+9, "200%", 1392}};
  for (const Case& c : cases) {
    for (int i = 0; i < std::abs(c.steps); ++i) {
      if (c.steps > 0)
        Editor.ZoomInActionExecute();
      else
        Editor.ZoomOutActionExecute();
    }
    EXPECT_EQ(Editor.ComboBoxZoom->currentText(), QString::fromLatin1(c.zoom));
    EXPECT_EQ(Editor.ConclText->width(), c.width) << c.zoom;
  }
}

TEST_F(ConclusionEditorTest, KeypadKeysTypeIntoTheTextInsteadOfActingOnTheSignals) {
  QMainWindow window;
  int zoomed = 0;
  auto* zoom = new QAction(&window);
  zoom->setShortcut(QKeySequence(Qt::KeypadModifier | Qt::Key_Plus));
  // With the application context the action would fire even while the focus is in the editor, so
  // the key reaches the text only if the editor claims it before the shortcut does.
  zoom->setShortcutContext(Qt::ApplicationShortcut);
  QObject::connect(zoom, &QAction::triggered, [&] { ++zoomed; });
  window.addAction(zoom);
  window.addDockWidget(Qt::BottomDockWidgetArea, &Editor);
  window.show();
  Editor.ConclText->setFocus();
  QTest::keyClick(Editor.ConclText, Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_EQ(Editor.getResumeText(), QStringLiteral("+"));
  EXPECT_EQ(zoomed, 0);
  // The window is local and dies before the fixture's Editor. removeDockWidget takes the editor
  // out of the layout but leaves it a child, and setParent(nullptr) ends that; otherwise the
  // window would delete a widget that the fixture destroys again.
  window.removeDockWidget(&Editor);
  Editor.setParent(nullptr);
}

TEST_F(ConclusionEditorTest, PastedTextLosesItsFormatting) {
  // The clipboard takes ownership, so there is no delete here. Both formats are offered, which
  // gives the paste a real choice between styled and plain text.
  auto* mime = new QMimeData;
  mime->setHtml(QStringLiteral("<b>bold</b> text"));
  mime->setText(QStringLiteral("bold text"));
  QApplication::clipboard()->setMimeData(mime);
  Editor.PasteAction->trigger();
  EXPECT_EQ(Editor.getResumeText(), QStringLiteral("bold text"));
  // The plain text would match even if the HTML had been pasted; the runs show whether the bold
  // came along.
  const TRtfDocument pasted = RtfFromTextDocument(*Editor.ConclText->document());
  ASSERT_EQ(pasted.size(), 1);
  for (const TRtfRun& run : pasted[0].Runs) EXPECT_FALSE(run.Bold);
}

TEST_F(ConclusionEditorTest, TheSaveButtonFollowsTheInformationSystemsLinks) {
  struct Case {
    bool micard;
    TMicardTask task;
    int roleBits;
    bool link;
    TBPConnectCommand command;
    bool button, readOnly;
    const char* why;
  };
  const Case cases[] = {
      {false, mtUnknown, 0, false, cmUnknown, false, false, "no link"},
      {true, mtView, 0, false, cmUnknown, false, true, "a view task without the permission: hidden and read-only"},
      {true, mtView, kMicardPermissionSaveConclusion, false, cmUnknown, true, false, "a view task with the permission"},
      {true, mtExam, 2, true, cmKVFView, true, false, "the web-socket link viewing the record"},
      {true, mtExam, 2, true, cmMonRead, false, false, "the web-socket link reading a monitor"},
  };
  for (const Case& c : cases) {
    // Both links are rebuilt for each row, or a link from the row before would still count.
    Forms().Micard.reset();
    Forms().BPConnect.reset();
    if (c.micard) {
      Forms().Micard = std::make_unique<TMicard>();
      Forms().Micard->Task = c.task;
      Forms().Micard->Role = c.roleBits;
    }
    if (c.link) {
      Forms().BPConnect = std::make_unique<TBPConnect>();
      Forms().BPConnect->Enabled = true;
      Forms().BPConnect->Command = c.command;
    }
    // The one editor call between changing the links and checking, so the button and the read-only
    // state must be brought up to date by setting the text.
    Editor.setResumeText(QStringLiteral("text"));
    // isHidden rather than isVisible: the editor is never shown in this test, so isVisible would
    // be false in each row.
    EXPECT_EQ(!Editor.btnMicardSaveConclusion->isHidden(), c.button) << c.why;
    EXPECT_EQ(Editor.ConclText->isReadOnly(), c.readOnly) << c.why;
  }
}

TEST_F(ConclusionEditorTest, SavingForTheWebSocketLinkReportsTheOutcome) {
  Forms().BPConnect = std::make_unique<TBPConnect>();
  TBPConnect& link = *Forms().BPConnect;
  link.Enabled = true;
  link.Command = cmKVFView;
  // The information system: a web-socket server that notes each conclusion and answers as told.
  TBPWebSockServer peer;
  // Port 0 lets the system pick a free port. The client gets the number from peer.Port, so it is
  // read after SetActive.
  peer.Port = 0;
  std::mutex mutex;
  QStringList sent;
  std::atomic<bool> accept = true;
  // The lock and the atomic flag allow this handler to run on another thread than the test body.
  peer.OnWebSockCommand = [&](TPackDataType, const QString& text, const QByteArray&, QString& response) {
    const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
    std::lock_guard lock(mutex);
    sent << message.value(u"params").toObject().value(u"Conclusion").toString();
    response = accept ? QStringLiteral("{\"error_code\": 0}") : QStringLiteral("{\"error_code\": 5}");
  };
  ASSERT_TRUE(peer.SetActive(true));
  link.Client.Host = QStringLiteral("127.0.0.1");
  link.Client.Port = peer.Port;
  Editor.setResumeText(QStringLiteral("a\nb"));
  Editor.btnMicardSaveConclusionClick();
  accept = false;
  Editor.btnMicardSaveConclusionClick();
  {
    std::lock_guard lock(mutex);
    // The refused conclusion was sent as well: the outcome is taken from the error_code in the
    // reply, 0 for success and 5 for failure here. Each click sends once and shows one box.
    EXPECT_EQ(sent, (QStringList{"a\r\nb", "a\r\nb"}));
  }
  ASSERT_EQ(Boxes.Boxes.size(), 2u);
  EXPECT_EQ(Boxes.Boxes[0].Text, QStringLiteral("Data successfully sent"));
  EXPECT_EQ(Boxes.Boxes[1].Text, QStringLiteral("Sending data error"));
  EXPECT_EQ(Boxes.Boxes[1].Caption, QStringLiteral("Error"));
}

TEST_F(ConclusionEditorTest, EveryChangeReachesTheOwner) {
  int changes = 0;
  Editor.SetOnChangeResumeText([&] { ++changes; });
  Editor.setResumeText(QStringLiteral("one"));
  QTest::keyClicks(Editor.ConclText, QStringLiteral("ab"));
  // One for setResumeText as a whole and one for each of the two typed letters.
  EXPECT_EQ(changes, 3);
}

}  // namespace
}  // namespace pulvo::test
