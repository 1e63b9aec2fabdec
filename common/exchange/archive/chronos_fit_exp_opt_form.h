// The options of the chronobiology export ("Chronos-Fit Export Options"): which value trends go into the
// file, at most five, only those the open data file holds. The choice persists in the settings section
// CHRONOSFITEXPORT.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace pulvo {

class TChronosFitExpOptForm : public QDialog {
  Q_OBJECT
 public:
  explicit TChronosFitExpOptForm(QWidget* parent = nullptr);

  static constexpr int kMaxTrends = 5;

  // The open data file; set before Init.
  int32_t AFileHandle = -1;
  // 1 OK, 2 cancelled.
  int ModResult = 2;

  // Fills the list from the settings; trends the file does not hold are disabled and unchecked.
  void Init();
  // One switch per trend, in the list's order.
  void FillChronosFitExpOpt(std::array<bool, 22>& switches) const;
  // OK: refuses an empty choice, else stores the choice and closes.
  void OkButtonClick();

  QListWidget* CheckList;  // "Measurement table"
  QPushButton* OkButton;
  QPushButton* CancelButton;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ItemChanged(QListWidgetItem* item);
  int CheckedCount() const;
  bool FFilling = false;
};

}  // namespace pulvo
