// The lock files by which the serial ports of this library and of terminal programs tell each other that a
// port is taken: which lock stands for which port, and when an open port's lock goes.
#include "transport/uucp_lock.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "transport/serial_port.h"
#include "test_lock_folder.h"

namespace sfygox {
namespace {

namespace fs = std::filesystem;

// A pseudo-terminal of the test's own: the master held here, the slave's path for the port to open.
struct Pty {
  Pty() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0) path = ::ptsname(master);
  }
  ~Pty() {
    if (master >= 0) ::close(master);
  }
  int master = -1;
  std::string path;
};

// A folder of the test's own, removed at the end.
struct Folder {
  Folder() {
    char tmpl[] = "/tmp/pulvo-ports-XXXXXX";
    if (::mkdtemp(tmpl) != nullptr) path = tmpl;
  }
  ~Folder() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
  std::string path;
};

void WriteLock(const std::string& file, long pid) {
  std::ofstream(file) << std::string(10 - std::to_string(pid).size(), ' ') << pid << "\n";
}

// A live process other than this one: the program that runs the test.
const long kOtherProgram = ::getppid();

TEST(UucpLock, ALockStandsForItsWholePort) {
  const std::string locks = testing_support::LockFolderOfThisProgram().path;
  ASSERT_FALSE(locks.empty());
  struct Case {
    const char* lockName;
    const char* port;
    bool held;
    const char* why;
  } cases[] = {
      {"LCK..ttyUSB1", "/dev/ttyUSB1", true, "a port below /dev by its name there"},
      {"LCK..pts_3", "/dev/pts/3", true, "a nested device by its path below /dev"},
      {"LCK..3", "/dev/pts/3", true, "a nested device by its own name, as some programs write it"},
      {"LCK..serial_by-id_usb-x", "/dev/serial/by-id/usb-x", true, "a link below /dev by its path there"},
      {"LCK.._tmp_a_port", "/tmp/a/port", true, "a port outside /dev by its whole path"},
      {"LCK.._tmp_a_port", "/tmp/b/port", false, "a port of the same name in another folder is another port"},
      {"LCK.._tmp_a_port", "/tmp/b/../a/port", true, "the same port by a roundabout path"},
      {"LCK..port", "/tmp/b/port", false, "the base name alone stands for no port outside /dev"},
      {"LCK..ttyUSB1", "/dev/ttyUSB10", false, "a lock of another port"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    WriteLock(locks + "/" + c.lockName, kOtherProgram);
    EXPECT_EQ(UucpLockHeld(c.port), c.held) << c.lockName << " and " << c.port;
    fs::remove(locks + "/" + c.lockName);
  }
}

// Two pseudo-terminals reached by links of one name in two folders are two ports: both open at once.
TEST(UucpLock, PortsOfOneNameInTwoFoldersOpenTogether) {
  Pty first, second;
  ASSERT_FALSE(first.path.empty());
  ASSERT_FALSE(second.path.empty());
  Folder folder;
  ASSERT_FALSE(folder.path.empty());
  const std::string a = folder.path + "/A/port";
  const std::string b = folder.path + "/B/port";
  fs::create_directories(folder.path + "/A");
  fs::create_directories(folder.path + "/B");
  fs::create_symlink(first.path, a);
  fs::create_symlink(second.path, b);

  TComm portA, portB;
  portA.SetDeviceName(a);
  portB.SetDeviceName(b);
  ASSERT_NO_THROW(portA.Open());
  try {
    portB.Open();
  } catch (const ECommError& e) {
    ADD_FAILURE() << "the second port was refused: " << e.what();
  }
  EXPECT_TRUE(portB.Enabled());
  EXPECT_TRUE(UucpLockHeld(a));
  EXPECT_TRUE(UucpLockHeld(b));
  portA.Close();
  EXPECT_FALSE(UucpLockHeld(a)) << "the close gave the lock of A back";
  EXPECT_TRUE(UucpLockHeld(b)) << "and only that lock";
  portB.Close();
  EXPECT_FALSE(UucpLockHeld(b));
}

// The close gives the lock back before it gives the device up: once the descriptor is closed, the device
// (a pseudo-terminal's number above all) may go to another opener at once, who must not meet this port's
// lock. The order is read from one inotify queue, which keeps the order in which things happened.
TEST(UucpLock, TheLockGoesBeforeTheDeviceIsClosed) {
  const std::string locks = testing_support::LockFolderOfThisProgram().path;
  Pty pty;
  ASSERT_FALSE(pty.path.empty());
  TComm port;
  port.SetDeviceName(pty.path);
  ASSERT_NO_THROW(port.Open());
  ASSERT_TRUE(UucpLockHeld(pty.path));

  const int events = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(events, 0);
  const int lockWatch = ::inotify_add_watch(events, locks.c_str(), IN_DELETE);
  const int deviceWatch = ::inotify_add_watch(events, pty.path.c_str(), IN_CLOSE_WRITE | IN_CLOSE_NOWRITE);
  ASSERT_GE(lockWatch, 0);
  ASSERT_GE(deviceWatch, 0);
  port.Close();

  std::vector<std::string> order;
  alignas(inotify_event) char buf[4096];
  for (ssize_t n; (n = ::read(events, buf, sizeof buf)) > 0;) {
    for (char* p = buf; p < buf + n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(p);
      if (e->wd == lockWatch && (e->mask & IN_DELETE) != 0) order.push_back("lock removed");
      if (e->wd == deviceWatch && (e->mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE)) != 0) order.push_back("device closed");
      p += sizeof(inotify_event) + e->len;
    }
  }
  ::close(events);
  EXPECT_EQ(order, (std::vector<std::string>{"lock removed", "device closed"}));
}

}  // namespace
}  // namespace sfygox
