/*
 * Writes an exam as a text table, plus one text file per reading that has a stored raw record.
 * File names are chosen before the table is written, because the table ends with their list; the
 * raw files follow, loaded one by one from the data file. That list is later the sole record of
 * which raw files belong to the table, so clearing reads it back before deleting anything. The
 * shared status carries the outcome from step to step.
 */
#include "formats/csv_exporter.h"

#include <algorithm>

#include "formats/text_lines.h"
#include "kvf/exam_data.h"
#include "kvf/kvf_file.h"
#include "process/meas_process.h"

namespace sfygox {
namespace {

// Alternative names tried for the raw-process files of one export before it gives up.
constexpr int kRawNameAlternatives = 99;
constexpr std::string_view kRawExtension = ".CSV";

// A name the table may list: the 8-character base and the extension, no folder.
bool IsRawFileName(const std::string& name) {
  // The names come from a text file and are used to delete files, so a name with a folder
  // separator or a leading point is refused. The length must be 8 + 4 = 12.
  return name.size() == 8 + kRawExtension.size() && name.ends_with(kRawExtension) && name[0] != '.' &&
         name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

// The names must stay in the order in which ExtendedFields writes the values. The closing comma
// joins them to the time columns.
constexpr const char* kExtendedColumns =
    "MsrCaus,Vbat,BfrTsr1,BfrAct,BfrX,BfrY,BfrZ,BfrZ1,BfrNCh,BfrTpr,AftTsr2,AftAct,AftX,AftY,AftZ,AftZ1,AftNCh,"
    "MAPOpt,MAPSN,";

// Each field brings its own comma, so a line is built by joining fields and its last part is added
// without this function.
std::string Field(long long v) { return std::to_string(v) + ","; }

// Time of day as written by both text exports: whole hours and the remaining minutes of the row's time.
std::string HoursAndMinutes(int16_t time) { return Field(time / 60) + Field(time % 60); }

std::string ExtendedFields(const TExtRow& e) {
  std::string s = Field(e.cause) + Field(e.vbat) + Field(e.mapBeforeTsr1) + Field(e.mapBeforeActivity);
  for (uint8_t a : e.anglesBefore) s += Field(a);
  s += Field(e.posChangesBefore) + Field(e.tempBefore) + Field(e.mapAfterTsr2) + Field(e.mapAfterActivity);
  for (uint8_t a : e.anglesAfter) s += Field(a);
  s += Field(e.posChangesAfter) + Field(e.optionCase) + Field(e.sensorSerial);
  return s;
}

}  // namespace

TCsvExporter::TCsvExporter(const std::string& folder, TKVFFile* dataFile) : TExporter(folder, dataFile, ".RPT") {}

// With 120 rows d is 3, so base name "ABCDEFGH" and row 7 give "ABCDE007", and "AB" gives
// "AB___007". Alternative 2 overwrites the end of the name part: "ABC~2007". Even "~99" fits the 4
// characters left when d is 4.
std::string TCsvExporter::RawFileName(int row, int alternative) const {
  const int rows = exam_ ? exam_->RowCount() : 0;
  const std::size_t d = rows >= 1000 ? 4 : rows >= 100 ? 3 : 2;
  std::string name = BaseName();
  name.resize(8 - d, '_');
  if (alternative > 0) {
    const std::string mark = "~" + std::to_string(alternative);
    name = name.substr(0, name.size() - mark.size()) + mark;
  }
  std::string number = std::to_string(row & 2047);
  if (number.size() < d) number.insert(0, d - number.size(), '0');
  return name + number;
}

// Skips everything up to the title line, then takes the text after the first comma:
// "12,ABCDE007.CSV" gives "ABCDE007.CSV". A table that cannot be read gives an empty list.
std::vector<std::string> TCsvExporter::ListedRawFiles() const {
  std::vector<std::string> names;
  std::string text;
  if (ReadWholeFile(TargetPath(), text) != TFileRead::Ok) return names;
  TLineReader lines(text);
  std::string line;
  bool listed = false;
  while (lines.Next(line)) {
    if (!listed) {
      listed = line == kRawFilesTitle;
      continue;
    }
    const std::size_t comma = line.find(',');
    const std::string name = comma == std::string::npos ? std::string() : line.substr(comma + 1);
    if (IsRawFileName(name)) names.push_back(name);
  }
  return names;
}

void TCsvExporter::ClearTarget() {
  const std::vector<std::string> own = ListedRawFiles();  // read before the table goes
  TExporter::ClearTarget();
  // If the table could not be removed, its raw files stay too, and its list remains true.
  if (status_ != kExportOk) return;
  for (const std::string& name : own) {
    const std::string path = folder_ + name;
    if (PathExists(path)) status_ = RemoveFile(path) ? kExportOk : kExportFileError;
  }
}

// Collects the readings with a stored wave. The row index forms the file name, while the reading
// number finds the wave.
bool TCsvExporter::ChooseRawNames() {
  rawFiles_.clear();
  std::vector<TRawFile> files;
  for (int i = 1; i <= exam_->RowCount(); ++i) {
    const TReadingRow& r = exam_->Row(i);
    if (r.kind == kRowReading && dataFile_->WaveStored(r.number)) files.push_back({i, r.number, {}});
  }
  for (int k = 0; k <= kRawNameAlternatives; ++k) {
    // One alternative must be free for all files at once, so the names of an export share the same
    // name part. Without any files the first try succeeds with an empty list.
    const bool free = std::none_of(files.begin(), files.end(), [&](const TRawFile& f) {
      return PathExists(folder_ + RawFileName(f.row, k) + std::string(kRawExtension));
    });
    if (!free) continue;
    for (TRawFile& f : files) f.name = RawFileName(f.row, k) + std::string(kRawExtension);
    rawFiles_ = std::move(files);
    return true;
  }
  return false;
}

void TCsvExporter::Write() {
  TTextWriter out;
  if (!OpenTarget(out)) return;
  const TExamData& x = *exam_;
  const TProgRec& h = x.header;
  WriteHeadLines(out, x, kOwnTableSignature);
  out.Line(std::to_string(BPInfoGetActiveStart(h)));
  out.Line(std::to_string(BPInfoGetActiveEnd(h)));
  out.Line(std::to_string(BPInfoGetSpecialStart(h)));
  out.Line(std::to_string(BPInfoGetSpecialEnd(h)));
  out.Line("<<<Text Data>>>");
  for (TPatField f : {TPatField::NumISTBOL, TPatField::Otd, TPatField::Palata, TPatField::preComment,
                      TPatField::Address, TPatField::Phone, TPatField::Age, TPatField::Sex, TPatField::Height,
                      TPatField::Weight})
    out.Line(x.patient.Get(f));
  out.Line();  // the risk-factor field is not carried by the table
  for (TPatField f : {TPatField::Reason2, TPatField::Doctor, TPatField::Physician, TPatField::LPU,
                      TPatField::Terapiya, TPatField::RukaIMang, TPatField::KachSna})
    out.Line(x.patient.Get(f));
  out.Line();
  out.Line();
  out.Line("<<<BPM Data>>>");
  out.Line(std::to_string(x.RowCount()));
  out.Line("0");
  out.Line(std::string("N,SYS,MBP,DIA,HRT,") + (x.extRowsPresent ? kExtendedColumns : "") +
           "TIME_h,TIME_m,TIME_s,ERR,EDSTAT,Comment");
  for (int i = 1; i <= x.RowCount(); ++i) {
    const TReadingRow& r = x.Row(i);
    if (r.kind == kRowReading) {
      // The cast writes the 16-bit number as unsigned: a stored -1 appears as 65535.
      std::string line = Field(static_cast<uint16_t>(r.number)) + Field(r.sys) + Field(r.mbp) + Field(r.dia) +
                         Field(r.hr);
      if (x.extRowsPresent) line += ExtendedFields(x.ExtRow(i));
      // Hours are not wrapped at midnight: a row time of 1530 is written as 25 and 30.
      line += HoursAndMinutes(r.time) + Field(r.seconds) + Field(ErrorReportCode(r.error));
      out.Line(line + EditStatusAndComment(r.editCode.Text(), r.comment.Text()));
    } else if (r.kind == kRowEvent) {
      // An event line starts with 0 in the place of the reading number and carries its flag
      // instead of measured values.
      out.Line("0," + Field(r.flag) + HoursAndMinutes(r.time) + Field(r.seconds) + r.comment.Text());
    }
  }
  WriteTestBlock(out, x);
  if (!rawFiles_.empty()) {
    out.Line(kRawFilesTitle);
    for (const TRawFile& f : rawFiles_) out.Line(Field(static_cast<uint16_t>(f.number)) + f.name);
  }
  FinishTarget(out);
}

void TCsvExporter::Execute(uint8_t rawMode) {
  if (TargetExists()) {
    status_ = kExportTargetExists;
    return;
  }
  // Must come before Write, which lists the chosen names at the end of the table.
  if (exam_ && !ChooseRawNames()) {
    status_ = kExportTargetExists;  // every name this record could take belongs to other files
    return;
  }
  Write();
  if (status_ != kExportOk) return;
  bool rawFileFailed = false;
  for (const TRawFile& f : rawFiles_) {
    std::unique_ptr<TMeasProcess> p = dataFile_->LoadWave(f.number);
    const uint8_t code = dataFile_->Code();
    if (code != 0 || !p) {
      // A raw record that cannot be loaded ends the export with the reason instead of a silent success.
      status_ = code == 16 ? kExportBadRawRecord : code != 0 ? code : kExportFileError;
      return;
    }
    if (!WriteRawProcess(*p, folder_ + f.name, rawMode)) rawFileFailed = true;
  }
  // A raw-process file that could not be written is reported; the others were still written.
  status_ = rawFileFailed ? kExportFileError : kExportOk;
}

bool TCsvExporter::WriteRawProcess(const TMeasProcess& p, const std::string& path, uint8_t rawMode) const {
  TTextWriter out;
  // The name was chosen free: a file that took it meanwhile is not overwritten.
  if (!out.Open(path, TCreateMode::Exclusive)) return false;
  const bool physical = rawMode == 0;
  // The steps are scaled by the first array's factor; without arrays the factor is 1, so the
  // numbers stay as stored.
  const float scale = p.NumOfArrays() >= 1 ? p.ArrayScale(1) : 1.0f;
  const TProcessBlock& b = p.block;
  out.Line("[STEPS]");
  // The stored count is limited to the capacity of the array, since a larger one would read past
  // its end. The peak and notch counts below are also kept from going negative.
  const int steps = std::min<int>(b.stepCount, kMaxSteps);
  for (int s = 0; s < steps; ++s) {
    const TProcessStep& st = b.steps[static_cast<std::size_t>(s)];
    std::string line = std::to_string(st.start) + ", " + std::to_string(st.finish) + ", ";
    if (physical)
      line += FixedText(st.press * static_cast<double>(scale), 3, 2) + ", " +
              FixedText(st.ampl * static_cast<double>(scale), 2, 2);
    else
      line += std::to_string(st.press) + ", " + std::to_string(st.ampl);
    out.Line(line);
  }
  out.Line();
  out.Line("[PEAKS]");
  for (int k = 0; k < std::clamp<int>(b.peakCount, 0, kMaxPeaks); ++k)
    out.Line(std::to_string(static_cast<uint16_t>(b.peaks[static_cast<std::size_t>(k)])));
  out.Line();
  out.Line("[R_NOTCHES]");
  for (int k = 0; k < std::clamp<int>(b.rNotchCount, 0, kMaxPeaks); ++k)
    out.Line(std::to_string(static_cast<uint16_t>(b.rNotches[static_cast<std::size_t>(k)])));
  out.Line();
  out.Line("[WAVES]");
  const int arrays = std::min<int>(p.NumOfArrays(), kMaxArrays);
  for (int s = 0; s < p.NumOfSamples(); ++s) {
    std::string line;
    // Arrays are numbered from 1 but samples from 0. Each line holds one sample of every array
    // written.
    for (int a = 1; a <= arrays; ++a) {
      if (a > 1) line += ", ";
      line += physical ? FixedText(p.SampleR(a, s), 4, 2) : std::to_string(p.SampleI(a, s));
    }
    out.Line(line);
  }
  return out.Close();
}

}  // namespace sfygox
