/*
 * Turns files into DICOM objects and back and sends such objects to a server, leaving the DICOM
 * work to outside command-line tools. An operation finds its tool, takes a private work folder
 * that lasts until the method returns, runs the tool and judges the run mainly by the file or
 * report it left, which is why old output is removed first. A data file travels as Base64 text in
 * an XML template that is made into the DICOM object; on the way back the object is turned into
 * XML and the text decoded from it. Operations that run tools return false with the reason in
 * FLastError.
 */
#include "integrations/dicom_tools.h"

#include "integrations/dicom_values.h"
#include "integrations/tool_process.h"
#include "util/folders.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace pulvo {
namespace {

const QString kEncapsulatedDocument = QStringLiteral("0042,0011");
const QString kEncapsulatedDocumentLength = QStringLiteral("0042,0015");

// An empty result means the tool was not found; callers test for that before they touch a file.
QString Tool(const char* name) { return FindTool(QString::fromLatin1(name), DicomToolFolders()); }

// A private folder for one operation's tool runs and work files; removed with the object.
std::unique_ptr<QTemporaryDir> WorkFolder() {
  auto folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/pulvo-dicom-XXXXXX"));
  // Callers must test for null. They hold the pointer as a local variable, so every return path,
  // early ones too, removes the folder with the work files in it.
  if (!folder->isValid()) return nullptr;
  QFile::setPermissions(folder->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return folder;
}

// True only says that the tool started and ended in time; its exit code is not looked at. The
// callers go by the file the tool was to write.
bool Run(const QString& tool, const QStringList& arguments, const QString& folder) {
  const TToolRun run = RunTool(tool, arguments, folder, kDicomToolTimeoutMs);
  return run.Started && run.Finished;
}

// The first value of the list that does not fit its element; empty when all fit.
struct TValueCheck {
  TDicomVr Vr;
  QString Value;
  const char* Field;
};
QString FirstProblem(std::initializer_list<TValueCheck> checks) {
  // The order of the list decides which problem the user is told of when several values do not
  // fit.
  for (const TValueCheck& check : checks) {
    const QString problem = DicomValueProblem(check.Vr, check.Value, QString::fromLatin1(check.Field));
    if (!problem.isEmpty()) return problem;
  }
  return {};
}

const QString kUtf8CharacterSet = QStringLiteral("ISO_IR 192");

// DICOM text values have an even length: one more when odd.
int EvenLength(qint64 length) { return static_cast<int>(length + (length % 2)); }

}  // namespace

// The list is built once, on the first call, and handed out by reference, so a change made by a
// caller holds for later searches. The program's own folder stands before those of PATH.
QStringList& DicomToolFolders() {
  static QStringList folders = [] {
    QStringList list{ExeDir() + QStringLiteral("DICOM")};
    list += qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts);
    return list;
  }();
  return folders;
}

QString& DicomTemplateFile() {
  static QString file = ExeDir() + QStringLiteral("DICOM/dcm_shema.xml");
  return file;
}

// ---- The report as a DICOM object -------------------------------------------------------------------

bool TDICOM_Object::CreateDICOM_Object() {
  // Both tools are looked up before anything is written, so that a missing modifier does not leave
  // an object without its study data. The comma in these returns sets FLastError and then yields
  // false.
  const QString converter = Tool("pdf2dcm");
  if (converter.isEmpty()) return FLastError = QStringLiteral("Converter not found"), false;
  const QString modifier = Tool("dcmodify");
  if (modifier.isEmpty()) return FLastError = QStringLiteral("Modifier not found"), false;
  if (!QFileInfo(PDF_FileName).isFile()) return FLastError = QStringLiteral("PDF not found"), false;
  if (DCM_FileName.isEmpty()) return FLastError = QStringLiteral("Invalid DCM Name"), false;
  // The texts become arguments of the tools below, so a value that does not fit its element is
  // refused here, while an existing target file is still untouched.
  const QString problem = FirstProblem({{TDicomVr::ST, FInfo.DocumentTitle, "Document title"},
                                        {TDicomVr::PN, FInfo.PatName, "Patient's name"},
                                        {TDicomVr::LO, FInfo.PatID, "Patient ID"},
                                        {TDicomVr::CS, FInfo.PatSex, "Patient's sex"},
                                        {TDicomVr::DA, FInfo.StudyDate, "Study date"},
                                        {TDicomVr::TM, FInfo.StudyTime, "Study time"},
                                        {TDicomVr::LO, FInfo.Manufacturer, "Manufacturer"},
                                        {TDicomVr::SH, FInfo.StudyID, "Study ID"}});
  if (!problem.isEmpty()) return FLastError = problem, false;
  const auto folder = WorkFolder();
  if (!folder) return FLastError = QStringLiteral("Unknown exception"), false;
  // Absolute paths name the same files whatever folder the tool works in.
  const QString pdf = QFileInfo(PDF_FileName).absoluteFilePath();
  const QString dcm = QFileInfo(DCM_FileName).absoluteFilePath();
  // A file left by an earlier run must not pass for this one's.
  QFile::remove(dcm);
  // The backup's existence is the test for the second step, so one left from before would pass for
  // a change that was never made.
  QFile::remove(dcm + QStringLiteral(".bak"));

  // The arguments go as a list, one text each, so blanks in a title or name need no quoting. The
  // result of Run is not used: the file test after it decides.
  Run(converter,
      {QStringLiteral("-q"), QStringLiteral("+t"), FInfo.DocumentTitle, QStringLiteral("+pn"), FInfo.PatName,
       QStringLiteral("+pi"), FInfo.PatID, QStringLiteral("+ps"), FInfo.PatSex, pdf, dcm},
      folder->path());
  if (!QFileInfo(dcm).isFile()) return FLastError = QStringLiteral("DCM file creation error"), false;

  // The texts went in as UTF-8 bytes: the object says so (the converter declares Latin-1).
  Run(modifier,
      {QStringLiteral("-m"), QStringLiteral("(0008,0005)=") + kUtf8CharacterSet,
       QStringLiteral("-m"), QStringLiteral("(0008,0020)=") + FInfo.StudyDate, QStringLiteral("-m"),
       QStringLiteral("(0008,0030)=") + FInfo.StudyTime, QStringLiteral("-m"),
       QStringLiteral("(0008,0070)=") + FInfo.Manufacturer, QStringLiteral("-m"),
       QStringLiteral("(0020,0010)=") + FInfo.StudyID, dcm},
      folder->path());
  // The tool keeps a backup of the file it changed: that it exists tells the change was made.
  if (!QFile::exists(dcm + QStringLiteral(".bak"))) return FLastError = QStringLiteral("DCM file modification error"), false;
  // Only the finished object stays beside the target name. After a failed change this line is not
  // reached, and the converter's unmodified file stays in place under a false result.
  QFile::remove(dcm + QStringLiteral(".bak"));
  return true;
}

// ---- Sending ----------------------------------------------------------------------------------------

bool TDICOM_Sender::SendDICOM_Object() {
  // Cleared before the first check, so that a send that ends early does not show the report or
  // status of the one before.
  FReport.clear();
  FStatus.clear();
  const QString sender = Tool("dcmsend");
  if (sender.isEmpty()) return FLastError = QStringLiteral("Sender not found"), false;
  if (!QFileInfo(DCM_FileName).isFile()) return FLastError = QStringLiteral("DCM-file not found"), false;
  const auto folder = WorkFolder();
  if (!folder) return FLastError = QStringLiteral("Unknown exception"), false;
  const QString log = folder->filePath(QStringLiteral("DCM_Send.log"));
  // An old report must never count for this send.
  QFile::remove(log);
  // Errors are written (not "-q"): they tell a peer that let a time-out pass from one never reached.
  const TToolRun run = RunTool(
      sender,
      {QStringLiteral("-ll"), QStringLiteral("error"), QStringLiteral("-aet"), FInfo.AET_Caller, QStringLiteral("-aec"),
       FInfo.AET_Called, QStringLiteral("-to"), QString::number(ConnectTimeoutSec), QStringLiteral("-ta"),
       QString::number(ConnectTimeoutSec), QStringLiteral("-td"), QString::number(AnswerTimeoutSec),
       QStringLiteral("+crf"), log, FInfo.Peer, FInfo.Port, QFileInfo(DCM_FileName).absoluteFilePath()},
      folder->path(), kDicomToolTimeoutMs);
  QFile report(log);
  // When the tool wrote no report, FReport stays empty, the pattern finds nothing and FStatus
  // stays empty too: the sign below that the server gave no status.
  if (report.open(QIODevice::ReadOnly)) FReport = QString::fromLocal8Bit(report.readAll());
  // The status of the store response: the report's own line for it, not any text that happens to hold
  // the digits (the file name, made of the typed identifier, is in the report too).
  static const QRegularExpression statusLine(QStringLiteral("^DIMSE Status\\s*:\\s*(0x[0-9a-fA-F]{4})"),
                                             QRegularExpression::MultilineOption);
  const QRegularExpressionMatch status = statusLine.match(FReport);
  // Lower case makes the comparisons below independent of how the tool writes hex digits: "0xB007"
  // becomes "0xb007".
  if (status.hasMatch()) FStatus = status.captured(1).toLower();
  // Status 0x0000 is success, and the 0xB000 range means stored with a warning, so 0xb007 counts
  // as stored while 0xa700 counts as refused.
  const bool stored = FStatus == u"0x0000" || FStatus.startsWith(u"0xb");
  // A stored status alone is not enough: the tool must also have ended in time with exit code 0.
  if (run.Started && run.Finished && run.ExitCode == 0 && stored) return FLastError.clear(), true;
  // Tested before the time-out, since a server that sent a refusing status did answer, however the
  // run ended.
  if (!FStatus.isEmpty() && !stored) return FLastError = QStringLiteral("Refused by server"), false;
  // Two signs of silence: the tool started but was still running at the program's own limit, or it
  // ended by itself and named a timeout among its errors.
  const bool silent = (run.Started && !run.Finished) || run.Errors.contains(QStringLiteral("timeout"), Qt::CaseInsensitive);
  if (silent) return FLastError = QStringLiteral("The PACS did not answer"), false;
  // Reached when there is neither a refusing status nor a sign of a time-out, for example when the
  // tool did not start.
  return FLastError = QStringLiteral("Wrong settings"), false;
}

// ---- The data file inside a DICOM object ------------------------------------------------------------

bool TDICOM_KVF::KvfToXml(const QString& kvfFileName, const QString& xmlFileName, const TDICOM_Params& params) {
  // Removed before anything can fail, so that a false result does not leave an older XML to be
  // taken for this one.
  QFile::remove(xmlFileName);
  QFile kvf(kvfFileName);
  if (!kvf.open(QIODevice::ReadOnly)) return false;
  const QByteArray data = kvf.readAll();
  if (data.isEmpty()) return false;
  // MIME form: lines of 76 characters separated by CR LF.
  const QByteArray flat = data.toBase64();
  QByteArray base64;
  // The separator goes before each line but the first, so none trails at the end. For example, 100
  // bytes give 136 Base64 characters: a line of 76, CR LF and a line of 60.
  for (qsizetype i = 0; i < flat.size(); i += 76) {
    if (i > 0) base64 += "\r\n";
    base64 += flat.mid(i, 76);
  }

  QFile templateFile(DicomTemplateFile());
  // The template decides which elements the object has: the loops below only fill those they find
  // and add none.
  if (!templateFile.open(QIODevice::ReadOnly)) return false;
  QDomDocument document;
  if (!document.setContent(&templateFile)) return false;
  // Replaces the whole content of an element and its "len". The length is passed apart from the
  // text because the two can differ: the document is written as Base64 but measured in its raw
  // bytes, and its length element is a four-byte number however many digits it shows.
  const auto setText = [&document](QDomElement& element, const QString& text, qint64 length) {
    while (element.hasChildNodes()) element.removeChild(element.firstChild());
    element.appendChild(document.createTextNode(text));
    element.setAttribute(QStringLiteral("len"), EvenLength(length));
  };
  const QDomElement root = document.documentElement();
  // Only direct children of the two parts are visited, so elements nested in sequences keep the
  // template's values. A part the template lacks gives a null element, and its loop does not run.
  for (const char* part : {"meta-header", "data-set"}) {
    for (QDomElement element = root.firstChildElement(QLatin1String(part)).firstChildElement(); !element.isNull();
         element = element.nextSiblingElement()) {
      const QString tag = element.attribute(QStringLiteral("tag"));
      const QString name = element.attribute(QStringLiteral("name"));
      const auto text = [&setText, &element](const QString& value) { setText(element, value, value.size()); };
      // For a file of 101 bytes "len" becomes 102, the padded size, while the length element below
      // says 101; XmlToKvf uses that number to drop the pad byte.
      if (tag == kEncapsulatedDocument) setText(element, QString::fromLatin1(base64), data.size());
      // The document's own length, so that the pad byte of an odd-sized file is not taken for data.
      else if (tag == kEncapsulatedDocumentLength) setText(element, QString::number(data.size()), 4);
      else if (tag == u"0010,0020") text(params.Person_id);
      else if (tag == u"0010,0010") text(params.Person_name);
      else if (tag == u"0020,0010") text(params.EvnUslugaPar_id);
      else if (name == u"MediaStorageSOPInstanceUID") text(params.MediaStorageSOPInstanceUID);
      else if (name == u"SOPInstanceUID") text(params.SOPInstanceUID);
      else if (name == u"StudyInstanceUID") text(params.StudyInstanceUID);
      else if (name == u"SeriesInstanceUID") text(params.SeriesInstanceUID);
      // The content of this object is the recording it carries, made at the study's time.
      else if (name == u"StudyDate" || name == u"ContentDate") text(params.StudyDate);
      else if (name == u"StudyTime" || name == u"ContentTime") text(params.StudyTime);
      else if (name == u"SpecificCharacterSet") setText(element, QStringLiteral("ISO_IR 192"), 10);
    }
  }
  // The filled template is written as UTF-8 whatever its declaration said.
  QDomNode first = document.firstChild();
  const QDomProcessingInstruction declaration =
      document.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\""));
  // Qt's DOM holds the XML declaration as a processing instruction at the front of the document.
  // It is replaced when present; otherwise one is put before the first node, as a declaration must
  // come first.
  if (first.isProcessingInstruction())
    document.replaceChild(declaration, first);
  else
    document.insertBefore(declaration, first);
  QSaveFile xml(xmlFileName);
  if (!xml.open(QIODevice::WriteOnly)) return false;
  // An indent of -1 adds no white space, so the element values stay as they were set.
  xml.write(document.toByteArray(-1));
  // QSaveFile puts the file under its final name only on commit, and commit fails if a write did,
  // so a half-written XML does not appear there.
  return xml.commit() && QFile::exists(xmlFileName);
}

// Reads the XML as a stream, keeping the document's text and its declared length, and decodes only
// after the whole input was read without error. The two elements may come in either order.
bool TDICOM_KVF::XmlToKvf(const QString& xmlFileName, const QString& kvfFileName) {
  QFile xml(xmlFileName);
  if (!xml.open(QIODevice::ReadOnly)) return false;
  QFile::remove(kvfFileName);
  QXmlStreamReader reader(&xml);
  QByteArray base64;
  // -1 stands for a length that is absent or unreadable; the decoded data is then kept whole.
  qint64 declaredLength = -1;
  int depth = 0;
  bool inDataSet = false;
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement()) {
      ++depth;
      // The root is depth 1, its parts depth 2 and their elements depth 3. The flag is set anew at
      // each part, so the elements of "meta-header" do not count.
      if (depth == 2) inDataSet = reader.name() == u"data-set";
      // Only the data set's own elements, not those inside its sequences.
      if (inDataSet && depth == 3 && reader.name() == u"element") {
        const QStringView tag = reader.attributes().value(QStringLiteral("tag"));
        if (tag == kEncapsulatedDocument) {
          base64 = reader.readElementText().toLatin1();
          // readElementText has already read past the element's end tag, so the branch for end
          // elements will not see it. Without this step the depth would stay one too high and
          // later elements would be missed.
          --depth;
        } else if (tag == kEncapsulatedDocumentLength) {
          bool ok = false;
          declaredLength = reader.readElementText().trimmed().toLongLong(&ok);
          if (!ok) declaredLength = -1;
          --depth;
        }
      }
    } else if (reader.isEndElement()) {
      --depth;
    }
  }
  // A stream that breaks off or is malformed also ends the loop, so the error is tested before any
  // of the text is used.
  if (reader.hasError() || base64.trimmed().isEmpty()) return false;
  // Decoding skips characters outside the Base64 alphabet, so the line breaks in the text do no
  // harm.
  QByteArray data = QByteArray::fromBase64(base64);
  // With 102 bytes decoded and 101 declared, the last byte goes. A declared length above the
  // decoded size changes nothing, and a declared 0 leaves no data, which the next line refuses.
  if (declaredLength >= 0 && declaredLength <= data.size()) data.truncate(declaredLength);
  if (data.isEmpty()) return false;
  QSaveFile kvf(kvfFileName);
  if (!kvf.open(QIODevice::WriteOnly)) return false;
  kvf.write(data);
  return kvf.commit() && QFile::exists(kvfFileName);
}

bool TDICOM_KVF::kvf2dcm(const QString& kvfFileName, const QString& dcmFileName, const TDICOM_Params& params) {
  const auto folder = WorkFolder();
  if (!folder) return FLastError = QStringLiteral("Unknown exception"), false;
  const QString xml = folder->filePath(QStringLiteral("kvf.xml"));
  // Checked before the data file is read: KvfToXml writes these values into the template without
  // testing them.
  const QString problem = FirstProblem({{TDicomVr::LO, params.Person_id, "Patient ID"},
                                        {TDicomVr::PN, params.Person_name, "Patient's name"},
                                        {TDicomVr::SH, params.EvnUslugaPar_id, "Study ID"},
                                        {TDicomVr::UI, params.MediaStorageSOPInstanceUID, "Media Storage SOP Instance UID"},
                                        {TDicomVr::UI, params.SOPInstanceUID, "SOP Instance UID"},
                                        {TDicomVr::UI, params.StudyInstanceUID, "Study Instance UID"},
                                        {TDicomVr::UI, params.SeriesInstanceUID, "Series Instance UID"},
                                        {TDicomVr::DA, params.StudyDate, "Study date"},
                                        {TDicomVr::TM, params.StudyTime, "Study time"}});
  if (!problem.isEmpty()) return FLastError = problem, false;
  if (!KvfToXml(kvfFileName, xml, params)) return FLastError = QStringLiteral("Convert KVF to XML error"), false;
  const QString converter = Tool("xml2dcm");
  if (converter.isEmpty()) return FLastError = QStringLiteral("Converter not found"), false;
  if (dcmFileName.isEmpty()) return FLastError = QStringLiteral("Invalid DCM Name"), false;
  const QString dcm = QFileInfo(dcmFileName).absoluteFilePath();
  // The file test after the run is the only sign of success, so an object from an earlier run must
  // be gone by then.
  QFile::remove(dcm);
  Run(converter, {QStringLiteral("-q"), xml, dcm}, folder->path());
  if (!QFileInfo(dcm).isFile()) return FLastError = QStringLiteral("DCM file creation error"), false;
  return true;
}

bool TDICOM_KVF::dcm2kvf(const QString& dcmFileName, const QString& kvfFileName) {
  const QString converter = Tool("dcm2xml");
  if (converter.isEmpty()) return FLastError = QStringLiteral("Converter not found"), false;
  if (!QFileInfo(dcmFileName).isFile()) return FLastError = QStringLiteral("DCM not found"), false;
  const auto folder = WorkFolder();
  if (!folder) return FLastError = QStringLiteral("Unknown exception"), false;
  const QString xml = folder->filePath(QStringLiteral("dcm.xml"));
  // The options make the tool load long values in full and write binary data into the XML as
  // Base64, the form that XmlToKvf decodes.
  Run(converter,
      {QStringLiteral("-q"), QStringLiteral("+M"), QStringLiteral("+Wb"), QStringLiteral("+Eb"),
       QFileInfo(dcmFileName).absoluteFilePath(), xml},
      folder->path());
  if (!QFileInfo(xml).isFile()) return FLastError = QStringLiteral("XML file creation error"), false;
  // Also the result for an object that converts well but carries no document, since XmlToKvf
  // refuses empty content.
  if (!XmlToKvf(xml, kvfFileName)) return FLastError = QStringLiteral("Convert XML to KVF error"), false;
  return true;
}

}  // namespace pulvo
