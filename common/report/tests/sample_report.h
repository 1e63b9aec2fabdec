// A small report made by the engine for the filter and preview tests: a portrait page with a title,
// a bold label, a framed table row, Cyrillic text, a line and a picture; a landscape page with a rich
// text; and a third portrait page.
#pragma once

#include "report/report_engine.h"

#include <QPainter>
#include <QPicture>
#include <memory>

namespace pulvo::report::testing {

inline std::shared_ptr<const QPicture> SamplePicture() {
  auto picture = std::make_shared<QPicture>();
  QPainter painter(picture.get());
  painter.fillRect(QRect(0, 0, 400, 100), Qt::white);
  painter.setPen(QPen(Qt::red, 2));
  painter.drawLine(0, 80, 400, 20);
  painter.setPen(QPen(Qt::blue, 2));
  painter.drawRect(QRect(10, 10, 380, 80));
  // Ends the recording before the picture is handed out; a QPicture is complete only once its
  // painter has finished.
  painter.end();
  return picture;
}

// The preview tests rely on this content: exactly three pages, the second landscape, and the words
// "Third page" on the last one only. Check them before changing texts or pages here.
inline std::shared_ptr<const TPreparedReport> SampleReport() {
  TReportTemplate t;
  TReportPage* first = t.AddPage(QStringLiteral("Page1"));
  TReportBand* title = first->AddBand(TBandKind::ReportTitle, QStringLiteral("Title"), 300);
  auto* heading = title->Add<TMemoObject>(QStringLiteral("Heading"), QRectF(0, 0, 718.1, 20),
                                          QStringLiteral("24 hour blood pressure monitoring results"));
  heading->Font.Size = 16;
  heading->Font.Bold = true;
  heading->HAlign = THAlign::Center;
  title->Add<TMemoObject>(QStringLiteral("NameLab"), QRectF(0, 30, 150, 15), QStringLiteral("Patient name: "));
  auto* name = title->Add<TMemoObject>(QStringLiteral("Name"), QRectF(150, 30, 300, 15), QStringLiteral("Иванова Анна"));
  name->Font.Bold = true;
  for (int c = 0; c < 3; ++c) {
    // The cells are 150 wide and start at 0, 150 and 300, so their frames meet and form one row.
    auto* cell = title->Add<TMemoObject>(QStringLiteral("Cell%1").arg(c), QRectF(c * 150, 60, 150, 15),
                                         QStringList{QStringLiteral("SYS"), QStringLiteral("128"), QStringLiteral("mmHg")}[c]);
    cell->Frame = TFrameSpec::All();
    cell->HAlign = THAlign::Center;
  }
  title->Add<TLineObject>(QStringLiteral("Rule"), QRectF(0, 85, 718.1, 0));
  // The rectangle runs from 100 to 280, which keeps the picture inside the band's height of 300.
  title->Add<TPictureObject>(QStringLiteral("Picture1"), QRectF(0, 100, 718.1, 180))->Picture = SamplePicture();

  TReportPage* second = t.AddPage(QStringLiteral("Page7"));
  second->Orientation = QPageLayout::Landscape;
  TReportBand* body = second->AddBand(TBandKind::ReportTitle, QStringLiteral("Body"), 20);
  body->Stretched = true;
  // The text mixes markup with characters that output formats treat specially: the ampersand for
  // HTML and XML, the braces and the backslash for RTF. A filter that fails to escape them gives
  // visibly wrong output.
  auto* rich = body->Add<TRichObject>(QStringLiteral("Rich1"), QRectF(0, 0, 1000, 20),
                                      QStringLiteral("Conclusion: <b>normal</b> profile & {braces} \\ back"));
  rich->Stretch = true;

  TReportPage* third = t.AddPage(QStringLiteral("Page3"));
  third->AddBand(TBandKind::ReportTitle, QStringLiteral("T3"), 20)
      ->Add<TMemoObject>(QStringLiteral("Last"), QRectF(0, 0, 300, 15), QStringLiteral("Third page"));

  TReportEngine engine(t);
  // A failed preparation gives a null pointer. Otherwise the caller shares ownership of the
  // prepared report, while the template and the engine end with this function.
  if (!engine.PrepareReport()) return nullptr;
  return engine.Prepared();
}

}  // namespace pulvo::report::testing
