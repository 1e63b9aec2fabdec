/*
 * Keeps INI-style text as a list of trimmed lines, answers lookups by section and key, and writes
 * the list back. Init reads a file and hands its text to FromText, where AddLines fills lines_.
 * FindLine scans that list on each lookup, and ReadValue and ReadString build on the index it
 * returns. newFile_ and autoSave_ together decide whether the destructor saves.
 */
#include "formats/ini_text.h"

#include "formats/text_lines.h"
#include "formats/text_writer.h"
#include "util/text.h"

namespace sfygox {
namespace {

constexpr std::size_t kLineChars = 255;

std::string TrimSpaces(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return std::string(s.substr(b, e - b));
}

}  // namespace

std::unique_ptr<TIniText> TIniText::Init(const std::string& path, bool createIfMissing, bool skipContents) {
  std::string text;
  const TFileRead r = ReadWholeFile(path, text);
  if (r != TFileRead::Ok) {
    if (r != TFileRead::Missing || !createIfMissing) return nullptr;
    // autoSave_ stays false here, unlike in FromText, so the destructor writes the new file only
    // after SetAutoSave(true).
    std::unique_ptr<TIniText> ini(new TIniText());
    ini->path_ = path;
    ini->skipContents_ = skipContents;
    ini->newFile_ = true;
    return ini;
  }
  std::unique_ptr<TIniText> ini = FromText(text, skipContents);
  ini->path_ = path;
  return ini;
}

std::unique_ptr<TIniText> TIniText::FromText(std::string_view text, bool skipContents) {
  std::unique_ptr<TIniText> ini(new TIniText());
  // Set before AddLines, which tests it for each line.
  ini->skipContents_ = skipContents;
  ini->AddLines(text);
  ini->loaded_ = true;
  ini->autoSave_ = true;
  return ini;
}

TIniText::~TIniText() {
  if (newFile_ && autoSave_) Save();
}

void TIniText::AddLines(std::string_view text) {
  TLineReader reader(text);
  std::string line;
  while (reader.Next(line)) {
    std::string t = TrimSpaces(line);
    // Dropping empty lines here lets FindLine read l[0] without a length check.
    if (skipContents_ || t.empty() || t[0] == ';') continue;
    if (t.size() > kLineChars) t.resize(kLineChars);
    lines_.push_back(std::move(t));
  }
}

int TIniText::FindLine(std::string_view key, std::string_view section) const {
  if (lines_.empty()) return -1;
  // "Main" and "[Main]" find the same section: brackets are added unless the name already starts
  // with one.
  std::string sec = !section.empty() && section[0] == '[' ? std::string(section) : "[" + std::string(section) + "]";
  sec = UpperCaseCyr(sec);
  const std::string wanted = UpperCaseCyr(key);
  bool inside = false;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const std::string& l = lines_[i];
    // Once the section was entered, a heading with another name ends the search, so a later
    // section of the same name is not reached.
    if (l[0] == '[') {
      if (UpperCaseCyr(l) == sec)
        inside = true;
      else if (inside)
        return -1;
      continue;
    }
    if (!inside || l[0] == ';') continue;
    const std::size_t eq = l.find('=');
    const std::string name = UpperCaseCyr(TrimSpaces(eq == std::string::npos ? std::string_view{} : std::string_view(l).substr(0, eq)));
    if (name == wanted) return static_cast<int>(i);
  }
  return -1;
}

std::string TIniText::ReadValue(std::string_view key, std::string_view section) const {
  const int i = FindLine(key, section);
  if (i < 0) return {};
  const std::string& l = lines_[static_cast<std::size_t>(i)];
  const std::size_t eq = l.find('=');
  std::string v = TrimSpaces(std::string_view(l).substr(eq + 1, kLineChars));
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  return v;
}

std::string TIniText::ReadString(std::string_view key, std::string_view section, std::string_view def) const {
  std::string v = ReadValue(key, section);
  return v.empty() ? std::string(def) : v;
}

bool TIniText::Save() {
  if (skipContents_) return false;
  TTextWriter out;
  if (!out.Open(path_, TCreateMode::Replace)) return false;
  for (const std::string& l : lines_) out.Line(l);
  if (!out.Close()) return false;
  // Cleared only after a successful Close; a failed save leaves the flag set, and the destructor
  // can try again.
  newFile_ = false;
  return true;
}

}  // namespace sfygox
