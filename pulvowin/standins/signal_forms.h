// Stand-ins for the set-up windows of trends and the readings table (subsystem 5).
#pragma once

#include "controls/signals/signal_panels.h"
#include "controls/signals/signals_select_form.h"
#include "standins/standin_dialog.h"

#include <cstdint>
#include <memory>

namespace pulvo {

enum TTypeSetupForm { tsfCharts, tsfTable };

// "Trends setup" (tsfCharts) or the readings-table set-up (tsfTable); modeless.
class TChartsSetupForm : public TStandInDialog {
  Q_OBJECT
 public:
  explicit TChartsSetupForm(QWidget* parent = nullptr);
  void SetTypeSetupForm(TTypeSetupForm type);
  TTypeSetupForm TypeSetupForm() const { return FType; }
  void SetFH(int32_t fileHandle) { FFileHandle = fileHandle; }
  int32_t FH() const { return FFileHandle; }
  void LoadView() { ++FLoadCount; }
  int LoadCount() const { return FLoadCount; }

 private:
  TTypeSetupForm FType = tsfCharts;
  int32_t FFileHandle = -1;
  int FLoadCount = 0;
};

}  // namespace pulvo
