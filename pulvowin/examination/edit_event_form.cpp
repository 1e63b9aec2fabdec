/*
 * Collects the values of one event row, which the caller reads from the form after it is accepted.
 * Both Fill methods build the widgets, read the row from the exam library, reset the form through
 * CommonStart and then put their own values on top. From there the widgets' signals keep the time,
 * type and comment members current, while FFilling holds back the time handler as long as code
 * sets the time fields. The type box knows only row positions, so the current type collection
 * translates between row and type.
 */
#include "examination/edit_event_form.h"

#include "exam_library.h"
#include "examination/bp_media_player.h"
#include "records/lib_records.h"
#include "util/codepage.h"
#include "util/translate.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace pulvo {
namespace {

// The day list offers five days; a row beyond them adds the days up to its own (see ShowTime).
constexpr int kListedDays = 5;

}  // namespace

// The order is the row order of the type box: with etcUser row 0 is type 3 and row 1 is type 4.
// Type 0 belongs to no collection.
TListEventType EventTypesOf(TEventTypeCollection collection) {
  switch (collection) {
    case etcAll:
      return {1, 2, 3, 4};
    case etcUser:
      return {3, 4};
    default:
      return {};
  }
}

// Type 4 is at position 3 in etcAll but at 1 in etcUser, so a position means nothing without its
// collection.
int IndexOfEventType(TEventTypeCollection collection, TEventType type) {
  return static_cast<int>(EventTypesOf(collection).indexOf(type));
}

// Gives the untranslated text; FillEnableEventList translates it. Entry 0 also serves the numbers
// outside the table, which keeps the index in range.
const char* EventTypeName(TEventType type) {
  static const char* const names[] = {N_("Illegal"), N_("Power on"), N_("Button pushed"),
                                      N_("From patient`s history"), N_("Medication")};
  return type >= 1 && type <= 4 ? names[type] : names[0];
}

// For "rec.dat" and sound index 26 the number is 65562, hexadecimal 1001A, so the result is
// "rec.snd/01001A.wav". The name is only composed here; showEvent checks that the file exists.
QString EventSoundFileName(const QString& dataFile, int eventType, int soundIndex) {
  if (eventType != 2 || dataFile.isEmpty()) return QString();
  const QFileInfo info(dataFile);
  const QString base =
      info.suffix().isEmpty() ? dataFile : dataFile.left(dataFile.size() - info.suffix().size() - 1);
  // Hexadecimal digits in capitals, as the monitor names its files.
  return base + QStringLiteral(".snd/") + QString::number(soundIndex + 65536, 16).toUpper().rightJustified(6, u'0') +
         QStringLiteral(".wav");
}

TEditEventForm::TEditEventForm(QWidget* parent) : TDeferredContents<QDialog>(parent) {
  setObjectName(QStringLiteral("EditEventForm"));
  setWindowTitle(TranslateText("Edit event"));
}

void TEditEventForm::BuildContents() {  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  TimeEdit = new QTimeEdit(this);
  TimeEdit->setObjectName(QStringLiteral("TimeEdit"));
  TimeEdit->setDisplayFormat(QStringLiteral("HH:mm"));
  NumDayCBox = new QComboBox(this);
  NumDayCBox->setObjectName(QStringLiteral("NumDayCBox"));
  // Row 0 shows "1", so the row index is the number of whole days before the event and
  // ApplyEventTime can multiply it by 1440.
  for (int day = 1; day <= kListedDays; ++day) NumDayCBox->addItem(QString::number(day));
  EvtTypeCBox = new QComboBox(this);
  EvtTypeCBox->setObjectName(QStringLiteral("EvtTypeCBox"));
  CommentEdit = new QLineEdit(this);
  CommentEdit->setObjectName(QStringLiteral("CommentEdit"));
  CommentEdit->setMaxLength(25);
  form->addRow(TranslateText("Event time"), TimeEdit);
  form->addRow(TranslateText("Day"), NumDayCBox);
  form->addRow(TranslateText("Event type"), EvtTypeCBox);
  form->addRow(TranslateText("Comment"), CommentEdit);
  layout->addLayout(form);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btnEditEventOK = new QPushButton(TranslateText("Apply"), this);
  btnEditEventOK->setObjectName(QStringLiteral("btnEditEventOK"));
  btnEditEventOK->setDefault(true);
  btnEditEventCancel = new QPushButton(TranslateText("Cancel"), this);
  btnEditEventCancel->setObjectName(QStringLiteral("btnEditEventCancel"));
  buttons->addWidget(btnEditEventOK);
  buttons->addWidget(btnEditEventCancel);
  layout->addLayout(buttons);
  connect(btnEditEventOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnEditEventCancel, &QPushButton::clicked, this, &QDialog::reject);

  FBPMediaPlayer = new TfrBPMediaPlayer(this);
  layout->addWidget(FBPMediaPlayer);
  FBPMediaPlayer->hide();

  // timeChanged also fires when code calls setTime, hence the FFilling test in ApplyEventTime. The
  // activated signals of the two boxes come only from the user, so setCurrentIndex runs no
  // handler.
  connect(TimeEdit, &QTimeEdit::timeChanged, this, [this] { ApplyEventTime(); });
  connect(NumDayCBox, &QComboBox::activated, this, [this] { ApplyEventTime(); });
  connect(EvtTypeCBox, &QComboBox::activated, this, &TEditEventForm::EvtTypeCBoxSelect);
  connect(CommentEdit, &QLineEdit::textChanged, this, [this](const QString& text) { FNewComment = text; });
  SetEventTypeCollection(FEventTypeCollection);
}

// Refilling the box selects its first row and leaves FNewEvtType alone, so callers select the
// wanted type afterwards.
void TEditEventForm::SetEventTypeCollection(TEventTypeCollection collection) {
  FEventTypeCollection = collection;
  if (!ContentsBuilt()) return;  // the list is filled when the fields are made
  QStringList names;
  FillEnableEventList(names);
  EvtTypeCBox->clear();
  EvtTypeCBox->addItems(names);
}

void TEditEventForm::FillEnableEventList(QStringList& list) const {
  list.clear();
  for (TEventType type : EventTypesOf(FEventTypeCollection)) list << TranslateText(EventTypeName(type));
}

// A type outside the current collection gives index -1, which leaves the box without a selection;
// FillEditForm tests for that.
void TEditEventForm::SelectType(TEventType type) {
  EvtTypeCBox->setCurrentIndex(IndexOfEventType(FEventTypeCollection, type));
}

void TEditEventForm::SetTimeEditable(bool editable) {
  TimeEdit->setEnabled(editable);
  NumDayCBox->setEnabled(editable);
  for (QWidget* field : {static_cast<QWidget*>(TimeEdit), static_cast<QWidget*>(NumDayCBox)}) {
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, QApplication::palette().color(editable ? QPalette::Base : QPalette::Button));
    field->setPalette(palette);
  }
}

// Needs the widgets, so EnsureContents comes first. It also removes the day rows that ShowTime
// added for an earlier event, and leaves type 3 selected from the user's types, which is what a
// new event starts with.
void TEditEventForm::CommonStart(const QString& fileName) {
  FFilling = true;
  TimeEdit->setTime(QTime(0, 0));
  while (NumDayCBox->count() > kListedDays) NumDayCBox->removeItem(NumDayCBox->count() - 1);
  NumDayCBox->setCurrentIndex(0);
  SetEventTypeCollection(etcUser);
  FNewEvtType = 3;
  SelectType(3);
  EvtTypeCBox->setEnabled(true);
  CommentEdit->clear();
  FNewTime = 0;
  FNewComment.clear();
  FFileName = fileName;
  FFilling = false;
}

// 1530 minutes give day index 1 (shown as "2") and 01:30. Only the fields change: FFilling keeps
// ApplyEventTime from combining the new time with the old day, so the caller sets FNewTime itself.
void TEditEventForm::ShowTime(int minutes) {
  FFilling = true;
  const int day = minutes >= 0 ? minutes / 1440 : 0;
  // In C++ the remainder of a negative number is negative, so 1440 is added and the remainder
  // taken again: -10 becomes 1430, that is 23:50.
  const int ofDay = ((minutes % 1440) + 1440) % 1440;
  // A row after the listed days shows its own day rather than a wrong one.
  while (NumDayCBox->count() <= day) NumDayCBox->addItem(QString::number(NumDayCBox->count() + 1));
  TimeEdit->setTime(QTime(ofDay / 60, ofDay % 60));
  NumDayCBox->setCurrentIndex(day);
  FFilling = false;
}

void TEditEventForm::FillEditForm(int32_t h, int measIdx, const QString& fileName) {
  EnsureContents();
  TMeasRecLib rec;
  ExamLib().GetMeasRec(h, measIdx, rec);
  CommonStart(fileName);
  setWindowTitle(TranslateText("Edit event"));
  SetTimeEditable(false);
  FSndFileName.clear();
  // Any other kind of row keeps the blank values of CommonStart.
  if (rec._MeasRecType == 2) {
    FNewTime = rec._Time;
    FNewComment = FromLibText(rec._Comment);
    FNewEvtType = static_cast<uint16_t>(rec._EvtType);
    if (rec._EvtType < 3 || rec._EvtType > 4) {
      // The monitor's events keep their type.
      SetEventTypeCollection(etcAll);
      EvtTypeCBox->setEnabled(false);
    }
    SelectType(rec._EvtType);
    // A type in neither collection, such as 7, has no row. FNewEvtType then becomes 0, and
    // showEvent disables Apply.
    if (EvtTypeCBox->currentIndex() < 0) FNewEvtType = 0;
    ShowTime(rec._Time);
    CommentEdit->setText(FNewComment);
    FSndFileName = EventSoundFileName(fileName, rec._EvtType, rec._SndIndex);
  }
}

void TEditEventForm::FillCreateForm(int32_t h, int measIdx, const QString& fileName) {
  EnsureContents();
  TMeasRecLib rec;
  ExamLib().GetMeasRec(h, measIdx, rec);
  CommonStart(fileName);
  setWindowTitle(TranslateText("Add event"));
  SetTimeEditable(true);
  // One minute after the current row.
  FNewTime = static_cast<int16_t>(rec._Time + 1);
  // With the current row at 1439 minutes the new time is 1440, shown as day 2, 00:00.
  ShowTime(FNewTime);
  // A new event has no voice note; a name left from an earlier edit would bring up the player.
  FSndFileName.clear();
}

void TEditEventForm::ApplyEventTime() {
  if (FFilling) return;
  const QTime time = TimeEdit->time();
  // Day row 2 with 08:15 gives 2 * 1440 + 495 = 3375. The five listed days reach 7199 at most,
  // which fits int16_t.
  FNewTime = static_cast<int16_t>(NumDayCBox->currentIndex() * 1440 + time.hour() * 60 + time.minute());
}

void TEditEventForm::EvtTypeCBoxSelect(int position) {
  const TListEventType types = EventTypesOf(FEventTypeCollection);
  if (position >= 0 && position < types.size()) {
    FNewEvtType = static_cast<uint16_t>(types[position]);
  } else {
    EvtTypeCBox->setCurrentIndex(-1);
    FNewEvtType = 0;
  }
  // Type 0 stands for no valid choice, so Apply is available only with a type from the collection.
  btnEditEventOK->setEnabled(FNewEvtType != 0);
}

void TEditEventForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The Fill methods leave the button alone, so its state is brought in line with the type at each
  // showing.
  btnEditEventOK->setEnabled(FNewEvtType != 0);
  FBPMediaPlayer->setVisible(!FSndFileName.isEmpty() && QFileInfo::exists(FSndFileName));
  FBPMediaPlayer->SetSndFileName(FSndFileName);
}

// Runs for Apply and Cancel alike, so no note plays on behind a closed dialog. FSndFileName itself
// is kept; showEvent hands it to the player again.
void TEditEventForm::hideEvent(QHideEvent* event) {
  if (FBPMediaPlayer->IsOpen()) FBPMediaPlayer->Close();
  FBPMediaPlayer->SetSndFileName(QString());
  QDialog::hideEvent(event);
}

}  // namespace pulvo
