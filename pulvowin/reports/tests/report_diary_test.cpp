// The printed patient diary: the texts file read block by block, the dialog's particulars and choice,
// and the diary exported as a PDF in the interface language.
#include "report/frx_form.h"
#include "report/report_preview_form.h"
#include "report_fixture.h"
#include "reports/diary_template.h"
#include "reports/patient_diary_form.h"
#include "settings/bp_config.h"
#include "util/translate.h"

#include <QCheckBox>
#include <QTimer>

namespace pulvo::test {
namespace {

// A language block with recognisable texts; the lists given replace the defaults.
QStringList Block(const QString& code, int tab1Lines = 6, bool closeRE24 = true) {
  // The language tag opens the block and has no closing tag. Each text names its language and
  // place, as "en-tab1-1", so a test can tell from which block and cell a printed text came.
  QStringList lines{QLatin1Char('<') + code + QLatin1Char('>'), QStringLiteral("<Tab1>")};
  for (int i = 1; i <= tab1Lines; ++i) lines << code + QStringLiteral("-tab1-%1").arg(i);
  lines << QStringLiteral("</Tab1>") << QStringLiteral("<Tab2>");
  for (int i = 1; i <= 11; ++i) lines << code + QStringLiteral("-tab2-%1").arg(i);
  lines << QStringLiteral("</Tab2>") << QStringLiteral("<RE11>") << code + QStringLiteral("-title") << QStringLiteral("</RE11>");
  lines << QStringLiteral("<RE12>") << code + QStringLiteral("-note") << QStringLiteral("</RE12>") << QStringLiteral("<PatInfo>");
  for (int i = 1; i <= 5; ++i) lines << code + QStringLiteral("-label%1").arg(i);
  lines << QStringLiteral("</PatInfo>");
  for (const char* tag : {"RE14", "RE15", "RE22", "RE23", "RE24"}) {
    lines << QStringLiteral("<%1>").arg(QLatin1String(tag)) << code + QLatin1Char('-') + QLatin1String(tag);
    // RE24 is the last section, so without its closing tag the block ends in a text line and
    // whatever follows, the next language or the end of the file, comes straight after it.
    if (closeRE24 || QLatin1String(tag) != QLatin1String("RE24")) lines << QStringLiteral("</%1>").arg(QLatin1String(tag));
  }
  return lines;
}

TEST(DiaryTemplate, ABlockIsReadWholeOrNotAtAll) {
  struct Case {
    QStringList lines;
    const char* code;
    TDiaryParse result;
    const char* why;
  };
  // The language tag stays and only the first table's opening tag is changed, so the block is
  // found but does not begin as it must: Damaged, not NoBlock.
  QStringList noTab1 = Block(QStringLiteral("en"));
  noTab1[1] = QStringLiteral("<Tab2>");
  // A default block has 50 lines. Its first 30 end after the first label: 1 for the language, 8
  // and 13 for the tables, 3 each for RE11 and RE12, then the PatInfo tag and one label.
  const Case cases[] = {
      {Block(QStringLiteral("en")) + Block(QStringLiteral("ru")), "ru", TDiaryParse::Ok, "the second block"},
      {Block(QStringLiteral("en"), 8), "en", TDiaryParse::Ok, "lines beyond the sixth of the first table are left"},
      {Block(QStringLiteral("en")) + Block(QStringLiteral("ru")), "de", TDiaryParse::NoBlock, "no block for German"},
      {noTab1, "en", TDiaryParse::Damaged, "the block must begin with <Tab1>"},
      {Block(QStringLiteral("en"), 5), "en", TDiaryParse::Damaged, "five lines for six cells"},
      {Block(QStringLiteral("en"), 6, false) + Block(QStringLiteral("ru")), "en", TDiaryParse::Damaged,
       "a missing closing tag does not read on into the next language's block"},
      {Block(QStringLiteral("en"), 6, false), "en", TDiaryParse::Damaged, "nor past the end of the file"},
      {Block(QStringLiteral("en")).mid(0, 30), "en", TDiaryParse::Damaged, "a file cut short"},
  };
  for (const Case& c : cases) {
    TDiaryTexts texts;
    // A marker in the last section to be read: a failed parse has to leave it, a successful one
    // has to replace it, not add to it.
    texts.RE24 = QStringList{QStringLiteral("untouched")};
    EXPECT_EQ(ParseDiaryTemplate(c.lines, QLatin1String(c.code), texts), c.result) << c.why;
    if (c.result == TDiaryParse::Ok) {
      // A lower limit, not an exact size, because the second case has eight lines where six are
      // needed.
      EXPECT_EQ(texts.Tab1.size() >= 6, true) << c.why;
      EXPECT_EQ(texts.Tab1[0], QLatin1String(c.code) + QStringLiteral("-tab1-1")) << c.why;
      EXPECT_EQ(texts.Tab2[10], QLatin1String(c.code) + QStringLiteral("-tab2-11")) << c.why;
      EXPECT_EQ(texts.PatInfo, (QStringList{QLatin1String(c.code) + QStringLiteral("-label1"), QLatin1String(c.code) + QStringLiteral("-label2"),
                                             QLatin1String(c.code) + QStringLiteral("-label3"), QLatin1String(c.code) + QStringLiteral("-label4"),
                                             QLatin1String(c.code) + QStringLiteral("-label5")}));
      EXPECT_EQ(texts.RE24, QStringList{QLatin1String(c.code) + QStringLiteral("-RE24")}) << c.why;
    } else {
      EXPECT_EQ(texts.RE24, QStringList{QStringLiteral("untouched")}) << "nothing taken: " << c.why;
    }
  }
}

TEST(DiaryTemplate, TheShippedTextsHoldEveryInterfaceLanguage) {
  QStringList lines;
  // Reading the file is asserted first; without its lines each language would fail as a missing
  // block.
  ASSERT_TRUE(ReadTextLines(QStringLiteral(PULVO_DIARY_FILE), lines));
  for (const char* code : {"en", "ru"}) {
    TDiaryTexts texts;
    EXPECT_EQ(ParseDiaryTemplate(lines, QLatin1String(code), texts), TDiaryParse::Ok) << code;
  }
}

class DiaryTest : public PrintingReportTest {
 protected:
  // A texts file in the sandbox, its bytes made by iconv from UTF-8 text in the given encoding (empty:
  // UTF-8 as it is).
  QString WriteTexts(const QStringList& lines, const QString& encoding = QString()) {
    const QString utf8 = Path(QStringLiteral("program/PDiary.utf8"));
    QFile file(utf8);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // Lines end in CR LF, the last one too. A reader that kept the CR or added an empty last line
    // would fail the comparison with the original list.
    file.write(lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    // Closed before the copy or iconv reads it, since buffered text may not be on disk until then.
    file.close();
    const QString path = Path(QStringLiteral("program/PDiary.txt"));
    // QFile::copy refuses to overwrite, so a second call in the same test would otherwise keep the
    // earlier texts.
    QFile::remove(path);
    if (encoding.isEmpty()) {
      QFile::copy(utf8, path);
    } else {
      QProcess iconv;
      // The converted bytes go from iconv straight into the file and do not pass through a Qt
      // string, which could change them.
      iconv.setStandardOutputFile(path);
      iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"), encoding, utf8});
      // The exit code below means something only once the process has ended, hence the wait,
      // limited to ten seconds.
      EXPECT_TRUE(iconv.waitForFinished(10000));
      EXPECT_EQ(iconv.exitCode(), 0) << encoding.toStdString();
    }
    return path;
  }

  // Previews the diary and exports it from the preview; the file.
  QString ExportDiary(TFrmPDiary& diary) {
    // The export module and preview window come from the helper and are set anew at each call, so
    // one diary can be exported several times, as the language test does.
    return ExportFromPreview([&](TFrxForm& module, TReportPreviewForm& preview) {
      diary.ExportModule = &module;
      diary.PreviewForm = &preview;
      diary.PrintOrPreviewDiary(false);
    });
  }
};

TEST_F(DiaryTest, TheFileIsReadInItsEncodingWithOrWithoutAByteOrderMark) {
  // The title has to be Cyrillic: pure ASCII text has the same bytes in UTF-8 and Windows-1251,
  // and the test could not tell the two apart.
  const QStringList lines = Block(QStringLiteral("ru")).replaceInStrings(QStringLiteral("ru-title"), QStringLiteral("Рекомендации"));
  // The empty name stands for UTF-8 without a mark. UTF-16 from iconv starts with a byte order
  // mark; Windows-1251 has none and must be recognised from its bytes.
  for (const char* encoding : {"", "WINDOWS-1251", "UTF-16"}) {
    QStringList read;
    ASSERT_TRUE(ReadTextLines(WriteTexts(lines, QLatin1String(encoding)), read)) << encoding;
    EXPECT_EQ(read, lines) << encoding;
  }
  QStringList read;
  EXPECT_FALSE(ReadTextLines(Path(QStringLiteral("program/none.txt")), read));
}

TEST_F(DiaryTest, TheDiaryOfATestIsExportedUnderItsIdentifierWithTheTextsOfTheInterfaceLanguage) {
  // Saved before the dialog is shown, because FormShow takes the state of the check box from the
  // settings.
  UserOptions.Report.FillPatDataInDiary = true;
  SaveReportSettings();
  TFrmPDiary diary;
  diary.DiaryFile = WriteTexts(Block(QStringLiteral("en")) + Block(QStringLiteral("ru")));
  diary.SetPatName(QStringLiteral("Halvorsen Erik"));
  diary.SetStartDate(QStringLiteral("12.03.2024 (09:05)"));
  // The identifier is set before FormShow, which enables the check box only for a diary that has
  // one; it also gives the exported file its name, "0012_Diary.pdf".
  diary.SetTestID(QStringLiteral("0012"));
  diary.FormShow();
  EXPECT_TRUE(diary.cbFillngPD->isEnabled());
  EXPECT_TRUE(diary.cbFillngPD->isChecked());
  const QString pdf = ExportDiary(diary);
  EXPECT_EQ(QFileInfo(pdf).fileName(), QStringLiteral("0012_Diary.pdf"));
  EXPECT_TRUE(RunTool(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("Pages:           2")));
  const QString text = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  for (const char* expected : {"en-title", "en-note", "en-label1", "en-RE14", "en-RE15", "en-tab1-1", "en-tab2-11",
                               "en-RE22", "en-RE23", "en-RE24", "Halvorsen Erik", "12.03.2024 (09:05)", "0012"})
    EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
  EXPECT_TRUE(Boxes.Texts().isEmpty());

  // In Russian the Russian block.
  UseLanguage(QStringLiteral("ru"));
  const QString russian = RunTool(QStringLiteral("pdftotext"), {ExportDiary(diary), QStringLiteral("-")});
  // Set back at once, as the interface language is shared by the whole program and would otherwise
  // colour the checks and messages that follow.
  UseLanguage(QStringLiteral("en"));
  EXPECT_TRUE(russian.contains(QStringLiteral("ru-title")));
  EXPECT_FALSE(russian.contains(QStringLiteral("en-title")));
}

TEST_F(DiaryTest, TheShippedRussianTextsPrintInCyrillicLetters) {
  TFrmPDiary diary;
  diary.DiaryFile = QStringLiteral(PULVO_DIARY_FILE);
  diary.SetPatName(QStringLiteral("Морозов Иван"));
  diary.SetTestID(QStringLiteral("0012"));
  // Ticked by hand because FormShow is not called here; without the tick the name would not be
  // printed.
  diary.cbFillngPD->setChecked(true);
  UseLanguage(QStringLiteral("ru"));
  const QString text = RunTool(QStringLiteral("pdftotext"), {ExportDiary(diary), QStringLiteral("-")});
  UseLanguage(QStringLiteral("en"));
  // These literals are UTF-8 with Cyrillic letters, so they need fromUtf8; the Latin-1 conversion
  // used elsewhere would turn each byte into a letter of its own.
  for (const char* expected : {"ДНЕВНИК ПАЦИЕНТА", "Рекомендации пациенту", "Морозов Иван", "ОСНОВНОЙ ДНЕВНИК"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
  EXPECT_TRUE(Boxes.Texts().isEmpty());
}

TEST_F(DiaryTest, ALanguageWithoutTextsIsReportedAndTheBuiltInTextsPrint) {
  TFrmPDiary diary;
  diary.DiaryFile = WriteTexts(Block(QStringLiteral("en")) + Block(QStringLiteral("ru")));
  UseLanguage(QStringLiteral("de"));
  const QString pdf = ExportDiary(diary);
  UseLanguage(QStringLiteral("en"));
  // A file that is sound but lacks the language gets this message; an unreadable or damaged one
  // gets the other, checked further down. In both cases the built-in texts are used.
  EXPECT_EQ(Boxes.Texts(), QStringList{QStringLiteral("The translation for Patient`s History not found!\nDefault language loaded.")});
  const QString text = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  EXPECT_TRUE(text.contains(QStringLiteral("Recommendations to the patient")));
  EXPECT_TRUE(text.contains(QStringLiteral("PATIENT'S DIARY")));

  // A missing file and a damaged block say so as well.
  Boxes.Boxes.clear();
  diary.DiaryFile = Path(QStringLiteral("program/missing.txt"));
  // Loaded directly, without a print, since only the message matters here.
  diary.LoadDiaryTemplate(QStringLiteral("en"));
  diary.DiaryFile = WriteTexts(Block(QStringLiteral("en"), 6, false));
  diary.LoadDiaryTemplate(QStringLiteral("en"));
  const QString damaged = QStringLiteral("File PDiary.txt Possibly damaged or removed.\nDefault language loaded.");
  EXPECT_EQ(Boxes.Texts(), (QStringList{damaged, damaged}));
}

TEST_F(DiaryTest, PrintingPrintsBothPagesOrSaysWhyNot) {
  TFrmPDiary diary;
  diary.DiaryFile = WriteTexts(Block(QStringLiteral("en")));
  diary.PrintOrPreviewDiary(true);
  EXPECT_EQ(TemplateNames(Printed), (QStringList{QStringLiteral("Page1"), QStringLiteral("Page2")}));
  // The list of printers comes from a replaceable function shared by the reports; an empty list
  // plays a computer without a printer. Printing then stops with a message that points to export.
  TReportForm::PrinterNames() = [] { return QStringList(); };
  diary.PrintOrPreviewDiary(true);
  EXPECT_EQ(Boxes.Texts(),
            QStringList{QStringLiteral("Print error! There is no printer installed! Only export of reports is available.")});
}

TEST_F(DiaryTest, WithoutATestIdentifierNoParticularsAreFilledAndTheFileIsCalledDiary) {
  TFrmPDiary diary;
  diary.DiaryFile = WriteTexts(Block(QStringLiteral("en")));
  diary.SetPatName(QStringLiteral("Halvorsen Erik"));
  diary.FormShow();
  // The name alone is not enough: without an identifier the box is disabled and cleared, and the
  // name given above must not appear in the PDF.
  EXPECT_FALSE(diary.cbFillngPD->isEnabled());
  EXPECT_FALSE(diary.cbFillngPD->isChecked());
  const QString pdf = ExportDiary(diary);
  EXPECT_EQ(QFileInfo(pdf).fileName(), QStringLiteral("Diary.pdf"));
  EXPECT_FALSE(RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).contains(QStringLiteral("Halvorsen")));
}

TEST_F(DiaryTest, TheChoiceToFillInIsRememberedOnlyForATest) {
  struct Case {
    const char* testId;
    bool saved, expected;
  };
  // An identifier of blanks counts as none, so the third case stays unticked although the saved
  // choice is true.
  for (const Case& c : {Case{"0012", false, false}, Case{"0012", true, true}, Case{"  ", true, false}}) {
    UserOptions.Report.FillPatDataInDiary = c.saved;
    SaveReportSettings();
    TFrmPDiary diary;
    diary.SetTestID(QLatin1String(c.testId));
    diary.FormShow();
    EXPECT_EQ(diary.cbFillngPD->isChecked(), c.expected) << c.testId << " " << c.saved;
  }
  // Storing it writes the settings for a test, not without one.
  TFrmPDiary diary;
  diary.SetTestID(QStringLiteral("0012"));
  // The last case above saved true, so the false read back at the end shows that the choice was
  // really stored.
  diary.cbFillngPD->setChecked(false);
  diary.StoreFillPatientDataChoice();
  // Memory is set to true before loading, so a load that changed nothing would be noticed.
  UserOptions.Report.FillPatDataInDiary = true;
  LoadReportSettings();
  EXPECT_FALSE(UserOptions.Report.FillPatDataInDiary);
}

TEST_F(DiaryTest, AnEmptyParticularLeavesItsLineBlankAndTheValuesStandAfterTheirLabels) {
  TFrmPDiary diary;
  diary.DiaryFile = WriteTexts(Block(QStringLiteral("en")));
  diary.SetPatName(QStringLiteral("Halvorsen Erik"));
  diary.SetTestID(QStringLiteral("0012"));
  diary.cbFillngPD->setChecked(true);
  // Fills in the page objects without printing, so their texts and places can be read directly.
  diary.PatDiaryBeforePrint();
  const auto* name = diary.PatDiary().Find<report::TMemoObject>(QStringLiteral("MName"));
  const auto* label = diary.PatDiary().Find<report::TMemoObject>(QStringLiteral("MPatInfo1"));
  const auto* date = diary.PatDiary().Find<report::TMemoObject>(QStringLiteral("MDate"));
  ASSERT_TRUE(name && label && date);
  // The space in front belongs to the filled-in value; an empty particular gives an empty text
  // without it, as the date shows.
  EXPECT_EQ(name->Text, QStringLiteral(" Halvorsen Erik"));
  EXPECT_EQ(date->Text, QString()) << "no start date given";
  EXPECT_EQ(label->Text, QStringLiteral("en-label1"));
  // The value starts 5 units right of its label's edge: a label ending at 100 puts the name at
  // 105. The tolerance allows for rounding in the floating point sums.
  EXPECT_NEAR(name->Rect.left(), label->Rect.right() + 5, 0.01);
}

}  // namespace
}  // namespace pulvo::test
