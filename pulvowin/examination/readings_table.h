// The readings table of "ABPM Data": one row per entry of the record (readings and events in time order)
// in 28 columns with their colours and pictures, the three event buttons under it, and two small previews
// of the selected reading's raw record (its cuff pressure and its oscillometric curve). Selecting a row
// makes it the current entry of the whole page; readings and events are edited from here through the
// reading and event dialogs.
#pragma once

#include "examination/exam_form.h"

#include <QColor>
#include <sfygox/sfygox_enums.h>
#include <QWidget>
#include <array>
#include <vector>

class QAction;
class QChartView;
class QPushButton;
class QScatterSeries;
class QLineSeries;

namespace pulvo {

class TBPGrid;

class TReadingsTable : public QWidget {
  Q_OBJECT
 public:
  TReadingsTable(TExamForm& form, QWidget* parent);

  // The columns: title, width in pixels, shown when the window is created.
  struct TColumn {
    const char* title;
    int width;
    bool shown;
  };
  static const std::array<TColumn, 28> kColumns;
  // Row colours (red in the low byte, as the settings keep colours).
  static QColor EventRowColor();
  static QColor ErrorRowColor();
  static QColor EditedRowColor();

  // Rebuilds the table; counts the valid readings of the day and of the night.
  void FillReadingsTable();
  // Fills one row (1 to the row count; any other row is ignored), nothing of an earlier fill remaining.
  void FillReadingsRows(int row);
  // The valid readings of the day and of the night period.
  void CountValidReadings();
  // Row height and widths of the table and its previews.
  void RefreshTable();
  void SetColVisible(int column, bool visible);
  bool ColVisible(int column) const;
  // The grid's row-changed event: the row becomes the current entry of the page.
  void ExamResultsRowChanged(int row);
  // Selects a row (rows outside the table are ignored).
  void SelectRow(int row);
  // The kind (reading, event) and event type of the selected row.
  void RefreshCurrentKind();
  void SetPreviewVisible(bool visible);
  bool PreviewVisible() const { return FPreviewVisible; }
  void SetArrangement(TControlPosition position);
  void SetTableFont();
  void FocusTable();
  QList<QAction*> EventActions() const;
  // The enabling rules of the three event actions.
  void UpdateEventActions();

  void AddEventActionExecute();
  void DelEventActionExecute();
  void EditEventActionExecute();
  // Adds an event as the event dialog's "Apply" does, with the question for a comment in the way.
  void AddEventAt(int minutes, int type, const QString& comment);

  // Quality of each row of the table, index = row.
  const std::vector<int>& Quality() const { return FQuality; }
  // The preview series of the selected reading.
  QLineSeries* PressurePreviewSeries() const { return FPressureSeries; }
  QScatterSeries* CurvePreviewSeries() const { return FCurveSeries; }

  TBPGrid* ExamResults;
  QWidget* Panel2;
  QWidget* PreviewPanel;
  QChartView* CurvePreview;
  QChartView* PressurePreview;
  QPushButton* AddEventButton;
  QPushButton* DelEventButton;
  QPushButton* EditButton;
  QAction* AddEventAction;
  QAction* DelEventAction;
  QAction* EditEventAction;

 private:
  void FillReadingCurveCharts();
  void WriteValue(int row, int column, TValue kind, bool onlyWhenValid);
  int TableWidth() const;

  TExamForm& FForm;
  std::vector<int> FQuality;
  bool FPreviewVisible = true;
  TControlPosition FArrangement = tcpVertical;
  QLineSeries* FPressureSeries = nullptr;
  QScatterSeries* FCurveSeries = nullptr;
};

}  // namespace pulvo
