// Drives modal windows without a user, for the picture tools and the tests: a step runs every 20 ms while
// modal windows run, until it answers true or the time allowed has passed. A step presses buttons through
// Click, which presses once the step has returned: a press that opens another modal window must not run
// inside the timer.
#pragma once

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <utility>

namespace pulvo {

class ModalDriver {
 public:
  explicit ModalDriver(std::function<bool(ModalDriver&)> step, int allowedMs = 10000) : FStep(std::move(step)) {
    FDeadline.start();
    QObject::connect(&FTimer, &QTimer::timeout, [this, allowedMs] {
      if (FPending) return;
      if (FStep(*this) || FDeadline.elapsed() > allowedMs) FTimer.stop();
    });
    FTimer.start(20);
  }
  ModalDriver(const ModalDriver&) = delete;
  ModalDriver& operator=(const ModalDriver&) = delete;

  void Click(QAbstractButton* button) {
    FPending = true;
    QTimer::singleShot(0, button, [this, button] {
      FPending = false;
      button->click();
    });
  }

 private:
  bool FPending = false;
  std::function<bool(ModalDriver&)> FStep;
  QTimer FTimer;
  QElapsedTimer FDeadline;
};

}  // namespace pulvo
