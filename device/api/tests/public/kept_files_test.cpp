// A record written by the library stays the file it was: its work file is never reached through a link, it
// keeps its mode, owner and extended attributes, a record with two names keeps both, a record that is a link
// has the file it names written, a file another program changed since it was opened is not mixed into, and a
// call that reads or is refused changes nothing on disk. Every write goes the one way: a save, a pack and the
// marks of the extended values.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>

#include "../../../util/tests/without_file_privileges.h"
#include "caller.h"

namespace {

using namespace caller;

// Lists the entries directly in the folder, without going into subfolders. Comparing the whole set
// also catches a work file left behind under a name the test does not know.
std::set<std::string> NamesIn(const fs::path& folder) {
  std::set<std::string> n;
  for (const auto& e : fs::directory_iterator(folder)) n.insert(e.path().filename().string());
  return n;
}

// Uses lstat, so for a link it describes the link itself and not the file it names. If the call
// fails the test is marked failed and the zeroed structure is returned.
struct stat StatusOf(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
  return st;
}

// Reads the name back through a fresh open, so it comes from the file and not from an earlier
// handle's memory. A record that cannot be read gives a text that matches no patient name, and the
// failure message then tells why.
std::string PatientNameIn(const std::string& path) {
  OpenFile f(path);
  BPInfo info;
  if (f.h() <= 0 || !GetMeasInfo(f.h(), &info.rec)) return "(does not open)";
  return info.patName.data();
}

// The calls that write a record, each on the record's path; the status and the changed flag they leave.
struct Outcome {
  bool ok = false;
  // Stays 0xFF when the record could not be opened and the writing call was not made.
  uint8_t status = 0xFF;
  bool changed = false;  // the exam still holds changes to save (save and extended values)
};
// One way of writing a record. The tests loop over these, so a new way added to Writers() is held
// to the same rules.
struct Writer {
  const char* name;
  std::function<Outcome(const std::string&)> run;
};

std::vector<Writer> Writers() {
  return {
      {"save",
       [](const std::string& path) {
         // An edit is needed first, so that there is something to save. The status is read
         // directly after the save, before KVFDataChanged is asked, so that it belongs to the
         // save.
         OpenFile f(path);
         Outcome o;
         if (f.h() <= 0) return o;
         EXPECT_TRUE(SetPatientName(f.h(), "PETROV"));
         o.ok = UpdateKVFFile(f.h()) != 0;
         o.status = GetCurrentWizardState();
         o.changed = KVFDataChanged(f.h()) != 0;
         return o;
       }},
      {"pack",
       [](const std::string& path) {
         // The pack record needs a writable path, hence the copy. A pack works on the path without
         // an open handle, so the changed flag keeps its default of false.
         std::string p = path;
         SfxPackKVFFileRec rec{p.data()};
         Outcome o;
         o.ok = PackKVFFile(&rec) != 0;
         o.status = GetCurrentWizardState();
         return o;
       }},
      {"extended values",
       [](const std::string& path) {
         OpenFile f(path);
         Outcome o;
         if (f.h() <= 0) return o;
         // This call writes to the record by itself; no UpdateKVFFile follows.
         o.ok = CalcExtParams(f.h()) != 0;
         o.status = GetCurrentWizardState();
         o.changed = KVFDataChanged(f.h()) != 0;
         return o;
       }},
  };
}

// A link is planted at rec.tmp, the obvious name for a work file of rec.kvf, and each writer must
// succeed without touching the link or what it points to.
TEST(KeptFiles, ALinkAtTheWorkFilesNameIsNeverFollowed) {
  for (const Writer& w : Writers()) {
    // Both kinds are needed: following a link to a file would overwrite that file, while following
    // a dangling one would create a new file at its target.
    for (const bool dangling : {false, true}) {
      SCOPED_TRACE(std::string(w.name) + (dangling ? ", a link to nothing" : ", a link to a file"));
      TempDir dir;
      const std::string rec = dir.Copy(kSamples / kWithEcgAndTones, "rec.kvf");
      const fs::path victim = dir.Path() / (dangling ? "made.txt" : "victim.txt");
      if (!dangling) WriteBytes(victim, Bytes{'p', 'r', 'e', 'c', 'i', 'o', 'u', 's', '\n'});
      // The link holds a bare file name, which resolves inside the temporary folder.
      fs::create_symlink(victim.filename(), dir.Path() / "rec.tmp");
      const Bytes before = ReadBytes(rec);

      const Outcome o = w.run(rec);
      EXPECT_TRUE(o.ok) << "the work file takes a name of its own";
      if (dangling) {
        EXPECT_FALSE(fs::exists(victim)) << "nothing is created where the link points";
      } else {
        EXPECT_EQ(ReadBytes(victim), (Bytes{'p', 'r', 'e', 'c', 'i', 'o', 'u', 's', '\n'})) << "the file it names is untouched";
      }
      EXPECT_TRUE(fs::is_symlink(dir.Path() / "rec.tmp"));
      EXPECT_EQ(fs::read_symlink(dir.Path() / "rec.tmp"), victim.filename()) << "the link stays as it was";
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(rec))) << "the record is a file, not a link";
      // Without this check a writer that did nothing would pass the ones above.
      EXPECT_NE(ReadBytes(rec), before) << "and it was written";
      std::set<std::string> expected{"rec.kvf", "rec.tmp"};
      if (!dangling) expected.insert("victim.txt");
      EXPECT_EQ(NamesIn(dir.Path()), expected) << "no work file is left";
    }
  }
}

TEST(KeptFiles, AWrittenRecordKeepsItsModeAndOwner) {
  // Another owner can be given by the administrator only; an ordinary user keeps a group of his own.
  const bool root = ::geteuid() == 0;
  for (const Writer& w : Writers()) {
    // The three modes differ in their group and other bits, so a writer that gave new files one
    // fixed mode could match at most one of them.
    for (const mode_t mode : {0600u, 0640u, 0604u}) {
      SCOPED_TRACE(std::string(w.name) + ", mode " + std::to_string(mode));
      TempDir dir;
      const std::string rec = dir.Copy(kSamples / kWithEcgAndTones, "rec.kvf");
      ASSERT_EQ(::chmod(rec.c_str(), mode), 0);
      if (root) {
        // The numbers need no account behind them. User and group differ, so that swapping the two
        // would show.
        ASSERT_EQ(::chown(rec.c_str(), 4242, 4243), 0);
      }
      const struct stat before = StatusOf(rec);
      const Outcome o = w.run(rec);
      EXPECT_TRUE(o.ok);
      const struct stat after = StatusOf(rec);
      // A file overwritten in place would keep its mode and owner anyway; the new inode shows that
      // they had to be carried over.
      EXPECT_NE(after.st_ino, before.st_ino) << "a new file took the record's place";
      // The mask drops the file type bits and leaves the permissions with the set-id and sticky
      // bits.
      EXPECT_EQ(after.st_mode & 07777, mode) << "never wider (nor narrower) than it was";
      EXPECT_EQ(after.st_uid, before.st_uid);
      EXPECT_EQ(after.st_gid, before.st_gid);
    }
  }
}

// The bytes of an extended attribute; empty when it is absent.
Bytes Attribute(const fs::path& p, const char* name) {
  // A value longer than 4096 bytes makes the call fail, and so reads as absent; an attribute that
  // is present but empty looks the same. For a link the attributes of the link itself are read.
  Bytes v(4096);
  const ssize_t n = ::lgetxattr(p.c_str(), name, v.data(), v.size());
  v.resize(n < 0 ? 0 : static_cast<size_t>(n));
  return v;
}

// A POSIX access control list as the kernel stores it in "system.posix_acl_access": user::rw-, user 4242
// r--, group::r--, mask::r--, other::---.
Bytes AccessList() {
  // The members fill 2 + 2 + 4 = 8 bytes without padding, so the array can be copied as it stands:
  // 4 bytes of version and 5 entries give 44 bytes.
  struct Entry {
    uint16_t tag, perm;
    uint32_t id;
  };
  const uint32_t version = 2;
  // Permissions are the usual bits, 6 for rw- and 4 for r--. UINT32_MAX stands for no id, in the
  // entries that name no user or group. The kernel wants the entries in this order, so a named
  // group would go between 0x04 and 0x10.
  const Entry entries[] = {{0x01, 6, UINT32_MAX}, {0x02, 4, 4242}, {0x04, 4, UINT32_MAX}, {0x10, 4, UINT32_MAX},
                           {0x20, 0, UINT32_MAX}};
  Bytes b(sizeof version + sizeof entries);
  std::memcpy(b.data(), &version, sizeof version);
  std::memcpy(b.data() + sizeof version, entries, sizeof entries);
  return b;
}

// Checks both directions: what the record carried must reach the new file, and what the folder
// hands to new files must not stay on a record that did not have it.
TEST(KeptFiles, AWrittenRecordKeepsItsExtendedAttributesAndAccessList) {
  constexpr const char* kNote = "user.pulvo.origin";
  constexpr const char* kAcl = "system.posix_acl_access";
  const Bytes note{'w', 'a', 'r', 'd', ' ', '3'};
  {
    TempDir probe;
    const std::string f = probe.Copy(kSamples / kPressureOnly);
    // Only ENOTSUP skips the test. Another error goes on to the assertions below, where it fails
    // and is seen. The probe runs on a file of its own in the temporary folder, before a writer is
    // started.
    if (::lsetxattr(f.c_str(), kNote, note.data(), note.size(), 0) != 0 && errno == ENOTSUP)
      GTEST_SKIP() << "the file system of the temporary folder keeps no extended attributes";
    const Bytes acl = AccessList();
    if (::lsetxattr(f.c_str(), kAcl, acl.data(), acl.size(), 0) != 0 && errno == ENOTSUP)
      GTEST_SKIP() << "the file system of the temporary folder keeps no access control lists";
  }
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.name);
    TempDir dir;
    const std::string rec = dir.Copy(kSamples / kWithEcgAndTones, "rec.kvf");
    const Bytes acl = AccessList();
    ASSERT_EQ(::lsetxattr(rec.c_str(), kNote, note.data(), note.size(), 0), 0);
    ASSERT_EQ(::lsetxattr(rec.c_str(), kAcl, acl.data(), acl.size(), 0), 0) << std::strerror(errno);
    // The list is read back after it was set, so the later comparison is with what the kernel
    // kept. The mode is also taken only now, because setting the list changes it: rw- for the
    // owner, the mask r-- as the group bits and nothing for others give 0640.
    const Bytes aclBefore = Attribute(rec, kAcl);
    const mode_t mode = StatusOf(rec).st_mode & 07777;
    // The folder hands new files a list of its own, which the record did not have.
    TempDir plain;
    const std::string bare = plain.Copy(kSamples / kWithEcgAndTones, "bare.kvf");
    const std::string defaultAcl = "system.posix_acl_default";
    // The default list is set after the copy, so bare.kvf itself has none, while a file created in
    // this folder from now on inherits one. The writer's new file has to lose it again.
    ASSERT_EQ(::lsetxattr(plain.Path().c_str(), defaultAcl.c_str(), acl.data(), acl.size(), 0), 0);

    EXPECT_TRUE(w.run(rec).ok);
    EXPECT_TRUE(w.run(bare).ok);
    EXPECT_EQ(Attribute(rec, kNote), note) << "an attribute of the user";
    EXPECT_EQ(Attribute(rec, kAcl), aclBefore) << "the access control list: user 4242 may still read it";
    EXPECT_EQ(StatusOf(rec).st_mode & 07777, mode);
    EXPECT_TRUE(Attribute(bare, kAcl).empty()) << "no list the record did not have";
  }
}

// Replacing a file moves only one name to the new one. With a hard link the other name would stay
// on the old content, so the write must be refused before anything is changed.
TEST(KeptFiles, ARecordWithTwoNamesIsRefusedAndBothKeepIt) {
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.name);
    TempDir dir;
    const std::string rec = dir.Copy(kSamples / kWithEcgAndTones, "rec.kvf");
    const fs::path twin = dir.Path() / "twin.kvf";
    fs::create_hard_link(rec, twin);
    const Bytes before = ReadBytes(rec);
    const Outcome o = w.run(rec);
    EXPECT_FALSE(o.ok) << "a new file would leave the other name with the old record";
    EXPECT_EQ(o.status, SFX_FILE_SAVE_ERROR);
    // The pack is left out because it has no open exam whose changes could be reported.
    if (std::string(w.name) != "pack") {
      EXPECT_TRUE(o.changed) << "what is to be saved is still to be saved";
    }
    EXPECT_EQ(StatusOf(rec).st_nlink, 2u);
    EXPECT_EQ(StatusOf(rec).st_ino, StatusOf(twin).st_ino) << "both names stay on one file";
    EXPECT_EQ(ReadBytes(rec), before);
    EXPECT_EQ(NamesIn(dir.Path()), (std::set<std::string>{"rec.kvf", "twin.kvf"})) << "no work file is left";
  }
}

TEST(KeptFiles, ARecordThatIsALinkHasTheFileItNamesWritten) {
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.name);
    TempDir dir;
    fs::create_directory(dir.Path() / "real");
    fs::create_directory(dir.Path() / "view");
    const std::string real = dir.Copy(kSamples / kWithEcgAndTones, "real/rec.kvf");
    const fs::path link = dir.Path() / "view" / "rec.kvf";
    // The target is relative to the folder of the link, so it is found only when resolved from
    // view/ and not from the current folder.
    fs::create_symlink("../real/rec.kvf", link);
    const Bytes before = ReadBytes(real);
    EXPECT_TRUE(w.run(link.string()).ok);
    EXPECT_TRUE(fs::is_symlink(link)) << "the link stays a link";
    EXPECT_EQ(fs::read_symlink(link), fs::path("../real/rec.kvf"));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(real)));
    EXPECT_NE(ReadBytes(real), before) << "the record it names is the one written";
    // Neither folder may keep a work file, whichever of the two the writer used for it.
    EXPECT_EQ(NamesIn(dir.Path() / "view"), std::set<std::string>{"rec.kvf"});
    EXPECT_EQ(NamesIn(dir.Path() / "real"), std::set<std::string>{"rec.kvf"});
    if (std::string(w.name) == "save") {
      EXPECT_EQ(PatientNameIn(real), "PETROV");
    }
  }
}

// A handle is open with unsaved edits while the file beneath it becomes a different record.
// Writing then would mix two records, so the call must fail, keep the edits and leave the new
// content alone.
TEST(KeptFiles, AFileChangedByAnotherProgramSinceItWasOpenedIsNotMixedInto) {
  struct Case {
    const char* why;
    bool renamed;  // another file put in its place, rather than the file overwritten where it is
    bool extValues;
  } cases[] = {{"overwritten in place, then saved", false, false},
               {"another file renamed over it, then saved", true, false},
               {"overwritten in place, then the extended values' marks", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir dir;
    const std::string path = dir.Copy(kSamples / kWithEcgAndTones, "t.kvf");
    // Another sample, whose bytes are what must be found on disk at the end.
    const Bytes other = ReadBytes(kSamples / kPressureAndEcg);
    const int32_t h = OpenKVFFile(path.c_str());
    ASSERT_GT(h, 0);
    ASSERT_TRUE(SetPatientName(h, "PETROV"));
    // A rename puts a different inode at the path, while overwriting keeps the inode and changes
    // the content. Comparing inodes alone would miss the second case.
    if (c.renamed) {
      WriteBytes(dir.Path() / "other.kvf", other);
      fs::rename(dir.Path() / "other.kvf", path);
    } else {
      WriteBytes(path, other);  // as cp does: the same file, emptied and written anew
    }
    EXPECT_FALSE(c.extValues ? CalcExtParams(h) : UpdateKVFFile(h));
    EXPECT_EQ(GetCurrentWizardState(), SFX_FILE_SAVE_ERROR);
    EXPECT_TRUE(KVFDataChanged(h)) << "the edits are still to be saved";
    EXPECT_EQ(ReadBytes(path), other) << "the other program's file is left as it wrote it";
    EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"t.kvf"});
    EXPECT_TRUE(FreeKVFFile(h));
  }
}

// As the user sees it, and as an ordinary user sees it (when the suite runs as root, without the powers that
// let root open a read-only file for writing): the read-only attribute is dealt with either way.
class ReadingAndRefusedCalls : public ::testing::TestWithParam<bool> {};
// Each test of the suite runs twice, and the name function turns the flag into a readable ending
// of the test's name.
INSTANTIATE_TEST_SUITE_P(KeptFiles, ReadingAndRefusedCalls, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "AsAnOrdinaryUser" : "AsTheUser");
                         });

TEST_P(ReadingAndRefusedCalls, ChangeNothingOnDisk) {
  // Declared before the folder, so it is destroyed after it: the folder is both made and removed
  // while the privileges are given up.
  std::optional<sfygox::testing::TWithoutFilePrivileges> ordinary;
  if (GetParam()) {
    ordinary.emplace();
    ASSERT_TRUE(ordinary->Bound());
  }
  TempDir dir;
  // A damaged record kept read-only: opened for reading it answers 16, and stays as it was.
  const std::string damaged = dir.Copy(kSamples / kPressureOnly, "damaged.kvf");
  Bytes cut = ReadBytes(damaged);
  // The cut comes before the chmod, because an ordinary user could not write to the file once it
  // is 0444.
  cut.resize(5000);
  WriteBytes(damaged, cut);
  ASSERT_EQ(::chmod(damaged.c_str(), 0444), 0);
  EXPECT_EQ(OpenKVFFileReadOnly(damaged.c_str()), -1);
  EXPECT_EQ(GetCurrentWizardState(), SFX_DATA_DAMAGED);
  EXPECT_EQ(StatusOf(damaged).st_mode & 07777, 0444u) << "read-only open of a damaged file";
  EXPECT_EQ(OpenKVFFile(damaged.c_str()), -1);
  EXPECT_EQ(GetCurrentWizardState(), SFX_DATA_DAMAGED);
  EXPECT_EQ(StatusOf(damaged).st_mode & 07777, 0444u) << "an open that fails keeps the attribute";
  EXPECT_EQ(ReadBytes(damaged), cut);

  // A pack of a read-only record that another handle holds is refused, and the record keeps its attribute.
  const std::string held = dir.Copy(kSamples / kPressureOnly, "held.kvf");
  ASSERT_EQ(::chmod(held.c_str(), 0444), 0);
  const Bytes heldBytes = ReadBytes(held);
  // A read-only handle is enough to refuse the pack, which would otherwise replace the file under
  // its reader.
  const int32_t reader = OpenKVFFileReadOnly(held.c_str());
  ASSERT_GT(reader, 0);
  std::string p = held;
  SfxPackKVFFileRec pack{p.data()};
  EXPECT_FALSE(PackKVFFile(&pack));
  EXPECT_EQ(GetCurrentWizardState(), SFX_FILE_SAVE_ERROR);
  EXPECT_EQ(StatusOf(held).st_mode & 07777, 0444u) << "refused pack";
  EXPECT_TRUE(FreeKVFFile(reader));
  EXPECT_EQ(ReadBytes(held), heldBytes);

  // An import whose record exists already compares the two by reading the record: it is neither locked for
  // writing nor made writable.
  fs::create_directory(dir.Path() / "rpt");
  fs::create_directory(dir.Path() / "arc");
  std::string kvf = dir.Copy(kSamples / kPressureOnly, "rpt/src.kvf"), rptFolder = (dir.Path() / "rpt").string();
  SfxExportRec exp{kvf.data(), rptFolder.data(), 1, 0};
  ASSERT_TRUE(ExportData(&exp));
  // With the source gone, the exported report is the only entry in the folder, and the first one
  // the iterator gives below is certain to be it.
  fs::remove(kvf);
  std::string rpt = fs::directory_iterator(dir.Path() / "rpt")->path().string();
  std::string arc = (dir.Path() / "arc").string();
  char newName[SFX_IMPORTREC_NEWNAME_SIZE] = "", id[SFX_IMPORTREC_ID_SIZE] = "";
  SfxImportRec imp{rpt.data(), arc.data(), newName, id, irKeepOldId, 0, 0};
  // The first import writes the record and leaves its path in newName, which is how the test finds
  // the record.
  ASSERT_TRUE(ImportData(&imp));
  const std::string record = newName;
  ASSERT_EQ(::chmod(record.c_str(), 0444), 0);
  // This open reader would get in the way of an import that asked for the record for writing; the
  // answer must still be that the record exists.
  const int32_t other = OpenKVFFileReadOnly(record.c_str());  // and another program reads it meanwhile
  ASSERT_GT(other, 0);
  EXPECT_FALSE(ImportData(&imp));
  EXPECT_EQ(GetCurrentWizardState(), 33) << "the record exists";
  EXPECT_EQ(StatusOf(record).st_mode & 07777, 0444u) << "the import only looked at it";
  EXPECT_TRUE(FreeKVFFile(other));
  EXPECT_EQ(NamesIn(dir.Path() / "arc"), std::set<std::string>{fs::path(record).filename().string()});
}

// A child process saves the record again and again while this one keeps trying to open it. Each
// try must either get a whole record or be told that it is in use.
TEST(KeptFiles, ARecordAnotherProgramHoldsIsBusyNeverDamaged) {
  TempDir dir;
  const std::string path = dir.Copy(kSamples / kPressureOnly, "busy.kvf");
  // The first pipe tells this process that the child has opened the record, the second tells the
  // child that the attempt to open it was made.
  int held[2], tried[2];
  ASSERT_EQ(::pipe(held), 0);
  ASSERT_EQ(::pipe(tried), 0);
  // Another program opens, changes and saves the record over and over. The first time it keeps the record
  // open until this program has tried to open it as well, so that the two certainly meet once.
  const pid_t saver = ::fork();
  if (saver == 0) {
    ::close(held[0]);
    ::close(tried[1]);
    for (int i = 0; i < 300; ++i) {
      const int32_t h = OpenKVFFile(path.c_str());
      if (i == 0) {
        (void)!::write(held[1], h > 0 ? "h" : "-", 1);
        char c;
        (void)!::read(tried[0], &c, 1);
      }
      if (h > 0) {
        // The name alternates between passes, so each pass has a new value to save.
        SetPatientName(h, i % 2 ? "PETROV" : "IVANOV");
        UpdateKVFFile(h);
        FreeKVFFile(h);
      }
    }
    ::_exit(0);
  }
  ::close(held[1]);
  ::close(tried[0]);
  // Counts refusals by status, so that the failure message can name an unexpected one.
  std::map<int, int> refusals;
  int opened = 0;
  auto tryOpen = [&] {
    const int32_t h = OpenKVFFile(path.c_str());
    if (h > 0) {
      ++opened;
      EXPECT_EQ(GetMeasCount(h) > 0, true) << "what opens is a whole record";
      FreeKVFFile(h);
    } else {
      ++refusals[GetCurrentWizardState()];
    }
    return h > 0;
  };
  char c = 0;
  // Blocks until the child has made its first open, so the attempt below certainly meets a held
  // record.
  ASSERT_EQ(::read(held[0], &c, 1), 1);
  ::close(held[0]);
  EXPECT_EQ(c, 'h') << "the other program opened the record";
  EXPECT_FALSE(tryOpen()) << "a record the other program holds is busy";
  EXPECT_EQ(refusals[SFX_FILE_READ_ERROR], 1) << "and told as 32";
  (void)!::write(tried[1], "t", 1);
  ::close(tried[1]);
  for (;;) {
    int status = 0;
    // The child's end is noted before the try, and the loop is left only after it. So at least one
    // try runs with the child gone, and the count of opens cannot stay 0 merely because the two
    // kept colliding.
    const bool done = ::waitpid(saver, &status, WNOHANG) == saver;
    tryOpen();
    if (done) break;
  }
  refusals.erase(SFX_FILE_READ_ERROR);
  // The streamed part is evaluated only when the check fails, so begin() is not read from an empty
  // map.
  EXPECT_TRUE(refusals.empty()) << "a refusal other than 32: " << refusals.begin()->first << " ("
                                << refusals.begin()->second << " times)";
  EXPECT_GT(opened, 0);
  OpenFile last(path);
  EXPECT_GT(last.h(), 0) << "a whole record at the end";
}

TEST(KeptFiles, OfTwoImportsOfOneFileAtOnceOneWritesTheRecordAndTheOtherIsTold33) {
  TempDir dir;
  fs::create_directory(dir.Path() / "rpt");
  std::string kvf = dir.Copy(kSamples / kPressureOnly, "rpt/src.kvf"), rptFolder = (dir.Path() / "rpt").string();
  SfxExportRec exp{kvf.data(), rptFolder.data(), 1, 0};
  ASSERT_TRUE(ExportData(&exp));
  fs::remove(kvf);
  std::string rpt = fs::directory_iterator(dir.Path() / "rpt")->path().string();
  constexpr int kPairs = 25;
  // Who wins a race varies, so it is run many times, each in a new archive folder that holds no
  // record yet.
  for (int pair = 0; pair < kPairs; ++pair) {
    SCOPED_TRACE("pair " + std::to_string(pair));
    const fs::path arcPath = dir.Path() / ("arc" + std::to_string(pair));
    fs::create_directory(arcPath);
    std::string arc = arcPath.string();
    // The pipe is the starting gate: both children wait in read() until the parent writes two
    // bytes, one for each.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    pid_t children[2];
    for (pid_t& child : children) {
      child = ::fork();
      if (child == 0) {
        ::close(go[1]);
        char c;
        // A child leaves through _exit, so it does not remove the temporary folder or run the rest
        // of the tests. Its exit code carries the result: 0 for success, otherwise the library's
        // status, and 99 if the gate gave no byte.
        if (::read(go[0], &c, 1) != 1) ::_exit(99);
        char newName[SFX_IMPORTREC_NEWNAME_SIZE] = "", id[SFX_IMPORTREC_ID_SIZE] = "";
        SfxImportRec imp{rpt.data(), arc.data(), newName, id, irKeepOldId, 0, 0};
        const bool ok = ImportData(&imp) != 0;
        ::_exit(ok ? 0 : GetCurrentWizardState());
      }
    }
    ::close(go[0]);
    (void)!::write(go[1], "xx", 2);  // both start at once
    ::close(go[1]);
    // Either child may win, so the results are compared without regard to order; -1 marks a child
    // that did not exit normally.
    std::multiset<int> results;
    for (pid_t child : children) {
      int status = 0;
      ::waitpid(child, &status, 0);
      results.insert(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    EXPECT_EQ(results, (std::multiset<int>{0, 33})) << "one writes the record, the other finds it there";
    const std::set<std::string> names = NamesIn(arcPath);
    EXPECT_EQ(names.size(), 1u) << "the record and nothing else";
    if (names.size() == 1) {
      EXPECT_EQ(fs::path(*names.begin()).extension(), ".kvf");
    }
  }
}

TEST(KeptFiles, AnArchiveIndexWithoutAFolderWritesNothing) {
  TempDir dir;
  fs::create_directory(dir.Path() / "arc");
  dir.Copy(kSamples / kPressureOnly, "arc/NDP00002.kvf");
  const fs::path before = fs::current_path();
  // An index written to an empty or relative path would land in the current folder, so that is
  // made the temporary one, where a stray file shows up in the listing at the end.
  fs::current_path(dir.Path());
  EXPECT_EQ(GetArcIndex(nullptr, nullptr), -1) << "no folder, no archive";
  EXPECT_EQ(GetCurrentWizardState(), SFX_FILE_NOT_FOUND);
  EXPECT_EQ(GetArcIndex("", ""), -1);
  EXPECT_EQ(GetCurrentWizardState(), SFX_FILE_NOT_FOUND);
  const std::string arc = (dir.Path() / "arc").string();
  const int16_t n = GetArcIndex(arc.c_str(), nullptr);
  EXPECT_GE(n, 0) << "an archive without an index folder is listed ...";
  EXPECT_EQ(GetArcFileCount(n), 1);
  // The old folder is restored before the temporary one is removed, so that later tests do not run
  // in a folder that is gone.
  fs::current_path(before);
  EXPECT_EQ(NamesIn(dir.Path()), std::set<std::string>{"arc"}) << "... and its index stored nowhere";
  EXPECT_EQ(NamesIn(dir.Path() / "arc"), std::set<std::string>{"NDP00002.kvf"});
}

}  // namespace
