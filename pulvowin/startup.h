// The start-up and shut-down of Pulvowin. The start runs in one fixed order: splash, translation,
// interface language, the library's Bluetooth and HID layers, refusal of the guest account, settings, the
// parameter catalogue object, every long-lived form, the main window's links, then the message loop.
// The services a step calls are replaceable, so that tests can follow the order and stand in for the
// operating system.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace pulvo {

// What a program of the suite does differently in the same start: its name, whether it opens the
// library's Bluetooth and HID transports, the forms it makes, whether the main window starts its links,
// and what it does once the main window shows.
struct TProgramVariant {
  QString Name = QStringLiteral("Pulvowin");
  bool InitTransports = true;
  bool StartLinks = true;
  // Makes the program's forms in their order; log receives each class name. Pulvowin's by default.
  std::function<void(const std::function<void(const char*)>& log)> CreateForms;
  // Run once the main window shows, before the message loop.
  std::function<void()> AfterShow;
  // The program's main window (the frame's TMainForm by default) and, for a program with forms of its
  // own, their end (run before the frame's forms and the parameter catalogue go).
  std::function<QWidget*()> MainWindow;
  std::function<void()> DestroyForms;
};

struct TStartupServices {
  std::function<bool()> IsGuestUser;
  std::function<void()> LoadLanguageSettings;
  std::function<void()> LoadAllSettings;
  std::function<void()> SaveAllSettings;
  std::function<void()> SaveInterfaceSettings;
  // The folder of the LOCALE catalogues; empty for the program's own folder.
  QString CatalogueFolder;

  // The real services of the program.
  static TStartupServices Default();
};

class TStartup {
 public:
  explicit TStartup(TStartupServices services = TStartupServices::Default(), TProgramVariant variant = {});
  ~TStartup();

  // Steps 1 to 12: everything up to the message loop. False when the program must end (the guest
  // account was refused); nothing of the settings has been written then.
  bool Start();
  // Shows the main window and runs the message loop; the program's exit code.
  int Run();

  // The steps done so far, in order ("splash", "language ru", "create TMainForm", ...).
  const QStringList& Steps() const { return FSteps; }

 private:
  void Step(const QString& step) { FSteps << step; }

  TStartupServices FServices;
  TProgramVariant FVariant;
  QStringList FSteps;
};

// The text of the guest-account refusal: the program file's name, a blank, the translated refusal and "!".
QString GuestRefusalText(const QString& programFile);

}  // namespace pulvo
