// Monitors behind FTDI adapters driven directly: the adapters of the tests' own driver are wired to the
// simulated monitor's line, and the line settings the library gives an adapter reach the monitor as a real
// adapter's UART would set them. Two cable adapters make "any adapter" ambiguous; the adapter types tell
// the generations; a monitor found on an adapter is remembered with its interface.
#include <fstream>
#include <sstream>

#include "link/interface_list.h"
#include "link/monitor_open.h"
#include "monitor_fixture.h"
#include "sim_recording.h"
#include "transport/ftdi_binding.h"
#include "transport/tests/fake_ftdi.h"
#include "wire.h"

namespace sfygox {
namespace {

using testing_support::FakeFtdi;

// Opens simulated monitors through the library's FTDI path with a fake driver installed, and
// judges the outcome by the wizard state, the line settings the fake recorded and the simulator's
// own counters. StartBehindAdapter joins the parts: the adapter is wired to the simulator's device
// path, while line settings travel separately, through the lineChanged callback, to its wire. It
// replaces the adapter list, so a test that alters an adapter must do so afterwards. The last test
// skips the library's open and drives the port device itself.
constexpr int kFtdiKind = pdt_FTDI;

class MonitorFtdi : public MonitorFixture {
 protected:
  void SetUp() override {
    MonitorFixture::SetUp();
    SetFtdiDriverForTests(&fake_);
  }
  // The base goes first: it waits for a running operation and closes the monitor and the port
  // while the fake driver is still installed. The driver pointer is cleared afterwards, before
  // fake_ is destroyed with the test object.
  void TearDown() override {
    MonitorFixture::TearDown();
    SetFtdiDriverForTests(nullptr);
  }

  // A simulated monitor of the model behind a monitor cable's adapter (list index 0), with more adapters
  // after it when asked.
  monitorsim::MonitorModel& StartBehindAdapter(uint8_t model, std::vector<FakeFtdi::Adapter> more = {}) {
    // The image stays in image_ so that a test can compare a download with its source. No model
    // byte is passed, so StartMonitor takes the model from the image: up to 2 gives a
    // ClassicMonitor, anything above a TabledMonitor.
    monitorsim::MonitorModel& m =
        StartMonitor(image_ = monitorsim::BuildMemoryImage(monitorsim::GenerateRecording(2, model, 2), {.model = model}));
    FakeFtdi::Adapter cable;
    cable.wiredTo = sim_->DevicePath();
    fake_.adapters = {cable};
    fake_.adapters.insert(fake_.adapters.end(), more.begin(), more.end());
    monitorsim::Wire& wire = sim_->wire();
    // The callback keeps a reference into sim_, so sim_ must not be replaced while the fake can
    // still report settings. The base TearDown stops sim_ but does not destroy it.
    fake_.lineChanged = [&wire](const FakeFtdi::Line& l) {
      const char parities[] = {'N', 'O', 'E', 'M', 'S'};
      // Stop bit code 0 means one stop bit on an adapter, so only code 2 is passed on as two.
      // Parity is an index into the letters: 0 gives N, 2 gives E.
      wire.SetCableLine(monitorsim::LineSettings{static_cast<int>(l.baud), l.wordLength, parities[l.parity % 5],
                                                 l.stopBits == 2 ? 2 : 1});
    };
    return m;
  }

  // Unlike the fixture's Open, a refused selection is no test failure here; its state is returned,
  // so a test can expect the refusal.
  uint8_t OpenOn(int kind, int port) {
    if (SetInterfaceAndPort(kind, port) != 0xFFFF) return GetCurrentWizardState();
    if (!BeginOpenMonitor()) return GetCurrentWizardState();
    return Wait();
  }

  FakeFtdi fake_;
};

FakeFtdi::Adapter Cable(const std::string& serial) {
  FakeFtdi::Adapter a;
  a.serial = serial;
  return a;
}

TEST_F(MonitorFtdi, TwoCableAdaptersWithAnyAdapterChosenGiveState29AndNothingIsSent) {
  monitorsim::MonitorModel& m = StartBehindAdapter(4, {Cable("B2")});
  EXPECT_EQ(OpenOn(kFtdiKind, -1), SFX_SEVERAL_USB_CONVERTERS);
  // The state alone would not tell whether something was sent before the refusal; these counters
  // do.
  EXPECT_EQ(m.stats().connectBytes, 0);
  EXPECT_EQ(m.stats().wakeUps, 0);
  EXPECT_EQ(fake_.opens[0] + fake_.opens[1], 0) << "no adapter was opened";

  TInterfaceInfo request{};
  request.PortDeviceType = pdt_FTDI;
  EXPECT_EQ(PrepareSfygoPortList(&request), 2) << "the list is still built";
  EXPECT_EQ(GetCurrentWizardState(), SFX_SEVERAL_USB_CONVERTERS);

  // Naming the adapter makes it definite.
  EXPECT_EQ(OpenOn(kFtdiKind, 0), SFX_OK);
}

TEST_F(MonitorFtdi, AMonitorIsFoundOverItsCableAndReadOut) {
  monitorsim::MonitorModel& m = StartBehindAdapter(4);
  ASSERT_EQ(OpenOn(kFtdiKind, -1), SFX_OK);
  const FakeFtdi::Line& l = fake_.lines[0];
  EXPECT_EQ(l.baud, 115200u) << "the maximum baud rate, the only one tried on an adapter";
  EXPECT_EQ(l.wordLength, 8);
  EXPECT_EQ(l.stopBits, 0);
  EXPECT_EQ(l.parity, 0);
  EXPECT_EQ(l.latency, 1);
  EXPECT_EQ(m.stats().lineRefusals, 0) << "every byte came on the line the monitor speaks";
  BPInfoBuffers b;
  ASSERT_TRUE(GetCurrentBPInfo(&b.rec));
  EXPECT_STREQ(b.rec._PatID, "SIM00003");
  const std::string path = dir_ + "ftdi.kvf";
  ASSERT_EQ(Save(path), SFX_DATA_SAVED);
  const int32_t h = OpenKVFFile(path.c_str());
  ASSERT_GT(h, 0);
  // image_ is what the simulator served, so this compares the saved file with its source.
  EXPECT_EQ(GetMeasCount(h), static_cast<int16_t>(image_.readings.size()));
  FreeKVFFile(h);
}

TEST_F(MonitorFtdi, AClassicMonitorAnswersOnAnAdapterOnlyAtARateItSpeaks) {
  StartBehindAdapter(2);
  EXPECT_EQ(OpenOn(kFtdiKind, 0), SFX_MONITOR_NOT_FOUND) << "115200 baud only: a classic monitor does not hear it";
  // The argument is an index, not a rate: 10 selects 57600 baud. An adapter is tried only at the
  // maximum rate, so lowering the maximum is what moves the attempt.
  ASSERT_TRUE(SetMaxBaudRate(10));
  EXPECT_EQ(OpenOn(kFtdiKind, 0), SFX_OK) << "57600 baud";
  EXPECT_EQ(fake_.lines[0].baud, 57600u);
}

TEST_F(MonitorFtdi, AnFtXAdapterLeadsToNoOlderGenerationMonitor) {
  monitorsim::MonitorModel& m = StartBehindAdapter(4);
  fake_.adapters[0].type = kFtTypeXSeries;
  fake_.adapters[0].description = "FT230X Basic UART";
  // The steps of OpenOn are written out because the platform mask is read between selecting and
  // opening. 0x10 is bit 4 alone.
  ASSERT_EQ(SetInterfaceAndPort(kFtdiKind, -1), 0xFFFF);
  EXPECT_EQ(PlatformMaskOfInterface(), 0x10) << "the newest generation's cable";
  ASSERT_TRUE(BeginOpenMonitor());
  EXPECT_EQ(Wait(), SFX_SDK_NOT_BOUND) << "only the newest generation's SDK could answer there, and it is missing";
  EXPECT_EQ(m.stats().connectBytes, 0) << "the older generations' link was not tried";
}

TEST_F(MonitorFtdi, TheMonitorFoundOnAnAdapterIsRememberedWithIt) {
  StartBehindAdapter(4);
  sim_->model().SetSerialNumber(0x00A1B2C3);
  TInterfacePortFilter filter{1u << pdt_FTDI, 0x1F};
  ASSERT_EQ(BuildDevInterfaceList(&filter), 1);
  TDevInterfaceLib entry{};
  ASSERT_TRUE(GetDevInterfaceByIndex(0, &entry));
  EXPECT_STREQ(entry.Path, "USB (FTDI)");
  // 0x0E is bits 1 to 3, before a monitor has been met. The open below narrows the set to the
  // single bit of the platform found.
  EXPECT_EQ(entry.PossiblePlatformSet, 0x0Eu) << "an FT232R cable: the older generations";
  EXPECT_STREQ(entry.MonitorSerialNumber, "") << "nothing remembered yet";

  ASSERT_EQ(OpenOn(kFtdiKind, entry.PortNum), SFX_OK);
  TInterfaceList& list = InterfaceList();
  ASSERT_EQ(list.Stored().Count(), 1u);
  const TStoredInterface& item = list.Stored().Item(0);
  // The A1B2C3D4 at the end is not the monitor's serial number, 00A1B2C3, which has its own field.
  EXPECT_EQ(item.Signature, "FT232R_USB_UART_A1B2C3D4");
  EXPECT_EQ(item.SerialNumber, "00A1B2C3");
  EXPECT_EQ(item.MonTypeShrt, "Pulvo Tamo");
  EXPECT_EQ(item.PlatformId, eplidTessam);
  // Reading the file back shows that the entry reached the disk and not only the list in memory.
  std::ifstream file(list.Stored().FileName());
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_NE(text.str().find("[InterfaceList]\nil_000={\"Signature\":\"FT232R_USB_UART_A1B2C3D4\""), std::string::npos)
      << text.str();

  TDevInterfaceLib current{};
  ASSERT_TRUE(UpdateCurrentDevInterface(&current));
  EXPECT_STREQ(current.MonitorSerialNumber, "00A1B2C3");
  EXPECT_EQ(current.PossiblePlatformSet, 1u << eplidTessam);
  EXPECT_STREQ(current.MonTypeShrt, "Pulvo Tamo");
  CloseCurrMonitor();

  // The next search tells what was met there, under the same handle.
  ASSERT_EQ(BuildDevInterfaceList(&filter), 1);
  TDevInterfaceLib again{};
  ASSERT_TRUE(GetDevInterfaceByHandle(entry.Handle, &again));
  EXPECT_STREQ(again.MonitorSerialNumber, "00A1B2C3");
  EXPECT_STREQ(again.MonTypeShrt, "Pulvo Tamo");
  EXPECT_EQ(again.PossiblePlatformSet, 1u << eplidTessam);
}

TEST_F(MonitorFtdi, AFrameOnALineSetOtherwiseIsNotHeard) {
  // The monitor's line is 8 data bits, no parity, one stop bit: anything else it takes for noise.
  struct Case {
    PortKind kind;
    int32_t parity, dataBits, stopBits;
    bool heard;
    const char* why;
  } cases[] = {
      {PortKind::pdt_FTDI, 0, 8, 1, true, "an adapter set as the monitor speaks"},
      {PortKind::pdt_FTDI, 3, 8, 1, false, "even parity"},
      {PortKind::pdt_FTDI, 0, 7, 1, false, "seven data bits"},
      {PortKind::pdt_FTDI, 0, 8, 2, false, "two stop bits"},
      {PortKind::pdt_COM, 0, 8, 1, true, "a serial port set as the monitor speaks"},
      {PortKind::pdt_COM, 1, 8, 1, false, "a serial port with odd parity"},
  };
  monitorsim::MonitorModel& m = StartBehindAdapter(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The counter runs on across the cases, so each one compares with its value at the start.
    const int refusals = m.stats().lineRefusals;
    const int32_t port = c.kind == PortKind::pdt_FTDI ? 0 : kPort;
    // Without this the wire would keep the two stop bits of the last adapter case, and the first
    // serial port case would not be heard.
    if (c.kind == PortKind::pdt_COM) sim_->wire().SetCableLine(std::nullopt);  // no adapter in between
    TPortDevice& p = CurrentPort();
    p.Init(c.kind, port, kBaudIndex115200, c.parity, c.dataBits, c.stopBits);
    ASSERT_EQ(p.PortState(), kPortOpen);
    uint8_t answer = 0;
    bool heard = false;
    // At most ten pairs of 0x0D and 0x00 are sent, with a short wait after each byte. Only an
    // answer of exactly 1 counts as heard; any other byte lets the loop go on.
    for (int n = 0; n < 20 && !heard; ++n) {
      p.WriteByte(n % 2 == 0 ? 0x0D : 0x00);  // the table-driven connect code
      heard = WaitByte(p, 20, answer) == ByteWait::kByte && answer == 1;
    }
    EXPECT_EQ(heard, c.heard);
    if (!c.heard) {
      // Silence could have other causes; a risen count shows that bytes arrived and were refused
      // for their line settings.
      EXPECT_GT(m.stats().lineRefusals, refusals);
    }
    if (heard) {
      p.WriteByte(0x00);  // the end of the link: the monitor waits for the next connect
      p.WriteByte(0x0D);
      WaitByte(p, 50, answer);
    }
    p.Done();
  }
}

}  // namespace
}  // namespace sfygox
