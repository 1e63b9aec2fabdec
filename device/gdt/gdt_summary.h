// The GDT result record of a monitoring: the patient lines, the findings text with its formatted summary
// table of the 24-hour test, and one group of result lines per valid minimum, average and maximum.
#pragma once

#include <cstdint>
#include <string>

#include <sfygox/sfygox_records.h>

#include "gdt/bdt_record.h"
#include "gdt/gdt_request.h"

namespace sfygox {

class TExamData;
class TKVFFile;

// The record of an evaluated exam written to resultPath; false when it cannot be written.
bool WriteGDTSummary(const TKVFFile* dataFile, const TExamData* exam, const std::string& resultPath,
                     const TGDTPatData& patient, const TDataTransferTitle& title);
// The record that WriteGDTSummary saves.
TBDTSentence GDTSummaryRecord(const TExamData& exam, const TGDTPatData& patient, const TDataTransferTitle& title);

// Reads the exam of the KVF file (a fresh copy, also when a handle holds the file open), evaluates it and
// writes the result record: 0, 31 the result folder is missing, 19 no data file or no result file, or the
// data file's status.
uint8_t ExportToGDT(const std::string& kvfPath, const std::string& resultPath, const TDataTransferTitle& title,
                    const TGDTPatData& patient);

}  // namespace sfygox
