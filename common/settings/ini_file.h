// The settings file pulvo.ini: a real INI file of "[section]" headers and "key=value" lines. Section and
// key names compare without regard to case and to surrounding blanks. The file is read when opened and
// kept in memory; Flush writes it back in one step (the whole file is replaced), keeping the lines it
// does not understand.
//
// The file is written in UTF-8. A file that is not valid UTF-8 was written by an earlier version in the
// Windows-1251 code page and is read as such.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace pulvo {

class IniFile {
 public:
  // Opens the file; a missing file is an empty one. Nothing when the path is a folder or the file
  // cannot be read.
  static std::unique_ptr<IniFile> Open(const QString& fileName);

  const QString& fileName() const { return fileName_; }

  // The value of the key, blanks around it removed and one pair of enclosing quotes taken off.
  std::optional<QString> Read(const QString& section, const QString& key) const;
  // Sets the value in memory; line breaks inside the value become blanks, so a value cannot add lines.
  void Write(const QString& section, const QString& key, const QString& value);
  // Writes pending changes to the file. False when the file cannot be written.
  bool Flush();

 private:
  explicit IniFile(QString fileName) : fileName_(std::move(fileName)) {}
  // Index of the line of the first section of that name, or -1.
  qsizetype FindSection(const QString& section) const;
  // Index of the key's line within the section that starts at sectionLine, or -1.
  qsizetype FindKey(qsizetype sectionLine, const QString& key) const;

  QString fileName_;
  QStringList lines_;
  bool dirty_ = false;
};

}  // namespace pulvo
