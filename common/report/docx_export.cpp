/*
 * Turns a prepared report into a .docx package. The report is first flattened into a list of
 * paragraphs, and one pass over that list builds the body XML, puts the pictures into the zip and
 * collects their relationships. The fixed package parts and the finished document follow after the
 * loop, since the body and the relationships are complete only then. A running picture number
 * links each drawing to its relationship and its image file, so the three must be numbered alike.
 */
#include "report/docx_export.h"

#include "report/text_flow.h"
#include "report/zip_writer.h"
#include "util/translate.h"

namespace pulvo::report {

TDocxExport::TDocxExport(QObject* parent) : TReportExportFilter(QStringLiteral(N_("Word document")), QStringLiteral("docx"), parent) {}

namespace {

// English Metric Units of report units (914400 a inch).
qint64 Emu(double units) { return static_cast<qint64>(units * 9525 + 0.5); }

// The 567 twip margins are about 1 cm, at 1440 twips to the inch.
QString SectionProperties(const QPageLayout& layout) {
  // fullRect already takes the orientation into account: landscape A4 gives 297 by 210 mm. The
  // w:orient attribute only names the orientation and must not lead to a second swap of the sides.
  const QSizeF mm = layout.fullRect(QPageLayout::Millimeter).size();
  QString orient = layout.orientation() == QPageLayout::Landscape ? QStringLiteral(" w:orient=\"landscape\"") : QString();
  return QStringLiteral("<w:sectPr><w:pgSz w:w=\"%1\" w:h=\"%2\"%3/>"
                        "<w:pgMar w:top=\"567\" w:right=\"567\" w:bottom=\"567\" w:left=\"567\" w:header=\"0\" w:footer=\"0\" w:gutter=\"0\"/></w:sectPr>")
      .arg(UnitsToTwips(MmToUnits(mm.width())))
      .arg(UnitsToTwips(MmToUnits(mm.height())))
      .arg(orient);
}

// The size appears twice, as the space kept in the line and as the extent of the shape, and both
// come from the same arguments. Emu multiplies by 9525, so a width of 96 report units becomes
// 914400, one inch.
QString Picture(int id, const QSizeF& size) {
  return QStringLiteral(
             "<w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">"
             "<wp:extent cx=\"%2\" cy=\"%3\"/><wp:docPr id=\"%1\" name=\"Picture %1\"/>"
             "<a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
             "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
             "<pic:pic xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
             "<pic:nvPicPr><pic:cNvPr id=\"%1\" name=\"image%1.png\"/><pic:cNvPicPr/></pic:nvPicPr>"
             "<pic:blipFill><a:blip r:embed=\"rIdImage%1\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
             "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"%2\" cy=\"%3\"/></a:xfrm>"
             "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic>"
             "</wp:inline></w:drawing></w:r>")
      .arg(id)
      .arg(Emu(size.width()))
      .arg(Emu(size.height()));
}

}  // namespace

// Builds the whole package before the path is used; the result and the error text are those of the
// final zip.Write.
bool TDocxExport::WriteReport(const TPreparedReport& report, const QString& path, QString& error) {
  const std::vector<TFlowParagraph> flow = BuildTextFlow(report);
  TZipWriter zip;
  QString body;
  QString relations;
  int pictures = 0;
  for (std::size_t i = 0; i < flow.size(); ++i) {
    // Where the orientation changes, the section break replaces the page break: a new section
    // starts on a new page by default, so writing both would leave an extra page.
    const TFlowParagraph& paragraph = flow[i];
    // A change of paper ends the section of the pages before it.
    if (paragraph.PageBreakBefore && i > 0 && flow[i - 1].Layout.orientation() != paragraph.Layout.orientation())
      body += QStringLiteral("<w:p><w:pPr>") + SectionProperties(flow[i - 1].Layout) + QStringLiteral("</w:pPr></w:p>");
    else if (paragraph.PageBreakBefore)
      body += QStringLiteral("<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>");
    body += QStringLiteral("<w:p><w:pPr><w:spacing w:before=\"0\" w:after=\"0\"/>");
    QString tabs;
    // A run to the right of the margin gets a tab stop at its own X and, further down, one tab
    // character before its text. Both places must use the same X > 1 test, or the tabs and stops
    // no longer pair up. This relies on the runs being ordered from left to right.
    for (const TFlowRun& run : paragraph.Runs)
      if (run.X > 1) tabs += QStringLiteral("<w:tab w:val=\"left\" w:pos=\"%1\"/>").arg(UnitsToTwips(run.X));
    if (!tabs.isEmpty()) body += QStringLiteral("<w:tabs>") + tabs + QStringLiteral("</w:tabs>");
    body += QStringLiteral("</w:pPr>");
    if (!paragraph.PicturePng.isEmpty()) {
      // Counting up before use numbers the pictures from 1, so the first is image1.png with the
      // relationship rIdImage1.
      ++pictures;
      zip.Add(QStringLiteral("word/media/image%1.png").arg(pictures), paragraph.PicturePng);
      // The target is relative to the folder of word/document.xml, hence media/ here and
      // word/media/ in the zip.
      relations += QStringLiteral("<Relationship Id=\"rIdImage%1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" Target=\"media/image%1.png\"/>").arg(pictures);
      body += Picture(pictures, paragraph.PictureSize);
    }
    for (const TFlowRun& run : paragraph.Runs) {
      // The package has no styles part, so each run carries its own font and size.
      body += QStringLiteral("<w:r><w:rPr><w:rFonts w:ascii=\"Courier New\" w:hAnsi=\"Courier New\" w:cs=\"Courier New\"/>");
      if (run.Bold) body += QStringLiteral("<w:b/>");
      // w:sz counts half points. A report unit is 1/96 inch, or 1.5 half points, so a size of 16
      // becomes 24, which is 12 pt.
      body += QStringLiteral("<w:sz w:val=\"%1\"/></w:rPr>").arg(qRound(run.Size * 1.5));
      if (run.X > 1) body += QStringLiteral("<w:tab/>");
      // Without xml:space="preserve" a reader may drop spaces at the ends of the text.
      body += QStringLiteral("<w:t xml:space=\"preserve\">") + XmlEscaped(run.Text) + QStringLiteral("</w:t></w:r>");
    }
    body += QStringLiteral("</w:p>");
  }
  // The last section has no following break to carry its paper, so its properties stand at the end
  // of the body. The empty check keeps back() from being called on an empty list.
  const QPageLayout last = flow.empty() ? QPageLayout() : flow.back().Layout;
  // The body is joined with + and not passed through arg(), so a "%1" in the report's text cannot
  // be taken for a placeholder.
  const QString document =
      QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                     "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                     "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                     "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\">"
                     "<w:body>") +
      body + SectionProperties(last) + QStringLiteral("</w:body></w:document>");
  // Every part needs a content type, by extension or by its own path. A new kind of part must be
  // declared here as well as added to the zip.
  zip.Add(QStringLiteral("[Content_Types].xml"),
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
          "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
          "<Default Extension=\"png\" ContentType=\"image/png\"/>"
          "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
          "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
          "</Types>");
  // These relationships are how a reader finds the document and its properties; their targets must
  // match the names used in the Add calls.
  zip.Add(QStringLiteral("_rels/.rels"),
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"
          "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/>"
          "</Relationships>");
  zip.Add(QStringLiteral("docProps/core.xml"),
          (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                          "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
                          "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:creator>") +
           XmlEscaped(Creator) + QStringLiteral("</dc:creator></cp:coreProperties>"))
              .toUtf8());
  zip.Add(QStringLiteral("word/_rels/document.xml.rels"),
          (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">") +
           relations + QStringLiteral("</Relationships>"))
              .toUtf8());
  zip.Add(QStringLiteral("word/document.xml"), document.toUtf8());
  return zip.Write(path, error);
}

}  // namespace pulvo::report
