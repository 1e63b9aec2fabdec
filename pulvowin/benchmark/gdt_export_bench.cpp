// The GDT export of a large archive against what the archive browser's listing of the same archive takes
// (FormShow, the index file present, the page cache warm), and against the floor of both, the reading of
// the archive's rows from the library's index (ReadArchiveRows). Every record of the archive is a patient
// of its own; the GDT folder holds an examination request for one of them and one for a patient the
// archive does not hold. The three run in turns at two sizes of archive; printed are each one's median
// CPU time (of the whole process: the library reads the index on a few threads), the median of the turns'
// ratios of the export to the listing, and the ratio of the export's medians at the two sizes, which an
// export linear in the archive keeps near the ratio of the sizes (10 for 20000 against 2000).
//
//   gdt_export_benchmark [--small=N] [--large=N] [--runs=N] [--folder=DIR]
//
// The archives (2000 and 20000 records by default, about 70 KB each) are written into a temporary folder,
// or kept in DIR for the next run (exchange/archive/bench/bench_archive.h).
#include "exchange/archive/archive_browser.h"
#include "exchange/archive/archive_files.h"
#include "exchange/archive/bench/bench_archive.h"
#include "gdt_io.h"
#include "settings/bp_config.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr char kProgram[] = "gdt_export_benchmark";
constexpr int kBases = 50;


[[noreturn]] void Fail(const char* what) { pulvo::bench::Fail(kProgram, what); }

double CpuMs() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The patient name of record i: a monitor programmed for the practice system "P" and patient number i.
QByteArray PatientName(int i) { return "P#" + QByteArray::number(i).rightJustified(7, '0'); }

// A request as a practice system writes it: "LLLFFFF<content>" lines.
QByteArray GdtLine(const char* field, const QByteArray& content) {
  return QByteArray::number(3 + 4 + content.size() + 2).rightJustified(3, '0') + field + content + "\r\n";
}

void WriteRequest(const QString& path, const QByteArray& number) {
  const QByteArray text = GdtLine("8000", "6302") + GdtLine("8315", "PULVO") + GdtLine("8316", "PRAXIS") +
                          GdtLine("9218", "02.10") + GdtLine("3000", number) + GdtLine("3101", "Patient");
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) Fail("a request cannot be written");
}

struct TSide {
  std::vector<double> Rows, Listing, Export, Ratio;
  int Patients = 0;
};

TSide Measure(const QString& root, int n, const std::vector<pulvo::bench::TRecordBase>& bases, int runs) {
  const QString folder =
      pulvo::bench::WriteArchive(kProgram, root + QStringLiteral("/gdt%1/").arg(n), n, bases, PatientName);
  const QString index = root + QStringLiteral("/gdtindex%1/").arg(n);
  QDir().mkpath(index);
  const QString gdt = root + QStringLiteral("/GDT%1/").arg(n);
  QDir().mkpath(gdt);
  pulvo::GDTSettings.GDTPath = gdt;
  // The index file written and every file in the page cache; every record a patient of its own.
  QList<pulvo::TPatientInfoItem> rows;
  if (!pulvo::ReadArchiveRows(folder, index, false, {}, rows) || rows.size() != n) Fail("the archive is not listed whole");
  QSet<QString> names;
  for (const pulvo::TPatientInfoItem& row : rows) names.insert(row.FName_);
  TSide side;
  side.Patients = static_cast<int>(names.size());
  if (side.Patients != n) Fail("the records are not each a patient of their own");

  pulvo::TGDTFileInfoList& requests = pulvo::TGDTFileInfoList::Instance();
  pulvo::SystemOptions.ArcPath = folder;
  pulvo::SystemOptions.AltArcPath.clear();
  pulvo::SystemOptions.AltArcPath_On = false;
  pulvo::TSelectFileFromArcForm browser;
  browser.IndexFolder = index;
  for (int r = 0; r < runs; ++r) {
    double at = CpuMs();
    if (!pulvo::ReadArchiveRows(folder, index, false, {}, rows)) Fail("the archive cannot be read");
    const double reading = CpuMs() - at;
    at = CpuMs();
    browser.FormShow();
    const double listing = CpuMs() - at;
    if (browser.RowCount() != n) Fail("the browser does not list the archive whole");
    // An answered request is deleted: written again for every turn.
    WriteRequest(gdt + QStringLiteral("PPLVB.gdt"), QByteArray::number(n / 2).rightJustified(7, '0'));
    WriteRequest(gdt + QStringLiteral("QPLVB.gdt"), "0000001");
    requests.Clear();
    requests.Update();
    at = CpuMs();
    const pulvo::TGDTExportResult result = requests.ExportArchive(folder, index);
    const double exported = CpuMs() - at;
    if (result.Answered != 1 || result.Unanswered.size() != 1) Fail("the requests are not answered as they should be");
    side.Rows.push_back(reading);
    side.Listing.push_back(listing);
    side.Export.push_back(exported);
    side.Ratio.push_back(exported / listing);
  }
  return side;
}

}  // namespace

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const pulvo::bench::TOptions options = pulvo::bench::ReadOptions(kProgram, argc, argv, 5);
  QApplication app(argc, argv);
  QTemporaryDir temporary;
  const QString root = pulvo::bench::ArchiveRoot(options, temporary);
  const std::vector<pulvo::bench::TRecordBase> bases =
      pulvo::bench::MakeRecordBases(kProgram, QStringLiteral(PULVO_SAMPLE_DIR "/WCM00004.kvf"), root, kBases, PatientName);

  const TSide small = Measure(root, options.Small, bases, options.Runs);
  const TSide large = Measure(root, options.Large, bases, options.Runs);
  for (const auto& [n, side] : {std::pair{options.Small, &small}, std::pair{options.Large, &large}}) {
    std::printf("%6d records (%d patients): rows %.1f ms CPU, browser's listing %.1f ms CPU, GDT export %.1f ms CPU, "
                "export / listing %.2f (median of %d turns)\n",
                n, side->Patients, Median(side->Rows), Median(side->Listing), Median(side->Export), Median(side->Ratio),
                options.Runs);
  }
  std::printf("GDT export %d / %d records: %.2f (linear: about %.0f)\n", options.Large, options.Small,
              Median(large.Export) / Median(small.Export), static_cast<double>(options.Large) / options.Small);
  return 0;
}
