// The cases every writer that replaces a user's file must pass: the file stays what it was (a link stays a
// link and its file is written, the mode, a user's extended attribute and another user's ownership stay),
// a link that names nothing is replaced itself, a new file gets the usual mode, and a file with two names
// is refused. The device library's writer and the programs' writer run the same table.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <set>
#include <string>

namespace sfygox::testing {

// What stands at the written name before the write.
enum class TStanding {
  Nothing,   // no file: a new one is made
  File,      // a file
  Link,      // a link in another folder that names the file ("../real/rec.ini")
  LinkChain, // a link that names a link that names the file
  Dangling,  // a link that names nothing
  TwoNames,  // a file with a second name (a hard link) beside it
};

struct TKeptFileCase {
  const char* name;  // the case's name in the test's name
  TStanding standing;
  mode_t mode;       // the file's mode before; for a new file the mode it must get
  mode_t umask;      // the process's umask during the write
  bool attribute;    // the file carries an extended attribute of the user
  bool foreign;      // the file belongs to another user (nobody); only root may write it so
  bool written;      // the write succeeds
  const char* why;
};

inline void PrintTo(const TKeptFileCase& c, std::ostream* os) { *os << c.name << " (" << c.why << ")"; }

inline constexpr TKeptFileCase kKeptFileCases[] = {
    {"LinkWrittenThrough", TStanding::Link, 0640, 022, false, false, true,
     "a link is written through to its file and stays a link"},
    {"LinkChainWrittenThrough", TStanding::LinkChain, 0640, 022, false, false, true,
     "a link to a link: the file at the end is written, both links stay"},
    {"ModeKept", TStanding::File, 0604, 022, false, false, true, "the mode stays, neither wider nor narrower"},
    {"ReadOnlyModeKept", TStanding::File, 0444, 022, false, false, true, "a file without write permission keeps it"},
    {"AttributeKept", TStanding::File, 0640, 022, true, false, true, "a user's extended attribute stays"},
    {"AttributeKeptThroughLink", TStanding::Link, 0600, 022, true, false, true,
     "the file behind a link keeps its attribute"},
    {"OwnerKept", TStanding::File, 0644, 022, false, true, true, "a file of another user stays his"},
    {"DanglingLinkReplaced", TStanding::Dangling, 0644, 022, false, false, true,
     "a link that names nothing stands for itself: a file takes its place, nothing is made where it pointed"},
    {"NewFileUsualMode", TStanding::Nothing, 0644, 022, false, false, true, "a new file gets what the umask gives"},
    {"NewFilePrivateUmask", TStanding::Nothing, 0600, 077, false, false, true, "a private umask keeps it private"},
    {"NewFileGroupUmask", TStanding::Nothing, 0664, 002, false, false, true, "a group's umask lets the group write"},
    {"TwoNamesRefused", TStanding::TwoNames, 0644, 022, false, false, false,
     "a new file would leave the other name with the old content: both keep it"},
};

// The bytes of a file; empty when it cannot be read.
inline std::string FileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string Octal(mode_t mode) {
  char text[16];
  std::snprintf(text, sizeof text, "0%o", static_cast<unsigned>(mode & 07777));
  return text;
}

inline std::set<std::string> NamesIn(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// Runs one case against a writer (path, bytes -> written); a case this process or this file system
// cannot show is skipped with the reason.
inline void CheckKeptFileCase(const TKeptFileCase& c,
                              const std::function<bool(const std::string& path, const std::string& bytes)>& write) {
  namespace fs = std::filesystem;
  constexpr const char* kAttribute = "user.pulvo.note";
  constexpr char kNote[] = "ward 3";
  if (c.foreign && ::geteuid() != 0) GTEST_SKIP() << "only the administrator may give a file to another user";

  std::string pattern = (fs::temp_directory_path() / "pulvo-kept-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path root = pattern;
  struct Cleanup {
    fs::path root;
    ~Cleanup() {
      std::error_code ec;
      fs::remove_all(root, ec);
    }
  } cleanup{root};
  const fs::path real = root / "real", view = root / "view";
  fs::create_directory(real);
  fs::create_directory(view);
  const fs::path file = real / "rec.ini";

  // The written name, and the file that must hold the new content.
  fs::path written = file;
  fs::path holder = file;
  std::set<std::string> realNames{"rec.ini"}, viewNames;
  if (c.standing != TStanding::Nothing && c.standing != TStanding::Dangling) {
    std::ofstream(file, std::ios::binary) << "old";
    ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
    if (c.attribute && ::setxattr(file.c_str(), kAttribute, kNote, sizeof kNote, 0) != 0) {
      if (errno == ENOTSUP) GTEST_SKIP() << "the temporary folder's file system keeps no user attributes";
      FAIL() << std::strerror(errno);
    }
    if (c.foreign) {
      ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    }
  }
  switch (c.standing) {
    case TStanding::Nothing:
      break;
    case TStanding::File:
      break;
    case TStanding::Link:
      written = view / "rec.ini";
      fs::create_symlink("../real/rec.ini", written);
      viewNames = {"rec.ini"};
      break;
    case TStanding::LinkChain:
      written = view / "rec.ini";
      fs::create_symlink("../real/rec.ini", view / "middle.ini");
      fs::create_symlink("middle.ini", written);
      viewNames = {"rec.ini", "middle.ini"};
      break;
    case TStanding::Dangling:
      written = holder = view / "rec.ini";
      fs::create_symlink("../real/absent.ini", written);
      realNames.clear();
      viewNames = {"rec.ini"};
      break;
    case TStanding::TwoNames:
      fs::create_hard_link(file, real / "twin.ini");
      realNames.insert("twin.ini");
      break;
  }
  struct stat before {};
  const bool existed = ::stat(holder.c_str(), &before) == 0;

  const mode_t oldMask = ::umask(c.umask);
  const bool ok = write(written.string(), "new");
  ::umask(oldMask);

  EXPECT_EQ(ok, c.written);
  EXPECT_EQ(FileBytes(holder), c.written ? "new" : "old");
  EXPECT_EQ(NamesIn(real), realNames) << "no work file is left, and nothing is made where a link pointed";
  EXPECT_EQ(NamesIn(view), viewNames);
  struct stat after {};
  ASSERT_EQ(::lstat(holder.c_str(), &after), 0);
  EXPECT_TRUE(S_ISREG(after.st_mode));
  EXPECT_EQ(Octal(after.st_mode), Octal(c.mode)) << "the mode";
  if (existed) {
    EXPECT_EQ(after.st_uid, before.st_uid) << "the owner stays";
    EXPECT_EQ(after.st_gid, before.st_gid) << "the group stays";
  } else {
    EXPECT_EQ(after.st_uid, ::geteuid()) << "a new file is the writer's";
  }
  if (c.standing == TStanding::Link || c.standing == TStanding::LinkChain) {
    EXPECT_TRUE(fs::is_symlink(written)) << "the link stays a link";
    std::error_code ec;
    EXPECT_EQ(fs::read_symlink(written, ec), fs::path(c.standing == TStanding::Link ? "../real/rec.ini" : "middle.ini"));
  }
  if (c.attribute) {
    char value[64] = {};
    const ssize_t n = ::getxattr(holder.c_str(), kAttribute, value, sizeof value);
    EXPECT_EQ(n, static_cast<ssize_t>(sizeof kNote)) << "the attribute stays";
    EXPECT_STREQ(value, kNote);
  }
  if (c.standing == TStanding::TwoNames) {
    struct stat twin {};
    ASSERT_EQ(::stat((real / "twin.ini").c_str(), &twin), 0);
    EXPECT_EQ(twin.st_ino, after.st_ino) << "both names stay on one file";
    EXPECT_EQ(after.st_nlink, 2u);
  }
}

}  // namespace sfygox::testing
