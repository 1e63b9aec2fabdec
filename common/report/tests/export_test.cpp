// The export filters and the export module: every filter writes a file that its format's own tools
// open (pdfinfo, pdftotext, file, unzip, unrtf), with the report's texts in it.
#include "report/frx_form.h"
#include "report/gif_writer.h"
#include "sample_report.h"
#include "util/folders.h"
#include "util/modules.h"

#include "test_app.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstring>

namespace pulvo::report {
namespace {

// Exports a three-page sample report through the filters of TFrxForm and examines the files from
// outside, with command line tools and Qt's own readers. The fixture holds the report, a temporary
// folder and the module. Its Export helper runs a filter without dialogs into that folder, while
// tests of the save dialog answer it through SaveDialogHook. That hook, the module folder and the
// program folder variable are shared by the whole process, so a test that changes one puts it back
// before it ends.
QApplication& App() { return testing::TestApp(); }

// The standard output of an outside tool; empty when it could not run or failed.
QString RunTool(const QString& program, const QStringList& args, int* exitCode = nullptr) {
  QProcess process;
  process.start(program, args);
  // False when the program did not start or took longer than a minute. exitCode is then left
  // alone, which is why callers preset it to -1: a tool that never ran cannot pass for a success.
  if (!process.waitForFinished(60000)) return QString();
  if (exitCode) *exitCode = process.exitCode();
  // The exit status does not alter the answer; a caller that cares about it passes exitCode.
  return QString::fromUtf8(process.readAllStandardOutput());
}

// With -p unzip writes the bare content of the entry to standard output, without file names or
// messages mixed in.
QString UnzipEntry(const QString& zip, const QString& entry) { return RunTool(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, entry}); }

// GoogleTest makes a new fixture for each test, so a setting such as PdfA on a filter does not
// carry over to the next one.
class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    report_ = testing::SampleReport();
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the report
    // and its three pages without checking again.
    ASSERT_TRUE(report_);
    ASSERT_EQ(report_->PageCount(), 3);
  }

  // Exports silently into the temporary folder and answers the file written.
  QString Export(TReportExportFilter& filter, const QString& name) {
    filter.ShowDialog = false;
    filter.OpenAfterExport = false;
    filter.ShowProgress = false;
    // Sets the folder on the filters, so the bare name given below is written inside the temporary
    // folder.
    module_.SetDefaultPathForExport(dir_.path());
    filter.FileName = name;
    // An EXPECT because this function returns a value, and GoogleTest's ASSERT macros work only in
    // functions returning void. On failure the caller goes on with whatever WrittenFile() answers.
    EXPECT_TRUE(filter.Export(*report_)) << name.toStdString() << ": " << filter.LastError().toStdString();
    return filter.WrittenFile();
  }

  std::shared_ptr<const TPreparedReport> report_;
  // Declared before the module, so it is destroyed after it and the folder is still there while
  // the filters are taken down.
  QTemporaryDir dir_;
  TFrxForm module_;
};

TEST_F(ExportTest, ThePdfHasEveryPageOnItsOwnPaperAndTheTexts) {
  const QString file = Export(*module_.ExportPDF, QStringLiteral("report.pdf"));
  // Asking for the range 1 to 3 makes pdfinfo give a size for each page, which is how the
  // landscape page in the middle is told from its neighbours.
  const QString info = RunTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("3"), file});
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\n")))) << info.toStdString();
  // Sizes are in points of 1/72 inch: A4 is 210 x 297 mm, which gives about 595 x 842, and the
  // landscape page has the two swapped.
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page\\s+1 size:\\s+595 x 842 pts")))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page\\s+2 size:\\s+842 x 595 pts")))) << "landscape";
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page\\s+3 size:\\s+595 x 842 pts"))));
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+Pulvo\n"))));
  // The final "-" sends the text to standard output instead of a file beside the PDF.
  const QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
  for (const char* expected : {"24 hour blood pressure monitoring results", "Patient name:", "Иванова Анна", "mmHg",
                               "Conclusion: normal profile & {braces} \\ back", "Third page"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " missing from\n" << text.toStdString();
  EXPECT_FALSE(RunTool(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), file}).contains(QStringLiteral("pdfaid")))
      << "a plain PDF unless PDF/A is asked for";
}

TEST_F(ExportTest, ThePdfAFilterDeclaresPdfA1bInItsMetadata) {
  module_.ExportPDF->PdfA = true;
  const QString file = Export(*module_.ExportPDF, QStringLiteral("archive.pdf"));
  const QString meta = RunTool(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), file});
  // The pattern skips whatever stands between the name and the number, so it matches whether the
  // metadata writes the value as an element or as an attribute.
  EXPECT_TRUE(meta.contains(QRegularExpression(QStringLiteral("pdfaid:part[^0-9]*1")))) << meta.toStdString();
  EXPECT_TRUE(meta.contains(QRegularExpression(QStringLiteral("pdfaid:conformance[^A-Z]*B")))) << meta.toStdString();
}

// The texts are found in three ways: in the named part of a zip, through unrtf for RTF, or in the
// bytes of the file itself. Image files are checked as pictures instead.
TEST_F(ExportTest, EveryFilterWritesAFileItsFormatsToolsOpen) {
  struct Case {
    TReportExportFilter* filter;
    const char* name;
    const char* fileType;  // what file(1) says
    const char* zipEntry;  // the part holding the texts, for the zip formats
  };
  const Case cases[] = {
      {module_.ExportHTML, "r.html", "HTML document", nullptr},
      {module_.ExportRTF, "r.rtf", "Rich Text Format", nullptr},
      {module_.ExportODT, "r.odt", "OpenDocument Text", "content.xml"},
      {module_.ExportXLS, "r.xlsx", "Microsoft Excel 2007+", "xl/sharedStrings.xml"},
      {module_.ExportODS, "r.ods", "OpenDocument Spreadsheet", "content.xml"},
      {module_.ExportDOCX, "r.docx", "Microsoft Word 2007+", "word/document.xml"},
      {module_.ExportXML, "r.xml", "XML", nullptr},
      {module_.ExportBMP, "r.bmp", "PC bitmap", nullptr},
      {module_.ExportJPEG, "r.jpg", "JPEG image data", nullptr},
      {module_.ExportTIFF, "r.tif", "TIFF image data", nullptr},
      {module_.ExportGIF, "r.gif", "GIF image data, version 89a", nullptr},
      {module_.ExportPNG, "r.png", "PNG image data", nullptr},
  };
  for (const Case& c : cases) {
    const QString file = Export(*c.filter, QLatin1String(c.name));
    ASSERT_FALSE(file.isEmpty()) << c.name;
    const QString type = RunTool(QStringLiteral("file"), {QStringLiteral("-b"), file});
    EXPECT_TRUE(type.contains(QLatin1String(c.fileType))) << c.name << ": " << type.toStdString();
    QString text;
    if (c.zipEntry) {
      int code = -1;
      const QString check = RunTool(QStringLiteral("unzip"), {QStringLiteral("-t"), file}, &code);
      // The preset -1 makes this fail too when unzip could not be run.
      EXPECT_EQ(code, 0) << c.name << ": " << check.toStdString();
      text = UnzipEntry(file, QLatin1String(c.zipEntry));
    } else if (c.filter == module_.ExportRTF) {
      // unrtf's text output has no Unicode; its HTML has the characters as references.
      text = QTextDocumentFragment::fromHtml(RunTool(QStringLiteral("unrtf"), {QStringLiteral("--html"), file})).toPlainText();
    } else {
      QFile f(file);
      f.open(QIODevice::ReadOnly);
      text = QString::fromUtf8(f.readAll());
    }
    if (c.filter == module_.ExportXML || c.zipEntry) {
      // Reads to the end or to the first error. An ampersand or angle bracket written without
      // escaping would stop the reader here, and the sample's conclusion contains an ampersand.
      QXmlStreamReader xml(text);
      while (!xml.atEnd()) xml.readNext();
      EXPECT_FALSE(xml.hasError()) << c.name << ": " << xml.errorString().toStdString();
    }
    if (qobject_cast<TImageExport*>(c.filter)) {
      // One file per page; each one an image of the page.
      for (int page = 1; page <= 3; ++page) {
        // PageFileName gives the file of one page from the name the filter reported, so the page
        // count is checked as well: a missing page gives a null image.
        const QImage image(TImageExport::PageFileName(file, page));
        EXPECT_FALSE(image.isNull()) << c.name << " page " << page;
        if (page == 2) {
          EXPECT_GT(image.width(), image.height()) << c.name << ": the landscape page";
        }
      }
      // Pixels hold no text to search, so the check below is left out for images.
      continue;
    }
    for (const char* expected : {"24 hour blood pressure monitoring results", "Иванова Анна", "Third page"})
      EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << c.name << " lacks " << expected;
  }
}

TEST_F(ExportTest, TheGifWriterEncodesEveryPixelOfItsPalette) {
  // Noise makes the LZW dictionary fill and restart several times.
  QImage image(300, 200, QImage::Format_RGB32);
  // A fixed start value gives the same noise on every run, and the unsigned arithmetic wraps
  // around by definition.
  uint32_t state = 12345;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      state = state * 1103515245 + 12345;
      const int grey = (state >> 16) & 0xff;
      // Stripes 50 pixels wide alternate, starting with red mixed with a varying green and
      // followed by grey noise, so coloured and neutral pixels are both tested.
      image.setPixel(x, y, (x / 50) % 2 ? qRgb(grey, grey, grey) : qRgb(255, (state >> 8) & 0xff, 0));
    }
  // Black, white and pure red have each channel at 0 or 255, the ends of the range, and must come
  // back exactly, unlike the noise around them.
  image.setPixel(0, 0, qRgb(0, 0, 0));
  image.setPixel(1, 0, qRgb(255, 255, 255));
  image.setPixel(2, 0, qRgb(255, 0, 0));
  const QImage decoded = QImage::fromData(EncodeGif(image), "GIF").convertToFormat(QImage::Format_RGB32);
  // Stops here when decoding failed, because the pixel reads below need an image of the same size.
  ASSERT_EQ(decoded.size(), image.size());
  EXPECT_EQ(decoded.pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(decoded.pixel(1, 0), qRgb(255, 255, 255));
  EXPECT_EQ(decoded.pixel(2, 0), qRgb(255, 0, 0));
  int far = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb a = image.pixel(x, y), b = decoded.pixel(x, y);
      // Six even levels from 0 to 255 would lie 51 apart, so the nearest one is at most 25.5 away,
      // or 26 in whole numbers. The misses are counted and reported once, not pixel by pixel.
      if (std::abs(qRed(a) - qRed(b)) > 26 || std::abs(qGreen(a) - qGreen(b)) > 26 || std::abs(qBlue(a) - qBlue(b)) > 26) ++far;
    }
  EXPECT_EQ(far, 0) << "every pixel within half a step of the colour cube";
}

TEST_F(ExportTest, TheModuleSetsFoldersAndNamesOnEveryFilterAndRenamesTheXmlEnding) {
  module_.SetFileNameForExport(QStringLiteral("00012345"));
  module_.SetDefaultPathForExport(dir_.path());
  for (TReportExportFilter* filter : module_.Filters()) {
    EXPECT_EQ(filter->FileName, QStringLiteral("00012345"));
    EXPECT_EQ(filter->DefaultPath, dir_.path());
  }
  struct Case {
    const char* stored;
    QString expected;
    const char* why;
  };
  // Has to be set before the table below, whose expected folders are computed from ProgramFolder()
  // while it is being built.
  qputenv("PULVO_PROGRAM_DIR", QFile::encodeName(dir_.filePath(QStringLiteral("prog/"))));
  const Case cases[] = {
      {"", ProgramFolder() + QStringLiteral("EXPORT"), "empty: the program folder's EXPORT"},
      {".\\EXPORT", ProgramFolder() + QStringLiteral("EXPORT"), "the stored default"},
      {"/srv/reports", QStringLiteral("/srv/reports"), "any other folder stays"},
  };
  for (const Case& c : cases) {
    module_.SetDefaultPathForExport(QLatin1String(c.stored));
    QString proposed;
    // Stands in for the save dialog: it notes the proposed path and returns an empty string, which
    // Export takes as a cancel and answers with false.
    TReportExportFilter::SaveDialogHook() = [&](const TReportExportFilter&, const QString& p) {
      proposed = p;
      return QString();
    };
    module_.ExportHTML->ShowDialog = true;
    EXPECT_FALSE(module_.ExportHTML->Export(*report_)) << "cancelled";
    // The "/x" makes absolutePath() answer the expected folder itself rather than its parent, and
    // puts both sides in the same form.
    EXPECT_EQ(QFileInfo(proposed).absolutePath(), QFileInfo(c.expected + QStringLiteral("/x")).absolutePath()) << c.why;
    EXPECT_EQ(QFileInfo(proposed).fileName(), QStringLiteral("00012345.html")) << c.why;
    // Checks that the folder exists only where it lies under the test's own program folder; for
    // the outside folder just the proposed path counts.
    if (c.expected.startsWith(ProgramFolder())) {
      EXPECT_TRUE(QFileInfo(QFileInfo(proposed).absolutePath()).isDir()) << c.why << ": the dialog starts in it, made when missing";
    }
  }
  // Without a name the dialog starts in the export folder all the same.
  module_.SetDefaultPathForExport(QString());
  // With the name emptied, the proposal is the folder alone with its closing slash, and no
  // extension is added to nothing.
  module_.SetFileNameForExport(QString());
  QString proposed;
  TReportExportFilter::SaveDialogHook() = [&](const TReportExportFilter&, const QString& p) {
    proposed = p;
    return QString();
  };
  module_.ExportPDF->Export(*report_);
  EXPECT_EQ(proposed, ProgramFolder() + QStringLiteral("EXPORT/"));
  // The hook holds references to locals of this test, so it must be gone before they are.
  TReportExportFilter::SaveDialogHook() = nullptr;
  qunsetenv("PULVO_PROGRAM_DIR");

  module_.SetDefaultPathForExport(dir_.path());
  const QString xml = Export(*module_.ExportXML, QStringLiteral("table.xlsx"));
  // The filter writes XML text, so the typed .xlsx ending is replaced instead of being kept or
  // added to.
  EXPECT_EQ(QFileInfo(xml).fileName(), QStringLiteral("table.xml"));
}

// Each file gets the extension of the format it holds, whatever the user typed: a DOCX file is never
// named ".doc" (the programs that open it would take it for the older format).
TEST_F(ExportTest, TheFileGetsTheExtensionOfItsFormat) {
  // An ending that fits the format stays as typed, capitals included, and a related one such as
  // .doc or .xls is replaced. Any other ending counts as part of the name, so "Ivanov.2024"
  // becomes "Ivanov.2024.docx", while a lone closing dot is dropped.
  struct Case {
    TReportExportFilter* filter;
    const char* typed;
    const char* written;
  };
  const Case cases[] = {
      {module_.ExportDOCX, "name.docx", "name.docx"},
      {module_.ExportDOCX, "Report.DOCX", "Report.DOCX"},
      {module_.ExportDOCX, "name.doc", "name.docx"},
      {module_.ExportDOCX, "name", "name.docx"},
      {module_.ExportDOCX, "Ivanov.2024", "Ivanov.2024.docx"},
      {module_.ExportPDF, "report.", "report.pdf"},
      {module_.ExportPDF, "report.txt", "report.txt.pdf"},
      {module_.ExportXLS, "sheet.xls", "sheet.xlsx"},
      {module_.ExportJPEG, "page.jpeg", "page.jpeg"},
      {module_.ExportXML, "table.xls", "table.xml"},
  };
  for (const Case& c : cases) {
    // The way the user takes: the save dialog answers what was typed.
    c.filter->ShowDialog = true;
    c.filter->OpenAfterExport = false;
    c.filter->ShowProgress = false;
    TReportExportFilter::SaveDialogHook() = [&](const TReportExportFilter&, const QString&) {
      return dir_.filePath(QString::fromUtf8(c.typed));
    };
    EXPECT_TRUE(c.filter->Export(*report_)) << c.typed << ": " << c.filter->LastError().toStdString();
    // Several cases end in name.docx, so the file on disk could be left from an earlier case; this
    // check ties the name to the export just made.
    EXPECT_EQ(QFileInfo(c.filter->WrittenFile()).fileName().toStdString(), c.written) << c.typed;
    EXPECT_TRUE(QFileInfo::exists(dir_.filePath(QString::fromUtf8(c.written)))) << c.typed;
  }
  TReportExportFilter::SaveDialogHook() = nullptr;
}

TEST_F(ExportTest, TheLanguageResourceFileIsTakenOncePerNewCode) {
  // A language without a resource file of its own falls back to the English one.
  module_.SetLocaleSrcFile(QStringLiteral("pl"));
  EXPECT_EQ(QFileInfo(module_.LoadedResourceFile()).fileName(), QStringLiteral("English.frc"));
  module_.SetLocaleSrcFile(QStringLiteral("ru"));
  module_.SetLocaleSrcFile(QStringLiteral("ru"));
  EXPECT_EQ(QFileInfo(module_.LoadedResourceFile()).fileName(), QStringLiteral("Russian.frc"));
  // One load for "pl" and one for "ru"; the repeated "ru" adds none.
  EXPECT_EQ(module_.ResourceLoads(), 2);
}

TEST_F(ExportTest, AFailedWriteIsReportedAndLeavesNoHalfFile) {
  // The target is a folder: nothing can be written there.
  QDir(dir_.path()).mkdir(QStringLiteral("taken.pdf"));
  TReportExportFilter& pdf = *module_.ExportPDF;
  pdf.ShowDialog = false;
  pdf.OpenAfterExport = false;
  module_.SetDefaultPathForExport(dir_.path());
  pdf.FileName = QStringLiteral("taken.pdf");
  EXPECT_FALSE(pdf.Export(*report_));
  EXPECT_FALSE(pdf.LastError().isEmpty());
  // The filter QDir::Files leaves the folder itself out of the list, so anything found here would
  // be a leftover of the export.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList()) << "no temporary file is left behind";

  // An existing file is replaced whole.
  QFile old(dir_.filePath(QStringLiteral("old.ods")));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("previous export");
  old.close();
  const QString ods = Export(*module_.ExportODS, QStringLiteral("old.ods"));
  int code = -1;
  RunTool(QStringLiteral("unzip"), {QStringLiteral("-t"), ods}, &code);
  // The old content was plain text, so a zip that passes the test shows that nothing of it
  // remains.
  EXPECT_EQ(code, 0);
  // The pattern would also match a temporary file named after the target with something added.
  EXPECT_EQ(QDir(dir_.path()).entryList({QStringLiteral("old.ods*")}, QDir::Files), QStringList{QStringLiteral("old.ods")});
}

// An export written again over the user's file leaves it what it was: a link stays a link and the file it
// names is written, keeping its mode and its extended attributes.
TEST_F(ExportTest, AnExportOverAKeptFileLeavesItWhatItWas) {
  constexpr const char* kAttribute = "user.pulvo.note";
  // An array, so sizeof counts the closing zero too: 7 bytes for the 6 characters. The zero is
  // stored with the attribute, which lets the value be compared as a C string when it is read
  // back.
  constexpr char kNote[] = "ward 3";
  const QString kept = dir_.filePath(QStringLiteral("kept"));
  ASSERT_TRUE(QDir().mkpath(kept));
  struct Case {
    TReportExportFilter* filter;
    const char* name;
  };
  const Case cases[] = {
      {module_.ExportHTML, "r.html"},
      {module_.ExportRTF, "r.rtf"},
      {module_.ExportODT, "r.odt"},
      {module_.ExportXML, "r.xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = kept + u'/' + QLatin1String(c.name);
    const QString link = dir_.filePath(QLatin1String(c.name));
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("previous export");
    old.close();
    const QByteArray path = QFile::encodeName(file);
    // A mode that a newly created file would not usually get, so a file made afresh in place of
    // the old one would be noticed.
    ASSERT_EQ(::chmod(path.constData(), 0640), 0);
    if (::setxattr(path.constData(), kAttribute, kNote, sizeof kNote, 0) != 0) {
      // Leaves the whole test, not just this case, since all the files lie on the same file
      // system.
      if (errno == ENOTSUP) GTEST_SKIP() << "the temporary folder's file system keeps no user attributes";
      FAIL() << std::strerror(errno);
    }
    // The link's target is relative and is resolved from the folder the link stands in, which is
    // the temporary folder.
    ASSERT_TRUE(QFile::link(QStringLiteral("kept/") + QLatin1String(c.name), link));

    Export(*c.filter, QLatin1String(c.name));
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link stays a link";
    // The sizeof is 16 with its closing zero, one more than the old content, so a file that still
    // held the old text would fail.
    EXPECT_GT(QFileInfo(file).size(), qint64(sizeof "previous export")) << "the file it names is the export";
    struct stat st {};
    ASSERT_EQ(::stat(path.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    char value[64] = {};
    EXPECT_EQ(::getxattr(path.constData(), kAttribute, value, sizeof value), static_cast<ssize_t>(sizeof kNote));
    EXPECT_STREQ(value, kNote) << "the attribute stays";
  }
}

TEST_F(ExportTest, WithoutTheOfficeModuleTheOfficeFormatsFailNamingItAndWriteNothing) {
  const QString empty = dir_.filePath(QStringLiteral("no modules"));
  ASSERT_TRUE(QDir().mkpath(empty));
  SetModuleFolder(empty);
  // Puts the module folder back when the test ends, also when a failed ASSERT leaves it early;
  // otherwise later tests in the process would find no office module.
  struct Restore {
    ~Restore() { SetModuleFolder(QStringLiteral(PULVO_TEST_MODULES)); }
  } restore;
  const std::pair<TReportExportFilter*, const char*> cases[] = {
      {module_.ExportXLS, "r.xlsx"}, {module_.ExportODS, "r.ods"}, {module_.ExportDOCX, "r.docx"}};
  for (const auto& [filter, name] : cases) {
    filter->ShowDialog = false;
    filter->OpenAfterExport = false;
    filter->ShowProgress = false;
    module_.SetDefaultPathForExport(dir_.path());
    filter->FileName = QLatin1String(name);
    EXPECT_FALSE(filter->Export(*report_)) << name;
    // The message has to give the full path of the module that was looked for, so that the user
    // can see which file is needed and where.
    EXPECT_TRUE(filter->LastError().contains(QDir::toNativeSeparators(empty + QStringLiteral("/pulvo_office.so"))))
        << name << ": " << filter->LastError().toStdString();
    EXPECT_TRUE(filter->LastError().contains(QStringLiteral("missing"))) << name << ": " << filter->LastError().toStdString();
  }
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList()) << "neither a file nor a temporary one is left";
  // The formats the programs write themselves do not need the module.
  EXPECT_FALSE(Export(*module_.ExportODT, QStringLiteral("r.odt")).isEmpty());
  EXPECT_FALSE(Export(*module_.ExportXML, QStringLiteral("r.xml")).isEmpty());
}

}  // namespace
}  // namespace pulvo::report
