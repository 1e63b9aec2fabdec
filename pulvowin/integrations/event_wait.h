// Waiting for a socket or a process without freezing the program: the caller's thread keeps running its
// event loop (windows repaint, timers and other connections go on), but user input is held back until
// the wait ends, so that no button can start a second exchange in the middle of the first.
#pragma once

#include <QDeadlineTimer>
#include <functional>

class QObject;

namespace pulvo {

// Runs the event loop until done() is true or the deadline passes; true when done() became true.
// done() is asked again every few milliseconds.
bool WaitWithEvents(const std::function<bool()>& done, QDeadlineTimer deadline);

}  // namespace pulvo
