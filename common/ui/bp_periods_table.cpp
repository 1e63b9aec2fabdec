/*
 * Holds the periods of a programming record as editable rows for a Qt view. Load copies the record
 * into the rows, normalising times to one day and clamping intervals; Store writes them back,
 * finding each row's fields by its Num. Edits from the view arrive through setData, which converts
 * the value and passes it to SetTime or SetInterval. Those two change the row and signal the view.
 * SetBounds has to precede Load, since the clamping uses its limits.
 */
#include "ui/bp_periods_table.h"

#include "util/translate.h"

#include <QTime>
#include <algorithm>

namespace pulvo {

namespace {

// In C++ the remainder of a negative number is negative, so a day is added before the second
// remainder: -30 gives 1410 (23:30), and 1440 gives 0.
int DayMinutes(int minutes) { return ((minutes % 1440) + 1440) % 1440; }

QTime TimeOf(int minutes) { return QTime(DayMinutes(minutes) / 60, DayMinutes(minutes) % 60); }

}  // namespace

TBPPeriodsTable::TBPPeriodsTable(QObject* parent) : QAbstractTableModel(parent) {}

void TBPPeriodsTable::SetBounds(uint16_t minInterval, uint16_t maxInterval) {
  FMin = minInterval;
  // Keeps FMin <= FMax, on which Clamp relies: bounds of 30 and 10 become 30 to 30. Existing rows
  // are not clamped again.
  FMax = std::max(minInterval, maxInterval);
}

int TBPPeriodsTable::Clamp(int interval) const {
  if (interval < FMin) interval = FMin;
  if (interval > FMax) interval = FMax;
  return interval;
}

void TBPPeriodsTable::Load(const TBPInfoLib& info) {
  beginResetModel();
  FRows.clear();
  const auto add = [this](int num, const QString& name, int from, int to, int interval) {
    // None is taken from the raw interval, before clamping hides the 0. With bounds 5 to 60, an
    // interval of 0 is kept as 5 with None set, while 90 becomes 60 with None clear.
    FRows.push_back({num, name, DayMinutes(from), DayMinutes(to), Clamp(interval), interval == 0});
  };
  // The record has no night times of its own; night is the active period with its ends swapped. A
  // day from 420 to 1380 gives a night from 1380 to 420.
  add(rowNight, TranslateText("Night"), info._ActivePeriodTo, info._ActivePeriodFrom, info._MeasIntervPassive);
  add(rowDay, TranslateText("Day"), info._ActivePeriodFrom, info._ActivePeriodTo, info._MeasIntervActive);
  add(rowSpecial, TranslateText("Special"), info._SpecialPeriodFrom, info._SpecialPeriodTo, info._MeasIntervSpecial);
  add(rowMorning, TranslateText("Morning"), info._MorningPeriodFrom, info._MorningPeriodTo, info._MeasIntervMorning);
  FHasAdditional = info._AddBPInfoP != nullptr;
  if (FHasAdditional)
    for (int k = 0; k < SFX_ADD_SPEC_INTERVAL_COUNT; ++k) {
      const TIntervalInfo& period = info._AddBPInfoP->AddSpecIntervals[k];
      add(rowFirstAdditional + k, TranslateText("Special") + QLatin1Char(' ') + QString::number(k + 1), period.PeriodFrom,
          period.PeriodTo, period.MeasInterval);
    }
  endResetModel();
}

void TBPPeriodsTable::Store(TBPInfoLib& info) const {
  // An interval the user never set stays "none".
  const auto interval = [](const TPeriodRow& row) { return static_cast<uint16_t>(row.None ? 0 : row.Interval); };
  for (const TPeriodRow& row : FRows) {
    switch (row.Num) {
      case rowNight:
        // Only the interval is written: the night's times are the day's reversed, and the day row
        // stores them.
        info._MeasIntervPassive = interval(row);
        break;
      case rowDay:
        info._ActivePeriodFrom = static_cast<int16_t>(row.From);
        info._ActivePeriodTo = static_cast<int16_t>(row.To);
        info._MeasIntervActive = interval(row);
        break;
      case rowSpecial:
        info._SpecialPeriodFrom = static_cast<int16_t>(row.From);
        info._SpecialPeriodTo = static_cast<int16_t>(row.To);
        info._MeasIntervSpecial = interval(row);
        break;
      case rowMorning:
        info._MorningPeriodFrom = static_cast<int16_t>(row.From);
        info._MorningPeriodTo = static_cast<int16_t>(row.To);
        info._MeasIntervMorning = interval(row);
        break;
      default: {
        // Both checks are needed, as the record written to need not be the one that was loaded and
        // may lack the additional block.
        if (!FHasAdditional || info._AddBPInfoP == nullptr) break;
        const int k = row.Num - rowFirstAdditional;
        if (k < 0 || k >= SFX_ADD_SPEC_INTERVAL_COUNT) break;
        TIntervalInfo& period = info._AddBPInfoP->AddSpecIntervals[k];
        period.PeriodFrom = static_cast<int16_t>(row.From);
        period.PeriodTo = static_cast<int16_t>(row.To);
        // An empty period at the shortest interval is an unused one.
        const bool unused = row.From == row.To && row.Interval == FMin;
        // With a minimum of 5, a row from 0 to 0 with interval 5 is stored as 0, but with interval
        // 10 it is stored as 10. The four main rows have no such rule.
        period.MeasInterval = static_cast<int16_t>(unused ? 0 : interval(row));
        break;
      }
    }
  }
}

// The whole row is reported, since a single changed time or interval can also alter the background
// of the other cells.
void TBPPeriodsTable::RowChanged(int row) { emit dataChanged(index(row, 0), index(row, colCount - 1)); }

void TBPPeriodsTable::SetTime(int row, TColumn column, int minutes) {
  if (row < 0 || row >= Count() || (column != colFrom && column != colTo)) return;
  TPeriodRow& r = FRows[static_cast<size_t>(row)];
  (column == colFrom ? r.From : r.To) = DayMinutes(minutes);
  RowChanged(row);
  // Night and day stay complementary.
  if (r.Num != rowNight && r.Num != rowDay) return;
  // The partner row is written directly, not through SetTime, so the update does not bounce back.
  // If the night's end moves from 420 to 390 with its start at 1380, the day becomes 390 to 1380.
  const int other = r.Num == rowNight ? rowDay : rowNight;
  for (int i = 0; i < Count(); ++i) {
    TPeriodRow& o = FRows[static_cast<size_t>(i)];
    if (o.Num != other) continue;
    if (o.From == r.To && o.To == r.From) return;
    o.From = r.To;
    o.To = r.From;
    RowChanged(i);
    return;
  }
}

void TBPPeriodsTable::SetInterval(int row, int interval) {
  if (row < 0 || row >= Count()) return;
  TPeriodRow& r = FRows[static_cast<size_t>(row)];
  r.Interval = Clamp(interval);
  // Any interval set here counts as the user's choice, even one equal to the clamped value already
  // in the row.
  r.None = false;
  RowChanged(row);
}

// Row numbers are not checked here, so callers must pass an existing row. Night and day are tested
// first and so keep their colours even without an interval.
QColor TBPPeriodsTable::RowColor(int row) const {
  const TPeriodRow& r = Row(row);
  if (r.Num == rowNight) return QColor(214, 230, 248);
  if (r.Num == rowDay) return QColor(252, 247, 199);
  if (r.From == r.To || r.None) return QColor(192, 192, 192);
  return Qt::white;
}

int TBPPeriodsTable::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

int TBPPeriodsTable::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : colCount; }

QVariant TBPPeriodsTable::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count()) return {};
  const TPeriodRow& r = Row(index.row());
  if (role == Qt::BackgroundRole) return RowColor(index.row());
  if (role == Qt::ForegroundRole) return QColor(Qt::black);
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  switch (index.column()) {
    case colName:
      return r.Name;
    case colFrom:
    case colTo: {
      const QTime time = TimeOf(index.column() == colFrom ? r.From : r.To);
      return role == Qt::EditRole ? QVariant(time) : QVariant(time.toString(QStringLiteral("HH:mm")));
    }
    case colInterval:
      // Only the display says "none"; the edit role still returns the clamped number, giving the
      // spin box a valid value to start from.
      if (role == Qt::DisplayRole && r.None) return TranslateText("none");
      return r.Interval;
    default:
      return {};
  }
}

QVariant TBPPeriodsTable::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  // The titles are indexed by TColumn, so their order must follow that enum.
  static const char* const kTitles[] = {N_("Period"), N_("From"), N_("Until"), N_("Interval")};
  return section >= 0 && section < colCount ? TranslateText(kTitles[section]) : QString();
}

bool TBPPeriodsTable::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  switch (index.column()) {
    case colFrom:
    case colTo: {
      const QTime time = value.toTime();
      if (!time.isValid()) return false;
      // The case labels limit the column to the two that SetTime accepts. Seconds are dropped:
      // 07:30:45 becomes 450.
      SetTime(index.row(), static_cast<TColumn>(index.column()), time.hour() * 60 + time.minute());
      return true;
    }
    case colInterval: {
      bool ok = false;
      const int interval = value.toInt(&ok);
      if (!ok) return false;
      SetInterval(index.row(), interval);
      return true;
    }
    default:
      return false;
  }
}

Qt::ItemFlags TBPPeriodsTable::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Leaving the name column without this flag keeps the view from opening an editor there; setData
  // refuses that column too.
  if (index.column() != colName) f |= Qt::ItemIsEditable;
  return f;
}

}  // namespace pulvo
