// The link through the outside integration library of a medical information system: the information
// system starts Pulvowin with "--mode=1", "--integration_url=<address>" and "--mid=<module id>"; Pulvowin
// then loads the library, announces itself ("ready"), receives tasks ("exam": program a monitor for a
// patient or read it and send the data back; "view": open a data file sent with the task for viewing and
// the conclusion) and sends results (the data file, or the conclusion as text and then as PDF). The
// information system answers "ok" or "error". Everything runs on the user-interface thread; the library
// is polled every 10 ms between a send and the next message received.
#pragma once

#include "integrations/mint_library.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

namespace pulvo {

enum TMicardTask { mtUnknown, mtExam, mtResult, mtView };
enum TMicardOperation { moNone, moSaveConclusion };
enum TConclusionProcessType { cpText, cpPdf };
// The permission bits of a task's role: monitor work, and saving the conclusion.
inline constexpr int kMicardPermissionMonitor = 1;
inline constexpr int kMicardPermissionSaveConclusion = 2;

class TMicard : public QObject {
  Q_OBJECT
 public:
  // What the link asks of the program around it; the main window fills these.
  struct THost {
    std::function<void()> ProgramMonitor;               // the main window's "Upload..."
    std::function<void()> ReadMonitor;                  // the main window's "Download..."
    std::function<void(const QString& file)> OpenFile;  // opens a data file for viewing
    std::function<void()> CloseFile;                    // closes the open examination
    std::function<void()> Quit;                         // ends the program
    std::function<void(bool)> EnableMonitorActions;     // "Download..." and "Upload..."
    std::function<int()> ChooseAction;                  // the action dialog: 1 upload, 2 download, -1 none
    // The report of the open examination (its edits copied in first) as PDF; false without one.
    std::function<bool(const QString& pdfFile)> ExportOpenReport;
  };

  TMicard();
  ~TMicard() override;

  // Reads the switches of the command line; only with all three (the integration mode) loads the library
  // (default: "libmint.so" in the program's folder) and initialises it with the address. Returns Ready.
  bool Init(const QStringList& arguments, const QString& libraryFile = {});
  bool GetReady() const;
  // Announces the program ("ready") and waits for the first task.
  void Start();
  bool CheckPermission(int bits) const { return (Role & bits) == bits; }
  // The monitor holds the task's patient ("cito" matches any).
  bool CheckPatient(const QString& patNumber) const;
  // Sends the data file as the result of an "exam" task.
  void SendResult(const QString& kvfFileName);
  // Sends the conclusion; without the permission an error box, and nothing is sent.
  void SaveConclusion(TConclusionProcessType type, const QString& text);
  // Writes the task's patient, physician and conclusion into the file opened for a "view" task.
  void ViewResult(int32_t fileHandle);
  // The conclusion the task's physician wrote before, if any.
  QString GetConclusion() const;
  // The data file of a "view" task, and the one a result task reads the monitor into.
  static QString TempKvfFile();
  // Handles one message of the information system.
  void DoMessage(const QJsonObject& io);

  THost Host;
  TMicardTask Task = mtUnknown;
  TMicardOperation CurrOperation = moNone;
  TConclusionProcessType CurrConclusionProcessType = cpText;
  QString PatNumber, PatFamilyName, PatPersonalName, PatPatronymicName, PatGen;
  int PatAge = 0;
  int Role = 0;
  // Set by the exchange wizard when it reads a monitor for a result task.
  QString DeviceID;
  QDateTime DateTimeInit;
  QString TmpKVFFileName;
  QString TmpConclusionText;

 private:
  // The common frame and the message as sent.
  void Send(const QString& type, const std::optional<QString>& task);
  void ReceiveMessage();
  void ReadTimerTick();
  QString DeviceText() const;
  void TakePatient(const QJsonObject& patient, bool withName);

  TMintLibrary FLibrary;
  QString mode, url, mid;
  std::unique_ptr<QTimer> read_timer;
  std::optional<QJsonObject> contextObj;
  std::optional<QJsonObject> examObj;
};

}  // namespace pulvo
