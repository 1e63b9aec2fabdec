/*
 * Builds the measurement table of a vascular exam row by row and judges from it whether the arm
 * readings agree. Each column holds a cell function that FillData calls for every reading; for key
 * values FillData then compares the new cell with earlier, already finished rows, so rows must be
 * filled in ascending order. FillView is the full path: it calculates the exam's pending
 * collections, calls FillData and then lets DecideStability read the finished rows. The column
 * objects outlive a refill and carry the last stability marks, while CellIsRed follows the row
 * links that FillData stored in the cells.
 */
#include "vascular/meas_list_content.h"

#include "util/library_texts.h"
#include "util/rounding.h"
#include "util/translate.h"

#include <algorithm>
#include <cmath>

namespace pulvo {
namespace {

// A change of more than this share between two comparable measurements is drawn in red.
constexpr double kBigDelta = 0.15;
constexpr int kNumberWidth = 40, kSiteWidth = 130, kKeyWidth = 100, kValueWidth = 60;

bool IsTrue(bool16 v) { return v != SFX_FALSE; }

// The value columns in table order: the key values first, then the further kinds of the arm and ankle
// sets in ascending order.
std::vector<TValue> ValueColumnKinds() {
  // The order here is the column order on screen. The seven kinds are the ones IsKeyValue accepts,
  // so the two lists must change together; the loop below appends the rest and skips kinds already
  // present.
  std::vector<TValue> kinds = {viSYS, viDIA, viMBP, viPP, viHRT, viPWVao, viRWTT};
  const TArvValueSet all = ArmValueSet() | LegValueSet();
  for (int v = 0; v < SFX_VALUE_COUNT; ++v) {
    const auto kind = static_cast<TValue>(v);
    if ((all & ArvValueBit(kind)) != 0 && std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
      kinds.push_back(kind);
  }
  return kinds;
}

// Shows the number the reading has in the data file, which need not follow from its row.
TTableCellContent NumberCell(const TMeasListColumn&, TArvInfo* arv, int row) {
  TTableCellContent c;
  if (row < 0) {
    c.ResultStr = TranslateText("No.");
  } else if (arv != nullptr && arv->Meas(row) != nullptr) {
    c.ResultStr = QString::number(arv->Meas(row)->MeasNum());
  }
  return c;
}

TTableCellContent SiteCell(const TMeasListColumn&, TArvInfo* arv, int row) {
  TTableCellContent c;
  if (row < 0) {
    c.ResultStr = TranslateText("Arm") + u'/' + TranslateText("Ankle");
  } else if (arv != nullptr && arv->Meas(row) != nullptr) {
    c.ResultStr = arv->Meas(row)->MeasMode() == vmArm ? TranslateText("Arm") : TranslateText("Ankle");
  }
  return c;
}

// A value cell starts as an invalid "---" and becomes valid only after every check has passed, so
// callers test Valid and never the text.
TTableCellContent ValueCell(const TMeasListColumn& column, TArvInfo* arv, int row) {
  TTableCellContent c;
  const TValue kind = column.ContentsValue();
  if (row < 0) {
    c.ResultStr = TranslateText(ValueShortNames[kind]);
    return c;
  }
  c.IsValue = true;
  c.IsKeyValue = column.KeyValue();
  c.ResultStr = QStringLiteral("---");
  if (arv == nullptr || arv->Meas(row) == nullptr) return c;
  // The values of the brachial pulse wave (dP/dt onward) are taken at the arm; an ankle measurement has
  // only its pressures and heart rate, whatever its record holds in the other places.
  if (arv->Meas(row)->MeasMode() == vmLeg && kind >= vidPdt) return c;
  const int32_t h = arv->KVFFileHandler();
  const int32_t num = arv->Meas(row)->MeasNum();
  // The order matters: the value is fetched only for an open file that contains the kind and has
  // it valid for this reading.
  if (h > 0 && IsTrue(::IsValueInFile(h, kind)) && IsTrue(::IsValueValid(h, num, kind))) {
    c.Valid = true;
    c.Result = ::GetCorrectedMeasValueR(h, num, kind);
    c.ResultStr = FormatParamValue(kind, c.Result);
  }
  return c;
}

}  // namespace

bool IsKeyValue(TValue value) {
  switch (value) {
    case viSYS: case viDIA: case viMBP: case viPP: case viHRT: case viRWTT: case viPWVao: return true;
    default: return false;
  }
}

// Passes no exam, so a cell function must test for the header row before it touches the exam.
QString TMeasListColumn::GetCaption() const { return GetCellContent(nullptr, -1).ResultStr; }

TTableCellContent TMeasListColumn::GetCellContent(TArvInfo* arvInfo, int measIndex) const {
  return FGetCellContent ? FGetCellContent(*this, arvInfo, measIndex) : TTableCellContent{};
}

TMeasListColumns::TMeasListColumns() {
  FColumns.push_back(std::make_unique<TMeasListColumn>(NumberCell, viALL, kNumberWidth, false));
  FColumns.push_back(std::make_unique<TMeasListColumn>(SiteCell, viALL, kSiteWidth, false));
  for (TValue kind : ValueColumnKinds()) {
    const bool key = IsKeyValue(kind);
    FColumns.push_back(std::make_unique<TMeasListColumn>(ValueCell, kind, key ? kKeyWidth : kValueWidth, key));
  }
}

TMeasListColumn* TMeasListColumns::GetValueColumn(TValue value) {
  const int i = ValueColumnIndex(value);
  return i < 0 ? nullptr : FColumns[static_cast<size_t>(i)].get();
}

// The search starts at 2 because the number and site columns carry viALL, which is no value kind;
// asking for viALL therefore gives -1.
int TMeasListColumns::ValueColumnIndex(TValue value) const {
  for (int i = 2; i < Count(); ++i)
    if (FColumns[static_cast<size_t>(i)]->ContentsValue() == value) return i;
  return -1;
}

std::optional<double> RelativeChange(double later, double earlier) {
  if (earlier == 0) return std::nullopt;
  return later / earlier - 1;
}

// The sign follows the rounded percentage, not the change itself: a rise of 0.004 is 0.4 %, rounds
// to 0 and shows as "  0" without a plus.
QString ChangeText(double change) {
  const int64_t pct = RoundHalfEven(100 * change);
  QString text = QString::number(pct);
  if (pct > 0) text.prepend(u'+');
  else if (pct == 0) text.prepend(u' ');
  return text.rightJustified(3, u' ');
}

TMeasListContent::TMeasListContent(TArvInfo* arvInfo)
    : FMeasListColumns(std::make_unique<TMeasListColumns>()), FArvInfo(arvInfo) {}

bool TMeasListContent::FillData() {
  FTableMeasResultList.clear();
  if (FArvInfo == nullptr) return true;
  const TArvSide fileSide = FArvInfo->GetFileSide();
  const int columns = FMeasListColumns->Count();
  for (int r = 0; r < FArvInfo->MeasCount(); ++r) {
    const TArvMeas* m = FArvInfo->Meas(r);
    TTableMeasResult row;
    row.FEnabled = m->Enabled();
    // A reading without a side of its own takes the side of the file, so the comparison below
    // works on the side that applies.
    row.FSide = m->Side() == vsUnknown ? fileSide : m->Side();
    row.FMeasMode = m->MeasMode();
    row.FCellContents.resize(static_cast<size_t>(columns));
    // The row is stored before its cells are computed. The cells therefore go into the list's last
    // element below, and the local row serves only for its flags, side and site.
    FTableMeasResultList.push_back(row);
    for (int c = 0; c < columns; ++c) {
      TTableCellContent cell = FMeasListColumns->Item(c).GetCellContent(FArvInfo, r);
      cell.ColIndex = c;
      cell.Index = r;
      // Padding comes before the percentage is appended, so "140" after "120" reads " 140 (+17%)".
      cell.ResultStr = cell.ResultStr.rightJustified(4, u' ');
      if (cell.IsKeyValue && cell.Valid) {
        // Walks back to the nearest included row of the same side and site with a valid value in
        // this column; each column may thus find a different row.
        for (int p = r - 1; p >= 0; --p) {
          TTableMeasResult& prev = FTableMeasResultList[static_cast<size_t>(p)];
          TTableCellContent& prevCell = prev.FCellContents[static_cast<size_t>(c)];
          if (!prev.FEnabled || prev.FSide != row.FSide || prev.FMeasMode != row.FMeasMode || !prevCell.Valid) continue;
          cell.PrevIndex = p;
          // An excluded row still shows its change but leaves no link in the earlier cell. With
          // rows 0 and 2 included and row 1 excluded, both later rows point back to row 0, and row
          // 0 points on to row 2.
          if (row.FEnabled) prevCell.NexIndex = r;
          // A change from a value of 0 has no percentage: the cell shows its value alone.
          if (const auto x = RelativeChange(cell.Result, prevCell.Result)) {
            // The unrounded share decides: 130 to 150 is 0.1538, so the cell is marked although it
            // shows +15%.
            if (std::fabs(*x) > kBigDelta) cell.State = tcsBigDelta;
            cell.ResultStr += QStringLiteral(" (") + ChangeText(*x) + QStringLiteral("%)");
          }
          break;
        }
      }
      FTableMeasResultList.back().FCellContents[static_cast<size_t>(c)] = cell;
    }
  }
  return true;
}

bool TMeasListContent::FillView(TContentView& view) {
  if (FArvInfo != nullptr)
    for (int m = 0; m < kArvMeasModeCount; ++m)
      for (int s = 0; s < kArvSideCount; ++s) {
        TValueResultCollection& c = FArvInfo->GetValueResultCollections(static_cast<TArvMeasMode>(m), static_cast<TArvSide>(s));
        if (!c.Calculated()) FArvInfo->FillValueResultCollection(c);
      }
  const bool result = FillData();
  DecideStability(view);
  return result;
}

// Works on the finished rows, so FillData has to run first. Without an included arm reading the
// result is stable with no text; with just one, another measurement is advised.
void TMeasListContent::DecideStability(TContentView& view) {
  // Marks of an earlier call must go before the early return below, or GetBigLastDelta would
  // report them for the new rows.
  for (int c = 0; c < FMeasListColumns->Count(); ++c) FMeasListColumns->Item(c).SetBigLastDelta(false);
  bool needMore = false, unstable = false, keyFailed = false;
  int last = -1, previous = -1;
  for (int r = static_cast<int>(FTableMeasResultList.size()) - 1; r >= 0; --r) {
    const TTableMeasResult& row = FTableMeasResultList[static_cast<size_t>(r)];
    if (row.FMeasMode != vmArm || !row.FEnabled) continue;
    if (last < 0) {
      last = r;
    } else {
      previous = r;
      break;
    }
  }
  view.ArmStringInfo.clear();
  view.LegStringInfo.clear();
  view.ArmStableControl = true;
  if (last < 0) return;
  if (previous < 0) {
    needMore = true;
  } else {
    const auto& a = FTableMeasResultList[static_cast<size_t>(last)].FCellContents;
    const auto& b = FTableMeasResultList[static_cast<size_t>(previous)].FCellContents;
    for (int c = 0; c < FMeasListColumns->Count(); ++c) {
      TMeasListColumn& column = FMeasListColumns->Item(c);
      // viPWVao has no say in the stability, so its column is never marked here even when its cell
      // is red.
      if (!column.KeyValue() || column.ContentsValue() == viPWVao) continue;
      const TTableCellContent& x = a[static_cast<size_t>(c)];
      const TTableCellContent& y = b[static_cast<size_t>(c)];
      // A key value missing in either reading counts as a disagreement, so one reading without a
      // valid viRWTT makes the pair unstable.
      bool differ = !x.Valid || !y.Valid;
      if (!differ) {
        // Two zeros agree; a change from 0 to anything else is no agreement.
        const auto change = RelativeChange(x.Result, y.Result);
        differ = change ? std::fabs(*change) > kBigDelta : x.Result != y.Result;
      }
      if (differ) {
        unstable = true;
        column.SetBigLastDelta(true);
      }
    }
  }
  const int rwtt = FMeasListColumns->ValueColumnIndex(viRWTT);
  if (rwtt >= 0) {
    bool anyValid = false;
    // Excluded arm readings count here too, and a failure adds only a sentence: ArmStableControl
    // does not depend on it.
    for (const TTableMeasResult& row : FTableMeasResultList)
      anyValid |= row.FMeasMode == vmArm && row.FCellContents[static_cast<size_t>(rwtt)].Valid;
    keyFailed = !anyValid;
  }
  view.ArmStableControl = !(unstable || needMore);
  QString text;
  if (needMore || unstable) text = TranslateText("It is recommended to make another measurement.");
  if (unstable) text = TranslateText("Measures are not stable.") + u' ' + text;
  if (keyFailed) {
    if (!text.isEmpty()) text += u' ';
    text += TranslateText("Failed to estimate key arterial stiffness parameters.");
  }
  view.ArmStringInfo = text;
}

bool TMeasListContent::GetBigLastDelta(TValue value) const {
  const int i = FMeasListColumns->ValueColumnIndex(value);
  return i >= 0 && FMeasListColumns->Item(i).BigLastDelta();
}

TTableCellContent TMeasListContent::Cell(int row, int column) const {
  if (row < 0 || row >= static_cast<int>(FTableMeasResultList.size())) return {};
  const auto& cells = FTableMeasResultList[static_cast<size_t>(row)].FCellContents;
  if (column < 0 || column >= static_cast<int>(cells.size())) return {};
  return cells[static_cast<size_t>(column)];
}

// Both ends of a large change are red: with 120 followed by 140, the 140 through its own state and
// the 120 through its link to the later row.
bool TMeasListContent::CellIsRed(int row, int column) const {
  const TTableCellContent c = Cell(row, column);
  if (!c.IsKeyValue) return false;
  if (c.State == tcsBigDelta) return true;
  return c.NexIndex >= 0 && Cell(c.NexIndex, column).State == tcsBigDelta;
}

}  // namespace pulvo
