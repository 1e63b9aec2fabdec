// A prepared report read as running text for the word-processor filters (RTF, ODT, DOCX): each page's
// texts grouped into lines by their height on the page, each line a paragraph whose pieces stand at
// tab stops where they stood on the page; pictures as paragraphs of their own; a page break before
// every page but the first.
#pragma once

#include "report/prepared_report.h"

#include <QImage>
#include <vector>

namespace pulvo::report {

struct TFlowRun {
  QString Text;
  bool Bold = false;
  double Size = 13;  // units
  double X = 0;      // units from the left margin
};

struct TFlowParagraph {
  std::vector<TFlowRun> Runs;
  QByteArray PicturePng;  // a picture paragraph when not empty
  QSizeF PictureSize;     // units
  bool PageBreakBefore = false;
  QPageLayout Layout;     // of the page the paragraph belongs to
};

std::vector<TFlowParagraph> BuildTextFlow(const TPreparedReport& report);

// Twips (1/1440 inch) of report units, for the word-processor formats.
constexpr int UnitsToTwips(double units) { return static_cast<int>(units * 15 + 0.5); }

}  // namespace pulvo::report
