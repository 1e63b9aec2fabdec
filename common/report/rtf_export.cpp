/*
 * Turns a report's text flow into one RTF string in memory and then hands it to the file writer.
 * ReportToRtf walks the paragraphs in order; each begins by resetting paragraph and character
 * format, so that only the section's paper carries over from one to the next.
 */
#include "report/rtf_export.h"

#include "report/text_flow.h"
#include "util/translate.h"

namespace pulvo::report {

TRtfExport::TRtfExport(QObject* parent) : TReportExportFilter(QStringLiteral(N_("RTF file")), QStringLiteral("rtf"), parent) {}

namespace {

QByteArray RtfText(const QString& text) {
  QByteArray out;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == '\\' || u == '{' || u == '}') {
      out += '\\';
      out += static_cast<char>(u);
    } else if (u == '\t') {
      out += "\\tab ";
    } else if (u < 0x80) {
      out += static_cast<char>(u);
    } else {
      out += "\\u" + QByteArray::number(static_cast<int16_t>(u)) + '?';
    }
  }
  return out;
}

QByteArray SectionPaper(const QPageLayout& layout) {
  const QSizeF mm = layout.fullRect(QPageLayout::Millimeter).size();
  QByteArray out = "\\pgwsxn" + QByteArray::number(UnitsToTwips(MmToUnits(mm.width()))) + "\\pghsxn" +
                   QByteArray::number(UnitsToTwips(MmToUnits(mm.height())));
  if (layout.orientation() == QPageLayout::Landscape) out += "\\lndscpsxn";
  return out + "\\marglsxn567\\margrsxn567\\margtsxn567\\margbsxn567 ";
}

}  // namespace

QByteArray ReportToRtf(const TPreparedReport& report) {
  const std::vector<TFlowParagraph> flow = BuildTextFlow(report);
  QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl{\\f0\\fmodern\\fcharset0 Courier New;}}\n";
  rtf += "{\\info{\\author Pulvo}{\\doccomm Pulvo}}\n";
  if (!flow.empty()) rtf += "\\sectd" + SectionPaper(flow.front().Layout) + "\n";
  QPageLayout::Orientation orientation = flow.empty() ? QPageLayout::Portrait : flow.front().Layout.orientation();
  for (const TFlowParagraph& paragraph : flow) {
    if (paragraph.PageBreakBefore) {
      if (paragraph.Layout.orientation() != orientation) {
        // Paper belongs to a section, so turned paper needs a new one; that starts a new page by
        // itself, without \page.
        rtf += "\\sect\\sectd" + SectionPaper(paragraph.Layout) + "\n";
        orientation = paragraph.Layout.orientation();
      } else {
        rtf += "\\page\n";
      }
    }
    rtf += "\\pard\\plain\\f0";
    if (!paragraph.PicturePng.isEmpty()) {
      rtf += "{\\pict\\pngblip\\picwgoal" + QByteArray::number(UnitsToTwips(paragraph.PictureSize.width())) +
             "\\pichgoal" + QByteArray::number(UnitsToTwips(paragraph.PictureSize.height())) + "\n";
      const QByteArray hex = paragraph.PicturePng.toHex();
      // Readers skip line breaks between hex digits; 128 digits are 64 bytes of the picture.
      for (qsizetype i = 0; i < hex.size(); i += 128) rtf += hex.mid(i, 128) + '\n';
      rtf += "}\\par\n";
      continue;
    }
    // \pard cleared the tab stops, so each paragraph declares its own. This test must match the
    // one in the next loop, where each stop is used by one \tab.
    for (const TFlowRun& run : paragraph.Runs)
      if (run.X > 1) rtf += "\\tx" + QByteArray::number(UnitsToTwips(run.X));
    rtf += ' ';
    for (const TFlowRun& run : paragraph.Runs) {
      if (run.X > 1) rtf += "\\tab";
      // \fs counts half points, 1.5 to a unit: 13 units give 19.5, rounded to 20, which is 10
      // points. The braces keep size and bold to this run.
      rtf += "{\\fs" + QByteArray::number(qRound(run.Size * 1.5)) + (run.Bold ? "\\b " : " ") + RtfText(run.Text) + '}';
    }
    rtf += "\\par\n";
  }
  rtf += "}\n";
  return rtf;
}

bool TRtfExport::WriteReport(const TPreparedReport& report, const QString& path, QString& error) {
  return WriteFileAtomically(path, ReportToRtf(report), error);
}

}  // namespace pulvo::report
