// Tests of read-only files and refused permissions that mean something also when the suite runs as root:
// while an object of this class lives, the calling thread has set aside the administrator's power to read,
// write and change any file (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER), so that permissions
// refuse it as they refuse an ordinary user. The powers come back at the end. For an ordinary user it
// changes nothing. The calls under test must run on the thread that made it. Further powers to set aside
// may be given as a mask of capability bits (1u << CAP_SYS_PTRACE: looking into other users' processes).
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace sfygox::testing {

class TWithoutFilePrivileges {
 public:
  explicit TWithoutFilePrivileges(unsigned alsoSetAside = 0) {
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER) | alsoSetAside);
    lowered_ = ::syscall(SYS_capset, &header_, lowered) == 0;
  }
  ~TWithoutFilePrivileges() {
    if (lowered_) ::syscall(SYS_capset, &header_, saved_);
  }
  TWithoutFilePrivileges(const TWithoutFilePrivileges&) = delete;
  TWithoutFilePrivileges& operator=(const TWithoutFilePrivileges&) = delete;

  // Permissions now bind this thread: it is an ordinary user, or root without those powers.
  bool Bound() const { return ::geteuid() != 0 || lowered_; }

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
  bool lowered_ = false;
};

}  // namespace sfygox::testing
