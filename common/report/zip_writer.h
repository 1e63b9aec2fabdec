// A zip archive written from memory, for the OpenDocument spreadsheet and Office Open XML filters. The
// archive is built beside its target and renamed over it when complete; libzip writes it from the office
// module (report/office_module.h).
#pragma once

#include "report/office_module.h"

#include <QByteArray>
#include <QString>
#include <list>

namespace pulvo::report {

class TZipWriter {
 public:
  TZipWriter() = default;
  // Adds an entry; stored entries are not compressed (an OpenDocument "mimetype" must be the first,
  // stored entry).
  void Add(const QString& name, const QByteArray& data, bool stored = false);
  // Writes the archive to path; false with error filled when it failed.
  bool Write(const QString& path, QString& error) const;

 private:
  std::list<TZipEntry> FEntries;
};

// The text with the five XML special characters escaped (for attribute and element content).
QString XmlEscaped(const QString& text);

}  // namespace pulvo::report
