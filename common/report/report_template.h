// A report template: pages with bands, bands with objects, and the data sets that make master bands
// repeat. The engine (report_engine.h) turns a template into prepared pages.
//
// How a template page is printed, from its first output page on:
//  - the page header band (and its child bands) at the top of every output page, the page footer band
//    at the bottom of every output page;
//  - the objects placed on the page itself on every output page, at their own positions;
//  - then, in their order, the report title, the master bands (each with its header band before the
//    first copy and its footer band after the last) and the report summary; each band's child bands
//    follow it. A master band is printed once per record of its data set (or RowCount times without
//    one); a data set's count may change while its band is printed.
#pragma once

#include "report/report_objects.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace pulvo::report {

// The records a master band is printed for. It holds no fields: only how many times the band
// repeats, and which copy is being printed.
class TReportDataSet {
 public:
  explicit TReportDataSet(QString name) : Name(std::move(name)) {}
  QString Name;
  int Count = 0;
  // 0-based index of the copy being printed.
  int RecNo = 0;
};

using TObjectList = std::vector<std::unique_ptr<TReportObject>>;

// Adds an object of type T to a list and answers it.
template <typename T, typename... Args>
T* AddObject(TObjectList& objects, Args&&... args) {
  auto object = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = object.get();
  objects.push_back(std::move(object));
  return raw;
}

enum class TBandKind {
  PageHeader,
  PageFooter,
  ReportTitle,
  ReportSummary,
  MasterData,
  DataHeader,   // printed before the first copy of its master band
  DataFooter,   // printed after the last copy of its master band
  ColumnFooter, // printed at the bottom of the data on every output page of its master band
  Child,        // printed right after the band that names it
};

class TReportBand {
 public:
  TReportBand(TBandKind kind, QString name, double height) : Kind(kind), Name(std::move(name)), Height(height) {}
  TReportBand(const TReportBand&) = delete;
  TReportBand& operator=(const TReportBand&) = delete;

  // Adds an object and answers it, typed.
  template <typename T, typename... Args>
  T* Add(Args&&... args) {
    return AddObject<T>(Objects, std::forward<Args>(args)...);
  }

  TBandKind Kind;
  QString Name;
  double Height;
  bool Visible = true;
  // The band grows to hold its stretching objects.
  bool Stretched = false;
  // A band that does not fit the rest of the page may be split there (its rich text and memos
  // continue on the next page); otherwise it moves whole to the next page.
  bool AllowSplit = false;
  // A data header printed again at the top of every further output page of its master band.
  bool ReprintOnNewPage = false;
  // The band starts a new output page (unless it is the first thing on the page).
  bool StartNewPage = false;
  std::vector<std::unique_ptr<TReportObject>> Objects;

  // Master bands: the data set (none: RowCount copies), and the bands printed around the copies.
  TReportDataSet* DataSet = nullptr;
  int RowCount = 1;
  TReportBand* Header = nullptr;
  TReportBand* Footer = nullptr;
  TReportBand* ColumnFooter = nullptr;
  // Any band: the child band printed right after it.
  TReportBand* Child = nullptr;
};

class TReportPage {
 public:
  explicit TReportPage(QString name) : Name(std::move(name)) {}
  TReportPage(const TReportPage&) = delete;
  TReportPage& operator=(const TReportPage&) = delete;

  // Adds a band; master, title and summary bands print in the order they are added.
  TReportBand* AddBand(TBandKind kind, const QString& name, double height);
  // Adds an object placed on the page itself.
  template <typename T, typename... Args>
  T* Add(Args&&... args) {
    return AddObject<T>(Objects, std::forward<Args>(args)...);
  }

  TReportBand* PageHeader() const;
  TReportBand* PageFooter() const;
  TReportBand* FindBand(const QString& name) const;

  // Paper width and height in units for the orientation.
  QSizeF PaperSize() const;
  // Width and height inside the margins, in units.
  QSizeF BodySize() const;
  QPageLayout PageLayout() const;

  QString Name;
  // A page built by the program instead of by its bands: after the page's first output page is opened
  // (page header, page objects) the engine calls this instead of printing the title, master and
  // summary bands, and the program shows bands and starts pages itself through the engine
  // (TReportEngine::ShowBand, NewPage). Its bands are then printed only when the program shows them.
  std::function<void(TReportPage& page)> OnManualBuild;
  QPageSize::PageSizeId Paper = QPageSize::A4;
  QPageLayout::Orientation Orientation = QPageLayout::Portrait;
  QMarginsF MarginsMm{10, 10, 10, 10};
  bool Visible = true;
  std::vector<std::unique_ptr<TReportBand>> Bands;
  std::vector<std::unique_ptr<TReportObject>> Objects;
};

class TReportTemplate {
 public:
  TReportTemplate() = default;
  TReportTemplate(const TReportTemplate&) = delete;
  TReportTemplate& operator=(const TReportTemplate&) = delete;

  TReportPage* AddPage(const QString& name);
  TReportDataSet* AddDataSet(const QString& name);

  TReportPage* FindPage(const QString& name) const;
  TReportDataSet* FindDataSet(const QString& name) const;
  // The object of that name on any page, in any band; names compare without regard to case. Null when
  // there is none.
  TReportObject* FindObject(const QString& name) const;
  template <typename T>
  T* Find(const QString& name) const {
    return dynamic_cast<T*>(FindObject(name));
  }
  // The band of that name on any page.
  TReportBand* FindBand(const QString& name) const;

  // Moves a page to another place in the print order (index into Pages, clamped).
  void MovePage(TReportPage* page, int index);
  int PageIndex(const TReportPage* page) const;

  std::vector<std::unique_ptr<TReportPage>> Pages;
  std::vector<std::unique_ptr<TReportDataSet>> DataSets;
};

}  // namespace pulvo::report
