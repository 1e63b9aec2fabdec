// The progress window of long operations: "Please Wait ! / Creating the report..." for the reports, or
// a progress bar for the automatic import.
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

namespace pulvo {

class TProgressForm : public QWidget {
  Q_OBJECT
 public:
  explicit TProgressForm(QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  QLabel* Image1 = nullptr;
  QProgressBar* PrBar = nullptr;
};

}  // namespace pulvo
