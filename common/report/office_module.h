// The writers of the office formats that need outside libraries, libzip (the zip archives of ODS and
// DOCX) and libxlsxwriter (XLSX), and with them libcrypto: they live in the module "pulvo_office"
// (pulvo_office.so beside the programs), loaded when a report is first exported to one of those formats
// (util/modules.h). The module only drives the library; the staging of the target file, the progress
// and the texts the user sees stay with the filters.
#pragma once

#include "report/sheet_model.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <list>
#include <vector>

namespace pulvo::report {

inline constexpr char kOfficeModule[] = "pulvo_office";

struct TZipEntry {
  QString Name;
  QByteArray Data;
  bool Stored = false;  // not compressed
};

// "PulvoWriteZipArchive": writes the entries, in their order, as a new zip archive into file. Empty when
// written; else libzip's reason (or the name of the call that failed).
inline constexpr char kWriteZipArchiveEntry[] = "PulvoWriteZipArchive";
using TWriteZipArchive = QString (*)(const std::list<TZipEntry>& entries, const QString& file);

// "PulvoWriteXlsxWorkbook": writes the sheets, one worksheet each, as an XLSX workbook into file, with
// creator as its author; progress is told the sheets done and their count after each sheet.
enum class TXlsxResult { Written, NotCreated, NotWritten };
inline constexpr char kWriteXlsxWorkbookEntry[] = "PulvoWriteXlsxWorkbook";
using TWriteXlsxWorkbook = TXlsxResult (*)(const std::vector<TSheet>& sheets, const QString& file,
                                           const QString& creator, const std::function<void(int, int)>& progress);

}  // namespace pulvo::report
