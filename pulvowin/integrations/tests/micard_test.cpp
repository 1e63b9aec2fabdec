// The integration-library link through a stand-in library built here with the same entry points: the
// switches of the command line, the ready message, an exam task (the action dialog, the programming
// command), a data result with its resend after error 1000, a view task that opens the received file and
// writes the task's data into it, and the text and PDF conclusions.
#include "program_fixture.h"

#include "integrations/micard.h"
#include "integrations/micard_action_dialog.h"
#include "ui/nav_panel_button.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QElapsedTimer>
#include <QLibrary>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <limits>

namespace pulvo::test {
namespace {

// The test's side of the stand-in library (the same loaded copy the program uses).
class MintStandin {
 public:
  // The program's link and this object load the same library file, so they share one set of
  // globals. Building a MintStandin therefore also clears whatever an earlier test left there.
  MintStandin() : FLibrary(QStringLiteral(PULVO_MINT_STANDIN)) {
    EXPECT_TRUE(FLibrary.load()) << FLibrary.errorString().toStdString();
    reset = reinterpret_cast<void (*)()>(FLibrary.resolve("standinReset"));
    initialized = reinterpret_cast<int (*)()>(FLibrary.resolve("standinInitialized"));
    address = reinterpret_cast<int (*)(char*, int)>(FLibrary.resolve("standinAddress"));
    sentCount = reinterpret_cast<int (*)()>(FLibrary.resolve("standinSentCount"));
    sent = reinterpret_cast<int (*)(int, char*, int)>(FLibrary.resolve("standinSent"));
    deliver = reinterpret_cast<void (*)(const char*, int)>(FLibrary.resolve("standinDeliver"));
    forceLength = reinterpret_cast<void (*)(int)>(FLibrary.resolve("standinForceLength"));
    reset();
  }
  QByteArray Address() const {
    QByteArray buffer(address(nullptr, 0), '\0');
    address(buffer.data(), static_cast<int>(buffer.size()));
    return buffer;
  }
  // Rebuilds the whole list on each call. A message that is not a JSON object becomes an empty
  // object but still takes its place, so positions here match the library's own indexes.
  QList<QJsonObject> Sent() const {
    QList<QJsonObject> messages;
    for (int i = 0; i < sentCount(); ++i) {
      QByteArray buffer(sent(i, nullptr, 0), '\0');
      sent(i, buffer.data(), static_cast<int>(buffer.size()));
      messages << QJsonDocument::fromJson(buffer).object();
    }
    return messages;
  }
  // Gives the bytes as they were sent, for checks where the order of the keys matters; QJsonObject
  // sorts its keys and would lose it.
  QByteArray RawSent(int index) const {
    QByteArray buffer(sent(index, nullptr, 0), '\0');
    sent(index, buffer.data(), static_cast<int>(buffer.size()));
    return buffer;
  }
  // Only puts the message in the library's queue, which keeps its own copy. The program sees it
  // once events run and the link polls, so a test can still prepare answers after calling this.
  void Deliver(const QJsonObject& message) const {
    const QByteArray text = QJsonDocument(message).toJson(QJsonDocument::Compact);
    deliver(text.constData(), static_cast<int>(text.size()));
  }

  void (*reset)() = nullptr;
  int (*initialized)() = nullptr;
  void (*forceLength)(int) = nullptr;

 private:
  QLibrary FLibrary;
  int (*address)(char*, int) = nullptr;
  int (*sentCount)() = nullptr;
  int (*sent)(int, char*, int) = nullptr;
  void (*deliver)(const char*, int) = nullptr;
};

// Runs the event loop in short turns until the condition holds. The condition is tested before the
// deadline, so one that came true in the last turn still counts. A modal window run from one of
// those events keeps the call inside its own loop, and the deadline is not looked at until that
// window closes.
bool Eventually(const std::function<bool()>& condition, int ms = 5000) {
  const QDeadlineTimer deadline(ms);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Text that does not parse gives an empty object and no error, so a slip in a literal shows up
// only as a task that never starts or a comparison that fails.
QJsonObject Json(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

// The values come back in later checks: 77 as "mid" in the ready message, and the address as what
// the library was given. The program name and "--extra" must be passed over.
const QStringList kSwitches = {QStringLiteral("pulvowin"), QStringLiteral("--mid=77"), QStringLiteral("--extra"),
                               QStringLiteral("--integration_url=mis://host/queue"), QStringLiteral("--mode=1")};

TEST(MicardSwitches, TheLinkIsReadyOnlyWithItsLibraryAndAllThreeSwitches) {
  App();
  MintStandin standin;
  struct Case {
    QStringList arguments;
    QString library;
    bool ready;
    const char* why;
  };
  const Case cases[] = {
      {kSwitches, QStringLiteral(PULVO_MINT_STANDIN), true, "the three switches in any order, among others"},
      {{QStringLiteral("--mode=2"), QStringLiteral("--integration_url=x"), QStringLiteral("--mid=1")},
       QStringLiteral(PULVO_MINT_STANDIN), false, "another mode"},
      {{QStringLiteral("--mode=1"), QStringLiteral("--integration_url="), QStringLiteral("--mid=1")},
       QStringLiteral(PULVO_MINT_STANDIN), false, "an empty address"},
      {{QStringLiteral("--MODE=1"), QStringLiteral("--integration_url=x"), QStringLiteral("--mid=1")},
       QStringLiteral(PULVO_MINT_STANDIN), false, "switches are compared with their case"},
      {kSwitches, QStringLiteral("/nonexistent/libmint.so"), false, "no library"},
  };
  for (const Case& c : cases) {
    // The library counts initialize() calls, so the count has to start from zero for each row;
    // otherwise the 1 from the first row would fail the rows that expect 0.
    standin.reset();
    TMicard link;
    EXPECT_EQ(link.Init(c.arguments, c.library), c.ready) << c.why;
    // Also pins that a ready link initializes the library exactly once, and that a refused one
    // never gets as far as initialize().
    EXPECT_EQ(standin.initialized(), c.ready ? 1 : 0) << c.why;
  }
  TMicard link;
  ASSERT_TRUE(link.Init(kSwitches, QStringLiteral(PULVO_MINT_STANDIN)));
  EXPECT_EQ(standin.Address(), QByteArray("mis://host/queue"));
  link.Start();
  // Compared as raw bytes: "mid" comes before "application" and "type" comes last, an order that
  // parsing into a QJsonObject would not keep.
  EXPECT_EQ(standin.RawSent(0),
            QByteArray("{\"mid\":\"77\",\"application\":{\"name\":\"Pulvowin\",\"version\":\"1.0.0\",\"services\":"
                       "[\"exam\",\"view\"]},\"result\":{\"code\":\"0\"},\"type\":\"ready\"}"));
}

TEST(MicardSwitches, ABrokenLibraryIsLoadedOnlyInTheIntegrationMode) {
  App();
  // The library ends the process that loads it: a start without the integration mode must not load it.
  const QStringList starts[] = {
      {QStringLiteral("pulvowin")},
      {QStringLiteral("pulvowin"), QStringLiteral("/tmp/record.kvf")},
      {QStringLiteral("--mode=2"), QStringLiteral("--integration_url=x"), QStringLiteral("--mid=1")},
      {QStringLiteral("--mode=1"), QStringLiteral("--mid=1")},
      {QStringLiteral("--mode=1"), QStringLiteral("--integration_url=x")},
  };
  // The last three rows each break one condition: another mode, no address, no mid. A wrong load
  // here would abort the whole test process instead of failing one expectation.
  for (const QStringList& arguments : starts) {
    TMicard link;
    EXPECT_FALSE(link.Init(arguments, QStringLiteral(PULVO_MINT_CRASHING))) << arguments.join(u' ').toStdString();
  }
  // In the integration mode it is loaded, and it does what it does.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The abort happens in a child process, so this one survives. In the "threadsafe" style the
  // child runs this test again from its start, including the loop above. The empty pattern accepts
  // any error output; what counts is that the process dies.
  EXPECT_DEATH(
      {
        TMicard link;
        link.Init(kSwitches, QStringLiteral(PULVO_MINT_CRASHING));
      },
      "");
}

// Runs the main form with a started link. A test delivers a message, lets events run, and then
// looks at what came of it: messages in Standin, boxes in Boxes, window classes in Modals, and
// requests to end the program in Quits.
class MicardTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // The link's files (the received record, the report) go to the sandbox's data folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(MakeFolder(QStringLiteral("data"))));
    // Forms() owns the link; Link is only a borrowed pointer and is valid until TearDown resets
    // the owner.
    Forms().Micard = std::make_unique<TMicard>();
    Link = Forms().Micard.get();
    // The form is connected before Init and Start, so no message can arrive while nobody handles
    // it.
    Main->ConnectMicard(*Link);
    // Ending the program is only counted, so the test can go on and check whether it was asked
    // for.
    Link->Host.Quit = [this] { ++Quits; };
    ASSERT_TRUE(Link->Init(kSwitches, QStringLiteral(PULVO_MINT_STANDIN)));
    Link->Start();
    Main->UpdateActions();
  }
  void TearDown() override {
    // The link goes first, while the data folder still points into the sandbox and the main form's
    // fixture is still standing.
    Forms().Micard.reset();
    qunsetenv("XDG_DATA_HOME");
    ProgramTest::TearDown();
  }
  // The next message the program sends after those it sent before.
  QJsonObject NextSent() {
    // Seen is the index of the first message not yet handed out. It starts at 1, so the first call
    // waits for a second message. On a timeout the result is an empty object and Seen stays put.
    // Every further Link->Start() sends another ready message, which would be counted here too.
    const int seen = Seen;
    if (!Eventually([&] { return Standin.Sent().size() > seen; })) return {};
    return Standin.Sent()[Seen++];
  }
  // Answers the next modal window that opens (noting its class); waits for it up to 10 s.
  void AnswerModal(const std::function<void(QWidget*)>& answer) {
    // This function returns at once, so the timer and the clock live on the heap and are released
    // by the callback when it finishes.
    auto* poll = new QTimer;
    auto* started = new QElapsedTimer;
    started->start();
    // A window that is already open is not the one waited for. This lets an answer to one dialog
    // call AnswerModal for the next while the first may still be showing.
    QWidget* const before = QApplication::activeModalWidget();
    QObject::connect(poll, &QTimer::timeout, [this, poll, started, before, answer] {
      QWidget* window = QApplication::activeModalWidget();
      if ((window == nullptr || window == before) && started->elapsed() < 10000) return;
      // Stopped before the answer runs: the answer may open a further window with its own event
      // loop, where this timer would otherwise fire again after its clock was deleted.
      poll->stop();
      poll->deleteLater();
      delete started;
      // After 10 s without a new window nothing is noted and no answer is given, so the shortage
      // shows in Modals.
      if (window == nullptr || window == before) return;
      Modals << QString::fromLatin1(window->metaObject()->className());
      answer(window);
    });
    poll->start(20);
  }

  MintStandin Standin;
  TMicard* Link = nullptr;
  int Seen = 1;  // the ready message
  int Quits = 0;
  QStringList Modals;
};

TEST_F(MicardTest, ALinkTaskKeepsTheArchiveImportAndMonitorActionsDisabled) {
  for (const char* name : {"FileArchive", "CDManager", "FileImportData", "MonitorSetData", "MonitorGetData"})
    EXPECT_FALSE(Main->findChild<QAction*>(QLatin1String(name))->isEnabled()) << name;
  // Shows that the actions above are disabled selectively and not along with the whole menu.
  EXPECT_TRUE(Main->findChild<QAction*>(QStringLiteral("ShowAbout"))->isEnabled());
}

TEST_F(MicardTest, AnExamTaskAsksWhatToDoAndProgramsTheMonitor) {
  // "Upload...": the programming wizard opens; afterwards the program asks whether to end.
  AnswerModal([this](QWidget* w) {
    // The answer for the wizard is set after the click, so this relies on the click returning
    // before the wizard opens.
    static_cast<TMicardActionDialog1*>(w)->ProgPB->click();
    AnswerModal([](QWidget* wizard) { wizard->close(); });
  });
  Boxes.Answers = {IDNO};
  Standin.Deliver(Json(R"({"type":"task","task":{"service":"exam","context":{"archive":{"role":"3"},
      "patient":{"number":"P77","sex":"female","birthday":"1970-05-20",
      "name":{"family_name":"Sokolova","personal_name":"Anna","patronymic":"Petrovna"}},"exam":{"id":"9"}}}})"));
  ASSERT_TRUE(Eventually([&] { return Modals.size() == 2; }));
  EXPECT_EQ(Modals, (QStringList{"pulvo::TMicardActionDialog1", "pulvo::TExchDialogForm"}));
  EXPECT_EQ(Link->PatNumber, QStringLiteral("P77"));
  EXPECT_EQ(Link->PatFamilyName + Link->PatPersonalName + Link->PatPatronymicName, QStringLiteral("SokolovaAnnaPetrovna"));
  // A birthday of 1970-05-20 gives 50 from May 2020 on, so a lower bound holds whatever the clock
  // says.
  EXPECT_GE(Link->PatAge, 50);
  // Spaces around the number do not count in the comparison.
  EXPECT_TRUE(Link->CheckPatient(QStringLiteral(" P77 ")));
  EXPECT_EQ(Link->Task, mtUnknown) << "after programming";
  EXPECT_EQ(Quits, 0);

  // The link reads messages only between one it sent and the next it gets: the information system starts
  // the program anew, which announces itself again.
  Link->Start();
  // Without the monitor permission nothing is done.
  Standin.Deliver(Json(R"({"type":"task","task":{"service":"exam","context":{"archive":{"role":"2"}}}})"));
  // The question asked after programming may already be in the list, so the wait looks at the
  // caption of the last box and not just for any box.
  ASSERT_TRUE(Eventually([&] { return !Boxes.Boxes.empty() && Boxes.Boxes.back().Caption == u"Error"; }));
  EXPECT_EQ(Boxes.Boxes.back().Text, QStringLiteral("You do not have the required permissions to perform that operation"));
  // A cancelled action dialog ends the program.
  Link->Start();
  AnswerModal([](QWidget* w) { static_cast<TMicardActionDialog1*>(w)->CancelButton->click(); });
  Standin.Deliver(Json(R"({"type":"task","task":{"service":"exam","context":{"archive":{"role":"1"}}}})"));
  EXPECT_TRUE(Eventually([&] { return Quits == 1; }));
}

TEST_F(MicardTest, AResultCarriesTheRecordAndIsSentAgainAfterError1000) {
  const QString file = AddExam(QStringLiteral("R.KVF"));
  {
    // The inner block closes the file, so all 200 bytes are on disk before SendResult reads them.
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(200, 'r'));
  }
  Standin.Deliver(Json(R"({"type":"task","task":{"service":"exam","context":{"archive":{"role":"1"},
      "patient":{"number":"P1"},"hcf":{"name":"H"},"physician":{"login":"doc"},"exam":{"id":"9","type":"old"}}}})"));
  AnswerModal([](QWidget* w) { static_cast<TMicardActionDialog1*>(w)->ReadPB->click(); });
  AnswerModal([](QWidget* w) { w->close(); });
  Boxes.Answers = {IDNO};
  ASSERT_TRUE(Eventually([&] { return Link->Task == mtResult; }));
  // Expected back as "123456 ABPM-05": the part after "#" up to the space comes first, then the
  // part before "#", and " v2.1" is dropped.
  Link->DeviceID = QStringLiteral("ABPM-05#123456 v2.1");
  Link->DateTimeInit = QDateTime(QDate(2024, 3, 15), QTime(9, 30));
  Link->SendResult(file);
  const QJsonObject result = NextSent();
  EXPECT_EQ(result[u"type"].toString(), QStringLiteral("result"));
  const QJsonObject task = result[u"task"].toObject();
  EXPECT_EQ(task[u"service"].toString(), QStringLiteral("exam"));
  const QJsonObject context = task[u"context"].toObject();
  EXPECT_EQ(context.keys(), QStringList{QStringLiteral("exam")}) << "archive, hcf, patient and physician are left out";
  const QJsonObject exam = context[u"exam"].toObject();
  EXPECT_EQ(exam[u"id"].toString(), QStringLiteral("9"));
  // The task came with the type "old": the exam's id is kept from the task, while its type is
  // replaced.
  EXPECT_EQ(exam[u"type"].toString(), QStringLiteral("1"));
  EXPECT_EQ(exam[u"method"].toString(), QStringLiteral("10"));
  EXPECT_EQ(exam[u"number_device"].toString(), QStringLiteral("123456 ABPM-05"));
  EXPECT_EQ(exam[u"datetime_recording_start"].toString(), QStringLiteral("2024-03-15T09:30:00"));
  EXPECT_EQ(exam[u"datetime_recording"].toString(), QStringLiteral("2024-03-15T10:30:00")) << "the last reading";
  const QString data = exam[u"data"].toString();
  // The 200 bytes make 268 base64 characters, more than one 76-character MIME line, so line breaks
  // must appear. fromBase64 skips them when decoding.
  EXPECT_EQ(QByteArray::fromBase64(data.toLatin1()), QByteArray(200, 'r'));
  EXPECT_TRUE(data.contains(QStringLiteral("\r\n"))) << "MIME lines";

  Boxes.Answers = {IDYES};
  // The code 1000 leads to the resend question only because a result is awaiting its reply; the
  // next test sends the same code without one.
  Standin.Deliver(Json(R"({"type":"error","result":{"code":"1000","text":"timeout"}})"));
  const QJsonObject again = NextSent();
  EXPECT_EQ(Boxes.Boxes.back().Text, QStringLiteral("Communication error. Resend data?"));
  EXPECT_EQ(again[u"task"].toObject()[u"context"].toObject()[u"exam"].toObject()[u"data"].toString(), data)
      << "the same file again";
  Boxes.Answers = {IDYES};
  Standin.Deliver(Json(R"({"type":"ok","task":{"service":"exam"}})"));
  ASSERT_TRUE(Eventually([&] { return Quits == 1; }));
  EXPECT_EQ(Boxes.Boxes.back().Text, QStringLiteral("Data successfully sent. Close the Pulvowin programm?"));
}

TEST_F(MicardTest, AnErrorWhileNoResultIsAwaitedIsShownWithItsCodeAndText) {
  Standin.Deliver(Json(R"({"type":"error","result":{"code":"1000","text":"no queue"}})"));
  ASSERT_TRUE(Eventually([&] { return !Boxes.Boxes.empty(); }));
  EXPECT_EQ(Boxes.Boxes.back().Text, QStringLiteral("Communication error (code=1000) (text=\"no queue\")"));
  EXPECT_EQ(Boxes.Boxes.back().Caption, QStringLiteral("Error"));
  // The single message is the ready one from SetUp.
  EXPECT_EQ(Standin.Sent().size(), 1) << "nothing is sent again";
}

TEST_F(MicardTest, AMessageLongerThanTheBoundIsRefusedAndStopsTheLink) {
  // The largest int, and the first length past the bound.
  for (const int length : {std::numeric_limits<int>::max(), TMintLibrary::kMaxMessageLength + 1}) {
    Boxes.Boxes.clear();
    // A refusal stops the link, so each pass has to start it again.
    Link->Start();
    // The queue is empty and its count stays 0, so the error can only come from the length the
    // library names.
    Standin.forceLength(length);
    ASSERT_TRUE(Eventually([&] { return !Boxes.Boxes.empty(); })) << length;
    EXPECT_EQ(Boxes.Boxes.back().Caption, QStringLiteral("Error"));
    EXPECT_TRUE(Boxes.Boxes.back().Text.contains(QString::number(length))) << Boxes.Boxes.back().Text.toStdString();
    // The link no longer polls: a message delivered now stays in the library's queue.
    Standin.forceLength(0);
    Standin.Deliver(Json(R"({"type":"error","result":{"code":"7"}})"));
    QTest::qWait(100);
    EXPECT_EQ(Boxes.Boxes.size(), 1u) << "nothing more was taken";
    // Drops the message left in the queue, which the next pass would otherwise receive after its
    // Start.
    Standin.reset();
  }
}

TEST_F(MicardTest, AViewTaskOpensTheRecordWithTheTasksDataAndTheConclusionGoesBackTwice) {
  const QString file = TMicard::TempKvfFile();
  FakeExam exam;
  exam.Lpu = QStringLiteral("old");
  // The fake exams are looked up by path, so this one is stored under the path where the link
  // writes the received record. Its "old" institution lets the later check show that the field was
  // overwritten.
  Lib.Files[file] = exam;
  // Set up before the delivery, so the signal cannot be missed.
  QSignalSpy opened(Main, &TMainForm::OpenFileCompleted);
  Standin.Deliver(Json(R"({"type":"task","task":{"service":"view","context":{"archive":{"role":"2"},
      "patient":{"number":"P5","sex":"male","birthday":"1980-01-01","name":{"family_name":"Orlov","personal_name":"Ivan"}},
      "exam":{"data":"S1ZGREFUQQ==","height":"180","conclusions":[{"physician":{"login":"x"},"text":"other"},
      {"physician":{"login":"doc"},"text":"Earlier conclusion"}]},
      "hcf":{"name":"City Hospital"},"physician":{"login":"doc","name":{"family_name":"Petrov","personal_name":"Petr"}}}}})"));
  ASSERT_TRUE(Completed(opened));
  ASSERT_NE(Main->ExamForm(), nullptr);
  EXPECT_EQ(Link->Task, mtView);
  QFile kvf(file);
  ASSERT_TRUE(kvf.open(QIODevice::ReadOnly));
  EXPECT_EQ(kvf.readAll(), QByteArray("KVFDATA")) << "the task's file, decoded";
  const FakeExam& written = Lib.Files[file];
  EXPECT_EQ(written.Lpu, QStringLiteral("City Hospital"));
  // Family name, then personal name; the absent patronymic leaves no trailing space.
  EXPECT_EQ(written.Physician, QStringLiteral("Petrov Petr"));
  EXPECT_EQ(written.Resume, QStringLiteral("Earlier conclusion")) << "the conclusion of the task's physician";
  EXPECT_EQ(Link->GetConclusion(), QStringLiteral("Earlier conclusion"));

  Link->SaveConclusion(cpText, QStringLiteral("Normal profile"));
  const QJsonObject text = NextSent();
  // The whole task is compared, so nothing of the received context, such as the patient or the
  // record, may travel with the conclusion.
  EXPECT_EQ(text[u"task"].toObject(), Json(R"({"service":"conclusion","context":{"conclusion":{"text":"Normal profile"}}})"));
  // Error 1000: the conclusion again, as it was.
  Boxes.Answers = {IDYES};
  Standin.Deliver(Json(R"({"type":"error","result":{"code":"1000"}})"));
  EXPECT_EQ(NextSent()[u"task"].toObject(), text[u"task"].toObject());
  // "ok" to the text: the same conclusion follows as a document; "ok" to that asks whether to end.
  Standin.Deliver(Json(R"({"type":"ok"})"));
  const QJsonObject pdf = NextSent();
  EXPECT_TRUE(pdf[u"task"].toObject()[u"context"].toObject()[u"conclusion"].toObject().keys().size() <= 1);
  EXPECT_EQ(Link->CurrConclusionProcessType, cpPdf);
  // GenericDataLocation follows XDG_DATA_HOME, so this looks in the sandbox. By the time the
  // message has been sent, the temporary report must be gone.
  EXPECT_FALSE(QFile::exists(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                             QStringLiteral("/pulvo/tmp.pdf")))
      << "no report with patient data left behind";
  Boxes.Answers = {IDNO};
  Standin.Deliver(Json(R"({"type":"ok"})"));
  ASSERT_TRUE(Eventually([&] { return Boxes.Texts().contains(QStringLiteral("Conclusion successfully saved. Close the Pulvowin programm?")); }));
  EXPECT_EQ(Quits, 0);

  // Without the permission to save a conclusion: an error box, nothing sent.
  Link->Role = 0;
  const int before = Standin.Sent().size();
  Link->SaveConclusion(cpText, QStringLiteral("x"));
  // No events run between the call and these checks, so the refusal and its box must come from
  // within SaveConclusion itself.
  EXPECT_EQ(Standin.Sent().size(), before);
  EXPECT_EQ(Boxes.Boxes.back().Text, QStringLiteral("You do not have the required permissions to perform that operation"));
}

}  // namespace
}  // namespace pulvo::test
