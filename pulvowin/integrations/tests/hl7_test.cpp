// The HL7 engine: the texts it builds, its parser, and sends over MLLP to an outside peer (the MLLP server
// of Python's hl7 package), to peers of the test's own that answer in pieces, wrongly or not at all, and to no listener.
// Our messages are read back by an independent parser (Python's hl7 package).
#include "frame_fixture.h"
#include "outside_peer.h"

#include "integrations/hl7_charset.h"
#include "integrations/hl7_link.h"
#include "settings/bp_config.h"
#include "util/codepage.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>
#include <limits>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace pulvo::test {
namespace {

// The frozen time the fixture gives the messager. The expected texts spell it out as
// 20240315093005 (yyyyMMddHHmmss), so a change here must be made in those literals too.
const QDateTime kNow(QDate(2024, 3, 15), QTime(9, 30, 5));
const QString kTs = QStringLiteral("20240315093005");

// GoogleTest builds a new fixture, and so a new Link, for each test, but the clock, the message
// counter and HL7Settings are shared by the whole process. SetUp and TearDown therefore set them
// explicitly, so that no test depends on which one ran before it.
class Hl7Test : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    TSfygoMessager::Clock() = [] { return kNow; };
    // With the counter at zero the first message of a test carries ControlId(0), which the
    // expected texts rely on.
    TSfygoMessager::MessageCounter() = 0;
    HL7Settings = THL7Settings{};
    HL7Settings.HL7SendingApplication = QStringLiteral("PULVO");
    HL7Settings.HL7SendingFacility = QStringLiteral("CLINIC");
    HL7Settings.HL7ReceivingApplication = QStringLiteral("HIS");
    HL7Settings.HL7ReceivingFacility = QStringLiteral("WARD");
    HL7Settings.HL7RemoteHost = QStringLiteral("127.0.0.1");
    Link.Init();
  }
  // Puts back a running clock and default settings. The clock is a replaceable function held
  // outside the fixture, so without this, code run later in the same process would still see the
  // frozen time.
  void TearDown() override {
    TSfygoMessager::Clock() = [] { return QDateTime::currentDateTime(); };
    HL7Settings = THL7Settings{};
    Link.UpdateSettings();
  }
  // Besides the port this passes on whatever else was changed in HL7Settings, because
  // UpdateSettings runs after the assignment. Tests that also change the character set do so first
  // and then call this.
  void UsePort(quint16 port) {
    HL7Settings.HL7RemotePort = port;
    Link.UpdateSettings();
  }
  // An internal request of the type with the keys.
  QString Request(TSfygoMessageType type, const QList<std::pair<const char*, QString>>& keys) const {
    // Starts from the request that Link itself creates, so the subject and type are in the form
    // the converter expects. Inserting a key that is already there replaces its value.
    QJsonObject object = QJsonDocument::fromJson(Link.CreateMessage(type).toUtf8()).object();
    for (const auto& [key, value] : keys) object.insert(QLatin1String(key), value);
    return QString::fromUtf8(QJsonDocument(object).toJson());
  }
  // A fixed patient, which appears in the messages as Y3F01 in PID-3, Ivanova^Anna^Petrovna in
  // PID-5 and F in PID-8. The data argument goes into the request for mtAddExam and is ignored for
  // other types.
  QString Patient(TSfygoMessageType type, const QString& data = {}) const {
    QList<std::pair<const char*, QString>> keys = {{"PatID", QStringLiteral("Y3F01")},
                                                   {"FamilyName", QStringLiteral("Ivanova")},
                                                   {"FirstName", QStringLiteral("Anna")},
                                                   {"MiddleName", QStringLiteral("Petrovna")},
                                                   {"Sex", QStringLiteral("F")}};
    if (type == mtAddExam) keys.append({"data", data});
    return Request(type, keys);
  }

  THL7 Link;
};

// ---- Texts ----------------------------------------------------------------------------------------

TEST_F(Hl7Test, BuildsTheThreeMessagesFieldForField) {
  // The %1 stands for MSH-9, the message type, which each case fills in with arg(). The nine
  // separators after the version 2.5 are the empty fields MSH-13 to MSH-21, so MSH-18, the
  // character set, is empty here.
  const QString msh = QStringLiteral("MSH|^~\\&|PULVO|CLINIC|HIS|WARD|20240315093005||%1|") + TSfygoMessager::ControlId(0) +
                      QStringLiteral("|P|2.5|||||||||\r");
  const QString pid = QStringLiteral("PID|||Y3F01||Ivanova^Anna^Petrovna|||F\r");
  struct Case {
    QString request;
    QString expected;
    const char* why;
  };
  const Case cases[] = {
      {Request(mtNOOP, {}),
       msh.arg(QStringLiteral("QRY^A19")) + QStringLiteral("QRD|20240315093005|R|I|0||||NOOP^^^^^^^^^^^^NH|DEM|||\r"),
       "the connection test: a query with the no-operation subject and the counter in QRD-4"},
      {Patient(mtAddPatient),
       msh.arg(QStringLiteral("ADT^A04")) + QStringLiteral("EVN|A04|20240315093005|20240315093005|01||\r") + pid,
       "registering a patient"},
      {Patient(mtAddExam, QStringLiteral("JVBERi0xLjQK")),
       msh.arg(QStringLiteral("ORU^R01")) + pid +
           QStringLiteral("OBR|1|||76532-1^BLOOD PRESSURE DEVICE||20240315093005|20240315093005||||||||||||||||||F\r"
                          "OBX|1|ED|76532-1^BLOOD PRESSURE DEVICE||^PDF^PDF^Base64^JVBERi0xLjQK||||||F|||"
                          "20240315093005\r"),
       "the report: the PDF in base64 in OBX-5"},
      {Request(mtAddPatient, {{"PatID", QStringLiteral("7")}, {"FamilyName", QStringLiteral("Li")},
                              {"MiddleName", QStringLiteral("Wei")}, {"Sex", QStringLiteral("U")}}),
       msh.arg(QStringLiteral("ADT^A04")) + QStringLiteral("EVN|A04|20240315093005|20240315093005|01||\r") +
           QStringLiteral("PID|||7||Li^Wei|||U\r"),
       "an empty first name leaves one \"^\" between family and middle name"},
      {Request(mtAddPatient, {{"PatID", QStringLiteral("A|B")}, {"FamilyName", QStringLiteral("O^Neil&Co~\\x")}}),
       msh.arg(QStringLiteral("ADT^A04")) + QStringLiteral("EVN|A04|20240315093005|20240315093005|01||\r") +
           QStringLiteral("PID|||A\\F\\B||O\\S\\Neil\\T\\Co\\R\\\\E\\x|||\r"),
       "delimiters inside outside texts are escaped, so they cannot add fields or components"},
      {QStringLiteral("{\"subject\":\"SfygoMessage\",\"type\":\"4\"}"), QString(), "an unknown type is no message"},
      {QStringLiteral("not json"), QString(), "an unreadable request is no message"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TSfygoMessager::ConvertSfygoToHL72XMessage(c.request).toStdString(), c.expected.toStdString()) << c.why;
  }
  // Settings reach the header through UpdateSettings, so both are changed before that call. Six
  // separators after the version lead from MSH-12 to MSH-18, where the set is named, and three
  // more keep the header at the same 21 fields as before.
  HL7Settings.HL7Charset = 1;
  HL7Settings.HL7SendingApplication = QStringLiteral("PULVO|X");
  Link.UpdateSettings();
  EXPECT_TRUE(TSfygoMessager::ConvertSfygoToHL72XMessage(Request(mtNOOP, {}))
                  .startsWith(QStringLiteral("MSH|^~\\&|PULVO\\F\\X|CLINIC|HIS|WARD|20240315093005||QRY^A19|") +
                              TSfygoMessager::ControlId(0) + QStringLiteral("|P|2.5||||||UNICODE UTF-8|||\r")))
      << "UTF-8 is named in MSH-18; a delimiter in a setting is escaped too";
}

// Parsing must keep empty fields, including those at the end of a segment: in the second text MSA
// ends in two separators and ERR consists of nothing else. Losing one of them would change the
// text that ToString writes.
TEST_F(Hl7Test, ParsingAndWritingGivesTheSameTextAgain) {
  const QString texts[] = {
      TSfygoMessager::ConvertSfygoToHL72XMessage(Patient(mtAddExam, QStringLiteral("QUJD"))),
      QStringLiteral("MSH|^~\\&|A||B||||ACK^|7|P|2.5\rMSA|AA|7||\rERR||\r"),
  };
  for (const QString& text : texts) {
    THL72XMessage message;
    ASSERT_TRUE(message.FromString(text));
    EXPECT_EQ(message.MessType, mt2xMSH9);
    EXPECT_EQ(message.ToString(), text);
  }
  THL72XMessage message;
  // The header ends in a bare line feed, which is accepted as a segment end. The CR LF after QUJD
  // is not, although the text behind it, REVG followed by a separator, looks much like a new
  // segment. The message therefore has two segments, MSH and OBX.
  ASSERT_TRUE(message.FromString(QStringLiteral("MSH|^~\\&|A||||||ORU^R01|1\nOBX|1|ED|x||^PDF^PDF^Base64^QUJD\r\nREVG|||F\r")));
  EXPECT_EQ(message.CountSegments(), 2) << "a line break inside a base64 payload does not start a segment";
  EXPECT_EQ(message.GetSegment(QStringLiteral("OBX"))->GetField(5), QStringLiteral("^PDF^PDF^Base64^QUJD\r\nREVG"));
  // Fields and components are counted differently here. Field 5 counts the segment name as 0, and
  // component 4 counts the empty text before the first ^ as 0: "", PDF, PDF, Base64, then the
  // payload.
  EXPECT_EQ(message.GetSegment(QStringLiteral("OBX"))->GetFieldValue(5, 4), QStringLiteral("QUJD\r\nREVG"));
  // The header stops at MSH-4, so there is no MSH-9 to take a type from.
  EXPECT_FALSE(message.FromString(QStringLiteral("MSH|^~\\&|A|B\r"))) << "no message type";
  EXPECT_FALSE(message.FromString(QStringLiteral("garbage\rMSH|^~\\&|||||||ACK|1\r"))) << "a first line without fields";
}

TEST_F(Hl7Test, AnIndependentParserReadsOurMessages) {
  // Python's hl7 package (Debian python3-hl7) reads the texts and unescapes the values.
  const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                           : QStringLiteral("python3");
  // The lambda f reads one component of the first repetition in the first segment of that name.
  // This package counts components from 1, so the payload of OBX-5 is component 5 here, while
  // GetFieldValue calls it 4. The OBX values are added only when such a segment exists, since
  // asking for a missing one would end the script.
  const char* script = R"(
import hl7, json, sys
m = hl7.parse(sys.stdin.buffer.read().decode('utf-8'))
f = lambda s, n, c=1: m.extract_field(s, 1, n, 1, c)
out = {'type': f('MSH', 9, 1) + '^' + f('MSH', 9, 2), 'control': f('MSH', 10), 'version': f('MSH', 12),
       'charset': f('MSH', 18), 'sending': f('MSH', 3), 'id': f('PID', 3), 'family': f('PID', 5, 1),
       'first': f('PID', 5, 2), 'middle': f('PID', 5, 3), 'sex': f('PID', 8)}
if len(m.segments('OBX')) > 0:
    out['obx'] = [f('OBX', 2), f('OBX', 5, 2), f('OBX', 5, 4), f('OBX', 5, 5)]
print(json.dumps(out))
)";
  HL7Settings.HL7Charset = 1;
  HL7Settings.HL7SendingApplication = QStringLiteral("Pulvo|2^x");
  Link.UpdateSettings();
  // The values mix Cyrillic with the HL7 delimiters | ^ & ~ and the backslash. An unescaped one
  // would move text into a neighbouring field or component, and the comparisons below would then
  // see a shortened or shifted name.
  const QString request = Request(mtAddExam, {{"PatID", QStringLiteral("ID&1")},
                                              {"FamilyName", QStringLiteral("Иванова|Smith")},
                                              {"FirstName", QStringLiteral("Анна^Maria")},
                                              {"MiddleName", QStringLiteral("Петровна~\\")},
                                              {"Sex", QStringLiteral("F")},
                                              {"data", QStringLiteral("JVBERi0xLjQK")}});
  const QString text = TSfygoMessager::ConvertSfygoToHL72XMessage(request);
  QProcess parser;
  parser.start(python, {QStringLiteral("-c"), QString::fromLatin1(script)});
  parser.write(text.toUtf8());
  // The script reads its input to the end before parsing, so without closing the channel it would
  // wait for more and the test would run into the time limit.
  parser.closeWriteChannel();
  ASSERT_TRUE(parser.waitForFinished(20000));
  const QJsonObject seen = QJsonDocument::fromJson(parser.readAllStandardOutput()).object();
  // When the script fails, for instance because the hl7 package is not installed, it prints no
  // JSON. The object is then empty and the Python error text explains why.
  ASSERT_FALSE(seen.isEmpty()) << parser.readAllStandardError().toStdString();
  EXPECT_EQ(seen[u"type"].toString(), QStringLiteral("ORU^R01"));
  EXPECT_EQ(seen[u"control"].toString(), TSfygoMessager::ControlId(0));
  EXPECT_EQ(seen[u"version"].toString(), QStringLiteral("2.5"));
  EXPECT_EQ(seen[u"charset"].toString(), QStringLiteral("UNICODE UTF-8"));
  EXPECT_EQ(seen[u"sending"].toString(), QStringLiteral("Pulvo|2^x"));
  EXPECT_EQ(seen[u"id"].toString(), QStringLiteral("ID&1"));
  EXPECT_EQ(seen[u"family"].toString(), QStringLiteral("Иванова|Smith"));
  EXPECT_EQ(seen[u"first"].toString(), QStringLiteral("Анна^Maria"));
  EXPECT_EQ(seen[u"middle"].toString(), QStringLiteral("Петровна~\\"));
  EXPECT_EQ(seen[u"sex"].toString(), QStringLiteral("F"));
  EXPECT_EQ(seen[u"obx"].toArray(),
            (QJsonArray{QStringLiteral("ED"), QStringLiteral("PDF"), QStringLiteral("Base64"), QStringLiteral("JVBERi0xLjQK")}));
}

// ---- Sending to the outside peer --------------------------------------------------------------------

TEST_F(Hl7Test, TheOutsidePeerAcceptsOrRejectsOurMessages) {
  REQUIRE_PEER("hl7_peer.py");
  {
    TOutsidePeer peer(QStringLiteral("hl7_peer.py"), {QStringLiteral("accept")});
    const quint16 port = peer.Port();
    ASSERT_NE(port, 0) << peer.ErrorText().toStdString();
    UsePort(port);
    // The counter starts at zero and goes up by one with each message written, so the round number
    // is also the counter value that the control id must be made from.
    for (int round = 0; round < 2; ++round) {
      Link.SendMessage(Patient(mtAddExam, QStringLiteral("JVBERi0xLjQK")), hl7_current);
      EXPECT_EQ(Link.SendStatus, ssOK) << round;
      EXPECT_TRUE(Link.SendStatusError.isEmpty());
      // Each send is followed by one NextObject call. Leaving one out would compare a later
      // message with the report of an earlier one.
      const QJsonObject seen = peer.NextObject();
      EXPECT_EQ(seen[u"type"].toString() + u'^' + seen[u"event"].toString(), QStringLiteral("ORU^R01"));
      EXPECT_EQ(seen[u"controlId"].toString(), TSfygoMessager::ControlId(round)) << "the counter goes up per written message";
      EXPECT_EQ(seen[u"patientId"].toString(), QStringLiteral("Y3F01"));
      EXPECT_EQ(seen[u"family"].toString() + seen[u"first"].toString() + seen[u"middle"].toString(),
                QStringLiteral("IvanovaAnnaPetrovna"));
      EXPECT_EQ(seen[u"obxType"].toString(), QStringLiteral("ED"));
      EXPECT_EQ(seen[u"obxData"].toString(), QStringLiteral("JVBERi0xLjQK"));
    }
    // Goes over the same peer after the two reports, with the request exactly as Link creates it
    // and no keys added.
    Link.SendMessage(Link.CreateMessage(mtNOOP), hl7_current);
    EXPECT_EQ(Link.SendStatus, ssOK);
    EXPECT_EQ(peer.NextObject()[u"qrdSubject"].toString(), QStringLiteral("NOOP"));
  }
  {
    TOutsidePeer peer(QStringLiteral("hl7_peer.py"), {QStringLiteral("reject"), QStringLiteral("Unknown patient")});
    const quint16 port = peer.Port();
    ASSERT_NE(port, 0);
    UsePort(port);
    Link.SendMessage(Patient(mtAddPatient), hl7_current);
    EXPECT_EQ(Link.SendStatus, ssServerRejectedError);
    EXPECT_EQ(Link.SendStatusError, QStringLiteral("Unknown patient")) << "MSA-3 when there is no ERR segment";
    EXPECT_EQ(peer.NextObject()[u"type"].toString(), QStringLiteral("ADT"));
  }
  {
    // The HL7 2.5 way: MSA-3 empty, the reason in ERR.
    TOutsidePeer peer(QStringLiteral("hl7_peer.py"), {QStringLiteral("reject-err"), QStringLiteral("PID-3 | patient id missing")});
    const quint16 port = peer.Port();
    ASSERT_NE(port, 0);
    UsePort(port);
    Link.SendMessage(Patient(mtAddPatient), hl7_current);
    EXPECT_EQ(Link.SendStatus, ssServerRejectedError);
    EXPECT_EQ(Link.SendStatusError, QStringLiteral("PID-3 | patient id missing"));
  }
}

TEST_F(Hl7Test, Utf8NamesReachThePeerIntact) {
  REQUIRE_PEER("hl7_peer.py");
  TOutsidePeer peer(QStringLiteral("hl7_peer.py"), {QStringLiteral("accept"), QString(), QStringLiteral("utf-8")});
  const quint16 port = peer.Port();
  ASSERT_NE(port, 0);
  HL7Settings.HL7Charset = 1;
  UsePort(port);
  // The two names together need UTF-8: ISO 8859-5 holds the Cyrillic family name but has no place
  // for the Ž of the first name.
  Link.SendMessage(Request(mtAddPatient, {{"PatID", QStringLiteral("1")}, {"FamilyName", QStringLiteral("Соколова")},
                                          {"FirstName", QStringLiteral("Žofie")}}),
                   hl7_current);
  EXPECT_EQ(Link.SendStatus, ssOK);
  const QJsonObject seen = peer.NextObject();
  EXPECT_EQ(seen[u"family"].toString(), QStringLiteral("Соколова"));
  EXPECT_EQ(seen[u"first"].toString(), QStringLiteral("Žofie"));
  EXPECT_EQ(seen[u"charset"].toString(), QStringLiteral("UNICODE UTF-8"));
}

TEST_F(Hl7Test, AMessageCarriesOnlyBytesItsHeaderDeclares) {
  // The strict peer reads every message in the set its MSH-18 names and refuses a byte outside it.
  REQUIRE_PEER("hl7_peer.py");
  TOutsidePeer peer(QStringLiteral("hl7_peer.py"), {QStringLiteral("accept"), QString(), QStringLiteral("declared")});
  const quint16 port = peer.Port();
  ASSERT_NE(port, 0) << peer.ErrorText().toStdString();
  struct Case {
    int setting;
    QString family;
    QString first;
    QString charset;
    const char* why;
  };
  // Setting 0 does not force ASCII: the set is chosen from the text of each message, from ASCII
  // over ISO 8859-5 to UTF-8. The second case includes the № sign, which ISO 8859-5 does hold. The
  // last text would fit that set too, but setting 1 takes precedence over the choice by content.
  const Case cases[] = {
      {0, QStringLiteral("Ivanova"), QStringLiteral("Anna"), QString(), "ASCII texts under the ASCII setting: MSH-18 empty"},
      {0, QStringLiteral("Иванова"), QStringLiteral("Анна-Мария №5"), QStringLiteral("8859/5"),
       "Cyrillic under the ASCII setting: the 8-bit Cyrillic set, declared"},
      {0, QStringLiteral("Соколова"), QStringLiteral("Žofie"), QStringLiteral("UNICODE UTF-8"),
       "a text no 8-bit set holds: UTF-8, declared"},
      {1, QStringLiteral("Иванова"), QStringLiteral("Anna"), QStringLiteral("UNICODE UTF-8"), "the UTF-8 setting"},
  };
  for (const Case& c : cases) {
    HL7Settings.HL7Charset = c.setting;
    // Called in each round because the character set has just changed, although the port stays the
    // same.
    UsePort(port);
    Link.SendMessage(Request(mtAddPatient, {{"PatID", QStringLiteral("1")}, {"FamilyName", c.family}, {"FirstName", c.first}}),
                     hl7_current);
    EXPECT_EQ(Link.SendStatus, ssOK) << c.why;
    const QJsonObject seen = peer.NextObject();
    EXPECT_FALSE(seen.contains(u"charsetError")) << c.why << ": " << seen[u"charsetError"].toString().toStdString();
    EXPECT_EQ(seen[u"charset"].toString(), c.charset) << c.why;
    EXPECT_EQ(seen[u"family"].toString(), c.family) << c.why;
    EXPECT_EQ(seen[u"first"].toString(), c.first) << c.why;
  }
}

// Needs no fixture, as the functions tested take the text and the UTF-8 flag as arguments and not
// from the settings.
TEST(Hl7Encoding, TheCyrillicSetIsIso8859_5AsIconvHasIt) {
  // Every character of the Cyrillic block and a few others, against iconv's table.
  QString all;
  // The range has 96 characters, of which ISO 8859-5 lacks four: U+0400, U+040D, U+0450 and
  // U+045D. These, together with é and the euro sign added below, exercise the fall back to UTF-8.
  for (char16_t c = 0x0400; c <= 0x045F; ++c) all += QChar(c);
  all += QStringLiteral("A z~\u00A7\u00A0\u00AD\u2116\u00E9\u20AC");
  for (const QChar c : all) {
    // One process for each character, so that the exit code speaks for that character alone. iconv
    // ends with a non-zero code when the target set has no place for its input.
    QProcess iconv;
    iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"), QStringLiteral("ISO-8859-5")});
    iconv.write(QString(c).toUtf8());
    iconv.closeWriteChannel();
    ASSERT_TRUE(iconv.waitForFinished(10000));
    const bool mapped = iconv.exitCode() == 0;
    const QString set = Hl7CharacterSet(QString(c), false);
    // Checked before the iconv result, because ISO 8859-5 contains ASCII as well and iconv would
    // report such a character as mapped. The plainer set must win.
    if (c.unicode() < 0x80) {
      EXPECT_EQ(set, kHl7Ascii);
    } else if (mapped) {
      EXPECT_EQ(set, kHl7Cyrillic) << std::hex << static_cast<int>(c.unicode());
      // Compares the bytes with those of iconv, and the next check decodes them again, so an error
      // made alike in both directions would still be caught here.
      EXPECT_EQ(Hl7Encode(QString(c), kHl7Cyrillic), iconv.readAllStandardOutput()) << std::hex << static_cast<int>(c.unicode());
      EXPECT_EQ(Hl7Decode(Hl7Encode(QString(c), kHl7Cyrillic), kHl7Cyrillic), QString(c)) << std::hex << static_cast<int>(c.unicode());
    } else {
      EXPECT_EQ(set, kHl7Utf8) << "no place in ISO 8859-5: " << std::hex << static_cast<int>(c.unicode());
    }
  }
  EXPECT_EQ(Hl7CharacterSet(QStringLiteral("Ivanova"), true), kHl7Utf8) << "the UTF-8 setting always";
}

TEST_F(Hl7Test, ControlIdsDifferAcrossStartsAndFitTheirField) {
  REQUIRE_PEER("hl7_peer.py");
  TOutsidePeer peer(QStringLiteral("hl7_peer.py"), {QStringLiteral("accept")});
  const quint16 port = peer.Port();
  ASSERT_NE(port, 0);
  UsePort(port);
  // Two starts of the program, each sending its first message: a receiver that drops a control id it has
  // seen before must get both.
  QStringList seen;
  for (int start = 0; start < 2; ++start) {
    // Stands for a new start of the program. The clock given to the messager stays frozen, so that
    // clock cannot be what makes the ids of two sessions differ.
    TSfygoMessager::NewSession();
    Link.SendMessage(Patient(mtAddPatient), hl7_current);
    EXPECT_EQ(Link.SendStatus, ssOK) << "the acknowledgement names the id sent";
    seen << peer.NextObject()[u"controlId"].toString();
  }
  EXPECT_NE(seen[0], seen[1]);
  QSet<QString> firsts;
  for (int start = 0; start < 10000; ++start) {
    TSfygoMessager::NewSession();
    const QString id = TSfygoMessager::ControlId(0);
    firsts.insert(id);
    ASSERT_LE(id.size(), 20) << "MSH-10 holds at most 20 characters";
    ASSERT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-Z]+$")).match(id).hasMatch()) << id.toStdString();
  }
  EXPECT_EQ(firsts.size(), 10000) << "the first id of every start differs";
  // The largest counter value, 2147483647, must still leave room for the session part within the
  // 20 characters of MSH-10.
  EXPECT_LE(TSfygoMessager::ControlId(std::numeric_limits<qint32>::max()).size(), 20);
}

TEST_F(Hl7Test, AnEndlessAnswerIsCutOffAtItsBound) {
  REQUIRE_PEER("hl7_flood.py");
  TOutsidePeer peer(QStringLiteral("hl7_flood.py"), {});
  const quint16 port = peer.Port();
  ASSERT_NE(port, 0) << peer.ErrorText().toStdString();
  UsePort(port);
  // Raised far above the 20 seconds allowed below, so that a send ending in time must have been
  // stopped by the size of the answer and not by the timeout.
  Link.Messager.AnswerTimeoutMs = 60000;
  // Reads the highest resident memory of this process so far, in kB, from the Linux status file:
  // from "VmHWM:   51200 kB" it takes 51200. The kernel keeps this as a peak, so a buffer that
  // raised it still shows after it has been freed. Without such a line the result is 0.
  const auto peak = [] {
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0LL;
  };
  const qint64 before = peak();
  QElapsedTimer clock;
  clock.start();
  Link.SendMessage(Patient(mtAddPatient), hl7_current);
  EXPECT_LT(clock.elapsed(), 20000) << "the send ends at the bound, long before its time is up";
  EXPECT_EQ(Link.SendStatus, ssBadAnswer);
  EXPECT_TRUE(Link.SendStatusError.contains(QStringLiteral("longer than"))) << Link.SendStatusError.toStdString();
  // The limit is 32 MB of growth, which leaves room for ordinary allocations but not for
  // collecting a long stream.
  EXPECT_LT(peak() - before, 32 * 1024) << "kB: the stream is not held in memory";
  EXPECT_LT(peer.NextObject()[u"sent"].toDouble(), 256.0 * 1024 * 1024) << "the connection was dropped";
}

// ---- Peers of the test's own: answers in pieces, wrong answers, silence ----------------------------

// Answers every message with the chunks of reply(control id), each after a pause.
class ScriptedPeer : public QObject {
 public:
  using Reply = std::function<QList<QByteArray>(const QByteArray& controlId)>;
  // Listens on a free port chosen by the system and runs in the thread of the test. It can answer
  // only while SendMessage processes events, so a send that blocked without doing so would never
  // get a reply.
  explicit ScriptedPeer(Reply reply, int pauseMs = 0) : FReply(std::move(reply)), FPause(pauseMs) {
    FServer.listen(QHostAddress::LocalHost);
    QObject::connect(&FServer, &QTcpServer::newConnection, this, [this] {
      QTcpSocket* socket = FServer.nextPendingConnection();
      QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        FReceived += socket->readAll();
        // TCP may deliver a message in several reads, so the bytes are gathered until the MLLP
        // end, 0x1C and a carriage return, has come.
        if (!FReceived.endsWith("\x1c\r")) return;
        // Index 9 is MSH-10, the control id. MSH-1 is the separator itself, so after splitting,
        // index 1 holds MSH-2 and each index is one lower than the HL7 field number. A header that
        // is too short gives an empty id.
        const QList<QByteArray> fields = FReceived.split('\r').first().split('|');
        const QList<QByteArray> chunks = FReply(fields.value(9));
        for (int i = 0; i < chunks.size(); ++i) {
          const QByteArray chunk = chunks[i];
          // The delay grows with the index, which keeps the chunks in order: with a pause of 30
          // they leave after 30, 60, 90 and 120 ms. With the socket as context, a pending write is
          // dropped if the socket is destroyed first. The chunk is copied because the list is gone
          // by then.
          QTimer::singleShot(FPause * (i + 1), socket, [socket, chunk] { socket->write(chunk); });
        }
      });
    });
  }
  quint16 Port() const { return FServer.serverPort(); }
  QByteArray Received() const { return FReceived; }

 private:
  QTcpServer FServer;
  Reply FReply;
  int FPause;
  QByteArray FReceived;
};

// Builds a complete MLLP answer, from 0x0B to 0x1C and a carriage return. The extra text follows
// the control id directly, so it starts with a bar to add MSA-3 or with a carriage return to begin
// another segment. The header has its own control id, 99, so the answer can be matched to our
// message only through MSA-2.
QByteArray Ack(const QByteArray& code, const QByteArray& controlId, const QByteArray& extra = {}) {
  return "\x0bMSH|^~\\&|HIS||PULVO||20240315093006||ACK^A04|99|P|2.5\rMSA|" + code + '|' + controlId + extra +
         "\r\x1c\r";
}

TEST_F(Hl7Test, JudgesTheAnswerByItsAcknowledgementOfThisMessage) {
  struct Case {
    ScriptedPeer::Reply reply;
    TSendStatus status;
    const char* error;
    const char* why;
  };
  const Case cases[] = {
      {[](const QByteArray& id) {
         const QByteArray all = Ack("AA", id);
         // The pieces are the start byte, 20 bytes, the middle and the last byte, together 1 + 20
         // + (size - 22) + 1. The last cut falls inside the end mark, between 0x1C and the
         // carriage return, so the receiver must recognise an end that arrives in two reads.
         return QList<QByteArray>{all.left(1), all.mid(1, 20), all.mid(21, all.size() - 22), all.right(1)};
       },
       ssOK, "", "an answer in four pieces is collected whole"},
      {[](const QByteArray&) { return QList<QByteArray>{"\x0bMSH|^~\\&|HIS||||||ACK|5|P|2.5\r\x1c\r"}; }, ssBadAnswer,
       "", "an answer without MSA is no acknowledgement"},
      {[](const QByteArray& id) { return QList<QByteArray>{Ack("AA", id + "7")}; }, ssBadAnswer, "",
       "an acknowledgement of another message (MSA-2 not our MSH-10)"},
      {[](const QByteArray& id) { return QList<QByteArray>{Ack("AE", id, "|Field \\F\\ too long\rERR|\r")}; },
       ssServerRejectedError, "Field | too long", "an error with an empty ERR-1 gives MSA-3, unescaped"},
      {[](const QByteArray& id) { return QList<QByteArray>{Ack("AR", id, "|ignored\rERR|Not allowed\r")}; },
       ssServerRejectedError, "Not allowed", "ERR-1 comes before MSA-3"},
      {[](const QByteArray& id) {
         // MSA-3 is empty, and the code and text are the first two components of ERR-3, so
         // 207^Application internal error is reported as "Application internal error (207)". The
         // third component, the name of the code table, is left out.
         return QList<QByteArray>{Ack("AE", id, "|\rERR|||207^Application internal error^HL70357|E\r")};
       },
       ssServerRejectedError, "Application internal error (207)", "HL7 2.5: only ERR-3, the code and its text"},
      {[](const QByteArray& id) { return QList<QByteArray>{Ack("AE", id, "\rERR|||101|E||||PID-3 \\T\\ PID-5 missing\r")}; },
       ssServerRejectedError, "PID-3 & PID-5 missing", "HL7 2.5: ERR-8, the user message, comes first"},
      {[](const QByteArray& id) { return QList<QByteArray>{Ack("XX", id)}; }, ssBadAnswer, "",
       "an unknown acknowledgement code"},
      {[](const QByteArray&) { return QList<QByteArray>{"\x0bthis is no HL7\r\x1c\r"}; }, ssBadAnswer, "",
       "a text that is no message"},
  };
  for (const Case& c : cases) {
    // A new peer for each case, so Received() holds the bytes of that case alone. The pause of 30
    // ms makes it likely that the chunks arrive as separate reads.
    ScriptedPeer peer(c.reply, 30);
    UsePort(peer.Port());
    const QString answer = Link.SendMessage(Patient(mtAddPatient), hl7_current);
    EXPECT_EQ(Link.SendStatus, c.status) << c.why;
    EXPECT_EQ(Link.SendStatusError, QString::fromUtf8(c.error)) << c.why;
    EXPECT_TRUE(peer.Received().startsWith("\x0bMSH|")) << c.why;
    if (c.status == ssOK) {
      // The returned answer begins with MSH, so the MLLP start byte has been removed.
      EXPECT_TRUE(answer.startsWith(QStringLiteral("MSH|^~\\&|HIS"))) << c.why;
    }
  }
}

TEST_F(Hl7Test, NoListenerIsAConnectionErrorAndDoesNotCountAMessage) {
  quint16 port = 0;
  {
    // Borrows a free port from the system. The probe closes at the end of the block, which leaves
    // a port number on which nothing listens.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    port = probe.serverPort();
  }
  UsePort(port);
  Link.SendMessage(Patient(mtAddPatient), hl7_current);
  EXPECT_EQ(Link.SendStatus, ssConnError);
  EXPECT_EQ(TSfygoMessager::MessageCounter(), 0) << "a message never written does not advance the counter";
  // There is still no listener, yet the result is ssBadMessage: a request that cannot be converted
  // is reported as such and not as a connection error.
  Link.SendMessage(QStringLiteral("{}"), hl7_current);
  EXPECT_EQ(Link.SendStatus, ssBadMessage) << "the status of a send replaces the one before";
}

TEST_F(Hl7Test, ASilentPeerIsABadAnswerAfterTenSecondsWhileTheProgramStaysAlive) {
  // The acknowledgement code is AA, but the 0x1C and carriage return are missing. Accepting the
  // text as soon as it looks complete would be wrong.
  ScriptedPeer peer([](const QByteArray&) { return QList<QByteArray>{"\x0bMSH|^~\\&|HIS||||||ACK|0|P|2.5\rMSA|AA|0\r"}; });
  UsePort(peer.Port());
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
  // Must be started before the send, which does not return until its wait is over. At 100 ms about
  // a hundred ticks fit into ten seconds, so the fifty required below leave room for a slow
  // machine.
  ticker.start(100);
  QElapsedTimer clock;
  clock.start();
  Link.SendMessage(Patient(mtAddPatient), hl7_current);
  const qint64 elapsed = clock.elapsed();
  EXPECT_EQ(Link.SendStatus, ssBadAnswer) << "an answer without its MLLP end never completes";
  // Slightly under ten seconds, to allow for the tolerance of timers. AnswerTimeoutMs is left at
  // its default in this test.
  EXPECT_GE(elapsed, 9900);
  EXPECT_LT(elapsed, 60000) << "the wait ends (a busy machine may add to its ten seconds)";
  EXPECT_GT(ticks, 50) << "timers and sockets keep running during the wait";
  // The message was written before the wait began, so it counts even though no valid answer came.
  // This differs from a failed connection, which leaves the counter at 0.
  EXPECT_EQ(TSfygoMessager::MessageCounter(), 1);
}

}  // namespace
}  // namespace pulvo::test
