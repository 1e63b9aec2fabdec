// COM port discovery over a device tree of the test's own making, the port map and its overrides, and
// the probe of single ports.
#include "transport/com_ports.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "classic_monitor.h"
#include "monitor_sim.h"
#include "transport/serial_port.h"
#include "transport/uucp_lock.h"
#include "test_lock_folder.h"

namespace sfygox {
namespace {

namespace fs = std::filesystem;

// Checks port discovery, the port map, probing and lock files against a made-up sysfs and /dev
// tree in a temporary folder. The fixture builds the tree and points the scanner at it; the tests
// then compare what ScanComPorts, ProbeComPort and the table builders report for known port
// numbers, such as 1 for ttyS0, 65 for ttyUSB0 and 161 for ttyACM0. Simulated monitors supply
// pseudo-terminals where a port must really open. Roots, overrides, the environment variable and
// the lock folder are process-wide, so whatever a test changes must be restored.
void WriteFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << text << "\n";
}

// A device tree with built-in, FTDI, other USB and ACM ports, ports of the Bluetooth and infrared drivers,
// and a console.
class ComPortsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/pulvo-sysfs-XXXXXX";
    root_ = mkdtemp(tmpl);
    sys_ = root_ / "sys";
    dev_ = root_ / "dev";
    fs::create_directories(dev_);
    AddUart("ttyS0", "4");
    AddUart("ttyS1", "0");  // a UART slot with no UART
    AddUsb("ttyUSB0", "ftdi_sio", "FT232R USB UART");
    AddUsb("ttyUSB1", "pl2303", "USB-Serial Controller");
    AddUsb("ttyUSB2", "cp210x", "USB VIRTUAL COM PORT");
    AddUsb("ttyUSB3", "ircomm-tty", "Serial Port");
    AddUsb("ttyACM0", "cdc_acm", "Pulvo Cable");
    AddUsb("ttyACM1", "rfcomm", "Serial Port");
    AddUsb("ttyACM2", "cdc_acm", "BT IR Link Cable");
    fs::create_directories(sys_ / "class/tty/tty1");  // a console: no device behind it
    // The roots are switched once the tree is complete, so a scan under them finds all the ports.
    SetComPortRoots(sys_.string(), dev_.string());
  }
  // Undoes the process-wide settings even for tests that never touched them. remove_all deletes
  // the tree's symbolic links as links and does not follow them.
  void TearDown() override {
    SetComPortRoots("/sys", "/dev");
    ClearComPortOverrides();
    unsetenv("SFYGOX_COM_PORTS");
    fs::remove_all(root_);
  }

  // Builds the links of a built-in port: class/tty/<name>/device leads to the device folder, whose
  // driver link leads to the serial driver. Writing the type file first also creates the class
  // folder that the device link is placed in. Each name can be added only once, as creating an
  // existing link throws.
  void AddUart(const std::string& name, const std::string& type) {
    const fs::path device = sys_ / "devices/pnp0/00:05" / "tty" / name;
    fs::create_directories(device);
    WriteFile(sys_ / "class/tty" / name / "type", type);
    fs::create_directory_symlink(device, sys_ / "class/tty" / name / "device");
    fs::create_directories(sys_ / "bus/pnp/drivers/serial");
    fs::create_directory_symlink(sys_ / "bus/pnp/drivers/serial", device / "driver");
    WriteFile(dev_ / name, "");
  }
  // The idVendor and product files lie two levels above the folder that the device link points to,
  // as usbDevice/1-1:1.0/<name>. All the adapters get the same vendor number, yet only ttyUSB0 is
  // expected as FTDI, so the vendor alone cannot decide the kind.
  void AddUsb(const std::string& name, const std::string& driver, const std::string& product) {
    const fs::path usbDevice = sys_ / "devices/pci0/usb1" / ("1-" + name);
    const fs::path iface = usbDevice / "1-1:1.0" / name;
    fs::create_directories(iface);
    WriteFile(usbDevice / "idVendor", "0403");
    WriteFile(usbDevice / "product", product);
    fs::create_directories(sys_ / "class/tty" / name);
    fs::create_directory_symlink(iface, sys_ / "class/tty" / name / "device");
    fs::create_directories(sys_ / "bus/usb-serial/drivers" / driver);
    fs::create_directory_symlink(sys_ / "bus/usb-serial/drivers" / driver, iface / "driver");
    WriteFile(dev_ / name, "");
  }

  fs::path root_, sys_, dev_;
};

TEST_F(ComPortsTest, ScanFindsPortsWithTheirKinds) {
  ComPortTable kinds{}, present{};
  ScanComPorts(kinds, present);
  struct Case {
    int port;
    uint8_t present, kind;
    const char* why;
  } cases[] = {
      {1, 1, kComKindBuiltIn, "ttyS0: a built-in UART"},
      {2, 0, 0, "ttyS1: a slot without a UART"},
      {65, 1, kComKindFtdi, "ttyUSB0: an FTDI cable"},
      {66, 1, kComKindUsb, "ttyUSB1: another maker's USB adapter"},
      {67, 1, kComKindUsb, "ttyUSB2: an adapter whose name holds the letters BT and IR is a port like any"},
      {68, 0, 0, "ttyUSB3: a port of the infrared driver is left out"},
      {161, 1, kComKindUsb, "ttyACM0: a USB modem-class port"},
      {162, 0, 0, "ttyACM1: a port of the Bluetooth driver is left out"},
      {163, 1, kComKindUsb, "ttyACM2: letters in a name do not make a Bluetooth port"},
      {3, 0, 0, "nothing else"},
  };
  for (const auto& c : cases) {
    // Ports count from 1 and the tables from 0: port 65 is entry 64.
    EXPECT_EQ(present[static_cast<std::size_t>(c.port - 1)], c.present) << c.why;
    EXPECT_EQ(kinds[static_cast<std::size_t>(c.port - 1)], c.kind) << c.why;
  }
  EXPECT_EQ(ComPortDevicePath(65), (dev_ / "ttyUSB0").string());
  EXPECT_EQ(ComPortDevicePath(2), "");
}

TEST_F(ComPortsTest, OverridesAndTheEnvironmentMapPortsToDevices) {
  monitorsim::MonitorSim sim(std::make_unique<monitorsim::ClassicMonitor>());
  SetComPortOverride(7, sim.DevicePath());
  // Two entries cannot be used: x is no number, and 300 lies beyond the 256 ports. The valid
  // entries before and after them, 8 and 65, must still take effect.
  setenv("SFYGOX_COM_PORTS", "8=/dev/null;x=1;300=/dev/null;65=/dev/zero", 1);
  ComPortTable kinds{}, present{};
  ScanComPorts(kinds, present);
  EXPECT_EQ(present[6], 1);
  EXPECT_EQ(kinds[6], kComKindSoftware);
  EXPECT_EQ(ComPortDevicePath(7), sim.DevicePath());
  EXPECT_EQ(ComPortDevicePath(8), "/dev/null");
  EXPECT_EQ(ComPortDevicePath(65), "/dev/zero") << "a setting overrides a discovered port";
}

TEST_F(ComPortsTest, ProbeTellsFreeInUseAndAbsent) {
  monitorsim::MonitorSim sim(std::make_unique<monitorsim::ClassicMonitor>());
  SetComPortOverride(9, sim.DevicePath());
  // 0 and 257 lie just outside the range 1 to 256. Port 2 is inside it and has a device node, but
  // its slot has no UART.
  EXPECT_EQ(ProbeComPort(0, nullptr), kProbeAbsent);
  EXPECT_EQ(ProbeComPort(257, nullptr), kProbeAbsent);
  EXPECT_EQ(ProbeComPort(2, nullptr), kProbeAbsent);
  EXPECT_EQ(ProbeComPort(9, nullptr), kProbeFree);
  {
    // The holder keeps the device open for the length of this block, so the probe meets a port
    // that is taken.
    TComm holder;
    holder.SetDeviceName(sim.DevicePath());
    holder.Open();
    EXPECT_EQ(ProbeComPort(9, nullptr), kProbeInUse);
  }
  // A port that vanished after the scan still counts as present in the cached table, then the open finds
  // nothing.
  fs::remove(dev_ / "ttyACM0");
  EXPECT_EQ(ProbeComPort(161, nullptr), kProbeAbsent);
}

TEST_F(ComPortsTest, PortStatesProbeFtdiPortsOnlyWhenAsked) {
  std::array<PortStateEntry, kComPortCount> states{};
  // With false, the FTDI port is reported by kind only; its state stays absent although the scan
  // found it.
  FillPortStates(states, false);
  EXPECT_EQ(states[64].kind, kComKindFtdi);
  EXPECT_EQ(states[64].state, kProbeAbsent) << "FTDI ports are not opened unless asked";
  EXPECT_EQ(states[1].state, kProbeAbsent);
  FillPortStates(states, true);
  // The fake device node is a plain file: it opens, so it probes as free.
  EXPECT_EQ(states[64].state, kProbeFree);

  int32_t count = 0;
  std::array<ComPortAvailability, kComPortCount> table{};
  BuildComPortTable(count, table);
  EXPECT_EQ(count, 256);
  EXPECT_EQ(table[0].present, 1);
  EXPECT_EQ(table[0].free, 1);
  EXPECT_EQ(table[1].present, 0);
}


// A process that has ended: its number is a stale lock's.
pid_t EndedProcess() {
  const pid_t child = fork();
  // _exit leaves the child at once, without running the exit handlers or flushing the output
  // buffers it inherited from the test program.
  if (child == 0) _exit(0);
  // Until it is reaped, an ended child still occupies its process number and would look alive to a
  // signal check.
  waitpid(child, nullptr, 0);
  return child;
}

// Writes the number right-aligned in ten columns and a newline: 1234 becomes six spaces and the
// four digits. The number must not have more than ten characters, or the padding length would wrap
// round.
void WriteLock(const std::string& file, long pid) {
  std::ofstream(file) << std::string(10 - std::to_string(pid).size(), ' ') << pid << "\n";
}

TEST_F(ComPortsTest, LockFilesOfOtherProgramsAreHonoured) {
  const std::string locks = testing_support::LockFolderOfThisProgram().path;
  // An empty folder name would put the lock files below into the root directory.
  ASSERT_FALSE(locks.empty());
  struct Case {
    std::string lockName;
    // The parent process serves as the live holder: it is running during the test and is not this
    // program.
    long pid;
    uint8_t probe;
    const char* why;
  } cases[] = {
      {"LCK..ttyUSB1", getppid(), kProbeInUse, "a live terminal program holds ttyUSB1"},
      {"LCK..ttyUSB1", EndedProcess(), kProbeFree, "a stale lock: its process has ended"},
      {"LCK..ttyS0", getppid(), kProbeFree, "a lock of another port"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    WriteLock(locks + "/" + c.lockName, c.pid);
    // Port 66 is ttyUSB1 in each case, so the lock on ttyS0 must make no difference.
    EXPECT_EQ(ProbeComPort(66, nullptr), c.probe);
    // The file may already be gone after the probe of a stale lock; remove then just returns
    // false.
    std::filesystem::remove(locks + "/" + c.lockName);
  }
}

TEST_F(ComPortsTest, AnOpenTakesTheLockAndHonoursAnother) {
  monitorsim::MonitorSim sim(std::make_unique<monitorsim::ClassicMonitor>());
  const std::string device = sim.DevicePath();  // /dev/pts/N
  const std::string locks = testing_support::LockFolderOfThisProgram().path;
  // The part of the path after /dev/ names the lock, with its slash turned into an underscore:
  // /dev/pts/5 gives LCK..pts_5.
  const std::string name = "LCK..pts_" + device.substr(device.find_last_of('/') + 1);
  {
    TComm comm;
    comm.SetDeviceName(device);
    comm.Open();
    std::ifstream lock(locks + "/" + name);
    ASSERT_TRUE(lock.good()) << "the open took the lock " << name;
    long pid = 0;
    // Extraction skips the leading blanks of the padded number.
    lock >> pid;
    EXPECT_EQ(pid, getpid());
  }
  EXPECT_FALSE(fs::exists(locks + "/" + name)) << "the close gave it back";

  WriteLock(locks + "/" + name, getppid());  // minicom, say, holds the port
  TComm comm;
  comm.SetDeviceName(device);
  EXPECT_THROW(comm.Open(), ECommError);
  // A refused open must leave the object closed, because the same object is opened again below.
  EXPECT_FALSE(comm.Enabled());
  fs::remove(locks + "/" + name);

  // A lock folder this program may not write: the locks there are honoured, the open goes on.
  SetUucpLockFolder("/nonexistent/pulvo-locks");
  comm.Open();
  EXPECT_TRUE(comm.Enabled());
  comm.Close();
  // The folder setting outlives this test, so the shared one is put back for those that follow.
  SetUucpLockFolder(locks);
}

}  // namespace
}  // namespace sfygox
