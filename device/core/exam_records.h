// The caller's records filled from an open exam and its file, and read back into it: the field mapping of
// the file, patient and reading exports.
#pragma once

#include <sfygox/sfygox.h>

#include <string>
#include <string_view>

namespace sfygox {

class TExamData;
class TKVFFile;
struct TExtRow;

// The archive-index details of an open file (_MeasTime is not touched).
void FillArcInfoFromExam(const TExamData& exam, const TKVFFile& file, SfxArcPatInfo& rec);

// The recording header with the monitor texts and the lock state.
void FillMeasInfo(const TExamData& exam, TKVFFile& file, SfxBPInfoLib& rec);
// The version text of the file's monitor for a caller's language code.
std::string MonVersionText(TKVFFile& file, std::string_view languageCode);

void FillPatData(const TExamData& exam, SfxPatDataLib& rec);
void ApplyPatData(TExamData& exam, const SfxPatDataLib& rec);

// Row idx (1..row count) into the record, and the record into the row; the record's row kind has been
// checked against the row's.
void FillMeasRec(const TExamData& exam, const TKVFFile& file, int idx, SfxMeasRecLib& rec);
// Parts of a reading's record: the error's long, short and code texts, and the cause, battery and motion
// values of its extended record.
void FillMeasRecErrorTexts(uint8_t error, SfxMeasRecLib& rec);
void FillMeasRecMotionValues(const TExtRow& ext, SfxMeasRecLib& rec);
void ApplyMeasRec(TExamData& exam, int idx, const SfxMeasRecLib& rec);

void FillEditStatusDef(int status, SfxEditStatusDef& rec);

// The extended monitor information of an information block and revision record (or none).
void FillExtBPInfo(const uint8_t* info, const uint8_t* rev, SfxExtBPInfo& rec);

}  // namespace sfygox
