/*
 * Keeps a list of interface records in memory and stores it as one section of an INI text file.
 * Loading picks out that section's lines and parses each value through JSONToObject; saving
 * rebuilds the file around the section and hands the whole text to WriteFileAtomically. Additions
 * take the same JSON round trip, so a record in memory has the form it would have after a reload.
 * Vector order is age, oldest at the front, and it survives as line order. Changes reach the disk
 * only through SaveToFile.
 */
#include "link/stored_interfaces.h"

#include <iconv.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "util/atomic_replace.h"
#include "util/json_text.h"

namespace sfygox {
namespace {

namespace fs = std::filesystem;

constexpr char kSection[] = "InterfaceList";
constexpr char kKeyPrefix[] = "il_";
constexpr char kDataFolder[] = "pulvo";
constexpr char kFileName[] = "InterfaceList.cfg";

// A name's position is its PlatformId, for writing and for reading back, so reordering the names
// would change the meaning of stored files.
constexpr std::array<const char*, 5> kPlatformNames{"eplidUnknown", "eplidKestra", "eplidMoriva", "eplidTessam",
                                                   "eplidVendal"};

std::string Trim(std::string_view s) {
  // The unsigned cast keeps bytes from 0x80 up, which are letters in both encodings, from counting
  // as blanks; a trailing carriage return does count.
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return std::string(s);
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Pure ASCII is the same in both encodings and skips iconv; if no converter can be opened, the
// text comes back unchanged.
std::string Convert(std::string_view text, const char* to, const char* from) {
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return std::string(text);
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(text);
  // Four output bytes per input byte are more than either direction needs: a 1251 byte becomes at
  // most three in UTF-8.
  std::string in(text), out(text.size() * 4 + 4, '\0');
  char* src = in.data();
  char* dst = out.data();
  std::size_t srcLeft = in.size(), dstLeft = out.size();
  // A byte that does not convert is left out rather than failing the whole text.
  while (srcLeft > 0) {
    // On failure iconv has already moved the pointers past what it converted, so the loop resumes
    // right behind the skipped byte.
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1)) break;
    ++src;
    --srcLeft;
  }
  iconv_close(cd);
  out.resize(out.size() - dstLeft);
  return out;
}

// The section's name of a line "[name]", empty for any other line.
std::string SectionOf(const std::string& line) {
  const std::string t = Trim(line);
  // Empty brackets also give an empty name, so callers treat such a line as ordinary and stay in
  // their current section.
  if (t.size() < 2 || t.front() != '[' || t.back() != ']') return {};
  return Trim(std::string_view(t).substr(1, t.size() - 2));
}

bool SameName(std::string_view a, std::string_view b) { return Upper(std::string(a)) == Upper(std::string(b)); }

}  // namespace

std::string PlatformIdName(uint8_t id) { return id < kPlatformNames.size() ? kPlatformNames[id] : kPlatformNames[0]; }

std::string LibraryTextToUtf8(std::string_view text) { return Convert(text, "UTF-8", "CP1251"); }
std::string Utf8ToLibraryText(std::string_view text) { return Convert(text, "CP1251", "UTF-8"); }

std::string ObjectToJSONText(const TStoredInterface& item) {
  return WriteJsonObject({{"Signature", item.Signature},
                          {"SerialNumber", item.SerialNumber},
                          {"MonTypeShrt", LibraryTextToUtf8(item.MonTypeShrt)},
                          {"PlatformId", PlatformIdName(item.PlatformId)}});
}

bool JSONToObject(TStoredInterface& item, std::string_view text) {
  JsonMembers members;
  if (!ReadJsonObject(text, members)) return false;
  // Parsing into a fresh item leaves the caller's untouched on failure; absent keys keep their
  // defaults and unknown keys are ignored.
  TStoredInterface read;
  for (const auto& [key, value] : members) {
    if (key == "Signature") {
      read.Signature = value;
    } else if (key == "SerialNumber") {
      read.SerialNumber = value;
    } else if (key == "MonTypeShrt") {
      read.MonTypeShrt = Utf8ToLibraryText(value);
    } else if (key == "PlatformId") {
      const auto it = std::find(kPlatformNames.begin(), kPlatformNames.end(), value);
      if (it == kPlatformNames.end()) return false;
      read.PlatformId = static_cast<uint8_t>(it - kPlatformNames.begin());
    }
  }
  item = std::move(read);
  return true;
}

TStoredInterfaceCollection::TStoredInterfaceCollection(std::string fileName) : fileName_(Trim(fileName)) {
  if (fileName_.empty()) fileName_ = DefaultFileName();
}

std::string TStoredInterfaceCollection::DefaultFileName() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  fs::path base;
  // A relative or empty XDG_DATA_HOME is passed over in favour of HOME.
  if (xdg != nullptr && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = fs::path(home != nullptr ? home : "/tmp") / ".local" / "share";
  }
  return (base / kDataFolder / kFileName).string();
}

bool TStoredInterfaceCollection::LoadFromFile() {
  // Cleared before the open, so a failed load leaves an empty list, not the previous one.
  items_.clear();
  std::ifstream in(fileName_, std::ios::binary);
  if (!in) return false;
  bool inSection = false;
  for (std::string line; std::getline(in, line);) {
    const std::string section = SectionOf(line);
    if (!section.empty()) {
      inSection = SameName(section, kSection);
      continue;
    }
    if (!inSection) continue;
    // Only the first equals sign splits the line, so the JSON may contain more; the key must not
    // be blank but is otherwise unchecked.
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos || Trim(std::string_view(line).substr(0, eq)).empty()) continue;
    const std::string value = Trim(std::string_view(line).substr(eq + 1));
    if (value.size() < 2 || value.front() != '{' || value.back() != '}') continue;
    TStoredInterface item;
    if (JSONToObject(item, value)) items_.push_back(std::move(item));
  }
  return true;
}

bool TStoredInterfaceCollection::SaveToFile() const {
  const fs::path path(fileName_);
  std::error_code ec;
  const fs::path folder = path.parent_path();
  // The folder is tested first because create_directories also returns false when it already
  // exists.
  if (!folder.empty() && !fs::is_directory(folder, ec) && !fs::create_directories(folder, ec)) return false;

  // The lines of other sections stay; the section itself is written anew.
  std::ostringstream out;
  {
    std::ifstream in(fileName_, std::ios::binary);
    bool inSection = false;
    for (std::string line; in && std::getline(in, line);) {
      const std::string section = SectionOf(line);
      // The flag changes before the line is copied, so the section's own header is dropped with
      // its body while the next section's header is kept. The rewritten section therefore always
      // ends up last in the file.
      if (!section.empty()) inSection = SameName(section, kSection);
      if (!inSection) out << line << '\n';
    }
  }
  out << '[' << kSection << "]\n";
  for (std::size_t i = 0; i < items_.size(); ++i) {
    char key[32];
    // Keys are renumbered from the current positions at each save, so they identify no item
    // permanently.
    std::snprintf(key, sizeof key, "%s%03zu", kKeyPrefix, i);
    out << key << '=' << ObjectToJSONText(items_[i]) << '\n';
  }
  return WriteFileAtomically(fileName_, out.str());
}

int TStoredInterfaceCollection::IndexOfSignature(std::string_view text) const {
  const std::string key = Upper(Trim(text));
  if (key.empty()) return -1;
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (Upper(Trim(items_[i].Signature)) == key) return static_cast<int>(i);
  return -1;
}

int TStoredInterfaceCollection::AddInterface(const TStoredInterface& item) {
  if (item.Signature.empty() || item.Signature.find(' ') != std::string::npos) return -1;
  TStoredInterface copy;
  // The round trip normalises the copy: a PlatformId beyond the name table, for example, becomes 0
  // through the first name.
  if (!JSONToObject(copy, ObjectToJSONText(item))) return -1;
  const int found = IndexOfSignature(copy.Signature);
  if (found >= 0) {
    // Replacing does not renew the item's age; that takes a MoveToEnd call.
    items_[static_cast<std::size_t>(found)] = std::move(copy);
    return found;
  }
  // With 20 items stored, the new one lands at index 20, the front one is erased and 19 is
  // returned; indexes held from before then shift down by one. A longer loaded list loses several
  // at once.
  items_.push_back(std::move(copy));
  while (items_.size() > kCapacity) items_.erase(items_.begin());
  return static_cast<int>(items_.size()) - 1;
}

void TStoredInterfaceCollection::MoveToEnd(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) return;
  // Taken out before the erase, which shifts the later items down: moving index 0 of three puts it
  // at 2.
  TStoredInterface item = std::move(items_[static_cast<std::size_t>(index)]);
  items_.erase(items_.begin() + index);
  items_.push_back(std::move(item));
}

}  // namespace sfygox
