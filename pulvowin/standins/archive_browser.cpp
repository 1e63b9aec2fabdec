/*
 * Lists the data files of the archive folder and lets the user pick one to open. ShowModal clears
 * the last choice, refills the list and runs the dialog; Choose stores the picked path for
 * GetFileName and closes it. A row joins three sources: the folder's file names, the patients in
 * the archive index and the names in newfiles.log. File names are upper-cased before these are
 * matched, so they agree whatever case each source uses.
 */
#include "standins/archive_browser.h"

#include "exam_library.h"
#include "settings/bp_config.h"
#include "ui/message_box.h"
#include "util/codepage.h"
#include "util/dates.h"
#include "util/folders.h"
#include "util/translate.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QTextStream>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace pulvo {
namespace {

// Reads one name per line, trimmed and upper-cased, so " a01.kvf " becomes "A01.KVF". The folder
// must end in a separator, since the log's name is simply appended. A log that can't be opened
// gives an empty set, and no file is then marked new.
QSet<QString> NewFileNames(const QString& folder) {
  QSet<QString> names;
  QFile file(folder + QStringLiteral("newfiles.log"));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return names;
  QTextStream in(&file);
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (!line.isEmpty()) names.insert(line.toUpper());
  }
  return names;
}

}  // namespace

TSelectFileFromArcForm::TSelectFileFromArcForm(QWidget* parent) : TDeferredContents<QDialog>(parent) {
  setWindowTitle(TranslateText("Archive"));
  resize(720, 420);
}

void TSelectFileFromArcForm::BuildContents() {
  FList = new QTreeWidget(this);
  FList->setHeaderLabels({TranslateText("File"), TranslateText("Patient"), TranslateText("Test ID"),
                          TranslateText("Test start"), TranslateText("New")});
  FList->setRootIsDecorated(false);
  FList->setSortingEnabled(true);
  FList->sortByColumn(0, Qt::AscendingOrder);
  FList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  connect(FList, &QTreeWidget::itemDoubleClicked, this, [this] { Choose(); });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Open)->setText(TranslateText("Open"));
  buttons->button(QDialogButtonBox::Cancel)->setText(TranslateText("Cancel"));
  // Open goes through Choose, not straight to accept, so the check for a file that is already open
  // comes first.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { Choose(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FList);
  layout->addWidget(buttons);
}

void TSelectFileFromArcForm::FillList() {
  // This comes first because FList is null until BuildContents has run.
  EnsureContents();
  FList->clear();
  const QString folder = IncludeBackslash(SystemOptions.ArcPath);
  const QSet<QString> newNames = NewFileNames(folder);
  // The archive index gives the patients; without it the folder's files are listed by name.
  QHash<QString, QStringList> patients;
  TExamLibrary& lib = ExamLib();
  const int entry = lib.GetArcIndex(folder, ProgramFolder());
  if (entry >= 0) {
    const int count = lib.GetArcFileCount(entry);
    for (int i = 0; i < count; ++i) {
      TArcPatInfo info;
      if (!lib.GetPatInfoFromArc(entry, i, info)) continue;
      patients.insert(FromLibPath(info._FileName).toUpper(),
                      {FromLibText(info._PatName), FromLibText(info._PatID),
                       DateLibToStr(info._DateInit)});
    }
  }
  const QStringList files = QDir(folder).entryList({QStringLiteral("*.kvf"), QStringLiteral("*.KVF")},
                                                   QDir::Files, QDir::Name | QDir::IgnoreCase);
  for (const QString& name : files) {
    // A file the index doesn't know gets three empty strings, which keeps patient[0] to patient[2]
    // valid.
    const QStringList patient = patients.value(name.toUpper(), {QString(), QString(), QString()});
    const bool isNew = newNames.contains(name.toUpper()) && !FUncheckedNew.contains(name.toUpper());
    auto* item = new QTreeWidgetItem(FList, {name, patient[0], patient[1], patient[2],
                                             isNew ? TranslateText("new") : QString()});
    // Choose reads the full path from here, so it doesn't depend on the text shown.
    item->setData(0, Qt::UserRole, folder + name);
  }
  if (FList->topLevelItemCount() > 0) FList->setCurrentItem(FList->topLevelItem(0));
}

int TSelectFileFromArcForm::ShowModal() {
  FFileName.clear();
  FillList();
  return exec() == QDialog::Accepted ? 1 : 2;
}

void TSelectFileFromArcForm::Choose() {
  const QTreeWidgetItem* item = FList->currentItem();
  if (item == nullptr) return;
  const QString file = item->data(0, Qt::UserRole).toString();
  // A refusal leaves the dialog open and FFileName unchanged, so the user can pick another file.
  if (!LastOpenedFile.isEmpty() && QFileInfo(file) == QFileInfo(LastOpenedFile)) {
    ShowWarningBox(TranslateText("This file is already open"));
    return;
  }
  FFileName = file;
  accept();
}

// The name is remembered for as long as the form lives, because the log isn't rewritten here and
// the next FillList would mark the file new again.
void TSelectFileFromArcForm::UnCheckNew(const QString& fileName) {
  FUncheckedNew.insert(QFileInfo(fileName).fileName().toUpper());
  if (!ContentsBuilt()) return;  // the mark is left out when the list is filled
  for (int i = 0; i < FList->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = FList->topLevelItem(i);
    if (item->text(0).compare(QFileInfo(fileName).fileName(), Qt::CaseInsensitive) == 0) item->setText(4, {});
  }
}

}  // namespace pulvo
