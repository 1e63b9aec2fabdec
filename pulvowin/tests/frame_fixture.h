// What the frame's tests share: the application object, a message box that records the texts and answers
// the questions, a device library of the test's own with exams held in memory, and settings rooted in a
// fresh temporary folder.
#pragma once

#include "exam/analysis_library.h"
#include "exam/bp_param_manager.h"
#include "exam_library.h"
#include "program_forms.h"
#include "settings/bp_config.h"
#include "settings/tests/sandbox.h"
#include "ui/message_box.h"
#include "ui/tests/message_recorder.h"
#include "util/codepage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <mutex>

namespace pulvo::test {

// The one application object of a test program.
inline QApplication& App() {
  static int argc = 1;
  static char name[] = "pulvowin_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// One reading of a fake exam.
struct FakeReading {
  int16_t Time;
  int16_t Sys, Dia, Mbp, Hr;
  TMeasQuality Quality = mq_Reliable;
  bool IsWave = false;
};

// A data file as the fake library knows it.
struct FakeExam {
  QString Family = QStringLiteral("Ivanova");
  QString First = QStringLiteral("Anna");
  QString Middle = QStringLiteral("Petrovna");
  QString PatId = QStringLiteral("Y3F01");
  TDateLib Start{15, 3, 2024};
  int16_t TimeInit = 9 * 60 + 30;
  uint16_t Age = 54;
  std::vector<FakeReading> Readings = {{570, 132, 84, 100, 72}, {600, 128, 80, 96, 70},
                                       {630, 141, 88, 106, 75, mq_Error}};
  int TimeSeqIdx = 0;
  int AortaLen = 0;
  bool PatDataOk = true;
  bool MeasInfoOk = true;
  bool Changed = false;
  // The pulse-wave values were calculated and stored; a file that may not be written refuses every
  // write (the calculation's own and UpdateKVFFile) with 19.
  bool ExtCalculated = true;
  bool Writable = true;
  QString Lpu;
  QString Physician;
  QString Resume;
  std::optional<TAnalyseSettings> Analyse;
};

// A device library with its exams in memory, keyed by path, for the frame and for the parameter catalogue
// (the start-up's catalogue is made over it while it lives). Every call is noted.
class FakeLibrary : public TExamLibrary, public TAnalysisLibrary {
 public:
  FakeLibrary() {
    SetExamLib(this);
    CreateBPParamManager(*this);
  }
  ~FakeLibrary() override {
    SetExamLib(nullptr);
    FreeBPParamManager();
  }

  std::map<QString, FakeExam> Files;
  // Paths whose open fails with the status.
  std::map<QString, uint8_t> OpenFailures;
  // The import: the file to import and the request; true when imported (then it fills NewName).
  std::function<bool(const QString& file, TImportRec& request)> Importer;
  std::vector<int32_t> Freed;
  std::vector<int32_t> Updated;
  QStringList Calls;

  // The handles now open, by path.
  QStringList OpenPaths() const {
    std::lock_guard lock(FMutex);
    QStringList paths;
    for (const auto& [h, path] : FOpen) paths << path;
    return paths;
  }
  FakeExam* ExamOf(int32_t h) {
    auto it = FOpen.find(h);
    return it == FOpen.end() ? nullptr : &Files[it->second];
  }

  uint8_t GetCurrentWizardState() override { return FState; }

  int32_t OpenKVFFile(const QString& path) override {
    std::lock_guard lock(FMutex);
    Calls << QStringLiteral("OpenKVFFile ") + path;
    if (auto failure = OpenFailures.find(path); failure != OpenFailures.end()) return Fail(failure->second, -1);
    if (Files.find(path) == Files.end()) return Fail(31, -1);
    const int32_t h = FNextHandle++;
    FOpen[h] = path;
    return Ok(h);
  }
  // Opens any file it knows, whatever OpenFailures says of the open for writing.
  int32_t OpenKVFFileReadOnly(const QString& path) override {
    std::lock_guard lock(FMutex);
    Calls << QStringLiteral("OpenKVFFileReadOnly ") + path;
    if (Files.find(path) == Files.end()) return Fail(31, -1);
    const int32_t h = FNextHandle++;
    FOpen[h] = path;
    FReadOnly.insert(h);
    return Ok(h);
  }
  bool FreeKVFFile(int32_t h) override {
    std::lock_guard lock(FMutex);
    Freed.push_back(h);
    FReadOnly.erase(h);
    return FOpen.erase(h) > 0 ? true : Fail(30, false);
  }
  bool UpdateKVFFile(int32_t h) override {
    Updated.push_back(h);
    if (!Handle(h)) return false;
    if (FReadOnly.count(h) > 0 || !ExamOf(h)->Writable) return Fail(19, false);
    ExamOf(h)->Changed = false;
    return true;
  }
  bool KVFDataChanged(int32_t h) override {
    FakeExam* exam = ExamOf(h);
    return Handle(h) && exam->Changed;
  }
  bool EvaluateExam(int32_t h) override { return Handle(h); }
  bool ExamEvaluated(int32_t h) override { return Handle(h); }
  bool CalcExtParams(int32_t h) override {
    if (!Handle(h)) return false;
    FakeExam& exam = *ExamOf(h);
    exam.ExtCalculated = true;
    // The calculation writes its marks into the file; a read-only handle keeps them in memory.
    return exam.Writable || FReadOnly.count(h) > 0 ? true : Fail(19, false);
  }
  bool ExtParamsCalculated(int32_t h) override { return Handle(h) && ExamOf(h)->ExtCalculated; }
  int GetTimeSeqValidedMeasIdx(int32_t h) override { return Handle(h) ? ExamOf(h)->TimeSeqIdx : -1; }

  bool GetPatData(int32_t h, TPatDataLib& data) override {
    if (!Handle(h) || !ExamOf(h)->PatDataOk) return false;
    LibStrPCopy(data._LPU, ToLibText(ExamOf(h)->Lpu));
    LibStrPCopy(data._Physician, ToLibText(ExamOf(h)->Physician));
    return true;
  }
  bool SetPatData(int32_t h, TPatDataLib& data) override {
    if (!Handle(h)) return false;
    ExamOf(h)->Lpu = FromLibText(data._LPU);
    ExamOf(h)->Physician = FromLibText(data._Physician);
    return true;
  }
  bool GetMeasInfo(int32_t h, TBPInfoLib& info) override {
    if (!Handle(h) || !ExamOf(h)->MeasInfoOk) return false;
    const FakeExam& exam = *ExamOf(h);
    LibStrPCopy(info._PatID, ToLibText(exam.PatId));
    LibStrPCopy(info._PatName, ToLibText(exam.Family));
    info._DateInit = exam.Start;
    info._TimeInit = exam.TimeInit;
    info._PatAge = exam.Age;
    info._ActivePeriodFrom = 420;
    info._ActivePeriodTo = 1320;
    info._SpecialPeriodFrom = 480;
    info._SpecialPeriodTo = 540;
    info._MorningPeriodFrom = 300;
    info._MorningPeriodTo = 360;
    return true;
  }
  bool GetFullPatientName(int32_t h, TFullPatientNameLib& name) override {
    if (!Handle(h)) return false;
    LibStrPCopy(name._FamilyName, ToLibText(ExamOf(h)->Family));
    LibStrPCopy(name._FirstName, ToLibText(ExamOf(h)->First));
    LibStrPCopy(name._MiddleName, ToLibText(ExamOf(h)->Middle));
    return true;
  }
  int GetMeasCount(int32_t h) override { return Handle(h) ? static_cast<int>(ExamOf(h)->Readings.size()) : 0; }
  bool GetMeasRec(int32_t h, int idx, TMeasRecLib& rec) override {
    if (!Handle(h) || idx < 1 || idx > GetMeasCount(h)) return Fail(34, false);
    const FakeReading& r = ExamOf(h)->Readings[static_cast<size_t>(idx - 1)];
    rec._MeasNum = static_cast<int16_t>(idx);
    rec._Time = r.Time;
    rec._MeasRecType = 1;
    rec._SYS = r.Sys;
    rec._DIA = r.Dia;
    rec._MBP = r.Mbp;
    rec._HRT = r.Hr;
    rec._Quality = r.Quality;
    rec._MeasCause = mcPlanned;
    rec._IsWave = r.IsWave ? SFX_TRUE : SFX_FALSE;
    return true;
  }
  void WriteAnalyseSettingsToFile(const TAnalyseSettings& settings, int32_t h) override {
    if (Handle(h)) ExamOf(h)->Analyse = settings;
  }
  int GetAortaLen(int32_t h) override { return Handle(h) ? ExamOf(h)->AortaLen : 0; }
  int GetRptFileVersion(const QString&) override { return 0; }
  bool ImportData(TImportRec& request) override {
    Calls << QStringLiteral("ImportData ") + FromLibPath(request.FileName);
    if (!Importer) return Fail(55, false);
    return Importer(FromLibPath(request.FileName), request) ? Ok(true) : Fail(FImportFailure, false);
  }
  bool InitBTLib() override {
    Calls << QStringLiteral("InitBTLib");
    return true;
  }
  bool InitHIDLib() override {
    Calls << QStringLiteral("InitHIDLib");
    return true;
  }
  void CloseBTLib() override { Calls << QStringLiteral("CloseBTLib"); }
  void CloseHIDLib() override { Calls << QStringLiteral("CloseHIDLib"); }

  // ---- What the examination window reads of a reading ----
  bool GetResumeData(int32_t h, QString& text) override {
    if (!Handle(h)) return false;
    text = ExamOf(h)->Resume;
    return true;
  }
  bool SetResumeData(int32_t h, const QString& text) override {
    if (!Handle(h)) return false;
    ExamOf(h)->Resume = text;
    return true;
  }
  int GetMeasType(int32_t h, int idx) override { return Reading(h, idx) != nullptr ? 1 : 0; }
  int GetMeasTime(int32_t h, int idx) override {
    const FakeReading* r = Reading(h, idx);
    return r != nullptr ? r->Time : -1;
  }
  bool WaveExist(int32_t h, int idx) override {
    const FakeReading* r = Reading(h, idx);
    return r != nullptr && r->IsWave;
  }
  // A raw record opens for every reading that has one; its handle is the row's number plus 1000.
  int32_t OpenMeasProcess(int32_t h, int idx) override { return WaveExist(h, idx) ? 1000 + idx : -1; }
  bool FreeMeasProcess(int32_t process) override { return process > 1000; }
  bool IsValueInFile(int32_t h, TValue kind) override {
    return Handle(h) && (kind == viSYS || kind == viDIA || kind == viMBP || kind == viHRT);
  }
  bool IsValueValid(int32_t h, int idx, TValue kind) override {
    return Reading(h, idx) != nullptr && IsValueInFile(h, kind);
  }
  float GetCorrectedMeasValueR(int32_t h, int idx, TValue kind) override {
    const FakeReading* r = Reading(h, idx);
    if (r == nullptr) return -1;
    switch (kind) {
      case viSYS: return r->Sys;
      case viDIA: return r->Dia;
      case viMBP: return r->Mbp;
      case viHRT: return r->Hr;
      default: return -1;
    }
  }
  bool isDayTime(int32_t h, int idx) override {
    const FakeReading* r = Reading(h, idx);
    return r != nullptr && r->Time % 1440 >= 420 && r->Time % 1440 <= 1320;
  }

  // ---- What the parameter catalogue reads ----
  bool GetCalcParamInfo(int, int, int, TCalcParamInfo&) override { return false; }
  bool GetCalcParamValueByDay(int32_t, int, int, int, int, int16_t, TCalcParamValue&) override { return false; }
  int GetParamBoundValue(int32_t, int, int, int, int) override { return -1; }
  bool IsValueValid(int32_t h, int idx, int kind) override { return IsValueValid(h, idx, static_cast<TValue>(kind)); }
  bool IsValueInFile(int32_t h, int kind) override { return IsValueInFile(h, static_cast<TValue>(kind)); }
  double GetCorrectedMeasValueR(int32_t h, int idx, int kind) override {
    return GetCorrectedMeasValueR(h, idx, static_cast<TValue>(kind));
  }
  bool isSpecTime(int32_t, int) override { return false; }
  bool InProperInterval(int32_t h, int idx, int area) override {
    return area == 0 || (area == 1 && isDayTime(h, idx)) || (area == 2 && !isDayTime(h, idx));
  }
  void ReadAnalyseSettings(int32_t, TAnalyseSettings&) override {}

  // The status an import that the Importer refuses leaves.
  void SetImportFailure(uint8_t status) { FImportFailure = status; }

 private:
  template <typename T>
  T Ok(T value) {
    FState = 0;
    return value;
  }
  template <typename T>
  T Fail(uint8_t state, T value) {
    FState = state;
    return value;
  }
  bool Handle(int32_t h) { return FOpen.count(h) > 0 ? Ok(true) : Fail(30, false); }
  const FakeReading* Reading(int32_t h, int idx) {
    if (!Handle(h)) return nullptr;
    const std::vector<FakeReading>& readings = ExamOf(h)->Readings;
    if (idx < 1 || idx > static_cast<int>(readings.size())) return Fail(34, nullptr);
    return &readings[static_cast<size_t>(idx - 1)];
  }

  mutable std::mutex FMutex;
  std::map<int32_t, QString> FOpen;
  std::set<int32_t> FReadOnly;
  int32_t FNextHandle = 1;
  uint8_t FState = 0;
  uint8_t FImportFailure = 27;
};

// The settings' own sandbox (every store in a fresh temporary folder: the user's and the machine's key
// stores and the program folder), with the application object and a few file helpers.
class SettingsSandbox : public ::pulvo::SettingsSandbox {
 protected:
  void SetUp() override {
    App();
    ::pulvo::SettingsSandbox::SetUp();
  }

  using ::pulvo::SettingsSandbox::Path;
  QString Path(const QString& relative) const { return dir_.filePath(relative); }
  // Makes a folder below the sandbox and gives its path with a trailing "/".
  QString MakeFolder(const QString& relative) const {
    QDir().mkpath(Path(relative));
    return Path(relative) + u'/';
  }
  static void WriteFile(const QString& path, const QByteArray& content = "x") {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
  }
  static QStringList Lines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (QString& line : lines) line = line.trimmed();
    return lines;
  }
};

}  // namespace pulvo::test
