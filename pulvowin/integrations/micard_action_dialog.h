// "Select action": what the user does for an "exam" task of the integration library: program a monitor
// ("Upload...") or read one ("Download...").
#pragma once

#include <QDialog>

class QPushButton;

namespace pulvo {

class TNavPanelButton;

class TMicardActionDialog1 : public QDialog {
  Q_OBJECT
 public:
  explicit TMicardActionDialog1(QWidget* parent = nullptr);
  // Shows the dialog modally: 1 after "Upload...", 2 after "Download...", -1 when cancelled or closed.
  int Execute();

  TNavPanelButton* ProgPB;
  TNavPanelButton* ReadPB;
  QPushButton* CancelButton;

 private:
  int FChoice = -1;
};

}  // namespace pulvo
