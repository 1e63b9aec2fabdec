// The memory-card import: without the SDK it answers 55 and writes nothing; with a bound SDK (a stand-in
// monitor here) the link points at the card folder for the import's duration and the monitor writes the
// file under the settled identifier.
#include <gtest/gtest.h>

#include "formats/import_job.h"
#include "formats/tests/formats_fixture.h"
#include "kvf/file_replace.h"
#include "vendal/card_seam.h"

namespace sfygox {
namespace {

using namespace testing;

struct TCardLog {
  std::vector<TVendalLinkSettings> seenSettings;  // link settings whenever a monitor object was made
  std::string idSet;
  std::string savedTo;
};

class TStandInMonitor final : public TVendalMonitor {
 public:
  TStandInMonitor(TCardLog& log, uint8_t code) : log_(log), code_(code) {}
  // The code is fixed at construction, so a case can make the card data count as damaged.
  uint8_t ResultCode() const override { return code_; }
  std::unique_ptr<TExamData> MakeExam() override {
    TExamBuilder b;
    b.Reading(600, 121, 79, 66);
    auto exam = b.Build();
    // An identifier that the tests can tell from the one settled by the import.
    exam->header.patId.Assign("CARD01");
    return exam;
  }
  // Copied into a string, since the view may not outlive the call.
  void SetPatientId(std::string_view id) override { log_.idSet = std::string(id); }
  uint8_t SaveToKVF(const std::string& path) override {
    log_.savedTo = path;
    // Built anew instead of taken from the job, so changes the job makes to its own exam cannot
    // reach the file.
    auto exam = MakeExam();  // the card's own data, with the identifier it was given
    exam->header.patId.Assign(log_.idSet);
    return WriteExamFile(*exam, path);
  }

 private:
  TCardLog& log_;
  uint8_t code_;
};

class TStandInBinding final : public TVendalBinding {
 public:
  TStandInBinding(TCardLog& log, bool sdk, bool monitor, uint8_t code)
      : log_(log), sdk_(sdk), monitor_(monitor), code_(code) {
    // The binding is global, so two of these must not overlap: the first to go would unbind the
    // other.
    SetVendalBinding(this);
  }
  ~TStandInBinding() override { SetVendalBinding(nullptr); }
  bool EnsureVdlLib() override { return sdk_; }
  std::unique_ptr<TVendalMonitor> CreateVendalMonitor(int openMode) override {
    EXPECT_EQ(openMode, 1);
    // Recorded before the null return and at this moment, because the import puts the old settings
    // back before it ends.
    log_.seenSettings.push_back(LinkSettings());
    if (!monitor_) return nullptr;
    return std::make_unique<TStandInMonitor>(log_, code_);
  }

 private:
  TCardLog& log_;
  bool sdk_, monitor_;
  uint8_t code_;
};

TEST(CardImport, WithoutTheSdkNothingIsWritten) {
  TTempFolder dir;
  fs::create_directories(dir.File("card"));
  fs::create_directories(dir.File("arc"));
  WriteAll(dir.File("card/device.sig"), "");
  const TVendalLinkSettings before = CurrentVendalBinding().LinkSettings();
  TImportRequest req(dir.File("card/device.sig"), dir.File("arc"), irKeepOldId);
  EXPECT_EQ(DoImportData(&req.rec), 55);
  EXPECT_TRUE(fs::is_empty(dir.File("arc")));
  EXPECT_EQ(CurrentVendalBinding().LinkSettings(), before);
}

TEST(CardImport, TheMonitorWritesUnderTheSettledIdentifier) {
  TTempFolder dir;
  fs::create_directories(dir.File("card"));
  fs::create_directories(dir.File("arc"));
  WriteAll(dir.File("card/device.sig"), "");
  TCardLog log;
  TStandInBinding binding(log, true, true, 0);
  // Values that differ from both the defaults and the card's settings, so a reset to defaults
  // would not pass for a restore.
  const TVendalLinkSettings before{false, 3, "/elsewhere/"};
  binding.SetLinkSettings(before);
  TImportRequest req(dir.File("card/device.sig"), dir.File("arc"), irCreateNew);
  ASSERT_EQ(DoImportData(&req.rec), 0);
  ASSERT_EQ(log.seenSettings.size(), 2u) << "one monitor object to read, one to save";
  EXPECT_EQ(log.seenSettings[0], (TVendalLinkSettings{true, 1, dir.File("card/")})) << "the card's folder";
  EXPECT_EQ(binding.LinkSettings(), before) << "the link's settings are put back";
  EXPECT_EQ(log.idSet, std::string(req.id));
  // irCreateNew gives a new identifier instead of keeping the card's.
  EXPECT_NE(log.idSet, "CARD01");
  // The monitor writes a work file that takes the target's name only when it is whole.
  EXPECT_EQ(log.savedTo, TempFileOf(req.newName));
  // The work file was renamed to the target, so nothing is left under its own name.
  EXPECT_FALSE(fs::exists(log.savedTo));
  uint8_t code = 0;
  auto f = OpenKVFFileObject(req.newName, code);
  ASSERT_TRUE(f);
  auto exam = f->ReadExam();
  EXPECT_EQ(exam->header.patId.Text(), log.idSet);
  EXPECT_EQ(exam->patient.Get(TPatField::preComment), "") << "the note of the job's exam does not reach the file";
}

TEST(CardImport, FailuresOfTheMonitor) {
  struct Case {
    bool sdk, monitor;
    uint8_t code, status;
    const char* why;
  };
  // A missing SDK is found before a monitor is asked for (55), a missing monitor counts as a read
  // error (32), and a monitor's own code is passed on unchanged (16).
  const Case cases[] = {
      {true, false, 0, 32, "the SDK is bound but no monitor object can be made"},
      {true, true, 16, 16, "damaged card data"},
      {false, false, 0, 55, "no SDK"},
  };
  for (const Case& c : cases) {
    TTempFolder dir;
    fs::create_directories(dir.File("card"));
    fs::create_directories(dir.File("arc"));
    WriteAll(dir.File("card/DEVICE.SIG"), "");
    TCardLog log;
    TStandInBinding binding(log, c.sdk, c.monitor, c.code);
    TImportRequest req(dir.File("card/DEVICE.SIG"), dir.File("arc"), irKeepOldId);
    EXPECT_EQ(DoImportData(&req.rec), c.status) << c.why;
    EXPECT_TRUE(fs::is_empty(dir.File("arc"))) << c.why;
    // Nothing set the link here, so the defaults must be back even after a failure.
    EXPECT_EQ(binding.LinkSettings(), TVendalLinkSettings{}) << c.why;
  }
}

}  // namespace
}  // namespace sfygox
