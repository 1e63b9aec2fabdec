/*
 * Builds the library's interface list, opens USB interfaces one at a time to see which answer, and
 * turns the outcome into rows to show. States from the last search are carried over by handle, and
 * only entries still unknown are opened. RunDeviceSearch does the work synchronously through
 * callbacks; TSearchThread runs it off the caller's thread and turns those callbacks into signals.
 * The full sorted list is returned beside the shown rows, so that it can seed the next search.
 */
#include "exchange/device_search.h"

#include "exchange/interface_order.h"

#include <algorithm>

namespace pulvo {
namespace {

// The generations the search checks, newest first (the oldest generation is never opened by a search),
// and the kinds within a generation.
constexpr int kCheckGenerations[] = {eplidVendal, eplidMoriva, eplidTessam};
constexpr TPortDeviceType kCheckKinds[] = {pdt_HID, pdt_FTDI};

constexpr int kPollMs = 5;

// Read once an open has ended; any other state counts as not opened.
bool IsOpenedState(uint8_t state) {
  return state == 0 || state == 13 || state == 14 || state == 16 || state == 17;
}

TDevInterfaceState CheckInterface(TDevInterface& entry, TMonitorLibrary& library,
                                  const std::function<bool()>& stopRequested, bool& first,
                                  const std::function<void()>& firstCheck) {
  if (!library.SetInterfaceAndPort(entry.DIL.PortDeviceType, entry.DIL.PortNum)) return disError;
  // The flag is shared by all calls of one search and falls only after a port was set
  // successfully, so an interface that fails above does not use up the notice.
  if (first) {
    first = false;
    if (firstCheck) firstCheck();
  }
  if (!library.BeginOpenMonitor()) return disError;
  bool broken = false;
  while (library.InProgress()) {
    // The break is sent once, but the loop goes on until the library has really stopped, so the
    // monitor is not closed in mid-open.
    if (!broken && stopRequested()) {
      library.SetUserBreak();
      broken = true;
    }
    QThread::msleep(kPollMs);
  }
  // An interrupted check stays unknown, so a later search tries it again. If the open succeeded
  // despite the break, the next line still makes it disOk.
  TDevInterfaceState result = broken ? disUnknown : disError;
  if (IsOpenedState(library.GetCurrentWizardState()) && library.UpdateCurrentDevInterface(entry.DIL)) result = disOk;
  library.CloseCurrMonitor();
  return result;
}

}  // namespace

bool IsCheckedKind(TPortDeviceType kind) { return kind == pdt_FTDI || kind == pdt_HID; }

TSearchResult RunDeviceSearch(const TSearchRequest& request, TMonitorLibrary& library,
                              const std::function<bool()>& stopRequested, const std::function<void()>& firstCheck) {
  TDevInterfaces all;
  library.BuildDevInterfaceList(request.Filter);
  const int count = library.GetDevInterfacesCount();
  for (int i = 0; i < count; ++i) {
    TDevInterface entry;
    if (!library.GetDevInterfaceByIndex(i, entry.DIL)) continue;
    if (!request.RecheckDevices) {
      const auto old = std::find_if(request.OldDevInterfaces.begin(), request.OldDevInterfaces.end(),
                                    [&](const TDevInterface& o) { return o.DIL.Handle == entry.DIL.Handle; });
      if (old != request.OldDevInterfaces.end()) entry.State = old->State;
    }
    all.push_back(entry);
  }

  const uint32_t kinds = request.Filter.PossiblePortDeviceType;
  const bool check = !request.NotCheckConnections && (HasPortKind(kinds, pdt_FTDI) || HasPortKind(kinds, pdt_HID));
  if (check) {
    bool first = true;
    const auto done = [&] {
      if (stopRequested()) return true;
      return request.View == fvClassic &&
             std::any_of(all.begin(), all.end(), [](const TDevInterface& e) { return e.State == disOk; });
    };
    // Asked before the loops too: in the classic view a carried-over disOk means nothing is
    // opened.
    bool finished = done();
    for (int generation : kCheckGenerations) {
      for (TPortDeviceType kind : kCheckKinds) {
        for (TDevInterface& entry : all) {
          // Leaves only the innermost loop; the outer ones run on, but break here at once.
          if (finished) break;
          // An entry that fits several generations is tried at the first match only, since its
          // state is then no longer unknown.
          if (entry.DIL.PortDeviceType != kind || entry.State != disUnknown ||
              !HasPlatform(entry.DIL.PossiblePlatformSet, generation))
            continue;
          entry.State = CheckInterface(entry, library, stopRequested, first, firstCheck);
          finished = done();
        }
      }
    }
  }

  // Every interface in the order of trying, with its state, for the next search.
  TDevInterfacesLib order;
  for (const TDevInterface& e : all) order.push_back(e.DIL);
  TDevInterfaces sorted;
  // Positions index the list just built, which runs parallel to all.
  for (int p : InterfaceOrderPositions(order)) sorted.push_back(all[static_cast<std::size_t>(p)]);

  TSearchResult result;
  result.All = sorted;
  const bool classic = request.View == fvClassic;
  // A copy on purpose: the disOk set below for unchecked entries must not reach result.All, or the
  // next search would take them as verified.
  for (TDevInterface entry : sorted) {
    const bool checkedKind = IsCheckedKind(entry.DIL.PortDeviceType);
    bool shown = false;
    if (entry.State == disOk) {
      shown = true;
    } else if (entry.State == disError) {
      // A failed USB interface is hidden, except when checking is off and it may be an eplidVendal
      // device.
      shown = !checkedKind || (request.NotCheckConnections && HasPlatform(entry.DIL.PossiblePlatformSet, eplidVendal));
    } else if (!(classic && checkedKind)) {
      shown = true;
      entry.State = disOk;
    }
    if (!shown) continue;
    if (entry.DIL.Handle == request.OldHandle && request.OldHandle >= 0)
      result.SelectedRow = static_cast<int>(result.Shown.size());
    result.Shown.push_back(entry);
  }
  if (result.SelectedRow < 0) result.SelectedRow = request.OldIndex;
  if (result.Shown.empty())
    result.SelectedRow = -1;
  else
    result.SelectedRow = std::clamp(result.SelectedRow, 0, static_cast<int>(result.Shown.size()) - 1);
  // With three rows, an old index of 4 selects row 2 and -1 selects row 0.
  return result;
}

// The library is kept by reference and must outlive the thread. The object deletes itself after
// finishing, so nobody else may delete it.
TSearchThread::TSearchThread(TSearchRequest request, TMonitorLibrary& library)
    : FRequest(std::move(request)), FLibrary(library) {
  // Needed for Found to carry its result across threads in a queued connection.
  qRegisterMetaType<pulvo::TSearchResult>();
  connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void TSearchThread::run() {
  const TSearchResult result = RunDeviceSearch(
      FRequest, FLibrary, [this] { return isInterruptionRequested(); }, [this] { emit Searching(); });
  emit Found(result);
}

}  // namespace pulvo
