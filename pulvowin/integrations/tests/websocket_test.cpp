// The web-socket layer and the information-system link: the frame coding; our server with the "ws"
// package's client (handshake, masked and fragmented frames, refused peers); our client with the "ws"
// package's server; and the link's flows through the main window: a service request leads to the
// programming command on the user-interface thread, a received DICOM file is opened, a read record is
// sent back as DICOM.
#include "outside_peer.h"
#include "program_fixture.h"

#include "integrations/bpconnect.h"
#include "integrations/dicom_tools.h"
#include "integrations/json_utils.h"
#include "integrations/websocket_client.h"
#include "integrations/websocket_server.h"

#include <QJsonArray>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <mutex>

namespace pulvo::test {
namespace {

// Runs the event loop until the condition holds or the time is up; whether it holds.
bool Eventually(const std::function<bool()>& condition, int ms = 5000) {
  const QDeadlineTimer deadline(ms);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return true;
}

// ---- Frames ---------------------------------------------------------------------------------------------

TEST(WebSocketFrames, TheHandshakeAcceptValueIsTheOneOfTheProtocol) {
  // The sample of RFC 6455, section 1.3; blanks around the key do not count.
  EXPECT_EQ(WebSocketAccept("dGhlIHNhbXBsZSBub25jZQ=="), QByteArray("s3pPLMBiTxaQ9kYGzzhZRbK+xOo="));
  EXPECT_EQ(WebSocketAccept("  dGhlIHNhbXBsZSBub25jZQ== "), QByteArray("s3pPLMBiTxaQ9kYGzzhZRbK+xOo="));
  const QByteArray key = WebSocketKey();
  EXPECT_EQ(QByteArray::fromBase64(key).size(), 16) << "a fresh 16-byte nonce";
  EXPECT_NE(key, WebSocketKey());
}

TEST(WebSocketFrames, LengthCodesAndMaskingRoundTrip) {
  struct Case {
    qsizetype size;
    int code;
    int header;
  };
  const Case cases[] = {{0, 0, 2}, {125, 125, 2}, {126, 126, 4}, {65535, 126, 4}, {65536, 127, 10}};
  for (const Case& c : cases) {
    for (const bool masked : {false, true}) {
      TRFC6455Pack pack;
      pack.FIN = 1;
      pack.DataType = pdtTEXT;
      pack.TData = QString(c.size, u'x');
      const QByteArray frame = EncodePack(pack, masked);
      EXPECT_EQ(static_cast<uint8_t>(frame[0]), 0x81);
      EXPECT_EQ(static_cast<uint8_t>(frame[1]) & 0x7F, c.code) << c.size;
      EXPECT_EQ((static_cast<uint8_t>(frame[1]) & 0x80) != 0, masked);
      EXPECT_EQ(frame.size(), c.header + (masked ? 4 : 0) + c.size);
      TRFC6455Pack back;
      if (c.size > 0) {
        EXPECT_EQ(DecodePack(back, frame.left(frame.size() - 1), pdtUNKN), c.header + (masked ? 4 : 0))
            << "a frame one byte short is not taken whole, only its header";
        EXPECT_TRUE(back.HeaderComplete);
      }
      EXPECT_EQ(back.Eof, false);
      EXPECT_EQ(DecodePack(back, frame + "tail", pdtUNKN), frame.size());
      EXPECT_TRUE(back.Eof);
      EXPECT_EQ(back.TData.size(), c.size);
    }
  }
}

// ---- Our server, the "ws" package's client ----------------------------------------------------------------

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    Server.Port = 0;
    Server.OnWebSockCommand = [this](TPackDataType type, const QString& text, const QByteArray&, QString& response) {
      std::lock_guard lock(Mutex);
      Received << text;
      Types << type;
      Threads << QThread::currentThread();
      response = QStringLiteral("echo:") + text.left(20);
    };
  }
  QString Url(const QString& query = {}) const {
    return QStringLiteral("ws://127.0.0.1:") + QString::number(Server.Port) + QStringLiteral("/") + query;
  }
  // Runs the ws client with the headers and messages; its lines.
  QList<QJsonObject> RunClient(const QString& url, const QJsonObject& headers, const QJsonArray& messages) {
    TOutsidePeer client(QStringLiteral("ws_client.js"),
                     {url, QString::fromUtf8(QJsonDocument(headers).toJson(QJsonDocument::Compact)),
                      QString::fromUtf8(QJsonDocument(messages).toJson(QJsonDocument::Compact))});
    QList<QJsonObject> lines;
    while (true) {
      const QJsonObject line = client.NextObject(15000);
      if (line.isEmpty()) break;
      lines << line;
      const QString event = line[u"event"].toString();
      if (event == u"close" || event == u"refused") break;
    }
    return lines;
  }
  static QStringList Events(const QList<QJsonObject>& lines) {
    QStringList events;
    for (const QJsonObject& line : lines)
      events << line[u"event"].toString() + (line.contains(u"text") ? u':' + line[u"text"].toString() : QString());
    return events;
  }

  TBPWebSockServer Server;
  std::mutex Mutex;
  QStringList Received;
  QList<TPackDataType> Types;
  QList<QThread*> Threads;
};

TEST_F(ServerTest, AnswersTheRawHandshakeWithTheAcceptValue) {
  ASSERT_TRUE(Server.SetActive(true));
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(Server.Port));
  ASSERT_TRUE(socket.waitForConnected(3000));
  // The request head in two pieces.
  socket.write("GET /chat HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConn");
  socket.waitForBytesWritten();
  QThread::msleep(50);
  socket.write("ection: keep-alive, Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
               "Sec-WebSocket-Version: 13\r\n\r\n");
  QByteArray answer;
  while (!answer.contains("\r\n\r\n") && socket.waitForReadyRead(3000)) answer += socket.readAll();
  EXPECT_TRUE(answer.startsWith("HTTP/1.1 101 Switching Protocols\r\n")) << answer.toStdString();
  EXPECT_TRUE(answer.contains("Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n"));

  // A masked frame split over two reads, then two frames in one read.
  TRFC6455Pack pack;
  pack.FIN = 1;
  pack.DataType = pdtTEXT;
  pack.TData = QStringLiteral("первый");
  const QByteArray first = EncodePack(pack, true);
  socket.write(first.left(5));
  socket.waitForBytesWritten();
  QThread::msleep(50);
  socket.write(first.mid(5));
  pack.TData = QStringLiteral("second");
  QByteArray two = EncodePack(pack, true);
  pack.TData = QStringLiteral("third");
  two += EncodePack(pack, true);
  socket.write(two);
  QByteArray replies;
  for (int i = 0; i < 50 && replies.count("echo:") < 3; ++i)
    if (socket.waitForReadyRead(100)) replies += socket.readAll();
  std::lock_guard lock(Mutex);
  EXPECT_EQ(Received, (QStringList{QStringLiteral("первый"), QStringLiteral("second"), QStringLiteral("third")}));
  EXPECT_EQ(replies.count("echo:"), 3);
  EXPECT_NE(Threads.value(0), QThread::currentThread()) << "requests are decoded on the server's thread";
}

TEST_F(ServerTest, TheWsClientsMaskedAndFragmentedMessagesArriveWhole) {
  REQUIRE_PEER("ws_client.js");
  ASSERT_TRUE(Server.SetActive(true));
  const QString long_text = QStringLiteral("Соколова ") + QString(70000, u'a');
  const QList<QJsonObject> lines =
      RunClient(Url(), {}, QJsonArray{QJsonObject{{"text", "short"}},
                                      QJsonObject{{"text", "in three fragments: Анна"}, {"fragments", 3}},
                                      QJsonObject{{"text", long_text}, {"fragments", 2}}});
  EXPECT_EQ(Events(lines), (QStringList{"open", "message:echo:short", "message:echo:in three fragments: ",
                                        "message:echo:" + long_text.left(20), "close"}));
  std::lock_guard lock(Mutex);
  EXPECT_EQ(Received, (QStringList{"short", "in three fragments: Анна", long_text}))
      << "fragments are joined into one message, a character split between fragments included";
  EXPECT_EQ(Types, (QList<TPackDataType>{pdtTEXT, pdtTEXT, pdtTEXT}));
}

TEST_F(ServerTest, OnlyConfiguredPeersGetIn) {
  REQUIRE_PEER("ws_client.js");
  struct Case {
    QString token;
    QStringList origins;
    QString query;
    QJsonObject headers;
    bool allowed;
    const char* why;
  };
  const Case cases[] = {
      {{}, {}, {}, {}, true, "a loopback server without a token takes a local program"},
      {{}, {}, {}, {{"Origin", "http://evil.example"}}, false, "but not a web page of any origin"},
      {{}, {"http://mis.example:8080"}, {}, {{"Origin", "http://mis.example:8080"}}, true, "an allowed origin"},
      {QStringLiteral("s3cret"), {}, {}, {}, false, "a token is set: none presented"},
      {QStringLiteral("s3cret"), {}, QStringLiteral("?token=wrong"), {}, false, "a wrong token"},
      {QStringLiteral("s3cret"), {}, QStringLiteral("?encoding=text&token=s3cret"), {}, true, "the token in the query"},
      {QStringLiteral("s3cret"), {}, {}, {{"Authorization", "Bearer s3cret"}}, true, "the token as a bearer"},
  };
  for (const Case& c : cases) {
    Server.SetActive(false);
    Server.Port = 0;
    Server.Access = {c.token, c.origins};
    ASSERT_TRUE(Server.SetActive(true));
    const QList<QJsonObject> lines = RunClient(Url(c.query), c.headers, QJsonArray{QJsonObject{{"text", "hello"}}});
    if (c.allowed) {
      EXPECT_EQ(Events(lines), (QStringList{"open", "message:echo:hello", "close"})) << c.why;
    } else {
      ASSERT_FALSE(lines.isEmpty()) << c.why;
      EXPECT_EQ(lines.first()[u"event"].toString(), QStringLiteral("refused")) << c.why;
      EXPECT_EQ(lines.first()[u"status"].toInt(), 403) << c.why;
    }
  }
  std::lock_guard lock(Mutex);
  EXPECT_EQ(Received.size(), 4) << "only the allowed peers' messages reached the handler";
}

TEST(WebSocketAccess, AServerOffTheLoopbackNeedsAToken) {
  const QList<std::pair<QByteArray, QByteArray>> none;
  EXPECT_FALSE(WebSockPeerAllowed({}, "/", none, false));
  EXPECT_TRUE(WebSockPeerAllowed({QStringLiteral("t")}, "/?token=t", none, false));
  EXPECT_TRUE(WebSockPeerAllowed({}, "/", none, true));
}

TEST_F(ServerTest, OversizedFramesEndTheConnection) {
  Server.MaxFrameSize = 1000;
  ASSERT_TRUE(Server.SetActive(true));
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(Server.Port));
  ASSERT_TRUE(socket.waitForConnected(3000));
  socket.write("GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: "
               "dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n");
  ASSERT_TRUE(socket.waitForReadyRead(3000));
  socket.readAll();
  // Only the header of a frame announcing 2 GB: the connection ends at once, nothing is buffered.
  socket.write(QByteArray::fromHex("81ff000000008000000001020304"));
  EXPECT_TRUE(socket.waitForDisconnected(3000));
  std::lock_guard lock(Mutex);
  EXPECT_TRUE(Received.isEmpty());
}

// ---- Our client, the "ws" package's server ----------------------------------------------------------------

TEST(WebSocketClient, TalksToTheWsServerAndNamesEachFailure) {
  App();
  REQUIRE_PEER("ws_server.js");
  TOutsidePeer peer(QStringLiteral("ws_server.js"), {QStringLiteral("/dev/null")});
  const quint16 port = peer.Port();
  ASSERT_NE(port, 0) << peer.ErrorText().toStdString();
  TBPWebSockClient client;
  client.Host = QStringLiteral("127.0.0.1");
  client.Port = port;
  const QString answer = client.SendHSCommand(pdtTEXT, QStringLiteral("{\"event\":\"Conclusion\",\"params\":{}}"));
  EXPECT_EQ(answer, QStringLiteral("{\"error_code\":0}"));
  EXPECT_FALSE(client.Connected()) << "without keep-alive each request has a connection of its own";
  const QJsonObject connected = peer.NextObject();
  EXPECT_TRUE(connected[u"connected"].toString().endsWith(QStringLiteral("/?encoding=text")))
      << connected[u"connected"].toString().toStdString();
  EXPECT_EQ(QByteArray::fromBase64(connected[u"key"].toString().toLatin1()).size(), 16);
  EXPECT_EQ(peer.NextObject()[u"got"].toObject()[u"event"].toString(), QStringLiteral("Conclusion"));

  // Nobody listening.
  quint16 closed = 0;
  {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    closed = probe.serverPort();
  }
  client.Port = closed;
  EXPECT_TRUE(client.SendHSCommand(pdtTEXT, QStringLiteral("{}")).isEmpty());
  EXPECT_EQ(client.ErrorState, 10);

  // A server that refuses the upgrade, and one that never answers.
  for (const bool refuse : {true, false}) {
    QTcpServer fake;
    fake.listen(QHostAddress::LocalHost);
    QObject::connect(&fake, &QTcpServer::newConnection, [&fake, refuse] {
      QTcpSocket* socket = fake.nextPendingConnection();
      QObject::connect(socket, &QTcpSocket::readyRead, [socket, refuse] {
        socket->readAll();
        if (refuse) socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
      });
    });
    client.Port = fake.serverPort();
    client.ResponseTimeOut = 300;
    EXPECT_FALSE(client.SwitchToHandShake());
    EXPECT_EQ(client.ErrorState, refuse ? 25 : 15);
  }
}

// ---- The link through the main window ----------------------------------------------------------------------

class LinkTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    DicomTemplateFile() = QStringLiteral(PULVO_DICOM_TEMPLATE);
    Link = Forms().BPConnect.get();
    ASSERT_NE(Link, nullptr);
    BPConnectSettings.BPServerPort = 0;
    BPConnectSettings.PServerHost = QStringLiteral("127.0.0.1");
  }
  void TearDown() override {
    if (Link) Link->SetEnabled(false);
    ProgramTest::TearDown();
  }
  // Sends the messages with the ws client to the link's server; the answers.
  QStringList Deliver(const QJsonArray& messages) {
    // The messages reach the client in a file: a DICOM file is too long for a command line.
    const QString script = MakeFolder(QStringLiteral("client")) + QStringLiteral("messages.json");
    QFile file(script);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(messages).toJson(QJsonDocument::Compact));
    file.close();
    TOutsidePeer client(QStringLiteral("ws_client.js"),
                     {QStringLiteral("ws://127.0.0.1:") + QString::number(Link->Server.Port) + u'/', QStringLiteral("{}"),
                      u'@' + script});
    QStringList answers;
    while (true) {
      const QJsonObject line = client.NextObject(15000);
      const QString event = line[u"event"].toString();
      if (line.isEmpty() || event == u"close" || event == u"refused") break;
      if (event == u"message") answers << line[u"text"].toString();
    }
    return answers;
  }
  static QByteArray Read(const QString& file) {
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }

  TBPConnect* Link = nullptr;
};

TEST_F(LinkTest, AServiceRequestLeadsToTheProgrammingCommandOnTheUserInterfaceThread) {
  REQUIRE_PEER("ws_client.js");
  Link->SetEnabled(true);
  ASSERT_TRUE(Link->Server.Active());
  QThread* commandThread = nullptr;
  QList<TBPConnectCommand> commands;
  QStringList modal;
  Link->SetOnCommand([&] {
    commandThread = QThread::currentThread();
    commands << Link->Command;
    // The main window's programming action opens the exchange wizard modally; it is closed at once.
    QTimer::singleShot(0, [&] {
      if (QWidget* dialog = QApplication::activeModalWidget()) {
        modal << QString::fromLatin1(dialog->metaObject()->className());
        dialog->close();
      }
    });
    Main->BPConnectDoCommand();
  });
  const QString request = QStringLiteral(
      "{\"event\":\"EvnUslugaPar\",\"params\":{\"EvnUslugaPar_id\":\"  7700123 \",\"Person_id\":501,"
      "\"PersonSurName_SurName\":\"Соколова\",\"PersonFirName_FirName\":\"Анна\",\"PersonSecName_SecName\":\"Петровна\","
      "\"Person_Sex_id\":\"2\",\"PersonBirthDay_BirthDay\":\"1970-05-20\"}}");
  EXPECT_EQ(Deliver({QJsonObject{{"text", request}}, QJsonObject{{"text", "not json"}},
                     QJsonObject{{"text", "{\"event\":\"Other\",\"params\":{}}"}}}),
            (QStringList{"{\"error_code\": 0}", "{\"error_code\": 0}", "{\"error_code\": 0}"}))
      << "every request is answered, a bad one too";
  ASSERT_TRUE(Eventually([&] { return !commands.isEmpty(); }));
  QCoreApplication::processEvents();
  EXPECT_EQ(commands, QList<TBPConnectCommand>{cmMonSetup}) << "the bad and the unknown request give no command";
  EXPECT_EQ(commandThread, QThread::currentThread()) << "the command reaches the user-interface thread";
  EXPECT_EQ(modal, QStringList{QStringLiteral("pulvo::TExchDialogForm")}) << "the programming wizard opened";
  EXPECT_EQ(Link->PatFamilyName, QStringLiteral("Соколова"));
  EXPECT_EQ(Link->PersonId, QStringLiteral("501"));
  EXPECT_EQ(Link->PatSex, 2);
  EXPECT_GE(Link->PatAge, 50);
  EXPECT_TRUE(Link->CheckPatient(QStringLiteral("7700123"))) << "blanks at the ends do not count";
  EXPECT_FALSE(Link->CheckPatient(QStringLiteral("7700124")));

  // An unknown event changes nothing but the command.
  Deliver({QJsonObject{{"text", "{\"event\":\"Other\",\"params\":{\"PersonSurName_SurName\":\"X\"}}"}}});
  EXPECT_TRUE(Eventually([&] { return Link->Command == cmUnknown; }));
  EXPECT_EQ(Link->PatFamilyName, QStringLiteral("Соколова"));
  EXPECT_EQ(commands.size(), 1);
}

TEST_F(LinkTest, AReceivedDicomFileIsOpenedForViewing) {
  REQUIRE_PEER("ws_client.js");
  // The information system's DICOM object around a sample record.
  const QString sample = QStringLiteral(PULVO_TEST_SAMPLES) + QStringLiteral("/NDP00002.kvf");
  const QString dcm = MakeFolder(QStringLiteral("mis")) + QStringLiteral("in.dcm");
  TDICOM_KVF converter;
  ASSERT_TRUE(converter.kvf2dcm(sample, dcm, {QStringLiteral("501"), QStringLiteral("Sokolova"), QStringLiteral("77"),
                                              QStringLiteral("2.3.6.1.4.1.6018.3.1.2.3"), QStringLiteral("2.3.6.1.4.1.6018.3.1.2.3"),
                                              QStringLiteral("2.3.6.1.4.1.6018.4.1.2.3"), QStringLiteral("2.3.6.1.4.1.6018.5.1.2.3"),
                                              QStringLiteral("20240315"), QStringLiteral("093000")}));
  const QString kvf = TBPConnect::TempFolder() + QStringLiteral("bpconntmp.kvf");
  Lib.Files[kvf] = FakeExam{};
  Link->SetEnabled(true);
  QSignalSpy opened(Main, &TMainForm::OpenFileCompleted);
  const QString request = TOrderedJson()
                              .Str(QStringLiteral("event"), QStringLiteral("FileDicom"))
                              .Object(QStringLiteral("params"), TOrderedJson()
                                                                    .Str(QStringLiteral("EvnUslugaPar_id"), QStringLiteral("77"))
                                                                    .Str(QStringLiteral("KVFFile"), QStringLiteral("/etc/passwd"))
                                                                    .Str(QStringLiteral("FileDicom"), QString::fromLatin1(Read(dcm).toBase64())))
                              .ToString();
  EXPECT_EQ(Deliver({QJsonObject{{"text", request}}}), QStringList{"{\"error_code\": 0}"});
  ASSERT_TRUE(Completed(opened));
  ASSERT_NE(Main->ExamForm(), nullptr);
  EXPECT_EQ(Main->ExamForm()->FFileName, kvf) << "the link's own file, never a name that came with the request";
  EXPECT_EQ(Read(kvf), Read(sample)) << "the record inside the DICOM file arrives byte for byte";
  EXPECT_EQ(Link->Command, cmKVFView);
  EXPECT_FALSE(QFile::exists(TBPConnect::TempFolder() + QStringLiteral("bpconntmp.dcm")));

  // A DICOM file without a record: the converter's reason is logged and nothing is opened.
  QStringList log;
  Link->SetOnEventLog([&log](const QString& line) { log << line; });
  const QString empty = TOrderedJson()
                            .Str(QStringLiteral("event"), QStringLiteral("FileDicom"))
                            .Object(QStringLiteral("params"), TOrderedJson().Str(QStringLiteral("FileDicom"), QStringLiteral("AAAA")))
                            .ToString();
  Deliver({QJsonObject{{"text", empty}}});
  EXPECT_TRUE(Eventually([&] { return log.filter(QStringLiteral("Error convert dcm2kvf (")).size() == 1; }));
  EXPECT_TRUE(Eventually([&] { return Link->Command == cmUnknown; })) << "and no command";
}

TEST_F(LinkTest, SavingARecordSendsItAsDicomToTheInformationSystem) {
  REQUIRE_PEER("ws_server.js");
  const QString received = MakeFolder(QStringLiteral("mis")) + QStringLiteral("got.dcm");
  TOutsidePeer peer(QStringLiteral("ws_server.js"), {received});
  const quint16 port = peer.Port();
  ASSERT_NE(port, 0);
  BPConnectSettings.PServerPort = port;
  Link->SetEnabled(true);
  EXPECT_TRUE(Link->Ready) << "the information system is reachable";
  // What the information system got, one message after the other (each on a connection of its own).
  const auto nextGot = [&peer] {
    for (QJsonObject line = peer.NextObject(); !line.isEmpty(); line = peer.NextObject())
      if (line.contains(u"got")) return line[u"got"].toObject();
    return QJsonObject();
  };

  const QString record = QStringLiteral(PULVO_TEST_SAMPLES) + QStringLiteral("/WCM00004.kvf");
  QJsonObject params;
  JsonSetStr(params, QStringLiteral("EventId"), QStringLiteral("7700123"));
  ASSERT_TRUE(Link->SaveKVF(record, params));
  const QJsonObject ask = nextGot();
  EXPECT_EQ(ask,
            (QJsonObject{{QStringLiteral("event"), QStringLiteral("getPersonData")},
                         {QStringLiteral("params"), QJsonObject{{QStringLiteral("EvnUslugaPar_id"), QStringLiteral("7700123")}}}}));
  const QJsonObject file = nextGot();
  EXPECT_EQ(file[u"event"].toString(), QStringLiteral("FileDicomRisk"));
  const QJsonObject p = file[u"params"].toObject();
  EXPECT_EQ(p[u"EvnUslugaPar_id"].toString(), QStringLiteral("7700123"));
  EXPECT_EQ(p[u"RiskGroup_id"].toInt(-1), 0);
  EXPECT_EQ(p[u"FileDicom"].toObject()[u"longest"].toInt(), 76) << "MIME lines of 76 characters";
  TDICOM_KVF converter;
  const QString back = MakeFolder(QStringLiteral("back")) + QStringLiteral("back.kvf");
  ASSERT_TRUE(converter.dcm2kvf(received, back));
  EXPECT_EQ(Read(back), Read(record));
  EXPECT_EQ(Link->PatFamilyName, QStringLiteral("Соколова"));
  EXPECT_FALSE(QFile::exists(TBPConnect::TempFolder() + QStringLiteral("bpconntmp.kvf"))) << "no patient data left behind";

  QJsonObject none;
  EXPECT_FALSE(Link->SaveKVF(record, none)) << "without the service request nothing is sent";
  EXPECT_TRUE(Link->SaveConclusion(QStringLiteral("Normal profile")));
  const QJsonObject conclusion = nextGot();
  EXPECT_EQ(conclusion[u"params"].toObject().keys().size(), 8);
  EXPECT_EQ(conclusion[u"params"].toObject()[u"Conclusion"].toString(), QStringLiteral("Normal profile"));
  EXPECT_EQ(conclusion[u"params"].toObject()[u"MedPersonal_id"].toString(), QStringLiteral("33"));
}

}  // namespace
}  // namespace pulvo::test
