// The report preview window: every prepared report of the program is looked at here before it is
// printed or exported. A caller hands its prepared report to Preview, then shows the window modally.
// One instance lives as long as the program; its widgets are made when it is first shown or when a
// caller first needs them (EnsureContents).
#pragma once

#include "report/report_preview.h"
#include "ui/deferred_contents.h"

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

class TReportPreviewForm : public TDeferredContents<QDialog> {
  Q_OBJECT
 public:
  // The export menu takes its filters from the export module (none: no export menu items).
  explicit TReportPreviewForm(TFrxForm* exports = nullptr, QWidget* parent = nullptr);

  void SetExportModule(TFrxForm* exports);

  // Shows the prepared report modally.
  void ShowReport(std::shared_ptr<const report::TPreparedReport> report);

  // The widgets and actions, made on first show or by EnsureContents.
  TReportPreview* Preview = nullptr;
  QToolBar* TBToolbar1 = nullptr;
  QToolButton* tbsExport = nullptr;
  QComboBox* ComboBox2 = nullptr;  // zoom
  QLineEdit* Edit2 = nullptr;      // page number
  QStatusBar* StatusBar1 = nullptr;
  QMenu* ReportExportMenu = nullptr;

  QAction* PrintAction = nullptr;
  QAction* FindAction = nullptr;
  QAction* ExportAction = nullptr;
  QAction* ZoomInAction = nullptr;
  QAction* ZoomOutAction = nullptr;
  QAction* FirstPageAction = nullptr;
  QAction* PriorPageAction = nullptr;
  QAction* NextPageAction = nullptr;
  QAction* LastPageAction = nullptr;
  QAction* CloseAction = nullptr;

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
  void BuildContents() override;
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
