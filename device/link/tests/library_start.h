// The library's start as the tests of the monitor link do it, for test programs that compile the library's
// parts in: texts, shared state, handle tables, link options and programming records at their start values,
// the link's units started, no monitor open and no link up.
#pragma once

#include "core/codepage.h"
#include "core/handles.h"
#include "core/state.h"
#include "link/link_backend.h"
#include "link/link_io.h"
#include "link/link_options.h"
#include "link/monitor_session.h"
#include "link/programming_records.h"

namespace sfygox {

inline void StartLibraryForTests() {
  ResetTextOptions();
  ResetSharedState();
  ResetProcessHandleTable();
  ResetKVFHandleTable();
  ResetLinkOptions();
  ResetProgrammingRecords();
  LinkUnitStart();
  CloseCurrentMonitor();
  Link() = LinkFlags{};
}

}  // namespace sfygox
