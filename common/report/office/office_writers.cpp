// The module "pulvo_office": the calls into libzip and libxlsxwriter of the office export filters
// (report/office_module.h). It holds no texts of its own and writes only the file it is given.
#include "report/office_module.h"

#include <QFile>
#include <QtMath>
#include <map>
#include <tuple>
#include <xlsxwriter.h>
#include <zip.h>

namespace pulvo::report {
namespace {

// Report units are 1/96 inch and points 1/72, so 16 units are 12 points.
double Points(double units) { return units * 0.75; }

}  // namespace
}  // namespace pulvo::report

using namespace pulvo::report;

extern "C" __attribute__((visibility("default"))) QString PulvoWriteZipArchive(const std::list<TZipEntry>& entries,
                                                                               const QString& file) {
  int code = 0;
  // Truncating makes libzip start from an empty archive even when the file already exists.
  zip_t* archive = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  // Without an archive there is no object to ask for an error text, so the name of the call is
  // returned.
  if (!archive) return QStringLiteral("zip_open");
  for (const TZipEntry& entry : entries) {
    // The final 0 leaves ownership of the bytes with the caller. libzip reads them only in
    // zip_close, so the entries must stay alive and unchanged until then.
    zip_source_t* source = zip_source_buffer(archive, entry.Data.constData(), static_cast<zip_uint64_t>(entry.Data.size()), 0);
    if (!source) {
      // The message is copied before zip_discard, which frees the archive it is read from.
      const QString message = QString::fromUtf8(zip_strerror(archive));
      zip_discard(archive);
      return message;
    }
    // On success the archive takes over the source; on failure it is still ours and must be freed.
    // With the overwrite flag, a second entry of the same name replaces the first.
    const zip_int64_t index = zip_file_add(archive, entry.Name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
      zip_source_free(source);
      const QString message = QString::fromUtf8(zip_strerror(archive));
      zip_discard(archive);
      return message;
    }
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), entry.Stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
  }
  // The archive is actually written here. A failed close leaves it open, so it must still be
  // discarded.
  if (zip_close(archive) != 0) {
    const QString message = QString::fromUtf8(zip_strerror(archive));
    zip_discard(archive);
    return message;
  }
  return QString();
}

extern "C" __attribute__((visibility("default"))) TXlsxResult PulvoWriteXlsxWorkbook(
    const std::vector<TSheet>& sheets, const QString& file, const QString& creator,
    const std::function<void(int, int)>& progress) {
  lxw_workbook* workbook = workbook_new(QFile::encodeName(file).constData());
  if (!workbook) return TXlsxResult::NotCreated;
  lxw_doc_properties properties{};
  const QByteArray author = creator.toUtf8();
  // The structure holds a bare pointer, so the UTF-8 bytes sit in a named variable that outlives
  // the call below.
  properties.author = const_cast<char*>(author.constData());
  workbook_set_properties(workbook, &properties);

  // Cells alike in boldness, alignment and rounded point size share one format, so the workbook
  // does not get one per cell. Sizes 13.3 and 13.6 are 9.975 and 10.2 points, both key 10; the
  // first one met sets the actual size.
  std::map<std::tuple<bool, int, int>, lxw_format*> formats;
  const auto format = [&](const TSheetCell& cell) {
    const auto key = std::make_tuple(cell.Bold, static_cast<int>(cell.Align), qRound(Points(cell.Size)));
    auto it = formats.find(key);
    if (it != formats.end()) return it->second;
    lxw_format* f = workbook_add_format(workbook);
    format_set_font_name(f, "Courier New");
    format_set_font_size(f, Points(cell.Size));
    if (cell.Bold) format_set_bold(f);
    format_set_align(f, cell.Align == THAlign::Center  ? LXW_ALIGN_CENTER
                        : cell.Align == THAlign::Right ? LXW_ALIGN_RIGHT
                                                       : LXW_ALIGN_LEFT);
    // Horizontal and vertical alignment are separate settings, so this call does not undo the one
    // before.
    format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
    format_set_text_wrap(f);
    formats.emplace(key, f);
    return f;
  };

  std::vector<QByteArray> keep;  // picture buffers live until the workbook is closed
  for (std::size_t s = 0; s < sheets.size(); ++s) {
    const TSheet& sheet = sheets[s];
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook, sheet.Name.toUtf8().constData());
    for (std::size_t c = 0; c < sheet.ColumnWidths.size(); ++c)
      worksheet_set_column_pixels(worksheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                  static_cast<uint32_t>(qRound(sheet.ColumnWidths[c])), nullptr);
    for (std::size_t r = 0; r < sheet.RowHeights.size(); ++r)
      worksheet_set_row_pixels(worksheet, static_cast<lxw_row_t>(r), static_cast<uint32_t>(qRound(sheet.RowHeights[r])), nullptr);
    for (const TSheetCell& cell : sheet.Cells) {
      const QByteArray text = cell.Text.toUtf8();
      // The last column is inclusive: a span of 3 from column 2 covers 2 to 4. Single cells take
      // the other branch because libxlsxwriter refuses to merge a range of one cell.
      if (cell.ColSpan > 1)
        worksheet_merge_range(worksheet, cell.Row, cell.Col, cell.Row, cell.Col + cell.ColSpan - 1, text.constData(), format(cell));
      else
        worksheet_write_string(worksheet, cell.Row, cell.Col, text.constData(), format(cell));
    }
    for (const TSheetPicture& picture : sheet.Pictures) {
      // When the vector grows it moves the QByteArray objects, not the bytes they point to, so
      // pointers passed earlier stay valid.
      keep.push_back(picture.Png);
      worksheet_insert_image_buffer(worksheet, picture.Row, picture.Col,
                                    reinterpret_cast<const unsigned char*>(keep.back().constData()),
                                    static_cast<size_t>(keep.back().size()));
    }
    if (progress) progress(static_cast<int>(s) + 1, static_cast<int>(sheets.size()));
  }
  // Closing assembles and writes the file, and also frees the workbook with its sheets and
  // formats, so none of these pointers may be used afterwards.
  return workbook_close(workbook) == LXW_NO_ERROR ? TXlsxResult::Written : TXlsxResult::NotWritten;
}
