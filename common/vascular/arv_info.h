// TArvInfo: one open vascular exam. A vascular exam is one monitoring-data file that holds the readings
// taken for it, plus its side file (".arv", same base name) that lists which readings belong to the exam,
// at the arm or at the ankle, and on which side. The exam keeps the device library's handle of its data
// file, the ordered list of its measurements, the version its side file is written in, its lifecycle
// flags, and six collections of value results (arm and ankle, by side) computed lazily and cached until
// a measurement, an inclusion or the aorta length changes.
//
// Lifecycle: a new exam (nothing measured, not loaded); an exam being measured (monitor mode: its data
// file is the work file "TMP_ARVO.kvf" in the program folder, copied into the archive folder under the
// patient identifier when saved); a loaded exam (opened from a side file or data file, saved in place).
// User-interface thread only.
#pragma once

#include "exam/bp_param_manager.h"
#include "exam/exam_parser.h"
#include "vascular/arv_meas.h"
#include "vascular/value_results.h"
#include "vascular/vascular_classes.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>

namespace pulvo {

enum class TArvSaveResult { Saved, Failed, Cancelled };

class TArvInfo {
 public:
  TArvInfo();
  ~TArvInfo();
  TArvInfo(const TArvInfo&) = delete;
  TArvInfo& operator=(const TArvInfo&) = delete;

  // A new exam: no data file, no measurements, version 2.0, monitor mode, nothing to save, fresh
  // collections.
  void Clear();
  // Opens an exam from a data or side file name: its data file (".kvf") and the measurements of its side
  // file (".arv"; none when missing, read as version 1.0). False, with LastError naming the file and why,
  // when the data file cannot be opened, or when the side file cannot be read, is damaged (no settings
  // text, impossible counts, a mode or side the exam does not know, or a reading that is not one of the
  // data file's blood-pressure readings) or is of a version this program does not know (which it never
  // rewrites). Nothing is open after a failure.
  bool Load(const QString& fileName);
  // Saves the exam. A measured exam is copied from the work file into the archive folder (setting ArcPath)
  // as <patient identifier>.kvf, its side file beside it; a loaded exam writes its side file beside its
  // own data file. An archive file of that identifier that is not this exam's own earlier save is replaced
  // only when OnConfirmReplace agrees (Cancelled otherwise). Without an open data file nothing is written.
  TArvSaveResult Save();
  // Writes the side file in the exam's version. False, with LastError set, when it could not be written.
  bool SaveToIni(const QString& iniFileName);

  // Opens the data file (closing the one open), evaluates it and computes its pulse-wave values when they
  // are missing; on failure the file is closed again. The measurement list stays as it is.
  bool OpenKVF_(const QString& path);
  // Frees the open data file; true when none was open. The measurement list stays as it is.
  bool CloseKVF_();
  // The path of the open data file (empty when none).
  const QString& KVFFileName() const { return FKVFFileName; }

  int32_t KVFFileHandler() const { return FKVFFileHandler; }
  // Another handle clears the measurement list (the old file is not closed).
  void SetKVFFileHandler(int32_t handle);
  bool NewExam() const { return FNewExam; }
  // True makes the exam new (Clear).
  void SetNewExam(bool value);
  bool MustSave() const { return FMustSave; }
  void SetMustSave(bool value) { FMustSave = value; }
  bool MonitorMode() const { return FMonitorMode; }
  const QString& WorkKVFFileName() const { return FWorkKVFFileName; }
  const TArvFileVersion& ArvFileVersion() const { return FArvFileVersion; }
  const TArvMeasList& MeasList() const { return *FArvMeasList; }
  TExamParser& ExamParser() { return FExamParser; }
  const QString& LastError() const { return FLastError; }

  // Asked before a save replaces a data file of the archive that is not this exam's; true replaces it.
  std::function<bool(const QString& fileName)> OnConfirmReplace;

  // ---- Measurements ----
  int AddMeas(std::unique_ptr<TArvMeas> meas);
  int InsertMeas(std::unique_ptr<TArvMeas> meas);
  void Delete(int index);
  int MeasCount() const { return FArvMeasList->Count(); }
  TArvMeas* Meas(int index) const { return FArvMeasList->GetItem(index); }
  bool GetMeasEnabled(int index) const;
  // Includes or excludes a measurement in its data file.
  void SetMeasEnabled(int index, bool value);
  // The first (or last) included measurement of exactly this mode and side; -1 when none.
  int GetMeasNum(TArvMeasMode mode, TArvSide side, bool getLast);
  // The reading of the upper middle value of a kind; -1 when none.
  int GetValueMeasNum(TArvMeasMode mode, TArvSide side, TValue value);
  // An included arm (ankle) measurement of unknown side exists.
  bool GetIsArmMeas();
  bool GetIsLegMeas();
  // The aorta length in cm stored with the data file (0 without a file or length).
  uint8_t GetAortaLen() const;
  // Stores a new aorta length and evaluates the file again; every collection is computed afresh.
  void SetAortaLen(uint8_t value);
  // The side of the data file's patient data (its arm), vsUnknown without a file.
  TArvSide GetFileSide();

  // ---- Values ----
  TValueResultCollection& GetValueResultCollections(TArvMeasMode mode, TArvSide side);
  void FillValueResult(TArvSide fileSide, TValueResult& result);
  void FillValueResultCollection(TValueResultCollection& collection);
  // The results of a kind, computed when needed; null when the kind is not in the collection.
  TValueResult* GetCalculatedMeasResults(TArvMeasMode mode, TArvSide side, TValue value);
  TMeasValue GetCalculatedValue(TArvMeasMode mode, TArvSide side, TValue value);
  // Repeatability of one kind, or of the whole collection for viALL.
  bool GetQuantumSatis(TArvMeasMode mode, TArvSide side, TValue value);
  int GetMeasResultsIntersection(TValueResultCollection& collection, TValue val1, TValue val2,
                                 std::vector<float>& list1, std::vector<float>& list2);
  // AIx75 of the collection with its class (ParamConclusion) and boundary text.
  bool CalcMean_75(TValueResultCollection& collection, TValue value, TBPParamValues& values);
  bool CalcCorrXY(TValueResultCollection& collection, TValue valX, TValue valY, TCorrRecord& record);
  // The largest oscillation amplitude of a reading's raw record; 0 when it has none.
  double MaxStepAmplitude(int32_t measNum) const;
  const TBounds& Mean75Bounds() const { return FMean_75_AIx; }

 private:
  // Every listed measurement names a blood-pressure reading of the open data file.
  bool ListedReadingsExist() const;
  // Marks the collections of a mode to be computed again.
  void InvalidateMode(TArvMeasMode mode);
  void InvalidateAll();
  void CreateCollections();
  // The archive file of the exam's identifier: may it be written?
  bool MayReplace(const QString& target);

  std::unique_ptr<TArvMeasList> FArvMeasList;
  int32_t FKVFFileHandler = -1;
  bool FNewExam = true;
  TArvFileVersion FArvFileVersion;
  bool FMustSave = false;
  bool FMonitorMode = true;
  QString FWorkKVFFileName;
  TExamParser FExamParser;
  std::array<std::array<std::unique_ptr<TValueResultCollection>, kArvSideCount>, kArvMeasModeCount>
      FValueResultCollections;
  TBounds FMean_75_AIx;
  QString FKVFFileName;
  // The archive file this exam was last saved to (a later save replaces it without asking).
  QString FSavedDataFile;
  QString FLastError;
  // The library's state when OpenKVF_ last failed.
  uint8_t FOpenFailure = 0;
};

// The file name an identifier gives in the archive: characters an identifier may not hold (anything but
// letters, digits, "-", "_" and "@") become "_", so that a name read from a file cannot reach outside the
// folder; an empty identifier gives "_".
QString ArchiveFileBaseName(const QString& patientId);

}  // namespace pulvo
