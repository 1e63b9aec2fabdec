// The outside analysis library is looked for beside the device library only: a copy of the library in a
// folder without it answers load code 2, and its extended values stay invalid.
#include <dlfcn.h>

#include "caller.h"

namespace {

using namespace caller;

template <typename Fn>
Fn Symbol(void* lib, const char* name) {
  return reinterpret_cast<Fn>(::dlsym(lib, name));
}

TEST(ExportPtt, AbsentBesideTheLibraryGivesLoadCode2) {
  TempDir dir;
  const std::string lib = dir.Copy(fs::path(PULVO_TEST_LIBRARY_DIR) / "libsfygox.so");
  void* handle = ::dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << ::dlerror();
  auto loadResult = Symbol<int16_t (*)()>(handle, "GetPttLoadResult");
  auto open = Symbol<int32_t (*)(const char*)>(handle, "OpenKVFFile");
  auto free = Symbol<bool16 (*)(int32_t)>(handle, "FreeKVFFile");
  auto calc = Symbol<bool16 (*)(int32_t)>(handle, "CalcExtParams");
  auto calculated = Symbol<bool16 (*)(int32_t)>(handle, "ExtParamsCalculated");
  auto count = Symbol<int16_t (*)(int32_t)>(handle, "GetMeasCount");
  auto valid = Symbol<bool16 (*)(int32_t, int32_t, int32_t)>(handle, "IsValueValid");
  ASSERT_TRUE(loadResult && open && free && calc && calculated && count && valid);

  EXPECT_EQ(loadResult(), 1) << "not tried before the first need";
  const int32_t h = open(dir.Copy(kSamples / kPressureOnly).c_str());
  ASSERT_GT(h, 0);
  EXPECT_EQ(calc(h), SFX_TRUE);
  EXPECT_EQ(loadResult(), 2);
  EXPECT_EQ(calculated(h), SFX_TRUE) << "the table is made, but nothing fills it";
  for (int32_t i = 1; i <= count(h); ++i) EXPECT_EQ(valid(h, i, vidPdt), SFX_FALSE);
  free(h);
  ::dlclose(handle);
}

}  // namespace
