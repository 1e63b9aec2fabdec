/*
 * Gathers archive entries in memory and has a function of the office module write them to a staged
 * file, which replaces the target only on success.
 */
#include "report/zip_writer.h"

#include "report/report_export.h"
#include "util/modules.h"
#include "util/translate.h"

#include <QDir>

namespace pulvo::report {

void TZipWriter::Add(const QString& name, const QByteArray& data, bool stored) {
  FEntries.push_back({name, data, stored});
}

bool TZipWriter::Write(const QString& path, QString& error) const {
  const auto write = ModuleFunction<TWriteZipArchive>(QLatin1String(kOfficeModule), kWriteZipArchiveEntry, error);
  if (!write) return false;
  TStagedFile staged(path);
  if (staged.Path().isEmpty()) return staged.Commit(error);
  // An empty text means success; on failure the return skips Commit.
  const QString failure = write(FEntries, staged.Path());
  if (!failure.isEmpty()) {
    error = TranslateText("Cannot write the file %1: %2").arg(QDir::toNativeSeparators(path), failure);
    return false;
  }
  return staged.Commit(error);
}

QString XmlEscaped(const QString& text) {
  // This must run before the apostrophe is replaced, or the ampersand of &apos; would itself be
  // escaped to &amp;apos;.
  QString out = text.toHtmlEscaped();  // & < > "
  out.replace(QLatin1Char('\''), QStringLiteral("&apos;"));
  // Control characters other than tab and line breaks are not allowed in XML 1.0.
  for (QChar& c : out)
    if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r')) c = QLatin1Char(' ');
  return out;
}

}  // namespace pulvo::report
