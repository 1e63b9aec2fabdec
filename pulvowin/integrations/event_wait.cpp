#include "integrations/event_wait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace pulvo {

bool WaitWithEvents(const std::function<bool()>& done, QDeadlineTimer deadline) {
  // A short tick keeps the check cheap and the wait exact enough, without a hook into every signal.
  QEventLoop loop;
  QTimer tick;
  tick.setInterval(5);
  QObject::connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
  tick.start();
  while (!done()) {
    if (deadline.hasExpired()) return false;
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  return true;
}

}  // namespace pulvo
