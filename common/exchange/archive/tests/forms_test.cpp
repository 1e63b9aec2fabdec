// The export, chronobiology options and packing forms with the real device library.
#include "archive_fixture.h"
#include "exchange/archive/archive_files.h"
#include "exchange/archive/chronos_fit_exp_opt_form.h"
#include "exchange/archive/export_form.h"
#include "exchange/archive/pack_form.h"
#include "records/lib_records.h"
#include "util/codepage.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <sfygox/sfygox.h>

namespace pulvo::test {
namespace {

// The tests drive the forms without showing them: fields are set directly, OkButtonClick is called
// as a plain method, and the message boxes are read back from the fixture's Boxes.
class FormsTest : public ArchiveTest {
 protected:
  QStringList ExportedFiles() const {
    return QDir(ImpExOptions.ExportPath).entryList(QDir::Files, QDir::Name);
  }
  // Whether the file can be opened now (the library holds an open file exclusively).
  static bool Openable(const QString& path) {
    // A handle above 0 counts as open. It is freed at once, because a probe that kept it would
    // itself hold the file and make the next check fail.
    const int32_t h = OpenKVFFile(ToLibPath(path).c_str());
    if (h > 0) FreeKVFFile(h);
    return h > 0;
  }
};

TEST_F(FormsTest, ExportWritesRptCsvAndReportsAMissingFolder) {
  const QString file = AddSamples({QStringLiteral("DIP00001.kvf")}).first();
  TFrmExport form;
  form.ExpFileName = file;
  form.PrepareShow();
  EXPECT_EQ(form.windowTitle(), "Data export - DIP00001.kvf");
  EXPECT_EQ(form.FolderEdit->text(), ImpExOptions.ExportPath);
  form.FolderEdit->setText(QStringLiteral("/typed/elsewhere"));
  // setText does not emit textEdited, which Qt sends only for edits by the user, so the test emits
  // it by hand to look like typing.
  emit form.FolderEdit->textEdited(form.FolderEdit->text());
  EXPECT_EQ(form.FolderEdit->text(), ImpExOptions.ExportPath) << "typing does not change the folder";

  form.FileTypeBox->setCurrentIndex(eftRptAndCsv);
  form.OkButtonClick();
  // ASSERT rather than EXPECT, since the next lines index Boxes[0] and must not run on an empty
  // list.
  ASSERT_EQ(Boxes.Boxes.size(), 1u);
  EXPECT_EQ(Boxes.Boxes[0].Caption, "Information");
  EXPECT_EQ(Boxes.Boxes[0].Text, "Data has been saved In\n\n" + ImpExOptions.ExportPath);
  const QStringList written = ExportedFiles();
  EXPECT_TRUE(written.contains("DIP00001.RPT")) << written.join(u' ').toStdString();
  EXPECT_TRUE(std::any_of(written.begin(), written.end(),
                          [](const QString& f) { return f.endsWith(QLatin1String(".CSV"), Qt::CaseInsensitive); }))
      << "the raw-record tables of RPT and CSV";

  Boxes.Boxes.clear();
  form.PrepareShow();
  // The bad path goes straight into the field, because the edit was just shown to leave the folder
  // unchanged.
  form.ExportPathStr = Path("no/such/folder");
  form.FileTypeBox->setCurrentIndex(eftRpt);
  form.OkButtonClick();
  ASSERT_EQ(Boxes.Boxes.size(), 1u);
  EXPECT_EQ(Boxes.Boxes[0].Caption, "Error");
  EXPECT_EQ(Boxes.Boxes[0].Text, "File export failed:\n\nExport path does not exist");
  // After a failed export the form must not keep a handle.
  EXPECT_EQ(form.AFileHandle, -1);
}

TEST_F(FormsTest, ChronosFitTakesAtMostFiveAvailableTrendsOnAHandleItFreesAgain) {
  const QString file = AddSamples({QStringLiteral("NDP00002.kvf")}).first();  // no pulse-wave values
  TFrmExport form;
  form.ExpFileName = file;
  form.PrepareShow();
  form.FileTypeBox->setCurrentIndex(eftChronosFit);
  std::vector<QString> disabled;
  // This callback takes the place of running the options dialog. It runs inside the export's
  // OkButtonClick and its return value acts as the dialog result, so the captured list is filled
  // once that click returns.
  form.RunOptionsForm = [&](TChronosFitExpOptForm* options) {
    EXPECT_GT(options->AFileHandle, 0) << "the form opened the file";
    QListWidget* list = options->CheckList;
    EXPECT_EQ(list->count(), 22);
    for (int i = 0; i < list->count(); ++i)
      if (!(list->item(i)->flags() & Qt::ItemIsEnabled)) {
        disabled.push_back(list->item(i)->text());
        EXPECT_EQ(list->item(i)->checkState(), Qt::Unchecked) << "a disabled trend is unchecked";
      }
    // Nothing checked: refused.
    options->OkButtonClick();
    // ModResult tells the outcomes apart: 2 after a refused OK here, 1 after the accepted one
    // below.
    EXPECT_EQ(options->ModResult, 2);
    // Six available trends checked one after the other: the sixth is refused.
    int checked = 0;
    // The counter counts attempts, not boxes that stay checked, so the loop ends after the sixth
    // attempt even though that one is undone. Disabled rows are skipped and do not count.
    for (int i = 0; i < list->count() && checked < 6; ++i) {
      if (!(list->item(i)->flags() & Qt::ItemIsEnabled)) continue;
      list->item(i)->setCheckState(Qt::Checked);
      ++checked;
    }
    // Counted afresh from the list: six attempts must leave five checked.
    int nowChecked = 0;
    for (int i = 0; i < list->count(); ++i) nowChecked += list->item(i)->checkState() == Qt::Checked;
    EXPECT_EQ(nowChecked, 5);
    options->OkButtonClick();
    EXPECT_EQ(options->ModResult, 1);
    return int(QDialog::Accepted);
  };
  form.OkButtonClick();
  EXPECT_TRUE(std::find(disabled.begin(), disabled.end(), QStringLiteral("PWVao")) != disabled.end())
      << "a record without raw records holds no pulse-wave trend";
  EXPECT_TRUE(std::find(disabled.begin(), disabled.end(), QStringLiteral("SYS")) == disabled.end());
  // The order matters: the empty OK gives the first text, the sixth check the second, and the
  // finished export the last.
  EXPECT_EQ(Boxes.Texts(), (QStringList{"No selected trends!", "5 trends max!",
                                        "Data has been saved In\n\n" + ImpExOptions.ExportPath}));
  EXPECT_TRUE(ExportedFiles().contains("NDP00002.asc")) << ExportedFiles().join(u' ').toStdString();
  EXPECT_TRUE(Openable(file)) << "the handle the form opened was freed";
  int stored = 0;
  for (bool on : ChronosFitChecked) stored += on;
  EXPECT_EQ(stored, 5) << "the choice persists";

  // Cancelled: silent, and the caller's own handle stays open.
  const int32_t h = OpenKVFFile(ToLibPath(file).c_str());
  ASSERT_GT(h, 0);
  Boxes.Boxes.clear();
  form.PrepareShow();
  // This time the form is handed an open handle instead of opening the file itself, so it must use
  // it and must not free it.
  form.AFileHandle = h;
  form.FileTypeBox->setCurrentIndex(eftChronosFit);
  form.RunOptionsForm = [h](TChronosFitExpOptForm* options) {
    EXPECT_EQ(options->AFileHandle, h);
    return int(QDialog::Rejected);
  };
  form.OkButtonClick();
  EXPECT_TRUE(form.ChronosFitCancel);
  EXPECT_TRUE(Boxes.Boxes.empty()) << "a cancelled export is silent";
  // The form forgets the handle although it is still valid; the test remains its owner and frees
  // it at the end.
  EXPECT_EQ(form.AFileHandle, -1);
  TBPInfoLib info;
  EXPECT_EQ(GetMeasInfo(h, &info), SFX_TRUE) << "the caller's handle is still open";
  FreeKVFFile(h);
}

TEST_F(FormsTest, PackAllPacksNineOfTenWhenOneIsOpen) {
  QStringList files;
  // Ten files come from five samples, each used twice. The number is padded to two digits, so i =
  // 3 gives PACK03.kvf, the file named as open below.
  for (int i = 0; i < 10; ++i)
    files << AddSampleAs(SampleNames()[i % 5], QStringLiteral("PACK%1.kvf").arg(i, 2, 10, QLatin1Char('0')));
  const QString open = files[3];
  // Taken before the form runs, so that the comparison after packing can show any change to the
  // file.
  const FileState openBefore = StateOf(open);
  TFrmPack form;
  form.PackFileName = files[0];
  // The form is told only the name. The test holds no handle on the file, which is why it can be
  // opened with the others at the end.
  form.OpenedFile = open;
  form.PrepareShow();
  EXPECT_FALSE(form.mrDone);
  EXPECT_EQ(form.windowTitle(), "Pack file - PACK00.kvf");
  form.PackAll->setChecked(true);
  // The answer must be in place before the click, as the question is asked during it.
  Boxes.Answers = {IDYES};
  form.OkButtonClick();
  ASSERT_EQ(Boxes.Boxes.size(), 2u);
  EXPECT_EQ(Boxes.Boxes[0].Text, "File \"PACK03.kvf\" is open and cannot be packed.\nContinue?");
  EXPECT_EQ(Boxes.Boxes[1].Caption, "Information");
  // Ten files less the one that is open makes nine; the skipped file still counts in the total.
  EXPECT_EQ(Boxes.Boxes[1].Text, "9 of 10 files packed.");
  EXPECT_TRUE(form.mrDone);
  EXPECT_TRUE(StateOf(open) == openBefore) << "the open file is left alone";
  for (const QString& f : files) EXPECT_TRUE(Openable(f)) << f.toStdString() << " still opens after packing";

  // No: nothing is packed.
  Boxes.Boxes.clear();
  form.PrepareShow();
  form.PackAll->setChecked(true);
  Boxes.Answers = {IDNO};
  form.OkButtonClick();
  // One box is the question alone: after a No there is no summary.
  EXPECT_EQ(Boxes.Boxes.size(), 1u);
  // The first run left this true, so false also shows that it was reset for the second run.
  EXPECT_FALSE(form.mrDone);
}

TEST_F(FormsTest, PackOneFileOrReportWhyNot) {
  const QString file = AddSamples({QStringLiteral("DIP00001.kvf")}).first();
  TFrmPack form;
  form.PackFileName = file;
  form.PrepareShow();
  form.OkButtonClick();
  EXPECT_EQ(Boxes.Texts(), QStringList{"File packed successfully."});
  EXPECT_TRUE(form.mrDone);

  // Without this, Texts() would still hold the success message of the first run.
  Boxes.Boxes.clear();
  // No such file was added to the archive. The same form is used again, so the failure must also
  // clear the earlier success.
  form.PackFileName = Archive + "GONE.kvf";
  form.PrepareShow();
  form.OkButtonClick();
  EXPECT_EQ(Boxes.Texts(), QStringList{"File pack failed:\nBad file name"});
  EXPECT_FALSE(form.mrDone);
}

}  // namespace
}  // namespace pulvo::test
