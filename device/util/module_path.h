// The file name of the module that holds the library's code: libsfygox.so when loaded as the shared library,
// the program itself when the library's parts are linked into it.
#pragma once

#include <string>

namespace sfygox {

// The full file name, symbolic links resolved; empty when the loader cannot tell.
std::string LibraryFilePath();

}  // namespace sfygox
