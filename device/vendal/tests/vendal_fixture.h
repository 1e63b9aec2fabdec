// The newest generation against the tests' stand-in SDK: the library binds the stand-in from its build
// folder, the tests write card folders of the stand-in's format and steer the stand-in through its own
// controls. The library's start is done here; the monitors' fixed pauses are shortened.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <sfygox/sfygox.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "api/tests/public/caller.h"
#include "core/codepage.h"
#include "core/handles.h"
#include "core/state.h"
#include "link/interface_list.h"
#include "link/tests/library_start.h"
#include "link/link_backend.h"
#include "link/link_io.h"
#include "link/link_options.h"
#include "link/monitor_session.h"
#include "link/programming_records.h"
#include "link/timing.h"
#include "standin/card_builder.h"
#include "transport/port_device.h"
#include "vendal/vdl_binding.h"
#include "vendal/vendal_monitor.h"

namespace sfygox {

namespace fs = std::filesystem;

// The stand-in's controls, looked up in the library the device library bound.
struct StandinControls {
  int32_t (*setDevice)(const char*) = nullptr;
  void (*reset)() = nullptr;
  int32_t (*liveHandles)() = nullptr;
  void (*setOperationPolls)(int32_t) = nullptr;
  void (*refuseBreaks)(int32_t) = nullptr;
  void (*refuseMeasurement)(int32_t) = nullptr;
  int32_t (*resyncs)() = nullptr;
  void (*sharedModules)(void**, void**, int32_t*, int32_t*) = nullptr;
  int32_t (*saveDevice)(const char*) = nullptr;
};

class VendalFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    savedPauses_ = ActiveLinkPauses();
    LinkPauses pauses = ActiveLinkPauses();
    pauses.vendalRestartMs = 5;
    pauses.portWakeMs = 0;
    ActiveLinkPauses() = pauses;
    // The stand-in is bound by the library's start, as a library beside it would be.
    SetVdlLibraryFolderForTests(VDL_STANDIN_DIR);
    StartLibraryForTests();
    SetWizardState(SFX_OK);
    SetLoadMode(1);
    SetDumpLevel(0);
    ASSERT_TRUE(IsVdlBound()) << "the stand-in SDK binds";
    module_ = ::dlopen((std::string(VDL_STANDIN_DIR) + "/libvdl.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module_, nullptr);
    auto take = [this](const char* name, auto& slot) {
      slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(::dlsym(module_, name));
      ASSERT_NE(slot, nullptr) << name;
    };
    take("VdlStandin_SetDevice", sdk_.setDevice);
    take("VdlStandin_Reset", sdk_.reset);
    take("VdlStandin_LiveHandles", sdk_.liveHandles);
    take("VdlStandin_SetOperationPolls", sdk_.setOperationPolls);
    take("VdlStandin_RefuseBreaks", sdk_.refuseBreaks);
    take("VdlStandin_RefuseMeasurement", sdk_.refuseMeasurement);
    take("VdlStandin_Resyncs", sdk_.resyncs);
    take("VdlStandin_SharedModules", sdk_.sharedModules);
    take("VdlStandin_SaveDevice", sdk_.saveDevice);
    sdk_.reset();
    char folder[] = "/tmp/pulvo-vendal-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    dir_ = std::string(folder) + "/";
    ResetInterfaceList(dir_ + "data/pulvo/InterfaceList.cfg");
  }

  void TearDown() override {
    while (InProgress()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    CloseCurrMonitor();
    FreeAllHandles();
    if (sdk_.reset != nullptr) sdk_.reset();
    if (module_ != nullptr) ::dlclose(module_);
    SetVdlLibraryFolderForTests("");
    ResetLinkOptions();
    ActiveLinkPauses() = savedPauses_;
    TakeUserBreakFlag();
    ::unsetenv("SFYGOX_VENDAL_MC_DIR");
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // A card folder below the test's folder.
  std::string WriteCardFolder(const std::string& name, const vdlstandin::Card& card) {
    const std::string folder = dir_ + name + "/";
    fs::create_directories(folder);
    EXPECT_TRUE(vdlstandin::WriteCard(folder, card));
    return folder;
  }

  // The simulated monitor of the online-capable interfaces holds the card's data.
  void UseDevice(const vdlstandin::Card& card) {
    const std::string folder = WriteCardFolder("device", card);
    ASSERT_EQ(sdk_.setDevice(folder.c_str()), 1);
  }

  // The link settings of the newest generation as SetInterfaceAndPort and the card import leave them.
  static void PointAt(uint8_t code, const std::string& folder = {}, int32_t port = -1) {
    LinkOptions& o = Options();
    o.vendalInterface = code;
    o.vendalPort = port;
    o.vendalSourceDir = folder;
    o.memoryCard = code == vdl::kInterfaceCard;
  }

  // Polls a running operation as a program does; answers its final state.
  static uint8_t Wait() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (InProgress()) {
      if (std::chrono::steady_clock::now() > end) {
        ADD_FAILURE() << "the operation did not end";
        SetUserBreak();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return GetCurrentWizardState();
  }

  std::string dir_;
  void* module_ = nullptr;
  StandinControls sdk_;
  LinkPauses savedPauses_;
};

}  // namespace sfygox
