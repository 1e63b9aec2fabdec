// The archive browser ("Archive"): the modal list of the data files of the archive folder, one row per
// file with its patient and monitoring header as the device library's archive index gives them, from
// which the user opens, deletes (to the desktop's trash), exports or packs a file. It can show an
// alternative archive on a CD/DVD instead of the main one. A file whose details the index could not read
// is listed as damaged with the reason, and listing never changes a file.
//
// The comparison program uses it with Delete and Pack hidden and, once the newer record is chosen, a
// filter that keeps only earlier records of the same patient; the vascular program lists only the files
// with a vascular side file.
//
// Pulvowin makes it at its start and most sessions never open it: its widgets are made when it is first
// shown or when a caller first needs them (EnsureContents); listing the archive makes them too.
//
// An archive of tens of thousands of files is listed in time linear in their number, and the browser
// shows its window before it reads the archive, saying so while it does. Shown modally, it answers while
// the library builds the archive's index on a thread of its own (which takes a while when the index file
// is missing: a new archive folder, or one whose index was removed), with the progress once that takes
// more than a moment.
#pragma once

#include "exchange/archive/archive_list_view.h"
#include "exchange/archive/archive_rows.h"
#include "exchange/archive/export_form.h"
#include "exchange/archive/pack_form.h"
#include "ui/deferred_contents.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;

namespace pulvo {

class TBPInfoLib;
class TArcListModel;

class TSelectFileFromArcForm : public TDeferredContents<QDialog> {
  Q_OBJECT
 public:
  explicit TSelectFileFromArcForm(QWidget* parent = nullptr);
  ~TSelectFileFromArcForm() override;

  // ---- Set by the caller ----
  // The file open in the main window (full path), empty when none.
  QString LastOpenedFile;
  // Lists only the files with a vascular side file.
  bool OnlyArvFiles = false;
  // Tells a newly imported file by its name; none marks no file new.
  std::function<bool(const QString& fileName)> NewFileTest;
  // The folder of the archive index file; the program folder when empty.
  QString IndexFolder;
  // Keeps the rows it read of a folder and lists them again while the folder has not changed (no file
  // added, removed, renamed or rewritten), rather than reading the archive on every showing.
  bool KeepRowsWhileFolderUnchanged = false;
  // The forms the browser shows for "Export..." and "Pack"; made on first use when none is given.
  void SetExportForm(TFrmExport* form) { FExportForm = form; }
  void SetPackForm(TFrmPack* form) { FPackForm = form; }
  // Shows a form of the browser modally at the mouse cursor and answers its result; tests answer for
  // the user.
  std::function<int(QDialog* form)> RunForm;

  // ---- The variants of the comparison and the vascular programs ----
  // Hides "Delete" and "Pack"; their keys only give the focus back to the list. Before the widgets are
  // made it is remembered and they are made without them.
  void HideDeleteAndPack();
  // Hides "Export..." as well (the vascular program opens exams only); its key gives the focus back too.
  void HideExport();
  // The filter from the newer record's header and file: only earlier records of the same patient.
  void PrepareArchFilter(const TBPInfoLib* info, const QString& fileName);
  void SetArchFilterEnabled(bool enabled) { FArchFilterEnabled = enabled; }
  bool ArchFilterEnabled() const { return FArchFilterEnabled; }
  const TArchFilter& ArchFilter() const { return FArchFilter; }

  // ---- What the caller reads ----
  // The shown folder with "/" and the selected row's file name; the folder alone with no row selected.
  QString FileName() const;
  const TPatientInfoItem* CurrentPatientInfoItem() const;
  // The folder shown.
  const QString& ArcDir() const { return FArcDir; }

  // Shows the browser modally and lists the archive once its window is on the screen: 1 when a file was
  // chosen, 2 otherwise.
  int ShowModal();
  // Showing (also the refresh): chooses the archive (main or CD/DVD), the caption and the rows.
  void FormShow();
  // Rebuilds the rows; reset sorts a fresh folder by code.
  void FillList(bool reset);
  // The file (any folder, name compared without regard to case) is no longer new. Before the archive
  // was first listed there is no row to change and the widgets stay unmade.
  void UnCheckNew(const QString& file);

  // The commands (buttons, keys, double click).
  void SelectFile();
  void DeleteFile();
  void ExportFile();
  void PackFile();
  void SwitchArchive();
  void HeaderClick(int column);
  // Selects the row of the file (name without folder); false when it is not listed.
  bool SelectRow(const QString& fileName);
  // The rows in the order shown.
  int RowCount() const;
  const TPatientInfoItem& RowItem(int row) const;
  QString RowText(int row, int column) const;
  void SelectRowAt(int row);
  // How many times the archive was read from the library's index (a kept list is not read again).
  int ArchiveReads() const { return FArchiveReads; }

  // Where the last deleted file went in the trash.
  QString LastTrashPath;

  // The widgets and actions, made on first show, by listing the archive or by EnsureContents.
  TArcListView* FList = nullptr;
  TArcListModel* FModel = nullptr;
  QLabel* FillLabel = nullptr;  // "Reading the archive...", shown while it is read
  QProgressBar* FillProgress = nullptr;  // how far the index is built, once that takes more than a moment
  // Shown modally: the library builds the index now and the window waits for it, answering.
  bool IndexBuilding() const { return FAhead.Building; }
  QFrame* AltArcPanel = nullptr;
  QPushButton* SwitchButton = nullptr;
  QPushButton* OpenButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QToolButton* DeleteButton = nullptr;
  QToolButton* ExportButton = nullptr;
  QToolButton* PackButton = nullptr;
  QComboBox* GroupBox = nullptr;
  QAction* ActOpen = nullptr;
  QAction* ActDelete = nullptr;
  QAction* ActExport = nullptr;
  QAction* ActPack = nullptr;
  QAction* ActGroup = nullptr;

 protected:
  void BuildContents() override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void EnableActions();
  void SortRows();
  // Scrolls so that the selected row stands 100 pixels below the top.
  void ScrollToSelection();
  void SetCaption(bool cdDvd);
  void UpdateSwitchButton(bool cdDvd);
  void SetListWidth();
  bool ShowingCdDvd() const;
  // The refusal of an operation on the file open in the main window; the extra line when given.
  void OpenFileWarning(const QString& name, const QString& extra);
  bool IsOpenInMainWindow(const QString& fileName) const;
  // Chooses the archive, the caption and the panel; answers whether the rows are to be sorted afresh.
  bool ChooseArchive();
  // Lists the archive and puts the selection in view (the second half of showing).
  void ListAndFocus(bool reset);
  // Lists the archive now when the shown window has not listed it yet: a caller that asks for the rows
  // gets them all.
  void ListPending() const;
  // The rows of the shown folder: those kept while the folder is unchanged, else read from the index
  // (by the build begun ahead while the window answered).
  QList<TPatientInfoItem> ArchiveRows();
  // Begins the library's build of the index ahead of the rows; its end is polled with the event loop, and
  // the rows are made in a later turn of it.
  void BeginIndexAhead();
  void PollIndexAhead();
  // Takes the entry of the build begun ahead, waiting for it when it still runs.
  void EndIndexAhead();
  void ListSoon();
  bool KeptRowsHold(const QByteArray& stamp) const;
  QString ShownIndexFolder() const;

  QString FArcDir;
  TArchFilter FArchFilter;
  bool FArchFilterEnabled = false;
  bool FDeleteAndPackHidden = false;
  bool FExportHidden = false;
  QPointer<TFrmExport> FExportForm;
  QPointer<TFrmPack> FPackForm;
  // Showing modally: the archive is listed once the window is shown; reset of that listing.
  bool FListOnShow = false;
  bool FListOnShowReset = false;
  bool FListPending = false;  // shown, the listing not yet done
  int FArchiveReads = 0;
  // The index read ahead of the rows: the folder's stamp before the read and the library's entry.
  struct TAhead {
    bool Read = false;
    bool Building = false;  // begun, not yet ended
    QString Folder, IndexFolder;
    QByteArray Stamp;
    int16_t Entry = -1;
  } FAhead;
  QTimer* FIndexPoll = nullptr;
  QElapsedTimer FBuildClock;
  // The rows last read and what the folder was when they were read (KeepRowsWhileFolderUnchanged).
  struct TKeptRows {
    QString Folder, IndexFolder;
    bool OnlyArv = false;
    QByteArray Stamp;  // empty: not to be kept
    QList<TPatientInfoItem> Rows;
  } FKept;
};

}  // namespace pulvo
