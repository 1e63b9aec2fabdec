// The report export dialog on records of the sample archive, opened by the device library: the report PDF
// inside an HL7 ORU^R01 to the outside MLLP peer (and a rejected registration that stops the export, its
// reason shown by a readable start in a box that fits the screen, and whole in the box's details), and
// the report as a DICOM object sent to storescp under a typed identifier that cannot leave the export
// folder.
#include "frame_fixture.h"
#include "orthanc_peer.h"
#include "outside_peer.h"

#include "integrations/dicom_tools.h"
#include "integrations/hl7_link.h"
#include "integrations/hl7_report_export_form.h"
#include "integrations/safe_file_name.h"
#include "ui/modal_driver.h"
#include "util/codepage.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace pulvo::test {
namespace {

// Both columns are UTF-8, and a failing row prints its input. The rows fix the replacement rule:
// each separator, wildcard or control character becomes one underscore, blanks at the ends go, and
// inner blanks and Cyrillic letters stay.
TEST(SafeFileName, ATypedIdentifierStaysInItsFolder) {
  struct Case {
    const char* text;
    const char* name;
  };
  // A leading dot or dash gets an underscore in front, so the name is neither a parent folder nor
  // a command-line option: "../../etc/x" becomes ".._.._etc_x" and then "_.._.._etc_x". Empty text
  // gives "_", never an empty name.
  const Case cases[] = {{"NDP00002", "NDP00002"},      {"../../etc/x", "_.._.._etc_x"}, {"a/b\\c", "a_b_c"},
                        {"-rf", "_-rf"},               {"", "_"},                       {" Иванов 1 ", "Иванов 1"},
                        {"a\nb\tc:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"}};
  for (const Case& c : cases) EXPECT_EQ(SafeFileNamePart(QString::fromUtf8(c.text)), QString::fromUtf8(c.name)) << c.text;
}

class ReportExportTest : public SettingsSandbox {
 protected:
  // A failed ASSERT in here skips the test body, but TearDown still runs.
  void SetUp() override {
    SettingsSandbox::SetUp();
    App();
    // Qt takes the user's data folder from this variable on Linux, so files written there land in
    // the test's own folder. It holds for the whole process, hence the unset in TearDown.
    qputenv("XDG_DATA_HOME", QFile::encodeName(Path("data")));
    const QString copy = Path("record.kvf");
    ASSERT_TRUE(QFile::copy(QStringLiteral(PULVO_TEST_SAMPLES) + QStringLiteral("/NDP00002.kvf"), copy));
    Handle = ExamLib().OpenKVFFile(copy);
    ASSERT_GT(Handle, 0);
    TBPInfoLib info;
    ASSERT_TRUE(ExamLib().GetMeasInfo(Handle, info));
    // The identifier stored in the record. Tests compare it with the dialog's first text and with
    // the study identifier of the DICOM object.
    PatId = FromLibText(info._PatID);
    Link.Init();
    FormPtr = std::make_unique<THL7ReportExportForm>();
    FormPtr->Hl7 = &Link;
    FormPtr->ExamWindow = [] { return nullptr; };
    // Nothing in the fixture creates this folder; the DICOM test finds its file there after the
    // export.
    ImpExOptions.ExportPath = Path("export");
  }
  void TearDown() override {
    // The form goes first, since it was prepared with this handle and points to Link.
    FormPtr.reset();
    ExamLib().FreeKVFFile(Handle);
    qunsetenv("XDG_DATA_HOME");
    SettingsSandbox::TearDown();
  }

  // Texts accumulate over a test, so a test with several steps clears Boxes.Boxes before the next
  // one.
  MessageRecorder Boxes;
  THL7 Link;
  // Declared after Link, so that it is destroyed before the link it points to even without the
  // reset in TearDown.
  std::unique_ptr<THL7ReportExportForm> FormPtr;
  int32_t Handle = -1;
  QString PatId;
};

TEST_F(ReportExportTest, TheDialogOffersTheRecordsIdentifierAndItsButtons) {
  FormPtr->Prepare(Handle, false);
  EXPECT_EQ(FormPtr->Edit1->text(), PatId);
  EXPECT_EQ(FormPtr->windowTitle(), QStringLiteral("HL7 Report Export"));
  // Button1 registers the patient and Button2 sends the report; the registration is offered in HL7
  // mode only. isHidden reads the button's own hide flag, so it gives an answer although the test
  // does not show the dialog, where isVisible would be false for both buttons.
  EXPECT_FALSE(FormPtr->Button1->isHidden());
  FormPtr->Edit1->clear();
  EXPECT_FALSE(FormPtr->Button1->isEnabled());
  EXPECT_FALSE(FormPtr->Button2->isEnabled());
  FormPtr->Edit1->setText(QStringLiteral("7"));
  EXPECT_TRUE(FormPtr->Button1->isEnabled() && FormPtr->Button2->isEnabled());
  FormPtr->Prepare(Handle, true);
  EXPECT_EQ(FormPtr->windowTitle(), QStringLiteral("DICOM Report Export"));
  EXPECT_TRUE(FormPtr->Button1->isHidden());
}

TEST_F(ReportExportTest, TheReportGoesOutAsPdfInsideAnHl7Message) {
  REQUIRE_PEER("hl7_peer.py");
  {
    TOutsidePeer peer(QStringLiteral("hl7_peer.py"), {QStringLiteral("accept")});
    const quint16 port = peer.Port();
    ASSERT_NE(port, 0);
    HL7Settings.HL7RemoteHost = QStringLiteral("127.0.0.1");
    HL7Settings.HL7RemotePort = port;
    // Each peer reports a port of its own, so the link has to take over the settings again after
    // every change.
    Link.UpdateSettings();
    FormPtr->Prepare(Handle, false);
    FormPtr->Edit1->setText(QStringLiteral("HIS-4711"));
    FormPtr->Button2->click();
    // The click returns only when the export is over, so its box can be checked at once. What the
    // peer printed meanwhile waits in the pipe for NextObject.
    EXPECT_EQ(Boxes.Texts(), QStringList{QStringLiteral("Report successfully exported")});
    const QJsonObject seen = peer.NextObject();
    EXPECT_EQ(seen[u"type"].toString(), QStringLiteral("ORU"));
    EXPECT_EQ(seen[u"patientId"].toString(), QStringLiteral("HIS-4711"));
    // The PDF travels as base64 text in the OBX segment; "%PDF" is the signature every PDF file
    // starts with.
    EXPECT_TRUE(QByteArray::fromBase64(seen[u"obxData"].toString().toLatin1()).startsWith("%PDF"));
    EXPECT_FALSE(seen[u"family"].toString().isEmpty());
    EXPECT_FALSE(QFile::exists(THL7ReportExportForm::Hl7PdfFile())) << "the report PDF does not stay behind";
  }
  {
    Boxes.Boxes.clear();
    TOutsidePeer peer(QStringLiteral("hl7_peer.py"), {QStringLiteral("reject"), QStringLiteral("Duplicate patient")});
    const quint16 port = peer.Port();
    ASSERT_NE(port, 0);
    HL7Settings.HL7RemotePort = port;
    Link.UpdateSettings();
    // The form is still prepared from the first block, with HIS-4711 in its field; only the peer
    // has changed.
    FormPtr->Button1->click();
    EXPECT_EQ(Boxes.Texts(), QStringList{QStringLiteral("Error: Duplicate patient")});
    EXPECT_EQ(peer.NextObject()[u"type"].toString(), QStringLiteral("ADT"));
    // An empty object means that no line came. This wait normally runs its full length, hence 1.5
    // s instead of the default 10 s.
    EXPECT_TRUE(peer.NextObject(1500).isEmpty()) << "no report after a refused registration";
  }
}

// The lines the program logs, while an instance lives.
class LogRecorder {
 public:
  // The handler is a plain function pointer and cannot capture, so it finds the recorder through
  // Instance(), which must be set before the handler is installed. Only one recorder may live at a
  // time. Lines it takes are not passed on to the previous handler.
  LogRecorder() {
    Instance() = this;
    FPrevious = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& line) {
      Instance()->Lines << line;
    });
  }
  ~LogRecorder() {
    // The old handler returns before the pointer is cleared; the other way round, a line logged in
    // between would go through a null pointer.
    qInstallMessageHandler(FPrevious);
    Instance() = nullptr;
  }
  LogRecorder(const LogRecorder&) = delete;
  LogRecorder& operator=(const LogRecorder&) = delete;
  QStringList Lines;

 private:
  static LogRecorder*& Instance() {
    static LogRecorder* instance = nullptr;
    return instance;
  }
  QtMessageHandler FPrevious;
};

// A peer's reason of 900,000 characters made an error box of 500 x 32,767 pixels, its OK off the screen,
// that kept the window laying out text for seconds. The box then sent the user to "the program's log",
// which a program started from the menu does not have: the whole reason is in the box's details.
TEST_F(ReportExportTest, AHugeRejectionReasonIsShownByItsStartAndWholeInTheBoxsDetails) {
  REQUIRE_PEER("hl7_peer.py");
  // The sentence has 46 characters, so 20,000 repeats give 920,000, cut to 900,000. The text then
  // ends in "Patient HI", not in a blank, so trimming would not change it.
  const QString reason = QStringLiteral("Patient HIS-4711 is not known to this system. ").repeated(20000).left(900000);
  QFile file(Path("reason.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(reason.toUtf8());
  file.close();
  // The reason goes by file because Linux limits a single argument to 128 KiB. The file is closed
  // above, so the peer finds it complete.
  TOutsidePeer peer(QStringLiteral("hl7_peer.py"), {QStringLiteral("reject-err"), u'@' + file.fileName()});
  const quint16 port = peer.Port();
  ASSERT_NE(port, 0) << peer.ErrorText().toStdString();
  HL7Settings.HL7RemoteHost = QStringLiteral("127.0.0.1");
  HL7Settings.HL7RemotePort = port;
  Link.UpdateSettings();
  FormPtr->Prepare(Handle, false);
  FormPtr->Edit1->setText(QStringLiteral("HIS-4711"));

  // The real box, read and closed by the driver.
  const MessageBoxHandler recorder = SetMessageBoxHandler({});
  QString shown, details;
  QRect frame, ok, work;
  // Set up before AddNewPatient, which blocks in the box's own event loop until the box is closed.
  // The step answers false while no message box is up. Everything is copied out before the click,
  // since the box may be gone afterwards.
  ModalDriver driver(
      [&](ModalDriver& d) {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return false;
        shown = box->text();
        details = box->detailedText();
        frame = box->frameGeometry();
        // The button's position is relative to its parent; mapToGlobal brings it into the screen
        // coordinates that frameGeometry uses.
        ok = QRect(box->button(QMessageBox::Ok)->mapToGlobal(QPoint(0, 0)), box->button(QMessageBox::Ok)->size());
        work = box->screen()->availableGeometry();
        d.Click(box->button(QMessageBox::Ok));
        return true;
      },
      60000);
  LogRecorder log;
  EXPECT_FALSE(FormPtr->AddNewPatient(QStringLiteral("HIS-4711")));
  SetMessageBoxHandler(recorder);
  EXPECT_EQ(peer.NextObject()[u"type"].toString(), QStringLiteral("ADT"));

  EXPECT_EQ(shown, QStringLiteral("Error: ") + reason.left(THL7ReportExportForm::kMaxShownReasonChars) +
                       QStringLiteral("\u2026\n\nThe whole reason is in the details below."))
      << "the reason's readable start, marked as cut: " << shown.left(600).toStdString();
  EXPECT_TRUE(work.contains(frame)) << frame.width() << " x " << frame.height() << " px on a screen of " << work.width()
                                    << " x " << work.height();
  EXPECT_TRUE(frame.contains(ok)) << "the OK button is on the box";
  EXPECT_EQ(details, reason) << "the box's details hold the whole reason";
  // The filter keeps lines that contain the entire reason, so a count of one means it was logged
  // once and uncut.
  EXPECT_EQ(log.Lines.filter(reason).size(), 1) << "and so does standard error, for a program run from a terminal";
}

TEST_F(ReportExportTest, TheReportGoesToTheDicomPeerAsAnObjectInTheExportFolder) {
  quint16 port = 0;
  {
    // The system picks a free port, and the probe releases it at the end of this block so that
    // storescp can bind it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    port = probe.serverPort();
  }
  const QString received = Path("received");
  QDir().mkpath(received);
  QProcess storescp;
  storescp.start(QStringLiteral("storescp"), {QStringLiteral("-od"), received, QString::number(port)});
  ASSERT_TRUE(storescp.waitForStarted());
  // A started process need not be listening yet, so connections are tried until one succeeds, at
  // most 100 times.
  for (int i = 0; i < 100; ++i) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (socket.waitForConnected(100)) break;
    QThread::msleep(50);
  }
  DICOMSettings.DICOM_Hostname = QStringLiteral("127.0.0.1");
  DICOMSettings.DICOM_PortNum = QString::number(port);
  DICOMSettings.DICOM_AET1 = QStringLiteral("PULVO");
  DICOMSettings.DICOM_AET2 = QStringLiteral("ANY-SCP");
  DICOMSettings.DICOM_Password = QStringLiteral("never-on-a-command-line");
  FormPtr->Prepare(Handle, true);
  FormPtr->Edit1->setText(QStringLiteral("../../escape/ID 1"));
  FormPtr->Button2->click();
  EXPECT_EQ(Boxes.Texts(), QStringList{QStringLiteral("Report successfully exported")});
  // The slashes of "../../escape/ID 1" become underscores, the leading dot gets one in front, and
  // the export adds "_DICOM.dcm".
  const QString dcm = Path("export") + QStringLiteral("/_.._.._escape_ID 1_DICOM.dcm");
  EXPECT_TRUE(QFile::exists(dcm)) << "the typed identifier names a file inside the export folder";
  EXPECT_EQ(QDir(Path("export")).entryList(QDir::Files), QStringList{QFileInfo(dcm).fileName()})
      << "the step's PDF is gone";
  EXPECT_FALSE(QFile::exists(Path("escape")));
  QStringList stored;
  // storescp writes the file in its own process, so the folder is polled for up to about 2.5 s.
  for (int i = 0; i < 50 && stored.isEmpty(); ++i) {
    stored = QDir(received).entryList(QDir::Files);
    if (stored.isEmpty()) QThread::msleep(50);
  }
  EXPECT_EQ(stored.size(), 1);
  QProcess dump;
  dump.start(QStringLiteral("dcmdump"), {dcm});
  dump.waitForFinished();
  const QString text = QString::fromUtf8(dump.readAllStandardOutput());
  EXPECT_TRUE(text.contains(QStringLiteral("(0008,0070) LO [PULVO]"))) << text.toStdString();
  // The record's own identifier stays in the study, while the typed one becomes the patient's,
  // unchanged: only the file name is altered.
  EXPECT_TRUE(text.contains(QStringLiteral("(0020,0010) SH [") + PatId + u']')) << "the study is the record's";
  EXPECT_TRUE(text.contains(QStringLiteral("(0010,0020) LO [../../escape/ID 1]"))) << "the patient is the typed one";
  EXPECT_FALSE(text.contains(QStringLiteral("never-on-a-command-line")));
  storescp.kill();
  // Waiting for the end makes sure the port is closed before the next export tries it.
  storescp.waitForFinished();

  // Nobody listening: the tool's reason, then the export's.
  Boxes.Boxes.clear();
  FormPtr->Button2->click();
  EXPECT_EQ(Boxes.Texts(), (QStringList{QStringLiteral("Wrong settings"), QStringLiteral("Sending report error")}));
}

TEST_F(ReportExportTest, APacsThatRefusesTheStoreIsNeverReportedAsSuccess) {
  REQUIRE_ORTHANC();
  // With true, the server's Lua filter raises an error for every object it receives.
  TOrthancPeer pacs(Path("pacs"), true);
  ASSERT_TRUE(pacs.Started()) << pacs.Log().toStdString();
  DICOMSettings.DICOM_Hostname = QStringLiteral("127.0.0.1");
  DICOMSettings.DICOM_PortNum = QString::number(pacs.DicomPort);
  DICOMSettings.DICOM_AET1 = QStringLiteral("PULVO");
  DICOMSettings.DICOM_AET2 = QStringLiteral("PACS");
  FormPtr->Prepare(Handle, true);
  // 0x0000 is also DICOM's status for success, so this identifier would mislead a search for that
  // text in output that repeats it.
  FormPtr->Edit1->setText(QStringLiteral("ORDER-0x0000"));
  FormPtr->Button2->click();
  EXPECT_EQ(Boxes.Texts(), (QStringList{QStringLiteral("Refused by server"), QStringLiteral("Sending report error")}));
  EXPECT_TRUE(pacs.StoredFiles().isEmpty());

  // A typed identifier that is no single DICOM value: refused before anything is sent, naming the field.
  Boxes.Boxes.clear();
  // The text is ID\2. A backslash separates values in DICOM, so it would read as the two values
  // "ID" and "2".
  FormPtr->Edit1->setText(QStringLiteral("ID\\2"));
  FormPtr->Button2->click();
  // An ASSERT, because the lines below index both texts.
  ASSERT_EQ(Boxes.Texts().size(), 2);
  EXPECT_TRUE(Boxes.Texts()[0].contains(QStringLiteral("\"Patient ID\""))) << Boxes.Texts()[0].toStdString();
  EXPECT_EQ(Boxes.Texts()[1], QStringLiteral("Sending report error"));
}

}  // namespace
}  // namespace pulvo::test
