// DICOM through the DCMTK tools: the report object (pdf2dcm, dcmodify) read back with dcm2xml and
// checked by dcmdump and dicom3tools' dciodvfy; sends to DCMTK's storescp and to the Orthanc PACS, whose
// stored objects pydicom reads; peers that refuse a store or never answer; a data file carried inside a
// DICOM object and taken out again byte for byte; values that do not fit their elements; the failures
// each step names.
#include "frame_fixture.h"
#include "orthanc_peer.h"
#include "outside_peer.h"

#include "integrations/dicom_tools.h"
#include "integrations/dicom_values.h"
#include "integrations/tool_process.h"

#include <QDomDocument>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSet>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QJsonArray>

namespace pulvo::test {
namespace {

// The result of one run of an outside program: its exit code, and its output and error text merged
// into one.
struct ToolOutput {
  int exitCode = -1;
  QString out;
};

// Runs a program to its end, waiting at most 60 seconds. The two output streams are merged, so a
// caller that looks for messages finds them on whichever stream the program prints them.
ToolOutput Tool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  process.waitForFinished(60000);
  return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

// The errors dicom3tools' checker finds in an object (its warnings are not errors).
QStringList ValidatorErrors(const QString& file) {
  QStringList errors;
  for (const QString& line : Tool(QStringLiteral("dciodvfy"), {file}).out.split(u'\n'))
    if (line.startsWith(QStringLiteral("Error"))) errors << line;
  return errors;
}

// The text of an attribute in dcm2xml's rendering of an object.
QString Attribute(const QString& dcm, const QString& tag) {
  // The -q switch keeps dcm2xml's own log messages out of the text; Tool merges both streams, and
  // a log line among the XML would break the parse.
  const ToolOutput xml = Tool(QStringLiteral("dcm2xml"), {QStringLiteral("-q"), dcm});
  QDomDocument document;
  document.setContent(xml.out);
  const QDomNodeList elements = document.elementsByTagName(QStringLiteral("element"));
  for (int i = 0; i < elements.size(); ++i) {
    const QDomElement element = elements.at(i).toElement();
    // The first element with the tag wins. Tags are compared as text, so they have to be given as
    // dcm2xml writes them, with small hexadecimal letters, as in "0020,000d".
    if (element.attribute(QStringLiteral("tag")) == tag) return element.text();
  }
  // An element that is there but empty gives an empty text, so this marker lets a failed
  // comparison show that the element itself is absent.
  return QStringLiteral("<missing>");
}

// Gives each test a temporary folder of its own and the settings the DICOM classes read from
// shared state: the tool folders and the template file. Some tests point the tool folders at
// places without tools, so SetUp keeps the list and TearDown puts it back for the tests that
// follow.
class DicomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    ASSERT_TRUE(Dir.isValid());
    SavedFolders = DicomToolFolders();
    DicomTemplateFile() = QStringLiteral(PULVO_DICOM_TEMPLATE);
  }
  void TearDown() override { DicomToolFolders() = SavedFolders; }

  QString Path(const QString& name) const { return Dir.filePath(name); }

  // A one-page report PDF written by Qt's PDF writer.
  QString MakePdf() {
    const QString file = Path(QStringLiteral("report.pdf"));
    QPdfWriter writer(file);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    painter.drawText(QPointF(200, 200), QStringLiteral("24 hour blood pressure monitoring results"));
    // The PDF is completed only when the painter ends. This must come before the return, as the
    // callers hand the file to the tools at once.
    painter.end();
    return file;
  }

  // A data file of the sample archive, written by the project's sample generator.
  QString SampleKvf(bool oddSize) {
    QFile sample(QStringLiteral(PULVO_TEST_SAMPLES) + QStringLiteral("/DIP00001.kvf"));
    EXPECT_TRUE(sample.open(QIODevice::ReadOnly));
    QByteArray data = sample.readAll();
    // One byte is added only when the sample has the wrong parity: 1000 bytes stay 1000 for
    // oddSize false and become 1001 for oddSize true. The result has the wanted parity whatever
    // the size of the sample.
    if ((data.size() % 2 == 1) != oddSize) data.append('\x5a');
    const QString file = Path(oddSize ? QStringLiteral("odd.kvf") : QStringLiteral("even.kvf"));
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(data);
    return file;
  }

  // Fixed values for the data-file object, so that tests can compare them with what comes out of
  // the DICOM file. Tests that need other identifiers change the returned copy.
  static TDICOM_Params Params() {
    TDICOM_Params p;
    p.Person_id = QStringLiteral("77123");
    p.Person_name = QStringLiteral("Соколова Анна Петровна");
    p.EvnUslugaPar_id = QStringLiteral("EVN-42");
    // Both fields take one value, because DICOM wants the instance named in the file header to be
    // the one named in the data set.
    p.MediaStorageSOPInstanceUID = p.SOPInstanceUID = QStringLiteral("2.3.6.1.4.1.6018.3.12345.678.3");
    p.StudyInstanceUID = QStringLiteral("2.3.6.1.4.1.6018.4.12345.678.3");
    p.SeriesInstanceUID = QStringLiteral("2.3.6.1.4.1.6018.5.12345.678.3");
    p.StudyDate = QStringLiteral("20240315");
    p.StudyTime = QStringLiteral("093000");
    return p;
  }

  // The folder and its contents are deleted with the fixture, so fixed file names cannot clash
  // between tests.
  QTemporaryDir Dir;
  QStringList SavedFolders;
};

// ---- The report object ---------------------------------------------------------------------------------

TEST_F(DicomTest, TheReportObjectCarriesTheStudyStampsAndPassesTheCheckers) {
  TDICOM_Object object;
  // The values go in by position: title, patient name, patient ID, sex, study date, study time,
  // manufacturer, study ID. Patient ID and study ID differ here, so swapping them would show in
  // the table below.
  object.SetDICOM_Object_Info({QStringLiteral("ABPM Data"), QStringLiteral("Ivanova^Anna"), QStringLiteral("Y3F01"),
                               QStringLiteral("F"), QStringLiteral("20240315"), QStringLiteral("093000"),
                               QStringLiteral("PULVO"), QStringLiteral("NDP00002")});
  object.PDF_FileName = MakePdf();
  object.DCM_FileName = Path(QStringLiteral("Y3F01_DICOM.dcm"));
  ASSERT_TRUE(object.CreateDICOM_Object()) << object.LastError().toStdString();
  EXPECT_FALSE(QFile::exists(object.DCM_FileName + QStringLiteral(".bak"))) << "the tool's backup goes";

  // Groups 0008 and 0020 describe the study and the equipment, 0010 the patient, and 0042 the
  // document carried inside the object.
  const struct {
    const char* tag;
    const char* value;
  } expected[] = {{"0008,0020", "20240315"}, {"0008,0030", "093000"}, {"0008,0070", "PULVO"},
                  {"0020,0010", "NDP00002"}, {"0010,0020", "Y3F01"},  {"0010,0040", "F"},
                  {"0042,0010", "ABPM Data"}, {"0042,0012", "application/pdf"}};
  for (const auto& e : expected)
    EXPECT_EQ(Attribute(object.DCM_FileName, QLatin1String(e.tag)), QLatin1String(e.value)) << e.tag;
  // Two different checks: dcmdump shows that the file can be parsed, dciodvfy that its elements
  // suit the kind of object it declares. Comparing with an empty list makes a failure print the
  // errors found.
  EXPECT_EQ(Tool(QStringLiteral("dcmdump"), {object.DCM_FileName}).exitCode, 0);
  EXPECT_EQ(ValidatorErrors(object.DCM_FileName), QStringList());
}

TEST_F(DicomTest, EachMissingInputIsNamedBeforeAnyToolRuns) {
  // One row of the table: prepare spoils a single input of an otherwise complete object, and error
  // is the whole message expected for it.
  struct Case {
    std::function<void(TDICOM_Object&)> prepare;
    const char* error;
    const char* why;
  };
  const QString pdf = MakePdf();
  const QString empty = Path(QStringLiteral("no-tools"));
  QDir().mkpath(empty);
  const Case cases[] = {
      {[&](TDICOM_Object&) { DicomToolFolders() = {empty}; }, "Converter not found", "no pdf2dcm"},
      {[&](TDICOM_Object& o) { o.PDF_FileName = Path(QStringLiteral("none.pdf")); }, "PDF not found", "no PDF"},
      {[&](TDICOM_Object& o) { o.DCM_FileName.clear(); }, "Invalid DCM Name", "no target"},
  };
  for (const Case& c : cases) {
    // The first case replaces the shared tool folders with an empty one. Without this line the
    // later cases would run without tools too, and their own missing input would not be the only
    // thing wrong.
    DicomToolFolders() = SavedFolders;
    TDICOM_Object object;
    object.PDF_FileName = pdf;
    object.DCM_FileName = Path(QStringLiteral("x.dcm"));
    c.prepare(object);
    EXPECT_FALSE(object.CreateDICOM_Object()) << c.why;
    EXPECT_EQ(object.LastError(), QLatin1String(c.error)) << c.why;
  }
  // Only pdf2dcm there: the modifier is missing.
  const QString only = Path(QStringLiteral("only-converter"));
  QDir().mkpath(only);
  // A symbolic link gives a folder with the real converter and nothing else, so the search for
  // tools succeeds for pdf2dcm and fails for the next one.
  QFile::link(FindTool(QStringLiteral("pdf2dcm"), SavedFolders), only + QStringLiteral("/pdf2dcm"));
  DicomToolFolders() = {only};
  TDICOM_Object object;
  object.PDF_FileName = pdf;
  object.DCM_FileName = Path(QStringLiteral("x.dcm"));
  EXPECT_FALSE(object.CreateDICOM_Object());
  EXPECT_EQ(object.LastError(), QStringLiteral("Modifier not found"));
  TDICOM_Sender sender;
  // The tool folders still hold only pdf2dcm. The PDF stands in as an existing file, so that the
  // missing sender tool is reported and not a missing input.
  sender.DCM_FileName = pdf;
  EXPECT_FALSE(sender.SendDICOM_Object());
  EXPECT_EQ(sender.LastError(), QStringLiteral("Sender not found"));
}

// ---- Sending to storescp -------------------------------------------------------------------------------

quint16 FreePort() {
  // Listening without naming a port makes the system pick an unused one. The probe closes on
  // return, which leaves the port to a server started by the caller, or with nobody listening on
  // it.
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost);
  return probe.serverPort();
}

TEST_F(DicomTest, AStoreToStorescpSucceedsAndOneToAWrongPortFails) {
  TDICOM_Object object;
  object.SetDICOM_Object_Info({QStringLiteral("ABPM Data"), QStringLiteral("Ivanova"), QStringLiteral("Y3F01"),
                               QStringLiteral("F"), QStringLiteral("20240315"), QStringLiteral("093000"),
                               QStringLiteral("PULVO"), QStringLiteral("Y3F01")});
  object.PDF_FileName = MakePdf();
  object.DCM_FileName = Path(QStringLiteral("send.dcm"));
  ASSERT_TRUE(object.CreateDICOM_Object());

  const quint16 port = FreePort();
  const QString received = Path(QStringLiteral("received"));
  QDir().mkpath(received);
  QProcess storescp;
  // The -od switch names the folder for received objects and -aet the server's own title, the same
  // "ARCHIVE" that the sender calls below.
  storescp.start(QStringLiteral("storescp"), {QStringLiteral("-od"), received, QStringLiteral("-aet"),
                                              QStringLiteral("ARCHIVE"), QString::number(port)});
  ASSERT_TRUE(storescp.waitForStarted());
  QTcpSocket probe;
  // A started process is not yet a listening one. Up to 100 attempts are made, each waiting up to
  // 100 ms for the connection and then pausing 50 ms, so that the sender does not meet a closed
  // port.
  for (int i = 0; i < 100; ++i) {
    probe.connectToHost(QHostAddress::LocalHost, port);
    if (probe.waitForConnected(100)) break;
    QThread::msleep(50);
  }
  // Drops the trial connection, which carried no DICOM data, before the real send begins.
  probe.abort();

  TDICOM_Sender sender;
  sender.SetDICOM_Sender_Info({QStringLiteral("127.0.0.1"), QString::number(port), QStringLiteral("PULVO"),
                               QStringLiteral("ARCHIVE")});
  sender.DCM_FileName = object.DCM_FileName;
  EXPECT_TRUE(sender.SendDICOM_Object()) << sender.Report().toStdString();
  // 0x0000 is the DICOM status for success.
  EXPECT_TRUE(sender.Report().contains(QStringLiteral("0x0000")));
  QStringList stored;
  // Looks up to 50 times, 50 ms apart, so about 2.5 seconds in all, instead of expecting the file
  // in the folder the moment the sender returns.
  for (int i = 0; i < 50 && stored.isEmpty(); ++i) {
    stored = QDir(received).entryList(QDir::Files);
    if (stored.isEmpty()) QThread::msleep(50);
  }
  // Fatal on failure, because the next line takes the first entry of the list.
  ASSERT_EQ(stored.size(), 1);
  EXPECT_EQ(Attribute(received + u'/' + stored[0], QStringLiteral("0008,0070")), QStringLiteral("PULVO"));
  // The server runs until it is stopped. Waiting for its end keeps the QProcess object from being
  // destroyed with the child still running.
  storescp.kill();
  storescp.waitForFinished();

  // The same sender object is used again, still holding the report of the successful send. The
  // checks below show that a send which gets no connection neither keeps that text nor succeeds
  // because of it.
  sender.SetDICOM_Sender_Info({QStringLiteral("127.0.0.1"), QString::number(FreePort()), QStringLiteral("PULVO"),
                               QStringLiteral("ARCHIVE")});
  EXPECT_FALSE(sender.SendDICOM_Object()) << "nobody listens there";
  EXPECT_EQ(sender.LastError(), QStringLiteral("Wrong settings")) << "the tool leaves no report";
  EXPECT_FALSE(sender.Report().contains(QStringLiteral("0x0000"))) << "the earlier report does not count";

  sender.DCM_FileName = Path(QStringLiteral("none.dcm"));
  EXPECT_FALSE(sender.SendDICOM_Object());
  EXPECT_EQ(sender.LastError(), QStringLiteral("DCM-file not found"));
}

// ---- The Orthanc PACS ------------------------------------------------------------------------------------

// What pydicom reads in a DICOM file (the encapsulated document written to documentFile when given).
QJsonObject ReadWithPydicom(const QString& file, const QString& documentFile = {}) {
  TOutsidePeer reader(QStringLiteral("dicom_read.py"), documentFile.isEmpty() ? QStringList{file} : QStringList{file, documentFile});
  const QJsonObject seen = reader.NextObject(30000);
  // A soft check, because gtest's ASSERT macros return without a value and cannot be used in a
  // function that returns one. After a failure the caller compares against an empty object, and
  // the script's error text is in the message.
  EXPECT_FALSE(seen.isEmpty()) << reader.ErrorText().toStdString();
  return seen;
}

// The values of a report with only the patient's name and ID left open, in the same positional
// order as in the first test. The study ID is fixed and differs from the patient IDs the tests
// pass.
TDICOM_Object_Info ReportInfo(const QString& name, const QString& id) {
  return {QStringLiteral("ABPM Data"), name, id, QStringLiteral("F"), QStringLiteral("20240315"),
          QStringLiteral("093000"), QStringLiteral("PULVO"), QStringLiteral("NDP00002")};
}

TEST_F(DicomTest, TheReportArrivesInThePacsAsEncapsulatedPdfWithItsCyrillicNameIntact) {
  REQUIRE_ORTHANC();
  REQUIRE_PEER("dicom_read.py");
  TOrthancPeer pacs(Path(QStringLiteral("pacs")), false);
  ASSERT_TRUE(pacs.Started()) << pacs.Log().toStdString();
  TDICOM_Object object;
  // The "^" separates the parts of a DICOM person name: family, given and middle name.
  object.SetDICOM_Object_Info(ReportInfo(QStringLiteral("Иванова^Анна^Петровна"), QStringLiteral("Y3F01")));
  object.PDF_FileName = MakePdf();
  object.DCM_FileName = Path(QStringLiteral("report.dcm"));
  ASSERT_TRUE(object.CreateDICOM_Object()) << object.LastError().toStdString();
  EXPECT_EQ(ValidatorErrors(object.DCM_FileName), QStringList()) << "the name's bytes are those of the declared set";

  TDICOM_Sender sender;
  sender.SetDICOM_Sender_Info({QStringLiteral("127.0.0.1"), QString::number(pacs.DicomPort), QStringLiteral("PULVO"),
                               QStringLiteral("PACS")});
  sender.DCM_FileName = object.DCM_FileName;
  ASSERT_TRUE(sender.SendDICOM_Object()) << sender.LastError().toStdString() << sender.Report().toStdString();
  EXPECT_EQ(sender.DimseStatus(), QStringLiteral("0x0000"));

  const QList<QByteArray> stored = pacs.StoredFiles();
  // Must hold before the first stored file is used below; it also shows that one send made one
  // instance.
  ASSERT_EQ(stored.size(), 1);
  const QString file = Path(QStringLiteral("stored.dcm"));
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(stored[0]);
  // Closed by hand so that the buffered bytes are on disk before another process opens the file.
  out.close();
  const QString pdf = Path(QStringLiteral("stored.pdf"));
  const QJsonObject seen = ReadWithPydicom(file, pdf);
  // ISO_IR 192 is DICOM's name for UTF-8. This check and the next belong together: a right
  // declaration with bytes in another encoding, or the reverse, would garble the Cyrillic name in
  // the reader.
  EXPECT_EQ(seen[u"charset"].toString(), QStringLiteral("ISO_IR 192"));
  EXPECT_EQ(seen[u"patientName"].toString(), QStringLiteral("Иванова^Анна^Петровна"));
  // The whole array is compared, so an ID that was split into two values would fail as well as a
  // wrong one.
  EXPECT_EQ(seen[u"patientIds"].toArray(), QJsonArray{QStringLiteral("Y3F01")});
  EXPECT_EQ(seen[u"sopClass"].toString(), QStringLiteral("1.2.840.10008.5.1.4.1.1.104.1")) << "Encapsulated PDF";
  EXPECT_EQ(seen[u"mime"].toString(), QStringLiteral("application/pdf"));
  EXPECT_EQ(seen[u"documentStart"].toString(), QStringLiteral("%PDF-"));
  // The document renders.
  EXPECT_EQ(Tool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-png"), pdf,
                                              Path(QStringLiteral("page"))})
                .exitCode,
            0);
  // pdftoppm adds the page number and the extension to the prefix it is given, so "page" becomes
  // "page-1.png" for this one-page document.
  EXPECT_TRUE(QFile::exists(Path(QStringLiteral("page-1.png"))));
}

TEST_F(DicomTest, SuccessIsTheStatusOfTheStoreResponse) {
  REQUIRE_ORTHANC();
  // The second argument is true here and false in the tests whose store must succeed; this PACS is
  // expected to turn the object down.
  TOrthancPeer pacs(Path(QStringLiteral("pacs")), true);
  ASSERT_TRUE(pacs.Started()) << pacs.Log().toStdString();
  // The identifier holds the digits of a successful status: they reach the report with the file name.
  TDICOM_Object object;
  object.SetDICOM_Object_Info(ReportInfo(QStringLiteral("Ivanova"), QStringLiteral("ORDER-0x0000")));
  object.PDF_FileName = MakePdf();
  object.DCM_FileName = Path(QStringLiteral("ORDER-0x0000_DICOM.dcm"));
  ASSERT_TRUE(object.CreateDICOM_Object()) << object.LastError().toStdString();
  TDICOM_Sender sender;
  sender.SetDICOM_Sender_Info({QStringLiteral("127.0.0.1"), QString::number(pacs.DicomPort), QStringLiteral("PULVO"),
                               QStringLiteral("PACS")});
  sender.DCM_FileName = object.DCM_FileName;
  // A search of the whole report for "0x0000" would hit the file name and take this refusal for a
  // success, so the verdict has to rest on the response's status alone.
  EXPECT_FALSE(sender.SendDICOM_Object()) << sender.Report().toStdString();
  EXPECT_EQ(sender.LastError(), QStringLiteral("Refused by server"));
  EXPECT_EQ(sender.DimseStatus(), QStringLiteral("0xa700")) << "the PACS's failure status";
  EXPECT_TRUE(sender.Report().contains(QStringLiteral("ORDER-0x0000"))) << "the digits are in the report, and do not count";
  // The archive's own view confirms the refusal: nothing was kept.
  EXPECT_TRUE(pacs.StoredFiles().isEmpty());
}

TEST_F(DicomTest, APacsThatNeverAnswersIsNamedSo) {
  REQUIRE_PEER("dicom_silent_peer.py");
  TDICOM_Object object;
  object.SetDICOM_Object_Info(ReportInfo(QStringLiteral("Ivanova"), QStringLiteral("Y3F01")));
  object.PDF_FileName = MakePdf();
  object.DCM_FileName = Path(QStringLiteral("silent.dcm"));
  ASSERT_TRUE(object.CreateDICOM_Object());
  // Both modes must end in the same message. In "accept" mode the peer takes the association and
  // reports the store request it received; for "mute" no such request is looked for.
  for (const char* mode : {"accept", "mute"}) {
    TOutsidePeer peer(QStringLiteral("dicom_silent_peer.py"), {QString::fromLatin1(mode)});
    const quint16 port = peer.Port();
    // A port of 0 means that the script gave none, and there would be nobody to connect to.
    ASSERT_NE(port, 0) << peer.ErrorText().toStdString();
    TDICOM_Sender sender;
    sender.SetDICOM_Sender_Info({QStringLiteral("127.0.0.1"), QString::number(port), QStringLiteral("PULVO"),
                                 QStringLiteral("PACS")});
    sender.DCM_FileName = object.DCM_FileName;
    // Both limits are cut to 2 seconds so that the wait ends soon. The bound of 30 seconds below
    // leaves room for a slow machine and still catches a send that hangs.
    sender.ConnectTimeoutSec = 2;
    sender.AnswerTimeoutSec = 2;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(sender.SendDICOM_Object()) << mode;
    EXPECT_EQ(sender.LastError(), QStringLiteral("The PACS did not answer")) << mode;
    EXPECT_LT(clock.elapsed(), 30000) << mode;
    if (QLatin1String(mode) == QLatin1String("accept")) {
      EXPECT_GT(peer.NextObject()[u"request"].toInt(), 0) << "the association was accepted and the store sent";
    }
  }
}

TEST_F(DicomTest, EveryValueFitsItsElementOrNoObjectIsMade) {
  // One row of the table: change spoils a single value of otherwise valid data. The field text is
  // only a part of the expected message, with the element's label in it, so it is searched for and
  // not compared whole.
  struct Case {
    std::function<void(TDICOM_Object_Info&)> change;
    const char* field;
    const char* why;
  };
  // The lengths lie past the limits: 73 and 65 characters against 64, and 17 against 16. The 65
  // and the 17 are one too many, so a limit that is off by one shows up here.
  const Case cases[] = {
      {[](TDICOM_Object_Info& i) { i.PatID = QStringLiteral("ID\\2"); }, "\"Patient ID\" holds a backslash",
       "a backslash would make two values"},
      {[](TDICOM_Object_Info& i) { i.PatID = QString(73, u'7'); }, "\"Patient ID\" is longer than the 64 characters",
       "LO holds 64 characters"},
      {[](TDICOM_Object_Info& i) { i.PatName = QString(65, u'Ж'); }, "\"Patient's name\" is longer than the 64",
       "a name group holds 64 characters"},
      {[](TDICOM_Object_Info& i) { i.PatName = QStringLiteral("Ivanova\nAnna"); }, "\"Patient's name\" holds a control",
       "no line breaks in a name"},
      {[](TDICOM_Object_Info& i) { i.StudyID = QString(17, u'S'); }, "\"Study ID\" is longer than the 16",
       "SH holds 16 characters"},
  };
  const QString pdf = MakePdf();
  for (const Case& c : cases) {
    TDICOM_Object_Info info = ReportInfo(QStringLiteral("Ivanova"), QStringLiteral("Y3F01"));
    c.change(info);
    TDICOM_Object object;
    object.SetDICOM_Object_Info(info);
    object.PDF_FileName = pdf;
    object.DCM_FileName = Path(QStringLiteral("refused.dcm"));
    EXPECT_FALSE(object.CreateDICOM_Object()) << c.why;
    EXPECT_TRUE(object.LastError().contains(QString::fromUtf8(c.field))) << c.why << ": " << object.LastError().toStdString();
    // A refused value must leave no file at the target, or a later send could pick up an object
    // that was never completed.
    EXPECT_FALSE(QFile::exists(object.DCM_FileName)) << c.why;
  }
  // At its limits a value goes in whole, as one value. The limits are in characters, as the standard
  // counts them (dicom3tools' checker counts bytes, so the Cyrillic name is not shown to it).
  for (const QString& name : {QString(64, u'Z'), QString(64, u'Ж')}) {
    TDICOM_Object object;
    // The name of 64 Cyrillic letters takes 128 bytes in UTF-8, so a check that counted bytes
    // would refuse it although it is exactly at the limit.
    object.SetDICOM_Object_Info(ReportInfo(name, QString(64, u'7')));
    object.PDF_FileName = pdf;
    object.DCM_FileName = Path(QStringLiteral("limits.dcm"));
    ASSERT_TRUE(object.CreateDICOM_Object()) << object.LastError().toStdString();
    // All 64 digits come back, neither cut short nor split.
    EXPECT_EQ(Attribute(object.DCM_FileName, QStringLiteral("0010,0020")), QString(64, u'7'));
    EXPECT_EQ(Attribute(object.DCM_FileName, QStringLiteral("0010,0010")), name);
    if (name.front() == u'Z') {
      EXPECT_EQ(ValidatorErrors(object.DCM_FileName), QStringList());
    }
  }

  // The data-file object: an identifier of the information system too long for the study ID.
  TDICOM_Params p = Params();
  // Seventeen digits, one more than a study ID can hold. This field ends up in the study ID
  // element (0020,0010), which is why the message names "Study ID".
  p.EvnUslugaPar_id = QStringLiteral("77001234567890123");
  TDICOM_KVF converter;
  EXPECT_FALSE(converter.kvf2dcm(SampleKvf(false), Path(QStringLiteral("long.dcm")), p));
  EXPECT_TRUE(converter.LastError().contains(QStringLiteral("\"Study ID\""))) << converter.LastError().toStdString();
}

TEST(DicomUids, NewUidsAreUuidsWrittenInDecimal) {
  // The prefix "2.25." is the DICOM root for identifiers made from a UUID. The pattern takes a
  // lone 0 but no leading zeros, which a UID component must not have.
  const QRegularExpression form(QStringLiteral("^2\\.25\\.(0|[1-9][0-9]*)$"));
  QSet<QString> uids;
  for (int i = 0; i < 20000; ++i) {
    const QString uid = NewDicomUid();
    ASSERT_TRUE(form.match(uid).hasMatch()) << uid.toStdString();
    // A UID may have 64 characters. A 128-bit number has at most 39 decimal digits, so with the
    // five characters of the prefix the longest is 44.
    ASSERT_LE(uid.size(), 64);
    uids.insert(uid);
  }
  // A set keeps equal texts once, so any repeated identifier would make it smaller than the number
  // of rounds.
  EXPECT_EQ(uids.size(), 20000);
  // Python's uuid module reads the number back as a random (version 4) UUID of the RFC 4122 variant.
  QProcess python;
  // The script cuts the first five characters, "2.25.", from each line and prints the version and
  // the variant of the number that is left.
  python.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"), QStringLiteral("import sys, uuid\n"
                                                     "for line in sys.stdin:\n"
                                                     "  u = uuid.UUID(int=int(line.strip()[5:]))\n"
                                                     "  print(u.version, u.variant == uuid.RFC_4122)\n")});
  QStringList sample;
  for (int i = 0; i < 50; ++i) sample << NewDicomUid();
  python.write(sample.join(u'\n').toLatin1() + '\n');
  // Tells the script that its input has ended. Without it the loop over sys.stdin would go on
  // waiting and the process would not finish in time.
  python.closeWriteChannel();
  ASSERT_TRUE(python.waitForFinished(20000));
  const QStringList lines = QString::fromLatin1(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  // The count is checked first, since the loop below would pass without a single comparison if the
  // script printed nothing.
  EXPECT_EQ(lines.size(), 50);
  for (const QString& line : lines) EXPECT_EQ(line, QStringLiteral("4 True"));
}

TEST_F(DicomTest, TheDataFileObjectReachesThePacsWithItsOwnIdentifiers) {
  REQUIRE_ORTHANC();
  REQUIRE_PEER("dicom_read.py");
  TOrthancPeer pacs(Path(QStringLiteral("pacs")), false);
  ASSERT_TRUE(pacs.Started()) << pacs.Log().toStdString();
  QSet<QString> all;
  for (int n = 0; n < 2; ++n) {
    TDICOM_Params p = Params();
    // Replaces the fixed identifiers of Params. An archive tells instances apart by this
    // identifier, so two objects sharing one could not be relied on to show up as two.
    p.MediaStorageSOPInstanceUID = p.SOPInstanceUID = NewDicomUid();
    p.StudyInstanceUID = NewDicomUid();
    p.SeriesInstanceUID = NewDicomUid();
    all << p.SOPInstanceUID << p.StudyInstanceUID << p.SeriesInstanceUID;
    TDICOM_KVF converter;
    const QString dcm = Path(QStringLiteral("raw%1.dcm").arg(n));
    // The first round carries an even-sized data file and the second an odd-sized one, so both go
    // through the archive.
    ASSERT_TRUE(converter.kvf2dcm(SampleKvf(n == 1), dcm, p)) << converter.LastError().toStdString();
    EXPECT_EQ(ValidatorErrors(dcm), QStringList());
    TDICOM_Sender sender;
    sender.SetDICOM_Sender_Info({QStringLiteral("127.0.0.1"), QString::number(pacs.DicomPort), QStringLiteral("PULVO"),
                                 QStringLiteral("PACS")});
    sender.DCM_FileName = dcm;
    ASSERT_TRUE(sender.SendDICOM_Object()) << sender.LastError().toStdString();
  }
  // Two rounds with three new identifiers each make six; one used twice, within a round or across
  // them, would leave fewer in the set.
  EXPECT_EQ(all.size(), 6) << "every object, study and series has an identifier of its own";
  const QList<QByteArray> stored = pacs.StoredFiles();
  ASSERT_EQ(stored.size(), 2) << "two objects, two instances in the archive";
  for (int i = 0; i < stored.size(); ++i) {
    const QString file = Path(QStringLiteral("stored%1.dcm").arg(i));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(stored[i]);
    out.close();
    const QJsonObject seen = ReadWithPydicom(file);
    EXPECT_EQ(seen[u"sopClass"].toString(), QStringLiteral("1.2.840.10008.5.1.4.1.1.66")) << "Raw Data";
    // Membership in the set is tested, not a certain position, so the check does not depend on the
    // order in which the archive hands out its files. The set also holds study and series
    // identifiers.
    EXPECT_TRUE(all.contains(seen[u"sopInstance"].toString()));
    // The instance named in the file header must still be the one named in the data set after the
    // archive has stored the object.
    EXPECT_EQ(seen[u"mediaInstance"].toString(), seen[u"sopInstance"].toString());
    EXPECT_EQ(seen[u"patientName"].toString(), QStringLiteral("Соколова Анна Петровна"));
  }
}

// ---- The data file inside a DICOM object --------------------------------------------------------------

TEST_F(DicomTest, ADataFileGoesThroughDicomAndComesBackByteForByte) {
  for (const bool odd : {false, true}) {
    const QString kvf = SampleKvf(odd);
    // Both rounds use the same carrier and result names, so the second one also shows that files
    // left by the first are replaced.
    const QString dcm = Path(QStringLiteral("carrier.dcm"));
    const QString back = Path(QStringLiteral("back.kvf"));
    TDICOM_KVF converter;
    ASSERT_TRUE(converter.kvf2dcm(kvf, dcm, Params())) << converter.LastError().toStdString();
    EXPECT_EQ(Tool(QStringLiteral("dcmdump"), {dcm}).exitCode, 0);
    EXPECT_EQ(ValidatorErrors(dcm), QStringList()) << odd;
    EXPECT_EQ(Attribute(dcm, QStringLiteral("0010,0020")), QStringLiteral("77123"));
    EXPECT_EQ(Attribute(dcm, QStringLiteral("0010,0010")), QStringLiteral("Соколова Анна Петровна"));
    EXPECT_EQ(Attribute(dcm, QStringLiteral("0020,0010")), QStringLiteral("EVN-42"));
    // 0008,0018 is the identifier of the instance and 0020,000d that of the study; different
    // values in Params reveal a mix-up.
    EXPECT_EQ(Attribute(dcm, QStringLiteral("0008,0018")), QStringLiteral("2.3.6.1.4.1.6018.3.12345.678.3"));
    EXPECT_EQ(Attribute(dcm, QStringLiteral("0020,000d")), QStringLiteral("2.3.6.1.4.1.6018.4.12345.678.3"));
    EXPECT_EQ(Attribute(dcm, QStringLiteral("0008,0020")), QStringLiteral("20240315"));

    ASSERT_TRUE(converter.dcm2kvf(dcm, back)) << converter.LastError().toStdString();
    QFile a(kvf), b(back);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // DICOM values have an even length, so an odd-sized file gets one more byte inside the object.
    // The way back has to drop it, or the result would be a byte longer than the source.
    EXPECT_EQ(a.readAll(), b.readAll()) << (odd ? "odd size: the pad byte is not part of the file" : "even size");
  }
}

TEST_F(DicomTest, TheTemplateLengthsAreEven) {
  // A file of 1001 bytes and a five-character identifier.
  const QString kvf = Path(QStringLiteral("k.kvf"));
  QFile file(kvf);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(1001, 'k'));
  file.close();
  TDICOM_Params p = Params();
  p.Person_id = QStringLiteral("12345");
  const QString xml = Path(QStringLiteral("kvf.xml"));
  // Runs the XML step alone, without the tools, so that the lengths can be read as the template
  // states them.
  ASSERT_TRUE(TDICOM_KVF::KvfToXml(kvf, xml, p));
  QFile in(xml);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  QDomDocument document;
  ASSERT_TRUE(document.setContent(&in));
  const QDomNodeList elements = document.elementsByTagName(QStringLiteral("element"));
  QMap<QString, QString> lengths;
  for (int i = 0; i < elements.size(); ++i) {
    const QDomElement e = elements.at(i).toElement();
    // Collects the stated length of each element by its tag; a tag that occurs twice would keep
    // the later length.
    lengths[e.attribute(QStringLiteral("tag"))] = e.attribute(QStringLiteral("len"));
  }
  // Odd lengths are rounded up to the next even number: 1001 bytes of data give 1002 and the five
  // characters of "12345" give 6. The ten characters of the character set are even already and
  // stay 10.
  EXPECT_EQ(lengths[QStringLiteral("0042,0011")], QStringLiteral("1002"));
  EXPECT_EQ(lengths[QStringLiteral("0010,0020")], QStringLiteral("6"));
  EXPECT_EQ(lengths[QStringLiteral("0008,0005")], QStringLiteral("10"));
  // The XML of the successful call is still on disk here. If the failed call left it, old data
  // could be taken for the result of the missing file.
  EXPECT_FALSE(TDICOM_KVF::KvfToXml(Path(QStringLiteral("none.kvf")), xml, p));
  EXPECT_FALSE(QFile::exists(xml)) << "an old work file is removed first";
}

TEST_F(DicomTest, AnObjectWithoutADataFileGivesNoDataFile) {
  TDICOM_Object object;
  object.SetDICOM_Object_Info({QStringLiteral("ABPM Data"), QStringLiteral("X"), QStringLiteral("1"), QStringLiteral("O"),
                               QStringLiteral("20240315"), QStringLiteral("093000"), QStringLiteral("PULVO"),
                               QStringLiteral("1")});
  object.PDF_FileName = MakePdf();
  object.DCM_FileName = Path(QStringLiteral("pdf.dcm"));
  ASSERT_TRUE(object.CreateDICOM_Object());
  // Erases the encapsulated document (0042,0011) from a valid report object; -nb stops dcmodify
  // from leaving a backup. What remains is a readable DICOM file with nothing to extract.
  ASSERT_EQ(Tool(QStringLiteral("dcmodify"), {QStringLiteral("-nb"), QStringLiteral("-e"), QStringLiteral("(0042,0011)"),
                                              object.DCM_FileName})
                .exitCode,
            0);
  TDICOM_KVF converter;
  const QString kvf = Path(QStringLiteral("out.kvf"));
  // The object itself can be read, so the failure comes at the step that takes the data out of the
  // XML, and no empty data file may be left behind.
  EXPECT_FALSE(converter.dcm2kvf(object.DCM_FileName, kvf));
  EXPECT_EQ(converter.LastError(), QStringLiteral("Convert XML to KVF error"));
  EXPECT_FALSE(QFile::exists(kvf));
  // A source that does not exist gets a message of its own, and the same converter must replace
  // its earlier error with it.
  EXPECT_FALSE(converter.dcm2kvf(Path(QStringLiteral("none.dcm")), kvf));
  EXPECT_EQ(converter.LastError(), QStringLiteral("DCM not found"));
}

}  // namespace
}  // namespace pulvo::test
