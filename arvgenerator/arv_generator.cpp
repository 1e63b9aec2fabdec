/*
 * Lists the readings of an exam's data file and writes chosen rows as the side file that makes it
 * a vascular exam. LoadKVF refuses a file that already has a side file. It leaves the mode and
 * side of each row unset, so the caller fills them in before GenerateArv.
 */
#include "arv_generator.h"

#include "records/lib_records.h"
#include "util/codepage.h"
#include "util/file_use.h"

#include <QFileInfo>

namespace pulvo {

TLoadResult LoadKVF(const QString& fileName) {
  TLoadResult r;
  if (!QFileInfo(fileName).isFile()) {
    r.Outcome = TLoadOutcome::FileNotFound;
    return r;
  }
  if (QFileInfo::exists(ArvSideFileName(fileName))) {
    r.Outcome = TLoadOutcome::SideFileExists;
    return r;
  }
  int32_t h = ::OpenKVFFile(ToLibPath(fileName).c_str());
  // The read-only attempt is made only when the first refusal was for that reason; other failures
  // keep their state for the caller.
  if (h <= 0 && RefusedAsReadOnly(fileName, ::GetCurrentWizardState())) {
    h = ::OpenKVFFileReadOnly(ToLibPath(fileName).c_str());
    r.ReadOnly = h > 0;
  }
  if (h <= 0) {
    r.Outcome = TLoadOutcome::OpenFailed;
    r.State = ::GetCurrentWizardState();
    return r;
  }
  const int count = ::GetMeasCount(h);
  for (int b = 1; b <= count; ++b) {
    if (::GetMeasType(h, b) != 1) continue;
    TMeasRecLib rec;
    if (::GetMeasRec(h, b, &rec) == SFX_FALSE || rec._ERR != eiOK) continue;
    TArvRecord row;
    // The exam names a reading by its row, which is also what the vascular program reads back; a record
    // with events before a reading has other reading numbers than rows.
    row.MeasNum = b;
    row.Time = rec._Time;
    row.SYS = ::GetCorrectedMeasValue(h, b, viSYS);
    row.DIA = ::GetCorrectedMeasValue(h, b, viDIA);
    // A reading with any edit status text starts out not enabled.
    row.Enabled = rec._EditStatus == nullptr || rec._EditStatus[0] == '\0';
    r.Rows.push_back(row);
  }
  ::FreeKVFFile(h);
  return r;
}

// Minutes since midnight: 545 gives "09:05".
QString RecordTimeText(int16_t minutes) {
  return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

bool GenerateArv(const QString& sideFileName, const TArvRecordArr& rows, QString* error) {
  TArvSideFileContent content;
  content.Version = {2, 0};
  // Every row passed is written, whatever its Enabled flag says.
  for (const TArvRecord& row : rows)
    content.Entries.push_back({row.MeasNum, static_cast<TArvMeasMode>(row.MeasMode), static_cast<TArvSide>(row.Side)});
  return WriteArvSideFile(sideFileName, content, error);
}

}  // namespace pulvo
