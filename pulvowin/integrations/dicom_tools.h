// DICOM through the DCMTK command-line tools: a report PDF wrapped into an encapsulated-PDF object and
// stamped with study date, time, manufacturer and study identifier (pdf2dcm, dcmodify); a DICOM file
// sent to the configured peer (dcmsend, judged by its report file); and a monitoring-data (KVF) file
// carried whole inside a DICOM object filled from the template "dcm_shema.xml", and taken out again
// (xml2dcm, dcm2xml).
//
// The tools are looked for in the program's "DICOM" folder first, then on the system's search path.
// Each operation runs them in a private working folder of its own (their work files "kvf.xml",
// "dcm.xml" and "DCM_Send.log" live there and go with it), with a time limit. The DICOM password of the
// settings is never handed to a tool.
//
// Every value written into an object fits the value representation of its element, or the object is not
// made (LastError names the field). Texts are UTF-8, declared as "ISO_IR 192". A send succeeds only by
// the DIMSE status of the store response in the tool's report, with the tool ending without error.
#pragma once

#include <QString>
#include <QStringList>

namespace pulvo {

struct TDICOM_Object_Info {
  QString DocumentTitle, PatName, PatID, PatSex, StudyDate, StudyTime, Manufacturer, StudyID;
};

struct TDICOM_Sender_Info {
  QString Peer, Port, AET_Caller, AET_Called;
};

struct TDICOM_Params {
  QString Person_id, Person_name, EvnUslugaPar_id, MediaStorageSOPInstanceUID, SOPInstanceUID, StudyInstanceUID,
      SeriesInstanceUID, StudyDate, StudyTime;
};

// The folders searched for the tools, in order; tests put their own here.
QStringList& DicomToolFolders();
// The template of the data-file object: "dcm_shema.xml" in the program's "DICOM" folder unless set.
QString& DicomTemplateFile();
// How long one tool may run.
inline constexpr int kDicomToolTimeoutMs = 120000;

class TDICOM_Object {
 public:
  void SetDICOM_Object_Info(const TDICOM_Object_Info& info) { FInfo = info; }
  // pdf2dcm, then dcmodify; false with LastError on the first failure.
  bool CreateDICOM_Object();
  QString PDF_FileName;
  QString DCM_FileName;
  QString LastError() const { return FLastError; }

 private:
  TDICOM_Object_Info FInfo;
  QString FLastError;
};

class TDICOM_Sender {
 public:
  void SetDICOM_Sender_Info(const TDICOM_Sender_Info& info) { FInfo = info; }
  // dcmsend; true when the tool ends without error and the store response's DIMSE status is success
  // (0x0000, or a warning 0xBxxx: stored). Else LastError: "Refused by server" for another status, "The
  // PACS did not answer" when the peer let a time-out pass, "Wrong settings" when no store took place.
  bool SendDICOM_Object();
  // Seconds for the connection and the association, and for each answer of the peer after a request.
  int ConnectTimeoutSec = 10;
  int AnswerTimeoutSec = 30;
  // The DIMSE status of the store response in the report, as "0xa700"; empty without one.
  QString DimseStatus() const { return FStatus; }
  QString DCM_FileName;
  QString LastError() const { return FLastError; }
  // The report file's text of the last send.
  QString Report() const { return FReport; }

 private:
  TDICOM_Sender_Info FInfo;
  QString FLastError;
  QString FReport;
  QString FStatus;
};

class TDICOM_KVF {
 public:
  bool kvf2dcm(const QString& kvfFileName, const QString& dcmFileName, const TDICOM_Params& params);
  bool dcm2kvf(const QString& dcmFileName, const QString& kvfFileName);
  QString LastError() const { return FLastError; }

  // The template filled for a data file (exposed for the tests of the "len" rules); false when the data
  // file or the template cannot be read.
  static bool KvfToXml(const QString& kvfFileName, const QString& xmlFileName, const TDICOM_Params& params);
  // The data file of a DICOM object's XML; false when it carries none.
  static bool XmlToKvf(const QString& xmlFileName, const QString& kvfFileName);

 private:
  QString FLastError;
};

}  // namespace pulvo
