/*
 * Links the program with an information system in both directions: a server takes requests, and a
 * client sends questions and results. Start applies the settings, opens the server and tries the
 * client; Stop closes both. A request is decoded in DoWSCommand on the server's thread, then its
 * fields and command are queued to this object's thread, where PostCommand and a short timer lead
 * to SetCommand and the program's handler. SaveKVF and SaveConclusion send results and count them
 * as delivered only when the answer carries error code 0.
 */
#include "integrations/bpconnect.h"

#include "integrations/dicom_tools.h"
#include "integrations/dicom_values.h"
#include "integrations/json_utils.h"
#include "integrations/text_start.h"
#include "settings/bp_config.h"
#include "util/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

namespace pulvo {
namespace {

const QString kWorkDicom = QStringLiteral("bpconntmp.dcm");
const QString kWorkKvf = QStringLiteral("bpconntmp.kvf");

// Breaks the Base64 text into lines of 76 characters, with a line break between lines and none
// after the last. 100 bytes give 136 characters, so one line of 76 and one of 60; no data gives an
// empty text.
QString Mime64(const QByteArray& data) {
  const QByteArray flat = data.toBase64();
  QByteArray lines;
  for (qsizetype i = 0; i < flat.size(); i += 76) {
    if (i > 0) lines += "\r\n";
    lines += flat.mid(i, 76);
  }
  return QString::fromLatin1(lines);
}

}  // namespace

TBPConnect::TBPConnect() {
  // sel_command holds a single command and each start begins the interval anew, so of two commands
  // posted within 10 ms the later one is delivered.
  timer1.setSingleShot(true);
  timer1.setInterval(10);
  connect(&timer1, &QTimer::timeout, this, [this] { SetCommand(sel_command); });
  Server.OnEventLog = [this](const QString& line) { EventLog(line); };
  // The binary part of a message is not passed on; DoWSCommand works from the text and must fill
  // the response before it returns.
  Server.OnWebSockCommand = [this](TPackDataType type, const QString& text, const QByteArray&, QString& response) {
    DoWSCommand(type, text, response);
  };
  Client.OnEventLog = [this](const QString& line) { EventLog(line); };
}

TBPConnect::~TBPConnect() {
  // The server's thread, which calls back into this object, ends before any part of it goes.
  Server.SetActive(false);
}

void TBPConnect::SetEnabled(bool enabled) {
  Enabled = enabled;
  if (enabled)
    Start();
  else
    Stop();
}

void TBPConnect::UpdateSettings() {
  const TBPConnectSettings& s = BPConnectSettings;
  Scenario = s.Scenary;
  // The server is stopped while its address, port and access list are replaced, so its thread does
  // not use them half changed. Nothing here starts it again: after a call from elsewhere than
  // Start it stays off.
  Server.SetActive(false);
  Server.Address = QHostAddress(s.BPServerAddress.trimmed());
  // An address that cannot be parsed, an empty one too, falls back to the loopback address, so the
  // server is then reached from this machine alone.
  if (Server.Address.isNull()) Server.Address = QHostAddress::LocalHost;
  Server.Port = s.BPServerPort;
  Server.Access.Token = s.BPServerToken;
  // Commas, blanks and line ends all separate origins, in any number; an empty setting gives an
  // empty list.
  Server.Access.Origins = s.BPServerOrigins.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
  Client.Host = s.PServerHost;
  Client.Port = s.PServerPort;
  EventLog(QStringLiteral("ServerTCP Port: ") + QString::number(Server.Port));
  EventLog(QStringLiteral("ClientTCP Host: ") + Client.Host);
  EventLog(QStringLiteral("ClientTCP Port: ") + QString::number(Client.Port));
}

void TBPConnect::Start() {
  Ready = false;
  UpdateSettings();
  // A server that cannot listen is logged but does not end the start: the client is tried all the
  // same, and Ready depends on the client alone.
  if (!Server.SetActive(true))
    EventLog(QStringLiteral("ServerTCP cannot listen on ") + Server.Address.toString() + u':' +
             QString::number(Server.Port));
  else if (Server.Access.Token.isEmpty() && !Server.Address.isLoopback())
    EventLog(QStringLiteral("ServerTCP refuses every peer: no access token is set for a server that is not "
                            "on the loopback address"));
  Ready = Client.Connect();
  if (!Ready) return;
  // With KeepAlive the connection stays open, and Ready also needs the handshake; FOnStart is
  // called in this case only. Without KeepAlive Ready stays true after the trial connection is
  // closed.
  if (KeepAlive) {
    Ready = Client.SwitchToHandShake();
    if (Ready) {
      EventLog(QStringLiteral("BPConnect is ready"));
      if (FOnStart) FOnStart();
    }
    return;
  }
  // The connection only tells that the information system can be reached.
  Client.Disconnect();
}

void TBPConnect::Stop() {
  Server.SetActive(false);
  Client.Disconnect();
  Ready = false;
  // The handler is called at each stop, also when the link never became ready.
  if (FOnStop) FOnStop();
}

void TBPConnect::EventLog(const QString& line) {
  // Lines also come from the server's thread. They are queued with a copy of the text, so
  // FOnEventLog is called on this object's thread alone and the sender does not wait for it.
  if (QThread::currentThread() != thread()) {
    QMetaObject::invokeMethod(this, [this, line] { EventLog(line); }, Qt::QueuedConnection);
    return;
  }
  if (FOnEventLog) FOnEventLog(line);
}

void TBPConnect::SetCommand(TBPConnectCommand command) {
  // Set before the call, because the handler gets no argument and has to read the command from
  // here.
  Command = command;
  if (FOnCommand) FOnCommand();
}

// Returns before the command is carried out. A QTimer must be started on its own thread, so this
// may be called only on the thread of this object; DoWSCommand gets there through a queued call.
void TBPConnect::PostCommand(TBPConnectCommand command) {
  sel_command = command;
  timer1.start();
}

QString TBPConnect::ScenaryToStr(int scenario) { return scenario == scVIVOVI ? QStringLiteral("VIVOVI") : QString(); }

// Compares with the event identifier read last, from a request or from an answer to GetPersonData.
// Outside the scenario no identifier fits.
bool TBPConnect::CheckPatient(const QString& id) const {
  return Scenario == scVIVOVI && EventId.trimmed() == id.trimmed();
}

QString TBPConnect::DateToDicomDate(const QDate& date) {
  return QString::number(date.year()) + date.toString(QStringLiteral("MMdd"));
}

QString TBPConnect::TimeToDicomTime(const QTime& time) { return time.toString(QStringLiteral("hhmmss")); }

void TBPConnect::ClearPerson() {
  EventId.clear();
  PersonId.clear();
  PatFamilyName.clear();
  PatPersonalName.clear();
  PatPatronymicName.clear();
  PatSex = 3;
  MedPersonalId.clear();
}

void TBPConnect::ReadRequestParams(const QJsonObject& params) {
  EventId = JsonGetStr(params, QStringLiteral("EvnUslugaPar_id"));
  PersonId = JsonGetStr(params, QStringLiteral("Person_id"));
  PatFamilyName = JsonGetStr(params, QStringLiteral("PersonSurName_SurName"));
  PatPersonalName = JsonGetStr(params, QStringLiteral("PersonFirName_FirName"));
  PatPatronymicName = JsonGetStr(params, QStringLiteral("PersonSecName_SecName"));
  PatSex = JsonGetInt(params, QStringLiteral("Person_Sex_id"));
  PatAge = AgeFromIsoDate(JsonGetStr(params, QStringLiteral("PersonBirthDay_BirthDay")));
  // A message without this field leaves the earlier value in place for SaveConclusion to send.
  // GetPersonData clears the fields beforehand, so there a missing field ends as an empty text.
  if (JsonHasKey(params, QStringLiteral("MedPersonal_id"))) MedPersonalId = JsonGetStr(params, QStringLiteral("MedPersonal_id"));
}

QString TBPConnect::TempFolder() { return ProgramFolder() + QStringLiteral("TEMP/BPConnect/"); }

// ---- Requests of the information system (on the server's thread) -------------------------------------

void TBPConnect::DoWSCommand(TPackDataType type, const QString& text, QString& response) {
  // The answer tells what became of the request: 0 carried out, else the error it met and why.
  QString error;
  int code = 0;
  // Only the first error is kept, so a later one cannot hide the cause.
  const auto fail = [&](int c, const QString& why) {
    if (code == 0) code = c, error = why;
  };
  QString event;
  std::optional<QJsonObject> message;
  // Outside the scenario a request is not read at all.
  if (Scenario == scVIVOVI) {
    // A message of another type than text is treated like text that is no JSON object.
    message = type == pdtTEXT ? JsonParseObject(text.toUtf8()) : std::nullopt;
    if (!message) {
      EventLog(QStringLiteral("Receive bad command (json incorrect)"));
      fail(kErrorBadRequest, QStringLiteral("the request is no JSON object"));
    }
  }
  if (message) event = JsonGetStr(*message, QStringLiteral("event"));
  QJsonObject params = message ? message->value(QStringLiteral("params")).toObject() : QJsonObject();

  TBPConnectCommand command = cmUnknown;
  if (event == u"EvnUslugaPar") {
    command = cmMonSetup;
  } else if (event == u"FileDicom") {
    // The received file is written and converted here, in the link's own folder, under fixed names: no
    // name that came with the request reaches the file system.
    const QString folder = TempFolder();
    QDir().mkpath(folder);
    const QString dcm = folder + kWorkDicom;
    const QString kvf = folder + kWorkKvf;
    // Leftovers of an earlier request go first, so that a failed write or conversion cannot pass
    // off an old record as the new one.
    QFile::remove(dcm);
    QFile::remove(kvf);
    // The path travels with the request's fields into CommParams, where the handler of the view
    // command can find it. For that reason the converted file is left in place below, while the
    // DICOM file is removed.
    JsonSetStr(params, QStringLiteral("KVFFile"), kvf);
    QFile file(dcm);
    if (file.open(QIODevice::WriteOnly)) {
      // The decoder skips characters outside the Base64 alphabet, so line breaks in the text do no
      // harm.
      file.write(QByteArray::fromBase64(JsonGetStr(params, QStringLiteral("FileDicom")).toLatin1()));
      file.close();
    }
    TDICOM_KVF converter;
    if (converter.dcm2kvf(dcm, kvf)) {
      command = cmKVFView;
    } else {
      EventLog(QStringLiteral("Error convert dcm2kvf (") + converter.LastError() + u')');
      fail(kErrorDicom, QStringLiteral("the DICOM file carries no monitoring record (") + converter.LastError() + u')');
    }
    QFile::remove(dcm);
  }
  // The answer is formed before the queued part below has run, so code 0 does not wait for the
  // command's handler.
  response = code == 0 ? QStringLiteral("{\"error_code\": 0}")
                       : TOrderedJson().Int(QStringLiteral("error_code"), code).Str(QStringLiteral("error_msg"), error).ToString();
  // A DICOM file that failed to convert still counts as known: its fields are taken over, but no
  // command is posted. For any other event without a command only Command is reset.
  const bool known = command != cmUnknown || event == u"FileDicom";
  // The request's fields are taken over on the user-interface thread, where they are read.
  QMetaObject::invokeMethod(
      this,
      [this, params, known, command] {
        Command = cmUnknown;
        if (!known) return;
        CommParams = params;
        ReadRequestParams(params);
        if (command != cmUnknown) PostCommand(command);
      },
      Qt::QueuedConnection);
  EventLog(QStringLiteral("Receive Message: ") + TextStart(event, kMaxEchoedChars) + QStringLiteral(" [") +
           ScenaryToStr(Scenario) + u']');
}

// ---- Messages to the information system ---------------------------------------------------------------

bool TBPConnect::AnsweredOk(const QString& answer) {
  // The key is looked for before its value, so an answer without a code is a failure, as is one
  // that is no JSON object, an empty text included.
  const std::optional<QJsonObject> object = JsonParseObject(answer.toUtf8());
  return object && JsonHasKey(*object, QStringLiteral("error_code")) &&
         JsonGetStr(*object, QStringLiteral("error_code")) == u"0";
}

std::optional<QJsonObject> TBPConnect::GetPersonData(const QString& id) {
  // Cleared before the question is sent, so that a failed one does not leave the former patient's
  // names and identifiers standing beside the new event.
  ClearPerson();
  if (Scenario != scVIVOVI) return std::nullopt;
  const QString request = TOrderedJson()
                              .Str(QStringLiteral("event"), QStringLiteral("getPersonData"))
                              .Object(QStringLiteral("params"), TOrderedJson().Str(QStringLiteral("EvnUslugaPar_id"), id))
                              .ToString();
  const std::optional<QJsonObject> answer = JsonParseObject(Client.SendHSCommand(pdtTEXT, request).toUtf8());
  if (answer) ReadRequestParams(answer->value(QStringLiteral("params")).toObject());
  return answer;
}

// Works on a copy in the link's folder: it asks for the person, converts the copy to DICOM and
// sends it as Base64 text. The steps are nested instead of returning early, so that once the copy
// is made every failure still reaches the removal of the work files. True means that the other
// side confirmed the file.
bool TBPConnect::SaveKVF(const QString& fileName, const QJsonObject& params) {
  if (!QFileInfo(fileName).isFile()) return false;
  const QString folder = TempFolder();
  QDir().mkpath(folder);
  const QString kvf = folder + kWorkKvf;
  const QString dcm = folder + kWorkDicom;
  QFile::remove(kvf);
  if (!QFile::copy(fileName, kvf)) return false;
  bool sent = false;
  const QString id = JsonGetStr(params, QStringLiteral("EventId"));
  if (Scenario == scVIVOVI && JsonHasKey(params, QStringLiteral("EventId"))) {
    // This replaces the object's person fields, EventId included, with those of the answer; the
    // names used below come from there.
    if (const std::optional<QJsonObject> person = GetPersonData(id)) {
      TDICOM_Params p;
      p.Person_id = JsonGetStr(person->value(QStringLiteral("params")).toObject(), QStringLiteral("Person_id"));
      p.Person_name = PatFamilyName + u' ' + PatPersonalName + u' ' + PatPatronymicName;
      p.EvnUslugaPar_id = id;
      // One reading of the clock serves date and time, so the two cannot fall on different sides
      // of midnight. It is the time of sending, not that of the recording.
      const QDateTime now = QDateTime::currentDateTime();
      p.StudyDate = DateToDicomDate(now.date());
      p.StudyTime = TimeToDicomTime(now.time());
      // Unique by construction: every object, study and series an identifier of its own.
      p.MediaStorageSOPInstanceUID = p.SOPInstanceUID = NewDicomUid();
      p.StudyInstanceUID = NewDicomUid();
      p.SeriesInstanceUID = NewDicomUid();
      TDICOM_KVF converter;
      if (converter.kvf2dcm(kvf, dcm, p)) {
        QFile file(dcm);
        if (file.open(QIODevice::ReadOnly)) {
          const QString message =
              TOrderedJson()
                  .Str(QStringLiteral("event"), QStringLiteral("FileDicomRisk"))
                  .Object(QStringLiteral("params"), TOrderedJson()
                                                        .Str(QStringLiteral("EvnUslugaPar_id"), id)
                                                        .Int(QStringLiteral("RiskGroup_id"), 0)
                                                        .Str(QStringLiteral("FileDicom"), Mime64(file.readAll())))
                  .ToString();
          file.close();
          sent = AnsweredOk(Client.SendHSCommand(pdtTEXT, message));
        }
      } else {
        EventLog(QStringLiteral("Error convert kvf2dcm (") + converter.LastError() + u')');
      }
    }
  }
  // Patient data does not stay behind in the work folder.
  QFile::remove(kvf);
  QFile::remove(dcm);
  return sent;
}

// Sends the text for the event and person read last and does not ask for them itself, so a request
// or GetPersonData must have filled those fields before.
bool TBPConnect::SaveConclusion(const QString& text) {
  if (Scenario != scVIVOVI) return false;
  const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  const QString message = TOrderedJson()
                              .Str(QStringLiteral("event"), QStringLiteral("Conclusion"))
                              .Object(QStringLiteral("params"), TOrderedJson()
                                                                    .Str(QStringLiteral("EvnUslugaPar_id"), EventId)
                                                                    .Str(QStringLiteral("Person_id"), PersonId)
                                                                    .Str(QStringLiteral("Conclusion"), text)
                                                                    .Str(QStringLiteral("ListSyndromes"), QString())
                                                                    .Str(QStringLiteral("MedPersonal_id"), MedPersonalId)
                                                                    .Str(QStringLiteral("FileJpeg"), QString())
                                                                    .Int(QStringLiteral("DeviceType_id"), 1)
                                                                    .Str(QStringLiteral("SeriesDateTime"), now))
                              .ToString();
  return AnsweredOk(Client.SendHSCommand(pdtTEXT, message));
}

}  // namespace pulvo
