// The archive index through its exports.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <thread>

#include "caller.h"
#include "held_index_file.h"

namespace {

using namespace caller;

// The first byte of each record holds 86, one less than this size, so record i starts at i * 87.
constexpr size_t kRecord = 87;
// The patient name listed when a file gives no details. Tests compare against it to tell an entry
// that was read from its file from one that was only listed.
constexpr const char* kUnknown = "??????. ?. ?.";

// The index goes to a folder apart from the archive, so writing it adds nothing to the folder
// being listed. The position in files is the order of copying, not the index's order, so tests
// look an entry up by its file name.
struct ArchiveDirs {
  TempDir archive, index;
  std::vector<std::string> files;
  ArchiveDirs() {
    // The order matters to the tests: files[0] is NDP00002.kvf, whose placeholder identifier is
    // checked by name, and files[1] is the one opened under a handle.
    for (const char* name : {kPressureOnly, kWithEcgAndTones, kReadingsOnly}) files.push_back(archive.Copy(kSamples / name));
  }
  std::string Folder() const { return archive.Path().string(); }
  std::string IndexFolder() const { return index.Path().string(); }
  std::string IndexFile() const { return (index.Path() / "index6.kvx").string(); }
};

// Hides the type caller::Bytes: a using-directive brings names in as if they stood in the global
// namespace, so the function in this nearer scope is found first. A missing file gives an empty
// string and no failure, which is why callers check the size or compare with bytes known to be
// good.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Overwrites the start of a file (it is no KVF file afterwards) and gives it back its modification time.
void SpoilKeepingTime(const std::string& path) {
  // The times are taken before the write, which moves the modification time.
  struct stat st{};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  {
    // Opened for reading and writing without truncation, so the bytes after the first 16 stay and
    // the file keeps its size and inode. The inner scope closes the stream first: a flush after
    // utimensat would move the time again.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.write("SPOILED!SPOILED!", 16);
  }
  // Both times go back to the nanosecond; whole seconds would make the file look changed.
  const timespec times[2] = {st.st_atim, st.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// The nanoseconds are set to zero, so files given the same t carry exactly equal times.
void SetTime(const std::string& path, time_t t) {
  const timespec times[2] = {{t, 0}, {t, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// The names come in index order, so comparing two results also shows that no entry changed its
// place.
std::vector<std::string> Names(int16_t entry) {
  std::vector<std::string> names;
  for (int16_t i = 0; i < GetArcFileCount(entry); ++i) {
    ArcPatInfo info;
    // EXPECT and not ASSERT: a failing ASSERT returns without a value, which compiles only in a
    // void function.
    EXPECT_EQ(GetPatInfoFromArc(entry, i, &info.rec), SFX_TRUE);
    names.push_back(info.patName.data());
  }
  return names;
}

// Proves that files are not reopened by making them unreadable while keeping their times: if the
// second call read them, the names would turn into the placeholder. A new time on one file then
// has to bring exactly that about.
TEST(ExportArchive, IndexOfThreeFilesAndNoneReopenedOnTheNextCall) {
  ArchiveDirs d;
  const int16_t n = GetArcIndex(d.Folder().c_str(), d.IndexFolder().c_str());
  ASSERT_GE(n, 0);
  // The state tells of the latest export call, so it is read before another export is used.
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
  ASSERT_EQ(GetArcFileCount(n), 3);
  const std::string index = Bytes(d.IndexFile());
  ASSERT_EQ(index.size(), 3 * kRecord) << "three records of 87 bytes, no header";
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(static_cast<uint8_t>(index[i * kRecord]), 86);

  // Each entry against the file itself.
  for (int16_t i = 0; i < 3; ++i) {
    // A fresh record with its own text buffers for each entry, so nothing from the entry before
    // can satisfy a check.
    ArcPatInfo info;
    ASSERT_EQ(GetPatInfoFromArc(n, i, &info.rec), SFX_TRUE);
    // The path is built from the name in the entry because entry i need not be files[i].
    const std::string path = (d.archive.Path() / info.fileName.data()).string();
    OpenFile f(path);
    ASSERT_GT(f.h(), 0) << info.fileName.data();
    ArcPatInfo fromFile;
    // 12345 is no whole number of minutes (12345 % 60 is 45), so it cannot be mistaken for a time
    // the library filled in.
    fromFile.rec._MeasTime = 12345;
    ASSERT_EQ(GetPatInfoFromKVFFile(f.h(), &fromFile.rec), SFX_TRUE);
    EXPECT_STREQ(fromFile.fileName.data(), "") << "no file name from an open file";
    EXPECT_EQ(fromFile.rec._MeasTime, 12345u) << "left as the caller set it";
    EXPECT_STREQ(info.patId.data(), fromFile.patId.data());
    EXPECT_EQ(info.rec._DateInit._Day, fromFile.rec._DateInit._Day);
    EXPECT_EQ(info.rec._DateInit._Year, fromFile.rec._DateInit._Year);
    EXPECT_EQ(info.rec._NTrial, fromFile.rec._NTrial);
    EXPECT_EQ(info.rec._WavesPresent, fromFile.rec._WavesPresent);
    EXPECT_EQ(info.rec._MonType, fromFile.rec._MonType);
    EXPECT_NE(std::string(info.patName.data()), kUnknown);
    EXPECT_EQ(info.rec._MeasTime % 60, 0u) << "minutes of the first reading in seconds";
  }
  // Taken while the files are still readable; this is the list the second call is measured
  // against.
  const std::vector<std::string> names = Names(n);

  // The files cannot be read any more, but their names and times match their records: none is opened.
  for (const std::string& f : d.files) SpoilKeepingTime(f);
  EXPECT_EQ(GetArcIndex(d.Folder().c_str(), d.IndexFolder().c_str()), n);
  EXPECT_EQ(Names(n), names);
  EXPECT_EQ(Bytes(d.IndexFile()), index) << "unchanged records are not rewritten";

  // A file with a new time is read again (and, spoiled, listed with its placeholder).
  SetTime(d.files[0], 1700000000);
  EXPECT_EQ(GetArcIndex(d.Folder().c_str(), d.IndexFolder().c_str()), n);
  // Declared outside the loop so that the entry found stays in its buffers for the checks after
  // the break.
  ArcPatInfo info;
  for (int16_t i = 0; i < 3; ++i) {
    ASSERT_EQ(GetPatInfoFromArc(n, i, &info.rec), SFX_TRUE);
    if (d.archive.Path() / info.fileName.data() == fs::path(d.files[0])) break;
  }
  EXPECT_STREQ(info.patName.data(), kUnknown);
  EXPECT_STREQ(info.patId.data(), "NDP00002") << "the file name without its extension";
  EXPECT_EQ(info.rec._NTrial, 0);
  // 1700000000 falls in the middle of November 2023 (UTC), so the year is the same in every time
  // zone.
  EXPECT_GE(info.rec._DateInit._Year, 2023) << "the date of the file time";
}

// Entries are numbered per pair of archive and index folder. The numbers are compared with n and
// not with 0, since earlier tests in the same process may have taken some.
TEST(ExportArchive, EntryNumbersAndRanges) {
  ArchiveDirs d;
  const int16_t n = GetArcIndex(d.Folder().c_str(), d.IndexFolder().c_str());
  ASSERT_GE(n, 0);
  EXPECT_EQ(GetArcIndex((d.Folder() + "/").c_str(), (d.IndexFolder() + "/").c_str()), n)
      << "with or without a trailing slash: the same entry";
  TempDir other;
  // The folders of d are new, so n was the last number given out and the next pair gets n + 1.
  const int16_t m = GetArcIndex(d.Folder().c_str(), other.Path().c_str());
  EXPECT_EQ(m, n + 1) << "another index folder is another entry";

  ArcPatInfo info;
  // Three files are numbered 0 to 2, so 3 is the first number past the end.
  EXPECT_EQ(GetPatInfoFromArc(n, 3, &info.rec), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_VALUE_OUT_OF_RANGE);
  EXPECT_EQ(GetPatInfoFromArc(m + 1, 0, &info.rec), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_VALUE_OUT_OF_RANGE);
  EXPECT_EQ(GetPatInfoFromArc(n, 0, nullptr), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_NULL_ARGUMENT);
  // A count of 0 alone does not tell an unknown entry from an empty folder; the state does. It is
  // SFX_FILE_NOT_FOUND here, while the detail call above answers SFX_VALUE_OUT_OF_RANGE for an
  // unknown entry.
  EXPECT_EQ(GetArcFileCount(-1), 0);
  EXPECT_EQ(GetCurrentWizardState(), SFX_FILE_NOT_FOUND);
  EXPECT_EQ(GetArcFileCount(m), 3);
  // A call that succeeds replaces the error left by the call before it.
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);

  const std::string missing = (d.archive.Path() / "missing").string();
  EXPECT_EQ(GetArcIndex(missing.c_str(), d.IndexFolder().c_str()), -1);
  EXPECT_EQ(GetCurrentWizardState(), SFX_FILE_NOT_FOUND);
  // Asked a second time because a kept entry would now be found and its number returned instead of
  // -1.
  EXPECT_EQ(GetArcIndex(missing.c_str(), d.IndexFolder().c_str()), -1) << "and no entry was kept for it";
}

// A folder of 255 characters is a folder; a longer one is refused, never cut to the folder its first 255
// characters name: the index would list that folder's files, or write its index file there.
TEST(ExportArchive, AFolderThatDoesNotFitIsRefusedNotCut) {
  TempDir dir;
  const std::string base = dir.Path().string() + "/";
  // The one folder name is padded until the whole path has 255 characters: a base of 24 leaves 231
  // letters. The base must not be longer than 255, or the unsigned subtraction wraps round and the
  // string constructor throws.
  const std::string archive = base + std::string(255 - base.size(), 'a');
  const std::string index = base + std::string(255 - base.size(), 'i');
  ASSERT_EQ(archive.size(), 255u);
  fs::create_directory(archive);
  fs::create_directory(index);
  fs::copy_file(kSamples / kReadingsOnly, archive + "/" + kReadingsOnly);
  // These have 259 characters, and their first 255 are exactly the folders created above. A cut
  // path would therefore find a real folder with a file in it, and the mistake would show as an
  // entry number or an index file.
  const std::string longArchive = archive + "/sub", longIndex = index + "/sub";
  // The members refer to the strings above and do not copy them, so those must outlive the table.
  struct Case {
    const std::string& folder;
    const std::string& indexFolder;
    const char* why;
  } cases[] = {
      {longArchive, index, "the archive folder does not fit"},
      {archive, longIndex, "the index folder does not fit"},
      {longArchive, longIndex, "neither fits"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetArcIndex(c.folder.c_str(), c.indexFolder.c_str()), -1) << c.why;
    EXPECT_EQ(GetCurrentWizardState(), SFX_FILE_NOT_FOUND) << c.why;
    // Meaningful only while no accepted call has written to this folder, so the refused cases run
    // before the call that succeeds.
    EXPECT_FALSE(fs::exists(index + "/index6.kvx")) << c.why << ": no index written";
  }
  const int16_t n = GetArcIndex(archive.c_str(), index.c_str());
  ASSERT_GE(n, 0) << "folders of 255 characters";
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
  EXPECT_EQ(GetArcFileCount(n), 1);
  EXPECT_TRUE(fs::exists(index + "/index6.kvx"));
}

TEST(ExportArchive, DamagedMeasuringTimeIsRebuiltNotFatal) {
  ArchiveDirs d;
  const int16_t n = GetArcIndex(d.Folder().c_str(), d.IndexFolder().c_str());
  ASSERT_GE(n, 0);
  const std::string good = Bytes(d.IndexFile());
  {
    std::fstream f(d.IndexFile(), std::ios::in | std::ios::out | std::ios::binary);
    // Bytes 79 to 86 are the last eight of the first record (79 + 8 = 87), so the second record
    // stays untouched.
    f.seekp(79);
    f.write("NOTAHEX!", 8);
  }
  EXPECT_EQ(GetArcIndex(d.Folder().c_str(), d.IndexFolder().c_str()), n);
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
  // Equal bytes for the whole file show both that the first record was restored and that the other
  // two kept theirs.
  EXPECT_EQ(Bytes(d.IndexFile()), good) << "the damaged record is read from its file and written anew";
}

TEST(ExportArchive, AFileOpenUnderAHandleIsListedAsItsOpenExamHoldsIt) {
  ArchiveDirs d;
  // Declared after d, so it is destroyed first and the handle is freed before the folder is
  // removed.
  OpenFile open(d.files[1]);
  ASSERT_GT(open.h(), 0);
  const int16_t n = GetArcIndex(d.Folder().c_str(), d.IndexFolder().c_str());
  ASSERT_GE(n, 0);
  ASSERT_EQ(GetArcFileCount(n), 3);
  // Without this flag the test would pass even if the open file were missing from the index, as
  // the checks in the loop would be skipped.
  bool sawOpen = false;
  for (int16_t i = 0; i < 3; ++i) {
    ArcPatInfo info;
    ASSERT_EQ(GetPatInfoFromArc(n, i, &info.rec), SFX_TRUE);
    if (d.archive.Path() / info.fileName.data() != fs::path(d.files[1])) continue;
    sawOpen = true;
    EXPECT_NE(std::string(info.patName.data()), kUnknown);
    EXPECT_GT(info.rec._NTrial, 0);
  }
  EXPECT_TRUE(sawOpen);
}

// The patient identifier the file itself holds, read through its own open.
std::string PatIdOfFile(const std::string& path) {
  OpenFile f(path);
  // The texts in brackets stand in for an identifier, so a file that cannot be opened shows up as
  // a mismatch in the caller's comparison. OpenFile frees the handle on each way out.
  if (f.h() <= 0) return "(cannot open)";
  ArcPatInfo info;
  if (GetPatInfoFromKVFFile(f.h(), &info.rec) != SFX_TRUE) return "(no details)";
  return info.patId.data();
}

// What the index lists under a file's whole name: the identifier, the name and the read state.
struct Listed {
  std::string patId, patName;
  // Starts at a value other than the 0 expected of a file that was read, so a state the call left
  // unwritten is noticed.
  uint8_t state = 0xFF;
  uint16_t readings = 0;
};
// Entries that share a whole name fall together under one key, so the map's size is below the
// entry count when a name is listed twice.
std::map<std::string, Listed> ListedByFullName(int16_t n) {
  std::map<std::string, Listed> listed;
  const int32_t count = GetArcFileCount32(n);
  for (int32_t i = 0; i < count; ++i) {
    ArcPatInfo info;
    // Room for a name of 255 bytes, the usual Linux limit, and its terminator.
    char name[256];
    Listed l;
    EXPECT_EQ(GetPatInfoFromArc32(n, i, &info.rec), SFX_TRUE);
    EXPECT_EQ(GetArcFileName(n, i, name, sizeof name), SFX_TRUE);
    EXPECT_EQ(GetArcFileState(n, i, &l.state), SFX_TRUE);
    l.patId = info.patId.data();
    l.patName = info.patName.data();
    l.readings = info.rec._NTrial;
    listed[name] = l;
  }
  return listed;
}

// Names longer than the 12 bytes the index file keeps (a merged archive holds many) are read under their
// own names, each with its own details although two of them begin with the same 12 bytes and carry the
// same time; a folder's unchanged files of such names are not read again, a changed one is.
TEST(ExportArchive, LongNamesAreListedWithTheirOwnDetails) {
  TempDir archive, index;
  const std::string a = archive.Copy(kSamples / kReadingsOnly, "LONGFILENAME01.kvf");
  const std::string b = archive.Copy(kSamples / kPressureOnly, "LONGFILENAME02.kvf");
  const std::string c = archive.Copy(kSamples / kWithEcgAndTones, "ABCDIP00001.kvf");
  // With equal times and the same first 12 bytes, LONGFILENAME, a and b cannot be told apart by
  // what a record keeps.
  for (const std::string& f : {a, b, c}) SetTime(f, 1700000000);
  const int16_t n = GetArcIndex(archive.Path().c_str(), index.Path().c_str());
  ASSERT_GE(n, 0);
  struct Case {
    std::string file;
    std::string patId;
  } cases[] = {{a, PatIdOfFile(a)}, {b, PatIdOfFile(b)}, {c, PatIdOfFile(c)}};
  // The test needs different identifiers, or swapped details would go unseen. It also stops a run
  // in which both opens failed with the same text.
  ASSERT_NE(cases[0].patId, cases[1].patId);
  // Lists the index anew at each call, so one set of expectations serves every stage. An ASSERT
  // that fails in here leaves only the lambda, not the test.
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    const std::map<std::string, Listed> listed = ListedByFullName(n);
    // Three names before AAAA.kvf is copied in, four once it is listed.
    ASSERT_EQ(listed.size(), std::size(cases) + (listed.count("AAAA.kvf") != 0 ? 1 : 0));
    for (const Case& k : cases) {
      const std::string name = fs::path(k.file).filename().string();
      ASSERT_EQ(listed.count(name), 1u) << name << " under its whole name";
      const Listed& l = listed.at(name);
      EXPECT_EQ(l.state, SFX_OK) << name;
      EXPECT_EQ(l.patId, k.patId) << name;
      EXPECT_NE(l.patName, kUnknown) << name;
      EXPECT_GT(l.readings, 0) << name;
    }
  };
  check("first build");
  ArcPatInfo info;
  ASSERT_EQ(GetPatInfoFromArc(n, 0, &info.rec), SFX_TRUE);
  EXPECT_STREQ(info.fileName.data(), "ABCDIP00001.") << "the record's name field keeps 12 bytes";
  const std::string records = Bytes((index.Path() / "index6.kvx").string());
  ASSERT_EQ(records.size(), 3 * kRecord);
  // Two records can agree in name and time, so details kept in them could be given to the wrong
  // file. For record 1 the bytes compared are 140 to 147 of the file (87 + 53 = 140).
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(records.substr(i * kRecord + 53, 8), std::string(8, ' ')) << "no details under a cut name";

  // A file before them moves every record one place on.
  archive.Copy(kSamples / kPressureAndEcg, "AAAA.kvf");
  // AAAA.kvf sorts before ABCDIP00001.kvf, so details remembered by position would now belong to
  // the wrong file.
  ASSERT_EQ(GetArcIndex(archive.Path().c_str(), index.Path().c_str()), n);
  check("records moved");

  // Unchanged (time to the nanosecond, size, inode), they are not read again; a new time reads the file.
  for (const std::string& f : {a, b}) SpoilKeepingTime(f);
  ASSERT_EQ(GetArcIndex(archive.Path().c_str(), index.Path().c_str()), n);
  check("unchanged files are not read again");
  // Both files are spoiled by now, but only a gets a new time: a is read and found damaged, while
  // b still answers with the identifier from before.
  SetTime(a, 1700000100);
  ASSERT_EQ(GetArcIndex(archive.Path().c_str(), index.Path().c_str()), n);
  EXPECT_EQ(ListedByFullName(n).at("LONGFILENAME01.kvf").state, SFX_DATA_DAMAGED) << "a changed file is read";
  EXPECT_EQ(ListedByFullName(n).at("LONGFILENAME02.kvf").patId, cases[1].patId);

  // Holds 11 characters and the terminator. AAAA.kvf with its 8 fits and is skipped;
  // ABCDIP00001.kvf with 15 and the LONGFILENAME files with 18 must be refused.
  char small[12];
  for (int32_t i = 0; i < GetArcFileCount32(n); ++i) {
    char whole[256];
    ASSERT_EQ(GetArcFileName(n, i, whole, sizeof whole), SFX_TRUE);
    if (std::strlen(whole) < sizeof small) continue;
    EXPECT_EQ(GetArcFileName(n, i, small, sizeof small), SFX_FALSE) << "never cut";
    EXPECT_EQ(GetCurrentWizardState(), SFX_VALUE_OUT_OF_RANGE);
    // The buffer has no initial value, so the refused call itself has to leave an empty string in
    // it.
    EXPECT_STREQ(small, "");
  }
  EXPECT_EQ(GetArcFileName(n, 0, nullptr, 10), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_NULL_ARGUMENT);
}

// An archive of more than 32767 files (hard links of one sample: cheap): the 16-bit count does not come
// back negative, and the 32-bit exports number every file.
TEST(ExportArchive, MoreThan32767FilesAreCountedAndNumberedWhole) {
  TempDir archive, index;
  const std::string first = archive.Copy(kSamples / kReadingsOnly, "F0000000.kvf");
  // Above 32767, the largest int16_t. Simply narrowed to 16 bits, 40000 would come back as 40000 -
  // 65536 = -25536.
  constexpr int32_t kFiles = 40000;
  for (int32_t i = 1; i < kFiles; ++i) {
    // The names are 12 characters long, such as F0000001.kvf, so they also fit whole into the
    // record's name field.
    char name[16];
    std::snprintf(name, sizeof name, "F%07d.kvf", i);
    // The links share one inode and so one time and content; only the name differs. The temporary
    // folder's file system must allow this many links to a file.
    fs::create_hard_link(first, archive.Path() / name);
  }
  const int16_t n = GetArcIndex(archive.Path().c_str(), index.Path().c_str());
  ASSERT_GE(n, 0);
  EXPECT_EQ(GetArcFileCount(n), 32767) << "as many as a 16-bit count holds";
  EXPECT_EQ(GetCurrentWizardState(), SFX_VALUE_OUT_OF_RANGE) << "and the status says there are more";
  EXPECT_EQ(GetArcFileCount32(n), kFiles);
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
  const std::string id = PatIdOfFile(first);
  // The first and last file, and the numbers around the 16-bit limit: 32766 is the last one the
  // capped count reaches, 32767 the largest int16_t and 32768 the first that needs more bits.
  for (const int32_t i : {0, 32766, 32767, 32768, kFiles - 1}) {
    SCOPED_TRACE(i);
    ArcPatInfo info;
    char name[256], expected[16];
    uint8_t state = 0xFF;
    ASSERT_EQ(GetPatInfoFromArc32(n, i, &info.rec), SFX_TRUE);
    ASSERT_EQ(GetArcFileName(n, i, name, sizeof name), SFX_TRUE);
    ASSERT_EQ(GetArcFileState(n, i, &state), SFX_TRUE);
    // The zero-padded numbers sort by name in counting order, so entry i must be the file made
    // with number i.
    std::snprintf(expected, sizeof expected, "F%07d.kvf", i);
    EXPECT_STREQ(name, expected);
    EXPECT_STREQ(info.fileName.data(), expected);
    EXPECT_EQ(info.patId.data(), id);
    EXPECT_EQ(state, SFX_OK);
  }
  ArcPatInfo info;
  EXPECT_EQ(GetPatInfoFromArc32(n, kFiles, &info.rec), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_VALUE_OUT_OF_RANGE);
  EXPECT_EQ(GetPatInfoFromArc32(n, -1, &info.rec), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_VALUE_OUT_OF_RANGE);
  EXPECT_EQ(GetArcFileCount32(-1), 0);
  EXPECT_EQ(GetCurrentWizardState(), SFX_FILE_NOT_FOUND);
}

TEST(ExportArchive, PathsAreTheFileSystemsBytesInBothDirections) {
  // A Cyrillic archive folder (UTF-8 bytes) and a Cyrillic file name that fits the 12 bytes of an entry.
  TempDir root;
  // The space after \xB2 is needed: a hex escape takes in all hex digits that follow, so 2024
  // directly behind it would become part of the escape.
  const fs::path folder = root.Path() / "\xD0\x90\xD1\x80\xD1\x85\xD0\xB8\xD0\xB2 2024";  // "Архив 2024"
  fs::create_directories(folder);
  // Four letters of two bytes each and the four of .kvf make exactly 12 bytes, so the entry holds
  // the name uncut.
  const std::string name = "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD.kvf";                           // "Иван.kvf"
  fs::copy_file(kSamples / kPressureOnly, folder / name);
  const int16_t n = GetArcIndex(folder.string().c_str(), root.Path().string().c_str());
  ASSERT_GE(n, 0) << "the folder is found under its own bytes";
  ASSERT_EQ(GetArcFileCount(n), 1);
  ArcPatInfo info;
  ASSERT_EQ(GetPatInfoFromArc(n, 0, &info.rec), SFX_TRUE);
  EXPECT_EQ(std::string(info.fileName.data()), name) << "the name comes back as the file system's bytes";
  EXPECT_NE(std::string(info.patName.data()), kUnknown) << "the file was read under that name";
  // Closes the circle: the name taken from the entry, put behind the folder, has to open the file.
  OpenFile open((folder / info.fileName.data()).string());
  EXPECT_GT(open.h(), 0);
}

}  // namespace

namespace {

using namespace caller;

// The file's bytes and its modification time.
struct FileMark {
  std::string bytes;
  timespec mtime{};
  // The access time is left out, since reading a file may move it. timespec has no comparison of
  // its own, so its seconds and nanoseconds are compared one by one.
  bool operator==(const FileMark& o) const {
    return bytes == o.bytes && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
  }
};
FileMark Mark(const std::string& path) {
  struct stat st{};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return {Bytes(path), st.st_mtim};
}

TEST(ExportArchive, UnreadableFilesNameTheirReasonAndStayUnchanged) {
  TempDir archive, index;
  const std::string good = archive.Copy(kSamples / kReadingsOnly, "GOOD.kvf");
  const std::string spoiled = archive.Copy(kSamples / kReadingsOnly, "SPOILED.kvf");
  SpoilKeepingTime(spoiled);
  const std::string version = archive.Copy(kSamples / kReadingsOnly, "VERSION3.kvf");
  {
    std::fstream f(version, std::ios::in | std::ios::out | std::ios::binary);
    // Only the two bytes at 9 and 10 change. The length is given to write because the second byte
    // is zero and would otherwise end the text.
    f.seekp(9);
    f.write("\x03\x00", 2);
  }
  const std::string empty = (archive.Path() / "EMPTY.kvf").string();
  std::ofstream(empty).close();
  const std::string longName = archive.Copy(kSamples / kReadingsOnly, "LONGFILENAME01.kvf");
  const std::string held = archive.Copy(kSamples / kReadingsOnly, "HELD.kvf");
  // Another program that has the file open holds its exclusive lock: the index reads it all the same.
  const int holder = ::open(held.c_str(), O_RDWR);
  ASSERT_GE(holder, 0);
  // LOCK_NB makes a lock that is already taken fail the test at once instead of hanging it. The
  // lock lasts while holder is open, so the descriptor is closed only after the index and the
  // marks have been read.
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);

  struct Case {
    std::string file;  // as the index names it
    uint8_t state;
    const char* why;
  } cases[] = {
      {"GOOD.kvf", 0, "read"},
      {"SPOILED.kvf", SFX_DATA_DAMAGED, "no KVF layout"},
      {"VERSION3.kvf", SFX_UNKNOWN_FILE_VERSION, "a KVF file of another version"},
      {"EMPTY.kvf", SFX_DATA_DAMAGED, "an empty file"},
      {"LONGFILENAME", 0, "a long name is read under its whole name"},
      {"HELD.kvf", 0, "another program holds the file: read without a lock"},
  };
  std::vector<std::pair<std::string, FileMark>> before;
  // The marks are taken after all preparation and before the index is built, so a difference later
  // can come only from the listing.
  for (const std::string& f : {good, spoiled, version, empty, longName, held}) before.emplace_back(f, Mark(f));

  const int16_t n = GetArcIndex(archive.Path().c_str(), index.Path().c_str());
  ASSERT_GE(n, 0);
  ASSERT_EQ(GetArcFileCount(n), 6);
  // Each case searches all six entries by name, so the table need not follow the index's order.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    bool found = false;
    for (int16_t i = 0; i < 6; ++i) {
      ArcPatInfo info;
      ASSERT_EQ(GetPatInfoFromArc(n, i, &info.rec), SFX_TRUE);
      if (c.file != info.fileName.data()) continue;
      found = true;
      uint8_t state = 0xFF;
      ASSERT_EQ(GetArcFileState(n, i, &state), SFX_TRUE);
      EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
      EXPECT_EQ(state, c.state);
    }
    EXPECT_TRUE(found);
  }
  for (const auto& [file, mark] : before) EXPECT_TRUE(Mark(file) == mark) << file << " was changed by the listing";
  ::close(holder);

  uint8_t state = 0;
  EXPECT_EQ(GetArcFileState(n, 6, &state), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_VALUE_OUT_OF_RANGE);
  // The folders are new, which makes n the newest entry, and a number 50 higher is not in use. The
  // sum is an int and has to be cast back to the parameter's type.
  EXPECT_EQ(GetArcFileState(static_cast<int16_t>(n + 50), 0, &state), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_VALUE_OUT_OF_RANGE);
  EXPECT_EQ(GetArcFileState(n, 0, nullptr), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_NULL_ARGUMENT);
}

// Compares with the record's name field, so it finds only names of up to 12 bytes. The bracketed
// text for a missing file differs from any name the caller expects.
std::string ListedName(int16_t n, const std::string& file) {
  for (int32_t i = 0; i < GetArcFileCount32(n); ++i) {
    ArcPatInfo info;
    if (GetPatInfoFromArc32(n, i, &info.rec) == SFX_TRUE && file == info.fileName.data()) return info.patName.data();
  }
  return "(not listed)";
}

// Built in steps, the index leaves the caller free while it reads: the build is begun, runs (held here
// where it opens its index file) while the caller frees a handle, and is ended with the entry. A file open
// under a handle is listed as its open exam held it when the build began, changes not saved included.
TEST(ExportArchive, ABuildInStepsLeavesTheCallerFreeAndTakesOpenFilesAsTheyWereAtItsBeginning) {
  ArchiveDirs d;
  const std::string openName = fs::path(d.files[1]).filename().string();
  // Kept by pointer so that the handle can be freed in the middle of the test, while the build is
  // running.
  auto open = std::make_unique<OpenFile>(d.files[1]);
  ASSERT_GT(open->h(), 0);
  ASSERT_EQ(SetPatientName(open->h(), "Unsaved Name"), SFX_TRUE);
  TempDir other;
  // The reference list is built in one call with another index folder. That leaves the pair used
  // below without an entry or an index file, so the build in steps has its own work to do.
  const int16_t whole = GetArcIndex(d.Folder().c_str(), other.Path().c_str());
  ASSERT_GE(whole, 0);
  const std::string asOpen = ListedName(whole, openName);
  // Makes sure the reference carries the unsaved name; otherwise the comparison at the end would
  // say nothing about unsaved changes.
  ASSERT_NE(asOpen.find("Unsaved"), std::string::npos) << asOpen;

  // Set up before the build begins, so that the build is sure to be still running during the
  // checks up to Release.
  HeldIndexFile held(d.IndexFile());
  ASSERT_EQ(BeginArcIndex(d.Folder().c_str(), d.IndexFolder().c_str()), SFX_TRUE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
  uint8_t percent = 0xFF;
  EXPECT_EQ(ArcIndexInProgress(&percent), SFX_TRUE) << "held where it opens its index file";
  EXPECT_EQ(percent, 0);
  EXPECT_EQ(GetArcFileCount(whole), 3) << "the other entries answer meanwhile";
  open.reset();  // the handle is freed while the build runs

  held.Release();
  while (ArcIndexInProgress(&percent) == SFX_TRUE) std::this_thread::yield();
  // The call that answers SFX_FALSE still writes the percentage, so the loop leaves the final
  // value here.
  EXPECT_EQ(percent, 100);
  const int16_t n = EndArcIndex();
  ASSERT_GE(n, 0);
  EXPECT_NE(n, whole) << "another pair of folders";
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
  ASSERT_EQ(GetArcFileCount(n), 3);
  // The handle was freed before the build could go on, so the unsaved name can come only from what
  // was taken at the beginning.
  EXPECT_EQ(ListedName(n, openName), asOpen);
  EXPECT_EQ(ArcIndexInProgress(nullptr), SFX_FALSE);

  // The first call has already handed over the entry, so a second one finds nothing to end.
  EXPECT_EQ(EndArcIndex(), -1) << "no build begun";
  EXPECT_EQ(GetCurrentWizardState(), SFX_FILE_NOT_FOUND);
  const std::string tooLong(300, 'a');
  const std::string missing = (d.archive.Path() / "missing").string();
  struct Refused {
    const char* folder;
    const char* index;
    const char* why;
  } refused[] = {{nullptr, "", "no folder"}, {"", "", "an empty folder"}, {tooLong.c_str(), "", "a folder that does not fit"},
                 {missing.c_str(), "", "a folder that is not there"}};
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.why);
    // A folder may be refused at the beginning or only at the end of the build, and both count
    // here. EndArcIndex is called only for a build that has begun, so none is left over for the
    // next case.
    const bool begun = BeginArcIndex(r.folder, r.index) == SFX_TRUE;
    const int16_t entry = begun ? EndArcIndex() : int16_t{-1};
    EXPECT_EQ(entry, -1);
    EXPECT_EQ(GetCurrentWizardState(), SFX_FILE_NOT_FOUND);
  }
}

}  // namespace
