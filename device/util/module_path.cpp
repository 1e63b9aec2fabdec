/*
 * Asks the dynamic loader which module contains this function's own address.
 */
#include "util/module_path.h"

#include <dlfcn.h>

#include <filesystem>

namespace sfygox {

std::string LibraryFilePath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&LibraryFilePath), &info) == 0 || info.dli_fname == nullptr) return {};
  std::error_code ec;
  const std::filesystem::path resolved = std::filesystem::canonical(info.dli_fname, ec);
  // A name that cannot be resolved is returned as the loader gave it.
  return ec ? std::string(info.dli_fname) : resolved.string();
}

}  // namespace sfygox
