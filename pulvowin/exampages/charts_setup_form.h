// The chart and table set-up window (TChartsSetupForm): a small stay-on-top window in which the user
// ticks which trend charts ("Trends setup") or which readings-table columns ("Table setup") the
// examination window shows. The program keeps one of each type. Items the open record cannot fill are
// disabled and unticked; every tick takes effect at once in the examination window and in the interface
// settings, which are saved when the window is destroyed at the end of the program.
#pragma once

#include "ui/deferred_contents.h"

#include <QDialog>
#include <cstdint>
#include <functional>

class QCheckBox;
class QGroupBox;
class QListWidget;
class QListWidgetItem;

namespace pulvo {

enum TTypeSetupForm { tsfNone, tsfCharts, tsfTable };

// What the set-up window changes in the examination window.
class TExamViewControl {
 public:
  virtual ~TExamViewControl() = default;
  virtual void SetChartVisible(int chartIdx, bool visible) = 0;
  virtual void ChartsPanelResize() = 0;
  virtual void SetExamResultsColVisible(int column, bool visible) = 0;
  virtual void RefreshTable() = 0;
  virtual void SetAllTimeLineVisible(bool visible) = 0;
};

class TChartsSetupForm : public TDeferredContents<QDialog> {
  Q_OBJECT
 public:
  explicit TChartsSetupForm(QWidget* parent = nullptr);
  // Saves the interface settings.
  ~TChartsSetupForm() override;

  void SetTypeSetupForm(TTypeSetupForm type);
  TTypeSetupForm TypeSetupForm() const { return FTypeSetupForm; }
  void SetFH(int32_t fileHandle) { FFH = fileHandle; }
  int32_t FH() const { return FFH; }

  // The examination window now open, none when no record is open. A window without its own asks
  // DefaultExamView, which the program sets once for every set-up window.
  std::function<TExamViewControl*()> ExamView;
  static std::function<TExamViewControl*()> DefaultExamView;

  // Ticks the list from the settings, applies what the record can fill and hands the view to the
  // examination window (making the lists first).
  void LoadView();

  // The widgets, made on first show or by LoadView.
  QGroupBox* gbTable = nullptr;
  QListWidget* TableCheckBox = nullptr;
  QGroupBox* gbPanel = nullptr;
  QListWidget* PanelCheckBox = nullptr;
  QCheckBox* CheckBox1 = nullptr;

 protected:
  void BuildContents() override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void PanelCheckBoxClickCheck(QListWidgetItem* item);
  void TableCheckBoxClickCheck(QListWidgetItem* item);
  void ItemTicked(QListWidget* list, QListWidgetItem* item, bool charts);
  void CheckBox1Click(bool checked);
  void ApplyAvailability(QListWidget* list, bool charts);
  void ShowTypeGroup();
  TExamViewControl* Exam() const;

  int32_t FFH = -1;
  TTypeSetupForm FTypeSetupForm = tsfNone;
  bool WaitFlag = false;
};

}  // namespace pulvo
