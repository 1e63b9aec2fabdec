// Fixtures of the formats tests: a scratch folder, whole-file reads and writes, exams written as KVF files
// by the library's own writer (with raw records from the sample generator where a test needs them), and
// export and import requests as a caller fills them.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <sfygox/sfygox_records.h>

#include "analysis/tests/exam_builder.h"
#include "kvf/exam_data.h"
#include "kvf/kvf_file.h"
#include "sample_gen.h"

namespace sfygox::testing {

namespace fs = std::filesystem;

class TTempFolder {
 public:
  // A folder of its own or none: the destructor removes the folder with all it holds, so a shared one is
  // never taken in its place. Without one the test fails (the exception ends it).
  TTempFolder() {
    std::string t = (fs::temp_directory_path() / "pulvo-formats-XXXXXX").string();
    if (::mkdtemp(t.data()) == nullptr) throw std::runtime_error("no scratch folder: mkdtemp failed");
    path_ = t;
  }
  ~TTempFolder() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  std::vector<std::string> Names() const {
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator(path_)) v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
  }

 private:
  std::string path_;
};

inline std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

inline void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f << bytes;
}

// The lines of a text with CR LF line ends; a line end of another kind fails the test that reads them.
inline std::vector<std::string> CrLfLines(const std::string& text, bool* onlyCrLf = nullptr) {
  std::vector<std::string> lines;
  bool ok = true;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t lf = text.find('\n', pos);
    if (lf == std::string::npos) {
      lines.push_back(text.substr(pos));
      ok = false;
      break;
    }
    if (lf == pos || text[lf - 1] != '\r') ok = false;
    lines.push_back(text.substr(pos, lf > pos && text[lf - 1] == '\r' ? lf - 1 - pos : lf - pos));
    pos = lf + 1;
  }
  if (onlyCrLf != nullptr) *onlyCrLf = ok;
  return lines;
}

// A hand-written fixture of the tests' data folder.
inline std::string FixtureText(const std::string& name) { return ReadAll(std::string(FORMATS_TEST_DATA) + "/" + name); }

// The lines joined with CR LF line ends.
inline std::string CrLfText(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

// Writes the exam as a new KVF file; with raw records, every reading whose number is listed gets one.
inline uint8_t WriteExamFile(TExamData& exam, const std::string& path,
                             pulvo::samplegen::TModel model = pulvo::samplegen::TModel::NoRawRecords,
                             const std::vector<int>& rawReadings = {}) {
  const TMonInfo info = pulvo::samplegen::MonitorInfo(model);
  auto file = TKVFFile::Init(path, info, TKVFMode::Create);
  if (file->Code() != kvfOk) return file->Code();
  if (file->WriteExam(exam) != kvfOk) return file->Code();
  for (int i = 1; i <= exam.RowCount(); ++i) {
    const TReadingRow& r = exam.Row(i);
    if (r.kind != kRowReading || std::find(rawReadings.begin(), rawReadings.end(), r.number) == rawReadings.end())
      continue;
    auto p = pulvo::samplegen::BuildRawRecord(info, r, 7, false);
    if (!p || file->StoreWave(*p) != kvfOk) return 99;
  }
  return 0;
}

// An export request whose texts live as long as it does.
struct TExportRequest {
  std::string file, folder;
  SfxExportRec rec{};
  TExportRequest(std::string kvf, std::string exportFolder, int16_t fileType, int16_t format = 0)
      : file(std::move(kvf)), folder(std::move(exportFolder)) {
    rec.aFileName = file.data();
    rec.ExportPath = folder.data();
    rec.FileType = fileType;
    rec.ExportFormat = format;
  }
};

// An import request with buffers of the caller's sizes.
struct TImportRequest {
  std::string file, folder;
  char newName[SFX_IMPORTREC_NEWNAME_SIZE] = "untouched";
  char id[SFX_IMPORTREC_ID_SIZE] = "";
  SfxImportRec rec{};
  TImportRequest(std::string source, std::string target, uint8_t rule, uint16_t count = 0)
      : file(std::move(source)), folder(std::move(target)) {
    rec.FileName = file.data();
    rec.TargetDir = folder.data();
    rec.NewName = newName;
    rec.ID = id;
    rec.ImportIDRule = rule;
    rec.CurrentExamCount = count;
  }
};

// A small exam of patient AB12: readings with edit codes and comments, an event, a failed reading, test
// pairs and patient details.
inline std::unique_ptr<TExamData> SampleExam() {
  TExamBuilder b;
  b.Start(570).Day(420, 1380).Special(720, 840);
  b.Reading(575, 128, 84, 71, 98, 0, "", 12);
  b.Reading(600, 131, 86, 74);
  b.Event(610);
  b.Reading(630, 0, 0, 0, 0, 7);
  b.Reading(660, 240, 60, 80, 120, 0, " E");
  b.Reading(1500, 112, 70, 60);
  auto exam = b.Build();
  exam->Row(5).comment.Assign("cuff");
  exam->Row(3).comment.Assign("walk, then rest");
  TProgRec& h = exam->header;
  h.patId.Assign("AB12");
  h.patName.Assign("Ivanov I.I.");
  h.startDate = {16, 12, 2026};
  h.trials = 5;
  exam->patient.Set(TPatField::NumISTBOL, "H-77");
  exam->patient.Set(TPatField::Address, "12 Long Road, Townsville");
  exam->patient.Set(TPatField::Age, "46");
  exam->patient.Set(TPatField::Sex, "f");
  exam->patient.Set(TPatField::Doctor, "Dr Baker");
  exam->patient.Set(TPatField::KachSna, "poor");
  exam->testPairs[0] = {128, 84, 132, 86};
  exam->testPairs[4] = {120, 80, 118, 79};
  exam->stepCorr = 6;
  exam->testCorrEnabled = 1;
  return exam;
}

}  // namespace sfygox::testing
