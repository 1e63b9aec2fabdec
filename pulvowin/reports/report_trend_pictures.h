// The trend pictures of the report's overview pages: SYS, DIA and MBP of the whole recording with the
// hypertension limits of SYS and DIA, and the heart rate, over the recording's clock time with the
// night shaded. Drawn as vector pictures of a given size in report units.
//
// These stand for the trend chart routines of the examination window until those exist; they follow
// the same time axis (half an hour before the start to half an hour after the last counted reading's
// day, a last partial day of up to 150 minutes drawn on the previous day's scale).
#pragma once

#include "settings/settings_records.h"

#include <QPicture>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <memory>

namespace pulvo {

// Minutes from the start to the last row (allRows) or to the last counted reading; 0 when the header
// cannot be read, the record has no row, or no row counts.
int GetExamDuration(int32_t h, bool allRows);
// The duration in days of 1440 minutes, rounded up, at least 1.
int GetExamDays(int32_t h, bool allRows);

std::shared_ptr<const QPicture> BPTrendPicture(int32_t h, const QSizeF& size, const TTrendsOptions& colors,
                                               const QString& title);
std::shared_ptr<const QPicture> HRTrendPicture(int32_t h, const QSizeF& size, const TTrendsOptions& colors);

}  // namespace pulvo
