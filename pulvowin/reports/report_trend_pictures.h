// The trend pictures of the report's overview pages: SYS, DIA and MBP of the whole recording with the
// hypertension limits of SYS and DIA, and the heart rate, over the recording's clock time with the
// night shaded. Drawn as vector pictures of a given size in report units.
//
// These stand for the trend chart routines of the examination window until those exist; they follow
// the same time axis (half an hour before the start to half an hour after the last counted reading's
// day, a last partial day of up to 150 minutes drawn on the previous day's scale).
#pragma once

#include "controls/charts/trend_charts.h"
#include "settings/settings_records.h"

#include <QPicture>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <memory>

namespace pulvo {

// The record's duration and days (GetExamDuration, GetExamDays) come from the trend chart routines.

std::shared_ptr<const QPicture> BPTrendPicture(int32_t h, const QSizeF& size, const TTrendsOptions& colors,
                                               const QString& title);
std::shared_ptr<const QPicture> HRTrendPicture(int32_t h, const QSizeF& size, const TTrendsOptions& colors);

}  // namespace pulvo
