// The archive browser's list of a large archive against the floor of the same work: the device library
// reading the archive index of the folder (GetArcIndex with its index file present, the page cache warm).
// Both run in turns, offscreen, at two sizes of archive; printed are each side's median, the median of
// the turns' ratios (browser / library; goal: at most 2 at the larger size) and the ratio of the browser's
// medians at the two sizes (goal: at most 12 for 20000 against 2000 records, which a list built in linear
// time keeps near 10). Shown modally, the time until its window is on the screen and the longest time the
// window did not answer while it listed the archive are printed too, the time the comparison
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
#include "settings/bp_config.h"
#include "util/codepage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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

struct TOptions {
  int Small = 2000;
  int Large = 20000;
  int Runs = 7;
  QString Folder;
};

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "archive_browser_benchmark: %s\n", what);
  std::exit(1);
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) Fail("a record cannot be read");
  return f.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) Fail("a record cannot be written");
}

// A copy of the sample given the identifier and name through the library, as its bytes, with where the
// identifier (length byte and 8 characters) stands in them (the file keeps it in more than one place).
struct TBase {
  QByteArray Bytes;
  std::vector<qsizetype> IdAt;
};

TBase MakeBase(const QString& sample, const QString& work, int k) {
  const QString path = work + QStringLiteral("/base.kvf");
  QFile::remove(path);
  if (!QFile::copy(sample, path)) Fail("the sample cannot be copied");
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  char id[16], name[32];
  std::snprintf(id, sizeof id, "Q%07d", k);
  std::snprintf(name, sizeof name, "Patient %03d", k);
  const int32_t h = OpenKVFFile(pulvo::ToLibPath(path).c_str());
  if (h <= 0) Fail("the sample cannot be opened");
  if (SetPatientId(h, id) == SFX_FALSE || SetPatientName(h, name) == SFX_FALSE || UpdateKVFFile(h) == SFX_FALSE)
    Fail("the copy cannot be given its identifier");
  FreeKVFFile(h);
  TBase base{ReadAll(path), {}};
  const QByteArray marker = QByteArray(1, '\x08') + id;
  for (qsizetype at = base.Bytes.indexOf(marker); at >= 0; at = base.Bytes.indexOf(marker, at + 1))
    base.IdAt.push_back(at + 1);
  if (base.IdAt.empty()) Fail("the identifier is not found");
  QFile::remove(path);
  return base;
}

// The folder of n records (kept when it holds them already).
QString Archive(const QString& root, int n, const std::vector<TBase>& bases) {
  const QString folder = root + QStringLiteral("/kvf%1/").arg(n);
  QDir().mkpath(folder);
  QDir().mkpath(root + QStringLiteral("/index%1").arg(n));
  for (int i = 0; i < n; ++i) {
    const QString path = folder + QStringLiteral("A%1.kvf").arg(i, 7, 10, QLatin1Char('0'));
    if (QFile::exists(path)) continue;
    const TBase& base = bases[static_cast<size_t>(i % kBases)];
    QByteArray bytes = base.Bytes;
    const QByteArray id = QByteArray::number(i).rightJustified(7, '0').prepend('B');
    for (const qsizetype at : base.IdAt) bytes.replace(at, 8, id);
    WriteAll(path, bytes);
  }
  return folder;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

struct TSide {
  std::vector<double> Library, Browser, Ratio, Kept;
  double Shown = 0, LongestBlock = 0;
  std::vector<double> Search;  // the first type-ahead search of a freshly listed archive, by turn
  int Rows = 0;
};

TSide Measure(const QString& root, int n, const std::vector<TBase>& bases, int runs) {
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
  // the event loop until the rows are listed.
  QElapsedTimer since;
  QElapsedTimer gap;
  QTimer tick;
  bool shown = false;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    if (!shown && browser.isVisible()) {
      shown = true;
      side.Shown = static_cast<double>(since.nsecsElapsed()) / 1e6;
    }
    side.LongestBlock = std::max(side.LongestBlock, static_cast<double>(gap.nsecsElapsed()) / 1e6);
    gap.start();
    if (browser.ArchiveReads() > runs + 1) {
      tick.stop();
      browser.reject();
    }
  });
  since.start();
  gap.start();
  tick.start(0);
  browser.ShowModal();
  return side;
}

}  // namespace

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  TOptions options;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strncmp(a, "--small=", 8) == 0) options.Small = std::max(1, std::atoi(a + 8));
    else if (std::strncmp(a, "--large=", 8) == 0) options.Large = std::max(1, std::atoi(a + 8));
    else if (std::strncmp(a, "--runs=", 7) == 0) options.Runs = std::max(1, std::atoi(a + 7));
    else if (std::strncmp(a, "--folder=", 9) == 0) options.Folder = QString::fromLocal8Bit(a + 9);
    else Fail("usage: archive_browser_benchmark [--small=N] [--large=N] [--runs=N] [--folder=DIR]");
  }
  QApplication app(argc, argv);
  QTemporaryDir temporary;
  const QString root = options.Folder.isEmpty() ? temporary.path() : QDir(options.Folder).absolutePath();
  QDir().mkpath(root);
  std::vector<TBase> bases;
  for (int k = 0; k < kBases; ++k) bases.push_back(MakeBase(QStringLiteral(PULVO_SAMPLE_DIR "/WCM00004.kvf"), root, k));

  const TSide small = Measure(root, options.Small, bases, options.Runs);
  const TSide large = Measure(root, options.Large, bases, options.Runs);
  for (const auto& [n, side] : {std::pair{options.Small, &small}, std::pair{options.Large, &large}}) {
    std::printf("%6d records (%d listed): library %.1f ms, browser %.1f ms, browser / library %.2f (median of %d turns)\n",
                n, side->Rows, Median(side->Library), Median(side->Browser), Median(side->Ratio), options.Runs);
    std::printf("        shown modally: window on the screen after %.1f ms, longest time without an answer %.1f ms\n",
                side->Shown, side->LongestBlock);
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
