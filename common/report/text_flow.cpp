/*
 * Turns the pages of a prepared report into one list of paragraphs in reading order. For each
 * page, CollectEntries flattens the items into entries sorted by height, and BuildTextFlow walks
 * them, opening a paragraph for each picture and each new line of text. The pieces of a line are
 * put in order from left to right at the end.
 */
#include "report/text_flow.h"

#include "report/html_export.h"

#include <QFontMetricsF>
#include <algorithm>

namespace pulvo::report {

namespace {

struct TEntry {
  double Y = 0;
  TFlowRun Run;
  // Points into the page's Items, so an entry must not outlive the report; when set, Run stays
  // empty.
  const TPreparedItem* Picture = nullptr;
};

void CollectEntries(const TPreparedPage& page, std::vector<TEntry>& entries) {
  const double left = page.Margins.left();
  for (const TPreparedItem& item : page.Items) {
    switch (item.kind) {
      case TPreparedItem::Kind::Text:
        for (const TTextLine& line : item.Lines) {
          if (line.Text.trimmed().isEmpty()) continue;
          entries.push_back({line.Origin.y(), {line.Text, item.Font.Bold, item.Font.Size, std::max(0.0, line.Origin.x() - left)}, nullptr});
        }
        break;
      case TPreparedItem::Kind::Rich: {
        const double lineHeight = QFontMetricsF(item.Font.ToQFont()).height();
        double y = item.Rect.top();
        for (const QString& text : item.Text.split(QLatin1Char('\n'))) {
          // Line heights are added up to estimate positions: with top 100 and height 15 the lines
          // stand at 115 and 130.
          y += lineHeight;
          entries.push_back({y, {text, item.Bold, item.Font.Size, std::max(0.0, item.Rect.left() - left)}, nullptr});
        }
        break;
      }
      case TPreparedItem::Kind::Picture:
        if (item.Picture) entries.push_back({item.Rect.top(), {}, &item});
        break;
      case TPreparedItem::Kind::Line:
        break;
    }
  }
  std::stable_sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) { return a.Y < b.Y; });
}

}  // namespace

std::vector<TFlowParagraph> BuildTextFlow(const TPreparedReport& report) {
  std::vector<TFlowParagraph> flow;
  for (int p = 0; p < report.PageCount(); ++p) {
    const TPreparedPage& page = report.Pages[p];
    std::vector<TEntry> entries;
    CollectEntries(page, entries);
    bool firstOfPage = true;
    const auto start = [&]() -> TFlowParagraph& {
      flow.emplace_back();
      flow.back().Layout = page.Layout;
      flow.back().PageBreakBefore = firstOfPage && p > 0;
      firstOfPage = false;
      // The reference holds only until the next call, since growing flow may move its paragraphs.
      return flow.back();
    };
    double lineY = -1e9;
    TFlowParagraph* line = nullptr;
    for (const TEntry& entry : entries) {
      if (entry.Picture) {
        TFlowParagraph& paragraph = start();
        paragraph.PicturePng = PictureToPng(*entry.Picture->Picture, entry.Picture->Rect.size(), 2);
        paragraph.PictureSize = entry.Picture->Rect.size();
        line = nullptr;
        continue;
      }
      // Pieces whose baselines lie within a few units belong to one line.
      if (!line || entry.Y - lineY > 4) {
        line = &start();
        // Distance is measured from the line's first piece: after 100, 103 joins but 106 starts a
        // new line.
        lineY = entry.Y;
      }
      line->Runs.push_back(entry.Run);
    }
    if (firstOfPage) start();  // an empty page still takes its place
    // Entries come by height, so a piece at X 300 can precede one at X 0 that stands slightly
    // lower.
    for (TFlowParagraph& paragraph : flow)
      std::stable_sort(paragraph.Runs.begin(), paragraph.Runs.end(),
                       [](const TFlowRun& a, const TFlowRun& b) { return a.X < b.X; });
  }
  return flow;
}

}  // namespace pulvo::report
