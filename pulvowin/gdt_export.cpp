/*
 * Picks one record for each patient, the one that starts latest, from archive entries offered one
 * by one, and builds text keys for the choice. Offer keeps three parallel lists and a hash from
 * key name to position in them; Keys joins each position's entries into a text only on request.
 */
#include "gdt_export.h"

#include <QStringList>

namespace pulvo {
namespace {

QString KeyName(const QString& patientName) { return GDTStripBlanksQuotes(patientName.trimmed().toUpper()); }

// Packs the date so that the order of the numbers is the order of the dates: 5 March 2024 gives
// 20240305.
int StartNumber(const TDateLib& start) { return start._Year * 10000 + start._Month * 100 + start._Day; }

}  // namespace

QString GDTStripBlanksQuotes(const QString& text) {
  QString result = text;
  result.remove(u' ');
  result.remove(u'"');
  return result;
}

QString GDTDigitsOnly(const QString& text) {
  QString digits;
  for (QChar c : text)
    if (c >= u'0' && c <= u'9') digits += c;
  return digits;
}

QString GDTArchiveKey(const QString& patientName, const QString& fileName, const TDateLib& start) {
  return QStringList{KeyName(patientName), GDTStripBlanksQuotes(fileName.trimmed().toUpper()),
                     GDTDigitsOnly(QString::number(start._Year)), GDTDigitsOnly(QString::number(start._Month)),
                     GDTDigitsOnly(QString::number(start._Day))}
      .join(u'|');
}

void TGDTPatientKeys::Offer(const QString& patientName, const QString& fileName, const TDateLib& start) {
  const QString name = KeyName(patientName);
  const auto at = FIndex.constFind(name);
  if (at == FIndex.cend()) {
    // The size before the append is the position the patient gets in all three lists, so the lists
    // must grow together.
    FIndex.insert(name, FNames.size());
    FNames << name;
    FFiles << fileName.trimmed();
    FStarts << start;
    return;
  }
  const qsizetype i = *at;
  if (StartNumber(start) <= StartNumber(FStarts[i])) return;
  FFiles[i] = fileName.trimmed();
  FStarts[i] = start;
}

QList<QString> TGDTPatientKeys::Keys() const {
  QList<QString> keys;
  keys.reserve(FNames.size());
  // A key name is its own key name: the key is the one the patient's entry gives.
  for (qsizetype i = 0; i < FNames.size(); ++i) keys << GDTArchiveKey(FNames[i], FFiles[i], FStarts[i]);
  return keys;
}

QString TGDTPatientKeys::NamePart(const QString& key) { return key.section(u'|', 0, 0); }
QString TGDTPatientKeys::FilePart(const QString& key) { return key.section(u'|', 1, 1); }

}  // namespace pulvo
