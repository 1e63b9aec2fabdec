// Stand-in for the archive browser (subsystem 8): the data files of the archive folder with their
// patients, the files imported and not yet opened marked new; the user picks one to open. Its list is made
// when it is first filled or shown.
#pragma once

#include "ui/deferred_contents.h"

#include <QDialog>
#include <QSet>
#include <QString>

class QTreeWidget;

namespace pulvo {

class TSelectFileFromArcForm : public TDeferredContents<QDialog> {
  Q_OBJECT
 public:
  explicit TSelectFileFromArcForm(QWidget* parent = nullptr);

  // The file open in the examination window; empty when none.
  QString LastOpenedFile;

  // Lists the archive folder and shows the browser; 1 when a file was chosen.
  int ShowModal();
  // The chosen file's full name.
  QString GetFileName() const { return FFileName; }
  // Clears the "new" mark of the file (names compared without regard to case).
  void UnCheckNew(const QString& fileName);

  // Fills the list from the archive folder (done by ShowModal).
  void FillList();
  QTreeWidget* FileList() const {
    EnsureContents();
    return FList;
  }

 protected:
  void BuildContents() override;

 private:
  void Choose();

  QTreeWidget* FList = nullptr;
  QString FFileName;
  QSet<QString> FUncheckedNew;
};

}  // namespace pulvo
