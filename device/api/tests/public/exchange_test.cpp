// The exchange exports: their argument checks, and the formats' answers (the formats' own tests cover
// the files in detail).
#include <fstream>

#include "caller.h"

namespace {

using namespace caller;

// Each status is read straight after the call it belongs to, since the next export may leave
// another one; a new check has to keep that pairing.
TEST(ExportExchange, ChecksAndAnswers) {
  TempDir dir;
  const std::string kvf = dir.Copy(kSamples / kReadingsOnly);
  const std::string dirPath = dir.Path().string();
  // The records take writable char pointers, so both texts are copied into vectors. The copied
  // ranges leave out the terminator, hence the '\0' pushed onto each.
  std::vector<char> file(kvf.begin(), kvf.end()), folder(dirPath.begin(), dirPath.end());
  file.push_back('\0');
  folder.push_back('\0');
  SfxExportRec rec{file.data(), folder.data(), 1, 0};
  EXPECT_EQ(ExportData(&rec), SFX_TRUE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK) << "the table of the sample";
  EXPECT_EQ(ExportDataToChronosFit(&rec, nullptr), SFX_FALSE);
  EXPECT_NE(GetCurrentWizardState(), SFX_OK);
  SfxExportRec noPath{file.data(), nullptr, 0, 0};
  EXPECT_EQ(ExportData(&noPath), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_NULL_ARGUMENT);

  // The GDT answer: every pointer and text must be there before the writer is asked.
  char a[8] = "", b[8] = "", c[8] = "", d[8] = "";
  SfxDataTransferTitleLib title{a, b, c, d};
  char num[11] = "", first[29] = "", sur[29] = "";
  SfxGDTPatDataLib patient{num, first, sur, 0.0, 0, 0, 0};
  // A name of blanks only counts as missing, just like an empty one.
  for (const char* name : {"", "   "}) {
    EXPECT_EQ(ExportDataToGDT(&rec, name, &title, &patient), SFX_FALSE);
    EXPECT_EQ(GetCurrentWizardState(), SFX_NULL_ARGUMENT) << "empty answer name";
  }
  char blank[] = "  ";
  SfxExportRec blankPath{file.data(), blank, 0, 0};
  EXPECT_EQ(ExportDataToGDT(&blankPath, "RES.GDT", &title, &patient), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_NULL_ARGUMENT);
  EXPECT_EQ(ExportDataToGDT(&rec, "RES.GDT", &title, nullptr), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_NULL_ARGUMENT);
  // The same arguments with nothing missing succeed, so each refusal above came from its one bad
  // argument.
  EXPECT_EQ(ExportDataToGDT(&rec, "RES.GDT", &title, &patient), SFX_TRUE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK) << "the writer's code";

  // The answer here is a code, not SFX_TRUE or SFX_FALSE: 1 for the missing file, 0 for success.
  EXPECT_EQ(DecodeGDTInfoFile((dir.Path() / "none.gdt").c_str(), &title, &patient), 1);
  const std::string gdt = (dir.Path() / "req.gdt").string();
  // A GDT line is a three-digit length, a four-digit field and the value: 013, 8000, 6301. The
  // length counts the line end too: 3 + 4 + 4 + 2 = 13. The temporary stream closes at the
  // semicolon, so the file is complete before it is decoded.
  std::ofstream(gdt) << "01380006301\r\n";
  EXPECT_EQ(DecodeGDTInfoFile(gdt.c_str(), &title, &patient), 0);
  EXPECT_STREQ(a, "6301");

  // The name starts as "stale" so that the empty text found later shows the failed import cleared
  // it.
  char fileName[256], target[256], newName[256] = "stale", id[9] = "";
  std::snprintf(fileName, sizeof fileName, "%s", (dir.Path() / "none.rpt").c_str());
  std::snprintf(target, sizeof target, "%s", dir.Path().c_str());
  SfxImportRec imp{fileName, target, newName, id, irCreateNew, 0, 0};
  EXPECT_EQ(ImportData(&imp), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_FILE_NOT_FOUND);
  EXPECT_STREQ(newName, "");
  // The file is still missing, so this status shows that the rule is checked before the file is
  // looked for.
  imp.ImportIDRule = 3;
  EXPECT_EQ(ImportData(&imp), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_BAD_PARAMETER);
  // The bad rule stays set, so the null check is seen to come first.
  imp.ID = nullptr;
  EXPECT_EQ(ImportData(&imp), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_NULL_ARGUMENT);

  EXPECT_EQ(GetRptFileVersion((dir.Path() / "none.rpt").c_str()), 0);
  EXPECT_EQ(GetCurrentWizardState(), SFX_FILE_NOT_FOUND) << "no such file";
  EXPECT_EQ(GetRptFileVersion(dir.Path().c_str()), 0);
  EXPECT_EQ(GetCurrentWizardState(), SFX_FILE_READ_ERROR) << "a file that cannot be read (a folder)";
  // The GDT file exists and can be read, but it is no report, which gives a third cause for the
  // answer 0.
  EXPECT_EQ(GetRptFileVersion(gdt.c_str()), 0);
  EXPECT_EQ(GetCurrentWizardState(), SFX_UNKNOWN_FILE_VERSION);

  EXPECT_EQ(ImportVendalDataToKVF(nullptr, kvf.c_str()), SFX_FALSE);
  EXPECT_EQ(GetCurrentWizardState(), SFX_NULL_ARGUMENT);
}

}  // namespace
