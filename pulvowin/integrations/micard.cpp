/*
 * Exchanges JSON messages with an information system through a library loaded at run time. Init
 * loads the library and prepares a one-shot timer; Start announces the program and begins polling,
 * and each tick takes at most one message and hands it to DoMessage. A handled message does not
 * restart the timer by itself: Start, SendResult and SaveConclusion do so after sending. Incoming
 * tasks set the patient fields, Role, Task and the stored JSON objects, which later decide what is
 * sent back and how an "ok" or "error" reply is understood. Work on files and the monitor is
 * passed to the Host callbacks.
 */
#include "integrations/micard.h"

#include "exam/exam_parser.h"
#include "exam_library.h"
#include "integrations/json_utils.h"
#include "records/lib_records.h"
#include "ui/message_box.h"
#include "util/codepage.h"
#include "util/folders.h"
#include "util/translate.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

namespace pulvo {
namespace {

QString LocalDataFolder() {
  // The per-user local data folder of the suite ("PULVO" of the local application data).
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/pulvo/");
}

// A missing key or a value that is no object gives an empty object, so calls can be nested without
// checks in between.
QJsonObject Child(const QJsonObject& object, const char* key) { return object.value(QLatin1String(key)).toObject(); }

QString DateTimeText(const QDateTime& time) { return time.toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")); }

bool AskYes(const QString& text, unsigned icon = MB_ICONINFORMATION) {
  return ShowMessageBox(text, TranslateText("Information"), MB_YESNO | icon) == IDYES;
}

}  // namespace

TMicard::TMicard() {
  QFile::remove(ProgramFolder() + QStringLiteral("micard_log.txt"));
}

TMicard::~TMicard() = default;

// The folder is created on each call, so the caller can write at once. The name is fixed: a new
// view task replaces the file of the former one.
QString TMicard::TempKvfFile() {
  const QString folder = LocalDataFolder() + QStringLiteral("tmp/");
  QDir().mkpath(folder);
  return folder + QStringLiteral("micard_tmp.kvf");
}

bool TMicard::Init(const QStringList& arguments, const QString& libraryFile) {
  // The numbers passed to mid are the lengths of the prefixes, 18 and 6, which leaves only the
  // value. Unknown arguments are ignored, and a repeated one overrides the earlier value.
  for (const QString& argument : arguments) {
    if (argument == u"--mode=1") mode = QStringLiteral("1");
    else if (argument.startsWith(u"--integration_url=")) url = argument.mid(18);
    else if (argument.startsWith(u"--mid=")) mid = argument.mid(6);
  }
  // The outside library runs code as it loads: only a start in the integration mode, with its address and
  // module identifier, loads it, so that an ordinary start never depends on it.
  if (mode != u"1" || url.isEmpty() || mid.isEmpty()) return false;
  if (!FLibrary.Load(libraryFile.isEmpty() ? ExeDir() + QStringLiteral("libmint.so") : libraryFile)) return false;
  FLibrary.Initialize();
  FLibrary.SetAddress(url.toUtf8());
  read_timer = std::make_unique<QTimer>();
  read_timer->setInterval(10);
  // With a one-shot timer no second tick can come while a message is still being handled, even if
  // a message box runs the event loop meanwhile. Each further poll has to be asked for.
  read_timer->setSingleShot(true);
  connect(read_timer.get(), &QTimer::timeout, this, &TMicard::ReadTimerTick);
  return GetReady();
}

bool TMicard::GetReady() const { return FLibrary.Loaded() && mode == u"1" && !url.isEmpty() && !mid.isEmpty(); }

// What an earlier task left is dropped before the program reports itself ready, and the "ready"
// message carries no task. Polling starts after the send.
void TMicard::Start() {
  contextObj.reset();
  examObj.reset();
  DeviceID.clear();
  Send(QStringLiteral("ready"), std::nullopt);
  ReceiveMessage();
}

void TMicard::ReceiveMessage() {
  // The timer exists only after Init has loaded the library; before that the call does nothing.
  if (read_timer) read_timer->start();
}

void TMicard::ReadTimerTick() {
  QByteArray message;
  qint64 length = 0;
  switch (FLibrary.TakeMessage(message, length)) {
    case TMintLibrary::TTake::None:
      read_timer->start();
      return;
    case TMintLibrary::TTake::TooLong:
      // The message cannot be taken, and while it heads the library's queue no other can: the link stops
      // waiting, and the user is told why.
      ShowErrorBox(TranslateText("The information system sent a message of %1 bytes, more than the %2 bytes "
                                 "the program takes; the link with the information system stops.")
                       .arg(length)
                       .arg(TMintLibrary::kMaxMessageLength));
      return;
    case TMintLibrary::TTake::Message: break;
  }
  // A text that is no JSON object is passed over, and the link waits for the next message.
  const std::optional<QJsonObject> io = JsonParseObject(message);
  if (!io) {
    read_timer->start();
    return;
  }
  // The timer is not restarted here. Polling resumes when the handling, or a later user action,
  // sends something and calls ReceiveMessage.
  DoMessage(*io);
}

// The number "cito" matches every patient. Otherwise blanks at the ends do not count, so " 17"
// matches "17".
bool TMicard::CheckPatient(const QString& patNumber) const {
  return PatNumber == u"cito" || PatNumber.trimmed() == patNumber.trimmed();
}

// The keys leave in the order written here, with the result code fixed at "0". The task must
// already be JSON text, because it is inserted as it stands.
void TMicard::Send(const QString& type, const std::optional<QString>& task) {
  TOrderedJson io;
  io.Str(QStringLiteral("mid"), mid)
      .Object(QStringLiteral("application"),
              TOrderedJson()
                  .Str(QStringLiteral("name"), QStringLiteral("Pulvowin"))
                  .Str(QStringLiteral("version"), QStringLiteral("1.0.0"))
                  .Raw(QStringLiteral("services"), QStringLiteral("[\"exam\",\"view\"]")))
      .Object(QStringLiteral("result"), TOrderedJson().Str(QStringLiteral("code"), QStringLiteral("0")))
      .Str(QStringLiteral("type"), type);
  if (task) io.Raw(QStringLiteral("task"), *task);
  FLibrary.SendMessage(io.ToString().toUtf8());
}

// ---- Incoming messages ---------------------------------------------------------------------------------

void TMicard::TakePatient(const QJsonObject& patient, bool withName) {
  if (patient.contains(u"number")) PatNumber = JsonGetStr(patient, QStringLiteral("number"));
  if (patient.contains(u"sex")) PatGen = JsonGetStr(patient, QStringLiteral("sex"));
  if (patient.contains(u"birthday")) PatAge = AgeFromIsoDate(JsonGetStr(patient, QStringLiteral("birthday")));
  if (!withName) return;
  const QJsonObject name = Child(patient, "name");
  if (name.contains(u"family_name")) PatFamilyName = JsonGetStr(name, QStringLiteral("family_name"));
  if (name.contains(u"personal_name")) PatPersonalName = JsonGetStr(name, QStringLiteral("personal_name"));
  if (name.contains(u"patronymic")) PatPatronymicName = JsonGetStr(name, QStringLiteral("patronymic"));
}

void TMicard::DoMessage(const QJsonObject& io) {
  const QString type = JsonGetStr(io, QStringLiteral("type"));
  const QString service = JsonGetStr(Child(io, "task"), QStringLiteral("service"));
  const auto quit = [this] {
    if (Host.Quit) Host.Quit();
  };
  // The open file is closed before the program is asked to quit. Both callbacks are optional.
  const auto closeAndQuit = [this, &quit] {
    if (Host.CloseFile) Host.CloseFile();
    quit();
  };

  if (type == u"ok") {
    if (service == u"exam") {
      if (AskYes(TranslateText("Data successfully sent. Close the Pulvowin programm?"))) quit();
    } else if (CurrOperation == moSaveConclusion) {
      // A conclusion is saved in two rounds. The "ok" for the text starts the PDF, and the "ok"
      // for the PDF, recognised by the type SaveConclusion stored, asks whether to close.
      if (CurrConclusionProcessType == cpPdf) {
        if (AskYes(TranslateText("Conclusion successfully saved. Close the Pulvowin programm?"))) closeAndQuit();
      } else {
        // The text is followed by the same conclusion as a document.
        SaveConclusion(cpPdf, TmpConclusionText);
      }
    }
  } else if (type == u"error") {
    const QJsonObject result = Child(io, "result");
    const QString code = JsonGetStr(result, QStringLiteral("code"));
    // A resend is offered only for code 1000 and only when there is something to repeat: the file
    // of the last result or the last conclusion. Other errors are just shown.
    if (code == u"1000" && (Task == mtResult || CurrOperation == moSaveConclusion)) {
      if (AskYes(TranslateText("Communication error") + QStringLiteral(". ") + TranslateText("Resend data?"),
                 MB_ICONWARNING)) {
        // Task is tested first, so while a result is the current task the measurement file is what
        // gets sent again.
        if (Task == mtResult)
          SendResult(TmpKVFFileName);
        else
          SaveConclusion(CurrConclusionProcessType, TmpConclusionText);
      } else {
        closeAndQuit();
      }
    } else {
      QString text = TranslateText("Communication error");
      if (result.contains(u"code")) text += QStringLiteral(" (code=") + code + u')';
      if (result.contains(u"text"))
        text += QStringLiteral(" (text=\"") + JsonGetStr(result, QStringLiteral("text")) + QStringLiteral("\")");
      ShowErrorBox(text);
    }
  } else if (type == u"task" && service == u"view") {
    // The role is reset first, so that a task without one does not inherit the role of the task
    // before it.
    Role = 0;
    const QJsonObject context = Child(Child(io, "task"), "context");
    const QJsonObject archive = Child(context, "archive");
    // Only the low 8 bits count: 259 becomes 3.
    if (archive.contains(u"role")) Role = JsonGetInt(archive, QStringLiteral("role")) & 0xFF;
    if (context.contains(u"patient")) TakePatient(Child(context, "patient"), false);
    const QJsonObject exam = Child(context, "exam");
    if (exam.contains(u"data")) {
      const QString file = TempKvfFile();
      // QSaveFile puts the new content in place only at commit, so a half-written examination
      // never stands under this name.
      QSaveFile kvf(file);
      if (kvf.open(QIODevice::WriteOnly)) {
        kvf.write(QByteArray::fromBase64(JsonGetStr(exam, QStringLiteral("data")).toLatin1()));
        kvf.commit();
      }
      Task = mtView;
      // The whole message is kept because ViewResult and GetConclusion read from it. It is set
      // before OpenFile, so that code run by the opening already finds it.
      examObj = io;
      if (Host.OpenFile) Host.OpenFile(file);
      if (!CheckPermission(kMicardPermissionMonitor) && Host.EnableMonitorActions) Host.EnableMonitorActions(false);
    }
  } else if (type == u"task" && service == u"exam") {
    Task = mtExam;
    contextObj.reset();
    PatFamilyName.clear();
    PatPersonalName.clear();
    PatPatronymicName.clear();
    PatGen.clear();
    PatAge = 0;
    Role = 0;
    // The examination of an earlier view task does not stay on disk once a new exam begins.
    QFile::remove(TempKvfFile());
    const QJsonObject task = Child(io, "task");
    if (task.contains(u"context")) {
      // The context is kept because SendResult builds its reply from it.
      contextObj = Child(task, "context");
      const QJsonObject archive = Child(*contextObj, "archive");
      if (archive.contains(u"role")) Role = JsonGetInt(archive, QStringLiteral("role")) & 0xFF;
    }
    if (CheckPermission(kMicardPermissionMonitor)) {
      const QJsonObject context = contextObj.value_or(QJsonObject());
      // The patient's keys may stand under "patient" or directly in the context; both forms are
      // read.
      TakePatient(context.contains(u"patient") ? Child(context, "patient") : context, true);
      // Without a callback the choice is -1, which quits like any answer other than 1 or 2.
      const int action = Host.ChooseAction ? Host.ChooseAction() : -1;
      if (action == 1) {
        if (Host.ProgramMonitor) Host.ProgramMonitor();
        // Programming the monitor yields no result, so a later error must not offer to resend one.
        Task = mtUnknown;
      } else if (action == 2) {
        // Set before the reading starts, so that an error reply to the result leads to the resend
        // branch above.
        Task = mtResult;
        if (Host.ReadMonitor) Host.ReadMonitor();
      } else {
        quit();
      }
    } else {
      ShowErrorBox(TranslateText("You do not have the required permissions to perform that operation"));
    }
  }
}

// ---- Results -------------------------------------------------------------------------------------------

QString TMicard::DeviceText() const {
  // The part after the hash sign, up to its first blank, moves to the front: "AB#123 x" becomes
  // "123 AB". A text without a hash sign is returned unchanged.
  const qsizetype hash = DeviceID.indexOf(u'#');
  if (hash < 0) return DeviceID;
  const QString rest = DeviceID.mid(hash + 1);
  const qsizetype blank = rest.indexOf(u' ');
  return (blank < 0 ? rest : rest.left(blank)) + u' ' + DeviceID.left(hash);
}

void TMicard::SendResult(const QString& kvfFileName) {
  TExamLibrary& lib = ExamLib();
  // This default stays as the recording time when the file cannot be opened, has no readings or
  // gives no measurement information.
  QDateTime end = DateTimeInit;
  const int32_t h = lib.OpenKVFFile(kvfFileName);
  if (h > 0) {
    TBPInfoLib info;
    const int count = lib.GetMeasCount(h);
    if (count > 0 && lib.GetMeasInfo(h, info)) {
      const QDate start(info._DateInit._Year, info._DateInit._Month, info._DateInit._Day);
      // Readings are counted from 1; their times are minutes from midnight of the start day, and 1440 and
      // more fall on later days.
      end = QDateTime(start, QTime(0, 0)).addSecs(static_cast<qint64>(lib.GetMeasTime(h, count)) * 60);
    }
    // The handle was opened only to find the last reading and is released whether or not there was
    // one.
    lib.FreeKVFFile(h);
  }
  QJsonObject context = contextObj.value_or(QJsonObject());
  // The exam keys that came with the task are kept, apart from those set below.
  QJsonObject exam = Child(context, "exam");
  exam.insert(QStringLiteral("type"), QStringLiteral("1"));
  exam.insert(QStringLiteral("method"), QStringLiteral("10"));
  exam.insert(QStringLiteral("number_device"), DeviceText());
  exam.insert(QStringLiteral("datetime_recording"), DateTimeText(end));
  exam.insert(QStringLiteral("datetime_recording_start"), DateTimeText(DateTimeInit));
  QFile file(kvfFileName);
  QByteArray data;
  if (file.open(QIODevice::ReadOnly)) data = file.readAll();
  const QByteArray flat = data.toBase64();
  QByteArray mime;
  // The base64 text is split into lines of 76 characters with CR LF between them and none after
  // the last: 200 characters give lines of 76, 76 and 48.
  for (qsizetype i = 0; i < flat.size(); i += 76) mime += (i > 0 ? "\r\n" : "") + flat.mid(i, 76);
  exam.insert(QStringLiteral("data"), QString::fromLatin1(mime));
  context.insert(QStringLiteral("exam"), exam);
  // These parts of the received context are not sent back with the result.
  for (const char* key : {"archive", "hcf", "patient", "physician"}) context.remove(QLatin1String(key));
  // DoMessage needs the name if the user chooses to send the data again.
  TmpKVFFileName = kvfFileName;
  const QString task = TOrderedJson()
                           .Str(QStringLiteral("service"), QStringLiteral("exam"))
                           .Raw(QStringLiteral("context"), QString::fromUtf8(QJsonDocument(context).toJson(QJsonDocument::Compact)))
                           .ToString();
  Send(QStringLiteral("result"), task);
  ReceiveMessage();
}

void TMicard::SaveConclusion(TConclusionProcessType type, const QString& text) {
  // The permission is tested on every call, so the PDF round and a resend pass through it too.
  if (!CheckPermission(kMicardPermissionSaveConclusion)) {
    ShowErrorBox(TranslateText("You do not have the required permissions to perform that operation"));
    return;
  }
  TOrderedJson conclusion;
  if (type == cpText) {
    conclusion.Str(QStringLiteral("text"), text);
    // Kept for a resend and for the PDF round that follows the "ok" for the text.
    TmpConclusionText = text;
  } else {
    const QString pdf = LocalDataFolder() + QStringLiteral("tmp.pdf");
    QDir().mkpath(LocalDataFolder());
    if (Host.ExportOpenReport && Host.ExportOpenReport(pdf)) {
      QFile file(pdf);
      if (file.open(QIODevice::ReadOnly)) conclusion.Str(QStringLiteral("pdf"), QString::fromLatin1(file.readAll().toBase64()));
    }
    // The report holds patient data; it does not stay behind.
    QFile::remove(pdf);
  }
  // The type and, below, the operation tell DoMessage what the next reply belongs to. Both are set
  // before polling starts again.
  CurrConclusionProcessType = type;
  const QString task =
      TOrderedJson()
          .Str(QStringLiteral("service"), QStringLiteral("conclusion"))
          .Object(QStringLiteral("context"), TOrderedJson().Object(QStringLiteral("conclusion"), conclusion))
          .ToString();
  Send(QStringLiteral("result"), task);
  CurrOperation = moSaveConclusion;
  ReceiveMessage();
}

QString TMicard::GetConclusion() const {
  if (!examObj) return {};
  const QJsonObject context = Child(Child(*examObj, "task"), "context");
  const QString login = JsonGetStr(Child(context, "physician"), QStringLiteral("login"));
  // Without a login there is nothing to match; going on would pair the task with entries that have
  // no login either.
  if (login.isEmpty()) return {};
  for (const QJsonValue& entry : Child(context, "exam").value(QStringLiteral("conclusions")).toArray()) {
    const QJsonObject item = entry.toObject();
    // The first conclusion by the task's own physician wins; those of other physicians are passed
    // over.
    if (JsonGetStr(Child(item, "physician"), QStringLiteral("login")) == login) return JsonGetStr(item, QStringLiteral("text"));
  }
  return {};
}

void TMicard::ViewResult(int32_t fileHandle) {
  // Without a stored view task there is nothing to copy, and for the number "cito" the file keeps
  // its own patient data.
  if (!examObj || !examObj->contains(u"task") || PatNumber == u"cito") return;
  TExamLibrary& lib = ExamLib();
  const QJsonObject context = Child(Child(*examObj, "task"), "context");
  const QJsonObject patient = Child(context, "patient");
  const QJsonObject name = Child(patient, "name");

  // All name parts present are joined with blanks into the family name field; the other two fields
  // are not filled here.
  QStringList parts;
  for (const char* key : {"family_name", "personal_name", "patronymic"})
    if (name.contains(QLatin1String(key))) parts << JsonGetStr(name, QLatin1String(key));
  TFullPatientNameLib fullName;
  LibStrPCopy(fullName._FamilyName, ToLibText(parts.join(u' ')));
  lib.SetFullPatientName(fileHandle, fullName);

  // The record is read, changed and written back whole, so fields whose keys are missing in the
  // task keep what the file held.
  TPatDataLib data;
  if (lib.GetPatData(fileHandle, data)) {
    const QString sex = JsonGetStr(patient, QStringLiteral("sex"));
    // Only the exact texts "male" and "female" are recognised; anything else, including a missing
    // key, is stored as undefined.
    LibStrPCopy(data._Sex, ToLibText(TExamParser::DeparseSex(sex == u"male" ? sMale : sex == u"female" ? sFemale : sUndef)));
    if (patient.contains(u"birthday")) {
      const int age = AgeFromIsoDate(JsonGetStr(patient, QStringLiteral("birthday")));
      LibStrPCopy(data._Age, ToLibText(QString::number(age)));
      // The age goes to the library as a number in addition to the text in the record.
      lib.SetPatientAge(fileHandle, age);
    }
    const QJsonObject exam = Child(context, "exam");
    if (exam.contains(u"height")) LibStrPCopy(data._Height, ToLibText(JsonGetStr(exam, QStringLiteral("height"))));
    if (exam.contains(u"weight")) LibStrPCopy(data._Weight, ToLibText(JsonGetStr(exam, QStringLiteral("weight"))));
    if (exam.contains(u"comment")) LibStrPCopy(data._preComment, ToLibText(JsonGetStr(exam, QStringLiteral("comment"))));
    const QJsonObject hcf = Child(context, "hcf");
    if (hcf.contains(u"name")) LibStrPCopy(data._LPU, ToLibText(JsonGetStr(hcf, QStringLiteral("name"))));
    const QJsonObject physician = Child(context, "physician");
    if (!physician.isEmpty()) {
      // The login stands in for the doctor only when the task gives no name object.
      QString doctor = JsonGetStr(physician, QStringLiteral("login"));
      if (physician.contains(u"name")) {
        const QJsonObject doctorName = Child(physician, "name");
        QStringList names;
        for (const char* key : {"family_name", "personal_name", "patronymic"})
          if (doctorName.contains(QLatin1String(key))) names << JsonGetStr(doctorName, QLatin1String(key));
        doctor = names.join(u' ');
      }
      // The text is cut to 21 characters before it is copied into either field.
      LibStrPCopy(data._Doctor, ToLibText(doctor.left(21)));
      LibStrPCopy(data._Physician, ToLibText(doctor.left(21)));
    }
    lib.SetPatData(fileHandle, data);
  }
  // This runs even when the patient record could not be read; the text is empty if the physician
  // has no conclusion yet.
  lib.SetResumeData(fileHandle, GetConclusion());
}

}  // namespace pulvo
