// The export requests of callers: the checks of a request, and the drivers that find or open the data
// file, make the exporter of the file type, clear old targets and write (ExportData and
// ExportDataToChronosFit). Every driver answers a result code that becomes the status byte.
#pragma once

#include <cstdint>
#include <string>

#include <sfygox/sfygox_records.h>

#include "formats/chronos_exporter.h"

namespace sfygox {

struct TExportJob {
  std::string fileName;    // the KVF file
  std::string exportPath;  // the export folder
  uint8_t rawMode = 0;     // raw-process files: 0 physical values, otherwise raw integers
};

// The record is present and both of its paths are set.
bool ExportRecValid(const SfxExportRec* rec);
// Copies the paths (at most 255 characters each) and takes the export format: 0 physical values, 1 and
// 2 raw integers in the raw-process files. False for any other format (the request is refused with 51).
bool ExportRecToJob(const SfxExportRec& rec, TExportJob& job);

uint8_t ExportWithCsvExporter(bool rawFiles, const TExportJob& job);
inline uint8_t ExportWaveText(const TExportJob& job) { return ExportWithCsvExporter(true, job); }
inline uint8_t ExportCsvTable(const TExportJob& job) { return ExportWithCsvExporter(false, job); }
uint8_t ExportTextReport(const TExportJob& job);
uint8_t ExportChronosFitFile(const TExportJob& job, const TChronosSwitches& switches);

// Back ends of the exports; each answers the status (0 success).
uint8_t DoExportData(const SfxExportRec* rec);
uint8_t DoExportDataToChronosFit(const SfxExportRec* rec, const TExportChronosFitOpt* options);

}  // namespace sfygox
