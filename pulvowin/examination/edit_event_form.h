// The event dialog: edits an event row ("Edit event": type and comment; its time stays) or prepares a new
// event ("Add event": time, day, type and comment). An event of the monitor's event button may carry a
// voice note, which the player at the dialog's bottom plays. The dialog only collects the values; the
// examination window stores them with EditEvent or AddEvent. Its fields are made when it is first filled
// or shown.
#pragma once

#include "ui/deferred_contents.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <cstdint>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTimeEdit;

namespace pulvo {

class TfrBPMediaPlayer;

// Event types 0 to 4: 1 and 2 come from the monitor, 3 and 4 are the user's.
using TEventType = int;
enum TEventTypeCollection { etcNone, etcAll, etcUser };
using TListEventType = QList<TEventType>;
TListEventType EventTypesOf(TEventTypeCollection collection);
// The position of a type in a collection, -1 when it is not there.
int IndexOfEventType(TEventTypeCollection collection, TEventType type);
// The English name of an event type ("Illegal" for 0 and any other number outside 1 to 4).
const char* EventTypeName(TEventType type);

// The voice note of an event row: for the button event (type 2) of a record with a file name, the WAV file
// named by its sound index + 65536 in six hexadecimal digits, in the folder named like the data file with
// the extension ".snd"; otherwise empty.
QString EventSoundFileName(const QString& dataFile, int eventType, int soundIndex);

class TEditEventForm : public TDeferredContents<QDialog> {
  Q_OBJECT
 public:
  explicit TEditEventForm(QWidget* parent = nullptr);

  void FillEditForm(int32_t fileHandle, int measIdx, const QString& fileName);
  void FillCreateForm(int32_t fileHandle, int measIdx, const QString& fileName);

  int16_t NewTime() const { return FNewTime; }
  const QString& NewComment() const { return FNewComment; }
  uint16_t NewEvtType() const { return FNewEvtType; }
  const QString& SndFileName() const { return FSndFileName; }
  TEventTypeCollection EventTypeCollection() const { return FEventTypeCollection; }
  void SetEventTypeCollection(TEventTypeCollection collection);
  // The translated names of the types of the current collection.
  void FillEnableEventList(QStringList& list) const;

  // The widgets, made on first show or by the Fill members.
  QTimeEdit* TimeEdit = nullptr;
  QComboBox* NumDayCBox = nullptr;
  QComboBox* EvtTypeCBox = nullptr;
  QLineEdit* CommentEdit = nullptr;
  QPushButton* btnEditEventOK = nullptr;
  QPushButton* btnEditEventCancel = nullptr;
  TfrBPMediaPlayer* FBPMediaPlayer = nullptr;

 protected:
  void BuildContents() override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void CommonStart(const QString& fileName);
  void ShowTime(int minutes);
  void ApplyEventTime();
  void EvtTypeCBoxSelect(int position);
  void SelectType(TEventType type);
  void SetTimeEditable(bool editable);

  int16_t FNewTime = 0;
  QString FNewComment;
  uint16_t FNewEvtType = 0;
  QString FFileName;
  QString FSndFileName;
  TEventTypeCollection FEventTypeCollection = etcNone;
  bool FFilling = false;
};

}  // namespace pulvo
