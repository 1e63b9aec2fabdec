// A zip archive written from memory with libzip, for the OpenDocument and Office Open XML filters. The
// archive is built beside its target and renamed over it when complete.
#pragma once

#include <QByteArray>
#include <QString>
#include <list>
#include <utility>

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
  struct TEntry {
    QString Name;
    QByteArray Data;
    bool Stored;
  };
  std::list<TEntry> FEntries;
};

// The text with the five XML special characters escaped (for attribute and element content).
QString XmlEscaped(const QString& text);

}  // namespace pulvo::report
