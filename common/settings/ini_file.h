// The settings file pulvo.ini: a real INI file of "[section]" headers and "key=value" lines. Section and
// key names compare without regard to case and to surrounding blanks. The file is read when opened and
// kept in memory; Flush writes it back in one atomic step (the whole file is replaced), keeping the lines
// it does not understand. Inside a settings batch (settings_batch.h) every IniFile of one file shares one
// document and Flush leaves the writing to the batch's end.
//
// The file is written in UTF-8. A file that is not valid UTF-8 was written by an earlier version in the
// Windows-1251 code page and is read as such.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace pulvo {

class TIniDocument;

class IniFile {
 public:
  // Opens the file; a missing file is an empty one. Nothing when the path is a folder or the file
  // cannot be read. A document held in memory (by the running batch, or after a failed write) is used
  // in place of the file.
  static std::unique_ptr<IniFile> Open(const QString& fileName);
  ~IniFile();

  const QString& fileName() const;

  // The value of the key, blanks around it removed and one pair of enclosing quotes taken off.
  std::optional<QString> Read(const QString& section, const QString& key) const;
  // Sets the value in memory; line breaks inside the value become blanks, so a value cannot add lines.
  void Write(const QString& section, const QString& key, const QString& value);
  // Whether the file holds nothing but blank lines (a new file among them).
  bool Empty() const;
  // Takes the key out (and its section, when no key is left in it); a missing key changes nothing.
  void Remove(const QString& section, const QString& key);
  // Writes pending changes to the file (inside a batch: leaves them to the batch's end). False when the
  // file cannot be written.
  bool Flush();

 private:
  explicit IniFile(std::shared_ptr<TIniDocument> document);
  // Index of the line of the first section of that name, or -1.
  qsizetype FindSection(const QString& section) const;
  // Index of the key's line within the section that starts at sectionLine, or -1.
  qsizetype FindKey(qsizetype sectionLine, const QString& key) const;
  QStringList& Lines();
  const QStringList& Lines() const;

  std::shared_ptr<TIniDocument> document_;
};

}  // namespace pulvo
