// Real recordings from outside the project (REFERENCE_READINGS, passed in by CMake: the shared reference
// folder beside the checkout). A test that needs them, or the outside oracle that checks them, skips
// when they are absent on a developer's machine; under CI=true their absence fails the test, so that a
// check never goes quiet without a word.
#pragma once

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

namespace sfygox::testing {

inline bool RunningInCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::strcmp(ci, "true") == 0;
}

}  // namespace sfygox::testing

// Ends the test when the condition does not hold: a skip, or a failure under CI=true.
#define REQUIRE_OUTSIDE_DATA(condition, what)                                               \
  do {                                                                                      \
    if (!(condition)) {                                                                     \
      if (::sfygox::testing::RunningInCi()) FAIL() << (what) << " missing in CI";          \
      GTEST_SKIP() << (what) << " not present";                                             \
    }                                                                                       \
  } while (false)
