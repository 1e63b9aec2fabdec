// The operations that change what the evaluation of an exam depends on (periods, row fields, patient
// fields, test measurements and analysis settings) and the patient's name fields. Every setter compares
// first and does nothing when the value is already stored; otherwise it stores it, marks the exam changed
// and, where the value matters to the evaluation, clears the evaluation. Texts are in the exam's code page.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "kvf/exam_data.h"

namespace sfygox {

// Periods of the recording header (minutes of the day).
void SetActiveStart(TExamData& exam, int16_t minute);
void SetActiveEnd(TExamData& exam, int16_t minute);
void SetSpecialStart(TExamData& exam, int16_t minute);
void SetSpecialEnd(TExamData& exam, int16_t minute);
void SetMorningStart(TExamData& exam, int16_t minute);
void SetMorningEnd(TExamData& exam, int16_t minute);

// Row fields; rows beyond the exam's rows are left alone.
void SetReadingFlag(TExamData& exam, int row, uint8_t flag);
void SetReadingComment(TExamData& exam, int row, std::string_view text);
void SetReadingEditCode(TExamData& exam, int row, std::string_view code);

// Patient fields.
void SetPatientId(TExamData& exam, std::string_view id);
// The stored name ends each part with "|", so a part that holds one could not come back as it was given
// (the parts after it would shift and the last be lost): such a name is refused, false, and nothing changes.
bool SetPatientName(TExamData& exam, std::string_view surname);
bool SetFullPatientName(TExamData& exam, std::string_view surname, std::string_view firstName,
                        std::string_view patronymic);
struct TPatientName {
  std::string surname;
  std::string firstName;
  std::string patronymic;
};
TPatientName GetFullPatientName(const TExamData& exam);
// The same from the header's name field and the additional information text, which holds the rest of a
// long surname, the first name and the patronymic, each ended by "|".
TPatientName FullPatientName(std::string_view headerName, std::string_view addInfo);
// The surname followed by the initials (" F. P."), the surname cut so that the whole fits the width.
std::string GetShortPatientName(const TExamData& exam, int width);
std::string ShortPatientName(const TPatientName& name, int width);
// The word before the first "|" of text, which loses it and the "|"; a text without "|" is the word
// itself and stays as it is.
std::string SplitNameWords(std::string& text);
void SetPatientAge(TExamData& exam, uint8_t age);
// Copies the 17 text fields of a 613-byte patient block one by one, each cut to its width.
void SetPatData(TExamData& exam, std::span<const uint8_t> block);

// Test measurements and the correction switches.
void SetTestMeas(TExamData& exam, int pair, const std::array<int16_t, 4>& values);
void SetStepCorr(TExamData& exam, int16_t value);
void SetTestMeasCorrEnable(TExamData& exam, uint8_t enabled);

// Analysis settings.
void SetAortaLen(TExamData& exam, uint8_t length);  // a value outside 20..100 is stored as 0
void SetCutoffLow(TExamData& exam, int kind, int16_t value);   // kinds 1..5
void SetCutoffHigh(TExamData& exam, int kind, int16_t value);
void SetDubletProc(TExamData& exam, uint8_t mode);
void SetAdaptPeriod(TExamData& exam, int16_t hours);
void SetECGChannel(TExamData& exam, uint8_t channel);  // ignored for an exam without ECG

}  // namespace sfygox
