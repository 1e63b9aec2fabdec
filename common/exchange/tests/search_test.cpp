// The order of interfaces, the device search (which interfaces it opens, in what order, and what it
// lists), its thread, and the interface list dialog over a library of the test's own.
#include "exchange/device_search.h"
#include "exchange/device_watch.h"
#include "exchange/interface_list_form.h"
#include "exchange/interface_order.h"
#include "exchange_test_app.h"
#include "fake_monitor_library.h"
#include "settings/tests/sandbox.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace pulvo::test {
namespace {

using Iface = FakeMonitorLibrary;
// Generation sets are bit masks. 0x0E is 0x02, 0x04 and 0x08 together, so an interface made with
// kOlder carries three generations at once, and the literal 0x1E in the tests adds the bit of
// kNewest.
constexpr TPlatformSet kOlder = 0x0E;
constexpr TPlatformSet kNewest = 0x10;
constexpr TPlatformSet kMoriva = 0x04;
constexpr TPlatformSet kTessam = 0x08;
constexpr uint32_t kUsb = (1u << pdt_FTDI) | (1u << pdt_HID);

// Reduces a result to the handles, which are the first argument of Iface::Interface. Since the
// tests number their interfaces from 0, an expected list such as {1, 0, 2} reads as positions in
// Lib.Interfaces.
std::vector<int> Handles(const TDevInterfaces& list) {
  std::vector<int> handles;
  for (const TDevInterface& e : list) handles.push_back(e.DIL.Handle);
  return handles;
}

// Processes events until the condition holds (at most 5 s).
template <typename Condition>
bool WaitFor(Condition condition) {
  // Events are pumped on the calling thread, so that results posted to the form's thread can
  // arrive while the test waits. After a timeout the condition is evaluated once more, so the
  // return value tells whether it holds now and the caller has to check it.
  QElapsedTimer t;
  t.start();
  while (!condition() && t.elapsed() < 5000) {
    QCoreApplication::processEvents();
    QThread::msleep(2);
  }
  return condition();
}

// ---- Order ------------------------------------------------------------------------------------------

TEST(InterfaceOrder, UsbFirstNewestFirstHidBeforeFtdiThenCardBluetoothCom) {
  struct Case {
    std::vector<TDevInterfaceLib> input;
    std::vector<int> handles;
    const char* why;
  };
  // Handles equal the input positions, so the second list says where each entry came from. In the
  // last case COM4 (handle 0) stays before COM1 (handle 3): the port number does not take part in
  // the order.
  const Case cases[] = {
      {{Iface::Interface(0, pdt_COM, 3, 0x1E), Iface::Interface(1, pdt_FTDI, 0, kNewest),
        Iface::Interface(2, pdt_BT, 0, 0x1E), Iface::Interface(3, pdt_HID, 9, kMoriva)},
       {1, 3, 2, 0},
       "COM3, FTDI (newest), Bluetooth, HID (Moriva) give FTDI, HID, Bluetooth, COM3"},
      {{Iface::Interface(0, pdt_FTDI, 0, kOlder), Iface::Interface(1, pdt_HID, 1, kOlder)},
       {1, 0},
       "HID before FTDI within a generation"},
      {{Iface::Interface(0, pdt_HID, 0, kTessam), Iface::Interface(1, pdt_HID, 1, kMoriva),
        Iface::Interface(2, pdt_HID, 2, 0x02), Iface::Interface(3, pdt_HID, 3, 0)},
       {1, 0, 2, 3},
       "generations: Moriva, Tessam, Kestra, then none"},
      {{Iface::Interface(0, pdt_COM, 4, 0x1E), Iface::Interface(1, pdt_BT, 0, 0x1E), Iface::Interface(2, pdt_MC, 0, kNewest),
        Iface::Interface(3, pdt_COM, 1, 0x1E)},
       {2, 1, 0, 3},
       "memory card, Bluetooth, COM; equal keys keep their order"},
  };
  for (const Case& c : cases) {
    TDevInterfacesLib list = c.input;
    SortDevInterfacesLib(list);
    std::vector<int> handles;
    for (const TDevInterfaceLib& e : list) handles.push_back(e.Handle);
    EXPECT_EQ(handles, c.handles) << c.why;
  }
  // The part after the $ is the second argument as four hex digits: 26 is 0x1A and gives 001A.
  // Comparing keys as text therefore orders by rank first and by that number among equal ranks.
  // Port 3 leaves no trace in the COM key.
  EXPECT_EQ(InterfaceOrderKey(Iface::Interface(0, pdt_FTDI, 0, kNewest), 26), QStringLiteral("001$001A"));
  EXPECT_EQ(InterfaceOrderKey(Iface::Interface(0, pdt_COM, 3, 0x1E), 0), QStringLiteral("940$0000"));
}

// ---- The search -------------------------------------------------------------------------------------

class SearchTest : public ::testing::Test {
 protected:
  // Runs the search directly and returns its result, so these tests need no waiting. The filter
  // lets through all kinds and generations, which leaves hiding to the view and the states found.
  // firstChecks restarts here, but Lib.Selected keeps growing over several searches, so a test
  // that counts a second search has to clear it first.
  TSearchResult Search(TilFormView view, bool recheck = true, bool notCheck = false, TDevInterfaces old = {},
                       int16_t oldHandle = -1, int oldIndex = -1) {
    TSearchRequest request;
    request.Filter = {kAllPortKinds, kAllGenerations};
    request.View = view;
    request.RecheckDevices = recheck;
    request.NotCheckConnections = notCheck;
    request.OldDevInterfaces = std::move(old);
    request.OldHandle = oldHandle;
    request.OldIndex = oldIndex;
    firstChecks = 0;
    // The last callback counts the notices that checking has begun. The tests expect one per
    // search even when five interfaces are opened, and none when nothing is to be checked.
    return RunDeviceSearch(request, Lib, [] { return false; }, [this] { ++firstChecks; });
  }
  FakeMonitorLibrary Lib;
  int firstChecks = 0;
};

TEST_F(SearchTest, UsbInterfacesAreOpenedNewestGenerationFirstHidBeforeFtdi) {
  Lib.Interfaces = {Iface::Interface(0, pdt_FTDI, 0, kOlder), Iface::Interface(1, pdt_HID, 5, kNewest),
                    Iface::Interface(2, pdt_FTDI, 1, kNewest), Iface::Interface(3, pdt_HID, 6, kMoriva),
                    Iface::Interface(4, pdt_FTDI, 2, kTessam), Iface::Interface(5, pdt_COM, 3, 0x1E, "COM3"),
                    Iface::Interface(6, pdt_FTDI, 4, 0x02)};
  Lib.Operations["BeginOpenMonitor"].State = 7;  // no monitor anywhere
  const TSearchResult result = Search(fvExtended);
  // Interface 0 has the mask 0x0E and is tried at its Moriva rank: after HID 6, which shares that
  // rank, and before the Tessam-only FTDI 2. Its other generation bits must not cause a second
  // open.
  EXPECT_EQ(Lib.Selected, (std::vector<std::pair<int, int>>{
                              {pdt_HID, 5}, {pdt_FTDI, 1}, {pdt_HID, 6}, {pdt_FTDI, 0}, {pdt_FTDI, 2}}))
      << "newest, Moriva, Tessam; HID before FTDI; an interface only once; the oldest generation is not opened";
  EXPECT_EQ(firstChecks, 1);
  // Handle 6 is USB but was not opened, so nothing speaks against it and it stays in the list.
  // COM3 is not opened by the search either.
  EXPECT_EQ(Handles(result.Shown), (std::vector<int>{6, 5}))
      << "USB interfaces without a monitor are not listed; one that was not opened is, in the extended view";
  EXPECT_EQ(Handles(result.All), (std::vector<int>{1, 2, 3, 0, 4, 6, 5})) << "all, in the order of trying";
  EXPECT_EQ(Lib.TakeCalls().filter(QStringLiteral("CloseCurrMonitor")).size(), 5) << "each opened interface is closed";
}

TEST_F(SearchTest, TheClassicViewStopsAtTheFirstMonitorTheExtendedViewChecksAll) {
  Lib.Interfaces = {Iface::Interface(0, pdt_FTDI, 0, kOlder), Iface::Interface(1, pdt_FTDI, 1, kOlder),
                    Iface::Interface(2, pdt_FTDI, 2, kOlder)};
  // States are given per kind and port. 7 hides the interface, 0 is a monitor that opened, and 14
  // keeps the interface in the extended list although the open did not end with 0.
  Lib.OpenStates = {{{pdt_FTDI, 0}, 7}, {{pdt_FTDI, 1}, 0}, {{pdt_FTDI, 2}, 14}};
  TSearchResult classic = Search(fvClassic);
  EXPECT_EQ(Lib.Selected.size(), 2u);
  EXPECT_EQ(Handles(classic.Shown), (std::vector<int>{1})) << "the first is hidden, the unchecked third too";
  // The row counts within Shown, not All: the monitor found is second in All but row 0 of what is
  // listed.
  EXPECT_EQ(classic.SelectedRow, 0);
  EXPECT_EQ(QString::fromLatin1(classic.Shown[0].DIL.MonitorSerialNumber), QStringLiteral("00020001"))
      << "the opened monitor's serial number is noted";
  EXPECT_EQ(classic.All[2].State, disUnknown);

  // The fake adds to Selected over both searches. Without the clear the count below would be 5,
  // not 3.
  Lib.Selected.clear();
  TSearchResult extended = Search(fvExtended);
  EXPECT_EQ(Lib.Selected.size(), 3u);
  EXPECT_EQ(Handles(extended.Shown), (std::vector<int>{1, 2}));
}

TEST_F(SearchTest, WithoutConnectionChecksNothingIsOpenedAndEverythingListed) {
  Lib.Interfaces = {Iface::Interface(0, pdt_FTDI, 0, kOlder), Iface::Interface(1, pdt_HID, 1, kNewest),
                    Iface::Interface(2, pdt_BT, 0, 0x1E)};
  const TSearchResult result = Search(fvExtended, true, true);
  EXPECT_TRUE(Lib.Selected.empty());
  EXPECT_EQ(firstChecks, 0);
  // Skipping the checks does not skip the sorting: the newest HID interface still moves ahead of
  // the FTDI one that came first in the input.
  EXPECT_EQ(Handles(result.Shown), (std::vector<int>{1, 0, 2}));
  for (const TDevInterface& e : result.Shown) EXPECT_EQ(e.State, disOk);
}

TEST_F(SearchTest, StatesOfTheLastSearchAreKeptUnlessARecheckIsAsked) {
  Lib.Interfaces = {Iface::Interface(0, pdt_FTDI, 0, kOlder), Iface::Interface(1, pdt_FTDI, 1, kOlder)};
  // The old list holds one failed and one good interface. Without a recheck the noted error still
  // hides handle 0; with one, both are opened again, the fake lets both succeed, and handle 0
  // returns to the list.
  TDevInterfaces old = {{Iface::Interface(0, pdt_FTDI, 0, kOlder), disError}, {Iface::Interface(1, pdt_FTDI, 1, kOlder), disOk}};
  TSearchResult kept = Search(fvExtended, false, false, old);
  EXPECT_TRUE(Lib.Selected.empty()) << "known interfaces are not opened again";
  EXPECT_EQ(Handles(kept.Shown), (std::vector<int>{1}));
  TSearchResult rechecked = Search(fvExtended, true, false, old);
  EXPECT_EQ(Lib.Selected.size(), 2u);
  EXPECT_EQ(Handles(rechecked.Shown), (std::vector<int>{0, 1}));
}

TEST_F(SearchTest, TheSelectedInterfaceStaysSelectedWhenInterfacesBeforeItAreHidden) {
  Lib.Interfaces = {Iface::Interface(0, pdt_FTDI, 0, kOlder), Iface::Interface(1, pdt_BT, 0, 0x1E),
                    Iface::Interface(2, pdt_COM, 3, 0x1E)};
  Lib.OpenStates = {{{pdt_FTDI, 0}, 7}};
  // The selection is found again by handle, not by row: handle 2 was at row 2, and once the FTDI
  // interface is hidden it is at row 1. The old row counts only when the handle is gone, as with
  // handle 9 below, where row 7 is cut to the last row, 1.
  const TSearchResult result = Search(fvExtended, true, false, {}, 2, 2);
  EXPECT_EQ(Handles(result.Shown), (std::vector<int>{1, 2}));
  EXPECT_EQ(result.SelectedRow, 1);
  const TSearchResult gone = Search(fvExtended, true, false, {}, 9, 7);
  EXPECT_EQ(gone.SelectedRow, 1) << "an old row beyond the end selects the last";
  Lib.Interfaces.clear();
  EXPECT_EQ(Search(fvExtended, true, false, {}, 9, 0).SelectedRow, -1) << "nothing to select in an empty list";
}

TEST_F(SearchTest, AnInterfaceThatCannotBeSelectedOrStartedIsNoMonitor) {
  Lib.Interfaces = {Iface::Interface(0, pdt_FTDI, 0, kOlder), Iface::Interface(1, pdt_FTDI, 1, kOlder)};
  // Two ways to fail: interface 0 already fails at being selected, while interface 1 is selected
  // but its open is refused at the start. Both have to end as disError and so drop out of the
  // list.
  Lib.UnselectableInterfaces = {{pdt_FTDI, 0}};
  Lib.Operations["BeginOpenMonitor"] = Refuses(43);
  const TSearchResult result = Search(fvExtended);
  EXPECT_EQ(result.All[0].State, disError);
  EXPECT_EQ(result.All[1].State, disError);
  EXPECT_TRUE(result.Shown.empty());
}

// ---- The thread and the dialog ----------------------------------------------------------------------

class InterfaceListTest : public SettingsSandbox {
 protected:
  void SetUp() override {
    // The sandbox comes first, so that it is in place before App() and before any test saves
    // settings.
    SettingsSandbox::SetUp();
    App();
  }
  // The view has to be set and saved before the form is built. EXPECT_TRUE is used because gtest's
  // ASSERT macros need a function returning void; a search that does not end is thus reported, but
  // the form is still returned. The form holds a plain pointer to Lib, which outlives it because
  // fixture members are destroyed after the test body's locals.
  std::unique_ptr<TfrInterfaceList> Show(TilFormView view = fvClassic) {
    SystemOptions.CurrentInterfaceFormView = view;
    SaveSystemSettings();
    auto form = std::make_unique<TfrInterfaceList>(nullptr, &Lib);
    form->show();
    EXPECT_TRUE(WaitFor([&] { return !form->SearchRunning(); }));
    return form;
  }
  FakeMonitorLibrary Lib;
  BoxRecorder Boxes;
};

TEST_F(InterfaceListTest, AnOpenRunningInTheSearchIsBrokenOffWithinTheWait) {
  Lib.Interfaces = {Iface::Interface(0, pdt_FTDI, 0, kOlder)};
  Lib.Operations["BeginOpenMonitor"].UntilBreak = true;
  TfrInterfaceList form(nullptr, &Lib);
  form.show();
  // The search must already be running when show() returns. Show() relies on this too: its wait
  // for the end of the search would otherwise pass before the search had begun.
  ASSERT_TRUE(form.SearchRunning());
  // Waits until the open itself runs. A stop that came earlier could end the search before there
  // was an open to break, and the count of breaks below would not be 1.
  ASSERT_TRUE(WaitFor([&] { return Lib.Running(); }));
  EXPECT_TRUE(form.StopRebuild()) << "the search ended within the 1500 ms the wait gives it";
  EXPECT_EQ(Lib.Breaks, 1);
  EXPECT_FALSE(form.SearchRunning());
}

TEST_F(InterfaceListTest, ASearchThatOutlivesItsWindowTouchesNothingOfIt) {
  Lib.Interfaces = {Iface::Interface(0, pdt_FTDI, 0, kOlder)};
  // An open that no break shortens: it runs until the test lets it end, however long the wait takes.
  FakeOperation held = Ends(0);
  held.UntilReleased = true;
  Lib.Operations["BeginOpenMonitor"] = held;
  {
    // The inner block destroys the form while the search still hangs in the open. Release() must
    // come after the block, or the search would end with its window still there and the case would
    // not be tested.
    auto form = std::make_unique<TfrInterfaceList>(nullptr, &Lib);
    form->show();
    ASSERT_TRUE(WaitFor([&] { return Lib.Running(); }));
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(form->StopRebuild()) << "the wait gives up after 1500 ms";
    EXPECT_GE(t.elapsed(), 1500);
    EXPECT_TRUE(form->SearchRunning());
  }
  // The window is gone; the search ends alone, reports into nothing and frees itself.
  Lib.Release();
  EXPECT_TRUE(WaitFor([&] { return !Lib.Running(); }));
  // Running() turning false only means that the library call has returned. The pause gives the
  // search thread time to finish, processEvents delivers what it posted, and the explicit
  // DeferredDelete is needed because processEvents alone does not carry out deleteLater outside a
  // running event loop.
  QThread::msleep(50);
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(InterfaceListTest, AnEmptyClassicListSaysWhatToConnect) {
  auto form = Show();
  EXPECT_EQ(form->SelectedInterfaceIndex(), 1) << "USB is the classic view's first choice";
  // The form holds the text already broken into lines, so the expected text goes through the same
  // function.
  EXPECT_EQ(form->FormMessage(), BreakFormMessage(QStringLiteral("Communication cable or ABPM device is not connected to USB port.")));
  EXPECT_FALSE(form->actOk->isEnabled());
}

TEST_F(InterfaceListTest, TheChosenInterfaceComesBackFromTheDialog) {
  // ExecuteInterfaceList takes no library argument, so the fake has to be installed globally for
  // this test.
  SetMonitorLib(&Lib);
  Lib.Interfaces = {Iface::Interface(0, pdt_FTDI, 3, kOlder), Iface::Interface(1, pdt_HID, 8, kNewest)};
  SystemOptions.CurrentInterfaceFormView = fvExtended;
  SaveSystemSettings();
  // The dialog is driven from a timer that acts once its search has listed the interfaces.
  bool clicked = false;
  QTimer driver;
  QElapsedTimer deadline;
  deadline.start();
  // ExecuteInterfaceList returns only when the dialog closes, so the test acts from inside its
  // event loop. If the list is not as expected after 5 s, the dialog is rejected, so that the test
  // fails instead of hanging. The timer stops before the click so that no later tick acts on the
  // dialog again.
  QObject::connect(&driver, &QTimer::timeout, [&] {
    TfrInterfaceList* form = InterfaceListDialog();
    if (form == nullptr || !form->isVisible()) return;
    const bool listed = !form->SearchRunning() && form->ListView->count() == 2;
    if (!listed && deadline.elapsed() < 5000) return;
    driver.stop();
    if (!listed) {
      ADD_FAILURE() << "listed " << form->ListView->count() << ": " << form->FormMessage().toStdString();
      form->reject();
      return;
    }
    // Row 1 is the FTDI adapter on port 3, as the newest HID interface sorts to row 0. A choice
    // that differs from the first row shows that the selection is really what comes back.
    form->ListView->setCurrentRow(1);
    clicked = true;
    form->OkButton->click();
  });
  driver.start(20);
  TPortDeviceType kind = pdt_None;
  int16_t port = -1;
  EXPECT_TRUE(ExecuteInterfaceList({kAllPortKinds, kAllGenerations}, kind, port));
  EXPECT_TRUE(clicked);
  EXPECT_EQ(kind, pdt_FTDI) << "HID first, the FTDI adapter second";
  EXPECT_EQ(port, 3);
  // The dialog goes first, then the global pointer is cleared. Lib dies with the fixture, so
  // leaving it installed would hand later tests a dangling pointer.
  FreeInterfaceListDialog();
  SetMonitorLib(nullptr);
}

TEST_F(InterfaceListTest, TheViewSettingsAreKeptWhenTheDialogCloses) {
  auto form = Show(fvClassic);
  form->actExtended->trigger();
  ASSERT_TRUE(WaitFor([&] { return !form->SearchRunning(); }));
  form->actNotCheck->trigger();
  ASSERT_TRUE(WaitFor([&] { return !form->SearchRunning(); }));
  form->reject();
  // Resetting and loading again makes sure that the values checked below come from the stored
  // settings and not from what is still in memory.
  ResetAllSettings();
  LoadAllSettings();
  EXPECT_EQ(SystemOptions.CurrentInterfaceFormView, fvExtended);
  EXPECT_TRUE(SystemOptions.NotCheckConnections);
  // 36 is 4 + 32: two bits, one for each of the two USB kinds.
  EXPECT_EQ(SystemOptions.PossiblePortDeviceType, 36) << "the classic view's USB choice (FTDI and HID)";
}

TEST_F(InterfaceListTest, ADeviceChangeRescansUntilANewInterfaceShows) {
  auto form = Show(fvExtended);
  // TakeCalls hands over the recorded calls and empties the record. This drops the build made when
  // the form opened, so that the counts below hold rescans only.
  Lib.TakeCalls();
  form->DeviceChangeNotified();
  EXPECT_TRUE(form->ChangeTimerActive());
  // Calls the timer's handler directly, so the test does not depend on the interval, and lets a
  // search it started finish before the next tick.
  const auto tick = [&] {
    form->ChangeTimerTick();
    WaitFor([&] { return !form->SearchRunning(); });
  };
  tick();  // the first tick only counts
  EXPECT_TRUE(Lib.TakeCalls().filter(QStringLiteral("BuildDevInterfaceList")).isEmpty());
  tick();
  tick();
  Lib.Interfaces = {Iface::Interface(0, pdt_BT, 0, 0x1E)};  // a device came
  tick();
  EXPECT_EQ(form->ListView->count(), 1);
  tick();
  EXPECT_FALSE(form->ChangeTimerActive()) << "the new interface ends the rescans";
  // Four ticks ran since the record was last emptied but only three builds are expected, so one
  // tick scans nothing.
  EXPECT_EQ(Lib.TakeCalls().filter(QStringLiteral("BuildDevInterfaceList")).size(), 3);

  form->MediaChangeNotified();
  int rescans = 0;
  // The limit of 30 is above the twenty expected rescans, so a timer that does not stop gives a
  // wrong count instead of an endless loop. The Bluetooth interface is already listed and does not
  // count as new.
  for (int i = 0; i < 30 && form->ChangeTimerActive(); ++i) tick();
  rescans = Lib.TakeCalls().filter(QStringLiteral("BuildDevInterfaceList")).size();
  EXPECT_EQ(rescans, 20) << "nothing new: twenty rescans";
}

TEST_F(InterfaceListTest, TheExtendedViewsFiltersAndTheBluetoothSearch) {
  Lib.EnabledKinds.insert(pdt_BT);
  Lib.Interfaces = {Iface::Interface(0, pdt_COM, 3, 0x1E, "COM3"), Iface::Interface(1, pdt_BT, 0, 0x1E)};
  auto form = Show(fvExtended);
  EXPECT_EQ(form->ListView->count(), 1) << "the default filter holds no COM ports";
  EXPECT_FALSE(form->actFilterCOM->isChecked());
  EXPECT_TRUE(form->actFilterBT->isChecked());
  EXPECT_TRUE(form->actSearchBT->isVisible());
  form->actFilterCOM->trigger();
  ASSERT_TRUE(WaitFor([&] { return !form->SearchRunning(); }));
  EXPECT_EQ(form->ListView->count(), 2);
  EXPECT_TRUE(form->actFilterCOM->isChecked());
  form->actFilterBT->trigger();
  ASSERT_TRUE(WaitFor([&] { return !form->SearchRunning(); }));
  EXPECT_EQ(form->ListView->count(), 1);
  EXPECT_FALSE(form->actSearchBT->isVisible()) << "no Bluetooth in the filter, no Bluetooth search";

  // Puts Bluetooth back into the filter, which brings its search action back. The calls are then
  // dropped, so that the rebuilds caused by the filter changes are not counted as the one after
  // the search.
  form->actFilterBT->trigger();
  ASSERT_TRUE(WaitFor([&] { return !form->SearchRunning(); }));
  Lib.TakeCalls();
  Lib.Operations["StartSearchDevices"] = Ends(0, 3);
  form->actSearchBT->trigger();
  ASSERT_TRUE(WaitFor([&] { return !form->SearchRunning(); }));
  const QStringList calls = Lib.TakeCalls();
  EXPECT_EQ(calls.filter(QStringLiteral("StartSearchDevices")), QStringList{"StartSearchDevices 3"});
  EXPECT_EQ(calls.filter(QStringLiteral("BuildDevInterfaceList")).size(), 1) << "the list is rebuilt after the search";
}

TEST(InterfaceListText, CaptionsAndMessages) {
  struct Case {
    TDevInterfaceLib entry;
    const char* serial;
    QString caption;
    const char* why;
  };
  const Case cases[] = {
      {Iface::Interface(0, pdt_COM, 3, 0x1E, "COM3"), "", "COM3", "a COM port shows its path"},
      {Iface::Interface(0, pdt_FTDI, 0, kOlder), " 0A1B2C3D ", "Pulvo #0A1B2C3D", "a known monitor's serial number"},
      {Iface::Interface(0, pdt_HID, 0, kNewest), "", "Vendal", ""},
      {Iface::Interface(0, pdt_FTDI, 0, kOlder), "", "Moriva", "the older USB monitors"},
      {Iface::Interface(0, pdt_FTDI, 0, kTessam), "", "Tessam", ""},
      {Iface::Interface(0, pdt_FTDI, 0, 0), "", "", "no generation"},
  };
  // Cases are copied, not referenced, because the serial number is written into the entry.
  // snprintf limits it to the field and ends it with a zero. The blanks around 0A1B2C3D must not
  // show in the caption.
  for (Case c : cases) {
    std::snprintf(c.entry.MonitorSerialNumber, sizeof c.entry.MonitorSerialNumber, "%s", c.serial);
    EXPECT_EQ(InterfaceCaption(c.entry), c.caption) << c.why;
  }
  // Twelve groups of four and eleven blanks make 59 characters, and the added m makes 60. The
  // first six groups take 29, so the 30th character is a blank and becomes the line break. The 40
  // x below have no blank to break at and stay whole.
  const QString sixty = QStringLiteral("aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll");
  ASSERT_EQ(sixty.size(), 59);
  const QString message = sixty + u'm';
  EXPECT_EQ(BreakFormMessage(message), QStringLiteral("aaaa bbbb cccc dddd eeee ffff\ngggg hhhh iiii jjjj kkkk llllm"))
      << "60 characters break at the last blank of the first 30";
  EXPECT_EQ(BreakFormMessage(QString(40, u'x')), QString(40, u'x'));
}

TEST(DeviceWatch, TellsDevicesFromMedia) {
  struct Case {
    const char* subsystem;
    const char* devType;
    const char* action;
    TDeviceEventKind kind;
  };
  // The action matters per subsystem: a tty counts when added or removed but not when changed,
  // while a change on a block device counts as media. For usb only the device itself counts, not
  // the interfaces it brings along.
  const Case cases[] = {
      {"usb", "usb_device", "add", TDeviceEventKind::Device},   {"usb", "usb_interface", "add", TDeviceEventKind::None},
      {"tty", "", "remove", TDeviceEventKind::Device},          {"hidraw", "", "add", TDeviceEventKind::Device},
      {"tty", "", "change", TDeviceEventKind::None},            {"block", "disk", "change", TDeviceEventKind::Media},
      {"block", "partition", "add", TDeviceEventKind::Media},   {"net", "", "add", TDeviceEventKind::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClassifyDeviceEvent(QString::fromLatin1(c.subsystem), QString::fromLatin1(c.devType),
                                  QString::fromLatin1(c.action)),
              c.kind)
        << c.subsystem << " " << c.devType << " " << c.action;
  App();
  TDeviceWatch watch;  // with or without access to udev: no error
  SUCCEED();
}

}  // namespace
}  // namespace pulvo::test
