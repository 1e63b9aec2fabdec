// The classic link against a simulated monitor of model byte 2: wake-up, synchronisation, the
// information block with its CRC-32, frames with reply blocks, retries and the give-up.
#include "link/classic_link.h"

#include <algorithm>

#include "link/firmware.h"
#include "sim_fixture.h"

namespace sfygox {
namespace {

using monitorsim::Fault;
using monitorsim::FaultKind;
using monitorsim::FrameTarget;
namespace lr = link_result;

using ClassicLinkTest = SimFixture<monitorsim::ClassicMonitor>;

// Feeds faults into a simulated monitor and checks the classic link from both ends: the result
// code a call returns, and the stats() counters of what the monitor saw. Nothing has woken the
// monitor when a test begins, so calls such as ReadSignatureBlock and LinkFramedCommand bring the
// link up themselves unless a test runs LinkConnect first. A planted fault carries a count, so a
// test chooses whether it runs out before the tries do or outlasts them. The echo table needs no
// monitor.
TEST(EchoClass, ClassesOfTheEcho) {
  using E = std::array<uint8_t, 4>;
  // The first two echo bytes have to repeat the request's first two, and the last two then give
  // the class. 22 23 22 22 therefore gives 7 although it ends like the request, and 00 11 gives 7
  // because the two code bytes differ. Four FF bytes are class 6 for command 22, but for command
  // FF the first pair is a true repeat, leaving FF FF, class 4.
  struct Case {
    E echo, request;
    uint8_t expect;
    const char* why;
  } cases[] = {
      {{0x22, 0x22, 0x22, 0x22}, {0x22, 0x22, 0x22, 0x22}, 0, "accepted"},
      {{0x22, 0x22, 0x00, 0x00}, {0x22, 0x22, 0x22, 0x22}, 1, "00 00"},
      {{0x22, 0x22, 0x66, 0x66}, {0x22, 0x22, 0x22, 0x22}, 2, "66 66"},
      {{0x22, 0x22, 0xAA, 0xAA}, {0x22, 0x22, 0x22, 0x22}, 3, "AA AA"},
      {{0x22, 0x22, 0xFF, 0xFF}, {0x22, 0x22, 0x22, 0x22}, 4, "FF FF"},
      {{0x22, 0x22, 0x11, 0x11}, {0x22, 0x22, 0x22, 0x22}, 5, "11 11"},
      {{0xFF, 0xFF, 0xFF, 0xFF}, {0x22, 0x22, 0x22, 0x22}, 6, "all FF for another command"},
      {{0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0x12, 0x34}, 4, "all FF for command 0xFF is FF FF"},
      {{0x22, 0x23, 0x22, 0x22}, {0x22, 0x22, 0x22, 0x22}, 7, "second byte wrong"},
      {{0x22, 0x22, 0x00, 0x11}, {0x22, 0x22, 0x22, 0x22}, 7, "mixed code"},
  };
  for (const auto& c : cases) EXPECT_EQ(EchoClass(c.echo, c.request), c.expect) << c.why;
}

TEST_F(ClassicLinkTest, WakesSynchronisesAndReadsTheInformationBlock) {
  // An ASSERT, because the later steps mean nothing without a link.
  ASSERT_EQ(LinkConnect(), lr::kDone);
  EXPECT_TRUE(Link().linkUp);
  EXPECT_EQ(LinkSyncSequence(), lr::kDone);

  std::array<uint8_t, classic::kSignatureSize> block{};
  ASSERT_EQ(ReadSignatureBlock(block), lr::kDone);
  EXPECT_EQ(block, monitor().InfoBlock());
  EXPECT_EQ(block[86], 2) << "model byte";

  LinkClose();
  EXPECT_FALSE(Link().linkUp);
  // One LinkClose call produces both requests; the counter is taken at the monitor, not in the
  // link.
  EXPECT_EQ(stats().requests[classic::kCmdClose], 2) << "close is sent twice when the first is echoed";
  EXPECT_EQ(CurrentPort().PortState(), kPortOpen) << "the port stays open";
}

TEST_F(ClassicLinkTest, WrongSynchronisationPatternIsRefused) {
  monitor().AddFault({FaultKind::kWrongPattern, classic::kCmdSync});
  ASSERT_EQ(LinkConnect(), lr::kDone);
  EXPECT_EQ(LinkSyncSequence(), lr::kRefused);
}

TEST_F(ClassicLinkTest, WakeUpAnsweredWrongIsTriedFourTimesThenThePortCloses) {
  // Four wrong answers match the four tries: a fifth wake-up would meet no fault, so the failure
  // also shows that the link stops at four.
  monitor().AddFault({FaultKind::kWrongWakeUp, classic::kWakeUp, 4});
  EXPECT_EQ(LinkConnect(), lr::kNoLink);
  EXPECT_EQ(stats().wakeUps, 4);
  EXPECT_EQ(CurrentPort().PortState(), kPortClosed);
}

TEST_F(ClassicLinkTest, WakeUpAtARateTheMonitorDoesNotSpeakFails) {
  // The rate is set before LinkConnect, which wakes the monitor at this setting.
  Link().probeBaudIndex = kBaudIndex115200;
  EXPECT_EQ(LinkConnect(), lr::kNoLink);
  // The simulator recognised no wake-up at all, unlike the test above, where it counts four and
  // answers them wrongly.
  EXPECT_EQ(stats().wakeUps, 0);
}

TEST_F(ClassicLinkTest, CloseWhenDownSendsNothing) {
  // The port is open here but no LinkConnect has run, so LinkClose has to go by the link state and
  // not by the port state.
  ReopenCurrentPort(kBaudIndex57600);
  LinkClose();
  EXPECT_EQ(stats().requests[classic::kCmdClose], 0);
}

TEST_F(ClassicLinkTest, CorruptedBlockIsRetriedThenTheGoodOneTaken) {
  monitor().AddFault({FaultKind::kCorruptData, classic::kCmdSignature, 2});
  std::array<uint8_t, classic::kSignatureSize> block{};
  ASSERT_EQ(ReadSignatureBlock(block), lr::kDone);
  EXPECT_EQ(block, monitor().InfoBlock());
  // Two corrupted blocks and the good one: 2 + 1 = 3.
  EXPECT_EQ(stats().signatureBlocks, 3);
}

TEST_F(ClassicLinkTest, GivesUpAfterElevenTries) {
  // 100 faults outlast the tries, so no good block can end the loop early.
  monitor().AddFault({FaultKind::kCorruptCrc, classic::kCmdSignature, 100});
  std::array<uint8_t, classic::kSignatureSize> block{};
  EXPECT_EQ(ReadSignatureBlock(block), lr::kNoLink);
  EXPECT_EQ(stats().signatureBlocks, classic::kMaxTries);
  // The block starts zeroed, so any byte of a rejected block that leaked out would show up here.
  EXPECT_EQ(block, (std::array<uint8_t, classic::kSignatureSize>{})) << "nothing copied out";
}

TEST_F(ClassicLinkTest, SilentMonitorWakesAgainBetweenTries) {
  // The first two requests get no echo: the try closes the link, wakes the monitor and succeeds.
  monitor().AddFault({FaultKind::kSilence, classic::kCmdSignature, 1});
  std::array<uint8_t, classic::kSignatureSize> block{};
  ASSERT_EQ(ReadSignatureBlock(block), lr::kDone);
  // One wake-up for the first connection and one after the silent try closed the link.
  EXPECT_EQ(stats().wakeUps, 2);
}

TEST_F(ClassicLinkTest, StateFrameBringsItsReplyBlockAndClosesTheLink) {
  // The lock byte set here has to come back as the first byte of the reply block.
  monitor().SetLockByte(0x82);
  TFrameBuffer frame;
  ASSERT_EQ(LinkFramedCommand(frame, classic::kFrameState, 0, 10000), lr::kDone);
  EXPECT_TRUE(frame.ReplyValid());
  EXPECT_EQ(frame.Field(), -1);
  EXPECT_EQ(frame.ReplyBlock()[0], 0x82);
  EXPECT_FALSE(Link().linkUp) << "a frame with a reply block always closes the link";
}

TEST_F(ClassicLinkTest, CorruptedReplyBlockIsRetried) {
  // FrameTarget aims the fault at one frame number; a plain command code would aim it at a request
  // instead, as in the tests above.
  monitor().AddFault({FaultKind::kCorruptCrc, FrameTarget(classic::kFrameText1), 1});
  TFrameBuffer frame;
  ASSERT_EQ(ReadBlockByKind(1, frame), lr::kDone) << stats().frames[classic::kFrameText1] << " frames, "
                                                  << stats().wakeUps << " wake-ups, "
                                                  << stats().requests[classic::kCmdFrame] << " announcements";
  EXPECT_TRUE(frame.ReplyValid());
  // The corrupted reply and the good one: the whole frame is sent again, not just its reply read
  // again.
  EXPECT_EQ(stats().frames[classic::kFrameText1], 2);
  // The reply block is raw bytes, so the length is given: 5 + 1 + 3 + 1 + 7 = 17 characters.
  const std::string text(reinterpret_cast<const char*>(frame.ReplyBlock().data()), 17);
  EXPECT_EQ(text, "PULVO SIM MONITOR");
}

TEST_F(ClassicLinkTest, FrameWithPayloadAndRefusals) {
  TFrameBuffer frame;
  const auto& access = ActiveFirmwareConstants().accessString;
  // Only the payload is filled in by the caller; its length goes to LinkFramedCommand separately.
  std::copy(access.begin(), access.end(), frame.Payload().begin());
  EXPECT_EQ(LinkFramedCommand(frame, classic::kFrameAccess, access.size(), 200), lr::kDone);

  frame.Payload()[0] ^= 1;  // a wrong access string: the monitor refuses, no retry
  EXPECT_EQ(LinkFramedCommand(frame, classic::kFrameAccess, access.size(), 200), lr::kRefused);
  // One frame for the accepted call and one for the refused call. A retry after the refusal would
  // make it 3.
  EXPECT_EQ(stats().frames[classic::kFrameAccess], 2);

  EXPECT_EQ(LinkFramedCommand(frame, 0x30, 0, 200), lr::kRefusedAA) << "a frame the monitor does not know";
}

TEST_F(ClassicLinkTest, AFrameThatNeverGetsItsEchoAnswersByTheAnnouncementsEcho) {
  // The monitor takes the announcement, but its echo of the frame never comes, on any of the tries: an
  // accepted announcement means the monitor refused the frame (4); a busy one is a failed exchange (7).
  struct Case {
    bool busyAnnouncement;
    uint8_t expect;
    const char* why;
  } cases[] = {
      {false, lr::kRefused, "announcement accepted, frame never echoed"},
      {true, lr::kNoLink, "announcement echoed busy (66 66), frame never echoed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Both cases share one monitor, so faults left from the first would distort the second.
    monitor().ClearFaults();
    // One silence for each try, so that no try gets through.
    monitor().AddFault({FaultKind::kSilence, FrameTarget(classic::kFrameWriteEnd), classic::kMaxTries});
    if (c.busyAnnouncement) monitor().AddFault({FaultKind::kBusyEcho, classic::kCmdFrame, classic::kMaxTries});
    // The counter runs on from case to case, so only the increase over this value is compared.
    const int before = stats().frames[classic::kFrameWriteEnd];
    TFrameBuffer frame;
    EXPECT_EQ(LinkFramedCommand(frame, classic::kFrameWriteEnd, 0, 10), c.expect);
    EXPECT_EQ(SettledCount(stats().frames[classic::kFrameWriteEnd], before + classic::kMaxTries),
              before + classic::kMaxTries)
        << "every try sent the frame";
  }
}

}  // namespace
}  // namespace sfygox
