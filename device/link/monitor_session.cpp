/*
 * Keeps the one open monitor together with texts and limits derived from it: adopting a monitor
 * computes them once from its information and revision records, and closing resets them along with
 * the current programming record.
 */
#include "link/monitor_session.h"

#include "core/codepage.h"
#include "link/programming_records.h"
#include "process/mon_texts.h"
#include "transport/port_device.h"

namespace sfygox {

TMonitorSession& Session() {
  CurrentPort();  // made first, so that the port is still there when the session's monitor closes it at exit
  static TMonitorSession session;
  return session;
}

void CloseCurrentMonitor() {
  TMonitorSession& s = Session();
  s.monitor.reset();
  s.modelText.clear();
  s.optionLetters.clear();
  s.versionText.clear();
  s.revisionText.clear();
  s.lockState = 0;
  CurrentProgRec() = DefaultProgRec();
  s.bounds = TScheduleBounds{};
}

void AdoptMonitor(std::unique_ptr<TMonitorDevice> monitor) {
  TMonitorSession& s = Session();
  // The pointer must not be null, since it is dereferenced at once. The session takes ownership
  // first, and all that follows is read from the object it now holds.
  s.monitor = std::move(monitor);
  const TMonitorDevice& m = *s.monitor;
  const TMonInfo& info = m.InfoRecord();
  const uint8_t* rev = m.HasRevision() ? m.RevisionRecord().data() : nullptr;
  s.bounds = m.Bounds();
  s.modelText = GetMonModelText(info, TextLanguage()).substr(0, kModelTextWidth);
  s.optionLetters = GetMonOptionLetters(info).substr(0, kOptionLettersWidth);
  s.versionText = GetMonVersionText(info, rev, LocaleString()).substr(0, kVersionTextWidth);
  s.revisionText = GetMonRevisionText(info, rev).substr(0, kVersionTextWidth);
  s.lockState = m.LockState();
}

}  // namespace sfygox
