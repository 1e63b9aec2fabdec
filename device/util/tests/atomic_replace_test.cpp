// The library's writer of whole files (the stored interface list, wave files) replaces a file so that it
// stays what it was.
#include <gtest/gtest.h>

#include <cerrno>

#include "util/atomic_replace.h"
#include "util/tests/kept_file_cases.h"

namespace sfygox {
namespace {

using testing::kKeptFileCases;
using testing::TKeptFileCase;

class KeptFile : public ::testing::TestWithParam<TKeptFileCase> {};

TEST_P(KeptFile, StaysWhatItWasWhenReplaced) {
  const TKeptFileCase& c = GetParam();
  int error = 0;
  testing::CheckKeptFileCase(c, [&](const std::string& path, const std::string& bytes) {
    return WriteFileAtomically(path, bytes, &error);
  });
  if (!c.written) {
    EXPECT_EQ(error, EMLINK) << "the refusal says why";
  }
}

INSTANTIATE_TEST_SUITE_P(AtomicReplace, KeptFile, ::testing::ValuesIn(kKeptFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sfygox
