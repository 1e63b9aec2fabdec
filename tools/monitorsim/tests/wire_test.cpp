// The simulator's line pulled: the port on it hangs up and its name vanishes, and the pseudo-terminal's
// number stays taken while the simulator lives, so that a port opened again by the vanished name never
// lands on a terminal that another test has just made.
#include "wire.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace monitorsim {
namespace {

int NumberOf(int master) {
  unsigned number = 0;
  return ::ioctl(master, TIOCGPTN, &number) == 0 ? static_cast<int>(number) : -1;
}

TEST(Wire, AHungUpLineKeepsItsNumberWhileTheSimulatorLives) {
  auto wire = std::make_unique<Wire>();
  const std::string name = wire->DevicePath();
  const int number = std::stoi(name.substr(name.find_last_of('/') + 1));
  const int port = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);  // the library's port
  ASSERT_GE(port, 0);

  wire->HangUp();
  pollfd p{port, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 0), 1);
  EXPECT_NE(p.revents & POLLHUP, 0) << "the port is hung up";
  EXPECT_FALSE(std::filesystem::exists(name)) << "the name has vanished";
  ::close(port);  // the library gives the lost port up

  // The kernel gives a new pseudo-terminal the lowest free number: were the number free, it would come
  // before any number above it.
  std::vector<int> made;
  for (int n = -1; n <= number;) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    made.push_back(master);
    n = NumberOf(master);
    ASSERT_GE(n, 0);
    EXPECT_NE(n, number) << "the hung-up line's number went to a new terminal";
    if (n == number) break;
  }
  for (const int master : made) ::close(master);
}

}  // namespace
}  // namespace monitorsim
