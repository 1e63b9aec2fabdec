/*
 * Connects the card import to the real monitor objects and link options through virtual classes.
 * CurrentVendalBinding hands out the installed binding or a built-in one, whose
 * CreateVendalMonitor wraps a monitor and its programming record in a TCardMonitor. The link
 * settings should be in place before that call, as the monitor reads through them.
 */
#include "vendal/card_seam.h"

#include "kvf/exam_data.h"
#include "core/state.h"
#include "link/link_options.h"
#include "link/monitor_download.h"
#include "link/programming_records.h"
#include "vendal/vdl_binding.h"
#include "vendal/vendal_monitor.h"

namespace sfygox {
namespace {

TVendalBinding* g_binding = nullptr;

// A newest-generation monitor object reading a card, with the programming record it fills.
class TCardMonitor final : public TVendalMonitor {
 public:
  explicit TCardMonitor(int openMode) : prog_(DefaultProgRec()) {
    uint8_t state = 0;
    monitor_ = sfygox::CreateVendalMonitor(prog_, static_cast<uint8_t>(openMode), state, nullptr);
  }
  // The other methods use monitor_ unchecked, so CreateVendalMonitor asks this first and drops an
  // object without a monitor.
  bool Made() const { return monitor_ != nullptr; }
  uint8_t ResultCode() const override { return monitor_->LastResult(); }
  std::unique_ptr<TExamData> MakeExam() override { return monitor_->ReadExam(nullptr); }
  void SetPatientId(std::string_view id) override { monitor_->SetNewPatientId(std::string(id)); }
  void SetFinalName(const std::string& path) override { finalName_ = path; }
  uint8_t SaveToKVF(const std::string& path) override {
    TProgress progress;
    // Without a final name the written path serves as both names.
    return SaveMonitorToKVF(*monitor_, {path, finalName_.empty() ? path : finalName_}, progress, false);
  }

 private:
  // Declared before monitor_, so the record outlives the monitor made with it.
  TProgRec prog_;
  std::unique_ptr<TVendal> monitor_;
  std::string finalName_;
};

}  // namespace

TVendalMonitor::~TVendalMonitor() = default;
void TVendalMonitor::SetFinalName(const std::string&) {}
TVendalBinding::~TVendalBinding() = default;

// The qualifier picks the free function; the bare name would call this method again without end.
bool TVendalBinding::EnsureVdlLib() { return sfygox::EnsureVdlLib(); }

std::unique_ptr<TVendalMonitor> TVendalBinding::CreateVendalMonitor(int openMode) {
  auto monitor = std::make_unique<TCardMonitor>(openMode);
  if (!monitor->Made()) return nullptr;
  return monitor;
}

TVendalLinkSettings TVendalBinding::LinkSettings() const {
  const LinkOptions& o = Options();
  return {o.memoryCard, o.vendalInterface, o.vendalSourceDir};
}

// Writes into the shared options, so a caller that must restore them takes LinkSettings first.
void TVendalBinding::SetLinkSettings(const TVendalLinkSettings& settings) {
  LinkOptions& o = Options();
  o.memoryCard = settings.memoryCard;
  o.vendalInterface = settings.interfaceCode;
  o.vendalSourceDir = settings.sourceFolder;
}

TVendalBinding& CurrentVendalBinding() {
  static TVendalBinding library;
  return g_binding != nullptr ? *g_binding : library;
}

void SetVendalBinding(TVendalBinding* binding) { g_binding = binding; }

}  // namespace sfygox
