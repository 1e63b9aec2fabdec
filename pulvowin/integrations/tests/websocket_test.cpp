// The web-socket layer and the information-system link: the frame gate; our server with the "ws"
// package's client and Python's websockets client (handshake, masked and fragmented frames, keep-alive
// pings, refused peers and users), with raw frames of a hostile client (each breach of RFC 6455 closed
// with its code), a flood of half-sent requests and clients of the test's own that flood pings far
// quicker than the decoder and never read (what the server holds for them stays within their bounds); our
// client with the "ws" package's server; and the link's flows through the main window: a
// service request leads to the programming command on the user-interface thread, a received DICOM file is
// opened, a read record is sent back as DICOM, every request is answered with what became of it, and the
// log window repeats only the start of what a peer sent and lays a stream of requests out in batches.
#include "outside_peer.h"
#include "program_fixture.h"

#include "integrations/bpconnect.h"
#include "integrations/bpconnect_monitor_form.h"
#include "integrations/dicom_tools.h"
#include "integrations/json_utils.h"
#include "integrations/text_start.h"
#include "integrations/websocket_client.h"
#include "integrations/websocket_server.h"

#include <QDir>
#include <QJsonArray>
#include <QPlainTextEdit>
#include <QProcess>
#include <unistd.h>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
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

// A frame as a client writes it (masked with a fixed key unless told not to), built here from RFC 6455's
// section 5.2, apart from the code under test.
QByteArray Frame(int opcode, const QByteArray& payload, bool fin = true, bool masked = true, int rsv = 0) {
  QByteArray frame;
  frame.append(static_cast<char>((fin ? 0x80 : 0) | (rsv << 4) | opcode));
  const quint64 n = static_cast<quint64>(payload.size());
  const char maskBit = masked ? static_cast<char>(0x80) : 0;
  if (n <= 125) {
    frame.append(static_cast<char>(maskBit | static_cast<char>(n)));
  } else if (n <= 65535) {
    frame.append(static_cast<char>(maskBit | 126));
    for (int shift = 8; shift >= 0; shift -= 8) frame.append(static_cast<char>((n >> shift) & 0xFF));
  } else {
    frame.append(static_cast<char>(maskBit | 127));
    for (int shift = 56; shift >= 0; shift -= 8) frame.append(static_cast<char>((n >> shift) & 0xFF));
  }
  QByteArray body = payload;
  if (masked) {
    const char key[4] = {0x12, 0x34, 0x56, 0x78};
    frame.append(key, 4);
    for (qsizetype i = 0; i < body.size(); ++i) body[i] = static_cast<char>(body[i] ^ key[i % 4]);
  }
  return frame + body;
}

TEST(WebSocketFrameGate, ReadsEveryLengthCodeAndStepsOverPayloads) {
  struct Case {
    qsizetype size;
    int code;
  };
  const Case cases[] = {{0, 0}, {125, 125}, {126, 126}, {65535, 126}, {65536, 127}};
  for (const Case& c : cases) {
    TFrameGate gate(1 << 20, 1 << 20);
    const QByteArray frame = Frame(1, QByteArray(c.size, 'x'));
    EXPECT_EQ(static_cast<uint8_t>(frame[1]) & 0x7F, c.code) << c.size;
    // Byte by byte, then the next frame whole: both headers read, the payloads stepped over.
    for (const char b : frame) ASSERT_EQ(gate.Feed(QByteArray(1, b)), 0) << c.size;
    EXPECT_EQ(gate.LastHeader().Len, c.size);
    EXPECT_EQ(gate.Pending(), 0) << "a final frame ends its message";
    ASSERT_EQ(gate.Feed(Frame(2, "ab", false) + Frame(0, "cd", false)), 0);
    EXPECT_EQ(gate.LastHeader().DataType, pdtFRAG);
    EXPECT_EQ(gate.Pending(), 4) << "two fragments of an unfinished message";
  }
}

TEST(WebSocketFrameGate, RefusesUnmaskedFramesAndSizesAboveTheLimits) {
  TFrameGate gate(100, 150);
  EXPECT_EQ(gate.Feed(Frame(1, "hello", true, false)), kCloseProtocolError) << "a client frame must be masked";
  TFrameGate sized(100, 150);
  EXPECT_EQ(sized.Feed(Frame(1, QByteArray(101, 'x')).left(8)), kCloseTooBig) << "its header is enough";
  TFrameGate message(100, 150);
  EXPECT_EQ(message.Feed(Frame(1, QByteArray(100, 'x'), false)), 0);
  EXPECT_EQ(message.Feed(Frame(9, "ping")), 0) << "a control frame inside a message does not count";
  EXPECT_EQ(message.Feed(Frame(0, QByteArray(51, 'x'))), kCloseTooBig) << "the message's fragments together";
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
  const QByteArray first = Frame(1, QStringLiteral("первый").toUtf8());
  socket.write(first.left(5));
  socket.waitForBytesWritten();
  QThread::msleep(50);
  socket.write(first.mid(5));
  socket.write(Frame(1, "second") + Frame(1, "third"));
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

TEST(WebSocketAccess, WithoutATokenOnlyTheOwnUserOnTheLoopbackGetsIn) {
  const QList<std::pair<QByteArray, QByteArray>> none;
  const uid_t me = 1000;
  EXPECT_FALSE(WebSockPeerAllowed({}, "/", none, false, me, me)) << "off the loopback";
  EXPECT_TRUE(WebSockPeerAllowed({QStringLiteral("t"), {}}, "/?token=t", none, false, std::nullopt, me)) << "the token";
  EXPECT_TRUE(WebSockPeerAllowed({}, "/", none, true, me, me)) << "a program of the own user";
  EXPECT_FALSE(WebSockPeerAllowed({}, "/", none, true, 1001, me)) << "another user's program";
  EXPECT_FALSE(WebSockPeerAllowed({}, "/", none, true, std::nullopt, me)) << "a peer whose user is unknown";
  EXPECT_FALSE(WebSockPeerAllowed({QStringLiteral("t"), {}}, "/", none, true, me, me)) << "with a token set, it is needed";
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

// A hostile client of raw bytes: it upgrades (or tries to), writes what it is told and reads the server's
// frames (never masked, so read here from section 5.2 directly).
class RawClient {
 public:
  explicit RawClient(quint16 port) { FSocket.connectToHost(QHostAddress::LocalHost, port); }
  // Sends the request head and returns the answer's head ("" when none came).
  QByteArray Upgrade(const QByteArray& head = "GET /?encoding=text HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                                               "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                                               "Sec-WebSocket-Version: 13\r\n\r\n") {
    if (!FSocket.waitForConnected(3000)) return {};
    FSocket.write(head);
    const QDeadlineTimer deadline(5000);
    while (!FBuffer.contains("\r\n\r\n") && !deadline.hasExpired() && FSocket.state() == QAbstractSocket::ConnectedState)
      if (FSocket.waitForReadyRead(50)) FBuffer += FSocket.readAll();
    FBuffer += FSocket.readAll();
    const qsizetype end = FBuffer.indexOf("\r\n\r\n");
    if (end < 0) return FBuffer;
    const QByteArray answer = FBuffer.left(end + 4);
    FBuffer.remove(0, end + 4);
    return answer;
  }
  void Write(const QByteArray& bytes) {
    FSocket.write(bytes);
    FSocket.waitForBytesWritten(3000);
  }
  // The next frame of the server: its operation code and payload; code -1 when none came in time.
  std::pair<int, QByteArray> Next(int ms = 5000) {
    const QDeadlineTimer deadline(ms);
    while (true) {
      if (FBuffer.size() >= 2) {
        const int code = static_cast<uint8_t>(FBuffer[1]) & 0x7F;
        const int lengthBytes = code == 126 ? 2 : code == 127 ? 8 : 0;
        if (FBuffer.size() >= 2 + lengthBytes) {
          quint64 length = static_cast<quint64>(code);
          if (lengthBytes > 0) {
            length = 0;
            for (int i = 0; i < lengthBytes; ++i) length = (length << 8) | static_cast<uint8_t>(FBuffer[2 + i]);
          }
          const qsizetype total = 2 + lengthBytes + static_cast<qsizetype>(length);
          if (FBuffer.size() >= total) {
            const std::pair<int, QByteArray> frame{static_cast<uint8_t>(FBuffer[0]) & 0x0F, FBuffer.mid(2 + lengthBytes, length)};
            FBuffer.remove(0, total);
            return frame;
          }
        }
      }
      if (deadline.hasExpired() || (FSocket.state() != QAbstractSocket::ConnectedState && FSocket.bytesAvailable() == 0))
        return {-1, {}};
      if (FSocket.waitForReadyRead(50) || FSocket.bytesAvailable() > 0) FBuffer += FSocket.readAll();
    }
  }
  // The code of the server's close frame (0 when none came).
  int CloseCode(int ms = 5000) {
    for (auto frame = Next(ms); frame.first != -1; frame = Next(ms))
      if (frame.first == 8) return frame.second.size() >= 2 ? (static_cast<uint8_t>(frame.second[0]) << 8) | static_cast<uint8_t>(frame.second[1]) : 1005;
    return 0;
  }
  bool Closed(int ms = 5000) {
    const QDeadlineTimer deadline(ms);
    while (FSocket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
      FSocket.waitForReadyRead(50);
      FSocket.readAll();
    }
    return FSocket.state() != QAbstractSocket::ConnectedState;
  }

 private:
  QTcpSocket FSocket;
  QByteArray FBuffer;
};

TEST_F(ServerTest, EachBreachOfTheProtocolIsClosedWithItsCode) {
  ASSERT_TRUE(Server.SetActive(true));
  struct Case {
    QByteArray frames;
    int code;
    const char* why;
  };
  const Case cases[] = {
      {Frame(1, "hello", true, false), 1002, "an unmasked client frame"},
      {Frame(1, "hello", true, true, 4), 1002, "RSV1 set without an extension"},
      {Frame(1, "Ivan\xc3\x28ov"), 1007, "a text frame that is no UTF-8"},
      {Frame(1, "first ", false) + Frame(1, "second"), 1002, "a new data frame inside a fragmented message"},
      {Frame(9, QByteArray(126, 'p')), 1002, "a control frame above 125 bytes"},
      {Frame(9, "ping", false), 1002, "a fragmented control frame"},
      {Frame(3, "x"), 1002, "a reserved operation code"},
      {Frame(1, QByteArray(2000, 'x')), 1009, "a frame above the limit"},
  };
  Server.SetActive(false);
  Server.MaxFrameSize = 1000;
  ASSERT_TRUE(Server.SetActive(true));
  for (const Case& c : cases) {
    RawClient client(static_cast<quint16>(Server.Port));
    ASSERT_TRUE(client.Upgrade().startsWith("HTTP/1.1 101")) << c.why;
    client.Write(c.frames);
    EXPECT_EQ(client.CloseCode(), c.code) << c.why;
    EXPECT_TRUE(client.Closed()) << c.why;
  }
  std::lock_guard lock(Mutex);
  EXPECT_TRUE(Received.isEmpty()) << "no broken message reached the handler";
}

TEST_F(ServerTest, AnUpgradeRequestWithoutItsKeyIsABadRequest) {
  ASSERT_TRUE(Server.SetActive(true));
  const QByteArray heads[] = {
      "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n\r\n",
      "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: c2hvcnQ=\r\n"
      "Sec-WebSocket-Version: 13\r\n\r\n",
      "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: "
      "dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n",
  };
  for (const QByteArray& head : heads) {
    RawClient client(static_cast<quint16>(Server.Port));
    EXPECT_TRUE(client.Upgrade(head).startsWith("HTTP/1.1 400 Bad Request")) << head.toStdString();
    EXPECT_TRUE(client.Closed());
  }
}

TEST_F(ServerTest, PingsAreAnsweredAndAKeepAliveClientStaysConnected) {
  ASSERT_TRUE(Server.SetActive(true));
  RawClient raw(static_cast<quint16>(Server.Port));
  ASSERT_TRUE(raw.Upgrade().startsWith("HTTP/1.1 101"));
  raw.Write(Frame(9, "are you there"));
  EXPECT_EQ(raw.Next(), (std::pair<int, QByteArray>{10, "are you there"})) << "a pong with the ping's payload";
  raw.Write(Frame(1, "after the ping"));
  EXPECT_EQ(raw.Next(), (std::pair<int, QByteArray>{1, "echo:after the ping"}));

  // Python's websockets client pings every 0.3 s and gives up on a ping not answered within 0.3 s; it
  // waits 2 s before it sends.
  REQUIRE_PEER("ws_client.py");
  TOutsidePeer client(QStringLiteral("ws_client.py"), {Url(), QStringLiteral("{}"), QStringLiteral("0.3"),
                                                       QStringLiteral("2"), QStringLiteral("[\"still here\"]")});
  QStringList events;
  for (QJsonObject line = client.NextObject(15000); !line.isEmpty(); line = client.NextObject(15000)) {
    events << line[u"event"].toString() + (line.contains(u"text") ? u':' + line[u"text"].toString() : QString()) +
                  (line.contains(u"code") ? u':' + QString::number(line[u"code"].toInt()) : QString());
    if (line[u"event"].toString() != u"open" && line[u"event"].toString() != u"message") break;
  }
  EXPECT_EQ(events, (QStringList{"open", "message:echo:still here", "close:1000"})) << client.ErrorText().toStdString();
}

// Runs Python's websockets client once; its first event after opening, or the refusal.
QJsonObject PythonClient(const QString& url, const QStringList& prefix = {}) {
  QStringList arguments = {url, QStringLiteral("{}"), QStringLiteral("20"), QStringLiteral("0"), QStringLiteral("[\"hello\"]")};
  const TPeerRuntime runtime = PeerRuntime(QStringLiteral("ws_client.py"));
  QProcess process;
  process.setProcessEnvironment(runtime.Environment);
  // Run as another account, the script must be readable to it wherever the checkout lies.
  QTemporaryDir copy;
  QString script = QStringLiteral(PULVO_PEERS) + QStringLiteral("/ws_client.py");
  if (!prefix.isEmpty()) {
    QFile::setPermissions(copy.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                           QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    QFile::copy(script, copy.filePath(QStringLiteral("ws_client.py")));
    script = copy.filePath(QStringLiteral("ws_client.py"));
    QFile::setPermissions(script, QFile::ReadOwner | QFile::ReadOther | QFile::ReadGroup);
  }
  const QStringList command = QStringList{runtime.Program, script} + arguments;
  const QStringList full = prefix + command;
  process.start(full.first(), full.mid(1));
  process.waitForFinished(20000);
  for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
    const QJsonObject object = QJsonDocument::fromJson(line).object();
    if (!object.isEmpty() && object[u"event"].toString() != u"open") return object;
  }
  return {{"event", "none"}, {"stderr", QString::fromUtf8(process.readAllStandardError())}};
}

TEST_F(ServerTest, WithoutATokenOnlyTheUserRunningTheServerGetsIn) {
  REQUIRE_PEER("ws_client.py");
  ASSERT_TRUE(Server.SetActive(true));
  EXPECT_EQ(PythonClient(Url())[u"text"].toString(), QStringLiteral("echo:hello")) << "the own user's program";

  if (::getuid() == 0) {
    // Another account's program: the client run as "nobody".
    const QStringList asNobody = {QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                  QStringLiteral("--clear-groups"), QStringLiteral("--")};
    const QJsonObject other = PythonClient(Url(), asNobody);
    EXPECT_EQ(other[u"event"].toString(), QStringLiteral("refused")) << QJsonDocument(other).toJson().toStdString();
    EXPECT_EQ(other[u"status"].toInt(), 403);
    Server.SetActive(false);
    Server.Port = 0;
    Server.Access.Token = QStringLiteral("s3cret");
    ASSERT_TRUE(Server.SetActive(true));
    EXPECT_EQ(PythonClient(Url(QStringLiteral("?token=s3cret")), asNobody)[u"text"].toString(), QStringLiteral("echo:hello"))
        << "with the token any account gets in";
    Server.SetActive(false);
    Server.Access.Token.clear();
  }
  // The server taken for another user's: our own client is now the other account's program.
  Server.SetActive(false);
  Server.Port = 0;
  Server.OwnUser = ::getuid() + 1;
  ASSERT_TRUE(Server.SetActive(true));
  const QJsonObject refused = PythonClient(Url());
  EXPECT_EQ(refused[u"event"].toString(), QStringLiteral("refused"));
  EXPECT_EQ(refused[u"status"].toInt(), 403);
  std::lock_guard lock(Mutex);
  EXPECT_EQ(Received.size(), ::getuid() == 0 ? 2 : 1);
}

int OpenFiles() { return static_cast<int>(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size()); }

TEST_F(ServerTest, AFloodOfHalfSentRequestsKeepsNeitherTheTokenHolderOutNorItsHandles) {
  REQUIRE_PEER("ws_client.py");
  Server.Access.Token = QStringLiteral("s3cret");
  Server.HandshakeTimeoutMs = 3000;
  Server.MaxPendingHandshakes = 16;
  ASSERT_TRUE(Server.SetActive(true));
  const int before = OpenFiles();
  TOutsidePeer flood(QStringLiteral("ws_hold.py"), {QStringLiteral("127.0.0.1"), QString::number(Server.Port), QStringLiteral("400")});
  ASSERT_EQ(flood.NextObject(30000)[u"held"].toInt(), 400) << flood.ErrorText().toStdString();
  EXPECT_LE(Server.ConnectionCount(), 16 + 1) << "the half-sent requests beyond the bound were dropped";
  EXPECT_LE(OpenFiles() - before, 16 * 2 + 8) << "the process's handles stay bounded";
  // While the flood holds its connections, the client with the token connects and is answered.
  EXPECT_EQ(PythonClient(Url(QStringLiteral("?token=s3cret")))[u"text"].toString(), QStringLiteral("echo:hello"));
  // The rest go when their time is up.
  int closed = 0;
  for (QJsonObject line = flood.NextObject(15000); !line.isEmpty() && closed < 400; line = flood.NextObject(15000))
    closed = line[u"closed"].toInt();
  EXPECT_EQ(closed, 400);
  EXPECT_TRUE(Eventually([&] { return Server.ConnectionCount() == 0; }));
}

TEST_F(ServerTest, TheBytesOfUnfinishedMessagesAreBoundedInTotal) {
  Server.MaxFrameSize = 4 * 1024 * 1024;
  Server.MaxMessageSize = 4 * 1024 * 1024;
  Server.MaxBufferedBytes = 8 * 1024 * 1024;
  ASSERT_TRUE(Server.SetActive(true));
  // Three peers each send all but the last byte of a 3 MiB frame, one after the other has been taken
  // whole: the third passes the bound.
  std::vector<std::unique_ptr<RawClient>> clients;
  const qint64 payload = 3 * 1024 * 1024;
  const QByteArray frame = Frame(2, QByteArray(payload, 'z'));
  for (int i = 0; i < 3; ++i) {
    clients.push_back(std::make_unique<RawClient>(static_cast<quint16>(Server.Port)));
    ASSERT_TRUE(clients.back()->Upgrade().startsWith("HTTP/1.1 101"));
    clients.back()->Write(frame.chopped(1));
    if (i < 2) {
      ASSERT_TRUE(Eventually([&] { return Server.BufferedBytes() == (i + 1) * (payload - 1); }, 10000)) << i;
    }
  }
  EXPECT_EQ(clients[2]->CloseCode(), 1009) << "the connection that passed the bound ends";
  // The first two finish their messages and are answered.
  for (int i = 0; i < 2; ++i) {
    clients[static_cast<size_t>(i)]->Write(frame.right(1));
    EXPECT_EQ(clients[static_cast<size_t>(i)]->Next(10000).first, 1) << i;
  }
  std::lock_guard lock(Mutex);
  EXPECT_EQ(Types, (QList<TPackDataType>{pdtBIN, pdtBIN}));
}

// The resident memory of this process as the kernel counts it.
qint64 ResidentBytes() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  return statm.readAll().split(' ').value(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

// What became of peers that flooded the server: each one's last line (what it sent, or that the server
// ended its connection), the most bytes the server held for them all and the most this process's resident
// memory grew while they ran.
struct TFlood {
  QList<QJsonObject> Ends;
  qint64 Held = 0;
  qint64 Grown = 0;
};

// Runs peers that flood the bytes of pings and never read their pongs, then (when lastMessage is not 0)
// send a text message of that size, while what the server holds is sampled; each ends when it has sent
// them all or the server has ended its connection, however long a loaded machine takes for that. With a
// last message, it returns once the server has ended every connection.
TFlood Flood(TBPWebSockServer& server, const QString& target, qint64 bytes, int peers = 1, int lastMessage = 0) {
  const qint64 before = ResidentBytes();
  std::vector<std::unique_ptr<TOutsidePeer>> floods;
  for (int i = 0; i < peers; ++i)
    floods.push_back(std::make_unique<TOutsidePeer>(
        QStringLiteral("ws_ping_flood.py"), QStringList{QStringLiteral("127.0.0.1"), QString::number(server.Port), target,
                                                         QString::number(bytes), QString::number(lastMessage)}));
  TFlood result;
  result.Ends.resize(peers);
  const auto sample = [&] {
    result.Held = std::max(result.Held, server.HeldBytes());
    result.Grown = std::max(result.Grown, ResidentBytes() - before);
    return server.ConnectionCount() == 0;
  };
  int ended = 0;
  while (ended < peers) {
    sample();
    for (int i = 0; i < peers; ++i) {
      if (!result.Ends[i].isEmpty()) continue;
      const QJsonObject line = floods[static_cast<size_t>(i)]->NextObject(10);
      if (line.contains(u"sent") || line.contains(u"closed")) {
        result.Ends[i] = line;
        ++ended;
      } else if (line.isEmpty() && floods[static_cast<size_t>(i)]->Process().state() == QProcess::NotRunning) {
        ADD_FAILURE() << "a flooding peer ended without a word: " << floods[static_cast<size_t>(i)]->ErrorText().toStdString();
        return result;
      }
    }
  }
  if (lastMessage > 0 && !Eventually(sample, 30000)) ADD_FAILURE() << "a connection stayed after the server closed it";
  return result;
}

// The peers that flood are the test's own: a client of the "ws" package, paused, still read its socket at
// times, taking every pong, so that whether it was cut off was left to chance.
TEST_F(ServerTest, APeerThatDoesNotReadIsCutOffAtTheBoundAndLeavesNoSocketBehind) {
  REQUIRE_PEER("ws_ping_flood.py");
  QStringList log;
  Server.OnEventLog = [&](const QString& line) {
    std::lock_guard lock(Mutex);
    log << line;
  };
  Server.CloseTimeoutMs = 1000;
  ASSERT_TRUE(Server.SetActive(true));
  // Pongs of 16 MiB of pings would wait, far beyond the bound: the peer is cut off at a few megabytes,
  // when half the bound waits for it or once it has taken nothing of a quarter for the close time-out.
  const qint64 flood = 16 * 1024 * 1024;
  const TFlood cut = Flood(Server, QStringLiteral("/"), flood);
  EXPECT_TRUE(cut.Ends[0].contains(u"closed")) << "the server cut the peer off";
  EXPECT_LT(cut.Ends[0][u"closed"].toDouble(), static_cast<double>(flood)) << "before it had sent its flood";
  EXPECT_LE(cut.Held, kMaxPeerBytes) << "what the server held for the peer stayed within the bound";
  EXPECT_TRUE(Eventually([&] { return Server.ConnectionCount() == 0 && Server.SocketObjects() == 0; }, 30000))
      << "the connection's sockets, with their buffers, are gone";
  {
    std::lock_guard lock(Mutex);
    EXPECT_EQ(log.filter(QStringLiteral("the peer does not read")).size(), 1) << log.join(u'\n').toStdString();
  }

  // Closed by the server (a message above the limit) while its peer still does not read the pongs that
  // wait: the peer is given the close time-out to take them, then cut off.
  Server.SetActive(false);
  Server.Port = 0;
  // The pongs of 2 MiB of pings, less the little the system's buffers take, wait within a quarter of a
  // bound of 16 MiB.
  Server.MaxPeerBytes = 16 * 1024 * 1024;
  Server.MaxFrameSize = Server.MaxMessageSize = 1000;
  ASSERT_TRUE(Server.SetActive(true));
  const TFlood closing = Flood(Server, QStringLiteral("/"), 2 * 1024 * 1024, 1, 2000);
  EXPECT_TRUE(closing.Ends[0].contains(u"sent"));
  EXPECT_GT(closing.Held, 0) << "pongs waited for the peer when the connection was closed";
  EXPECT_TRUE(Eventually([&] { return Server.ConnectionCount() == 0 && Server.SocketObjects() == 0; }, 30000));
}

// Sixteen token holders that pinged and never read took the program to 7.2 GiB: what the server read from
// them waited for the decoder without bound. Peers that write their pings far quicker than any decoder
// takes them, and read nothing.
TEST_F(ServerTest, PeersThatPingAndDoNotReadNeverHoldMoreThanTheirNumberTimesTheBound) {
  REQUIRE_PEER("ws_ping_flood.py");
  constexpr int kPeers = 6;
  Server.Access.Token = QStringLiteral("s3cret");
  Server.MaxPeerBytes = 256 * 1024;
  Server.CloseTimeoutMs = 1000;
  ASSERT_TRUE(Server.SetActive(true));
  const qint64 flood = 64 * 1024 * 1024;
  const TFlood cut = Flood(Server, QStringLiteral("/?token=s3cret"), flood, kPeers);
  for (const QJsonObject& end : cut.Ends) {
    EXPECT_TRUE(end.contains(u"closed")) << "every peer was cut off";
    EXPECT_LT(end[u"closed"].toDouble(), static_cast<double>(flood));
  }
  EXPECT_LE(cut.Held, kPeers * Server.MaxPeerBytes) << "the server's own count";
  std::printf("held at most %lld bytes for %d peers; resident memory grew by at most %lld bytes\n",
              static_cast<long long>(cut.Held), kPeers, static_cast<long long>(cut.Grown));
  // The kernel's count as well, with room for what Qt and the test's own peers' pipes take.
  EXPECT_LE(cut.Grown, kPeers * Server.MaxPeerBytes + 64 * 1024 * 1024) << "the process's resident memory";
  EXPECT_TRUE(Eventually([&] { return Server.ConnectionCount() == 0 && Server.SocketObjects() == 0; }, 30000));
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
            (QStringList{"{\"error_code\": 0}", "{\"error_code\":1,\"error_msg\":\"the request is no JSON object\"}",
                         "{\"error_code\": 0}"}))
      << "every request is answered with what became of it; an event the link does not know is no failure";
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

TEST_F(LinkTest, RequestsOutsideTheScenarioAreAnsweredAndChangeNothingButTheCommand) {
  REQUIRE_PEER("ws_client.js");
  BPConnectSettings.Scenary = scVIVOVI + 1;
  Link->SetEnabled(true);
  QList<TBPConnectCommand> commands;
  Link->SetOnCommand([&] { commands << Link->Command; });
  const QString request = QStringLiteral(
      "{\"event\":\"EvnUslugaPar\",\"params\":{\"EvnUslugaPar_id\":\"7700123\",\"PersonSurName_SurName\":\"X\"}}");
  EXPECT_EQ(Deliver({QJsonObject{{"text", request}}, QJsonObject{{"text", "not json"}}}),
            (QStringList{"{\"error_code\": 0}", "{\"error_code\": 0}"}))
      << "outside the scenario a request is not read, and nothing failed";
  QCoreApplication::processEvents();
  EXPECT_TRUE(Eventually([&] { return Link->Command == cmUnknown; }));
  EXPECT_TRUE(commands.isEmpty());
  EXPECT_TRUE(Link->EventId.isEmpty() && Link->PatFamilyName.isEmpty());
}

TEST(TextStart, KeepsAShortTextAndCutsALongOneWithinBothBounds) {
  struct Case {
    QString text;
    qsizetype chars, lines;
    QString start;
    const char* why;
  };
  const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");  // one character of two UTF-16 units
  const Case cases[] = {
      {QStringLiteral("EvnUslugaPar"), 12, 1, QStringLiteral("EvnUslugaPar"), "a text within the bounds is kept"},
      {QStringLiteral("EvnUslugaPar"), 3, 1, QStringLiteral("Evn\u2026"), "the characters"},
      {QStringLiteral("one\ntwo\nthree"), 100, 2, QStringLiteral("one\ntwo\u2026"), "the lines"},
      {QStringLiteral("ab") + clef + QStringLiteral("cd"), 3, 1, QStringLiteral("ab\u2026"), "no half character"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextStart(c.text, c.chars, c.lines), c.start) << c.why;
    EXPECT_EQ(TextCut(c.text, c.chars, c.lines), c.start != c.text) << c.why;
  }
}

// A peer's megabytes repeated in a line kept the log window laying out text for minutes.
TEST_F(LinkTest, TheLogWindowRepeatsOnlyTheStartOfARequestAndKeepsItsLastLines) {
  REQUIRE_PEER("ws_client.js");
  Link->SetEnabled(true);
  const QString event(1024 * 1024, u'E');
  const QString request = TOrderedJson().Str(QStringLiteral("event"), event).Object(QStringLiteral("params"), TOrderedJson()).ToString();
  EXPECT_EQ(Deliver({QJsonObject{{"text", request}}}), QStringList{"{\"error_code\": 0}"});
  TBPConnectMonitorForm* window = Forms().BPConnectMonitorForm;
  ASSERT_NE(window, nullptr);
  const QString shown = QStringLiteral("Receive Message: ") + event.left(kMaxEchoedChars) + QStringLiteral("\u2026 [VIVOVI]");
  EXPECT_TRUE(Eventually([&] { return window->Memo1 != nullptr && window->Memo1->toPlainText().contains(shown); }))
      << "the event's start, marked as cut";
  EXPECT_LT(window->Memo1->toPlainText().size(), 10000);

  // The window itself keeps its last lines, each cut; here they come in batches that it shows whole.
  for (int i = 0; i < kMaxLogLines + 10; ++i) {
    window->Log(QStringLiteral("line ") + QString::number(i));
    if ((i + 1) % kLogBatchLines == 0) window->ShowWaitingLines();
  }
  window->Log(QString(3 * kMaxLogLineChars, u'x') + QString(kMaxLogLineLines * 2, u'\n'));
  window->Log(QString(kMaxLogLineLines * 2, u'\n') + QStringLiteral("lost"));
  window->ShowWaitingLines();
  EXPECT_EQ(window->Memo1->blockCount(), kMaxLogLines);
  const QStringList lines = window->Memo1->toPlainText().split(u'\n');
  qsizetype longest = 0;
  for (const QString& line : lines) longest = std::max(longest, line.size());
  EXPECT_EQ(longest, kMaxLogLineChars + 1) << "a cut line ends in an ellipsis";
  EXPECT_FALSE(lines.contains(QStringLiteral("lost")));
  EXPECT_EQ(lines.last(), QStringLiteral("\u2026"));
}

// A peer's stream of a million small requests froze the program's window for 58 s: each one's log line
// was laid out in the log window as it came. Here the window is busy while a stream comes, as it is when
// the stream outpaces it: the lines that piled up meanwhile cost it one batch.
TEST_F(LinkTest, AStreamOfRequestsIsLoggedInBatchesThatCountWhatTheyLeaveOut) {
  REQUIRE_PEER("ws_stream.js");
  Link->SetEnabled(true);
  TBPConnectMonitorForm* window = Forms().BPConnectMonitorForm;
  ASSERT_NE(window, nullptr);
  QCoreApplication::processEvents();
  window->ShowWaitingLines();
  window->EnsureContents();
  const int before = window->Memo1->blockCount();
  int received = 0;
  Link->SetOnEventLog([&](const QString& line) {
    received += line.startsWith(QStringLiteral("Receive Message: ")) ? 1 : 0;
    Main->BPConnectDoEvent(line);
  });
  constexpr int kRequests = 5000;
  TOutsidePeer stream(QStringLiteral("ws_stream.js"),
                      {QStringLiteral("ws://127.0.0.1:") + QString::number(Link->Server.Port) + u'/',
                       QString::number(kRequests), QStringLiteral("{\"event\":\"x\"}")});
  // The user-interface thread does nothing else until every request has been answered (on the server's
  // thread, each after its log line was queued).
  ASSERT_TRUE(stream.Process().waitForFinished(-1));
  EXPECT_EQ(stream.NextObject(), (QJsonObject{{"answered", kRequests}, {"last", "{\"error_code\": 0}"}}));
  QCoreApplication::processEvents();
  ASSERT_EQ(received, kRequests) << "every request's line reached the window";
  window->ShowWaitingLines();
  const QStringList lines = window->Memo1->toPlainText().split(u'\n').mid(before);
  ASSERT_EQ(lines.size(), kLogBatchLines + 1) << "one batch was laid out, not a line per request";
  const QString leftOut = QStringLiteral("Lines not shown: ");
  ASSERT_TRUE(lines[0].startsWith(leftOut)) << lines[0].toStdString();
  EXPECT_GE(lines[0].mid(leftOut.size()).toInt(), kRequests - kLogBatchLines) << "and it says how many it left out";
  const QStringList shown = lines.mid(1);
  EXPECT_EQ(shown.filter(QStringLiteral("Receive Message: x [VIVOVI]")).size() + shown.filter(QStringLiteral("ServerTCP ")).size(),
            kLogBatchLines)
      << "the newest lines: the last requests', and the connection's own";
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
  const QStringList answers = Deliver({QJsonObject{{"text", empty}}});
  ASSERT_EQ(answers.size(), 1);
  const QJsonObject answer = QJsonDocument::fromJson(answers[0].toUtf8()).object();
  EXPECT_EQ(answer[u"error_code"].toInt(), 3) << "the failure is answered as one";
  EXPECT_TRUE(answer[u"error_msg"].toString().contains(QStringLiteral("carries no monitoring record"))) << answers[0].toStdString();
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
