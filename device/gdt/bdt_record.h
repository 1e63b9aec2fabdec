// GDT/BDT records: a record is a list of lines, each a field code of four characters and its content. On
// disk a line is its length in three (or more) digits, the field code, the content and CR LF; the length
// counts the whole line. Texts go in and out byte for byte.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sfygox {

class TBDTLine {
 public:
  TBDTLine() = default;
  // TBDTLine.CreateText: a line parsed from its text; TBDTLine.CreateField: code and content as given.
  static TBDTLine FromText(std::string_view text);
  static TBDTLine FromField(std::string_view field, std::string_view content);

  // Leading characters below 33 and trailing CR and LF removed; characters 4 to 7 are the field code,
  // the rest the content. The length digits are not read.
  void SetText(std::string_view text);
  // A changed code: its first 4 characters, blanks removed at both ends, filled up with "0" to 4.
  void SetField(std::string_view text);
  void SetContent(std::string_view text) { content_ = std::string(text); }

  const std::string& Field() const { return field_; }
  const std::string& Content() const { return content_; }
  std::size_t Length() const { return content_.size() + 9; }
  std::string AsText() const;

 private:
  std::string field_;
  std::string content_;
};

class TBDTSentence {
 public:
  TBDTSentence() = default;

  // TBDTSentence.CreateTitle: the lines 8000 (set type), 8100 (record length), 8315 (receiver), 8316
  // (sender) and 9218 (GDT version).
  static TBDTSentence Title(std::string_view setType, std::string_view receiver, std::string_view sender,
                            std::string_view version);

  TBDTLine& AddLine(std::string_view text);
  TBDTLine& AddField(std::string_view field, std::string_view content);
  void Add(const TBDTLine& line) { lines_.push_back(line); }
  void Insert(std::size_t index, const TBDTLine& line);
  const TBDTLine* GetLine(std::size_t index) const { return index < lines_.size() ? &lines_[index] : nullptr; }
  std::size_t Count() const { return lines_.size(); }

  // The record with its 8100 line set to the total length (5 digits); a record without one gets one as
  // its first line. Replaces an existing file; false when the file cannot be made or written.
  bool SaveToFile(const std::string& path);
  // The bytes SaveToFile writes.
  std::string AsText();

 private:
  void FixRecordLength();

  std::vector<TBDTLine> lines_;
  std::optional<std::size_t> lengthLine_;
};

}  // namespace sfygox
