// The report preview window: every prepared report of the program is looked at here before it is
// printed or exported. A caller hands its prepared report to Preview, then shows the window modally.
// One instance lives as long as the program.
#pragma once

#include "report/report_preview.h"

#include <QAction>
#include <QDialog>

class QComboBox;
class QLineEdit;
class QMenu;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace pulvo {

class TFrxForm;

class TReportPreviewForm : public QDialog {
  Q_OBJECT
 public:
  // The export menu takes its filters from the export module (none: no export menu items).
  explicit TReportPreviewForm(TFrxForm* exports = nullptr, QWidget* parent = nullptr);

  void SetExportModule(TFrxForm* exports);

  TReportPreview* Preview;
  QToolBar* TBToolbar1;
  QToolButton* tbsExport;
  QComboBox* ComboBox2;  // zoom
  QLineEdit* Edit2;      // page number
  QStatusBar* StatusBar1;
  QMenu* ReportExportMenu;

  QAction* PrintAction;
  QAction* FindAction;
  QAction* ExportAction;
  QAction* ZoomInAction;
  QAction* ZoomOutAction;
  QAction* FirstPageAction;
  QAction* PriorPageAction;
  QAction* NextPageAction;
  QAction* LastPageAction;
  QAction* CloseAction;

  // The zoom box's handler for Enter and a chosen item.
  void ApplyZoomText();
  // The page field's handler for Enter.
  void ApplyPageText();
  // Shows the preview's zoom in the zoom box ("150%").
  void ShowZoom();
  // Pops the export menu up under the export button (ExportAction).
  void PopupExportMenu();
  // Where the export menu pops up, in screen coordinates.
  QPoint ExportMenuPosition() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildExportMenu();
  void PageChanged(int page);
  void UpdateNavigation();
  void FindExecute();

  TFrxForm* FExports = nullptr;
  QString FLastFind;
};

}  // namespace pulvo
