// The binding of the newest generation's SDK library: loaded by name at run time from the folder that holds
// the device library, with every one of its entry points resolved (a library that lacks one is not used at
// all), and a reference count. Without it the newest generation and the memory-card interface are not
// available and everything else works as before.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vendal/vdl_api.h"

namespace sfygox {

// Count above 0: one more reference, true. Otherwise loads the library and resolves every entry point in
// the fixed order, stopping at the first missing one; a missing one releases the library again (false).
bool BindVdl();
// One reference less; the last one frees the library and forgets every entry point.
void UnbindVdl();
// True when bound, else BindVdl.
bool EnsureVdlLib();
bool IsVdlBound();
int32_t VdlReferenceCount();

// The entry points the library calls (all null unless bound) and the loaded module (null unless bound).
const vdl::Entries& Vdl();
void* VdlModule();

// The entry points of the library in the order of their resolution.
const std::vector<std::string_view>& VdlEntryNames();

// Where the library is looked for: the folder of the device library (empty), or a folder the tests give.
// The binding is dropped first.
void SetVdlLibraryFolderForTests(const std::string& folder);

}  // namespace sfygox
