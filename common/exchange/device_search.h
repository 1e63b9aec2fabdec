// The device search of the interface list: every interface the library lists for a filter, with the USB
// interfaces (FTDI and HID) opened one by one to learn which of them has a monitor behind it.
//
// TSearchThread runs one search on a thread of its own. It holds copies of what it needs and no pointer
// to any window: it reports only through its signals, which reach a window on the window's thread (queued)
// and are dropped when the window is gone. It ends soon after requestInterruption() (a running open is
// broken off with the library's user break) and frees itself when it has ended.
#pragma once

#include "exchange/monitor_library.h"

#include <QMetaType>
#include <QThread>
#include <functional>
#include <vector>

namespace pulvo {

enum TDevInterfaceState { disUnknown, disOk, disError };

struct TDevInterface {
  TDevInterfaceLib DIL{};
  TDevInterfaceState State = disUnknown;
};
using TDevInterfaces = std::vector<TDevInterface>;

enum TilFormView { fvClassic, fvSimple, fvExtended };

// What a search starts from (the form's state when the search is made).
struct TSearchRequest {
  TDevInterfaces OldDevInterfaces;  // every interface of the last search with its state
  TInterfacePortFilter Filter{};
  int OldIndex = -1;     // the list's selected row
  int16_t OldHandle = -1;  // that interface's handle
  bool RecheckDevices = false;
  TilFormView View = fvClassic;
  bool NotCheckConnections = false;
};

// What a search gives back.
struct TSearchResult {
  TDevInterfaces Shown;  // the interfaces to list, in order
  TDevInterfaces All;    // every interface with its state, for the next search
  int SelectedRow = -1;  // the row to select; -1 for none (an empty list)
};

// The interface kinds the search opens, and the check orders of generations and kinds.
bool IsCheckedKind(TPortDeviceType kind);

// The search itself. stopRequested is asked between steps and while an open runs; firstCheck runs once,
// before the first interface is opened.
TSearchResult RunDeviceSearch(const TSearchRequest& request, TMonitorLibrary& library,
                              const std::function<bool()>& stopRequested, const std::function<void()>& firstCheck);

class TSearchThread : public QThread {
  Q_OBJECT
 public:
  TSearchThread(TSearchRequest request, TMonitorLibrary& library);

 signals:
  // The first interface is about to be opened.
  void Searching();
  // The search's outcome (a search asked to end early gives what it had checked by then).
  void Found(const pulvo::TSearchResult& result);

 protected:
  void run() override;

 private:
  TSearchRequest FRequest;
  TMonitorLibrary& FLibrary;
};

}  // namespace pulvo

Q_DECLARE_METATYPE(pulvo::TSearchResult)
