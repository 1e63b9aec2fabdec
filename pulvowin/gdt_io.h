// The GDT folder link: the practice system drops request files into the GDT exchange folder, named by its
// short name directly followed by the program's short name and the request extension ("MEDXPLVB.gdt").
// TGDTFileInfoList keeps the requests of the folder; a patient-data request ("6301") programs a monitor
// for its patient, an examination request ("6302") is answered with a "6310" file once the patient's
// data file exists. The device library reads the requests and writes the answers.
//
// File names are matched without regard to case and used with the case they have on disk.
#pragma once

#include "records/lib_records.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace pulvo {

// The GDT set types of the link.
inline constexpr char kGdtPatientData[] = "6301";
inline constexpr char kGdtExamRequest[] = "6302";
inline constexpr char kGdtExamData[] = "6310";

// One request file; owns its two records.
class TGDTFileInfo {
 public:
  explicit TGDTFileInfo(const QString& fileName);

  QString FileName;    // full path, trimmed
  QDateTime FileDate;  // last modification when read; invalid when it could not be read
  TDataTransferTitleLib DataTransferTitleLib;
  TGDTPatDataLib GDTPatDataLib;
  bool Used = false;
  QString EDPShortName;  // the requesting system's short name, upper case
  QString Failure;  // why the last answer was not written; empty when it was, or none was tried

  void SetUsed(bool used) { Used = used; }
  QString SetType() const;
  QString PatientNumber() const;
  // The patient name a monitor programmed for this request carries: short name, "#", patient number.
  QString MonitorPatientName() const { return EDPShortName + u'#' + PatientNumber(); }
  // The request is for the patient of a record of that name (compared without case and outer blanks).
  bool IsFor(const QString& patientName) const;
  // Writes the answer ("6310", identifiers swapped) for the data file into the GDT folder.
  bool ExportToGDT(const QString& dataFile) const;
};

// What a GDT export of the archive did: the number of patients answered, and each examination request
// left unanswered, as "request file (patient): why".
struct TGDTExportResult {
  int Answered = 0;
  QStringList Unanswered;
};

// The request files of the GDT folder; one list for the whole program.
class TGDTFileInfoList {
 public:
  static TGDTFileInfoList& Instance();

  QString GDTPath() const { return FGDTPath; }
  int Count() const { return static_cast<int>(FItems.size()); }
  TGDTFileInfo* Item(int index) const;

  // Brings the list in line with the folder of the GDT settings.
  void Update();
  // The unused request of the set type with the latest file time (the first of equal times); null when
  // there is none.
  TGDTFileInfo* FindLastForSetType(const QString& setType, int& index) const;
  // Requests of the set type: the unused ones, and the used ones too when asked.
  int SetTypeCount(const QString& setType, bool includeUsed = false) const;
  // Answers the examination requests of the patient (short name "#" number, as the monitor carries it)
  // for the data file, then deletes every served request; the number of answers written.
  int ExportToGDT(const QString& dataFile, const QString& patientName);
  // Answers the examination requests for the newest record of each patient of the archive folder, found
  // by the archive index (its index file kept in indexFolder) under its whole file name, however long.
  // Linear in the archive: each request finds its patient's record in a hash of the patients. The archive
  // is read only when an examination request waits. Every request left unanswered says why, a request
  // file that could not be read too.
  TGDTExportResult ExportArchive(const QString& archiveFolder, const QString& indexFolder);
  // The request files of the last Update that could not be read (full paths, by name): not listed, and
  // never taken as absent.
  const QStringList& Unreadable() const { return FUnreadable; }
  // Deletes the request file and, when that succeeded, its entry.
  void DeleteFile(int index);
  void Delete(int index);
  void Clear();

 private:
  // Writes the answer of an unused examination request for the data file: true when written (the
  // request is then used), else the request keeps why.
  static bool Answer(TGDTFileInfo& item, const QString& dataFile);
  // Deletes every used request from the disk and the list (one whose file cannot be deleted stays).
  void DeleteUsed();

  QString FGDTPath;
  std::vector<std::unique_ptr<TGDTFileInfo>> FItems;
  QStringList FUnreadable;
};

// The file of the folder named so, in any case of letters, else the name as given; in the folder.
QString GDTFileInFolder(const QString& folder, const QString& name);

}  // namespace pulvo
