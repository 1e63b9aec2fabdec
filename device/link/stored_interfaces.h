// The remembered interfaces: which monitor was last met on which physical interface, kept across program
// runs in the user's data folder ("InterfaceList.cfg" in its "pulvo" folder, UTF-8): an INI layout with the
// one section "InterfaceList", keys il_000, il_001 ..., each value a JSON object with the keys "Signature",
// "SerialNumber", "MonTypeShrt" and "PlatformId". At most 20 entries, least recently used first.
#pragma once

#include <sfygox/sfygox_enums.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sfygox {

struct TStoredInterface {
  std::string Signature;     // the interface's descriptor
  std::string SerialNumber;  // eight upper-case hexadecimal digits
  std::string MonTypeShrt;   // the library's short type text (its own code page, 1251)
  uint8_t PlatformId = eplidUnknown;  // TEnumPlatformId
};

// The item as one JSON object (texts in UTF-8), and back; false when the text is no JSON object or names
// a generation that does not exist.
std::string ObjectToJSONText(const TStoredInterface& item);
bool JSONToObject(TStoredInterface& item, std::string_view text);

class TStoredInterfaceCollection {
 public:
  static constexpr std::size_t kCapacity = 20;

  // An empty name (after trimming) takes the default file.
  explicit TStoredInterfaceCollection(std::string fileName = {});

  // The user's data folder ($XDG_DATA_HOME, else ~/.local/share) with "pulvo/InterfaceList.cfg".
  static std::string DefaultFileName();

  // Empties the collection and reads the file: false when it does not exist. Lines that are no JSON object
  // are dropped; the capacity is not applied here.
  bool LoadFromFile();
  // Writes the section (other sections of the file are kept) in one atomic step; false when the folder
  // cannot be made or the file not written (the collection stays as it is).
  bool SaveToFile() const;

  // Adds a copy of the item: -1 for an empty signature or one with a blank; an item whose signature is
  // stored already replaces it in its place; a new one goes last and the oldest ones go beyond the capacity.
  // Answers the copy's index.
  int AddInterface(const TStoredInterface& item);
  // The first item whose signature, trimmed and upper-cased, is the text's; -1 for none or an empty text.
  int IndexOfSignature(std::string_view text) const;
  // The item moves to the end (most recently used); the move is kept by the next save.
  void MoveToEnd(int index);
  void Clear() { items_.clear(); }

  std::size_t Count() const { return items_.size(); }
  const TStoredInterface& Item(std::size_t i) const { return items_[i]; }
  const std::string& FileName() const { return fileName_; }

 private:
  std::string fileName_;
  std::vector<TStoredInterface> items_;
};

// The texts of the file: a generation's enumerator name ("eplidVendal"), and the library's 1251 texts in
// UTF-8 and back.
std::string PlatformIdName(uint8_t id);
std::string LibraryTextToUtf8(std::string_view text);
std::string Utf8ToLibraryText(std::string_view text);

}  // namespace sfygox
