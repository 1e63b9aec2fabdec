// The choice of data files the GDT export answers: of every patient in the archive, the file with the
// latest start date. A patient is known by a key "NAME|FILE|year|month|day" built from the archive index.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <sfygox/sfygox_records.h>

namespace pulvo {

// The text without blanks and double quotes.
QString GDTStripBlanksQuotes(const QString& text);
// The digits of the text.
QString GDTDigitsOnly(const QString& text);

// The key of an archive entry: the upper-cased, trimmed patient name and file name, each without
// blanks and double quotes, then the start date's year, month and day, joined by "|".
QString GDTArchiveKey(const QString& patientName, const QString& fileName, const TDateLib& start);

// The list of one key a patient, in the order the patients were first offered. A listed key belongs to an
// entry's patient when its name part is the entry's key name. A new patient adds its key; a known
// patient's key is replaced only by an entry with a later start date (of equal dates the first stays).
// Each offer finds its patient in a hash of the key names, and the keys' texts are made only when asked
// for: a whole archive is gone through in linear time.
class TGDTPatientKeys {
 public:
  void Offer(const QString& patientName, const QString& fileName, const TDateLib& start);
  QList<QString> Keys() const;
  // The archive file of each key as the archive index names it: the key's file part is upper-cased,
  // which names another file where the file system tells cases apart.
  const QList<QString>& Files() const { return FFiles; }
  // The position of the patient's key (by its key name, as NamePart gives it); -1 for none.
  qsizetype IndexOf(const QString& keyName) const { return FIndex.value(keyName, -1); }

  // The parts of a key.
  static QString NamePart(const QString& key);
  static QString FilePart(const QString& key);

 private:
  QList<QString> FNames;  // the key name of each patient
  QList<QString> FFiles;
  QList<TDateLib> FStarts;
  QHash<QString, qsizetype> FIndex;  // key name -> position
};

}  // namespace pulvo
