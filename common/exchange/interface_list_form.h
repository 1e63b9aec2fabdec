// TfrInterfaceList ("Monitor connection settings"): the dialog in which the user chooses the interface
// (port device type and port) over which a monitor is reached. It lists the interfaces the device library
// knows, lets a TSearchThread open each USB candidate to learn which of them has a monitor behind it, and
// rescans when devices or media come and go. Three views: classic (a choice of the type of connection
// above the list), simple (USB, memory card; large pictures for one or two interfaces) and extended (every
// kind, with filters). The view settings are kept in the SYSTEM section.
#pragma once

#include "exchange/device_search.h"
#include "exchange/monitor_library.h"

#include <QColor>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <array>
#include <optional>

class QAction;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedLayout;

namespace pulvo {

class TDeviceWatch;

// One choice of the classic view's "Type of connection".
struct TSelectInterfaceItem {
  TInterfacePortFilter Filter{};
  const char* PresentName = "";
  int ItemIndex = -1;  // its row in the choice; -1 when not offered
};

// The caption of an interface's row.
QString InterfaceCaption(const TDevInterfaceLib& entry);

// A message of more than 40 characters on two lines, broken at the last blank of its first half.
QString BreakFormMessage(const QString& text);

class TfrInterfaceList : public QDialog {
  Q_OBJECT
 public:
  // library: the device library (MonitorLib() when null).
  explicit TfrInterfaceList(QWidget* parent = nullptr, TMonitorLibrary* library = nullptr);
  ~TfrInterfaceList() override;

  TInterfacePortFilter ApplicationFilter() const { return FApplicationFilter; }
  void SetApplicationFilter(const TInterfacePortFilter& filter);
  TInterfacePortFilter UserFilter() const { return FUserFilter; }
  void SetUserFilter(const TInterfacePortFilter& filter);
  // What the list shows: the application's and the user's filters together.
  TInterfacePortFilter Filter() const;
  // The list is a report: extended view, or simple view with more than two interfaces.
  bool IsExt() const;
  TilFormView ilFormView() const { return FilFormView; }
  void SetilFormView(TilFormView view);
  // Effective only in the extended view.
  bool NotCheckConnections() const { return FNotCheckConnections && FilFormView == fvExtended; }
  void SetNotCheckConnections(bool on);
  bool AutoSaveConnectionSettings() const { return FAutoSaveConnectionSettings; }
  int SelectedInterfaceIndex() const;
  void SetSelectedInterfaceIndex(int item);

  // The interfaces listed, and the chosen one.
  const TDevInterfaces& DevInterfaces() const { return FDevInterfaces; }
  std::optional<TDevInterface> SelectedInterface() const;

  // Ends the running search: true at once without one, else true when it ended within 1500 ms.
  bool StopRebuild();
  // A new search (after StopRebuild allows one).
  void Rebuild(bool recheck);
  bool SearchRunning() const { return !FSearchThread.isNull(); }
  void UpdateForm();
  void ShowFormMessage(const QString& text, const QColor& color);
  QString FormMessage() const;

  // A device or a medium came or went: rescan a few times until a new interface shows.
  void DeviceChangeNotified() { StartChangeTimer(2000); }
  void MediaChangeNotified() { StartChangeTimer(3000); }
  void ChangeTimerTick();
  bool ChangeTimerActive() const { return FTimer.isActive(); }

  QListWidget* ListView = nullptr;
  QGroupBox* TypeGroup = nullptr;  // "Type of connection"
  QButtonGroup* TypeButtons = nullptr;
  QLabel* MessageLabel = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QPushButton* UpdateButton = nullptr;
  QAction *actOk, *actCancel, *actClose, *actUpdate, *actClassic, *actSimple, *actExtended, *actFilterCOM,
      *actFilterUSB, *actFilterBT, *actFilterMC, *actSearchBT, *actNotCheck, *actAutoSave, *actSaveSettings;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void FillSelectInterface();
  void UpdateClassicViewByFilter(TInterfacePortFilter& filter);
  void StartRebuild(bool recheck);
  void ShowSearching();
  void TakeResult(const TSearchResult& result);
  void FillList();
  void UpdateIcons();
  void UpdateActions();
  void LoadViewSettings();
  void SaveViewSettings(bool all);
  void StartChangeTimer(int interval);
  void TypeClicked(int row);
  void ToggleFilter(uint32_t kinds);
  void SearchBluetooth();
  void SetBusyCursor(bool on);

  TMonitorLibrary& FLib;
  TDevInterfaces FDevInterfaces;
  TDevInterfaces FOldDevInterfaces;
  TInterfacePortFilter FApplicationFilter{};
  TInterfacePortFilter FUserFilter{};
  bool FAutoSaveConnectionSettings = true;
  int FTimerCount = 0;
  int FTimerRows = 0;
  TilFormView FilFormView = fvClassic;
  std::array<TSelectInterfaceItem, 4> FSelectInterfaceItems;
  bool FBusyCursor = false;
  QPointer<TSearchThread> FSearchThread;
  bool FNotCheckConnections = false;
  QTimer FTimer;
  TDeviceWatch* FWatch = nullptr;
  QStackedLayout* FStack = nullptr;
  QLabel* FDeviceHeader = nullptr;
};

// Shows the dialog: made on first use (the filter of the first call stays its application filter) and
// kept until the program ends. It shows as the dialog of the window of `owner` (without one, of the modal
// or active window). True, with the kind and port of the chosen interface, when it closes with OK and an
// interface is chosen.
bool ExecuteInterfaceList(const TInterfacePortFilter& filter, TPortDeviceType& kind, int16_t& port,
                          QWidget* owner = nullptr);
// The dialog of ExecuteInterfaceList (null before its first use).
TfrInterfaceList* InterfaceListDialog();
// Frees the dialog (at the end of the program, and between tests).
void FreeInterfaceListDialog();

}  // namespace pulvo
