// Whether an installation works for the whole machine: it does when the machine's settings store can be
// written (as root), and then it also puts its files and registrations where every user finds them.
#pragma once

namespace pulvo {

// Writes "CheckAccess" = "Done" under "Software\PulvoTEST" of the machine's store and deletes that key
// again; true when both worked.
bool CanUseLocalMachine();

struct TMachineScope {
  bool machine = false;      // the machine-wide settings are in use
  bool stored = true;        // the flag could be kept in the user's store
};

// Probes the machine's store and keeps the answer as "UseLOCAL_MACHINE" (1 or 0) under "Software\PULVO"
// of the user's store, where the programs look for the root of their common settings.
TMachineScope SetUseLocalMachine();

}  // namespace pulvo
