// Takes pictures of the monitor exchange as the user sees it, against a simulated monitor: the connection
// dialog, each page of the exchange wizard while it reads the monitor and while it programs it, an error
// page and the question about an existing file.
//
//   exchange_screenshot <monitor simulator program> <picture.png>
//
// Writes <picture>-<page>.png: connection (the connection dialog with the simulator's port), read-start,
// read-state, read-progress, read-done, append (the question), prog-state, prog-page, prog-done and error;
// and, of the whole screen, the wizard's own dialogs as the user meets them over the wizard after "Next":
// wizard-connection (the connection dialog) and wizard-append (the question about the file read before).
// Messages the program would show are written to the standard error output. Exit code 0 when every
// picture was taken.
#include "exch_dialog_form.h"
#include "exchange/interface_list_form.h"
#include "select_append_mode_form.h"
#include "settings/bp_config.h"
#include "settings/library_settings.h"
#include "ui/message_box.h"
#include "ui/modal_driver.h"
#include "util/folders.h"
#include "util/translate.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QThread>
#include <QTimeEdit>
#include <QTimer>
#include <cstdio>
#include <functional>

namespace {

using namespace pulvo;

constexpr int kPort = 200;
int gFailures = 0;

bool Save(QWidget* window, const QString& path) {
  QCoreApplication::processEvents();
  const bool saved = window->grab().save(path);
  std::fprintf(stderr, "%s %s\n", saved ? "saved" : "could not save", qPrintable(path));
  if (!saved) ++gFailures;
  return saved;
}

template <typename Condition>
bool WaitFor(Condition condition, int ms = 10000) {
  QElapsedTimer t;
  t.start();
  while (!condition() && t.elapsed() < ms) {
    QCoreApplication::processEvents();
    QThread::msleep(5);
  }
  return condition();
}

// The whole screen: a dialog and the window under it.
bool SaveScreen(const QString& path) {
  QCoreApplication::processEvents();
  QScreen* screen = QGuiApplication::primaryScreen();
  const bool saved = screen != nullptr && screen->grabWindow(0).save(path);
  std::fprintf(stderr, "%s %s\n", saved ? "saved" : "could not save", qPrintable(path));
  if (!saved) ++gFailures;
  return saved;
}

bool ChooseSimulator(const TInterfacePortFilter&, TPortDeviceType& kind, int16_t& port) {
  kind = pdt_COM;
  port = kPort;
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: exchange_screenshot <monitor simulator program> <picture.png>\n");
    return 2;
  }
  const QString base = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath().chopped(4);
  SetMessageBoxHandler([](QWidget*, const QString& text, const QString& caption, unsigned) {
    std::fprintf(stderr, "message: %s: %s\n", qPrintable(caption), qPrintable(text));
    return IDOK;
  });

  QProcess simulator;
  simulator.start(QString::fromLocal8Bit(argv[1]), {"--record", "1", "--hours", "3"});
  if (!simulator.waitForStarted(5000) || !simulator.waitForReadyRead(5000)) {
    std::fprintf(stderr, "the simulator did not start\n");
    return 1;
  }
  const QString device = QString::fromUtf8(simulator.readLine()).trimmed();
  qputenv("SFYGOX_COM_PORTS", QStringLiteral("%1=%2").arg(kPort).arg(device).toUtf8());

  // In the interface language of the settings, as the program starts.
  InitTranslation();
  LoadLanguageSettings();
  UseLanguage(LanguageCode);
  LoadAllSettings();
  const QString archive = ProgramFolder() + QStringLiteral("KVF/");
  QDir().mkpath(archive);

  // The connection dialog in its classic view, with the COM choice and the simulator's port.
  {
    TfrInterfaceList list;
    list.show();
    WaitFor([&] { return !list.SearchRunning(); });
    if (QAbstractButton* com = list.TypeButtons->button(0)) com->click();
    WaitFor([&] { return !list.SearchRunning(); });
    for (int row = 0; row < list.ListView->count(); ++row)
      if (list.ListView->item(row)->text() == QStringLiteral("COM%1").arg(kPort)) list.ListView->setCurrentRow(row);
    Save(&list, base + QStringLiteral("-connection.png"));
    list.reject();
  }

  // A read.
  {
    TExchDialogForm wizard;
    wizard.ChooseInterface = ChooseSimulator;
    wizard.SetFilePath(archive);
    wizard.SetExchangeMode(emReading);
    wizard.BeginMess();
    wizard.show();
    Save(&wizard, base + QStringLiteral("-read-start.png"));
    wizard.Next();
    Save(&wizard, base + QStringLiteral("-read-state.png"));
    bool progressSaved = false;
    QObject::connect(wizard.Gauge, &QProgressBar::valueChanged, [&](int percent) {
      if (progressSaved || percent < 30) return;
      progressSaved = true;
      Save(&wizard, base + QStringLiteral("-read-progress.png"));
    });
    wizard.Next();
    if (!progressSaved) ++gFailures;
    Save(&wizard, base + QStringLiteral("-read-done.png"));
    wizard.Next();
  }

  // The wizard as the program runs it, with its own dialogs: the connection dialog after "Next", and
  // the question about the file the read above wrote. Each is pictured over the wizard, whole screen.
  {
    TExchDialogForm wizard;
    wizard.SetFilePath(archive);
    wizard.SetExchangeMode(emReading);
    wizard.BeginMess();
    wizard.show();
    bool connectionSaved = false, appendSaved = false;
    ModalDriver driver([&](ModalDriver& d) {
      if (TfrInterfaceList* list = InterfaceListDialog(); list != nullptr && list->isVisible()) {
        if (list->SearchRunning()) return false;
        if (QAbstractButton* com = list->TypeButtons->button(0); com != nullptr && !com->isChecked()) {
          com->click();
          return false;
        }
        int row = -1;
        for (int r = 0; r < list->ListView->count(); ++r)
          if (list->ListView->item(r)->text() == QStringLiteral("COM%1").arg(kPort)) row = r;
        if (row < 0) return false;
        list->ListView->setCurrentRow(row);
        if (!connectionSaved) connectionSaved = SaveScreen(base + QStringLiteral("-wizard-connection.png"));
        d.Click(list->OkButton);
        return false;
      }
      for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* question = qobject_cast<TSelectAppendModeForm*>(window);
        if (question == nullptr || !question->isVisible()) continue;
        appendSaved = SaveScreen(base + QStringLiteral("-wizard-append.png"));
        d.Click(question->CancelButton);
        return true;
      }
      return false;
    }, 20000);
    wizard.Next();
    if (wizard.Pages->currentWidget() == wizard.StatePage) wizard.Next();
    if (!connectionSaved || !appendSaved) ++gFailures;
    wizard.reject();
  }

  // The question about a file that is already there.
  {
    TSelectAppendModeForm question;
    question.EnsureContents();
    question.Label1->setText(TSelectAppendModeForm::QuestionText(archive + QStringLiteral("SIM00002.kvf")));
    question.show();
    Save(&question, base + QStringLiteral("-append.png"));
  }

  // A programming.
  {
    TExchDialogForm wizard;
    wizard.ChooseInterface = ChooseSimulator;
    wizard.SetOnGetNewID([](QString& id) { id = QStringLiteral("Y3F05"); });
    wizard.SetFilePath(archive);
    wizard.SetExchangeMode(emProgramming);
    wizard.BeginMess();
    wizard.show();
    wizard.Next();
    Save(&wizard, base + QStringLiteral("-prog-state.png"));
    wizard.Next();
    wizard.NameEdit->setText(QStringLiteral("Petrova"));
    wizard.DayFromEdit->setTime(QTime(0, 0));
    wizard.DayToEdit->setTime(QTime(23, 59));
    Save(&wizard, base + QStringLiteral("-prog-page.png"));
    wizard.Next();
    Save(&wizard, base + QStringLiteral("-prog-done.png"));
    if (!wizard.ExchangeResult()) ++gFailures;
    wizard.Next();
  }

  // An error: the user left the connection dialog.
  {
    TExchDialogForm wizard;
    wizard.ChooseInterface = [](const TInterfacePortFilter&, TPortDeviceType&, int16_t&) { return false; };
    wizard.SetFilePath(archive);
    wizard.SetExchangeMode(emReading);
    wizard.BeginMess();
    wizard.show();
    wizard.Next();
    Save(&wizard, base + QStringLiteral("-error.png"));
    wizard.reject();
  }

  FreeInterfaceListDialog();
  simulator.terminate();
  simulator.waitForFinished(3000);
  return gFailures == 0 ? 0 : 1;
}
