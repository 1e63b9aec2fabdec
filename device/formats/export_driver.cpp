#include "formats/export_driver.h"

#include <cstring>
#include <memory>

#include "core/codepage.h"
#include "formats/csv_exporter.h"
#include "formats/data_file.h"
#include "formats/text_report_exporter.h"
#include "kvf/kvf_file.h"
#include "util/folders.h"

namespace sfygox {
namespace {

// The record's paths as the caller wrote them; false when one does not fit its buffer (it is refused
// rather than cut: a cut path names another file).
bool JobPaths(const SfxExportRec& rec, TExportJob& job) {
  return PathFromCaller(rec.aFileName, job.fileName, SFX_EXPORTREC_FILENAME_SIZE) &&
         PathFromCaller(rec.ExportPath, job.exportPath, SFX_EXPORTREC_EXPORTPATH_SIZE);
}

// The status of the data file that still lets an export go on: 39 only says that the file has no
// revision record.
bool DataFileUsable(uint8_t code) { return code == 0 || code == 39; }

// Runs one exporter over the data file of the job: found open or opened here, checked, exported.
// noFileCode replaces the open code when no file could be had.
template <typename MakeExporter, typename Run>
uint8_t RunExport(const TExportJob& job, uint8_t noFileCode, MakeExporter make, Run run) {
  if (!DirExists(job.exportPath)) return 31;
  TDataFileRef data;
  uint8_t openCode = 0;
  if (!data.Acquire(job.fileName, openCode)) return noFileCode != 0 ? noFileCode : openCode;
  if (!DataFileUsable(data.File()->Code())) return data.File()->Code();
  auto exporter = make(data.File());
  exporter->SetSource(job.fileName);
  if (exporter->Exam() == nullptr) return data.File()->Code() != 0 ? data.File()->Code() : uint8_t{16};
  run(*exporter);
  return exporter->Status();
}

}  // namespace

bool ExportRecValid(const SfxExportRec* rec) {
  return rec != nullptr && rec->aFileName != nullptr && rec->ExportPath != nullptr;
}

bool ExportRecToJob(const SfxExportRec& rec, TExportJob& job) {
  JobPaths(rec, job);
  if (rec.ExportFormat < 0 || rec.ExportFormat > 2) return false;
  job.rawMode = static_cast<uint8_t>(rec.ExportFormat);
  return true;
}

uint8_t ExportWithCsvExporter(bool rawFiles, const TExportJob& job) {
  return RunExport(
      job, 0,
      [&](TKVFFile* file) {
        auto e = std::make_unique<TCsvExporter>(job.exportPath, file);
        e->SetName(WithoutExtension(PathFileName(e->Name())));
        return e;
      },
      [&](TCsvExporter& e) {
        if (e.TargetExists()) e.ClearTarget();
        if (e.Status() != kExportOk) return;
        if (rawFiles)
          e.Execute(job.rawMode);
        else
          e.Write();
      });
}

uint8_t ExportTextReport(const TExportJob& job) {
  return RunExport(
      job, 19, [&](TKVFFile* file) { return std::make_unique<TTextReportExporter>(job.exportPath, file); },
      [](TTextReportExporter& e) {
        if (e.TargetExists()) e.DeleteTarget();
        e.Write();
      });
}

uint8_t ExportChronosFitFile(const TExportJob& job, const TChronosSwitches& switches) {
  return RunExport(
      job, 19, [&](TKVFFile* file) { return std::make_unique<TChronosFitExporter>(job.exportPath, file, switches); },
      [](TChronosFitExporter& e) {
        if (e.TargetExists()) e.DeleteTarget();
        e.Write();
      });
}

uint8_t DoExportData(const SfxExportRec* rec) {
  if (!ExportRecValid(rec)) return 42;
  TExportJob job;
  if (!JobPaths(*rec, job)) return 31;
  if (!ExportRecToJob(*rec, job)) return 51;
  switch (rec->FileType) {
    case 0: return ExportWaveText(job);
    case 1: return ExportCsvTable(job);
    case 2: return ExportTextReport(job);
    default: return 51;
  }
}

uint8_t DoExportDataToChronosFit(const SfxExportRec* rec, const TExportChronosFitOpt* options) {
  if (!ExportRecValid(rec) || options == nullptr) return 42;
  TExportJob job;
  if (!JobPaths(*rec, job)) return 31;
  if (!ExportRecToJob(*rec, job)) return 51;
  const bool16 flags[kChronosColumns] = {
      options->viSYS,   options->viDIA,   options->viMBP,   options->viPP,   options->viHRT,  options->viDP,
      options->viSYS_A, options->viDIA_A, options->vidPdt,  options->viRWTT, options->viAIx,  options->viSsys,
      options->viSdia,  options->viPWVao, options->viSYSao, options->viDIAao, options->viMBPao, options->viPPao,
      options->viAIxao, options->viED,    options->viPPA,   options->viSEVR};
  TChronosSwitches switches{};
  for (int i = 0; i < kChronosColumns; ++i) switches[static_cast<std::size_t>(i)] = flags[i] != 0;
  return ExportChronosFitFile(job, switches);
}

}  // namespace sfygox
