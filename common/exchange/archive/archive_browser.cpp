/*
 * Lists the files of an archive folder in a dialog and runs the commands on the selected row. A
 * showing goes through ChooseArchive, which sets FArcDir, and then through FillList, which takes
 * the rows from ArchiveRows, filters them, sorts them by the shared TArcSortState and hands them
 * to FModel. ShowModal delays the listing until the window is up: showEvent sets FListPending,
 * BeginIndexAhead starts the index build, PollIndexAhead watches it and ListSoon leads to
 * ListPending; FormShow lists within the call. The row accessors call ListPending first, so an
 * early question forces the listing. The widgets exist only after BuildContents, so the listing
 * and the commands make them before using them.
 */
#include "exchange/archive/archive_browser.h"

#include "exchange/archive/archive_files.h"
#include "exchange/archive/archive_list_model.h"
#include "exchange/archive/archive_list_view.h"
#include "exchange/archive/export_form.h"
#include "exchange/archive/pack_form.h"
#include "records/lib_records.h"
#include "settings/bp_config.h"
#include "settings/settings_batch.h"
#include "ui/design.h"
#include "ui/dialog_buttons.h"
#include "ui/message_box.h"
#include "ui/system_settings_form.h"
#include "util/codepage.h"
#include "util/folders.h"
#include "util/translate.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace pulvo {

namespace {

// Widths of the columns "Parent" to "V"; "Group" is hidden.
constexpr int kColumnWidths[kArcColumnCount] = {1, 40, 90, 230, 120, 50, 35, 40, 0, 30};

// How often the window asks after the library's build of the index, and after how long it shows how far
// the build is.
constexpr int kIndexPollMs = 10;
// Has the type of QElapsedTimer::elapsed(), with which it is compared. A build that ends within
// 400 ms never shows the bar.
constexpr qint64 kProgressAfterMs = 400;

// Shows the busy cursor for the life of a scope, early returns included. Qt stacks override
// cursors, so the one in FormShow and the one in FillList inside it each undo only their own.
struct BusyCursor {
  BusyCursor() { QApplication::setOverrideCursor(Qt::BusyCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// Makes only what has to exist before the widgets do: the poll timer, the title, the font and the
// default RunForm. Everything else waits for BuildContents.
TSelectFileFromArcForm::TSelectFileFromArcForm(QWidget* parent) : TDeferredContents<QDialog>(parent) {
  setObjectName(QStringLiteral("SelectFileFromArcForm"));
  FIndexPoll = new QTimer(this);
  // The timer repeats once started, until EndIndexAhead or hideEvent stops it.
  FIndexPoll->setInterval(kIndexPollMs);
  connect(FIndexPoll, &QTimer::timeout, this, &TSelectFileFromArcForm::PollIndexAhead);
  setWindowTitle(TranslateText("Archive"));
  setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11));
  // A replacement must also return only when the form is finished with, because PackFile reads
  // mrDone directly after the call.
  RunForm = [](QDialog* form) {
    PlaceFormAtCursor(form, false, 0, 0, true);
    return form->exec();
  };
}

// The order counts: the list needs its model before the header captions can be measured and before
// its selection model can be connected, and EnableActions comes last because it uses the list, the
// actions and OpenButton.
void TSelectFileFromArcForm::BuildContents() {
  ActOpen = new QAction(TranslateText("Open"), this);
  ActDelete = new QAction(TranslateText("Delete"), this);
  ActDelete->setShortcut(QKeySequence::Delete);
  ActDelete->setToolTip(TranslateText("Delete file"));
  ActExport = new QAction(TranslateText("Export..."), this);
  ActExport->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
  ActExport->setToolTip(TranslateText("Data export"));
  ActPack = new QAction(TranslateText("Pack"), this);
  ActPack->setShortcut(QKeySequence(QStringLiteral("Ctrl+F10")));
  ActPack->setToolTip(TranslateText("Pack file"));
  ActGroup = new QAction(this);
  ActGroup->setShortcut(QKeySequence(QStringLiteral("Ctrl+G")));
  // The actions are added to the dialog itself, so their keys work wherever the focus is inside
  // it, and also while their tool buttons are hidden. That is why DeleteFile, ExportFile and
  // PackFile test the hidden flags themselves.
  for (QAction* action : {ActDelete, ActExport, ActPack, ActGroup}) {
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
  }
  ActDelete->setIcon(QIcon::fromTheme(QStringLiteral("edit-delete")));
  ActExport->setIcon(QIcon::fromTheme(QStringLiteral("document-export")));
  ActPack->setIcon(QIcon::fromTheme(QStringLiteral("package-x-generic")));

  auto toolButton = [this](QAction* action) {
    auto* button = new QToolButton(this);
    // The default action gives the button its text, icon, tool tip and enabled state, so
    // EnableActions has to change only the action.
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
  };
  DeleteButton = toolButton(ActDelete);
  ExportButton = toolButton(ActExport);
  PackButton = toolButton(ActPack);
  GroupBox = new QComboBox(this);
  GroupBox->setToolTip(TranslateText("Group") + u' ' + QStringLiteral("(Ctrl+G)"));
  GroupBox->hide();
  auto* tools = new QHBoxLayout;
  tools->addWidget(DeleteButton);
  tools->addWidget(ExportButton);
  tools->addWidget(PackButton);
  tools->addStretch(1);
  tools->addWidget(GroupBox);

  FModel = new TArcListModel(this);
  FList = new TArcListView(this);
  FList->setObjectName(QStringLiteral("FileList"));
  FList->setModel(FModel);
  FList->setRootIsDecorated(false);
  FList->setItemsExpandable(false);
  FList->setUniformRowHeights(true);
  FList->setAllColumnsShowFocus(true);
  FList->setSelectionMode(QAbstractItemView::SingleSelection);
  FList->setSelectionBehavior(QAbstractItemView::SelectRows);
  FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  FList->setSortingEnabled(false);
  // The header emits sectionClicked only for clickable sections. The view's own sorting is off, so
  // a click reaches HeaderClick and the order comes from TArcSortState alone.
  FList->header()->setSectionsClickable(true);
  FList->header()->setStretchLastSection(false);
  // A column is at least as wide as its caption in the interface's language.
  const int headerMargin = 2 * FList->header()->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, FList->header());
  for (int c = 0; c < kArcColumnCount; ++c) {
    const QString caption = FModel->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    const int captionWidth =
        caption.trimmed().isEmpty() ? 0 : FList->header()->fontMetrics().horizontalAdvance(caption) + headerMargin;
    // Widths of 0 and 1 are taken as they stand, whatever the caption. The others grow when
    // needed: a width of 40 with a caption of 52 pixels and a header margin of 4 on each side
    // becomes 60.
    FList->setColumnWidth(c, kColumnWidths[c] > 1 ? std::max(kColumnWidths[c], captionWidth) : kColumnWidths[c]);
  }
  FList->setColumnHidden(acGroup, true);
  // The first column is not used; the header would not let it be a pixel wide.
  FList->setColumnHidden(acParent, true);

  FillLabel = new QLabel(TranslateText("Reading the archive..."), this);
  FillLabel->setObjectName(QStringLiteral("FillLabel"));
  FillLabel->hide();
  FillProgress = new QProgressBar(this);
  FillProgress->setObjectName(QStringLiteral("FillProgress"));
  FillProgress->setRange(0, 100);
  FillProgress->hide();

  AltArcPanel = new QFrame(this);
  AltArcPanel->setFrameShape(QFrame::StyledPanel);
  SwitchButton = new QPushButton(AltArcPanel);
  auto* panelLayout = new QHBoxLayout(AltArcPanel);
  panelLayout->setContentsMargins(5, 3, 5, 3);
  panelLayout->addWidget(SwitchButton);
  AltArcPanel->hide();

  QHBoxLayout* buttons = DefaultAndCancelButtons(this, N_("Open"), OpenButton, CancelButton);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(tools);
  layout->addWidget(FillLabel);
  layout->addWidget(FillProgress);
  layout->addWidget(FList, 1);
  layout->addWidget(AltArcPanel);
  layout->addLayout(buttons);

  // A variant asked for before the widgets were made.
  if (FDeleteAndPackHidden) {
    DeleteButton->hide();
    PackButton->hide();
  }
  if (FExportHidden) ExportButton->hide();

  connect(ActOpen, &QAction::triggered, this, &TSelectFileFromArcForm::SelectFile);
  connect(OpenButton, &QPushButton::clicked, this, &TSelectFileFromArcForm::SelectFile);
  connect(ActDelete, &QAction::triggered, this, &TSelectFileFromArcForm::DeleteFile);
  connect(ActExport, &QAction::triggered, this, &TSelectFileFromArcForm::ExportFile);
  connect(ActPack, &QAction::triggered, this, &TSelectFileFromArcForm::PackFile);
  connect(ActGroup, &QAction::triggered, this, [this] {
    if (GroupBox->isVisible()) GroupBox->setFocus();
  });
  connect(SwitchButton, &QPushButton::clicked, this, &TSelectFileFromArcForm::SwitchArchive);
  // The activated index is dropped, because SelectFile works on the selected row.
  connect(FList, &QTreeView::activated, this, [this] { SelectFile(); });
  // This selection model came with setModel above. Giving the list another model would make a new
  // selection model, and this connection would have to be made again.
  connect(FList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (FList->selectionModel()->hasSelection()) FList->setFocus();
    EnableActions();
  });
  connect(FList->header(), &QHeaderView::sectionClicked, this, &TSelectFileFromArcForm::HeaderClick);
  EnableActions();
}

TSelectFileFromArcForm::~TSelectFileFromArcForm() = default;

// ---- Variants of the comparison and the vascular programs -------------------------------------------------

void TSelectFileFromArcForm::HideDeleteAndPack() {
  // The flag is kept even when the buttons exist, because the commands read it when they are
  // called by key.
  FDeleteAndPackHidden = true;
  if (!ContentsBuilt()) return;
  DeleteButton->hide();
  PackButton->hide();
}

void TSelectFileFromArcForm::HideExport() {
  FExportHidden = true;
  if (ContentsBuilt()) ExportButton->hide();
}

// Without a header the filter and its enabled flag stay as they were. The new filter acts from the
// next FillList on; rows already listed are not filtered again.
void TSelectFileFromArcForm::PrepareArchFilter(const TBPInfoLib* info, const QString& fileName) {
  if (info == nullptr) return;
  FArchFilter.afYear = info->_DateInit._Year;
  FArchFilter.afMonth = info->_DateInit._Month;
  FArchFilter.afDay = info->_DateInit._Day;
  FArchFilter.afPatAge = info->_PatAge;
  // The folder is cut off because the rows, too, carry bare file names.
  FArchFilter.afFileName = QFileInfo(fileName).fileName();
  FArchFilter.afPatName = FromLibText(info->_PatName);
  FArchFilterEnabled = true;
}

// ---- What the caller reads ------------------------------------------------------------------------------

QString TSelectFileFromArcForm::FileName() const {
  const TPatientInfoItem* item = CurrentPatientInfoItem();
  return IncludeBackslash(FArcDir) + (item != nullptr ? item->FFileName : QString());
}

// The answer points to a row of the model, so callers that go on to refill, sort or move the
// selection copy the file name first. It is null when nothing is selected.
const TPatientInfoItem* TSelectFileFromArcForm::CurrentPatientInfoItem() const {
  // Rows exist only once the archive was listed, which makes the widgets.
  if (!ContentsBuilt()) return nullptr;
  ListPending();
  const QModelIndexList selected = FList->selectionModel()->selectedRows();
  return selected.isEmpty() ? nullptr : &FModel->Row(selected.first().row());
}

// Answers 0 without making the widgets when the archive was never listed.
int TSelectFileFromArcForm::RowCount() const {
  if (!ContentsBuilt()) return 0;
  ListPending();
  return FModel->rowCount();
}

// The row is not checked here: it must be from 0 to RowCount() - 1. As RowCount() is 0 before the
// widgets are made, such a row also means that FModel exists.
const TPatientInfoItem& TSelectFileFromArcForm::RowItem(int row) const {
  ListPending();
  return FModel->Row(row);
}

QString TSelectFileFromArcForm::RowText(int row, int column) const {
  ListPending();
  return FModel->Text(row, column);
}

// A row outside the list, such as the -1 that FillList passes, clears the selection.
void TSelectFileFromArcForm::SelectRowAt(int row) {
  EnsureContents();
  ListPending();
  if (row < 0 || row >= FModel->rowCount()) {
    FList->clearSelection();
    // The current index is separate from the selection and would otherwise stay on the old row.
    FList->setCurrentIndex({});
    return;
  }
  const QModelIndex index = FModel->index(row, acCode);
  // The Rows flag selects all columns of the row. Without it selectedRows(), on which
  // CurrentPatientInfoItem relies, would not report the row.
  FList->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// ---- Showing and filling --------------------------------------------------------------------------------

int TSelectFileFromArcForm::ShowModal() {
  EnsureContents();
  FListOnShowReset = ChooseArchive();
  FListOnShow = true;
  SetListWidth();
  return exec() == QDialog::Accepted ? 1 : 2;
}

void TSelectFileFromArcForm::showEvent(QShowEvent* event) {
  TDeferredContents<QDialog>::showEvent(event);
  // Only a showing begun by ShowModal lists here. The flag is used up at once, so a later show
  // event of the same window does not start another listing.
  if (!FListOnShow) return;
  FListOnShow = false;
  FListPending = true;
  // The window is on the screen, saying that the archive is being read, before the reading begins.
  FillLabel->show();
  QTimer::singleShot(0, this, [this] {
    // Tested here and again after processEvents, because in between the window may have been
    // hidden or a caller may have asked for the rows and so had them listed.
    if (!FListPending) return;
    repaint();
    // Lets the label be painted before the reading. User input stays queued meanwhile, so no click
    // or key is handled in the middle of this step.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The library builds the index on a thread of its own while the window answers; the rows are made in
    // a turn of the event loop after the build ended.
    if (FListPending) BeginIndexAhead();
  });
}

void TSelectFileFromArcForm::hideEvent(QHideEvent* event) {
  // Closed before it listed the archive: nothing is to be listed any more. A build still running is left
  // to the library, which ends it before it reads an index again.
  FListPending = false;
  FListOnShow = false;
  if (FAhead.Building) {
    FIndexPoll->stop();
    // With the state cleared, Read is false, so the next ArchiveRows checks the folder afresh
    // instead of taking the entry of the build left behind.
    FAhead = TAhead{};
    FillProgress->hide();
  }
  TDeferredContents<QDialog>::hideEvent(event);
}

// The accessors that call this are const while listing is not, hence the cast. To their callers
// the rows seem to have been there from the start.
void TSelectFileFromArcForm::ListPending() const {
  if (!FListPending) return;
  auto* self = const_cast<TSelectFileFromArcForm*>(this);
  // Cleared before the listing, because ListAndFocus comes back here through
  // CurrentPatientInfoItem and must then find nothing pending.
  self->FListPending = false;
  self->ListAndFocus(FListOnShowReset);
}

bool TSelectFileFromArcForm::ShowingCdDvd() const {
  const QString alt = SystemOptions.AltArcPath.trimmed();
  // Both paths get their closing separator before they are compared, so "/cd" and "/cd/" count as
  // the same folder.
  return !alt.isEmpty() && IncludeBackslash(FArcDir) == IncludeBackslash(alt) && SystemOptions.AltArcPath_On;
}

void TSelectFileFromArcForm::SetCaption(bool cdDvd) {
  setWindowTitle(TranslateText("Archive") + QStringLiteral(" (") + QDir::toNativeSeparators(FArcDir) +
                 QStringLiteral(") ") + QStringLiteral(" - ") + (cdDvd ? TranslateText("CD/DVD") : TranslateText("Main")));
}

void TSelectFileFromArcForm::UpdateSwitchButton(bool cdDvd) {
  // Names the archive to go to, not the one shown: with the CD/DVD archive on view the button
  // offers "Main".
  SwitchButton->setText(TranslateText("Switch to") + u' ' + (cdDvd ? TranslateText("Main") : TranslateText("CD/DVD")) +
                        u' ' + TranslateText("Archive folder"));
}

// Answers true when the folder differs from the one shown before, so that the listing starts with
// a fresh order and no selection. The alternative is taken only when it is switched on and its
// folder exists; with the disc out, the main archive is shown and the option stays on.
bool TSelectFileFromArcForm::ChooseArchive() {
  AltArcPanel->hide();
  const QString alt = SystemOptions.AltArcPath.trimmed();
  const bool altExists = !alt.isEmpty() && QDir(alt).exists();
  bool cdDvd = false;
  bool reset = false;
  if (SystemOptions.AltArcPath_On && altExists) {
    reset = IncludeBackslash(FArcDir) != IncludeBackslash(alt);
    FArcDir = IncludeBackslash(alt);
    cdDvd = true;
    SetCaption(true);
    AltArcPanel->show();
  } else {
    const QString main = IncludeBackslash(SystemOptions.ArcPath.trimmed());
    if (IncludeBackslash(FArcDir) != main) {
      FArcDir = main;
      SetCaption(false);
      reset = true;
    }
    // The panel offers the switch only while there is an alternative folder to go to.
    AltArcPanel->setVisible(altExists);
  }
  UpdateSwitchButton(cdDvd);
  return reset;
}

void TSelectFileFromArcForm::ListAndFocus(bool reset) {
  FillList(reset);
  ScrollToSelection();
  EnableActions();
  FList->setFocus();
}

// Lists within the call and returns when the rows are there. A listing still pending from
// showEvent is covered by this one, since FillList clears its flag.
void TSelectFileFromArcForm::FormShow() {
  EnsureContents();
  BusyCursor busy;
  const bool reset = ChooseArchive();
  ListAndFocus(reset);
  SetListWidth();
}

void TSelectFileFromArcForm::SetListWidth() {
  int width = 30;
  for (int c = 0; c < kArcColumnCount; ++c)
    if (!FList->isColumnHidden(c)) width += FList->columnWidth(c);
  // As high as the screen less 100 pixels, the bottom 80 pixels above the work area's bottom measured
  // from the top of the main window.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect work = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  const QWidget* main = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
  const int top = main != nullptr ? main->geometry().top() : work.top();
  // For a work area 1040 high starting at 0 and a main window at 100, the limits are 1040 - 100 =
  // 940 and 1039 - 80 - 100 = 859, so the height is 859. It never goes below 300, even on a small
  // screen.
  const int height = std::max(300, std::min(work.height() - 100, work.bottom() - 80 - top));
  resize(width + 2 * layout()->contentsMargins().left(), height);
}

QString TSelectFileFromArcForm::ShownIndexFolder() const { return IndexFolder.isEmpty() ? ProgramFolder() : IndexFolder; }

// The kept rows serve only for the same folder state, the same two folders and the same choice of
// files. NewFileTest and the archive filter are not compared, because both are applied again to
// the kept rows at each listing.
bool TSelectFileFromArcForm::KeptRowsHold(const QByteArray& stamp) const {
  return !stamp.isEmpty() && stamp == FKept.Stamp && FKept.Folder == FArcDir && FKept.IndexFolder == ShownIndexFolder() &&
         FKept.OnlyArv == OnlyArvFiles;
}

void TSelectFileFromArcForm::ListSoon() {
  // A timer, not a posted call: posted calls run one after the other before the window's own events.
  QTimer::singleShot(1, this, [this] { ListPending(); });
}

void TSelectFileFromArcForm::BeginIndexAhead() {
  // What the folder is before it is read: a change while it is read makes the next showing read it again.
  FAhead.Stamp = KeepRowsWhileFolderUnchanged ? ArchiveFolderStamp(FArcDir) : QByteArray();
  FAhead.Read = !KeptRowsHold(FAhead.Stamp);
  if (!FAhead.Read) {
    ListSoon();
    return;
  }
  // Counted here because ArchiveRows, when it takes over the entry of this build, does not count
  // again.
  ++FArchiveReads;
  // Records what is being read, so that ArchiveRows can tell whether the entry still belongs to
  // the folder shown by then.
  FAhead.Folder = FArcDir;
  FAhead.IndexFolder = ShownIndexFolder();
  FAhead.Entry = -1;
  // When no build begins, Entry stays -1 and ArchiveRows works with that value in the next turn.
  if (!BeginArchiveIndex(FArcDir, ShownIndexFolder())) {
    ListSoon();
    return;
  }
  FAhead.Building = true;
  FBuildClock.start();
  FIndexPoll->start();
}

// Runs at each tick of the poll timer. While the build goes on it only updates the bar; afterwards
// EndIndexAhead stops the timer, so the listing is asked for once.
void TSelectFileFromArcForm::PollIndexAhead() {
  int percent = 0;
  if (FAhead.Building && ArchiveIndexBuilding(percent)) {
    if (FillProgress->isHidden() && FBuildClock.elapsed() >= kProgressAfterMs) FillProgress->show();
    FillProgress->setValue(percent);
    return;
  }
  EndIndexAhead();
  ListSoon();
}

// Called by the poll when the build is over, and by ArchiveRows, when it may still run. The
// Building flag pairs each begun build with one EndArchiveIndex and makes a further call harmless.
void TSelectFileFromArcForm::EndIndexAhead() {
  FIndexPoll->stop();
  if (!FAhead.Building) return;
  FAhead.Building = false;
  FAhead.Entry = EndArchiveIndex();
  FillProgress->hide();
}

QList<TPatientInfoItem> TSelectFileFromArcForm::ArchiveRows() {
  // Rows asked for while the index is built ahead: its end is waited for.
  EndIndexAhead();
  // Takes the state and leaves an empty one, so an entry read ahead serves a single listing and a
  // later refresh looks at the folder again.
  TAhead ahead = std::exchange(FAhead, TAhead{});
  // Read for another folder (the archive was switched meanwhile): read again.
  if (ahead.Folder != FArcDir || ahead.IndexFolder != ShownIndexFolder()) ahead.Read = false;
  if (!ahead.Read) {
    // Reached when nothing was read ahead, when BeginIndexAhead found the kept rows good, or when
    // the folder changed. The stamp is taken before the read, so that a change during the read
    // shows up at the next comparison.
    ahead.Stamp = KeepRowsWhileFolderUnchanged ? ArchiveFolderStamp(FArcDir) : QByteArray();
    if (KeptRowsHold(ahead.Stamp)) {
      QList<TPatientInfoItem> rows = FKept.Rows;
      // Whether a file is new can change while the folder does not, so the mark is worked out
      // again on the copy.
      for (TPatientInfoItem& row : rows) row.FIsNew = NewFileTest && NewFileTest(row.FFileName);
      return rows;
    }
    ++FArchiveReads;
    ahead.Entry = ReadArchiveIndex(FArcDir, ShownIndexFolder());
  }
  QList<TPatientInfoItem> rows = ArchiveIndexRows(ahead.Entry, FArcDir, OnlyArvFiles, NewFileTest);
  // Kept before FillList applies the archive filter: if the filter drops 3 of 10 rows, all 10 stay
  // here, and switching it off needs no new read.
  if (KeepRowsWhileFolderUnchanged) FKept = {FArcDir, ShownIndexFolder(), OnlyArvFiles, ahead.Stamp, rows};
  return rows;
}

void TSelectFileFromArcForm::FillList(bool reset) {
  EnsureContents();
  // This listing takes the place of a pending one. Cleared before CurrentPatientInfoItem is asked,
  // which would otherwise start the pending listing from within this one.
  FListPending = false;
  const TPatientInfoItem* selected = CurrentPatientInfoItem();
  // The selection is remembered by name, since the rows and their numbers are replaced below.
  const QString remembered = selected != nullptr ? selected->FFileName : QString();
  BusyCursor busy;
  FillLabel->show();
  QList<TPatientInfoItem> rows = ArchiveRows();
  if (FArchFilterEnabled) {
    rows.removeIf([this](const TPatientInfoItem& item) {
      return !PassesArchFilter(FArchFilter, item.FFileName, item.FName_, item.FDate.year(), item.FDate.month(),
                               item.FDate.day());
    });
  }
  // Has to come before the sort, which uses the state that is reset here.
  if (reset) TArcSortState::Shared().Reset();
  FModel->SetRows(std::move(rows));
  FModel->Sort(TArcSortState::Shared());  // the shared order: another browser may have changed it
  SelectRowAt(-1);
  // After a change of folder the old name means nothing, so the selection stays empty. It also
  // stays empty when the file is gone or filtered out.
  if (!reset && !remembered.isEmpty()) SelectRow(remembered);
  FillLabel->hide();
  EnableActions();
}

bool TSelectFileFromArcForm::SelectRow(const QString& fileName) {
  EnsureContents();
  ListPending();
  const int row = FModel->RowOfFile(fileName);
  // An unknown file leaves the selection as it was.
  if (row < 0) return false;
  SelectRowAt(row);
  return true;
}

// Row numbers change with the order, so the selection is carried over by file name.
void TSelectFileFromArcForm::SortRows() {
  const TPatientInfoItem* selected = CurrentPatientInfoItem();
  const QString remembered = selected != nullptr ? selected->FFileName : QString();
  FModel->Sort(TArcSortState::Shared());
  if (!remembered.isEmpty()) SelectRow(remembered);
}

void TSelectFileFromArcForm::ScrollToSelection() {
  if (CurrentPatientInfoItem() == nullptr) return;
  FList->scrollTo(FList->currentIndex(), QAbstractItemView::PositionAtTop);
  QScrollBar* bar = FList->verticalScrollBar();
  // The list scrolls by pixels, so 100 means pixels and not rows. The bar stops at its minimum:
  // 640 becomes 540, but 60 becomes 0, and a row near the start stands less than 100 pixels down.
  bar->setValue(bar->value() - 100);
}

void TSelectFileFromArcForm::HeaderClick(int column) {
  EnsureContents();
  ListPending();
  // The state is shared, so the order chosen here also applies to another browser the next time it
  // sorts.
  TArcSortState::Shared().Click(column);
  SortRows();
  ScrollToSelection();
}

void TSelectFileFromArcForm::EnableActions() {
  const bool row = CurrentPatientInfoItem() != nullptr;
  // A disabled action ignores its key as well, so without a row the shortcuts do nothing.
  // OpenButton has no default action and is set separately.
  for (QAction* action : {ActOpen, ActDelete, ActExport, ActPack}) action->setEnabled(row);
  OpenButton->setEnabled(row);
}

void TSelectFileFromArcForm::UnCheckNew(const QString& file) {
  if (!ContentsBuilt()) return;
  ListPending();
  // Changes only the listed row. NewFileTest is asked again at the next listing, so it must answer
  // false by then for the mark to stay away.
  FModel->UnCheckNew(QFileInfo(file).fileName());
}

// ---- Commands ------------------------------------------------------------------------------------------

bool TSelectFileFromArcForm::IsOpenInMainWindow(const QString& fileName) const {
  if (LastOpenedFile.isEmpty()) return false;
  const QFileInfo open(LastOpenedFile), chosen(fileName);
  // Canonical paths also match one file reached by two paths, for example through a symbolic link.
  // They are empty for a file that does not exist, and without the test two missing files would
  // count as the same one.
  return open == chosen || (!open.canonicalFilePath().isEmpty() && open.canonicalFilePath() == chosen.canonicalFilePath());
}

void TSelectFileFromArcForm::OpenFileWarning(const QString& name, const QString& extra) {
  ShowMessageBox(TranslateText("File") + QStringLiteral(" \"") + name + QStringLiteral("\" ") + TranslateText("is open") +
                     u'.' + (extra.isEmpty() ? QString() : u'\n' + extra),
                 TranslateText("Warning"), MB_ICONWARNING);
}

void TSelectFileFromArcForm::SelectFile() {
  EnsureContents();
  const TPatientInfoItem* item = CurrentPatientInfoItem();
  if (item == nullptr) return;
  if (item->Unusable()) {
    const QString reason = ArcReadStateText(item->FReadState);
    ShowErrorBox(TranslateText("File reading error") + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason) +
                 u'\n' + item->FFileName);
    return;
  }
  if (IsOpenInMainWindow(FileName())) {
    OpenFileWarning(item->FFileName, QString());
    return;
  }
  // Set before accept(), so that the path is in place when exec() returns to the caller.
  LastOpenedFile = FileName();
  accept();
}

void TSelectFileFromArcForm::DeleteFile() {
  EnsureContents();
  if (FDeleteAndPackHidden) {
    FList->setFocus();
    return;
  }
  const TPatientInfoItem* item = CurrentPatientInfoItem();
  if (item == nullptr) return;
  // Both are copied now, because item and FileName() follow the selection, which moves before the
  // file is deleted.
  const QString name = item->FFileName;
  const QString path = FileName();
  if (IsOpenInMainWindow(path)) {
    OpenFileWarning(name, TranslateText("This operation cannot be applied to an open file") + u'.');
    return;
  }
  if (ShowMessageBox(TranslateText("Are you sure you want to delete the file?") + QStringLiteral(": ") + name + u'?',
                     TranslateText("Warning"), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  // The row above keeps the selection (the one below when the first row goes).
  const int index = FList->selectionModel()->selectedRows().first().row();
  // Row 3 gives way to row 2, and row 0 to row 1. In a list of one file, row 1 does not exist and
  // the selection is cleared. Moved before the refill, because FillList looks for the selected
  // name again and would not find the deleted one.
  SelectRowAt(index > 0 ? index - 1 : index + 1);
  QString inTrash;
  if (!QFile::moveToTrash(path, &inTrash)) {
    ShowErrorBox(TranslateText("Cannot delete file:") + u' ' + name);
    // The file is still there, so its row gets the selection back.
    SelectRow(name);
    return;
  }
  LastTrashPath = inTrash;
  FormShow();
}

void TSelectFileFromArcForm::ExportFile() {
  EnsureContents();
  if (FExportHidden) {
    FList->setFocus();
    return;
  }
  const TPatientInfoItem* item = CurrentPatientInfoItem();
  if (item == nullptr) return;
  if (item->Unusable()) {
    ShowErrorBox(TranslateText("File reading error") + u'\n' + item->FFileName);
    return;
  }
  // The pointer turns null when the form is destroyed, and a new one is made then. Otherwise the
  // same form serves again, so its file is set on each call.
  if (FExportForm.isNull()) FExportForm = new TFrmExport(this);
  FExportForm->ExpFileName = FileName();
  FExportForm->AFileHandle = -1;
  RunForm(FExportForm);
}

void TSelectFileFromArcForm::PackFile() {
  EnsureContents();
  if (FDeleteAndPackHidden) {
    FList->setFocus();
    return;
  }
  const TPatientInfoItem* item = CurrentPatientInfoItem();
  if (item == nullptr) return;
  if (IsOpenInMainWindow(FileName())) {
    OpenFileWarning(item->FFileName, TranslateText("This operation cannot be applied to an open file") + u'.');
    return;
  }
  if (FPackForm.isNull()) FPackForm = new TFrmPack(this);
  FPackForm->PackFileName = FileName();
  FPackForm->OpenedFile = LastOpenedFile;
  // The form may have served before, and a result left from then would refresh the list after a
  // cancelled run.
  FPackForm->mrDone = false;
  RunForm(FPackForm);
  if (FPackForm->mrDone) FormShow();
}

void TSelectFileFromArcForm::SwitchArchive() {
  // Goes by the archive really shown, not by the option alone: when the option is on but the disc
  // was missing, the main archive is on view and the button tries the CD/DVD again.
  SystemOptions.AltArcPath_On = !ShowingCdDvd();
  FormShow();
  // Set once more from what is shown now, because ChooseArchive sets the main caption only when
  // the folder changes.
  SetCaption(ShowingCdDvd());
  TSettingsBatch batch;
  SaveAllSettings();
}

// ---- Keys ----------------------------------------------------------------------------------------------

void TSelectFileFromArcForm::keyPressEvent(QKeyEvent* event) {
  // Up and Down pressed anywhere else move into the list.
  if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && !FList->hasFocus()) {
    FList->setFocus();
    // This key press only moves the focus; the selected row changes with the next one.
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace pulvo
