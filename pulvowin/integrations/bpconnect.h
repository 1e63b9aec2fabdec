// The link with a regional medical information system through JSON texts in web-socket text frames.
// The information system delivers requests to the link's own server: a service request for a patient
// ("EvnUslugaPar"), after which the user programs a monitor for that patient, and a DICOM file that
// carries a monitoring-data file ("FileDicom"), which the program opens for viewing and the conclusion.
// Through its client the link asks for a person's data, sends back the data file read from the monitor
// (wrapped as DICOM) and the conclusion text. One scenario exists, VIVOVI.
//
// Requests are decoded on the server's thread; the request's fields are taken over and the resulting
// command handed to the main window on the user-interface thread (a one-shot 10 ms timer), and log lines
// are queued to it too. Client messages are sent from the user-interface thread.
#pragma once

#include "integrations/websocket_client.h"
#include "integrations/websocket_server.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

namespace pulvo {

enum TBPConnectScenary { scVIVOVI };
// The "error_code" of the server's answer to a request: 0 when nothing failed (an event the link does not
// know, and every request outside the scenario, are no failure: they are answered 0 and only reset the
// command); else the answer has an "error_msg" too.
inline constexpr int kErrorBadRequest = 1;  // the message is no JSON object
inline constexpr int kErrorDicom = 3;       // a "FileDicom" whose file carries no monitoring record
// The most of a request's own text (its event name) that the log repeats.
inline constexpr qsizetype kMaxEchoedChars = 100;
enum TBPConnectCommand { cmUnknown, cmMonSelect, cmMonSetup, cmMonRead, cmKVFView };

class TBPConnect : public QObject {
  Q_OBJECT
 public:
  TBPConnect();
  ~TBPConnect() override;

  void SetOnEventLog(std::function<void(const QString&)> handler) { FOnEventLog = std::move(handler); }
  void SetOnCommand(std::function<void()> handler) { FOnCommand = std::move(handler); }
  void SetOnStart(std::function<void()> handler) { FOnStart = std::move(handler); }
  void SetOnStop(std::function<void()> handler) { FOnStop = std::move(handler); }

  bool Init() { return true; }
  // Stores the flag and starts (true) or stops (false) the link.
  void SetEnabled(bool enabled);
  // The server listens; the client tests once that the information system is reachable (Ready).
  void Start();
  void Stop();
  // Scenario, own server (address, port, who may connect) and the information system's host and port
  // from the settings.
  void UpdateSettings();
  // Fires the log event on the user-interface thread (lines from another thread are queued to it).
  void EventLog(const QString& line);

  // Stores the command and fires the command event.
  void SetCommand(TBPConnectCommand command);
  // Hands the command to the user-interface thread through the one-shot timer.
  void PostCommand(TBPConnectCommand command);

  static QString ScenaryToStr(int scenario);
  // For VIVOVI: the monitor holds the requested service (EventId, blanks at the ends ignored).
  bool CheckPatient(const QString& id) const;
  static QString DateToDicomDate(const QDate& date);
  static QString TimeToDicomTime(const QTime& time);
  void ClearPerson();
  // Asks the information system for the person of the service request; the answer object (its "params"
  // fill the person fields), or nothing.
  std::optional<QJsonObject> GetPersonData(const QString& id);
  // Sends the data file, wrapped as DICOM, for the service request named by "EventId" of the parameters;
  // true when the information system answered "error_code" 0.
  bool SaveKVF(const QString& fileName, const QJsonObject& params);
  // Sends the conclusion text; true when the information system answered "error_code" 0.
  bool SaveConclusion(const QString& text);

  // The link's own work folder: the DICOM file received or to be sent and the data file inside it.
  static QString TempFolder();

  bool Enabled = false;
  bool Ready = false;
  bool KeepAlive = false;
  TBPConnectCommand Command = cmUnknown;
  QJsonObject CommParams;
  uint16_t Scenario = scVIVOVI;
  QString EventId, PersonId, PatFamilyName, PatPersonalName, PatPatronymicName, MedPersonalId;
  int PatAge = 0;
  int PatSex = 3;
  // Set by the exchange wizard when it reads a monitor for the link.
  QString DeviceID;
  QDateTime DateTimeInit;

  TBPWebSockServer Server;
  TBPWebSockClient Client;

 private:
  // The server's message handler (on the server's thread): records the request and answers.
  void DoWSCommand(TPackDataType type, const QString& text, QString& response);
  void ReadRequestParams(const QJsonObject& params);
  // The answer's "error_code" reads "0".
  static bool AnsweredOk(const QString& answer);

  std::function<void(const QString&)> FOnEventLog;
  std::function<void()> FOnCommand, FOnStart, FOnStop;
  QTimer timer1;
  TBPConnectCommand sel_command = cmUnknown;
};

}  // namespace pulvo
