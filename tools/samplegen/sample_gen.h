// Generator of realistic sample monitoring records, written through the device library's own KVF
// writer: a 24- to 48-hour schedule with day, night and special periods, readings that follow a
// circadian pattern with a profile of its own, failed readings, events and edits, and raw records
// with a step-deflation cuff-pressure trace (and ECG and tone channels on the models that have them).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kvf/exam_data.h"
#include "process/meas_process.h"
#include "process/mon_info.h"

namespace pulvo::samplegen {

// Monitor models of the samples.
enum class TModel : uint8_t {
  PressureEcgTones,  // raw records with cuff pressure, an ECG lead and a tone channel
  PressureOnly,      // raw records with cuff pressure only
  PressureEcg,       // cuff pressure and an ECG lead
  NoRawRecords,      // readings only
};

struct TProfile {
  std::string fileName;    // in the archive folder
  std::string patId;       // 8 characters at most
  std::string patName;     // code page 866, 16 characters at most in the header
  std::string kind;        // "dipper", "non-dipper", "night-peaker", "white-coat morning"
  uint8_t age = 50;
  char sex = 'F';
  int height = 170;
  int weight = 70;
  // The aorta length the pulse-wave velocity is computed with (cm, stored when within 20..100; about
  // three tenths of the height). 0 stores none, and the program then warns when the record opens.
  int aortaLength = 0;
  TModel model = TModel::PressureOnly;
  int hours = 24;          // length of the monitoring
  int startMinute = 570;   // start time of the monitor
  double daySys = 130, dayDia = 82;
  double nightFall = 0.12;  // fraction by which the night level lies below the day level
  double morningSurge = 0;  // mmHg added around the hour after waking
  double whiteCoat = 0;     // mmHg added at the start, fading over the first hour
  double dayHr = 76, nightHr = 62;
  double failedShare = 0.05;
  bool specialPeriod = false;   // 12:00-14:00 every 10 minutes
  bool extendedRows = false;    // cause, battery and posture data (MEASURESEXT)
  bool extParams = false;       // a table of extended values (EXTPARAMS)
  bool conclusion = false;      // a conclusion text (RESUME)
  bool testPairs = false;       // verification pairs in the test block
  bool auscultatory = true;     // the monitor's auscultatory mode; off, tone channels carry no such values
  uint32_t seed = 1;
};

// The profiles of the bundled sample archive.
std::vector<TProfile> ArchiveProfiles();

// The monitor information block of a model (capacity 1024).
sfygox::TMonInfo MonitorInfo(TModel model);

// The exam of a profile: header, patient, rows (readings, failed readings, events, edits).
std::unique_ptr<sfygox::TExamData> BuildExam(const TProfile& p);

// The raw record of one successful reading, built the way the monitor code builds one (frame by
// frame through AppendByte), with its steps, peaks and, when asked, an edit-mark list. The pulsations'
// amplitude is scaled by amplitudeScale (a weak pulse at the ankle, for instance).
std::unique_ptr<sfygox::TMeasProcess> BuildRawRecord(const sfygox::TMonInfo& info, const sfygox::TReadingRow& row,
                                                     uint32_t seed, bool withMarks, double amplitudeScale = 1.0);

// Writes the profile's record as a KVF file. Answers the library's code (0 success).
uint8_t WriteSample(const TProfile& p, const std::string& path);

// Small records that seed the fuzzing of the open path: a new file without an exam, an hour without
// raw records, an hour with raw records, marks, extended rows and a conclusion.
uint8_t WriteFuzzSeeds(const std::string& folder);

}  // namespace pulvo::samplegen
