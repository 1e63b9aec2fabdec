/*
 * Finds and loads the outside analysis library on first need and hands out its entry points. One
 * process-wide state, guarded by a mutex, keeps the load code, so a failed attempt is not
 * repeated. Callers ask PttLoaded first and use PttEntries only when it returns true.
 */
#include "process/ptt_library.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <mutex>

#include "util/folders.h"
#include "util/module_path.h"

namespace sfygox {
namespace {

struct PttState {
  // Not recursive: code holding it must not call LoadPttLibrary or PttLoaded.
  std::mutex mutex;
  int16_t code = kPttNotTried;
  PttEntryPoints entries;
  std::string folder;  // empty: the device library's own folder
  int users = 0;
};

PttState& State() {
  static PttState state;
  return state;
}

bool IsRegularFile(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Keeps the slash, so a file name can be appended directly; a path without one gives an empty
// string.
std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

template <typename Fn>
Fn Resolve(void* handle, const char* name) {
  return reinterpret_cast<Fn>(::dlsym(handle, name));
}

int16_t TryLoad(PttState& s) {
  const std::string folder = s.folder.empty() ? FolderOf(LibraryFilePath()) : AddTrailingSlash(s.folder);
  const std::string path = folder + PTT_LIBRARY_NAME;
  // An empty folder would leave a bare file name, which dlopen looks up on the system's search
  // path.
  if (folder.empty() || !IsRegularFile(path)) return kPttAbsent;
  // Loaded by its full path only: a library of that name elsewhere on the search path is never taken.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return kPttFailed;
  // Filled locally first, so the shared entries stay null unless all three names resolve.
  PttEntryPoints e;
  e.respiration = Resolve<PttRespirationFn>(handle, PTT_RESPIRATION_NAME);
  e.cardiocycles = Resolve<PttCardiocyclesFn>(handle, PTT_CARDIOCYCLES_NAME);
  e.strCrc = Resolve<PttStrCrcFn>(handle, PTT_STRCRC_NAME);
  if (e.respiration == nullptr || e.cardiocycles == nullptr || e.strCrc == nullptr) {
    ::dlclose(handle);
    return kPttFailed;
  }
  // The library stays loaded until the process ends.
  s.entries = e;
  return kPttLoaded;
}

}  // namespace

int16_t LoadPttLibrary() {
  PttState& s = State();
  std::lock_guard lock(s.mutex);
  // Any code other than kPttNotTried skips the attempt, including the failure codes.
  if (s.code == kPttNotTried) s.code = TryLoad(s);
  if (s.code == kPttLoaded) ++s.users;
  return s.code;
}

int16_t GetPttLoadCode() {
  PttState& s = State();
  std::lock_guard lock(s.mutex);
  return s.code;
}

bool PttLoaded() { return LoadPttLibrary() == kPttLoaded; }

// Takes no lock; the entries are set before the load code becomes 0 and then stay unchanged until
// a test reset.
const PttEntryPoints& PttEntries() { return State().entries; }

std::string PttLibraryFolder() {
  PttState& s = State();
  std::lock_guard lock(s.mutex);
  return s.folder.empty() ? FolderOf(LibraryFilePath()) : AddTrailingSlash(s.folder);
}

void ResetPttLibraryForTests(const std::string& folder) {
  PttState& s = State();
  std::lock_guard lock(s.mutex);
  s.code = kPttNotTried;
  s.entries = {};
  s.folder = folder;
  s.users = 0;
}

int32_t ContinueStampWithPtt(uint32_t crc) {
  // Updates the local copy in place; without the library the stamp is the incoming register
  // unchanged.
  if (PttLoaded()) PttEntries().strCrc(&crc);
  return static_cast<int32_t>(crc);
}

}  // namespace sfygox
