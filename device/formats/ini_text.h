// INI-style text held in memory (TIniText): the lines of a file without blank and comment lines, and the
// value of a key in a [section]. Section and key names are compared without regard to letter case
// (Latin and code page 866 Cyrillic letters); stored lines keep their case.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sfygox {

class TIniText {
 public:
  // TIniText.Init: reads the file. A file that cannot be opened gives none, or with createIfMissing an
  // empty object that remembers it is new. With skipContents no line is kept and Save writes nothing.
  static std::unique_ptr<TIniText> Init(const std::string& path, bool createIfMissing, bool skipContents);
  // The lines of a text already in memory (what Init keeps of a file's text).
  static std::unique_ptr<TIniText> FromText(std::string_view text, bool skipContents = false);
  ~TIniText();  // TIniText.Done: saves a new file when auto-save is on
  TIniText(const TIniText&) = delete;
  TIniText& operator=(const TIniText&) = delete;

  // The key's line in the first section of that name; -1 when there is none.
  int FindLine(std::string_view key, std::string_view section) const;
  // The value after the first "=", blanks removed at both ends and one pair of enclosing double quotes
  // taken off; empty when the key is absent.
  std::string ReadValue(std::string_view key, std::string_view section) const;
  // ReadValue, or the default when that is empty.
  std::string ReadString(std::string_view key, std::string_view section, std::string_view def) const;

  // Writes the stored lines back to the file (nothing with skipContents); the new-file flag is cleared once
  // every line was written.
  bool Save();
  void SetLoaded(bool on) { loaded_ = on; }
  void SetAutoSave(bool on) { autoSave_ = on; }
  bool Loaded() const { return loaded_; }
  bool IsNew() const { return newFile_; }
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  TIniText() = default;
  void AddLines(std::string_view text);

  std::vector<std::string> lines_;
  std::string path_;
  bool newFile_ = false;
  bool loaded_ = false;
  bool skipContents_ = false;
  bool autoSave_ = false;
};

}  // namespace sfygox
