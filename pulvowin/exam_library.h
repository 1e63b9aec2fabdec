// What the main program asks of the device library. Every call of the frame goes through this one
// interface, so that the frame can be tested with a library of the test's own; ExamLib() is the real
// library unless a test put another one in its place.
//
// Texts are program texts; the implementation turns them into the library's Windows-1251 texts. Paths
// go to the library as the file system's bytes, unchanged.
#pragma once

#include "records/lib_records.h"
#include "settings/settings_records.h"

#include <QString>
#include <cstdint>

namespace pulvo {

class TExamLibrary {
 public:
  virtual ~TExamLibrary() = default;

  // The status byte of the last call.
  virtual uint8_t GetCurrentWizardState() = 0;

  // Files and exams: a handle from OpenKVFFile (-1 when it failed) until FreeKVFFile.
  virtual int32_t OpenKVFFile(const QString& path) = 0;
  // For reading only: nothing is ever written into the file, whatever is changed or computed.
  virtual int32_t OpenKVFFileReadOnly(const QString& path);
  virtual bool FreeKVFFile(int32_t h) = 0;
  virtual bool UpdateKVFFile(int32_t h) = 0;
  virtual bool KVFDataChanged(int32_t h) = 0;
  virtual bool EvaluateExam(int32_t h) = 0;
  virtual bool ExamEvaluated(int32_t h) = 0;
  virtual bool CalcExtParams(int32_t h) = 0;
  virtual bool ExtParamsCalculated(int32_t h) = 0;
  // The reading number from which the time order is broken: 0 none, -1 not checked or failed.
  virtual int GetTimeSeqValidedMeasIdx(int32_t h) = 0;

  virtual bool GetPatData(int32_t h, TPatDataLib& data) = 0;
  virtual bool SetPatData(int32_t h, TPatDataLib& data) = 0;
  virtual bool GetMeasInfo(int32_t h, TBPInfoLib& info) = 0;
  virtual bool GetFullPatientName(int32_t h, TFullPatientNameLib& name) = 0;
  virtual int GetMeasCount(int32_t h) = 0;
  virtual bool GetMeasRec(int32_t h, int idx, TMeasRecLib& rec) = 0;
  // Stores the analysis settings into the file's exam (the settings' own routine, which calls the
  // library once per value); a value the library refuses stays as the file had it.
  virtual void WriteAnalyseSettingsToFile(const TAnalyseSettings& settings, int32_t h) = 0;
  // The aorta length code stored in the file: 20 to 100, 0 when none is stored.
  virtual int GetAortaLen(int32_t h) = 0;

  // The kind of an RPT file: 1 to 3 for the known kinds, 0 for none.
  virtual int GetRptFileVersion(const QString& path) = 0;
  // Import of a foreign file into a new data file.
  virtual bool ImportData(TImportRec& request) = 0;

  // The Bluetooth and HID transports.
  virtual bool InitBTLib() = 0;
  virtual bool InitHIDLib() = 0;
  virtual void CloseBTLib() = 0;
  virtual void CloseHIDLib() = 0;

  // ---- What the examination window, its dialogs and the conclusion ask of an open exam ----------------
  // Each answers from SfygoX unless a test library puts its own answer in place.

  // The conclusion (at most 4094 characters come back); false when the library refuses it.
  virtual bool GetResumeData(int32_t h, QString& text);
  virtual bool SetResumeData(int32_t h, const QString& text);
  virtual bool SetFullPatientName(int32_t h, TFullPatientNameLib& name);
  virtual bool SetPatientAge(int32_t h, int age);
  virtual bool SetAortaLen(int32_t h, int length);
  // The monitor model and firmware worded for the language ("en", "ru" ...).
  virtual QString GetMonVersion(int32_t h, const QString& language);
  virtual bool ValidBPInitTime(TBPInfoLib& info);
  virtual int GetDayCount(int32_t h);

  // Rows: 1 a reading, 2 an event.
  virtual int GetMeasType(int32_t h, int idx);
  virtual int GetMeasTime(int32_t h, int idx);
  virtual bool WaveExist(int32_t h, int idx);
  // Where a time (minutes from midnight of the first day) lies: 0 not after the start, 1 free, 2 to 5 a
  // row stands there (3 and 5: with a comment).
  virtual int isDataOn(int32_t h, int minutes);
  virtual bool AddEvent(int32_t h, int minutes, int type, const QString& comment);
  virtual bool DeleteEvent(int32_t h, int idx);
  virtual bool EditMeasure(int32_t h, int idx, const QString& editCode, const QString& comment);
  virtual bool EditEvent(int32_t h, int idx, int type, const QString& comment);
  virtual bool GetEditStatusDef(int status, TEditStatusDef& def);

  // Values of readings.
  virtual bool IsValueInFile(int32_t h, TValue kind);
  virtual bool IsValueValid(int32_t h, int idx, TValue kind);
  virtual float GetCorrectedMeasValueR(int32_t h, int idx, TValue kind);
  virtual bool IsMeasCauseInFile(int32_t h);
  virtual bool IsMAPdataInFile(int32_t h);
  virtual bool IsMAPdataValid(int32_t h, int idx);
  virtual int GetBodyPosition(int32_t h, int idx);
  virtual bool isDayTime(int32_t h, int idx);
  virtual bool GetCalcParamValue(int32_t h, TParamId param, TValue kind, TTimeArea area, TCalcParamValue& value);

  // Verification readings and habituation.
  virtual bool GetTestMeasCorrected(int32_t h);
  virtual bool GetTestMeasCorrEnable(int32_t h);
  virtual bool GetTestCorrValid(int32_t h);
  virtual int GetTestMeasAdd(int32_t h, int index);
  virtual int GetAdaptPeriod(int32_t h);

  // The raw record of a reading: a process handle (-1 when it does not open) until FreeMeasProcess.
  virtual int32_t OpenMeasProcess(int32_t h, int idx);
  virtual bool FreeMeasProcess(int32_t process);
  virtual int GetChannelArray(int32_t process, int source, int n);
  virtual int GetNumOfSamples(int32_t process);
  virtual float GetSampleR(int32_t process, int channel, int sample);
  virtual float GetMinR(int32_t process, int channel, int from, int to);
  virtual float GetMaxR(int32_t process, int channel, int from, int to);
  virtual int GetNumOfSteps(int32_t process);
  virtual bool GetStepData(int32_t process, int step, SfxStepRecord& step_record);

  // ---- GDT exchange ---------------------------------------------------------------------------------
  // A request file read into the two records: 0 read, anything else not.
  virtual int DecodeGDTInfoFile(const QString& path, TDataTransferTitleLib& title, TGDTPatDataLib& patient);
  // The answer file (the request's export folder + name) for the request's data file.
  virtual bool ExportDataToGDT(TExportRec& request, const QString& answerName, TDataTransferTitleLib& title,
                               TGDTPatDataLib& patient);
};

// The library the program uses.
TExamLibrary& ExamLib();
// Puts another library in place of the real one (null restores it); for tests.
void SetExamLib(TExamLibrary* library);

// The real device library.
TExamLibrary& SfygoxLibrary();

}  // namespace pulvo
