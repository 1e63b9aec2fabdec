/*
 * Compares a new setting with the one stored in the exam, stores it if it differs, and records the
 * consequences. Single fields go through Store, whose effect argument decides whether the
 * evaluation is cleared and the extended values dropped; period words go through SetPeriodWord,
 * because the header has its own routines for writing them. The patient's name is spread over two
 * fields, the header's name and the additional information text, so its setter reads it back
 * through GetFullPatientName before comparing. Identifier, name and patient texts leave the
 * evaluation standing, while the age clears it.
 */
#include "analysis/exam_settings.h"

#include <algorithm>

#include "analysis/reading_values.h"
#include "kvf/ext_param_table.h"
#include "kvf/prog_rec.h"
#include "util/text.h"

namespace sfygox {
namespace {

// The header takes the first 16 characters of the surname; SetFullPatientName puts the rest at the
// front of the additional information text.
constexpr std::size_t kHeaderNameChars = 16;
constexpr std::size_t kAddInfoChars = kAddInfoSize - 1;
constexpr std::size_t kAgeChars = 3;
// Ends the rest of the surname, the first name and the patronymic in the additional information text.
constexpr char kNamePartEnd = '|';

// What a changed setting brings about besides marking the exam changed. The extended values depend on
// the test correction and the ECG channel and must then be computed again.
enum class TEffect { None, Clears, ClearsAndDropsWithWaves, ClearsAndDrops };

// Stores a value into a field of the exam when it differs from the stored one.
template <typename T>
void Store(TExamData& exam, T& field, const T& value, TEffect effect) {
  if (field == value) return;
  field = value;
  exam.MarkChanged();
  if (effect != TEffect::None) exam.InvalidateEvaluation();
  // With ClearsAndDropsWithWaves an exam without waves keeps its extended values, and only its
  // evaluation is cleared.
  if (effect == TEffect::ClearsAndDrops || (effect == TEffect::ClearsAndDropsWithWaves && exam.hasWaves))
    exam.extParams.reset();
}

// Converts to the field's own type before Store compares, so the comparison is with the text in
// the form in which it would be stored.
template <std::size_t N>
TShortString<N> ShortText(std::string_view text) {
  TShortString<N> s;
  s.Assign(text);
  return s;
}

// The mask is applied before the row check, so an index with bits above kIndexMask is judged by
// its low bits. A null result makes the row setters do nothing.
TReadingRow* RowFor(TExamData& exam, int row) {
  row &= kIndexMask;
  return exam.HasRow(row) ? &exam.Row(row) : nullptr;
}

std::string WithoutNul(std::string_view s) {
  std::string r;
  for (char c : s)
    if (c != '\0') r.push_back(c);
  return r;
}

// A period setter: compare with the current word, then store through the header routine.
template <typename Setter>
void SetPeriodWord(TExamData& exam, int16_t current, int16_t minute, Setter set) {
  if (current == minute) return;
  set(exam.header, minute);
  exam.MarkChanged();
  // Periods decide which readings belong to which area, so the evaluation goes; the extended
  // values do not depend on them and stay.
  exam.InvalidateEvaluation();
}

}  // namespace

void SetActiveStart(TExamData& exam, int16_t m) {
  SetPeriodWord(exam, exam.header.dayStart, m, [](TProgRec& r, int16_t x) { BPInfoSetActiveStart(r, x); });
}
void SetActiveEnd(TExamData& exam, int16_t m) {
  SetPeriodWord(exam, exam.header.dayEnd, m, [](TProgRec& r, int16_t x) { BPInfoSetActiveEnd(r, x); });
}
void SetSpecialStart(TExamData& exam, int16_t m) {
  SetPeriodWord(exam, exam.header.specStart, m, [](TProgRec& r, int16_t x) { BPInfoSetSpecialStart(r, x); });
}
void SetSpecialEnd(TExamData& exam, int16_t m) {
  SetPeriodWord(exam, exam.header.specEnd, m, [](TProgRec& r, int16_t x) { BPInfoSetSpecialEnd(r, x); });
}
// The morning limits are read through header routines instead of plain fields, so the comparison
// must use the getter that belongs to the setter.
void SetMorningStart(TExamData& exam, int16_t m) {
  SetPeriodWord(exam, BPInfoGetMorningStart(exam.header), m, BPInfoSetMorningStart);
}
void SetMorningEnd(TExamData& exam, int16_t m) {
  SetPeriodWord(exam, BPInfoGetMorningEnd(exam.header), m, BPInfoSetMorningEnd);
}

void SetReadingFlag(TExamData& exam, int row, uint8_t flag) {
  if (TReadingRow* r = RowFor(exam, row)) Store(exam, r->flag, flag, TEffect::None);
}

void SetReadingComment(TExamData& exam, int row, std::string_view text) {
  if (TReadingRow* r = RowFor(exam, row)) Store(exam, r->comment, ShortText<25>(text), TEffect::None);
}

// Unlike the flag and the comment, the edit code clears the evaluation, since it bears on which
// readings are included.
void SetReadingEditCode(TExamData& exam, int row, std::string_view code) {
  if (TReadingRow* r = RowFor(exam, row)) Store(exam, r->editCode, ShortText<2>(code), TEffect::Clears);
}

void SetPatientId(TExamData& exam, std::string_view id) {
  Store(exam, exam.header.patId, ShortText<8>(id), TEffect::None);
}

std::string SplitNameWords(std::string& text) {
  // Consumes the text from the front, so repeated calls on the same string yield its parts in
  // order. From "Ann|Lee|" the first call returns "Ann" and leaves "Lee|".
  const std::size_t bar = text.find(kNamePartEnd);
  if (bar == std::string::npos) return text;
  std::string word = text.substr(0, bar);
  text.erase(0, bar + 1);
  return word;
}

TPatientName GetFullPatientName(const TExamData& exam) {
  return FullPatientName(exam.header.patName.Text(), exam.addInfo.Text());
}

// Rebuilds the name by joining both fields and splitting at the bars. A header "Featherstonehaugh"
// cut to "Featherstonehaug" and the text "h|Ann|Lee|" give the full surname, "Ann" and "Lee".
TPatientName FullPatientName(std::string_view headerName, std::string_view addInfo) {
  std::string a = WithoutNul(headerName);
  std::size_t lead = 0;
  while (lead < a.size() && static_cast<unsigned char>(a[lead]) < 33) ++lead;
  a.erase(0, lead);
  // Only the outer ends are stripped before joining. Blanks at the front of this text must stay,
  // because the 16-character cut may fall just before a blank inside a double surname.
  std::string b = WithoutNul(addInfo);
  while (!b.empty() && static_cast<unsigned char>(b.back()) < 33) b.pop_back();
  std::string t = a + b;
  std::string parts[3];
  for (std::string& part : parts) {
    // A text without "|" is all surname: the first name and patronymic are then empty, not the surname again.
    const bool hasBar = t.find(kNamePartEnd) != std::string::npos;
    part = TrimBlanks(WithoutNul(SplitNameWords(t)));
    if (!hasBar) t.clear();
  }
  return {parts[0], parts[1], parts[2]};
}

bool SetFullPatientName(TExamData& exam, std::string_view surname, std::string_view firstName,
                        std::string_view patronymic) {
  // Checked before anything is touched, so a refused name leaves both fields as they were.
  for (std::string_view part : {surname, firstName, patronymic})
    if (part.find(kNamePartEnd) != std::string_view::npos) return false;
  const TPatientName current = GetFullPatientName(exam);
  std::string s = TrimBlanks(surname), f = TrimBlanks(firstName), p = TrimBlanks(patronymic);
  if (s == current.surname && f == current.firstName && p == current.patronymic) return true;
  // Trimmed a second time because removing NUL characters can expose blanks that they had shielded
  // at the ends.
  s = TrimBlanks(WithoutNul(s));
  f = TrimBlanks(WithoutNul(f));
  p = TrimBlanks(WithoutNul(p));
  std::string rest;
  if (s.size() <= kHeaderNameChars) {
    exam.header.patName.Assign(s);
  } else {
    exam.header.patName.Assign(s.substr(0, kHeaderNameChars));
    rest = s.substr(kHeaderNameChars);
  }
  // The bars are written even for empty parts, since the position alone tells the parts apart. A
  // short surname with no other names gives "|||".
  std::string info = rest + kNamePartEnd + f + kNamePartEnd + p + kNamePartEnd;
  // The cut takes from the end, so the patronymic and its bar suffer first. FullPatientName still
  // reads a last part that has lost its bar.
  if (info.size() > kAddInfoChars) info.resize(kAddInfoChars);
  exam.addInfo.Assign(info);
  exam.MarkChanged();
  return true;
}

// Passes the stored first name and patronymic back in, because all three parts are rewritten
// together.
bool SetPatientName(TExamData& exam, std::string_view surname) {
  const TPatientName current = GetFullPatientName(exam);
  return SetFullPatientName(exam, surname, current.firstName, current.patronymic);
}

std::string GetShortPatientName(const TExamData& exam, int width) {
  return ShortPatientName(GetFullPatientName(exam), width);
}

std::string ShortPatientName(const TPatientName& name, int width) {
  std::string built;
  // Built from the back: the patronymic gives " P.", then the first name is put before it, giving
  // " F. P.". An empty part leaves no initial.
  for (const std::string* part : {&name.patronymic, &name.firstName}) {
    if (part->empty()) continue;
    built = std::string(" ") + UpCaseCyr((*part)[0]) + "." + built;
  }
  // With width 12 and both initials, 6 characters remain for the surname. The lower bound of 0
  // keeps a small width from producing a negative length.
  const int room = std::max(0, width - static_cast<int>(built.size()));
  const int keep = std::min(static_cast<int>(name.surname.size()), room);
  // Trimming after the cut keeps a blank at the cut from doubling the one that starts the
  // initials.
  return TrimBlanks(name.surname.substr(0, static_cast<std::size_t>(keep))) + built;
}

void SetPatientAge(TExamData& exam, uint8_t age) {
  std::string text = std::to_string(age);
  if (text.size() > kAgeChars) text.resize(kAgeChars);
  // The age is held twice, as a header byte and as patient text, so both must match before the
  // call may be skipped.
  if (exam.header.age == age && exam.patient.Get(TPatField::Age) == text) return;
  exam.header.age = age;
  exam.patient.Set(TPatField::Age, text);
  exam.MarkChanged();
  exam.InvalidateEvaluation();
}

void SetPatData(TExamData& exam, std::span<const uint8_t> block) {
  // A block that is too short is ignored as a whole; bytes beyond the block size are not read.
  if (block.size() < TPatientBlock::kSize) return;
  TPatientBlock given;
  std::copy_n(block.begin(), TPatientBlock::kSize, given.raw.begin());
  for (std::size_t i = 0; i < kPatFieldCount; ++i) {
    const auto field = static_cast<TPatField>(i);
    // The exam keeps its own text in this field, whatever the given block holds there.
    if (field == TPatField::OldReason) continue;
    const std::string text = given.Get(field);
    if (exam.patient.Get(field) == text) continue;
    exam.patient.Set(field, text);
    exam.MarkChanged();
  }
}

// Pairs are counted from 1 and any other number is ignored. The four values are compared and
// replaced as one.
void SetTestMeas(TExamData& exam, int pair, const std::array<int16_t, 4>& values) {
  if (pair >= 1 && pair <= kTestPairs) Store(exam, exam.testPairs[pair - 1], values, TEffect::ClearsAndDropsWithWaves);
}

void SetStepCorr(TExamData& exam, int16_t value) {
  Store(exam, exam.stepCorr, value, TEffect::ClearsAndDropsWithWaves);
}

void SetTestMeasCorrEnable(TExamData& exam, uint8_t enabled) {
  Store(exam, exam.testCorrEnabled, enabled, TEffect::ClearsAndDropsWithWaves);
}

void SetAortaLen(TExamData& exam, uint8_t length) {
  // Mapped before the comparison, so a length of 15 given to an exam that already stores 0 changes
  // nothing.
  const uint8_t value = length >= kAortaLenMin && length <= kAortaLenMax ? length : 0;
  Store(exam, exam.aortaLen, value, TEffect::Clears);
}

// Kinds are counted from 1, so kind 1 is element 0; a kind outside the range is ignored.
void SetCutoffLow(TExamData& exam, int kind, int16_t value) {
  if (kind >= 1 && kind <= kCutoffKinds) Store(exam, exam.cutoffLow[kind - 1], value, TEffect::Clears);
}

void SetCutoffHigh(TExamData& exam, int kind, int16_t value) {
  if (kind >= 1 && kind <= kCutoffKinds) Store(exam, exam.cutoffHigh[kind - 1], value, TEffect::Clears);
}

void SetDubletProc(TExamData& exam, uint8_t mode) { Store(exam, exam.dubletProc, mode, TEffect::Clears); }

void SetAdaptPeriod(TExamData& exam, int16_t hours) { Store(exam, exam.adaptPeriod, hours, TEffect::Clears); }

void SetECGChannel(TExamData& exam, uint8_t channel) {
  // The channel drops the extended values whether or not the exam has waves.
  if (exam.hasECG) Store(exam, exam.ecgChannel, channel, TEffect::ClearsAndDrops);
}

}  // namespace sfygox
