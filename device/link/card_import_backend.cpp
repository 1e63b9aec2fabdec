// The newest generation's card data (a memory card, or a copy of its folder) read as a monitor of the
// memory-card kind and saved into a KVF file by the same road as a download, and the number of card check
// entries of the open monitor.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "core/export_support.h"
#include "core/state.h"
#include "link/link_backend.h"
#include "link/link_options.h"
#include "link/monitor_session.h"
#include "process/mon_info.h"
#include "util/folders.h"
#include "util/text.h"
#include "vendal/vdl_api.h"
#include "vendal/vendal_monitor.h"

namespace sfygox {
namespace {

constexpr std::size_t kPathWidth = 255;
constexpr auto kPollPause = std::chrono::milliseconds(5);

bool IsFolder(const std::string& path) {
  struct stat st{};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void WaitForWorker() {
  while (IsWorkerRunning()) std::this_thread::sleep_for(kPollPause);
}

// The link settings of the newest generation, put back when the import's part is done.
class TCardSettings {
 public:
  explicit TCardSettings(const std::string& folder) {
    LinkOptions& o = Options();
    card_ = o.memoryCard;
    code_ = o.vendalInterface;
    folder_ = o.vendalSourceDir;
    o.memoryCard = true;
    o.vendalInterface = vdl::kInterfaceCard;
    o.vendalSourceDir = folder;
  }
  ~TCardSettings() {
    LinkOptions& o = Options();
    o.memoryCard = card_;
    o.vendalInterface = code_;
    o.vendalSourceDir = folder_;
  }
  TCardSettings(const TCardSettings&) = delete;
  TCardSettings& operator=(const TCardSettings&) = delete;

 private:
  bool card_;
  uint8_t code_;
  std::string folder_;
};

}  // namespace

int32_t LinkMonitorBackend::GetCurrentValidInfoCount() {
  const auto* newest = dynamic_cast<const TVendal*>(Session().monitor.get());
  return newest != nullptr ? newest->ValidInfoCount() : 0;
}

bool16 LinkMonitorBackend::ImportVendalDataToKVF(const char* sourceFolder, const char* targetPath) {
  if (sourceFolder == nullptr) return Fail(SFX_NULL_ARGUMENT, SFX_FALSE);
  if (IsWorkerRunning()) return Fail(SFX_BUSY, SFX_FALSE);
  const std::string folder = TrimBlanks(std::string(sourceFolder).substr(0, kPathWidth));
  if (!IsFolder(folder)) return Fail(SFX_FILE_NOT_FOUND, SFX_FALSE);
  std::string target;
  if (targetPath != nullptr) target = TrimBlanks(std::string(targetPath).substr(0, kPathWidth));

  TCardSettings card(folder);
  if (!BeginOpenMonitor(-1)) return SFX_FALSE;
  WaitForWorker();
  // A card that did not open keeps the state that says why (damaged data, no SDK ...).
  if (!Session().monitor) return SFX_FALSE;
  char type[75] = {}, shortType[23] = {}, version[54] = {}, emergency[54] = {}, name[17] = {}, id[9] = {};
  TAddBPInfo additional{};
  SfxBPInfoLib info{};
  info._MonType = type;
  info._MonTypeShrt = shortType;
  info._MonVersion = version;
  info._EmergencyVer = emergency;
  info._PatName = name;
  info._PatID = id;
  info._AddBPInfoP = &additional;
  if (!GetCurrentBPInfo(&info)) return SFX_FALSE;

  // The identifier names the file in a target folder (or in the current folder when none is given).
  std::string file;
  if (!target.empty() && IsFolder(target)) {
    file = AddTrailingSlash(target) + TrimBlanks(id) + ".kvf";
  } else if (!target.empty()) {
    file = target;
  } else {
    char cwd[4096];
    file = std::string(::getcwd(cwd, sizeof cwd) != nullptr ? cwd : ".") + "/" + TrimBlanks(id) + ".kvf";
  }
  // The save keeps the settings it started with; the card's are put back for the caller afterwards.
  return SaveMonitorDataToFile(file.c_str(), nullptr);
}

}  // namespace sfygox
