// The reading dialog, the event dialog and the voice-note player, on generated records.
#include "examination/bp_media_player.h"
#include "examination/edit_event_form.h"
#include "examination/edit_meas_form.h"
#include "record_fixture.h"
#include "util/codepage.h"
#include "util/library_texts.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QToolButton>

namespace pulvo::test {
namespace {

// One dialog serves the whole test and is filled again for another reading in some of them.
// FillForm therefore has to reset what the previous reading left behind: texts, colours, and which
// of the status list and the fixed text is shown.
class ReadingDialogTest : public RecordTest {
 protected:
  TEditMeasForm Form;
};

// Gives the status as stored, with its padding and letter case. A stored code may be lower case,
// so a comparison with NewEditStatus needs trimmed() and toUpper() first.
QString Code(const TMeasRecLib& r) { return QString::fromLatin1(r._EditStatus); }

TEST_F(ReadingDialogTest, AValidReadingShowsItsValuesAndTheFourStatusesAUserMayChoose) {
  const int32_t h = Open(QStringLiteral("events.kvf"));
  // at() throws when the record has fewer than three valid readings. A changed fixture then fails
  // the test here instead of reading past the end of the vector.
  const int row = Rows(h, IsValidReading).at(2);
  TMeasRecLib rec;
  ASSERT_TRUE(ExamLib().GetMeasRec(h, row, rec));
  Form.FillForm(h, row);

  EXPECT_EQ(Form.windowTitle(), QStringLiteral("Reading No.%1. Time: %2")
                                    .arg(rec._MeasNum)
                                    .arg(QString::fromStdString(rec.Time2Str())));
  EXPECT_EQ(Form.PageControl1->currentWidget(), Form.ResultSheet);
  // The expected texts come from the record just read through the library and not from constants,
  // so the dialog is compared with the data and the fixture's numbers may change.
  EXPECT_EQ(Form.ValueEdit(viSYS)->text(), QString::number(rec._SYS));
  EXPECT_EQ(Form.ValueEdit(viDIA)->text(), QString::number(rec._DIA));
  EXPECT_EQ(Form.ValueEdit(viHRT)->text(), QString::number(rec._HRT));
  EXPECT_EQ(Form.QEdit->text(), QStringLiteral("Reliable"));
  EXPECT_FALSE(Form.IsError());
  EXPECT_TRUE(Form.EditStatusEdit->isHidden());
  const QStringList offered = {Form.EditStatusCBox->itemText(0), Form.EditStatusCBox->itemText(1),
                               Form.EditStatusCBox->itemText(2), Form.EditStatusCBox->itemText(3)};
  EXPECT_EQ(Form.EditStatusCBox->count(), 4);
  EXPECT_EQ(offered, (QStringList{"Reading included", "Excluded by operator", "Excluded: exercise stress test",
                                  "Excluded: stress test with drug"}));
  EXPECT_EQ(Form.EditStatusCBox->currentIndex(), 0);
  EXPECT_EQ(Form.StateSign->Color(), QColor(0, 255, 0));

  // Choosing "Excluded by operator" gives its code and colour; the comment is taken as typed.
  Form.EditStatusCBox->setCurrentIndex(1);
  // setCurrentIndex does not emit activated, which Qt sends only for a choice made by the user.
  // The test emits it by hand to run what the dialog does on a real choice.
  emit Form.EditStatusCBox->activated(1);
  Form.CommentEdit->setText(QStringLiteral("cuff"));
  EXPECT_EQ(Form.NewEditStatus(), QStringLiteral("ME"));
  EXPECT_EQ(Form.NewComment(), QStringLiteral("cuff"));
  EXPECT_EQ(Form.StateSign->Color(), QColor(255, 255, 0));
  EXPECT_EQ(Form.CommentEdit->maxLength(), 25);
}

TEST_F(ReadingDialogTest, StoredStatusesAreFoundAndTheAutomaticOnesCannotBeChanged) {
  struct Case {
    const char* stored;
    bool list;            // the status list is offered
    QString shown;        // the list's selection or the fixed text
    const char* newCode;  // what "Apply" stores
    const char* why;
  };
  // The order matters because one dialog takes the cases in turn: "AP" hides the list after two
  // cases that showed it, and "XX" has to bring it back. For "pt" the list finds the drug entry
  // and NewEditStatus gives "PT". For "XX" it gives "ME", so applying the dialog would replace the
  // unknown code.
  const Case cases[] = {
      {"FT", true, "Excluded: exercise stress test", "FT", "a user status is selected in the list"},
      {"pt", true, "Excluded: stress test with drug", "PT", "lower case: found as its upper-case code"},
      {"AP", false, "Excluded: habituation period", "AP", "an automatic status: text, no list"},
      {"XX", true, "Excluded by operator", "ME", "an unknown code counts as excluded by the operator"},
  };
  const int32_t h = Open(QStringLiteral("events.kvf"));
  const int row = Rows(h, IsValidReading).at(3);
  for (const Case& c : cases) {
    // The status goes straight into the open record, over the one from the previous case, and
    // FillForm then reads it from there. The same row can therefore be used for the whole table.
    ASSERT_TRUE(ExamLib().EditMeasure(h, row, QString::fromLatin1(c.stored), QStringLiteral("note"))) << c.why;
    Form.FillForm(h, row);
    EXPECT_EQ(Form.EditStatusCBox->isHidden(), !c.list) << c.why;
    EXPECT_EQ(Form.EditStatusEdit->isHidden(), c.list) << c.why;
    EXPECT_EQ(c.list ? Form.EditStatusCBox->currentText() : Form.EditStatusEdit->text(), c.shown) << c.why;
    EXPECT_EQ(Form.NewEditStatus(), QString::fromLatin1(c.newCode)) << c.why;
    EXPECT_EQ(Form.NewComment(), QStringLiteral("note")) << c.why;
  }
}

TEST_F(ReadingDialogTest, AFailedReadingShowsItsErrorAndKeepsItsStatus) {
  const int32_t h = Open(QStringLiteral("events.kvf"));
  // Record type 1 is a reading and type 2 an event. The type is tested as well as the error, so
  // that an event is not picked for a dialog that shows readings.
  const std::vector<int> failed = Rows(h, [](const TMeasRecLib& r) { return r._MeasRecType == 1 && r._ERR != eiOK; });
  ASSERT_FALSE(failed.empty());
  TMeasRecLib rec;
  ASSERT_TRUE(ExamLib().GetMeasRec(h, failed[0], rec));
  Form.FillForm(h, failed[0]);
  EXPECT_EQ(Form.PageControl1->currentWidget(), Form.ErrSheet);
  EXPECT_EQ(Form.ErrEdit->text(), FromLibText(rec._ErrCodeStr) + QStringLiteral(": ") + FromLibText(rec._MonErrStrShrt));
  EXPECT_TRUE(Form.IsError());
  EXPECT_TRUE(Form.EditStatusCBox->isHidden());
  // With the list hidden there is nothing to choose, so NewEditStatus hands back the stored code,
  // trimmed and in upper case. Applying a changed comment then leaves the reading's status as it
  // was.
  EXPECT_EQ(Form.NewEditStatus(), Code(rec).trimmed().toUpper());
  EXPECT_TRUE(Form.CommentEdit->isEnabled()) << "the comment of a failed reading can still be changed";
}

TEST_F(ReadingDialogTest, OptionalValuesShowWhatTheRecordHolds) {
  // Readings only: no auscultatory values, no cause, no battery, no posture: empty fields in the face colour.
  const int32_t plain = Open(QStringLiteral("noraw.kvf"));
  Form.FillForm(plain, Rows(plain, IsValidReading).at(0));
  // The colours are taken from the application's palette and not written as constants, so the test
  // holds under another desktop theme.
  const QColor face = QApplication::palette().color(QPalette::Button);
  for (QLabel* field : {Form.ValueEdit(viSYS_A), Form.ValueEdit(viDIA_A), Form.VBATEdit, Form.CauseDescription,
                        Form.PosDescription, Form.ActEdit}) {
    EXPECT_TRUE(field->text().isEmpty()) << field->objectName().toStdString();
    EXPECT_EQ(field->palette().color(QPalette::Window), face) << field->objectName().toStdString();
  }

  // Auscultatory values, causes, battery and posture present: shown in the highlight colour.
  const int32_t full = Open(QStringLiteral("events.kvf"));
  const int row = Rows(full, IsValidReading).at(0);
  Form.FillForm(full, row);
  const QColor highlight = QApplication::palette().color(QPalette::Light);
  TMeasRecLib rec;
  ASSERT_TRUE(ExamLib().GetMeasRec(full, row, rec));
  EXPECT_EQ(Form.ValueEdit(viSYS_A)->palette().color(QPalette::Window), highlight);
  // Colour and text say different things. The highlight means that the record carries auscultatory
  // values, and it is expected even where this reading's value is not valid. In that case the text
  // is " ---" instead of the corrected value.
  EXPECT_EQ(Form.ValueEdit(viSYS_A)->text(), ExamLib().IsValueValid(full, row, viSYS_A)
                                                 ? FormatParamValue(viSYS_A, ExamLib().GetCorrectedMeasValueR(full, row, viSYS_A))
                                                 : QStringLiteral(" ---"));
  EXPECT_EQ(Form.CauseDescription->text(), QString::fromLatin1(MeasCauseNames[rec._MeasCause]));
  EXPECT_FALSE(Form.VBATEdit->text().isEmpty());
  EXPECT_FALSE(Form.PosDescription->text().isEmpty());
}

TEST_F(ReadingDialogTest, AValueOutsideTheCutOffsIsMarkedInRed) {
  const int32_t h = Open(QStringLiteral("wrongsys.kvf"));
  const std::vector<int> rows = Rows(h, [](const TMeasRecLib& r) { return r._MeasRecType == 1 && r._SYS == 300; });
  // Exactly one reading must have 300, so that the row filled below is certain to be the one
  // outside the cut-offs.
  ASSERT_EQ(rows.size(), 1u);
  Form.FillForm(h, rows[0]);
  EXPECT_EQ(Form.ValueEdit(viSYS)->text(), QStringLiteral("300 ?"));
  EXPECT_EQ(Form.ValueEdit(viSYS)->palette().color(QPalette::WindowText), QColor(Qt::red));
  // The mark belongs to the single value: the pulse of the same reading keeps the normal text
  // colour although the systolic value beside it is red.
  EXPECT_EQ(Form.ValueEdit(viHRT)->palette().color(QPalette::WindowText), QApplication::palette().color(QPalette::Text));
}

// ---- Event dialog ------------------------------------------------------------------------------------

class EventDialogTest : public RecordTest {
 protected:
  TEditEventForm Form;
  // The row of the record's event with this comment.
  static int EventRow(int32_t h, const QString& comment) {
    // Takes the first match, or 0 when no event has the comment. Rows are counted from 1 in these
    // tests, so 0 cannot be mistaken for a real row. The tests give their events distinct comments
    // to make the first match the right one.
    const std::vector<int> rows = Rows(h, [&](const TMeasRecLib& r) {
      return r._MeasRecType == 2 && FromLibText(r._Comment) == comment;
    });
    return rows.empty() ? 0 : rows.front();
  }
};

TEST_F(EventDialogTest, TheTypesOfferedFollowTheEvent) {
  const int32_t h = Open(QStringLiteral("night4.kvf"));
  struct Case {
    int type;
    QStringList offered;
    bool enabled;
    int selected;
    const char* why;
  };
  // The position in the list means a different type in each case. In the list of four, index 0 is
  // type 1. In the list of two, index 0 is type 3 and index 1 is type 4. NewEvtType has to allow
  // for the list in use.
  const Case cases[] = {
      {1, {"Power on", "Button pushed", "From patient`s history", "Medication"}, false, 0, "a monitor event keeps its type"},
      {4, {"From patient`s history", "Medication"}, true, 1, "a user event offers the user types"},
  };
  for (const Case& c : cases) {
    const QString comment = QStringLiteral("type %1").arg(c.type);
    // The type is added to the minute, which puts the two events at 1181 and 1184, so they do not
    // share a time.
    ASSERT_TRUE(ExamLib().AddEvent(h, 19 * 60 + 40 + c.type, c.type, comment));
    Form.FillEditForm(h, EventRow(h, comment), QString());
    QStringList offered;
    for (int i = 0; i < Form.EvtTypeCBox->count(); ++i) offered << Form.EvtTypeCBox->itemText(i);
    EXPECT_EQ(offered, c.offered) << c.why;
    EXPECT_EQ(Form.EvtTypeCBox->isEnabled(), c.enabled) << c.why;
    EXPECT_EQ(Form.EvtTypeCBox->currentIndex(), c.selected) << c.why;
    EXPECT_EQ(Form.NewEvtType(), c.type) << c.why;
    EXPECT_EQ(Form.CommentEdit->text(), comment) << c.why;
    EXPECT_FALSE(Form.TimeEdit->isEnabled()) << "an event keeps its time";
    EXPECT_EQ(Form.windowTitle(), QStringLiteral("Edit event"));
  }
}

TEST_F(EventDialogTest, DayAndTimeMakeTheNewTime) {
  const int32_t h = Open(QStringLiteral("night4.kvf"));
  Form.FillCreateForm(h, 1, QString());
  EXPECT_EQ(Form.windowTitle(), QStringLiteral("Add event"));
  EXPECT_TRUE(Form.TimeEdit->isEnabled());
  TMeasRecLib first;
  ASSERT_TRUE(ExamLib().GetMeasRec(h, 1, first));
  EXPECT_EQ(Form.NewTime(), first._Time + 1) << "one minute after the current row";

  Form.NumDayCBox->setCurrentIndex(1);
  emit Form.NumDayCBox->activated(1);
  Form.TimeEdit->setTime(QTime(8, 30));
  // Times are minutes from midnight of the first day. Day 2 adds 1440 and 08:30 adds 8 * 60 + 30 =
  // 510, which makes 1950.
  EXPECT_EQ(Form.NewTime(), 1950) << "day 2 at 08:30";
  EXPECT_EQ(Form.NewEvtType(), 3) << "a new event is a diary entry unless the user says otherwise";
}

TEST_F(EventDialogTest, AnEventAfterTheLastMinuteOfADayIsProposedOnTheNextDay) {
  const int32_t h = Open(QStringLiteral("night4.kvf"));
  // 23 * 60 + 59 = 1439 is the last minute of day 1. The proposal is one minute later, 1440, and
  // this has to be split into day 2 and 00:00, not shown as 24:00 of day 1.
  ASSERT_TRUE(ExamLib().AddEvent(h, 23 * 60 + 59, 3, QStringLiteral("late")));
  Form.FillCreateForm(h, EventRow(h, QStringLiteral("late")), QString());
  EXPECT_EQ(Form.NewTime(), 1440);
  EXPECT_EQ(Form.NumDayCBox->currentText(), QStringLiteral("2"));
  EXPECT_EQ(Form.TimeEdit->time(), QTime(0, 0));
}

TEST_F(EventDialogTest, ATypeOutsideTheCollectionDisablesApply) {
  const int32_t h = Open(QStringLiteral("night4.kvf"));
  Form.FillCreateForm(h, 1, QString());
  Form.show();
  EXPECT_TRUE(Form.btnEditEventOK->isEnabled());
  // A new event offers only the user types, so index 5 has no entry. The result is type 0, no
  // selection and a disabled button. Index 1 afterwards gives type 4 and must enable the button
  // again.
  emit Form.EvtTypeCBox->activated(5);
  EXPECT_EQ(Form.NewEvtType(), 0);
  EXPECT_EQ(Form.EvtTypeCBox->currentIndex(), -1);
  EXPECT_FALSE(Form.btnEditEventOK->isEnabled());
  emit Form.EvtTypeCBox->activated(1);
  EXPECT_EQ(Form.NewEvtType(), 4);
  EXPECT_TRUE(Form.btnEditEventOK->isEnabled());
  Form.hide();
}

TEST_F(EventDialogTest, AButtonEventFindsItsVoiceNoteBesideTheRecord) {
  const int32_t h = Open(QStringLiteral("events.kvf"));
  const std::vector<int> buttons =
      Rows(h, [](const TMeasRecLib& r) { return r._MeasRecType == 2 && r._EvtType == 2; });
  ASSERT_FALSE(buttons.empty());
  TMeasRecLib rec;
  ASSERT_TRUE(ExamLib().GetMeasRec(h, buttons[0], rec));
  const QString file = Folder + QStringLiteral("events.kvf");
  // Adding 65536 puts a 1 in front of four hexadecimal digits, and the padding makes six
  // characters. Index 0 becomes 10000 and then 010000; index 10 becomes 1000A and then 01000A.
  const QString note = Folder + QStringLiteral("events.snd/") +
                       QString::number(rec._SndIndex + 65536, 16).toUpper().rightJustified(6, u'0') +
                       QStringLiteral(".wav");
  EXPECT_EQ(EventSoundFileName(file, 2, 0), Folder + QStringLiteral("events.snd/010000.wav"));
  EXPECT_EQ(EventSoundFileName(file, 2, 10), Folder + QStringLiteral("events.snd/01000A.wav"));
  EXPECT_EQ(EventSoundFileName(file, 3, 0), QString()) << "only the button events speak";
  EXPECT_EQ(EventSoundFileName(QString(), 2, 0), QString()) << "a record without a file name has none";

  Form.FillEditForm(h, buttons[0], file);
  // The name is worked out when the form is filled, whether or not the file exists. The file is
  // looked for when the dialog is shown: the second show() below finds it without another
  // FillEditForm.
  EXPECT_EQ(Form.SndFileName(), note);
  Form.show();
  EXPECT_TRUE(Form.FBPMediaPlayer->isHidden()) << "no such file: no player";
  Form.hide();

  QDir().mkpath(Folder + QStringLiteral("events.snd"));
  // Four bytes are no playable sound, but they are enough here, because the dialog only needs the
  // file to exist in order to show its player.
  WriteFile(note, "RIFF");
  Form.show();
  EXPECT_FALSE(Form.FBPMediaPlayer->isHidden());
  EXPECT_EQ(Form.FBPMediaPlayer->SndFileName(), note);
  Form.hide();
  EXPECT_EQ(Form.FBPMediaPlayer->SndFileName(), QString()) << "closing the dialog lets the file go";
}

// ---- Voice-note player --------------------------------------------------------------------------------

// An output that plays nothing and remembers what it was told.
class FakeSoundOutput : public TSoundOutput {
 public:
  // The state lives outside the output, because the player owns the output it gets from the
  // factory. A test can thus set values before an output exists and read them afterwards. The
  // state must outlive the output, which holds only a reference to it.
  struct State {
    bool open = false, playing = false, paused = false;
    int volume = 40000;
    int64_t position = 0, length = 5400;
    bool refuse = false;
  };
  explicit FakeSoundOutput(State& state) : S(state) {}
  bool Open(const QString&) override { return S.open = !S.refuse; }
  void Close() override { S.open = S.playing = S.paused = false; }
  // Play and Pause each set one flag and clear the other, so an output is not playing and paused
  // at once. Stop and Close clear both, and leave position and volume alone.
  void Play() override {
    S.playing = true;
    S.paused = false;
  }
  void Pause() override {
    S.playing = false;
    S.paused = true;
  }
  void Stop() override { S.playing = S.paused = false; }
  bool IsPlaying() const override { return S.playing; }
  bool IsPaused() const override { return S.paused; }
  int64_t LengthMs() const override { return S.length; }
  int64_t PositionMs() const override { return S.position; }
  void SetPositionMs(int64_t position) override { S.position = position; }
  int Volume() const override { return S.volume; }
  bool SetVolume(int volume) override {
    S.volume = volume;
    return true;
  }
  State& S;
};

class PlayerTest : public RecordTest {
 protected:
  // The base class goes first because Folder is needed for the note's path. The factory has to be
  // in place before a test makes its player, or the player would not get the fake output.
  void SetUp() override {
    RecordTest::SetUp();
    SetSoundOutputFactory([this] { return std::make_unique<FakeSoundOutput>(Sound); });
    Note = Folder + QStringLiteral("note.wav");
    WriteFile(Note, "RIFF");
  }
  void TearDown() override {
    // The factory holds a pointer to this fixture. It is taken out before the fixture goes, so
    // that no later player calls it with a dead object.
    SetSoundOutputFactory({});
    RecordTest::TearDown();
  }
  FakeSoundOutput::State Sound;
  QString Note;
};

TEST_F(PlayerTest, TheOpenButtonOpensAndPlaysThenCloses) {
  TfrBPMediaPlayer player;
  player.SetSndFileName(Note);
  EXPECT_FALSE(player.IsOpen());
  EXPECT_TRUE(player.pnlPlayerControl->isHidden());
  player.actCloseOpen->trigger();
  EXPECT_TRUE(player.IsOpen());
  EXPECT_TRUE(Sound.playing);
  EXPECT_FALSE(player.pnlPlayerControl->isHidden());
  EXPECT_TRUE(player.Timer->isActive());
  Sound.position = 2500;
  // The handler is called directly instead of waiting for the timer, so the labels are tested
  // without any delay. The length of 5400 ms is 5.4 s and shows as "05".
  player.TimerTimer();
  EXPECT_EQ(player.lbPos->text(), QStringLiteral("02")) << "2.5 s rounds to the even 2";
  EXPECT_EQ(player.lbMax->text(), QStringLiteral("05"));
  player.actCloseOpen->trigger();
  EXPECT_FALSE(player.IsOpen());
  EXPECT_FALSE(Sound.open);
  EXPECT_FALSE(player.Timer->isActive());
}

TEST_F(PlayerTest, MissingOrUnreadableFilesLeaveThePlayerClosed) {
  TfrBPMediaPlayer player;
  player.SetSndFileName(Folder + QStringLiteral("none.wav"));
  EXPECT_FALSE(player.Open());
  player.SetSndFileName(Note);
  // The file exists this time and the output itself says no. The player must treat that like a
  // missing file: Open returns false and IsOpen stays false.
  Sound.refuse = true;
  EXPECT_FALSE(player.Open());
  EXPECT_FALSE(player.IsOpen());
}

TEST_F(PlayerTest, MutingTwiceBringsTheVolumeBackAndTouchesOnlyTheProgramsOutput) {
  TfrBPMediaPlayer player;
  player.SetSndFileName(Note);
  ASSERT_TRUE(player.Open());
  player.SetVolume(30000);
  player.actInvertVolume->trigger();
  EXPECT_EQ(Sound.volume, 0);
  EXPECT_TRUE(player.actInvertVolume->isChecked());
  player.actInvertVolume->trigger();
  // The volume that comes back is the 30000 set before muting, not the 40000 the fake output
  // started with. The player has to remember it, since the output itself was set to 0.
  EXPECT_EQ(Sound.volume, 30000);
  EXPECT_FALSE(player.actInvertVolume->isChecked());
}

TEST_F(PlayerTest, AnEqualNameKeepsThePlayerOpen) {
  TfrBPMediaPlayer player;
  player.SetSndFileName(Note);
  ASSERT_TRUE(player.Open());
  // On a case-sensitive file system no file need exist under the upper-case path. Staying open
  // therefore depends on comparing the names, not on opening the file again.
  player.SetSndFileName(QStringLiteral("  ") + Note.toUpper() + QStringLiteral(" "));
  EXPECT_TRUE(player.IsOpen()) << "the same name, trimmed and ignoring case";
  player.SetSndFileName(Folder + QStringLiteral("other.wav"));
  EXPECT_FALSE(player.IsOpen());
}

TEST(PlayerSeconds, AreRoundedToTheEvenNeighbourWithTwoDigits) {
  // 1500 ms and 2500 ms are exact halves and both go to the even 2. 9499 ms is below the half and
  // gives 9. Two digits are the least, not the most: 125400 ms shows as "125".
  const std::pair<int64_t, const char*> cases[] = {{0, "00"}, {1500, "02"}, {2500, "02"}, {9499, "09"}, {125400, "125"}};
  for (const auto& [ms, text] : cases) EXPECT_EQ(PlayerSecondsText(ms), QString::fromLatin1(text)) << ms;
}

}  // namespace
}  // namespace pulvo::test
