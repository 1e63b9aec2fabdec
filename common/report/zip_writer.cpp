#include "report/zip_writer.h"

#include "report/report_export.h"
#include "util/translate.h"

#include <QDir>
#include <QFile>
#include <zip.h>

namespace pulvo::report {

void TZipWriter::Add(const QString& name, const QByteArray& data, bool stored) {
  FEntries.push_back({name, data, stored});
}

bool TZipWriter::Write(const QString& path, QString& error) const {
  TStagedFile staged(path);
  const auto fail = [&](const char* what) {
    error = TranslateText("Cannot write the file %1: %2").arg(QDir::toNativeSeparators(path), QString::fromUtf8(what));
    return false;
  };
  if (staged.Path().isEmpty()) return staged.Commit(error);
  int code = 0;
  zip_t* archive = zip_open(QFile::encodeName(staged.Path()).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!archive) return fail("zip_open");
  for (const TEntry& entry : FEntries) {
    zip_source_t* source = zip_source_buffer(archive, entry.Data.constData(), static_cast<zip_uint64_t>(entry.Data.size()), 0);
    if (!source) {
      zip_discard(archive);
      return fail(zip_strerror(archive));
    }
    const zip_int64_t index = zip_file_add(archive, entry.Name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
      zip_source_free(source);
      const QString message = QString::fromUtf8(zip_strerror(archive));
      zip_discard(archive);
      return fail(message.toUtf8().constData());
    }
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), entry.Stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
  }
  if (zip_close(archive) != 0) {
    const QString message = QString::fromUtf8(zip_strerror(archive));
    zip_discard(archive);
    return fail(message.toUtf8().constData());
  }
  return staged.Commit(error);
}

QString XmlEscaped(const QString& text) {
  QString out = text.toHtmlEscaped();  // & < > "
  out.replace(QLatin1Char('\''), QStringLiteral("&apos;"));
  // Control characters other than tab and line breaks are not allowed in XML 1.0.
  for (QChar& c : out)
    if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r')) c = QLatin1Char(' ');
  return out;
}

}  // namespace pulvo::report
