/*
 * Runs the dialog in which the user picks a monitor connection. Filters and the view decide what
 * is looked for; Rebuild stops a running search, refreshes the form and starts a TSearchThread
 * with a request built from the window's state. The thread's result comes back through TakeResult,
 * which fills the list, and UpdateForm and UpdateActions then derive messages, icons, check marks
 * and enabled states from the fields. Filter and view changes first call StopRebuild and take
 * effect only if it succeeds. Device notices start a timer that repeats the search for a while.
 */
#include "exchange/interface_list_form.h"

#include "exchange/device_watch.h"
#include "exchange/exchange_icons.h"
#include "exchange/interface_order.h"
#include "settings/bp_config.h"
#include "ui/dialog_owner.h"
#include "util/codepage.h"
#include "util/library_texts.h"
#include "util/translate.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStackedLayout>
#include <QThread>
#include <QVBoxLayout>
#include <cstring>

namespace pulvo {
namespace {

// Longest time StopRebuild keeps the caller waiting. When it runs out, StopRebuild returns false
// and no second search is started beside the first.
constexpr int kStopWaitMs = 1500;
// Both kinds are reached through a USB port, so the user sees them as one choice and they are
// switched together.
constexpr uint32_t kUsbKinds = PortKindBit(pdt_FTDI) | PortKindBit(pdt_HID);
constexpr uint32_t kSimpleKinds = PortKindBit(pdt_FTDI) | PortKindBit(pdt_MC) | PortKindBit(pdt_HID);
constexpr uint8_t kBluetoothNotFound = 52;

const QColor kMessageRed(Qt::red);
const QColor kMessageBlue(Qt::blue);

// The length is bounded because a descriptor that fills its whole array has no terminating zero.
QString DescriptorText(const TIPDescriptor& text) {
  return FromLibText(std::string_view(text, strnlen(text, SFX_IP_DESCRIPTOR_SIZE)));
}

bool SameFilter(const TInterfacePortFilter& a, const TInterfacePortFilter& b) {
  return a.PossiblePortDeviceType == b.PossiblePortDeviceType && a.PossibleDevicePlatforms == b.PossibleDevicePlatforms;
}

// The QPointer turns null by itself when the dialog is deleted, so callers can test it and create
// a new one.
QPointer<TfrInterfaceList>& Dialog() {
  static QPointer<TfrInterfaceList> dialog;
  return dialog;
}

}  // namespace

// The cases are tried in order: a COM port shows its path, then a serial number wins over a
// platform name. With an empty platform set and serial number 123 the caption is "#123", since
// trimming drops the blank in front. An entry with neither may give an empty caption.
QString InterfaceCaption(const TDevInterfaceLib& entry) {
  if (entry.PortDeviceType == pdt_COM) return DescriptorText(entry.Path);
  const TPlatformSet set = entry.PossiblePlatformSet;
  QString caption = set != 0 ? QStringLiteral("Pulvo") : QString();
  const QString serial = DescriptorText(entry.MonitorSerialNumber).trimmed();
  if (!serial.isEmpty()) return (caption + QStringLiteral(" #") + serial).trimmed();
  if (HasPlatform(set, eplidVendal)) return QStringLiteral("Vendal");
  if (HasPlatform(set, eplidKestra) || HasPlatform(set, eplidMoriva)) return QStringLiteral("Moriva");
  if (HasPlatform(set, eplidTessam)) return QStringLiteral("Tessam");
  return caption.trimmed();
}

// Replaces one blank by a line break, the last one in the first half, so the second line is
// usually the longer. For 60 characters the blank is sought among the first 30. A text of up to 40
// characters, or one without a blank in that half, stays on one line.
QString BreakFormMessage(const QString& text) {
  if (text.size() <= 40) return text;
  const int blank = text.left(text.size() / 2).lastIndexOf(u' ');
  if (blank < 0) return text;
  return text.left(blank) + u'\n' + text.mid(blank + 1);
}

// ---- Creation ---------------------------------------------------------------------------------------

TfrInterfaceList::TfrInterfaceList(QWidget* parent, TMonitorLibrary* library)
    : QDialog(parent), FLib(library != nullptr ? *library : MonitorLib()) {
  setWindowTitle(TranslateText("Monitor connection settings"));
  FUserFilter = {PortKindBit(pdt_FTDI) | PortKindBit(pdt_BT) | PortKindBit(pdt_MC) | PortKindBit(pdt_HID),
                 kAllGenerations};
  FApplicationFilter = {kAllPortKinds, kAllGenerations};
  // The order matters: UpdateClassicViewByFilter prefers USB by its index 1. The index in this
  // array is not the button id, which is kept in ItemIndex.
  FSelectInterfaceItems = {{{{PortKindBit(pdt_COM), kAllGenerations}, N_("COM")},
                            {{kUsbKinds, kAllGenerations}, N_("USB")},
                            {{PortKindBit(pdt_BT), kAllGenerations}, N_("Bluetooth")},
                            {{PortKindBit(pdt_MC), kAllGenerations}, N_("Memory card")}}};

  const auto action = [this](const char* text, bool checkable = false) {
    auto* a = new QAction(TranslateText(text), this);
    a->setCheckable(checkable);
    return a;
  };
  actOk = action(N_("Ok"));
  actCancel = action(N_("Cancel"));
  actClose = action(N_("Close"));
  actUpdate = action(N_("Update"));
  actClassic = action(N_("Classic"), true);
  actSimple = action(N_("Simple"), true);
  actExtended = action(N_("Extended"), true);
  actFilterCOM = action(N_("COM"), true);
  actFilterUSB = action(N_("USB"), true);
  actFilterBT = action(N_("Bluetooth"), true);
  actFilterMC = action(N_("Memory card"), true);
  actSearchBT = action(N_("Search Bluetooth monitors"));
  actNotCheck = action(N_("Don't check connections"), true);
  actAutoSave = action(N_("Save current connection settings"), true);
  actSaveSettings = action(N_("Save connection setings"));
  // Each filter action carries its kinds as data. ToggleFilter receives them on a click, and
  // UpdateActions reads them to set the check mark.
  actFilterCOM->setData(PortKindBit(pdt_COM));
  actFilterUSB->setData(kUsbKinds);
  actFilterBT->setData(PortKindBit(pdt_BT));
  actFilterMC->setData(PortKindBit(pdt_MC));

  auto* menuBar = new QMenuBar(this);
  QMenu* view = menuBar->addMenu(TranslateText("View"));
  view->addActions({actClassic, actSimple, actExtended});
  view->addSeparator();
  QMenu* filter = view->addMenu(TranslateText("Filter"));
  filter->addActions({actFilterCOM, actFilterUSB, actFilterBT, actFilterMC});
  // UpdateActions finds the submenu by this name to hide it outside the extended view.
  filter->menuAction()->setObjectName(QStringLiteral("FilterMenu"));
  view->addAction(actNotCheck);
  QMenu* connection = menuBar->addMenu(TranslateText("Connection"));
  connection->addActions({actUpdate, actSearchBT});
  connection->addSeparator();
  connection->addActions({actAutoSave, actSaveSettings});
  connection->addSeparator();
  connection->addAction(actClose);

  TypeGroup = new QGroupBox(TranslateText("Type of connection"), this);
  TypeButtons = new QButtonGroup(this);
  // The group box takes ownership of the layout. FillSelectInterface casts it back to QGridLayout,
  // so the type must stay the same.
  new QGridLayout(TypeGroup);
  ListView = new QListWidget(this);
  ListView->setSelectionMode(QAbstractItemView::SingleSelection);
  ListView->setMovement(QListView::Static);
  MessageLabel = new QLabel(this);
  MessageLabel->setAlignment(Qt::AlignCenter);
  // Wrapping is off because BreakFormMessage chooses the line break.
  MessageLabel->setWordWrap(false);
  QFont messageFont = MessageLabel->font();
  messageFont.setBold(true);
  messageFont.setPointSizeF(messageFont.pointSizeF() * 1.2);
  MessageLabel->setFont(messageFont);
  FDeviceHeader = new QLabel(TranslateText("Device"), this);
  FDeviceHeader->setFrameStyle(QFrame::Panel | QFrame::Raised);
  auto* listArea = new QWidget(this);
  // The stack shows either the list or the message, never both; ShowFormMessage switches between
  // them.
  FStack = new QStackedLayout(listArea);
  FStack->addWidget(ListView);
  FStack->addWidget(MessageLabel);

  UpdateButton = new QPushButton(actUpdate->text(), this);
  OkButton = new QPushButton(actOk->text(), this);
  OkButton->setDefault(true);
  CancelButton = new QPushButton(actCancel->text(), this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(UpdateButton);
  buttons->addStretch();
  buttons->addWidget(OkButton);
  buttons->addWidget(CancelButton);
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menuBar);
  layout->addWidget(TypeGroup);
  layout->addWidget(FDeviceHeader);
  layout->addWidget(listArea, 1);
  layout->addLayout(buttons);
  setFixedSize(430, 380);

  connect(actOk, &QAction::triggered, this, &QDialog::accept);
  connect(actCancel, &QAction::triggered, this, &QDialog::reject);
  connect(actClose, &QAction::triggered, this, &QDialog::reject);
  connect(actUpdate, &QAction::triggered, this, [this] { Rebuild(true); });
  // The buttons go through the actions, so a menu entry and its button share one handler, and a
  // disabled action ignores the click.
  connect(OkButton, &QPushButton::clicked, actOk, &QAction::trigger);
  connect(CancelButton, &QPushButton::clicked, actCancel, &QAction::trigger);
  connect(UpdateButton, &QPushButton::clicked, actUpdate, &QAction::trigger);
  // The handlers use triggered, which setChecked does not emit. UpdateActions can therefore set
  // the check marks without starting another view change.
  connect(actClassic, &QAction::triggered, this, [this] { SetilFormView(fvClassic); });
  connect(actSimple, &QAction::triggered, this, [this] { SetilFormView(fvSimple); });
  connect(actExtended, &QAction::triggered, this, [this] { SetilFormView(fvExtended); });
  for (QAction* a : {actFilterCOM, actFilterUSB, actFilterBT, actFilterMC})
    connect(a, &QAction::triggered, this, [this, a] { ToggleFilter(a->data().toUInt()); });
  connect(actSearchBT, &QAction::triggered, this, &TfrInterfaceList::SearchBluetooth);
  connect(actNotCheck, &QAction::triggered, this, [this] { SetNotCheckConnections(!FNotCheckConnections); });
  connect(actAutoSave, &QAction::triggered, this, [this] {
    FAutoSaveConnectionSettings = !FAutoSaveConnectionSettings;
    UpdateActions();
  });
  connect(actSaveSettings, &QAction::triggered, this, [this] { SaveViewSettings(true); });
  connect(TypeButtons, &QButtonGroup::idClicked, this, &TfrInterfaceList::TypeClicked);
  // In the large view the picture shows which row is selected, so a new current row needs new
  // icons as well as a new state for Ok.
  connect(ListView, &QListWidget::currentRowChanged, this, [this] {
    UpdateIcons();
    UpdateActions();
  });
  // The enabled state is computed afresh first, so a double click during a search does not accept.
  connect(ListView, &QListWidget::itemDoubleClicked, this, [this] {
    UpdateActions();
    if (actOk->isEnabled()) actOk->trigger();
  });
  connect(&FTimer, &QTimer::timeout, this, &TfrInterfaceList::ChangeTimerTick);

  FWatch = new TDeviceWatch(this);
  connect(FWatch, &TDeviceWatch::DeviceChanged, this, &TfrInterfaceList::DeviceChangeNotified);
  connect(FWatch, &TDeviceWatch::MediaChanged, this, &TfrInterfaceList::MediaChangeNotified);

  // The buttons must exist before UpdateForm, which selects one of them in the classic view.
  FillSelectInterface();
  UpdateForm();
}

TfrInterfaceList::~TfrInterfaceList() {
  FTimer.stop();
  // A search that does not end in time is left to end alone: it holds no pointer to this window, and
  // what it still reports is dropped with the window.
  StopRebuild();
  // The override cursor belongs to the whole application and would outlast the window if a search
  // had set it and its result never arrived.
  SetBusyCursor(false);
}

// ---- Filters and views ------------------------------------------------------------------------------

void TfrInterfaceList::SetApplicationFilter(const TInterfacePortFilter& filter) {
  FApplicationFilter = filter;
  FillSelectInterface();
  UpdateForm();
}

TInterfacePortFilter TfrInterfaceList::Filter() const {
  TInterfacePortFilter f;
  f.PossiblePortDeviceType = FApplicationFilter.PossiblePortDeviceType & FUserFilter.PossiblePortDeviceType;
  f.PossibleDevicePlatforms = FApplicationFilter.PossibleDevicePlatforms & FUserFilter.PossibleDevicePlatforms;
  // The simple view has its own fixed kinds and ignores the user's, though the user's platforms
  // still apply. COM and Bluetooth therefore do not appear there.
  if (FilFormView == fvSimple) f.PossiblePortDeviceType = FApplicationFilter.PossiblePortDeviceType & kSimpleKinds;
  return f;
}

// True when the rows are to be shown as a plain list. The simple view changes over at three
// interfaces; up to two get large pictures.
bool TfrInterfaceList::IsExt() const {
  return FilFormView == fvExtended || (FilFormView == fvSimple && FDevInterfaces.size() > 2);
}

void TfrInterfaceList::SetUserFilter(const TInterfacePortFilter& filter) {
  if (SameFilter(filter, FUserFilter)) return;
  // The new filter is stored only once the old search has ended. Otherwise the old one stays, and
  // UpdateActions puts the menu's check marks back to match it.
  if (StopRebuild()) {
    FUserFilter = filter;
    Rebuild(false);
  }
  UpdateActions();
}

void TfrInterfaceList::SetilFormView(TilFormView view) {
  // Clicking the active view unchecks its action, so the check mark has to be restored even though
  // nothing changes.
  if (view == FilFormView) {
    UpdateActions();
    return;
  }
  // Kept for the way back: the next lines and UpdateForm, through UpdateClassicViewByFilter, may
  // both change FUserFilter before it is known whether the running search can be stopped.
  const TInterfacePortFilter oldFilter = FUserFilter;
  const TilFormView oldView = FilFormView;
  // This replaces the user's choice rather than hiding it: Bluetooth chosen in the extended view
  // is no longer chosen after a visit to the simple view.
  if (view == fvSimple) FUserFilter.PossiblePortDeviceType = FApplicationFilter.PossiblePortDeviceType & kSimpleKinds;
  FilFormView = view;
  UpdateForm();
  if (StopRebuild()) {
    Rebuild(true);
  } else {
    FUserFilter = oldFilter;
    FilFormView = oldView;
    UpdateForm();
  }
}

void TfrInterfaceList::SetNotCheckConnections(bool on) {
  FNotCheckConnections = on;
  Rebuild(true);
}

void TfrInterfaceList::ToggleFilter(uint32_t kinds) {
  // The click has already flipped the action's check mark; UpdateActions sets it back because the
  // filter stays as it was.
  if (FLib.InProgress()) {
    UpdateActions();
    return;
  }
  TInterfacePortFilter f = FUserFilter;
  // A group counts as on only when all its kinds are in effect. If just pdt_FTDI of the USB pair
  // is on, a click adds pdt_HID instead of removing both.
  if ((Filter().PossiblePortDeviceType & kinds) == kinds)
    f.PossiblePortDeviceType &= ~kinds;
  else
    f.PossiblePortDeviceType |= kinds;
  SetUserFilter(f);
}

// ---- The classic view's choice ----------------------------------------------------------------------

void TfrInterfaceList::FillSelectInterface() {
  for (QAbstractButton* b : TypeButtons->buttons()) {
    TypeButtons->removeButton(b);
    delete b;
  }
  auto* grid = static_cast<QGridLayout*>(TypeGroup->layout());
  int row = 0;
  for (TSelectInterfaceItem& item : FSelectInterfaceItems) {
    // -1 marks an item the application filter rules out. The others are numbered without gaps:
    // without COM, USB gets 0, Bluetooth 1 and the memory card 2, which is placed in grid row 1,
    // column 0.
    item.ItemIndex = -1;
    if ((item.Filter.PossiblePortDeviceType & FApplicationFilter.PossiblePortDeviceType) == 0) continue;
    auto* radio = new QRadioButton(TranslateText(item.PresentName), TypeGroup);
    TypeButtons->addButton(radio, row);
    grid->addWidget(radio, row / 2, row % 2);
    item.ItemIndex = row++;
  }
}

int TfrInterfaceList::SelectedInterfaceIndex() const {
  const int row = TypeButtons->checkedId();
  for (std::size_t i = 0; i < FSelectInterfaceItems.size(); ++i)
    if (row >= 0 && FSelectInterfaceItems[i].ItemIndex == row) return static_cast<int>(i);
  return -1;
}

void TfrInterfaceList::SetSelectedInterfaceIndex(int item) {
  const int row = item >= 0 && item < static_cast<int>(FSelectInterfaceItems.size())
                      ? FSelectInterfaceItems[static_cast<std::size_t>(item)].ItemIndex
                      : -1;
  if (QAbstractButton* b = TypeButtons->button(row)) {
    b->setChecked(true);
    return;
  }
  // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
  // while all of them are cleared.
  TypeButtons->setExclusive(false);
  for (QAbstractButton* b : TypeButtons->buttons()) b->setChecked(false);
  TypeButtons->setExclusive(true);
}

void TfrInterfaceList::UpdateClassicViewByFilter(TInterfacePortFilter& filter) {
  const auto listed = [this](int i) { return FSelectInterfaceItems[static_cast<std::size_t>(i)].ItemIndex >= 0; };
  const auto meets = [&](int i) {
    return (FSelectInterfaceItems[static_cast<std::size_t>(i)].Filter.PossiblePortDeviceType &
            filter.PossiblePortDeviceType) != 0;
  };
  const int count = static_cast<int>(FSelectInterfaceItems.size());
  // Three steps choose the button: USB if it is offered and meets the filter, then the first
  // offered item that meets it, then the first offered item at all.
  int chosen = listed(1) && meets(1) ? 1 : -1;
  for (int i = 0; chosen < 0 && i < count; ++i)
    if (listed(i) && meets(i)) chosen = i;
  for (int i = 0; chosen < 0 && i < count; ++i)
    if (listed(i)) chosen = i;
  SetSelectedInterfaceIndex(chosen);
  // The caller's filter is changed to the whole group of the chosen item, so pdt_FTDI alone
  // becomes both USB kinds. With no item offered it becomes 0.
  filter.PossiblePortDeviceType =
      chosen < 0 ? 0 : FSelectInterfaceItems[static_cast<std::size_t>(chosen)].Filter.PossiblePortDeviceType;
}

void TfrInterfaceList::TypeClicked(int row) {
  for (const TSelectInterfaceItem& item : FSelectInterfaceItems) {
    if (item.ItemIndex != row) continue;
    TInterfacePortFilter f = FUserFilter;
    f.PossiblePortDeviceType = item.Filter.PossiblePortDeviceType;
    SetUserFilter(f);
    return;
  }
}

// ---- The search -------------------------------------------------------------------------------------

bool TfrInterfaceList::StopRebuild() {
  // FSearchThread is cleared by the finished handler, which runs in this thread's event loop. The
  // wait therefore has to process events; a plain blocking wait would never see the pointer turn
  // null. Other handlers, TakeResult and user clicks among them, can run during the wait, so
  // callers should read the window's state after this call, not before.
  if (FSearchThread.isNull()) return true;
  if (!FSearchThread->isInterruptionRequested()) FSearchThread->requestInterruption();
  QElapsedTimer waited;
  waited.start();
  while (!FSearchThread.isNull() && waited.elapsed() < kStopWaitMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (!FSearchThread.isNull()) QThread::msleep(2);
  }
  return FSearchThread.isNull();
}

void TfrInterfaceList::Rebuild(bool recheck) {
  if (!StopRebuild()) return;
  // This has to come before StartRebuild: in the classic view it narrows FUserFilter to one type,
  // and the request takes its filter from there.
  UpdateForm();
  StartRebuild(recheck);
}

void TfrInterfaceList::StartRebuild(bool recheck) {
  // Keeps to one search at a time, whoever calls.
  if (!FSearchThread.isNull()) return;
  // The request takes along what the search needs from the window, so the thread does not have to
  // read widgets.
  TSearchRequest request;
  request.OldDevInterfaces = FOldDevInterfaces;
  request.Filter = Filter();
  request.OldIndex = ListView->currentRow();
  const std::optional<TDevInterface> selected = SelectedInterface();
  // -1 stands for no selection. Row and handle describe the selection as it was before the search.
  request.OldHandle = selected ? selected->DIL.Handle : int16_t{-1};
  request.RecheckDevices = recheck;
  request.View = FilFormView;
  request.NotCheckConnections = NotCheckConnections();
  auto* thread = new TSearchThread(std::move(request), FLib);
  connect(thread, &TSearchThread::Searching, this, &TfrInterfaceList::ShowSearching);
  connect(thread, &TSearchThread::Found, this, &TfrInterfaceList::TakeResult);
  // With the window as context this runs in the window's thread, and not at all once the window is
  // gone. Clearing the pointer is what StopRebuild waits for.
  connect(thread, &QThread::finished, this, [this] {
    FSearchThread = nullptr;
    UpdateActions();
  });
  FSearchThread = thread;
  thread->start();
  UpdateActions();
}

void TfrInterfaceList::ShowSearching() {
  SetBusyCursor(true);
  ShowFormMessage(TranslateText("Searching..."), kMessageBlue);
}

void TfrInterfaceList::TakeResult(const TSearchResult& result) {
  // The shown entries match the list rows one to one and must be stored before FillList. The full
  // set is kept for the next request as its old interfaces.
  FDevInterfaces = result.Shown;
  FOldDevInterfaces = result.All;
  FillList();
  // FillList blocks the list's signals, so the selection is set after it; the change of row then
  // refreshes icons and actions.
  ListView->setCurrentRow(result.SelectedRow);
  ShowFormMessage(QString(), kMessageBlue);
  SetBusyCursor(false);
  UpdateForm();
}

void TfrInterfaceList::SetBusyCursor(bool on) {
  // Qt stacks override cursors, and each one set needs exactly one restore. The flag keeps
  // repeated calls from unbalancing the stack.
  if (on == FBusyCursor) return;
  FBusyCursor = on;
  if (on)
    QApplication::setOverrideCursor(Qt::BusyCursor);
  else
    QApplication::restoreOverrideCursor();
}

std::optional<TDevInterface> TfrInterfaceList::SelectedInterface() const {
  const int row = ListView->currentRow();
  if (row < 0 || row >= static_cast<int>(FDevInterfaces.size())) return std::nullopt;
  return FDevInterfaces[static_cast<std::size_t>(row)];
}

// ---- Showing ----------------------------------------------------------------------------------------

void TfrInterfaceList::FillList() {
  // Clearing and filling would otherwise report row changes while the list is only partly filled.
  const QSignalBlocker block(ListView);
  ListView->clear();
  for (const TDevInterface& entry : FDevInterfaces) {
    auto* item = new QListWidgetItem(InterfaceCaption(entry.DIL), ListView);
    if (FilFormView == fvSimple && entry.State == disError)
      item->setToolTip(TranslateText("Monitor communication error"));
  }
  UpdateIcons();
}

void TfrInterfaceList::UpdateIcons() {
  const bool large = !IsExt() && FilFormView == fvSimple;
  ListView->setViewMode(large ? QListView::IconMode : QListView::ListMode);
  ListView->setIconSize(large ? QSize(64, 64) : QSize(16, 16));
  // An empty size removes the fixed grid that the large view sets.
  ListView->setGridSize(large ? QSize(150, 100) : QSize());
  FDeviceHeader->setVisible(!large && FStack->currentWidget() == ListView);
  for (int row = 0; row < ListView->count() && row < static_cast<int>(FDevInterfaces.size()); ++row) {
    const TDevInterface& entry = FDevInterfaces[static_cast<std::size_t>(row)];
    const TPortDeviceType kind = entry.DIL.PortDeviceType;
    QPixmap picture;
    if (!large) {
      picture = InterfaceKindIcon(kind, 16);
    } else if (kind == pdt_MC) {
      picture = MonitorPicture(0, 64);
    } else if (IsCheckedKind(kind)) {
      const TPlatformSet set = entry.DIL.PossiblePlatformSet;
      // Without a known generation there is no monitor shape to choose, so the kind's own icon is
      // drawn large.
      if ((set & kAllGenerations) == 0) {
        picture = InterfaceKindIcon(kind, 64);
      } else {
        // The index follows MonitorPicture: no answer wins over selected. A selected row of the
        // newest shape gives 2 + 3 = 5. The eplidTessam bit counts as newest only when it stands
        // alone in the set.
        int index = entry.State == disError ? 3 : (row == ListView->currentRow() ? 2 : 1);
        if (HasPlatform(set, eplidVendal) || set == PlatformBit(eplidTessam)) index += 3;
        picture = MonitorPicture(index, 64);
      }
    }
    ListView->item(row)->setIcon(QIcon(picture));
  }
}

void TfrInterfaceList::UpdateForm() {
  // Painting is held back so that the steps between, such as the cleared message, do not flicker.
  setUpdatesEnabled(false);
  ShowFormMessage(QString(), kMessageBlue);
  if (FilFormView == fvClassic) {
    TypeGroup->show();
    // This call may change FUserFilter, so the effective filter is read only afterwards.
    UpdateClassicViewByFilter(FUserFilter);
    const TInterfacePortFilter f = Filter();
    const bool usb = (f.PossiblePortDeviceType & kUsbKinds) != 0;
    if (FDevInterfaces.empty()) {
      if (usb)
        ShowFormMessage(TranslateText("Communication cable or ABPM device is not connected to USB port."), kMessageRed);
      else if (HasPortKind(f.PossiblePortDeviceType, pdt_MC))
        ShowFormMessage(TranslateText("Please insert Pulvo SD Card"), kMessageRed);
      else if (HasPortKind(f.PossiblePortDeviceType, pdt_BT) && !FLib.IsInterfaceEnable(pdt_BT))
        ShowFormMessage(TranslateText(DeviceResultText(kBluetoothNotFound)), kMessageRed);
    } else if (FDevInterfaces.size() == 1 && usb) {
      // A single blank is not empty, so the stack turns to the label and hides the list: with one
      // USB interface there is nothing to choose. The list keeps its current row, so Ok can still
      // work.
      ShowFormMessage(QStringLiteral(" "), kMessageRed);
    }
  } else {
    TypeGroup->hide();
  }
  UpdateIcons();
  UpdateActions();
  setUpdatesEnabled(true);
}

void TfrInterfaceList::ShowFormMessage(const QString& text, const QColor& color) {
  MessageLabel->setText(BreakFormMessage(text));
  QPalette palette = MessageLabel->palette();
  palette.setColor(QPalette::WindowText, color);
  MessageLabel->setPalette(palette);
  // An empty text is the signal to bring the list back; the cast gives both branches one type.
  FStack->setCurrentWidget(text.isEmpty() ? static_cast<QWidget*>(ListView) : MessageLabel);
  FDeviceHeader->setVisible(text.isEmpty() && ListView->viewMode() == QListView::ListMode);
  // Paints at once, without waiting for the event loop.
  MessageLabel->repaint();
}

QString TfrInterfaceList::FormMessage() const { return MessageLabel->text(); }

void TfrInterfaceList::UpdateActions() {
  // Everything below is derived from the library's state and the fields, so the method can be
  // called at any time and also undoes check marks that a click has flipped.
  const bool busy = FLib.InProgress();
  actOk->setEnabled(!busy && SelectedInterface().has_value());
  OkButton->setEnabled(actOk->isEnabled());
  actUpdate->setEnabled(!busy);
  UpdateButton->setEnabled(!busy);
  actClassic->setChecked(FilFormView == fvClassic);
  actSimple->setChecked(FilFormView == fvSimple);
  actExtended->setChecked(FilFormView == fvExtended);
  const bool extended = FilFormView == fvExtended;
  const TInterfacePortFilter effective = Filter();
  for (QAction* a : {actFilterCOM, actFilterUSB, actFilterBT, actFilterMC}) {
    const uint32_t kinds = a->data().toUInt();
    // The application must allow every kind of the group; USB stays disabled if only one of its
    // two kinds is allowed.
    a->setEnabled((FApplicationFilter.PossiblePortDeviceType & kinds) == kinds && !busy);
    a->setChecked((effective.PossiblePortDeviceType & kinds) == kinds);
    a->setVisible(extended);
  }
  if (QAction* filterMenu = findChild<QAction*>(QStringLiteral("FilterMenu"))) filterMenu->setVisible(extended);
  actNotCheck->setVisible(extended);
  actNotCheck->setChecked(FNotCheckConnections);
  actAutoSave->setChecked(FAutoSaveConnectionSettings);
  // The entry stays enabled during a search, when its text offers to stop it.
  actSearchBT->setVisible(HasPortKind(effective.PossiblePortDeviceType, pdt_BT) && FLib.IsInterfaceEnable(pdt_BT));
  actSearchBT->setText(busy ? TranslateText("Stop") : TranslateText("Search Bluetooth monitors"));
}

void TfrInterfaceList::SearchBluetooth() {
  // The loop below processes events, so a second click on the action arrives here while the first
  // call is still waiting, and asks the library to break off.
  if (FLib.InProgress()) {
    FLib.SetUserBreak();
  } else if (FLib.StartSearchDevices(pdt_BT)) {
    QApplication::setOverrideCursor(Qt::BusyCursor);
    UpdateActions();
    while (FLib.InProgress()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      QThread::msleep(5);
    }
    QApplication::restoreOverrideCursor();
  }
  // The list is rebuilt in each case, also when the search was stopped or could not start.
  if (StopRebuild()) Rebuild(false);
}

// ---- Settings, showing and closing ------------------------------------------------------------------

void TfrInterfaceList::LoadViewSettings() {
  LoadAllSettings();
  FAutoSaveConnectionSettings = SystemOptions.AutoSaveConnectionSettings;
  // The mask drops bits that are no known port kind.
  FUserFilter.PossiblePortDeviceType = static_cast<uint32_t>(SystemOptions.PossiblePortDeviceType) & kAllPortKinds;
  const int view = SystemOptions.CurrentInterfaceFormView;
  // An unknown stored value falls back to the classic view.
  FilFormView = view == fvSimple ? fvSimple : view == fvExtended ? fvExtended : fvClassic;
  FNotCheckConnections = SystemOptions.NotCheckConnections;
}

void TfrInterfaceList::SaveViewSettings(bool all) {
  // Loading comes first because it would overwrite fields that were set before it.
  LoadAllSettings();
  SystemOptions.AutoSaveConnectionSettings = FAutoSaveConnectionSettings;
  // The auto-save switch itself is stored each time. The filter, view and check setting follow
  // only when it is on or when the user asks to save.
  if (all || FAutoSaveConnectionSettings) {
    SystemOptions.PossiblePortDeviceType = static_cast<int32_t>(FUserFilter.PossiblePortDeviceType);
    SystemOptions.CurrentInterfaceFormView = FilFormView;
    SystemOptions.NotCheckConnections = FNotCheckConnections;
  }
  SaveSystemSettings();
}

void TfrInterfaceList::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous event comes from the window system, for example after minimizing; it must not
  // reload the settings or start a search.
  if (event->spontaneous()) return;
  FTimerCount = 0;
  FTimer.stop();
  FTimer.setInterval(2000);
  LoadViewSettings();
  // Lets the window appear before the settings change its form and the search begins.
  QCoreApplication::processEvents();
  UpdateForm();
  QCoreApplication::processEvents();
  if (StopRebuild()) Rebuild(true);
}

void TfrInterfaceList::done(int result) {
  // Accepting and rejecting both end here. The timer stops first, since StopRebuild processes
  // events and a tick could start a new search.
  FTimer.stop();
  StopRebuild();
  if (FLib.InProgress()) FLib.SetUserBreak();
  // With false, the view's choices are stored only if auto-save is on.
  SaveViewSettings(false);
  SetBusyCursor(false);
  QDialog::done(result);
}

// ---- Device changes ---------------------------------------------------------------------------------

void TfrInterfaceList::StartChangeTimer(int interval) {
  // A further notice starts the count anew, with the present number of rows as the base.
  FTimerCount = 0;
  FTimerRows = ListView->count();
  FTimer.start(interval);
}

void TfrInterfaceList::ChangeTimerTick() {
  // The first tick only counts, so the first rescan comes after two intervals and the device has
  // time to become ready.
  if (FTimerCount == 0) {
    FTimerCount = 1;
    return;
  }
  // A new interface that the last rescan brought ends the rescans; so do twenty rescans without one.
  const int rows = ListView->count();
  if (rows > FTimerRows) {
    FTimer.stop();
    return;
  }
  // The base follows the list downwards too: if one interface leaves and another comes later, the
  // later gain is still noticed.
  FTimerRows = rows;
  if (StopRebuild()) Rebuild(false);
  // The count is 1 at the first rescan and 20 at the twentieth, where 20 > 19 ends the series.
  if (ListView->count() > FTimerRows || FTimerCount > 19) {
    FTimer.stop();
    return;
  }
  ++FTimerCount;
}

// ---- The shared dialog ------------------------------------------------------------------------------

bool ExecuteInterfaceList(const TInterfacePortFilter& filter, TPortDeviceType& kind, int16_t& port, QWidget* owner) {
  QPointer<TfrInterfaceList>& dialog = Dialog();
  if (dialog.isNull()) {
    dialog = new TfrInterfaceList(nullptr);
    dialog->SetApplicationFilter(filter);
  }
  const TDialogOwnerScope scope(dialog.data(), owner);
  // exec runs its own event loop, in which the dialog may be deleted, so the pointer is tested
  // again. On any false return kind and port keep the caller's values.
  if (dialog->exec() != QDialog::Accepted || dialog.isNull()) return false;
  const std::optional<TDevInterface> chosen = dialog->SelectedInterface();
  if (!chosen) return false;
  kind = chosen->DIL.PortDeviceType;
  port = chosen->DIL.PortNum;
  return true;
}

TfrInterfaceList* InterfaceListDialog() { return Dialog().data(); }

// Deleting null does nothing, so this may be called without a dialog or twice.
void FreeInterfaceListDialog() { delete Dialog().data(); }

}  // namespace pulvo
