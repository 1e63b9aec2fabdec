// The archive browser's list of a large archive against the floor of the same work: the device library
// reading the archive index of the folder (GetArcIndex with its index file present, the page cache warm).
// Both run in turns, offscreen, at two sizes of archive; printed are each side's median, the median of
// the turns' ratios (browser / library; goal: at most 2 at the larger size) and the ratio of the browser's
// medians at the two sizes (goal: at most 12 for 20000 against 2000 records, which a list built in linear
// time keeps near 10). Shown modally, the time until its window is on the screen and the longest time the
// window did not answer while it listed the archive are printed too (also shown without its index file,
// which the library then builds anew from every file while the window answers), the time the comparison
// program's browser takes to show the unchanged archive again (it keeps the rows it read), and the time
// of the first type-ahead search after listing against the listing (it makes no row's texts but the
// compared column's).
//
//   archive_browser_benchmark [--small=N] [--large=N] [--runs=N] [--folder=DIR]
//
// The archives (2000 and 20000 records by default, about 70 KB each) are written into a temporary folder,
// or kept in DIR for the next run: a few copies of the sample without raw records are given identifiers
// and names of their own through the library's public interface, and every record of the archive is one
// of them with an identifier of its own.
#include "exchange/archive/archive_browser.h"
#include "exchange/archive/bench/bench_archive.h"
#include "settings/bp_config.h"
#include "util/codepage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <sfygox/sfygox.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kBases = 50;  // records given an identifier and name through the library


constexpr char kProgram[] = "archive_browser_benchmark";

[[noreturn]] void Fail(const char* what) { pulvo::bench::Fail(kProgram, what); }

// The folder of n records (kept when it holds them already).
QString Archive(const QString& root, int n, const std::vector<pulvo::bench::TRecordBase>& bases) {
  QDir().mkpath(root + QStringLiteral("/index%1").arg(n));
  return pulvo::bench::WriteArchive(kProgram, root + QStringLiteral("/kvf%1/").arg(n), n, bases);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

struct TSide {
  std::vector<double> Library, Browser, Ratio, Kept;
  double Shown = 0, LongestBlock = 0, LongestBlockWithoutIndex = 0;
  std::vector<double> Search;  // the first type-ahead search of a freshly listed archive, by turn
  int Rows = 0;
};

TSide Measure(const QString& root, int n, const std::vector<pulvo::bench::TRecordBase>& bases, int runs) {
  const QString folder = Archive(root, n, bases);
  const QString index = root + QStringLiteral("/index%1/").arg(n);
  pulvo::SystemOptions.ArcPath = folder;
  pulvo::SystemOptions.AltArcPath.clear();
  pulvo::SystemOptions.AltArcPath_On = false;
  pulvo::TSelectFileFromArcForm browser;
  browser.IndexFolder = index;
  // The index file written and every file in the page cache.
  if (GetArcIndex(pulvo::ToLibPath(folder).c_str(), pulvo::ToLibPath(index).c_str()) < 0) Fail("no index");
  browser.FormShow();
  TSide side;
  side.Rows = browser.RowCount();
  QElapsedTimer clock;
  for (int r = 0; r < runs; ++r) {
    clock.start();
    if (GetArcIndex(pulvo::ToLibPath(folder).c_str(), pulvo::ToLibPath(index).c_str()) < 0) Fail("no index");
    const double library = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    clock.start();
    browser.FormShow();
    const double list = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    side.Library.push_back(library);
    side.Browser.push_back(list);
    side.Ratio.push_back(list / library);
    // Typing the last record's code: the rows are listed afresh, none of their texts made yet.
    browser.SelectRowAt(0);
    clock.start();
    browser.FList->keyboardSearch(QStringLiteral("B%1").arg(n - 1, 7, 10, QLatin1Char('0')));
    side.Search.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
  }

  // The comparison program's browser, shown again over the unchanged folder: the rows it read are kept.
  {
    const timespec past[2] = {{1700000000, 0}, {1700000000, 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), past, 0);
    pulvo::TSelectFileFromArcForm compare;
    compare.IndexFolder = index;
    compare.KeepRowsWhileFolderUnchanged = true;
    compare.FormShow();
    for (int r = 0; r < runs; ++r) {
      clock.start();
      compare.FormShow();
      side.Kept.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    if (compare.ArchiveReads() != 1) Fail("the comparison program's browser read the unchanged archive again");
  }

  // Shown modally: when the window is first on the screen, and the longest gap between two turns of
  // the event loop until the rows are listed; with the index file present, and then without it (the
  // library builds the index anew, reading every file, while the window answers).
  const auto modal = [&](bool withoutIndexFile, double& shownAfter, double& longest) {
    if (withoutIndexFile) QFile::remove(index + QStringLiteral("index6.kvx"));
    const int reads = browser.ArchiveReads();
    QElapsedTimer since;
    QElapsedTimer gap;
    QTimer tick;
    bool shown = false;
    QObject::connect(&tick, &QTimer::timeout, [&] {
      if (!shown && browser.isVisible()) {
        shown = true;
        shownAfter = static_cast<double>(since.nsecsElapsed()) / 1e6;
      }
      longest = std::max(longest, static_cast<double>(gap.nsecsElapsed()) / 1e6);
      gap.start();
      if (browser.ArchiveReads() > reads && !browser.IndexBuilding() && !browser.FillLabel->isVisible()) {
        tick.stop();
        browser.reject();
      }
    });
    since.start();
    gap.start();
    tick.start(0);
    browser.ShowModal();
  };
  modal(false, side.Shown, side.LongestBlock);
  double shownWithout = 0;
  modal(true, shownWithout, side.LongestBlockWithoutIndex);
  if (!QFile::exists(index + QStringLiteral("index6.kvx"))) Fail("the index file was not written again");
  return side;
}

}  // namespace

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const pulvo::bench::TOptions options = pulvo::bench::ReadOptions(kProgram, argc, argv, 7);
  QApplication app(argc, argv);
  QTemporaryDir temporary;
  const QString root = pulvo::bench::ArchiveRoot(options, temporary);
  const std::vector<pulvo::bench::TRecordBase> bases = pulvo::bench::MakeRecordBases(
      kProgram, QStringLiteral(PULVO_SAMPLE_DIR "/WCM00004.kvf"), root, kBases,
      [](int k) { return "Patient " + QByteArray::number(k).rightJustified(3, '0'); });

  const TSide small = Measure(root, options.Small, bases, options.Runs);
  const TSide large = Measure(root, options.Large, bases, options.Runs);
  for (const auto& [n, side] : {std::pair{options.Small, &small}, std::pair{options.Large, &large}}) {
    std::printf("%6d records (%d listed): library %.1f ms, browser %.1f ms, browser / library %.2f (median of %d turns)\n",
                n, side->Rows, Median(side->Library), Median(side->Browser), Median(side->Ratio), options.Runs);
    std::printf("        shown modally: window on the screen after %.1f ms, longest time without an answer %.1f ms "
                "(%.1f ms without its index file)\n",
                side->Shown, side->LongestBlock, side->LongestBlockWithoutIndex);
    std::printf("        the comparison program's browser shown again over the unchanged archive: %.1f ms\n",
                Median(side->Kept));
    std::printf("        the first type-ahead search (the last code) after listing: %.2f ms, against listing %.2f\n",
                Median(side->Search), Median(side->Search) / Median(side->Browser));
  }
  std::printf("browser %d / %d records: %.2f (goal at most %.0f); browser / library at %d: %.2f (goal at most 2)\n",
              options.Large, options.Small, Median(large.Browser) / Median(small.Browser),
              1.2 * options.Large / options.Small, options.Large, Median(large.Ratio));
  return small.Rows == options.Small && large.Rows == options.Large ? 0 : 1;
}
