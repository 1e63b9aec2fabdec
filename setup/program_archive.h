// The program archive of the installation medium ("kvinstw.kvz", a ZIP file): its directory and the
// extraction of single entries into the program folder.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

struct zip;

namespace pulvo {

class TProgramArchive {
 public:
  // The archive, or null with the reason.
  static std::unique_ptr<TProgramArchive> Open(const QString& path, QString* error);
  ~TProgramArchive();
  TProgramArchive(const TProgramArchive&) = delete;
  TProgramArchive& operator=(const TProgramArchive&) = delete;

  // The names of the archive's files, in its order.
  const QStringList& Names() const { return names_; }

  // Extracts the file into the folder, keeping the archive's sub-folders and the file's permission bits
  // (programs stay programs), and replaces a file of that name: the new file is written beside it and
  // renamed over it, so a program that runs keeps its old file. An entry whose name would leave the folder
  // (an absolute name or one with "..") is refused. False with the reason on any failure.
  bool Extract(const QString& name, const QString& folder, QString* error) const;

 private:
  explicit TProgramArchive(zip* archive);
  zip* archive_;
  QStringList names_;
};

}  // namespace pulvo
