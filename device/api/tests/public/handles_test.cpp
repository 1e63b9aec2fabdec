// The handle rules of open files and raw records, through the exports.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

#include "caller.h"

namespace {

using namespace caller;

// Room for more open files than the library's 1000 handles.
void RaiseFileLimit() {
  // Only the soft limit is raised, and only where the hard limit allows 2048. A limit that is
  // already higher stays, and if the hard limit is lower nothing changes and the test runs with
  // what it has.
  rlimit lim{};
  if (::getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur < 2048 && lim.rlim_max >= 2048) {
    lim.rlim_cur = 2048;
    ::setrlimit(RLIMIT_NOFILE, &lim);
  }
}

// The handle table is filled to its end, then holes are made in it to see which number the next
// open gets.
TEST(ExportHandles, ThousandFilesThenRefusedAndLowestFreeReused) {
  RaiseFileLimit();
  TempDir dir;
  const std::string first = dir.Copy(kSamples / kReadingsOnly, "F0000.kvf");
  std::vector<std::string> paths{first};
  // With F0000 this makes 1001 separate files. They must be separate, because a file that is
  // already open is refused a second time.
  for (int i = 1; i <= 1000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%04d.kvf", i);
    paths.push_back((dir.Path() / name).string());
    fs::copy_file(first, paths.back());
  }
  std::vector<int32_t> handles;
  for (int i = 0; i < 1000; ++i) {
    // Handle i + 1 holds paths[i], so paths[1000] is the one file left over for the refused open.
    handles.push_back(OpenKVFFile(paths[static_cast<size_t>(i)].c_str()));
    ASSERT_EQ(handles.back(), i + 1) << "handles are given out from 1 up";
  }
  EXPECT_EQ(OpenKVFFile(paths[1000].c_str()), -1) << "the 1001st open file is refused";

  // Freeing 17 leaves the only hole in a full table, so the next open has to land there.
  ASSERT_EQ(FreeKVFFile(17), SFX_TRUE);
  EXPECT_EQ(OpenKVFFile(paths[1000].c_str()), 17) << "the lowest free handle is taken";
  // Handle 1000 held paths[999], so freeing it also releases that file for the open below. With
  // 999 and 1000 both free the lower one is given, and 1000 stays free, which is why the closing
  // loop stops at 999.
  ASSERT_EQ(FreeKVFFile(1000), SFX_TRUE);
  ASSERT_EQ(FreeKVFFile(999), SFX_TRUE);
  EXPECT_EQ(OpenKVFFile(paths[999].c_str()), 999) << "also after the highest handle was freed";
  for (int32_t h = 1; h <= 999; ++h) EXPECT_EQ(FreeKVFFile(h), SFX_TRUE);
}

TEST(ExportHandles, OpeningChecksAndStatuses) {
  TempDir dir;
  const std::string path = dir.Copy(kSamples / kReadingsOnly);
  EXPECT_EQ(OpenKVFFile(nullptr), -1);
  EXPECT_EQ(GetCurrentWizardState(), SFX_NULL_ARGUMENT);
  EXPECT_EQ(OpenKVFFile((dir.Path() / "missing.kvf").c_str()), -1);
  EXPECT_EQ(GetCurrentWizardState(), SFX_FILE_NOT_FOUND);
  // A folder is reported here as not found, whereas GetRptFileVersion answers SFX_FILE_READ_ERROR
  // for one.
  EXPECT_EQ(OpenKVFFile(dir.Path().c_str()), -1) << "a folder is not a file";
  EXPECT_EQ(GetCurrentWizardState(), SFX_FILE_NOT_FOUND);

  const int32_t h = OpenKVFFile(path.c_str());
  ASSERT_GT(h, 0);
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
  EXPECT_EQ(OpenKVFFile(path.c_str()), -1) << "the file is held by the first handle";
  EXPECT_EQ(GetCurrentWizardState(), SFX_FILE_READ_ERROR);
  EXPECT_GT(GetMeasCount(h), 0) << "the first handle stays intact";

  const std::string junk = (dir.Path() / "junk.kvf").string();
  std::FILE* f = std::fopen(junk.c_str(), "wb");
  std::fputs("not a monitoring record at all, and too short for one", f);
  std::fclose(f);
  EXPECT_EQ(OpenKVFFile(junk.c_str()), -1);
  EXPECT_EQ(GetCurrentWizardState(), SFX_DATA_DAMAGED);

  EXPECT_EQ(FreeKVFFile(h), SFX_TRUE);
  // Zero, a negative number, one past the highest handle, and a handle that was valid until it was
  // freed just above.
  for (int32_t bad : {0, -5, 1001, h}) {
    EXPECT_EQ(FreeKVFFile(bad), SFX_FALSE) << bad;
    EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_KVF_HANDLE);
  }
}

TEST(ExportHandles, AnEmptyOrCutShortFileIsDamagedAndAFileHeldElsewhereIsInUse) {
  TempDir dir;
  const std::string whole = dir.Copy(kSamples / kPressureOnly);
  // Writes the first bytes of the sample under a new name. The buffer is filled with zeros
  // beforehand, so a length beyond the sample's end would give a padded file instead of a cut one;
  // keep the lengths below the sample's size.
  const auto cut = [&dir, &whole](const char* name, std::size_t bytes) {
    const std::string path = (dir.Path() / name).string();
    std::ifstream in(whole, std::ios::binary);
    std::string head(bytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(bytes));
    std::ofstream(path, std::ios::binary).write(head.data(), static_cast<std::streamsize>(bytes));
    return path;
  };
  struct Case {
    std::string path;
    uint8_t status;
    const char* why;
  };
  const Case cases[] = {
      {cut("empty.kvf", 0), SFX_DATA_DAMAGED, "an empty file"},
      {cut("head.kvf", 11), SFX_DATA_DAMAGED, "cut in its head"},
      {cut("index.kvf", 5000), SFX_DATA_DAMAGED, "cut in the wave index"},
      {cut("dir.kvf", 13800), SFX_DATA_DAMAGED, "cut before its exam"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OpenKVFFile(c.path.c_str()), -1) << c.why;
    EXPECT_EQ(GetCurrentWizardState(), c.status) << c.why;
  }
  // The same cut-short file while another program holds it: in use, not damaged.
  const int other = ::open(cases[1].path.c_str(), O_RDWR | O_CLOEXEC);
  // A flock lock belongs to the open file description, so this separate open conflicts with the
  // library's own even inside one process, just as another program's would.
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  // The same 11 bytes were called damaged above; with the lock held the answer changes, so the
  // lock has to be tried before the content is judged.
  EXPECT_EQ(OpenKVFFile(cases[1].path.c_str()), -1);
  EXPECT_EQ(GetCurrentWizardState(), SFX_FILE_READ_ERROR);
  ::close(other);
}

TEST(ExportHandles, ProcessOutlivesItsFile) {
  TempDir dir;
  const int32_t h = OpenKVFFile(dir.Copy(kSamples / kPressureOnly).c_str());
  ASSERT_GT(h, 0);
  const int32_t row = FirstRowWithWave(h);
  ASSERT_GT(row, 0);
  const int32_t p = OpenMeasProcess(h, row);
  ASSERT_GT(p, 0);
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
  // The count is taken while the file is open, to compare with the answer after the file handle is
  // gone.
  const int16_t samples = GetNumOfSamples(p);

  ASSERT_EQ(FreeKVFFile(h), SFX_TRUE);
  EXPECT_EQ(GetNumOfSamples(p), samples) << "the raw record stays usable";
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
  EXPECT_EQ(EvaluateProcessMarkEdit(p), SFX_FALSE) << "but not what needs its file";
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_KVF_HANDLE);
  EXPECT_EQ(FreeMeasProcess(p), SFX_TRUE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
  // The second free must be refused, which shows that the first one really gave up the handle.
  EXPECT_EQ(FreeMeasProcess(p), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_PROCESS_HANDLE);
}

}  // namespace
