// The progress window of long operations: "Please Wait ! / Creating the report..." for the reports, or
// a progress bar for the automatic import. Its widgets are made when it is first shown or used.
#pragma once

#include "ui/deferred_contents.h"

#include <QWidget>

class QLabel;
class QProgressBar;

namespace pulvo {

class TProgressForm : public TDeferredContents<QWidget> {
  Q_OBJECT
 public:
  explicit TProgressForm(QWidget* parent = nullptr);

  // The widgets, made on first show or by EnsureContents.
  QLabel* Label1 = nullptr;
  QLabel* Image1 = nullptr;
  QProgressBar* PrBar = nullptr;

 protected:
  void BuildContents() override;
};

}  // namespace pulvo
