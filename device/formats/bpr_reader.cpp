/*
 * Turns an XML examination document into an exam record: libxml2 parses the text, one pass fills
 * the patient fields, a second fills the start and one row per measurement. The node helpers
 * accept null and return null or empty text, so a missing branch of the document simply leaves its
 * fields unset. A number that is present but unreadable clears a shared flag, which stops the
 * remaining work and makes the result carry no exam. The start time must be read before the
 * measurements, because each row's time is an offset added to it.
 */
#include "formats/bpr_reader.h"

#include <iconv.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <initializer_list>
#include <optional>
#include <tuple>

#include <sfygox/sfygox_enums.h>

#include "analysis/error_table.h"
#include "formats/text_lines.h"
#include "kvf/exam_data.h"
#include "util/dates.h"
#include "util/text.h"

namespace sfygox {
namespace {

// The document's UTF-8 texts in an 8-bit code page: ASCII stays, every other character becomes its byte
// in the code page or is dropped when the code page has none.
class TCodePageText {
 public:
  // iconv_open takes the target code page first and the source second. If it fails, cd_ holds -1
  // and Convert still passes ASCII but drops the other characters.
  explicit TCodePageText(const char* codePage) : cd_(::iconv_open(codePage, "UTF-8")) {}
  ~TCodePageText() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) ::iconv_close(cd_);
  }
  // The object owns its conversion descriptor, and a copy would close the same one twice.
  TCodePageText(const TCodePageText&) = delete;
  TCodePageText& operator=(const TCodePageText&) = delete;

  // Converts one character at a time, so a character without a counterpart is lost alone and not
  // with the rest of the text.
  std::string Convert(std::string_view utf8) {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
      const auto c = static_cast<unsigned char>(utf8[i]);
      // The lead byte gives the sequence length: 0xD0 matches the 110xxxxx pattern and means 2
      // bytes. A stray continuation byte counts as 1, so the loop still advances. The length never
      // exceeds 4, the size of the input buffer below.
      const std::size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
      if (c < 0x80) {
        out.push_back(static_cast<char>(c));
      } else if (cd_ != reinterpret_cast<iconv_t>(-1) && i + n <= utf8.size()) {
        char in[4];
        char result[8];
        utf8.copy(in, n, i);
        char* ip = in;
        char* op = result;
        std::size_t inLeft = n, outLeft = sizeof result;
        ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        // The call above puts the descriptor back to its initial state, so a rejected character
        // cannot affect the next one. On -1 nothing is appended, which is how the character is
        // dropped.
        if (::iconv(cd_, &ip, &inLeft, &op, &outLeft) != static_cast<std::size_t>(-1))
          out.append(result, static_cast<std::size_t>(op - result));
      }
      i += n;
    }
    return out;
  }

 private:
  iconv_t cd_;
};

// Lets unique_ptr release the whole tree. Node pointers point into that tree and must not outlive
// the document.
struct TDocFree {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};

bool IsElement(const xmlNode* n) { return n != nullptr && n->type == XML_ELEMENT_NODE; }

// Returns the first direct child element of that name; later ones with the same name are ignored.
// A null parent gives null, which lets calls be chained without checks.
const xmlNode* Child(const xmlNode* parent, const char* name) {
  if (parent == nullptr) return nullptr;
  for (const xmlNode* c = parent->children; c != nullptr; c = c->next)
    if (IsElement(c) && xmlStrcmp(c->name, reinterpret_cast<const xmlChar*>(name)) == 0) return c;
  return nullptr;
}

// Goes down one level per name. After a missing level Child keeps receiving null, so the result is
// null and not a node from a higher level.
const xmlNode* Path(const xmlNode* n, std::initializer_list<const char*> names) {
  for (const char* name : names) n = Child(n, name);
  return n;
}

// The value of the element's first child node (a text or CDATA node); empty otherwise.
std::string NodeText(const xmlNode* n) {
  if (n == nullptr || n->children == nullptr) return {};
  const xmlNode* c = n->children;
  // Text that follows a comment or a nested element is not reached, since the first child alone is
  // looked at.
  if ((c->type != XML_TEXT_NODE && c->type != XML_CDATA_SECTION_NODE) || c->content == nullptr) return {};
  return reinterpret_cast<const char*>(c->content);
}

// Digits only: the fixed-width fields of dates and times.
std::optional<int32_t> DigitsNumber(std::string_view t) {
  // Nine digits at most keep the sum within int32_t: 999999999 is below 2147483647.
  if (t.empty() || t.size() > 9) return std::nullopt;
  int32_t v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

// Accepts blanks around the number and one leading sign, unlike DigitsNumber; a sign alone, a
// decimal point or a letter gives nullopt.
std::optional<int32_t> WholeNumber(std::string_view t) {
  std::string s = TrimBlanks(t);
  if (s.empty()) return std::nullopt;
  std::size_t p = s[0] == '-' || s[0] == '+' ? 1 : 0;
  if (p == s.size()) return std::nullopt;
  int64_t v = 0;
  for (; p < s.size(); ++p) {
    if (s[p] < '0' || s[p] > '9') return std::nullopt;
    v = v * 10 + (s[p] - '0');
    // Checked after each digit, so the 64-bit sum cannot overflow however long the text is. The
    // accepted range is -2147483647 to 2147483647.
    if (v > 2147483647) return std::nullopt;
  }
  return static_cast<int32_t>(s[0] == '-' ? -v : v);
}

// The text before the last point (the whole text when it has none).
std::string BeforeLastPoint(const std::string& s) {
  // "172.50" gives "172". The value is cut, not rounded.
  const std::size_t dot = s.rfind('.');
  return dot == std::string::npos ? s : s.substr(0, dot);
}

// Code 1 in the document stands for a good reading and is handled before the general code
// translation.
TErrIdx BprError(int32_t code) { return code == 1 ? TErrIdx{eiOK} : ErrIdxFromXlaCode(code); }

// Serves for one document: Read moves out_ away at the end, and ok_ is never set back to true.
class TBprReader {
 public:
  TBprReader() : names_("CP866"), ansi_("CP1251") {}

  TReadOutcome Read(std::string_view text) {
    // Set before parsing, so a failed result names the device as well.
    out_.device = kDevSchiller;
    xmlInitParser();
    // With error and warning output off, a malformed text shows itself only by the missing
    // document, which is tested below.
    const int options = XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    std::unique_ptr<xmlDoc, TDocFree> doc(
        xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, options));
    const xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (root == nullptr) {
      out_.code = kImpUnsupported;
      return std::move(out_);
    }
    out_.exam = std::make_unique<TExamData>();
    PatientPart(Child(root, "patdata"));
    if (ok_) ExaminationPart(Child(root, "examination"));
    out_.exam->header.monError = 0;
    if (!ok_) {
      // A value that is not a number, or more readings than an exam holds: no exam is left behind.
      out_.code = kImpBroken;
      out_.exam.reset();
    }
    return std::move(out_);
  }

 private:
  // Name gives CP866 for most stored texts. Ansi gives CP1251 and is used for numbers, dates,
  // units and the phone.
  std::string Name(const xmlNode* n) { return names_.Convert(NodeText(n)); }
  std::string Ansi(const xmlNode* n) { return ansi_.Convert(NodeText(n)); }

  // A whole number of an element that exists; one that is not a number fails the import.
  std::optional<int32_t> Number(const xmlNode* n) {
    // An absent element is allowed and leaves the import going; an element that is present but
    // empty counts as unreadable and fails it.
    if (n == nullptr) return std::nullopt;
    const std::optional<int32_t> v = WholeNumber(Ansi(n));
    if (!v) ok_ = false;
    return v;
  }
  // For cut-out pieces of a date or time: an empty piece fails the import too, so a date that is
  // too short is not half accepted.
  std::optional<int32_t> NumberText(const std::string& s) {
    const std::optional<int32_t> v = DigitsNumber(s);
    if (!v) ok_ = false;
    return v;
  }

  // An absent element leaves the field as it was instead of storing an empty text.
  void SetField(TPatField f, const xmlNode* n, bool ansi = false) {
    if (n != nullptr) out_.exam->patient.Set(f, ansi ? Ansi(n) : Name(n));
  }

  void PatientPart(const xmlNode* pat) {
    TExamData& x = *out_.exam;
    if (const xmlNode* last = Path(pat, {"name", "lastname"})) {
      std::string name = Name(last);
      if (const xmlNode* first = Path(pat, {"name", "firstname"})) name += " " + Name(first);
      // Cut after the conversion, when each character is one byte; 16 bytes of UTF-8 could end
      // inside a character.
      x.header.patName.Assign(name.substr(0, 16));
    }
    if (const xmlNode* birth = Child(pat, "birthdate")) {
      if (const auto year = NumberText(Ansi(birth).substr(0, 4))) {
        LibDate today;
        // The age is the difference of calendar years, whatever the month: a birth year of 1980
        // read in 2024 gives 44.
        GetToday(today);
        x.patient.Set(TPatField::Age, std::to_string(today.year - *year));
      }
    }
    if (const xmlNode* g = Child(pat, "gender")) {
      // The first letter decides, in either case: "male" becomes "M" and is stored as "ma". Other
      // letters leave the field unset.
      const std::string s = UpperCaseCyr(Ansi(g).substr(0, 1));
      if (s == "M") x.patient.Set(TPatField::Sex, "ma");
      if (s == "F") x.patient.Set(TPatField::Sex, "fe");
    }
    for (auto [what, unit, field] : {std::tuple{"height", "CM", TPatField::Height},
                                     std::tuple{"weight", "KG", TPatField::Weight}}) {
      const xmlNode* u = Path(pat, {what, "unit"});
      const xmlNode* v = Path(pat, {what, "value"});
      // The unit must match exactly; a value in another unit is left out, not converted. "172.5"
      // with "CM" is stored as "172".
      if (u != nullptr && v != nullptr && Ansi(u) == unit) x.patient.Set(field, BeforeLastPoint(Ansi(v)));
    }
    const xmlNode* details = Child(pat, "patdetails");
    SetField(TPatField::Address, Path(details, {"address", "fulladdress"}));
    if (const xmlNode* phone = Path(details, {"address", "phone"})) {
      // The number is taken from the first element under the phone node, whatever its name,
      // skipping other node types.
      const xmlNode* first = phone->children;
      while (first != nullptr && !IsElement(first)) first = first->next;
      if (first != nullptr) x.patient.Set(TPatField::Phone, Ansi(first));
    }
    SetField(TPatField::OldReason, Path(details, {"riskfactors", "riskfactor", "textdata"}));
    SetField(TPatField::Terapiya, Path(details, {"medications", "medication", "textdata"}));
    SetField(TPatField::Doctor, Path(details, {"medications", "medication", "action", "subject", "name", "fullname"}));
    SetField(TPatField::Reason2, Path(details, {"diagnoses", "diagnosis", "textdata"}));
    SetField(TPatField::Physician,
             Path(details, {"diagnoses", "diagnosis", "action", "subject", "name", "fullname"}));
  }

  void ExaminationPart(const xmlNode* exam) {
    TExamData& x = *out_.exam;
    TProgRec& h = x.header;
    if (const xmlNode* d = Path(exam, {"examdescript", "startdatetime", "date"})) {
      const std::string s = Ansi(d);
      const auto y = NumberText(s.substr(0, 4));
      // The date is read without separators: "20240315" gives 2024, 3 and 15, while "2024-03-15"
      // fails at "-0". The size tests are needed because substr throws when it starts beyond the
      // end of the text.
      const auto m = NumberText(s.size() > 4 ? s.substr(4, 2) : std::string());
      const auto day = NumberText(s.size() > 6 ? s.substr(6, 2) : std::string());
      if (y && m && day) h.startDate = {static_cast<uint8_t>(*day), static_cast<uint8_t>(*m), static_cast<int16_t>(*y)};
    }
    if (const xmlNode* t = Path(exam, {"examdescript", "startdatetime", "time"})) {
      const std::string s = Ansi(t);
      const auto hh = NumberText(s.substr(0, 2));
      const auto mm = NumberText(s.size() > 2 ? s.substr(2, 2) : std::string());
      // Minutes since midnight: "0830" gives 8 * 60 + 30 = 510. Measurement adds its offsets to
      // this value.
      if (hh && mm) h.startTime = static_cast<int16_t>(*hh * 60 + *mm);
    }
    const xmlNode* data = Child(exam, "examdata");
    // The stated count holds only when there is no measurement list; otherwise the number of
    // elements found replaces it below.
    if (const auto count = Number(Child(data, "meascount"))) SetRowCount(*count);
    const xmlNode* list = Child(data, "measurements");
    if (list == nullptr || !ok_) return;
    int n = 0;
    // Counting first sets the row count, and refuses a list that is too long, before a single row
    // is filled.
    for (const xmlNode* c = list->children; c != nullptr; c = c->next)
      if (IsElement(c)) ++n;
    SetRowCount(n);
    h.trials = 99;
    int i = 0;
    // Counts elements the same way as the loop above, so the row index runs from 1 to the row
    // count. A failed number ends the loop at once.
    for (const xmlNode* c = list->children; c != nullptr && ok_; c = c->next) {
      if (IsElement(c) && ++i <= kExamRows) Measurement(c, i);
    }
  }

  void SetRowCount(int32_t n) {
    if (n < 0 || n > kExamRows) {
      ok_ = false;  // more rows than an exam holds
      return;
    }
    out_.exam->rowCount = static_cast<int16_t>(n);
  }

  // Fills row i, numbered from 1. A missing value element leaves that field of the row untouched.
  void Measurement(const xmlNode* m, int i) {
    TExamData& x = *out_.exam;
    TReadingRow& r = x.Row(i);
    r.number = static_cast<int16_t>(i);
    r.kind = kRowReading;
    const xmlNode* set = Child(m, "dataset");
    if (const auto v = Number(Path(set, {"systole", "value"}))) r.sys = static_cast<int16_t>(*v);
    if (const auto v = Number(Path(set, {"diastole", "value"}))) r.dia = static_cast<int16_t>(*v);
    if (const auto v = Number(Path(set, {"map", "value"}))) r.mbp = static_cast<int16_t>(*v);
    if (const auto v = Number(Path(set, {"heartrate", "value"}))) r.hr = static_cast<int16_t>(*v);
    if (const xmlNode* t = Child(m, "timeoffset")) {
      // An ISO duration in minutes ("PT90M"): the number after the first two characters up to the "M".
      const std::string s = Ansi(t);
      std::string minutes = s.size() > 2 ? s.substr(2) : std::string();
      minutes = minutes.substr(0, minutes.find_first_of("Mm"));
      // An unreadable offset counts as 0 and does not fail the import, unlike the measured values.
      // "PT90M" with a start of 510 gives row time 600.
      const int32_t offset = WholeNumber(minutes).value_or(0);
      r.time = static_cast<int16_t>(int64_t{x.header.startTime} + offset);
    }
    r.error = eiOK;
    if (const auto code = Number(Child(m, "errorcode"))) r.error = BprError(*code);
    // The document's comment is kept only for a reading with an error, cut to 25 single-byte
    // characters.
    if (r.error != eiOK) {
      if (const xmlNode* comment = Child(m, "comment")) r.comment.Assign(Name(comment).substr(0, 25));
    }
  }

  TCodePageText names_;
  TCodePageText ansi_;
  TReadOutcome out_;
  bool ok_ = true;
};

}  // namespace

// The size is checked before any parsing, and each call gets a fresh reader because a reader keeps
// its state.
TReadOutcome ReadBprText(std::string_view text) {
  if (text.size() > kMaxForeignFileSize) {
    TReadOutcome out;
    out.code = kImpUnsupported;
    return out;
  }
  TBprReader reader;
  return reader.Read(text);
}

void TBprImportJob::Load() {
  std::string text;
  // Set before the file is read, so it holds also when reading fails.
  foreignDevice_ = kDevSchiller;
  if (ReadWholeFile(SourcePath(), text) != TFileRead::Ok) {
    result_ = kImpUnsupported;  // no document results
    return;
  }
  Take(ReadBprText(text));
}

}  // namespace sfygox
