// The exchange exports through the shared library: export, import, report versions and GDT files, with the
// status byte a caller reads after each call.
#include <sfygox/sfygox.h>

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Gives a test a folder of its own and removes it with all its contents at the end. The removal
// takes an error_code, so a failed clean-up does not throw from the destructor.
class TFolder {
 public:
  TFolder() {
    std::string t = (fs::temp_directory_path() / "pulvo-exchange-XXXXXX").string();
    path_ = ::mkdtemp(t.data());
  }
  ~TFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string File(const std::string& n) const { return path_ + "/" + n; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

std::string Data(const std::string& n) { return std::string(FORMATS_TEST_DATA) + "/" + n; }

std::string ReadAll(const std::string& path) {
  // Binary mode keeps CR LF as written, which the GDT test searches for.
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The record holds raw pointers into this object's own strings, so the object must outlive the
// call; the record of a copy would still point into the original.
struct TExport {
  std::string file, folder;
  SfxExportRec rec{};
  TExport(std::string f, std::string d, int16_t type) : file(std::move(f)), folder(std::move(d)) {
    rec.aFileName = file.data();
    rec.ExportPath = folder.data();
    rec.FileType = type;
  }
};

// The same pointer rule holds here, for the two result buffers as well. The record starts zeroed,
// so CurrentExamCount is 0.
struct TImport {
  std::string file, folder;
  char newName[SFX_IMPORTREC_NEWNAME_SIZE] = "";
  char id[SFX_IMPORTREC_ID_SIZE] = "";
  SfxImportRec rec{};
  TImport(std::string f, std::string d, TImportIDRule rule) : file(std::move(f)), folder(std::move(d)) {
    rec.FileName = file.data();
    rec.TargetDir = folder.data();
    rec.NewName = newName;
    rec.ID = id;
    rec.ImportIDRule = rule;
  }
};

TEST(ExchangeExports, TableOfAnOpenFileImportsBack) {
  TFolder dir;
  fs::copy_file(std::string(PULVO_SAMPLE_DIR) + "/NDP00002.kvf", dir.File("NDP00002.kvf"));
  const int32_t h = OpenKVFFile(dir.File("NDP00002.kvf").c_str());
  ASSERT_GT(h, 0);
  fs::create_directory(dir.File("out"));
  TExport table(dir.File("NDP00002.kvf"), dir.File("out"), 0);
  EXPECT_EQ(ExportData(&table.rec), SFX_TRUE) << "the file a handle holds open is used as it is";
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
  EXPECT_TRUE(fs::exists(dir.File("out/NDP00002.RPT")));
  EXPECT_TRUE(fs::exists(dir.File("out/NDP00001.CSV"))) << "the first reading's raw record";
  EXPECT_EQ(FreeKVFFile(h), SFX_TRUE) << "and stays open";

  // A table the library has just written reads as version 3; the dated report in the data folder
  // reads as 1 in the next test.
  EXPECT_EQ(GetRptFileVersion(dir.File("out/NDP00002.RPT").c_str()), 3);
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
  fs::create_directory(dir.File("arc"));
  TImport im(dir.File("out/NDP00002.RPT"), dir.File("arc"), irKeepOldId);
  ASSERT_EQ(ImportData(&im.rec), SFX_TRUE);
  EXPECT_STREQ(im.id, "NDP00002");
  // Copied now, because the second import below uses the same request and empties its newName
  // buffer.
  const std::string imported = im.newName;
  EXPECT_EQ(imported, dir.File("arc/NDP00002.kvf"));
  EXPECT_EQ(ImportData(&im.rec), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_FILE_EXISTS);
  EXPECT_STREQ(im.newName, "");

  TExportChronosFitOpt opt{};
  opt.viSYS = opt.viDIA = SFX_TRUE;
  TExport chrono(imported, dir.Path(), 0);
  EXPECT_EQ(ExportDataToChronosFit(&chrono.rec, &opt), SFX_TRUE);
  EXPECT_EQ(ReadAll(dir.File("NDP00002.asc")).substr(0, 2), "20");
}

TEST(ExchangeExports, RefusalsLeaveTheirStatus) {
  TFolder dir;
  // Type 9 and a missing file are wrong together; the status names the parameter, so the type is
  // checked before the file is looked for.
  TExport bad(dir.File("none.kvf"), dir.Path(), 9);
  EXPECT_EQ(ExportData(&bad.rec), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_PARAMETER);
  EXPECT_EQ(ExportData(nullptr), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_NULL_ARGUMENT);
  TImport unknown(Data("request.gdt"), dir.Path(), irKeepOldId);
  EXPECT_EQ(ImportData(&unknown.rec), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_UNKNOWN_FILE_VERSION);
  // The temporary stream closes at the end of the statement, so the empty file is on disk before
  // the import runs.
  std::ofstream(dir.File("device.sig")) << "";
  fs::create_directory(dir.File("arc"));
  TImport card(dir.File("device.sig"), dir.File("arc"), irKeepOldId);
  EXPECT_EQ(ImportData(&card.rec), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_SDK_NOT_BOUND);
  // The version 0 says that none was read, and the status tells why.
  EXPECT_EQ(GetRptFileVersion(dir.File("none.RPT").c_str()), 0);
  EXPECT_EQ(GetCurrentWizardState(), SFX_FILE_NOT_FOUND);
  EXPECT_EQ(GetRptFileVersion(Data("dated_report.RPT").c_str()), 1);
}

TEST(ExchangeExports, GdtRequestAndResult) {
  TFolder dir;
  char setType[SFX_GDTTITLE_SETTYPE_SIZE] = "", rec[SFX_GDTTITLE_RECEIVERGDTID_SIZE] = "",
       snd[SFX_GDTTITLE_SENDERGDTID_SIZE] = "", ver[SFX_GDTTITLE_VERSIONGDT_SIZE] = "";
  char number[SFX_GDTPAT_NUMBER_SIZE] = "", first[SFX_GDTPAT_FIRSTNAME_SIZE] = "", sur[SFX_GDTPAT_SURNAME_SIZE] = "";
  SfxDataTransferTitleLib title{setType, rec, snd, ver};
  SfxGDTPatDataLib patient{number, first, sur, 0, 1, 0, 0};
  // Success is 0 here, while the export calls return SFX_TRUE. The decoded title and patient go
  // into the result below, so this step must come first.
  ASSERT_EQ(DecodeGDTInfoFile(Data("request.gdt").c_str(), &title, &patient), 0);
  EXPECT_STREQ(setType, "6301");
  EXPECT_STREQ(sur, "Mueller");
  EXPECT_EQ(patient._Sex, 2);
  EXPECT_EQ(patient._Height, 168);
  EXPECT_EQ(patient._Weight, 0) << "62x is no number";

  fs::copy_file(std::string(PULVO_SAMPLE_DIR) + "/WCM00004.kvf", dir.File("WCM00004.kvf"));
  TExport req(dir.File("WCM00004.kvf"), dir.Path(), 0);
  // The blanks around the name are cut off: the file read back is answer.gdt.
  ASSERT_EQ(ExportDataToGDT(&req.rec, " answer.gdt ", &title, &patient), SFX_TRUE);
  const std::string text = ReadAll(dir.File("answer.gdt"));
  // A GDT line is a three-digit length, a four-digit field number, the content and CR LF, and the
  // length counts all of it: 013, 8000, 6301 and CR LF make 3 + 4 + 4 + 2 = 13. The line with
  // BDM01 makes 3 + 4 + 5 + 2 = 14.
  EXPECT_EQ(text.substr(0, 11), "01380006301");
  EXPECT_NE(text.find("0148402BDM01\r\n"), std::string::npos);
  // A name of blanks is empty once trimmed and gets the status of a null argument.
  EXPECT_EQ(ExportDataToGDT(&req.rec, "  ", &title, &patient), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_NULL_ARGUMENT);
}

}  // namespace
