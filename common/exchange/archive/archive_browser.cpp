#include "exchange/archive/archive_browser.h"

#include "exchange/archive/archive_files.h"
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
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace pulvo {

namespace {

// Widths of the columns "Parent" to "V"; "Group" is hidden.
constexpr int kColumnWidths[kArcColumnCount] = {1, 40, 90, 230, 120, 50, 35, 40, 0, 30};

// One row: its item of the archive, ordered by the shared sort state.
class TArcRow : public QTreeWidgetItem {
 public:
  explicit TArcRow(TPatientInfoItem item) : Item(std::move(item)) { FillColumns(); }
  void FillColumns() {
    const auto texts = ArcItemColumnTexts(Item);
    for (int c = 0; c < kArcColumnCount; ++c) setText(c, texts[static_cast<size_t>(c)]);
    if (Item.FCorrupted || Item.FReadState != 0) {
      const QString reason = ArcReadStateText(Item.FReadState);
      for (int c = 0; c < kArcColumnCount; ++c) {
        setForeground(c, QColor(Qt::darkRed));
        if (!reason.isEmpty()) setToolTip(c, reason);
      }
    }
  }
  bool operator<(const QTreeWidgetItem& other) const override {
    return TArcSortState::Shared().Compare(Item, static_cast<const TArcRow&>(other).Item) < 0;
  }
  TPatientInfoItem Item;
};

TArcRow* RowOf(QTreeWidgetItem* item) { return static_cast<TArcRow*>(item); }

struct BusyCursor {
  BusyCursor() { QApplication::setOverrideCursor(Qt::BusyCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

TSelectFileFromArcForm::TSelectFileFromArcForm(QWidget* parent) : TDeferredContents<QDialog>(parent) {
  setObjectName(QStringLiteral("SelectFileFromArcForm"));
  setWindowTitle(TranslateText("Archive"));
  setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11));
  RunForm = [](QDialog* form) {
    PlaceFormAtCursor(form, false, 0, 0, true);
    return form->exec();
  };
}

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
  for (QAction* action : {ActDelete, ActExport, ActPack, ActGroup}) {
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
  }
  ActDelete->setIcon(QIcon::fromTheme(QStringLiteral("edit-delete")));
  ActExport->setIcon(QIcon::fromTheme(QStringLiteral("document-export")));
  ActPack->setIcon(QIcon::fromTheme(QStringLiteral("package-x-generic")));

  auto toolButton = [this](QAction* action) {
    auto* button = new QToolButton(this);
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

  FList = new QTreeWidget(this);
  FList->setObjectName(QStringLiteral("FileList"));
  FList->setColumnCount(kArcColumnCount);
  FList->setHeaderLabels({TranslateText("Parent"), TranslateText("New"), TranslateText("Code"),
                          TranslateText("Patient name"), TranslateText("Date"), TranslateText("Read."),
                          QStringLiteral("  W"), TranslateText("ECG"), TranslateText("Group"), QStringLiteral("V")});
  FList->setRootIsDecorated(false);
  FList->setUniformRowHeights(true);
  FList->setAllColumnsShowFocus(true);
  FList->setSelectionMode(QAbstractItemView::SingleSelection);
  FList->setSelectionBehavior(QAbstractItemView::SelectRows);
  FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  FList->setSortingEnabled(false);
  FList->header()->setSectionsClickable(true);
  FList->header()->setStretchLastSection(false);
  for (int c = 0; c < kArcColumnCount; ++c) FList->setColumnWidth(c, kColumnWidths[c]);
  FList->setColumnHidden(acGroup, true);
  // The first column is not used; the header would not let it be a pixel wide.
  FList->setColumnHidden(acParent, true);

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
  connect(FList, &QTreeWidget::itemActivated, this, [this] { SelectFile(); });
  connect(FList, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (QTreeWidgetItem* item = FList->currentItem(); item != nullptr && item->isSelected()) FList->setFocus();
    EnableActions();
  });
  connect(FList->header(), &QHeaderView::sectionClicked, this, &TSelectFileFromArcForm::HeaderClick);
  EnableActions();
}

TSelectFileFromArcForm::~TSelectFileFromArcForm() = default;

// ---- Variants of the comparison and the vascular programs -------------------------------------------------

void TSelectFileFromArcForm::HideDeleteAndPack() {
  FDeleteAndPackHidden = true;
  if (!ContentsBuilt()) return;
  DeleteButton->hide();
  PackButton->hide();
}

void TSelectFileFromArcForm::HideExport() {
  FExportHidden = true;
  if (ContentsBuilt()) ExportButton->hide();
}

void TSelectFileFromArcForm::PrepareArchFilter(const TBPInfoLib* info, const QString& fileName) {
  if (info == nullptr) return;
  FArchFilter.afYear = info->_DateInit._Year;
  FArchFilter.afMonth = info->_DateInit._Month;
  FArchFilter.afDay = info->_DateInit._Day;
  FArchFilter.afPatAge = info->_PatAge;
  FArchFilter.afFileName = QFileInfo(fileName).fileName();
  FArchFilter.afPatName = FromLibText(info->_PatName);
  FArchFilterEnabled = true;
}

// ---- What the caller reads ------------------------------------------------------------------------------

QString TSelectFileFromArcForm::FileName() const {
  const TPatientInfoItem* item = CurrentPatientInfoItem();
  return IncludeBackslash(FArcDir) + (item != nullptr ? item->FFileName : QString());
}

const TPatientInfoItem* TSelectFileFromArcForm::CurrentPatientInfoItem() const {
  // Rows exist only once the archive was listed, which makes the widgets.
  if (!ContentsBuilt()) return nullptr;
  const QList<QTreeWidgetItem*> selected = FList->selectedItems();
  return selected.isEmpty() ? nullptr : &RowOf(selected.first())->Item;
}

// ---- Showing and filling --------------------------------------------------------------------------------

int TSelectFileFromArcForm::ShowModal() {
  FormShow();
  return exec() == QDialog::Accepted ? 1 : 2;
}

bool TSelectFileFromArcForm::ShowingCdDvd() const {
  const QString alt = SystemOptions.AltArcPath.trimmed();
  return !alt.isEmpty() && IncludeBackslash(FArcDir) == IncludeBackslash(alt) && SystemOptions.AltArcPath_On;
}

void TSelectFileFromArcForm::SetCaption(bool cdDvd) {
  setWindowTitle(TranslateText("Archive") + QStringLiteral(" (") + QDir::toNativeSeparators(FArcDir) +
                 QStringLiteral(") ") + QStringLiteral(" - ") + (cdDvd ? TranslateText("CD/DVD") : TranslateText("Main")));
}

void TSelectFileFromArcForm::UpdateSwitchButton(bool cdDvd) {
  SwitchButton->setText(TranslateText("Switch to") + u' ' + (cdDvd ? TranslateText("Main") : TranslateText("CD/DVD")) +
                        u' ' + TranslateText("Archive folder"));
}

void TSelectFileFromArcForm::FormShow() {
  EnsureContents();
  BusyCursor busy;
  AltArcPanel->hide();
  const QString alt = SystemOptions.AltArcPath.trimmed();
  const bool altExists = !alt.isEmpty() && QDir(alt).exists();
  bool cdDvd = false;
  if (SystemOptions.AltArcPath_On && altExists) {
    const bool changed = IncludeBackslash(FArcDir) != IncludeBackslash(alt);
    FArcDir = IncludeBackslash(alt);
    cdDvd = true;
    SetCaption(true);
    FillList(changed);
    AltArcPanel->show();
  } else {
    const QString main = IncludeBackslash(SystemOptions.ArcPath.trimmed());
    if (IncludeBackslash(FArcDir) != main) {
      FArcDir = main;
      SetCaption(false);
      FillList(true);
    } else {
      FillList(false);
    }
    AltArcPanel->setVisible(altExists);
  }
  UpdateSwitchButton(cdDvd);
  SortAndScroll();
  EnableActions();
  SetListWidth();
  FList->setFocus();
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
  const int height = std::max(300, std::min(work.height() - 100, work.bottom() - 80 - top));
  resize(width + 2 * layout()->contentsMargins().left(), height);
}

void TSelectFileFromArcForm::FillList(bool reset) {
  EnsureContents();
  const TPatientInfoItem* selected = CurrentPatientInfoItem();
  const QString remembered = selected != nullptr ? selected->FFileName : QString();
  FList->setUpdatesEnabled(false);
  FList->hide();
  BusyCursor busy;
  FList->clear();

  const QString indexFolder = IndexFolder.isEmpty() ? ProgramFolder() : IndexFolder;
  QList<TPatientInfoItem> rows;
  ReadArchiveRows(FArcDir, indexFolder, OnlyArvFiles, NewFileTest, rows);
  for (TPatientInfoItem& item : rows) {
    if (FArchFilterEnabled &&
        !PassesArchFilter(FArchFilter, item.FFileName, item.FName_, item.FDate.year(), item.FDate.month(),
                          item.FDate.day()))
      continue;
    FList->addTopLevelItem(new TArcRow(std::move(item)));
  }
  if (reset) TArcSortState::Shared().Reset();
  FList->sortItems(acCode, Qt::AscendingOrder);
  FList->clearSelection();
  FList->setCurrentItem(nullptr);
  if (!reset && !remembered.isEmpty()) SelectRow(remembered);
  FList->show();
  FList->setUpdatesEnabled(true);
  EnableActions();
}

bool TSelectFileFromArcForm::SelectRow(const QString& fileName) {
  EnsureContents();
  for (int i = 0; i < FList->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = FList->topLevelItem(i);
    if (RowOf(item)->Item.FFileName != fileName) continue;
    // On a shown column: from the hidden first column the arrows would move the current row without
    // the selection, and Enter would open the row left behind.
    FList->setCurrentItem(item, acCode);
    item->setSelected(true);
    return true;
  }
  return false;
}

void TSelectFileFromArcForm::SortAndScroll() {
  FList->sortItems(acCode, Qt::AscendingOrder);
  const QList<QTreeWidgetItem*> selected = FList->selectedItems();
  if (selected.isEmpty()) return;
  FList->scrollToItem(selected.first(), QAbstractItemView::PositionAtTop);
  QScrollBar* bar = FList->verticalScrollBar();
  bar->setValue(bar->value() - 100);
}

void TSelectFileFromArcForm::HeaderClick(int column) {
  EnsureContents();
  TArcSortState::Shared().Click(column);
  SortAndScroll();
}

void TSelectFileFromArcForm::EnableActions() {
  const bool row = CurrentPatientInfoItem() != nullptr;
  for (QAction* action : {ActOpen, ActDelete, ActExport, ActPack}) action->setEnabled(row);
  OpenButton->setEnabled(row);
}

void TSelectFileFromArcForm::UnCheckNew(const QString& file) {
  if (!ContentsBuilt()) return;
  const QString name = QFileInfo(file).fileName();
  for (int i = 0; i < FList->topLevelItemCount(); ++i) {
    TArcRow* row = RowOf(FList->topLevelItem(i));
    if (row->Item.FFileName.compare(name, Qt::CaseInsensitive) != 0) continue;
    row->Item.FIsNew = false;
    row->FillColumns();
  }
}

// ---- Commands ------------------------------------------------------------------------------------------

bool TSelectFileFromArcForm::IsOpenInMainWindow(const QString& fileName) const {
  if (LastOpenedFile.isEmpty()) return false;
  const QFileInfo open(LastOpenedFile), chosen(fileName);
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
  QTreeWidgetItem* current = FList->selectedItems().first();
  const int index = FList->indexOfTopLevelItem(current);
  QTreeWidgetItem* next = FList->topLevelItem(index > 0 ? index - 1 : index + 1);
  FList->clearSelection();
  if (next != nullptr) {
    FList->setCurrentItem(next, acCode);
    next->setSelected(true);
  }
  QString inTrash;
  if (!QFile::moveToTrash(path, &inTrash)) {
    ShowErrorBox(TranslateText("Cannot delete file:") + u' ' + name);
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
  FPackForm->mrDone = false;
  RunForm(FPackForm);
  if (FPackForm->mrDone) FormShow();
}

void TSelectFileFromArcForm::SwitchArchive() {
  SystemOptions.AltArcPath_On = !ShowingCdDvd();
  FormShow();
  SetCaption(ShowingCdDvd());
  TSettingsBatch batch;
  SaveAllSettings();
}

// ---- Keys ----------------------------------------------------------------------------------------------

void TSelectFileFromArcForm::keyPressEvent(QKeyEvent* event) {
  // Up and Down pressed anywhere else move into the list.
  if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && !FList->hasFocus()) {
    FList->setFocus();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace pulvo
