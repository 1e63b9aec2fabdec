/*
 * Writes the grid from BuildSheets in three spreadsheet formats, one sheet per prepared page. XLSX
 * is produced by a function looked up in a separate module and goes through a staged file; ODS is
 * put together as strings and packed by the zip writer; the XML format is streamed into a byte
 * array. The ODS and XML writers walk the cells with one running index beside the row counter, so
 * they depend on Cells being sorted by row and then by column.
 */
#include "report/spreadsheet_export.h"

#include "report/office_module.h"
#include "report/sheet_model.h"
#include "report/zip_writer.h"
#include "util/modules.h"
#include "util/translate.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamWriter>

namespace pulvo::report {

namespace {

// Three quarters of a point to a unit: a column of 100 units is 75 points wide.
double Points(double units) { return units * 0.75; }
// Goes from units to inches to centimetres. QString::number takes no notice of the locale, so the
// decimal sign is the dot that the format needs.
QString Cm(double units) { return QString::number(units * 2.54 / kUnitsPerInch, 'f', 3) + QStringLiteral("cm"); }

}  // namespace

// ---- XLSX ------------------------------------------------------------------------------------------------

TXlsxExport::TXlsxExport(QObject* parent)
    : TReportExportFilter(QStringLiteral(N_("Excel Spreadsheet")), QStringLiteral("xlsx"), parent) {}

bool TXlsxExport::WriteReport(const TPreparedReport& report, const QString& path, QString& error) {
  // The lookup comes first, so without the function no sheet is built and no file is staged.
  const auto write = ModuleFunction<TWriteXlsxWorkbook>(QLatin1String(kOfficeModule), kWriteXlsxWorkbookEntry, error);
  if (!write) return false;
  TStagedFile staged(path);
  if (staged.Path().isEmpty()) return staged.Commit(error);
  // The module writes to the staged path, not to the final one. Its progress callback captures
  // this filter, so it must not be kept beyond the filter's life.
  const TXlsxResult result =
      write(BuildSheets(report), staged.Path(), Creator, [this](int done, int count) { StepProgress(done, count); });
  if (result == TXlsxResult::NotCreated) return staged.Commit(error);
  if (result == TXlsxResult::NotWritten) {
    // The message names the path the caller asked for, not the staged one, and the staged file is
    // not committed.
    error = TranslateText("Cannot write the file %1").arg(QDir::toNativeSeparators(path));
    return false;
  }
  return staged.Commit(error);
}

// ---- ODS -------------------------------------------------------------------------------------------------

TOdsExport::TOdsExport(QObject* parent)
    : TReportExportFilter(QStringLiteral(N_("Open Document Spreadsheet")), QStringLiteral("ods"), parent) {}

// Three strings grow side by side while the sheets are walked: the styles, the tables and the
// manifest. The first two are kept apart because content.xml has its styles ahead of the tables
// that use them, although both are found in the same pass.
bool TOdsExport::WriteReport(const TPreparedReport& report, const QString& path, QString& error) {
  const std::vector<TSheet> sheets = BuildSheets(report);
  TZipWriter zip;
  // An OpenDocument package has its mimetype as the first entry, uncompressed, so that the type
  // can be read at the start of the file. This call must stay ahead of the other Add calls,
  // including those for pictures.
  zip.Add(QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet", true);
  QString manifest = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">"
      "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
      "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
      "<manifest:file-entry manifest:full-path=\"meta.xml\" manifest:media-type=\"text/xml\"/>");

  QString styles;
  QString tables;
  // Counts over the whole workbook, not per sheet, so that picture names do not collide in the
  // package.
  int pictures = 0;
  for (std::size_t s = 0; s < sheets.size(); ++s) {
    const TSheet& sheet = sheets[s];
    tables += QStringLiteral("<table:table table:name=\"%1\">").arg(XmlEscaped(sheet.Name));
    for (std::size_t c = 0; c < sheet.ColumnWidths.size(); ++c) {
      // Sheet and column number together keep the name unique in the document: the third column of
      // the second sheet is co2_3.
      const QString name = QStringLiteral("co%1_%2").arg(s + 1).arg(c + 1);
      styles += QStringLiteral("<style:style style:name=\"%1\" style:family=\"table-column\"><style:table-column-properties style:column-width=\"%2\"/></style:style>")
                    .arg(name, Cm(sheet.ColumnWidths[c]));
      tables += QStringLiteral("<table:table-column table:style-name=\"%1\"/>").arg(name);
    }
    // A blank page has no columns or rows, but a table needs at least one of each; the row loop
    // below runs at least once for the same reason.
    if (sheet.ColumnWidths.empty()) tables += QStringLiteral("<table:table-column/>");
    // Runs through Cells once for the whole sheet; each row goes on where the one before it
    // stopped.
    std::size_t next = 0;
    for (int r = 0; r < std::max<int>(1, static_cast<int>(sheet.RowHeights.size())); ++r) {
      const QString rowStyle = QStringLiteral("ro%1_%2").arg(s + 1).arg(r + 1);
      if (r < static_cast<int>(sheet.RowHeights.size()))
        styles += QStringLiteral("<style:style style:name=\"%1\" style:family=\"table-row\"><style:table-row-properties style:row-height=\"%2\"/></style:style>")
                      .arg(rowStyle, Cm(sheet.RowHeights[r]));
      tables += QStringLiteral("<table:table-row table:style-name=\"%1\">").arg(rowStyle);
      int col = 0;
      // Answers the frames of the pictures at a position, or an empty string. Each call also puts
      // the files into the zip and the manifest and moves the picture counter on, so a position
      // must not be asked twice: its pictures would be stored again under new names.
      const auto pictureIn = [&](int row, int column) {
        QString frames;
        for (const TSheetPicture& picture : sheet.Pictures) {
          if (picture.Row != row || picture.Col != column) continue;
          const QString file = QStringLiteral("Pictures/picture%1.png").arg(++pictures);
          zip.Add(file, picture.Png);
          manifest += QStringLiteral("<manifest:file-entry manifest:full-path=\"%1\" manifest:media-type=\"image/png\"/>").arg(file);
          frames += QStringLiteral("<draw:frame svg:width=\"%1\" svg:height=\"%2\" svg:x=\"0cm\" svg:y=\"0cm\"><draw:image xlink:href=\"%3\" xlink:type=\"simple\" xlink:show=\"embed\" xlink:actuate=\"onLoad\"/></draw:frame>")
                        .arg(Cm(picture.Size.width()), Cm(picture.Size.height()), file);
        }
        return frames;
      };
      for (; next < sheet.Cells.size() && sheet.Cells[next].Row == r; ++next) {
        const TSheetCell& cell = sheet.Cells[next];
        // A cell's column follows from its place in the row, so the gap before it is filled with
        // one element per column: a row whose first text is in column 2 gets two elements ahead of
        // it.
        for (; col < cell.Col; ++col) {
          const QString frames = pictureIn(r, col);
          tables += frames.isEmpty() ? QStringLiteral("<table:table-cell/>")
                                     : QStringLiteral("<table:table-cell>") + frames + QStringLiteral("</table:table-cell>");
        }
        tables += QStringLiteral("<table:table-cell office:value-type=\"string\"%1%2>")
                      .arg(cell.Bold ? QStringLiteral(" table:style-name=\"bold\"") : QString(),
                           cell.ColSpan > 1 ? QStringLiteral(" table:number-columns-spanned=\"%1\"").arg(cell.ColSpan) : QString());
        tables += pictureIn(r, col);
        // A line break inside text:p counts as mere white space, so each line becomes a paragraph
        // of its own; empty lines are kept as empty paragraphs.
        for (const QString& line : cell.Text.split(QLatin1Char('\n')))
          tables += QStringLiteral("<text:p>") + XmlEscaped(line) + QStringLiteral("</text:p>");
        tables += QStringLiteral("</table:table-cell>");
        // The columns under a span need placeholders of their own: a span of 3 writes two, and col
        // then moves on by 3 to the first column after it.
        for (int i = 1; i < cell.ColSpan; ++i) tables += QStringLiteral("<table:covered-table-cell/>");
        col += cell.ColSpan;
      }
      for (; col < static_cast<int>(sheet.ColumnWidths.size()); ++col) {
        const QString frames = pictureIn(r, col);
        if (!frames.isEmpty()) tables += QStringLiteral("<table:table-cell>") + frames + QStringLiteral("</table:table-cell>");
      }
      tables += QStringLiteral("</table:table-row>");
    }
    tables += QStringLiteral("</table:table>");
    // Progress is counted in finished sheets, hence the + 1 on the 0-based index.
    StepProgress(static_cast<int>(s) + 1, static_cast<int>(sheets.size()));
  }
  // Styles and tables are joined with + and not filled in through arg, so that a "%1" in a
  // report's own text is not taken for a placeholder.
  const QString content =
      QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                     "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
                     "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                     "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                     "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
                     "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
                     "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                     "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" office:version=\"1.2\">"
                     "<office:automatic-styles>"
                     "<style:style style:name=\"bold\" style:family=\"table-cell\"><style:text-properties fo:font-weight=\"bold\"/></style:style>") +
      styles + QStringLiteral("</office:automatic-styles><office:body><office:spreadsheet>") + tables +
      QStringLiteral("</office:spreadsheet></office:body></office:document-content>");
  // The arg call with two values replaces both markers in one pass, so a "%2" inside the creator's
  // name would stay as it is.
  const QString meta =
      QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<office:document-meta xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                     "xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\" "
                     "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" office:version=\"1.2\"><office:meta>"
                     "<meta:generator>%1</meta:generator><dc:creator>%1</dc:creator><dc:language>%2</dc:language>"
                     "</office:meta></office:document-meta>")
          .arg(XmlEscaped(Creator), XmlEscaped(Language));
  // Closed only now, because each picture above added an entry.
  manifest += QStringLiteral("</manifest:manifest>");
  zip.Add(QStringLiteral("content.xml"), content.toUtf8());
  zip.Add(QStringLiteral("meta.xml"), meta.toUtf8());
  zip.Add(QStringLiteral("META-INF/manifest.xml"), manifest.toUtf8());
  return zip.Write(path, error);
}

// ---- XML Spreadsheet 2003 ------------------------------------------------------------------------------

TXmlExport::TXmlExport(QObject* parent) : TReportExportFilter(QStringLiteral(N_("XML")), QStringLiteral("xml"), parent) {}

// Builds the complete document in memory before the file is written. Columns, rows and texts are
// taken from each sheet; its pictures are not written in this format.
bool TXmlExport::WriteReport(const TPreparedReport& report, const QString& path, QString& error) {
  QByteArray bytes;
  QXmlStreamWriter xml(&bytes);
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  // This instruction lets Windows open the .xml file in Excel instead of treating it as plain XML.
  xml.writeProcessingInstruction(QStringLiteral("mso-application"), QStringLiteral("progid=\"Excel.Sheet\""));
  const QString ss = QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet");
  // Both declarations come before the root element and are therefore written on it. The prefix is
  // needed beside the default namespace because an attribute without a prefix belongs to no
  // namespace.
  xml.writeDefaultNamespace(ss);
  xml.writeNamespace(ss, QStringLiteral("ss"));
  xml.writeStartElement(ss, QStringLiteral("Workbook"));
  xml.writeStartElement(QStringLiteral("urn:schemas-microsoft-com:office:office"), QStringLiteral("DocumentProperties"));
  xml.writeTextElement(QStringLiteral("urn:schemas-microsoft-com:office:office"), QStringLiteral("Author"), Creator);
  xml.writeEndElement();
  xml.writeStartElement(ss, QStringLiteral("Styles"));
  // The order must follow the values of THAlign, since cells cast their alignment to a number to
  // form the style ID.
  const char* const alignNames[] = {"Left", "Center", "Right"};
  // Cells can only point to a style by its ID, so the six combinations are declared up front: s00
  // is plain and left, s12 bold and right.
  for (int bold = 0; bold < 2; ++bold) {
    for (int align = 0; align < 3; ++align) {
      xml.writeStartElement(ss, QStringLiteral("Style"));
      xml.writeAttribute(ss, QStringLiteral("ID"), QStringLiteral("s%1%2").arg(bold).arg(align));
      // An empty element takes attributes until the next element is written, so the attributes
      // must directly follow the element they belong to.
      xml.writeEmptyElement(ss, QStringLiteral("Alignment"));
      xml.writeAttribute(ss, QStringLiteral("Horizontal"), QLatin1String(alignNames[align]));
      xml.writeAttribute(ss, QStringLiteral("Vertical"), QStringLiteral("Top"));
      xml.writeAttribute(ss, QStringLiteral("WrapText"), QStringLiteral("1"));
      xml.writeEmptyElement(ss, QStringLiteral("Font"));
      xml.writeAttribute(ss, QStringLiteral("FontName"), QStringLiteral("Courier New"));
      if (bold) xml.writeAttribute(ss, QStringLiteral("Bold"), QStringLiteral("1"));
      xml.writeEndElement();
    }
  }
  xml.writeEndElement();
  for (const TSheet& sheet : BuildSheets(report)) {
    xml.writeStartElement(ss, QStringLiteral("Worksheet"));
    xml.writeAttribute(ss, QStringLiteral("Name"), sheet.Name);
    xml.writeStartElement(ss, QStringLiteral("Table"));
    for (double width : sheet.ColumnWidths) {
      xml.writeEmptyElement(ss, QStringLiteral("Column"));
      xml.writeAttribute(ss, QStringLiteral("Width"), QString::number(Points(width), 'f', 1));
    }
    std::size_t next = 0;
    for (int r = 0; r < static_cast<int>(sheet.RowHeights.size()); ++r) {
      xml.writeStartElement(ss, QStringLiteral("Row"));
      xml.writeAttribute(ss, QStringLiteral("Height"), QString::number(Points(sheet.RowHeights[r]), 'f', 1));
      for (; next < sheet.Cells.size() && sheet.Cells[next].Row == r; ++next) {
        const TSheetCell& cell = sheet.Cells[next];
        xml.writeStartElement(ss, QStringLiteral("Cell"));
        // Index counts from 1 and lets the row skip empty cells: a cell in column 2 gets Index 3
        // and needs no fillers before it.
        xml.writeAttribute(ss, QStringLiteral("Index"), QString::number(cell.Col + 1));
        // Counts the cells joined to the first one, so a span of 3 is written as 2.
        if (cell.ColSpan > 1) xml.writeAttribute(ss, QStringLiteral("MergeAcross"), QString::number(cell.ColSpan - 1));
        xml.writeAttribute(ss, QStringLiteral("StyleID"),
                           QStringLiteral("s%1%2").arg(cell.Bold ? 1 : 0).arg(static_cast<int>(cell.Align)));
        xml.writeStartElement(ss, QStringLiteral("Data"));
        xml.writeAttribute(ss, QStringLiteral("Type"), QStringLiteral("String"));
        // The stream writer escapes markup characters itself; escaping the text beforehand would
        // do it twice.
        xml.writeCharacters(cell.Text);
        xml.writeEndElement();
        xml.writeEndElement();
      }
      xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
  }
  xml.writeEndElement();
  xml.writeEndDocument();
  return WriteFileAtomically(path, bytes, error);
}

}  // namespace pulvo::report
