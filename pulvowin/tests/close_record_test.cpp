// Closing a record frees everything that showed it: a clinic opens a hundred records a day in one
// Pulvowin, and whatever one record leaves behind adds up. The records of the sample archive are opened
// through the real device library, every page shown, and closed again, several times over.
#include "program_fixture.h"

#include "examination/exam_form.h"
#include "ui/tests/live_objects.h"

#include <QDir>
#include <QTabWidget>
#include <QThreadPool>

#if PULVO_LEAK_CHECK
#include <sanitizer/lsan_interface.h>

// Only the leak check the test asks for counts: what Qt keeps until the program ends is no record's.
// (LSAN_OPTIONS=fast_unwind_on_malloc=0 gives whole call stacks in a report, at many times the run time.)
extern "C" const char* __lsan_default_options() { return "leak_check_at_exit=0"; }
#endif

namespace pulvo::test {
namespace {

class CloseRecordTest : public ProgramTest {
 protected:
  void SetUp() override {
#if PULVO_LEAK_CHECK
    // What the start allocates once is no record's.
    __lsan_disable();
    FLeaksHidden = true;
#endif
    ProgramTest::SetUp();
    SetExamLib(nullptr);  // the real device library
    CreateBPParamManager();
    const QDir samples(QStringLiteral(PULVO_TEST_SAMPLES));
    for (const QString& name : samples.entryList({QStringLiteral("*.kvf")}, QDir::Files, QDir::Name)) {
      const QString copy = Archive + name;
      ASSERT_TRUE(QFile::copy(samples.filePath(name), copy));
      QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
      Records << copy;
    }
    ASSERT_GE(Records.size(), 2) << "the sample archive " PULVO_TEST_SAMPLES;
    Main->resize(1280, 740);
    Main->show();
  }

  // Opens the record, shows each of its pages as the user would leaf through them, and closes it.
  void OpenShowAndClose(const QString& record) {
    SCOPED_TRACE(record.toStdString());
    ASSERT_TRUE(OpenAndWait(record));
    TExamForm* exam = Main->ExamForm();
    ASSERT_NE(exam, nullptr);
    for (int page = 0; page < exam->MainPageControl->count(); ++page) {
      exam->MainPageControl->setCurrentIndex(page);
      Settle();
    }
    exam->MainPageControl->setCurrentWidget(exam->ExamSheet);
    for (int graph = 0; graph < exam->GraphPageControl->count(); ++graph) {
      exam->GraphPageControl->setCurrentIndex(graph);
      Settle();
    }
    Main->FileCloseActExecute();
    ASSERT_EQ(Main->ExamForm(), nullptr);
    Settle();
  }
  void OpenEveryRecord(int times) {
    for (int i = 0; i < times; ++i)
      for (const QString& record : Records) OpenShowAndClose(record);
  }
  // Runs what is pending, objects handed to deleteLater included.
  static void Settle() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  // The objects alive once the work is done: Qt's pool of threads, which keeps an idle thread for a while
  // and makes one per core as work comes, is emptied first.
  static std::map<std::string, int> Alive(const LiveObjects& live) {
    Settle();
    QThreadPool::globalInstance()->waitForDone();
    return live.ByClass();
  }

#if PULVO_LEAK_CHECK
  void TearDown() override {
    WatchLeaks();
    ProgramTest::TearDown();
  }
  // From here on the leak checker looks at what this thread allocates.
  void WatchLeaks() {
    if (FLeaksHidden) __lsan_enable();
    FLeaksHidden = false;
  }
  bool FLeaksHidden = false;
#endif

  QStringList Records;
};

TEST_F(CloseRecordTest, NoChartViewOrPageOfAClosedRecordStaysAlive) {
  LiveObjects live;
  // The first round makes what the program makes once (the forms it keeps, the caches of fonts and
  // translations); every later round is to leave nothing.
  OpenEveryRecord(1);
  for (const char* kind : {"QChart", "QChartView", "TExamForm", "QAbstractSeries", "QAbstractAxis"})
    EXPECT_EQ(live.Of(kind), 0) << kind << " alive after closing: " << ::testing::PrintToString(live.NamesOf(kind));
  const auto before = Alive(live);
  OpenEveryRecord(2);
  const auto after = Alive(live);
  EXPECT_EQ(LiveObjects::Grown(before, after), "") << "objects left by two more rounds of every record";
}

#if PULVO_LEAK_CHECK
// Memory, not only objects: the leak checker reports every block that no pointer reaches any more. What
// the start and a first round allocate is not looked at.
TEST_F(CloseRecordTest, ClosedRecordsLeaveNoMemoryBehind) {
  OpenEveryRecord(1);
  WatchLeaks();
  OpenEveryRecord(2);
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "the leaks are listed above";
}
#endif

}  // namespace
}  // namespace pulvo::test
