// The program's pictures, drawn in code so that every size comes from one drawing: the main actions,
// the positions and causes of the readings table, the report viewer and table tools, and the logo.
// Each icon is drawn on a 32 x 32 unit canvas and scaled to the size asked for.
#pragma once

#include <QPixmap>
#include <QSize>
#include <QStringList>

namespace pulvo {

// Pictures of the main actions, in image-list order (archive, save, export, exit, report, ...).
inline constexpr int kMainActionIconCount = 33;
QStringList MainActionIconNames();
QPixmap DrawMainActionIcon(int index, int size);

// Pictures of body positions and reading causes, in image-list order (Query, Stand, ...).
inline constexpr int kResultPictureCount = 27;
QStringList ResultPictureNames();
QPixmap DrawResultIcon(int index, int size);

// Pictures of the report viewer (arrowlast ... Preview).
inline constexpr int kReportViewIconCount = 11;
QStringList ReportViewIconNames();
QPixmap DrawReportViewIcon(int index, int size);

// Pictures of the readings-table tools (addevent ... deselectall).
inline constexpr int kTableIconCount = 9;
QStringList TableIconNames();
QPixmap DrawTableIcon(int index, int size);

// Pictures of the signal panels' tools (RIGHT16 ... TOMEAS16).
inline constexpr int kSignalChartIconCount = 10;
QStringList SignalChartIconNames();
QPixmap DrawSignalChartIcon(int index, int size);

// The suite's logo: a heart with a pulse trace beside the name, filling the size.
QPixmap DrawLogo(QSize size);

}  // namespace pulvo
