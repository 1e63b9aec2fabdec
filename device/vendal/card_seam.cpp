#include "vendal/card_seam.h"

#include "kvf/exam_data.h"

namespace sfygox {
namespace {

TVendalBinding* g_binding = nullptr;

}  // namespace

TVendalMonitor::~TVendalMonitor() = default;
TVendalBinding::~TVendalBinding() = default;

bool TVendalBinding::EnsureVdlLib() { return false; }
std::unique_ptr<TVendalMonitor> TVendalBinding::CreateVendalMonitor(int) { return nullptr; }
TVendalLinkSettings TVendalBinding::LinkSettings() const { return settings_; }
void TVendalBinding::SetLinkSettings(const TVendalLinkSettings& settings) { settings_ = settings; }

TVendalBinding& CurrentVendalBinding() {
  static TVendalBinding unbound;
  return g_binding != nullptr ? *g_binding : unbound;
}

void SetVendalBinding(TVendalBinding* binding) { g_binding = binding; }

}  // namespace sfygox
