// What a caller of the library needs in the export tests: records with their own text buffers, a private
// copy of sample files (an open file is held exclusively, and the tests run side by side), and a file opened
// for the length of a test.
#pragma once

#include <sfygox/sfygox.h>

#include <gtest/gtest.h>

#include <stdlib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace caller {

namespace fs = std::filesystem;

inline const fs::path kSamples = PULVO_SAMPLE_DIR;
inline const fs::path kFixtures = PULVO_FIXTURE_DIR;

// The samples: readings with raw records (pressure, ECG, tones), pressure only, pressure and ECG, readings
// without raw records.
inline constexpr const char* kWithEcgAndTones = "DIP00001.kvf";
inline constexpr const char* kPressureOnly = "NDP00002.kvf";
inline constexpr const char* kPressureAndEcg = "NPK00003.kvf";
inline constexpr const char* kReadingsOnly = "WCM00004.kvf";

// A whole file's bytes, read and written.
using Bytes = std::vector<char>;

inline Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const fs::path& path, const Bytes& b) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(b.data(), static_cast<std::streamsize>(b.size()));
}

// A folder of its own for one test, removed with everything in it at the end.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "pulvo_api_XXXXXX").string();
    path_ = ::mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }
  // A copy of a sample (or fixture) file; answers its path.
  std::string Copy(const fs::path& from, const std::string& as = {}) const {
    const fs::path to = path_ / (as.empty() ? from.filename().string() : as);
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    return to.string();
  }

 private:
  fs::path path_;
};

// A KVF file open under a handle for the length of a test.
class OpenFile {
 public:
  explicit OpenFile(const std::string& path) : h_(OpenKVFFile(path.c_str())) {}
  ~OpenFile() {
    if (h_ > 0) FreeKVFFile(h_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int32_t h() const { return h_; }

 private:
  int32_t h_;
};

template <size_t N>
using Buf = std::array<char, N>;

struct BPInfo {
  Buf<SFX_BPINFO_MONTYPE_SIZE> monType{};
  Buf<SFX_BPINFO_MONTYPESHRT_SIZE> monTypeShrt{};
  Buf<SFX_BPINFO_MONVERSION_SIZE> monVersion{};
  Buf<SFX_BPINFO_EMERGENCYVER_SIZE> emergency{};
  Buf<SFX_BPINFO_PATID_SIZE> patId{};
  Buf<SFX_BPINFO_PATNAME_SIZE> patName{};
  TAddBPInfo add{};
  SfxBPInfoLib rec{};
  BPInfo() { Point(); }
  BPInfo(const BPInfo& o)
      : monType(o.monType), monTypeShrt(o.monTypeShrt), monVersion(o.monVersion), emergency(o.emergency),
        patId(o.patId), patName(o.patName), add(o.add), rec(o.rec) {
    Point();
    if (o.rec._AddBPInfoP == &o.add) rec._AddBPInfoP = &add;
  }
  BPInfo& operator=(const BPInfo&) = delete;

 private:
  void Point() {
    rec._MonType = monType.data();
    rec._MonTypeShrt = monTypeShrt.data();
    rec._MonVersion = monVersion.data();
    rec._EmergencyVer = emergency.data();
    rec._PatID = patId.data();
    rec._PatName = patName.data();
  }
};

struct MeasRec {
  Buf<SFX_MEASREC_COMMENT_SIZE> comment{};
  Buf<SFX_MEASREC_MONERRSTR_SIZE> errStr{};
  Buf<SFX_MEASREC_MONERRSTRSHRT_SIZE> errShort{};
  Buf<SFX_MEASREC_ERRCODESTR_SIZE> errCode{};
  Buf<SFX_MEASREC_EDITSTATUS_SIZE> edit{};
  SfxMeasRecLib rec{};
  MeasRec() {
    rec._Comment = comment.data();
    rec._MonErrStr = errStr.data();
    rec._MonErrStrShrt = errShort.data();
    rec._ErrCodeStr = errCode.data();
    rec._EditStatus = edit.data();
  }
};

struct PatData {
  std::array<Buf<80>, 17> fields{};
  SfxPatDataLib rec{};
  PatData() {
    char** members[] = {&rec._NumISTBOL, &rec._Otd,      &rec._Palata,    &rec._preComment, &rec._Address,
                        &rec._Phone,     &rec._Age,      &rec._Sex,       &rec._Height,     &rec._Weight,
                        &rec._Reason2,   &rec._Doctor,   &rec._Physician, &rec._LPU,        &rec._Terapiya,
                        &rec._RukaIMang, &rec._KachSna};
    for (size_t i = 0; i < 17; ++i) *members[i] = fields[i].data();
  }
};

struct FullName {
  Buf<SFX_FULLNAME_PART_SIZE> family{}, first{}, middle{};
  SfxFullPatientNameLib rec{family.data(), first.data(), middle.data()};
};

struct ArcPatInfo {
  Buf<SFX_ARCPAT_FILENAME_SIZE> fileName{};
  Buf<SFX_ARCPAT_PATNAME_SIZE> patName{};
  Buf<SFX_ARCPAT_PATID_SIZE> patId{};
  SfxArcPatInfo rec{};
  ArcPatInfo() {
    rec._FileName = fileName.data();
    rec._PatName = patName.data();
    rec._PatID = patId.data();
  }
};

struct EditStatusDef {
  Buf<SFX_EDITSTATUS_CODE_SIZE> code{};
  Buf<SFX_EDITSTATUS_DESCRIPTION_SIZE> description{};
  SfxEditStatusDef rec{};
  EditStatusDef() {
    rec._BPEditCode = code.data();
    rec._Description = description.data();
  }
};

struct CalcParamInfo {
  Buf<SFX_CALCINFO_PARAMNAME_SIZE> name{};
  Buf<SFX_CALCINFO_PARAMDIM_SIZE> dim{};
  Buf<SFX_CALCINFO_SVALNAME_SIZE> valName{};
  Buf<SFX_CALCINFO_SVALNAMESHRT_SIZE> valShort{};
  Buf<SFX_CALCINFO_STIMEARNAME_SIZE> areaName{};
  Buf<SFX_CALCINFO_STIMEARNAMESHRT_SIZE> areaShort{};
  SfxCalcParamInfo rec{};
  CalcParamInfo() {
    rec._ParamName = name.data();
    rec._ParamDim = dim.data();
    rec._SValName = valName.data();
    rec._SValNameShrt = valShort.data();
    rec._STimeArName = areaName.data();
    rec._STimeArNameShrt = areaShort.data();
  }
};

struct CalcParamValue {
  Buf<SFX_CALCVALUE_PARAMSTIME_SIZE> time{};
  Buf<SFX_CALCVALUE_PARAMSZAK_SIZE> grade{};
  Buf<SFX_CALCVALUE_PARAMSBND_SIZE> bound{};
  SfxCalcParamValue rec{};
  CalcParamValue() {
    rec._ParamSTime = time.data();
    rec._ParamSZak = grade.data();
    rec._ParamSBnd = bound.data();
  }
};

struct ExtBPInfo {
  Buf<SFX_EXTINFO_TEXT_SIZE> rev1{}, rev2{}, letters{};
  SfxExtBPInfo rec{};
  ExtBPInfo() {
    rec._RevText1 = rev1.data();
    rec._RevText2 = rev2.data();
    rec._OptionLetters = letters.data();
  }
};

// The first row of an open file whose raw record is stored, 0 when none.
inline int32_t FirstRowWithWave(int32_t h) {
  for (int32_t i = 1; i <= GetMeasCount(h); ++i)
    if (WaveExist(h, i)) return i;
  return 0;
}

}  // namespace caller
