// Stand-ins for the links with medical information systems (subsystem 8): the web-socket MIS link, the
// integration-library link and the HL7 facade, with the interface the frame and the user settings
// dialog use. They connect over TCP where the frame's tests need it and do nothing else.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class QTcpSocket;

namespace pulvo {

QString JsonGetStr(const QJsonObject& object, const QString& key);
void JsonSetStr(QJsonObject& object, const QString& key, const QString& text);

// ---- The web-socket MIS link ----------------------------------------------------------------------

enum TBPConnectCommand { cmUnknown, cmMonSelect, cmMonSetup, cmMonRead, cmKVFView };

class TBPWebSockClient {
 public:
  TBPWebSockClient();
  ~TBPWebSockClient();
  QString Host;
  uint16_t Port = 0;
  // Opens the TCP connection unless it is open; errors are swallowed. True when it is open afterwards.
  bool Connect();
  void Disconnect();
  bool Connected() const;

 private:
  std::unique_ptr<QTcpSocket> FSocket;
};

class TBPConnect {
 public:
  TBPConnect() = default;

  void SetOnEventLog(std::function<void(const QString&)> handler) { FOnEventLog = std::move(handler); }
  void SetOnCommand(std::function<void()> handler) { FOnCommand = std::move(handler); }
  void SetOnStart(std::function<void()> handler) { FOnStart = std::move(handler); }
  void SetOnStop(std::function<void()> handler) { FOnStop = std::move(handler); }

  bool Init() { return true; }
  void SetEnabled(bool enabled);
  void Start();
  void Stop();
  // Copies BPConnectSettings into the link and logs the ports and host.
  void UpdateSettings();

  // Fills the patient's name parts and sex from the information system.
  void GetPersonData(const QJsonObject& params);
  // True when the file was sent.
  bool SaveKVF(const QString& dataFile, const QJsonObject& params);
  // Stores a command and fires OnCommand.
  void SetCommand(TBPConnectCommand command, const QJsonObject& params = {});
  // Sends the conclusion of the open record as the link's "Conclusion" event; true when the information
  // system took it. The stand-in hands it to ConclusionSender (none: not sent).
  bool SaveConclusion(const QString& text) { return ConclusionSender ? ConclusionSender(text) : false; }
  std::function<bool(const QString&)> ConclusionSender;

  // The folder where the link keeps the files the information system sends for viewing.
  static QString TempFolder();

  TBPWebSockClient Client;
  bool Enabled = false;
  bool Ready = false;
  TBPConnectCommand Command = cmUnknown;
  QJsonObject CommParams;
  QString PatFamilyName, PatPersonalName, PatPatronymicName;
  int PatSex = 3;
  uint16_t ServerPort = 0;
  uint16_t Scenario = 0;

 private:
  void Log(const QString& line) {
    if (FOnEventLog) FOnEventLog(line);
  }
  std::function<void(const QString&)> FOnEventLog;
  std::function<void()> FOnCommand, FOnStart, FOnStop;
};

// ---- The integration-library link ----------------------------------------------------------------

enum TMicardTask { mtUnknown, mtExam, mtResult, mtView };
enum TConclusionProcessType { cpText, cpPdf };
// The permission of a role to save a conclusion.
inline constexpr int kMicardPermissionSaveConclusion = 2;

class TMicard {
 public:
  // Loads the integration library and reads the command line ("--mode=1", "--integration_url=",
  // "--mid="). The library is not part of this installation, so the link is never ready here.
  void Init(const QStringList& arguments);
  bool GetReady() const;
  void Start() {}
  void SendResult(const QString&) {}
  void ViewResult(int32_t) {}
  TMicardTask Task = mtUnknown;
  // True when every asked bit is among the role bits of the current task.
  bool CheckPermission(int bits) const { return (RoleBits & bits) == bits; }
  int RoleBits = 0;
  // Sends the conclusion of the open record; without the permission an error box and nothing is sent.
  // The stand-in keeps what it would send.
  void SaveConclusion(TConclusionProcessType type, const QString& text);
  QStringList SentConclusions;

  // Tests drive the frame as the information system would.
  static void SetReadyForTests(bool ready);
};

// ---- HL7 -------------------------------------------------------------------------------------------

enum TSendStatus { ssUnknown, ssOK, ssConnError, ssBadMessage, ssCommunicationError, ssBadAnswer,
                   ssServerRejectedError };
enum TSfygoMessageType { mtUnknownMessage, mtNOOP, mtAddPatient, mtAddExam };
enum THL7Version { hl7_current, hl7_2x };

class THL7 {
 public:
  bool Init() { return true; }
  // Takes HL7Settings for the next message.
  void UpdateSettings();
  QString CreateMessage(TSfygoMessageType type) const;
  // Sends over TCP with MLLP framing and waits for an answer; SendStatus tells the outcome.
  QString SendMessage(const QString& message, THL7Version version);
  TSendStatus SendStatus = ssUnknown;
  QString SendStatusError;
  // How long SendMessage waits for the connection and for the answer.
  int TimeoutMs = 3000;

 private:
  QString FHost;
  uint16_t FPort = 0;
};

}  // namespace pulvo
