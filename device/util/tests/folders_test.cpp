// Folders, paths, media and the library's own texts and file name.
#include <gtest/gtest.h>
#include <linux/mount.h>
#include <sched.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "util/file_attributes.h"
#include "util/folders.h"
#include "util/library_texts.h"
#include "util/medium.h"
#include "util/module_path.h"
#include "util/tests/without_file_privileges.h"

namespace fs = std::filesystem;

namespace sfygox {
namespace {

// Gives each test a folder of its own, so no test meets another's leftovers. SetUp makes it before
// the test body runs and TearDown removes it afterwards, also when an assertion in the body has
// failed.
class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the six X in place, so it needs a writable buffer, and
    // root can take the name only after the call.
    std::string pattern = (fs::temp_directory_path() / "sfygox-util-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    // A test may leave folders without write permission, whose entries remove_all could not delete
    // as an ordinary user. The walk hands out a folder before stepping into it, so the owner's
    // rights are back in time for the descent; nofollow keeps the change off a link's target.
    for (auto& e : fs::recursive_directory_iterator(root, ec)) {
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add | fs::perm_options::nofollow, ec);
    }
    fs::remove_all(root, ec);
  }
  // The stream is a temporary that closes at the end of the statement, so the one-byte file is
  // complete on return.
  static void Touch(const fs::path& p) { std::ofstream(p) << "x"; }
  fs::path root;
};

TEST(Paths, AddTrailingSlash) {
  EXPECT_EQ(AddTrailingSlash("/data"), "/data/");
  EXPECT_EQ(AddTrailingSlash("/data/"), "/data/") << "already ends in one";
  EXPECT_EQ(AddTrailingSlash(""), "") << "empty stays empty";
}

TEST_F(TempFolder, DirExists) {
  Touch(root / "file");
  EXPECT_TRUE(DirExists(root.string()));
  EXPECT_TRUE(DirExists(root.string() + "/")) << "trailing slash";
  EXPECT_TRUE(DirExists((root / "file").string())) << "an existing file answers true as well";
  EXPECT_FALSE(DirExists((root / "absent").string()));
  EXPECT_FALSE(DirExists(""));
  EXPECT_TRUE(DirExists("/"));
}

TEST_F(TempFolder, DeleteFolderTreeWithReadOnlyEntries) {
  const fs::path tree = root / "tree";
  fs::create_directories(tree / "sub" / "deeper");
  Touch(tree / "readonly.txt");
  Touch(tree / ".hidden");
  Touch(tree / "sub" / "deeper" / "b.wav");
  fs::permissions(tree / "readonly.txt", fs::perms::owner_read, fs::perm_options::replace);
  // Removing an entry needs write permission on the folder that holds it, not on the entry. Read
  // and search alone therefore keep b.wav in place while a walk can still reach it.
  fs::permissions(tree / "sub" / "deeper", fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
  fs::permissions(tree / "sub", fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
  EXPECT_TRUE(IsReadOnly((tree / "readonly.txt").string()));

  // As an ordinary user sees them, also when the suite runs as root: the read-only folders must be made
  // writable before their entries can go.
  testing::TWithoutFilePrivileges ordinary;
  // If root still had its powers, permissions would stop nothing and the refusal expected next
  // would not come.
  ASSERT_TRUE(ordinary.Bound());
  // The second argument decides whether read-only entries are made writable. Both calls work on
  // the same tree, so the second one starts from whatever the first has left.
  EXPECT_FALSE(DeleteFolderTree(tree.string(), false, false, true)) << "kept read-only, they stay";
  EXPECT_TRUE(fs::exists(tree / "sub" / "deeper" / "b.wav"));
  EXPECT_TRUE(DeleteFolderTree(tree.string(), true, false, true));
  EXPECT_FALSE(fs::exists(tree));
}

TEST_F(TempFolder, DeleteFolderTreeCanKeepTheFolder) {
  const fs::path tree = root / "tree";
  fs::create_directories(tree / "sub");
  Touch(tree / "a");
  Touch(tree / "sub" / "b");
  // With the third argument true the folder itself survives, but its subfolders go along with the
  // files.
  EXPECT_TRUE(DeleteFolderTree(tree.string(), false, true, false));
  EXPECT_TRUE(fs::is_directory(tree));
  EXPECT_TRUE(fs::is_empty(tree));
}

TEST_F(TempFolder, DeleteFolderTreeNeverFollowsLinks) {
  const fs::path outside = root / "outside";
  const fs::path tree = root / "tree";
  fs::create_directories(outside);
  fs::create_directories(tree);
  Touch(outside / "keep");
  // The link names a directory, so a check that follows links would take it for a subfolder and
  // empty the folder outside.
  fs::create_directory_symlink(outside, tree / "link");
  EXPECT_TRUE(DeleteFolderTree(tree.string(), true, false, true));
  EXPECT_FALSE(fs::exists(tree));
  EXPECT_TRUE(fs::exists(outside / "keep")) << "the link is removed, not what it points to";
}

TEST_F(TempFolder, DeleteFolderTreeOfSomethingElse) {
  Touch(root / "file");
  // A file and an absent path both answer false, so true means that a folder was really there to
  // delete.
  EXPECT_FALSE(DeleteFolderTree((root / "file").string(), true, false, true)) << "a file is not a folder";
  EXPECT_TRUE(fs::exists(root / "file"));
  EXPECT_FALSE(DeleteFolderTree((root / "absent").string(), true, false, true));
}

TEST_F(TempFolder, WritableFolderIsNotOnCDROM) {
  EXPECT_TRUE(IsNotOnCDROM(root.string()));
  // None of the three levels exists, so the search has to climb repeatedly until it reaches root,
  // not just try the direct parent.
  EXPECT_TRUE(IsNotOnCDROM((root / "not" / "yet" / "there.kvf").string())) << "judged by the nearest parent";
  EXPECT_TRUE(IsNotOnCDROM(""));
}

TEST(Medium, ReadOnlyMountCountsAsCDROM) {
  // A read-only file system made for the test and never attached anywhere (a detached mount, reached through
  // its descriptor), in a child process: nothing outside it sees the mount. Root makes it as it is (also in
  // a chroot); an ordinary user in a user namespace of the child's own.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The new mount interface works in fixed steps: fsopen gives a configuration context, the
    // create command builds the file system from it, and fsmount turns that into a mount with its
    // own descriptor.
    int fs = static_cast<int>(::syscall(SYS_fsopen, "tmpfs", FSOPEN_CLOEXEC));
    // Only a refusal for lack of rights is worth a second try. In a new user namespace the child
    // holds full capabilities, and the mount namespace made with it belongs to that user
    // namespace. Unsharing in the parent would change the process for the tests that follow.
    if (fs < 0 && errno == EPERM && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0)
      fs = static_cast<int>(::syscall(SYS_fsopen, "tmpfs", FSOPEN_CLOEXEC));
    // Codes 77 to 79 tell the parent which step was refused. _exit ends the child without running
    // the exit handlers or flushing the buffers it inherited from the test program.
    if (fs < 0) ::_exit(77);
    if (::syscall(SYS_fsconfig, fs, FSCONFIG_CMD_CREATE, nullptr, nullptr, 0) != 0) ::_exit(78);
    const int mounted = static_cast<int>(::syscall(SYS_fsmount, fs, FSMOUNT_CLOEXEC, MOUNT_ATTR_RDONLY));
    if (mounted < 0) ::_exit(79);
    // /proc/self means the process that looks it up, so this path works only in the child and only
    // while the descriptor is open.
    const std::string root = "/proc/self/fd/" + std::to_string(mounted);
    // The file does not exist on the empty mount, so its answer has to come from the folder above
    // it.
    const bool readOnly = !IsNotOnCDROM(root) && !IsNotOnCDROM(root + "/REC00001.kvf");
    ::_exit(readOnly ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // An exit status means something only after a normal exit; a child killed by a signal fails
  // here.
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) >= 77 && WEXITSTATUS(status) <= 79)
    GTEST_SKIP() << "no file system may be mounted here (an ordinary user inside a chroot), step "
                 << WEXITSTATUS(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a file on a read-only mount is on a read-only medium";
}

TEST(LibraryFile, IsTheModuleHoldingTheCode) {
  // Linked into this test program, the code's module is the program itself.
  EXPECT_EQ(LibraryFilePath(), fs::canonical("/proc/self/exe").string());
}

TEST(LibraryTexts, ZeroTextsAndResources) {
  EXPECT_EQ(StrFromZeroText(std::string(300, 'a').c_str()), std::string(255, 'a'));
  EXPECT_EQ(StrFromZeroText("abc"), "abc");
  EXPECT_EQ(StrFromZeroText(nullptr), "");
  EXPECT_EQ(LoadResText(11002), "");
  EXPECT_EQ(LoadRevisionText(11002), "$Revision: 0 $");
  // 0x10000 + 11003 is 76539, which does not fit in 16 bits, yet the answer is the same as for a
  // small number.
  EXPECT_EQ(LoadRevisionText(0x10000 + 11003), "$Revision: 0 $");
}

}  // namespace
}  // namespace sfygox
