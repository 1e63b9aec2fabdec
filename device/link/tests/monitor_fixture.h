// A simulated monitor holding a sample recording, opened and downloaded through the library's exports as
// a program does it: select the interface, Begin..., poll InProgress every 5 ms with GetPercentDone, then
// read GetCurrentWizardState. The library's start is done by the fixture; the monitors' fixed pauses are
// shortened and the simulator answers without pacing (only the benchmark runs at the line's rate).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <sfygox/sfygox.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/codepage.h"
#include "api/tests/public/caller.h"
#include "core/handles.h"
#include "core/state.h"
#include "classic_monitor.h"
#include "link/interface_list.h"
#include "link/tests/library_start.h"
#include "link/link_backend.h"
#include "link/link_io.h"
#include "link/link_options.h"
#include "link/monitor_session.h"
#include "link/programming_records.h"
#include "link/timing.h"
#include "memory_image.h"
#include "monitor_sim.h"
#include "sample_gen.h"
#include "sample_recordings.h"
#include "sim_fixture.h"
#include "tabled_monitor.h"
#include "transport/com_ports.h"
#include "transport/port_device.h"

namespace sfygox {

// Caller-side records with their text buffers, as a program allocates them.
using BPInfoBuffers = caller::BPInfo;
using MeasRecBuffers = caller::MeasRec;

// A sample profile shortened to some hours (0 keeps its length).
inline pulvo::samplegen::TProfile Profile(int index, int hours = 0) {
  pulvo::samplegen::TProfile p = pulvo::samplegen::ArchiveProfiles()[static_cast<std::size_t>(index)];
  if (hours > 0) p.hours = hours;
  return p;
}

class MonitorFixture : public ::testing::Test {
 protected:
  static constexpr int kPort = 201;
  static constexpr int kComKind = 1;

  void SetUp() override {
    savedPauses_ = ActiveLinkPauses();
    LinkPauses pauses = ShortPauses();
    pauses.classicBytePauseUs = 0;
    pauses.tableBytePauseUs = 0;
    ActiveLinkPauses() = pauses;
    StartLibraryForTests();
    SetWizardState(SFX_OK);
    // Every option the tests rely on, set as a program sets it.
    SetLoadMode(0);
    SetDumpLevel(0);
    SetAppendMode(SFX_FALSE);
    SetMaskUnusedBits(SFX_TRUE);
    char folder[] = "/tmp/pulvo-monitors-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    dir_ = std::string(folder) + "/";
    // The remembered interfaces of this test only.
    ResetInterfaceList(dir_ + "data/pulvo/InterfaceList.cfg");
  }

  void TearDown() override {
    if (sim_) sim_->Stop();
    while (InProgress()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    CloseCurrMonitor();
    FreeAllHandles();
    CloseCurrentPort();
    Link() = LinkFlags{};
    ClearComPortOverrides();
    ActiveLinkPauses() = savedPauses_;
    TakeUserBreakFlag();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // A simulated monitor of the model over the image of a recording, serving on COM port kPort.
  monitorsim::MonitorModel& StartMonitor(const monitorsim::MemoryImage& image, int modelByte = -1) {
    const uint8_t model = modelByte >= 0 ? static_cast<uint8_t>(modelByte) : image.info[86];
    std::unique_ptr<monitorsim::MonitorModel> m;
    if (model <= 2)
      m = std::make_unique<monitorsim::ClassicMonitor>(model);
    else
      m = std::make_unique<monitorsim::TabledMonitor>(model);
    m->LoadImage(image);
    m->SetCheckPauses(false);  // the library's byte pauses are shortened to nothing here
    sim_ = std::make_unique<monitorsim::MonitorSim>(std::move(m));
    sim_->SetPaceBaud(0);
    SetComPortOverride(kPort, sim_->DevicePath());
    sim_->Start();
    // The classic models are found faster when only their link is tried.
    SetIProtocolVersions(model <= 2 ? 2 : 4);
    return sim_->model();
  }

  monitorsim::MemoryImage StartRecording(uint8_t model, const pulvo::samplegen::TProfile& profile,
                                         monitorsim::ImageOptions options = {}) {
    options.model = model;
    recording_ = SampleRecording(profile, model);
    image_ = monitorsim::BuildMemoryImage(recording_, options);
    StartMonitor(image_);
    return image_;
  }

  // Polls a running operation as a program does; answers its final state.
  uint8_t Wait(std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    percents_.clear();
    while (InProgress()) {
      percents_.push_back(GetPercentDone());
      if (std::chrono::steady_clock::now() > end) {
        ADD_FAILURE() << "the operation did not end";
        SetUserBreak();
        while (InProgress()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return GetCurrentWizardState();
  }

  uint8_t Open() {
    EXPECT_EQ(SetInterfaceAndPort(kComKind, kPort), 0xFFFF) << int{GetCurrentWizardState()};
    if (!BeginOpenMonitor()) return GetCurrentWizardState();
    return Wait();
  }

  uint8_t Save(const std::string& path, const char* newId = nullptr) {
    const bool16 started = newId != nullptr ? SaveMonitorDataToFileWithNewPatID(path.c_str(), newId)
                                            : SaveMonitorDataToFile(path.c_str());
    if (!started) return GetCurrentWizardState();
    return Wait();
  }

  // Open and save in one go; the state of the save (or of the open when it failed).
  uint8_t Download(const std::string& path) {
    const uint8_t open = Open();
    if (open != SFX_OK && open != SFX_MONITOR_BLOCKED) return open;
    return Save(path);
  }

  std::string dir_;
  std::unique_ptr<monitorsim::MonitorSim> sim_;
  monitorsim::SimRecording recording_;
  monitorsim::MemoryImage image_;
  std::vector<uint8_t> percents_;
  LinkPauses savedPauses_;
};

}  // namespace sfygox
