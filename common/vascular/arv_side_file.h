// The side file of a vascular exam: a text settings file with the same base name as the exam's data file
// and the extension ".arv", which says which readings of the data file belong to the exam, whether each
// was taken at the arm or at the ankle, and on which side.
//
//   [Version]  Major, Minor            format version; a file without it is version 1.0
//   [MEASURES] MeasCount, MeasNum<i>, MeasMode<i>, Side<i>   (version 2: every measurement, i from 0)
//   [MEASURE]  FArmMeasNum, FLegMeasNum                      (version 1: one arm and one ankle reading)
//
// Section and key names compare without regard to case; values are decimal integers. A key that is
// missing reads as its default. A file that is no such text (a line that is neither a section, a key, a
// comment nor blank; control characters; more than kArvMaxFileSize bytes), that has none of the three
// sections, whose Major, MeasCount, FArmMeasNum or FLegMeasNum is there but no whole number of 32 bits,
// or whose MeasCount is negative, more than the keys of its section or more than an exam's data file can
// hold, is damaged: none of it is read. An entry whose number, mode or side is no whole number, or whose
// mode or side is none the exam knows, is a damaged entry. A file of another Major version (a newer
// program's, or a foreign one) lists nothing this program can read: it is read as no entries, and an exam
// refuses it rather than rewrite it. Writing replaces the two measurement sections and the version and
// keeps every other line of an existing file; the file is replaced in one atomic step, so a failed write
// leaves the old file as it was.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace pulvo {

enum TArvMeasMode : uint8_t { vmArm = 0, vmLeg = 1 };
inline constexpr int kArvMeasModeCount = 2;
enum TArvSide : uint8_t { vsUnknown = 0, vsRight = 1, vsLeft = 2 };
inline constexpr int kArvSideCount = 3;

// An exam's data file holds at most 1024 rows: no side file lists more entries.
inline constexpr int kArvMaxEntries = 1024;
// Far more than the longest list with other sections beside it takes.
inline constexpr qint64 kArvMaxFileSize = 1024 * 1024;

struct TArvFileVersion {
  int32_t Major = 2;
  int32_t Minor = 0;
  bool operator==(const TArvFileVersion&) const = default;
};

// The versions this program reads and writes: 1 (one arm and one ankle reading) and 2 (every
// measurement). The minor version does not change the layout.
bool ArvVersionKnown(const TArvFileVersion& version);

// One measurement as the file lists it.
struct TArvSideEntry {
  int32_t MeasNum = -1;
  TArvMeasMode MeasMode = vmArm;
  TArvSide Side = vsUnknown;
  bool operator==(const TArvSideEntry&) const = default;
};

// What a side file holds. Version 1 files give their arm measurement first, then their ankle
// measurement, each only when it is not -1.
struct TArvSideFile {
  TArvFileVersion Version{1, 0};
  std::vector<TArvSideEntry> Entries;
  // Entries of a version 2 file left out because a value is no whole number or their mode or side is none
  // the exam knows (a damaged file); they are not written back.
  int DamagedEntries = 0;
};

// The data file's path with its extension replaced by ".arv" (or, for ArvDataFileName, ".kvf").
QString ArvSideFileName(const QString& path);
QString ArvDataFileName(const QString& path);

// Reads the side file. A missing file gives version 1.0 and no entries. False, with the reason in error,
// when an existing file cannot be read or is damaged (then *damaged is set and out holds no entries).
bool ReadArvSideFile(const QString& fileName, TArvSideFile& out, QString* error = nullptr, bool* damaged = nullptr);

// What a save writes. Version 1 writes ArmMeasNum and LegMeasNum; version 2 writes Entries in order.
struct TArvSideFileContent {
  TArvFileVersion Version;
  std::vector<TArvSideEntry> Entries;
  int32_t ArmMeasNum = -1;
  int32_t LegMeasNum = -1;
};

// Writes the side file (see above). False, with the reason in error, when it could not be written or the
// content's version is none this program knows (it would write no measurement); the file on disk is then
// the one before.
bool WriteArvSideFile(const QString& fileName, const TArvSideFileContent& content, QString* error = nullptr);

}  // namespace pulvo
