/*
 * Connects the program to outside systems and keeps the state of each link. TBPConnect copies its
 * settings into its Client before connecting, and reports commands and stops through optional
 * callbacks. THL7 opens a socket for one message, waits for the answer and leaves the outcome in
 * SendStatus. Connecting and waiting block the calling thread.
 */
#include "standins/links.h"

#include "settings/bp_config.h"
#include "ui/message_box.h"
#include "util/folders.h"
#include "util/translate.h"

#include <QJsonValue>
#include <QTcpSocket>

namespace pulvo {

// A missing key, or a value that isn't a string, gives an empty string: the number 5 reads as "".
QString JsonGetStr(const QJsonObject& object, const QString& key) { return object.value(key).toString(); }

void JsonSetStr(QJsonObject& object, const QString& key, const QString& text) { object.insert(key, text); }

// ---- TBPWebSockClient ---------------------------------------------------------------------------

TBPWebSockClient::TBPWebSockClient() = default;
TBPWebSockClient::~TBPWebSockClient() = default;

// A live connection is reused; otherwise a new socket replaces the old one. The call waits up to
// 2000 ms and returns false if no connection is made by then.
bool TBPWebSockClient::Connect() {
  if (Connected()) return true;
  FSocket = std::make_unique<QTcpSocket>();
  FSocket->connectToHost(Host, Port);
  return FSocket->waitForConnected(2000);
}

void TBPWebSockClient::Disconnect() {
  if (FSocket) FSocket->abort();
}

// Disconnect keeps the socket object, so both its existence and its state have to be checked.
bool TBPWebSockClient::Connected() const {
  return FSocket && FSocket->state() == QAbstractSocket::ConnectedState;
}

// ---- TBPConnect ---------------------------------------------------------------------------------

void TBPConnect::SetEnabled(bool enabled) {
  Enabled = enabled;
  if (enabled)
    Start();
  else
    Stop();
}

void TBPConnect::UpdateSettings() {
  Scenario = BPConnectSettings.Scenary;
  ServerPort = BPConnectSettings.BPServerPort;
  Client.Host = BPConnectSettings.PServerHost;
  Client.Port = BPConnectSettings.PServerPort;
  Log(QStringLiteral("ServerTCP Port: ") + QString::number(ServerPort));
  Log(QStringLiteral("ClientTCP Host: ") + Client.Host);
  Log(QStringLiteral("ClientTCP Port: ") + QString::number(Client.Port));
}

void TBPConnect::Start() {
  Ready = false;
  UpdateSettings();
  Ready = Client.Connect();
  // Without the keep-alive hand-shake of the web-socket protocol the connection is not kept.
  Client.Disconnect();
  Ready = false;
}

// The callback runs last, when the link is already down and Ready is false.
void TBPConnect::Stop() {
  Client.Disconnect();
  Ready = false;
  if (FOnStop) FOnStop();
}

void TBPConnect::GetPersonData(const QJsonObject&) {
  PatFamilyName.clear();
  PatPersonalName.clear();
  PatPatronymicName.clear();
  PatSex = 3;
}

bool TBPConnect::SaveKVF(const QString&, const QJsonObject&) { return false; }

// The callback takes no arguments, so the command and its parameters must be stored before it
// runs.
void TBPConnect::SetCommand(TBPConnectCommand command, const QJsonObject& params) {
  Command = command;
  CommParams = params;
  if (FOnCommand) FOnCommand();
}

QString TBPConnect::TempFolder() { return ProgramFolder() + QStringLiteral("TEMP/BPConnect/"); }

// ---- TMicard ------------------------------------------------------------------------------------

namespace {
bool g_micardReadyForTests = false;
}  // namespace

void TMicard::Init(const QStringList&) {}

bool TMicard::GetReady() const { return g_micardReadyForTests; }

void TMicard::SetReadyForTests(bool ready) { g_micardReadyForTests = ready; }

void TMicard::SaveConclusion(TConclusionProcessType, const QString& text) {
  if (!CheckPermission(kMicardPermissionSaveConclusion)) {
    ShowErrorBox(TranslateText("You do not have the required permissions to perform that operation"));
    return;
  }
  SentConclusions << text;
}

// ---- THL7 ---------------------------------------------------------------------------------------

void THL7::UpdateSettings() {
  FHost = HL7Settings.HL7RemoteHost;
  FPort = HL7Settings.HL7RemotePort;
}

// Types other than mtNOOP give an empty string, which SendMessage turns down with ssBadMessage.
QString THL7::CreateMessage(TSfygoMessageType type) const {
  return type == mtNOOP ? QStringLiteral("NOOP") : QString();
}

// Connecting, writing and waiting for the answer can each take up to TimeoutMs, so a call may
// block for about three times that.
QString THL7::SendMessage(const QString& message, THL7Version) {
  SendStatusError.clear();
  if (message.isEmpty()) {
    SendStatus = ssBadMessage;
    return {};
  }
  QTcpSocket socket;
  socket.connectToHost(FHost, FPort);
  if (!socket.waitForConnected(TimeoutMs)) {
    SendStatus = ssConnError;
    return {};
  }
  // MLLP: vertical tab, the message, file separator and carriage return.
  const QByteArray frame = QByteArray("\x0b") + message.toUtf8() + QByteArray("\x1c\r");
  if (socket.write(frame) != frame.size() || !socket.waitForBytesWritten(TimeoutMs)) {
    SendStatus = ssConnError;
    return {};
  }
  if (!socket.waitForReadyRead(TimeoutMs)) {
    SendStatus = ssBadAnswer;
    return {};
  }
  const QByteArray answer = socket.readAll();
  // Only the leading vertical tab is checked, and the text is returned in both cases, so callers
  // have to look at SendStatus.
  SendStatus = answer.startsWith('\x0b') ? ssOK : ssBadAnswer;
  return QString::fromUtf8(answer);
}

}  // namespace pulvo
