// The table-driven link against a simulated monitor of model byte 3: connect (also late, on the 520th
// send), the information block, retries, refusal without retry, the erased-page rule, and the rule for a
// memory block that arrives the same way twice with a wrong CRC.
#include "link/table_link.h"

#include <vector>

#include "sim_fixture.h"
#include "transport/ftdi_binding.h"
#include "transport/ftdi_driver.h"

namespace sfygox {
namespace {

using monitorsim::FaultKind;
namespace lr = link_result;
namespace tb = tabled;

class TableLinkTest : public SimFixture<monitorsim::TabledMonitor> {
 protected:
  void SetUp() override {
    SimFixture::SetUp();
    monitor().FillMemoryPattern(16 * 2048, 99);
  }
  std::vector<uint8_t> ReadQuarter(uint16_t quarter, uint8_t& result, int attempts = 0, int reconnections = 1) {
    std::vector<uint8_t> buffer(tb::BufferNeed(tb::kMemoryReadEntry));
    buffer[0] = static_cast<uint8_t>(quarter);
    buffer[1] = static_cast<uint8_t>(quarter >> 8);
    result = TableExchange(tb::kMemoryReadEntry, buffer, nullptr, attempts, reconnections, 0);
    return buffer;
  }
};

TEST_F(TableLinkTest, ConnectsAndReadsTheInformationBlock) {
  ASSERT_EQ(LinkConnectTabled(true), lr::kDone);
  EXPECT_TRUE(Link().linkUp);
  EXPECT_TRUE(Link().tableDriven);
  EXPECT_EQ(CurrentPort().BaudIndex(), kBaudIndex115200);
  std::array<uint8_t, 226> block{};
  ASSERT_EQ(ReadSignatureTabled(block), lr::kDone);
  EXPECT_EQ(block, monitor().InfoBlock());
  EXPECT_EQ(block[86], 3);
}

// A table-driven monitor behind an FTDI adapter that answers on the library's own thread: its answer is
// queued the moment the library's byte is written, so no second thread and no clock decide whether it comes
// within the 5 ms the library waits after each connect byte. It answers the connect code (0x0D, then 0x00)
// with the status 1 from the pair given on (0: never), and counts the bytes it heard.
class ConnectAnsweringAdapter : public FtdiDriver {
 public:
  explicit ConnectAnsweringAdapter(int answeredPair) : answeredPair_(answeredPair) {}
  int bytesHeard = 0;

  FtStatus CreateDeviceInfoList(uint32_t& count) override {
    count = 1;
    return kFtOk;
  }
  FtStatus GetDeviceInfoList(std::vector<FtDeviceInfo>& list) override {
    list.assign(1, FtDeviceInfo{});
    list[0].type = kFtType232R;
    return kFtOk;
  }
  FtStatus Open(int index, FtHandle& handle) override {
    handle = 1;
    return index == 0 ? kFtOk : kFtDeviceNotFound;
  }
  FtStatus Close(FtHandle) override { return kFtOk; }
  FtStatus SetFlowControlNone(FtHandle, uint8_t, uint8_t) override { return kFtOk; }
  FtStatus SetBaudRate(FtHandle, uint32_t) override { return kFtOk; }
  FtStatus SetDataCharacteristics(FtHandle, uint16_t, uint8_t, uint8_t) override { return kFtOk; }
  FtStatus SetTimeouts(FtHandle, uint32_t, uint32_t) override { return kFtOk; }
  FtStatus SetLatencyTimer(FtHandle, uint8_t) override { return kFtOk; }
  FtStatus GetQueueStatus(FtHandle, uint32_t& rx) override {
    rx = static_cast<uint32_t>(answer_.size());
    return kFtOk;
  }
  FtStatus GetStatus(FtHandle h, uint32_t& rx, uint32_t& tx, uint32_t& events) override {
    tx = events = 0;
    return GetQueueStatus(h, rx);
  }
  FtStatus Read(FtHandle, uint8_t* buffer, uint32_t count, uint32_t& got) override {
    for (got = 0; got < count && !answer_.empty(); ++got) {
      buffer[got] = answer_.front();
      answer_.erase(answer_.begin());
    }
    return kFtOk;
  }
  FtStatus Write(FtHandle, const uint8_t* buffer, uint32_t count, uint32_t& written) override {
    for (written = 0; written < count; ++written) {
      const uint8_t b = buffer[written];
      ++bytesHeard;
      if (previous_ == 0x0D && b == 0x00 && ++pairs_ >= answeredPair_ && answeredPair_ > 0) answer_.push_back(1);
      previous_ = b;
    }
    return kFtOk;
  }
  FtStatus SetDtr(FtHandle, bool) override { return kFtOk; }
  FtStatus SetRts(FtHandle, bool) override { return kFtOk; }

 private:
  int answeredPair_;
  int pairs_ = 0;
  int previous_ = -1;
  std::vector<uint8_t> answer_;
};

// The connect over that adapter; answers the link's result and the bytes the monitor heard.
std::pair<uint8_t, int> ConnectThroughAdapter(int answeredPair) {
  ConnectAnsweringAdapter adapter(answeredPair);
  SetFtdiDriverForTests(&adapter);
  SetCurrentInterface(PortKind::pdt_FTDI, 0);
  const uint8_t result = LinkConnectTabled(true);
  const bool closed = CurrentPort().PortState() == kPortClosed;
  CloseCurrentPort();
  SetFtdiDriverForTests(nullptr);
  EXPECT_EQ(closed, result != lr::kDone) << "closed on failure when asked, kept open on success";
  return {result, adapter.bytesHeard};
}

TEST_F(TableLinkTest, LateAnswerOnThe520thSendStillConnects) {
  // 259 connect codes go unanswered; the 260th pair ends with the 520th send.
  const auto [result, heard] = ConnectThroughAdapter(260);
  EXPECT_EQ(result, lr::kDone);
  EXPECT_EQ(heard, tb::kConnectSends);
}

TEST_F(TableLinkTest, MonitorThatNeverAnswersEndsAfter520Sends) {
  const auto [result, heard] = ConnectThroughAdapter(0);
  EXPECT_EQ(result, lr::kNoLink);
  EXPECT_EQ(heard, tb::kConnectSends);
}

TEST_F(TableLinkTest, MemoryQuarterArrivesWithItsCrc) {
  ASSERT_EQ(LinkConnectTabled(true), lr::kDone);
  uint8_t result = 0;
  const auto data = ReadQuarter(5, result);
  ASSERT_EQ(result, lr::kDone);
  const auto expect = monitor().MemoryRange(5 * 512, 512);
  EXPECT_TRUE(std::equal(expect.begin(), expect.end(), data.begin()));
}

TEST_F(TableLinkTest, BadCrcIsRetriedWithAReconnection) {
  ASSERT_EQ(LinkConnectTabled(true), lr::kDone);
  const int connects = stats().connectPairs;
  monitor().AddFault({FaultKind::kCorruptCrc, tb::kMemoryReadEntry, 1});
  uint8_t result = 0;
  const auto data = ReadQuarter(1, result);
  ASSERT_EQ(result, lr::kDone);
  EXPECT_EQ(stats().tableCommands[tb::kMemoryReadEntry], 2);
  EXPECT_EQ(stats().connectPairs, connects + 1) << "a reconnection after the failed attempt";
  const auto expect = monitor().MemoryRange(512, 512);
  EXPECT_TRUE(std::equal(expect.begin(), expect.end(), data.begin()));
}

TEST_F(TableLinkTest, RefusalEndsAtOnceWithoutRetry) {
  ASSERT_EQ(LinkConnectTabled(true), lr::kDone);
  monitor().AddFault({FaultKind::kRefuse, 5});
  std::vector<uint8_t> buffer(tb::BufferNeed(5));
  buffer[0] = 1;
  EXPECT_EQ(LinkTableCommand(5, buffer, nullptr, 0), lr::kRefused);
  EXPECT_EQ(stats().tableCommands[5], 1);
}

TEST_F(TableLinkTest, GivesUpWhenNoAttemptIsAnswered) {
  // Entry 9: three attempts of 200 ms, each failed one followed by a reconnection.
  ASSERT_EQ(LinkConnectTabled(true), lr::kDone);
  monitor().AddFault({FaultKind::kSilence, 9, 100});
  std::vector<uint8_t> buffer(tb::BufferNeed(9));
  EXPECT_EQ(LinkTableCommand(9, buffer, nullptr, 0), lr::kNoValidAnswer);
  EXPECT_EQ(stats().tableCommands[9], tb::kCommands[9].attempts);
  EXPECT_GE(stats().connectPairs, 1 + tb::kCommands[9].attempts) << "a reconnection after every failed attempt";
}

TEST_F(TableLinkTest, FailedReconnectionEndsTheExchange) {
  ASSERT_EQ(LinkConnectTabled(true), lr::kDone);
  monitor().AddFault({FaultKind::kSilence, 9, 100});
  monitor().AddFault({FaultKind::kSilence, tb::kConnectEntry, 100000});
  std::vector<uint8_t> buffer(tb::BufferNeed(9));
  EXPECT_EQ(LinkTableCommand(9, buffer, nullptr, 0), lr::kNoValidAnswer);
  EXPECT_EQ(stats().tableCommands[9], 1) << "no attempt after a reconnection that failed";
}

TEST_F(TableLinkTest, ErasedPageIsAcceptedForTheMemoryReadOnly) {
  monitor().ErasePage(2);  // quarters 8..11
  ASSERT_EQ(LinkConnectTabled(true), lr::kDone);
  uint8_t result = 0;
  const auto data = ReadQuarter(9, result);
  ASSERT_EQ(result, lr::kDone) << "512 bytes 0xFF with CRC bytes 0xFF 0xFF";
  EXPECT_TRUE(std::all_of(data.begin(), data.begin() + 512, [](uint8_t b) { return b == 0xFF; }));
  EXPECT_EQ(stats().tableCommands[tb::kMemoryReadEntry], 1);

  // Also when an earlier attempt was lost.
  monitor().AddFault({FaultKind::kSilence, tb::kMemoryReadEntry, 1});
  ReadQuarter(10, result);
  EXPECT_EQ(result, lr::kDone);

  // The same reply to another entry is a damaged block.
  monitor().AddFault({FaultKind::kErasedReply, tb::kText1Entry, 100});
  std::vector<uint8_t> text(tb::BufferNeed(tb::kText1Entry));
  EXPECT_EQ(TableExchange(tb::kText1Entry, text, nullptr, 2, 1, 0), lr::kNoValidAnswer);
}

TEST_F(TableLinkTest, MemoryBlockSentTwiceWithTheSameBadCrcIsTaken) {
  // A later attempt whose computed CRC equals that of the last failed one brings the block the monitor
  // holds: it is taken as it came instead of asking until the attempts run out.
  ASSERT_EQ(LinkConnectTabled(true), lr::kDone);
  const auto memory = monitor().MemoryRange(3 * 512, 512);
  struct Case {
    const char* why;
    std::vector<monitorsim::Fault> faults;
    int attempts;  // the attempt that takes the block
    int damagedByte;  // the byte that differs from the memory, -1 none
  };
  const Case cases[] = {
      {"a damaged stored CRC: the bytes are right, their CRC bytes wrong every time",
       {{FaultKind::kCorruptCrc, tb::kMemoryReadEntry, 100}}, 2, -1},
      {"the same damaged byte every time", {{FaultKind::kCorruptData, tb::kMemoryReadEntry, 100}}, 2, 256},
      {"damaged another way first, then twice the same way: taken on the third attempt",
       {{FaultKind::kCorruptDataVarying, tb::kMemoryReadEntry, 1}, {FaultKind::kCorruptData, tb::kMemoryReadEntry, 100}},
       3, 256},
      {"an unanswered attempt, then two alike",
       {{FaultKind::kCorruptData, tb::kMemoryReadEntry, 100}, {FaultKind::kSilence, tb::kMemoryReadEntry, 1}}, 3, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    monitor().ClearFaults();
    for (const monitorsim::Fault& f : c.faults) monitor().AddFault(f);
    const int before = stats().tableCommands[tb::kMemoryReadEntry];
    uint8_t result = 0;
    const auto data = ReadQuarter(3, result);
    ASSERT_EQ(result, lr::kDone);
    EXPECT_EQ(stats().tableCommands[tb::kMemoryReadEntry] - before, c.attempts);
    for (std::size_t i = 0; i < 512; ++i) {
      const uint8_t want = static_cast<int>(i) == c.damagedByte ? static_cast<uint8_t>(memory[i] ^ 0x10) : memory[i];
      ASSERT_EQ(data[i], want) << "byte " << i << ": the block as the monitor sent it";
    }
  }
}

TEST_F(TableLinkTest, DamagedBlocksThatDifferAreNeverTaken) {
  ASSERT_EQ(LinkConnectTabled(true), lr::kDone);
  // Every attempt brings another damaged block: no two share a CRC, the attempts run out.
  monitor().AddFault({FaultKind::kCorruptDataVarying, tb::kMemoryReadEntry, 100});
  uint8_t result = 0;
  ReadQuarter(3, result, 4);
  EXPECT_EQ(result, lr::kNoValidAnswer);
  EXPECT_EQ(stats().tableCommands[tb::kMemoryReadEntry], 4);

  // The rule belongs to the memory read alone: the information block damaged the same way is refused.
  monitor().ClearFaults();
  monitor().AddFault({FaultKind::kCorruptData, tb::kSignatureEntry, 100});
  std::vector<uint8_t> block(tb::BufferNeed(tb::kSignatureEntry));
  EXPECT_EQ(TableExchange(tb::kSignatureEntry, block, nullptr, 3, 1, 0), lr::kNoValidAnswer);
  EXPECT_EQ(stats().tableCommands[tb::kSignatureEntry], 3);
}

TEST_F(TableLinkTest, UserBreakEndsTheConnect) {
  monitor().AddFault({FaultKind::kSilence, tb::kConnectEntry, 1000});
  SetUserBreakFlag(1);
  EXPECT_EQ(LinkConnectTabled(true), lr::kUserBreak);
  EXPECT_EQ(CurrentPort().PortState(), kPortClosed);
  EXPECT_EQ(TakeUserBreakFlag(), 0) << "the break was consumed";
}

TEST_F(TableLinkTest, ProgressFollowsTheAttempts) {
  ASSERT_EQ(LinkConnectTabled(true), lr::kDone);
  TProgress progress;
  progress.SetTotal(200);
  std::vector<uint8_t> buffer(tb::BufferNeed(tb::kMemoryReadEntry));
  ASSERT_EQ(TableExchange(tb::kMemoryReadEntry, buffer, &progress, 0, 1, 50), lr::kDone);
  EXPECT_EQ(progress.Done(), 100) << "share 50 of total 200";
  EXPECT_EQ(ReadPercentDone(), 50);
}

}  // namespace
}  // namespace sfygox

namespace sfygox {
namespace {

using PacedTableLinkTest = SimFixture<monitorsim::TabledMonitor>;

TEST_F(PacedTableLinkTest, ReadingKeepsCloseToTheWireLimit) {
  // 8 KB at a simulated 115200 baud: the reply bytes alone take 0.71 s on the wire, the status and CRC
  // bytes and the monitor's byte pauses add 0.02 s. A wait that slept its 10 ms slice per byte instead of
  // per arrival would take well over a minute; the bound catches that and leaves a machine busy with other
  // tests all the room it may need (how close the link keeps to the wire is the benchmark's ratio,
  // link_read_bench).
  constexpr std::size_t kQuarters = 16;
  monitor().FillMemoryPattern(kQuarters * 512, 5);
  sim.SetPaceBaud(115200);
  ASSERT_EQ(LinkConnectTabled(true), link_result::kDone);
  std::vector<uint8_t> buffer(tabled::BufferNeed(tabled::kMemoryReadEntry));
  const uint32_t start = GetLinkTickMs();
  for (std::size_t q = 0; q < kQuarters; ++q) {
    buffer[0] = static_cast<uint8_t>(q);
    buffer[1] = 0;
    ASSERT_EQ(LinkTableCommand(tabled::kMemoryReadEntry, buffer, nullptr, 0), link_result::kDone);
  }
  const double seconds = (GetLinkTickMs() - start) / 1000.0;
  const double floor = kQuarters * (515 * 10.0 / 115200 + 6 * 200e-6);
  EXPECT_GE(seconds, kQuarters * 512 * 10.0 / 115200 * 0.98) << "the simulator keeps the line's rate";
  EXPECT_LT(seconds, floor * 40) << "floor " << floor << " s";
}

}  // namespace
}  // namespace sfygox
