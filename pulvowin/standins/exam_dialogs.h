// Stand-ins for the dialogs of the examination window (subsystem 4).
#pragma once

#include "standins/standin_dialog.h"

#include <cstdint>

namespace pulvo {

// The additional special intervals dialog: the frame only creates it.
class TFrmSpecInterv : public TStandInDialog {
  Q_OBJECT
 public:
  explicit TFrmSpecInterv(QWidget* parent = nullptr);
};

}  // namespace pulvo
