/*
 * Builds GDT/BDT records from parsed or given lines and turns them into bytes. A line stores only
 * its code and content; its length is worked out when it is written. AsText sets the record length
 * first, so lines added at any time before are counted. lengthLine_ remembers the index of the
 * 8100 line, and Insert keeps it pointing there.
 */
#include "gdt/bdt_record.h"

#include "formats/text_writer.h"
#include "gdt/gdt_dates.h"
#include "util/text.h"

namespace sfygox {

TBDTLine TBDTLine::FromText(std::string_view text) {
  TBDTLine l;
  l.SetText(text);
  return l;
}

// The code is stored as given, without the trimming and filling of SetField; Length counts on four
// characters.
TBDTLine TBDTLine::FromField(std::string_view field, std::string_view content) {
  TBDTLine l;
  l.field_ = std::string(field);
  l.content_ = std::string(content);
  return l;
}

void TBDTLine::SetText(std::string_view text) {
  std::size_t b = 0;
  while (b < text.size() && static_cast<unsigned char>(text[b]) < 33) ++b;
  text.remove_prefix(b);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
  // "01380006301" gives the code 8000 and the content "6301"; a text of three characters or fewer
  // has no code.
  SetField(text.size() > 3 ? text.substr(3, 4) : std::string_view{});
  SetContent(text.size() > 7 ? text.substr(7) : std::string_view{});
}

void TBDTLine::SetField(std::string_view text) {
  // This also keeps the code of a fresh line empty when the text has none; a line that already has
  // a code would get "0000" instead.
  if (text == field_) return;
  std::string f = TrimBlanks(text.substr(0, 4));
  f.resize(4, '0');
  field_ = f;
}

std::string TBDTLine::AsText() const { return IntToStrZero(static_cast<long long>(Length()), 3) + field_ + content_ + "\r\n"; }

TBDTSentence TBDTSentence::Title(std::string_view setType, std::string_view receiver, std::string_view sender,
                                 std::string_view version) {
  TBDTSentence s;
  s.AddField("8000", setType);
  s.AddField("8100", "00000");
  s.lengthLine_ = 1;
  s.AddField("8315", receiver);
  s.AddField("8316", sender);
  s.AddField("9218", version);
  return s;
}

// The reference returned holds only until the record gets another line, since the vector may move
// its elements.
TBDTLine& TBDTSentence::AddLine(std::string_view text) {
  lines_.push_back(TBDTLine::FromText(text));
  return lines_.back();
}

TBDTLine& TBDTSentence::AddField(std::string_view field, std::string_view content) {
  lines_.push_back(TBDTLine::FromField(field, content));
  return lines_.back();
}

void TBDTSentence::Insert(std::size_t index, const TBDTLine& line) {
  if (index > lines_.size()) index = lines_.size();
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(index), line);
  // A line put at or before the length line pushes it one place down.
  if (lengthLine_ && *lengthLine_ >= index) ++*lengthLine_;
}

void TBDTSentence::FixRecordLength() {
  if (!lengthLine_) {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      if (lines_[i].Field() == "8100") {
        lengthLine_ = i;
        break;
      }
    }
  }
  if (!lengthLine_) {
    // lengthLine_ is still empty during this call, so Insert does not shift it; the index is set
    // afterwards.
    Insert(0, TBDTLine::FromField("8100", "00000"));
    lengthLine_ = 0;
  }
  // The length line holds five digits while the lines are counted, so a length line read with another
  // content cannot make the total miss the record's size.
  lines_[*lengthLine_].SetContent("00000");
  std::size_t total = 0;
  for (const TBDTLine& l : lines_) total += l.Length();
  lines_[*lengthLine_].SetContent(IntToStrZero(static_cast<long long>(total), 5));
}

std::string TBDTSentence::AsText() {
  FixRecordLength();
  std::string text;
  for (const TBDTLine& l : lines_) text += l.AsText();
  return text;
}

bool TBDTSentence::SaveToFile(const std::string& path) {
  TTextWriter out;
  if (!out.Open(path, TCreateMode::Replace)) return false;
  out.Text(AsText());
  return out.Close();
}

}  // namespace sfygox
