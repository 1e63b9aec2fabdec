// The records the program's settings are held in. Each field's initial value is the default of its
// key, so a record as constructed is what an empty store loads; defaults that depend on the program
// folder (archive, export and GDT folders) are filled by the loader.
#pragma once

#include "records/boundary_tables.h"
#include "records/meas_defs.h"

#include <QString>
#include <array>
#include <cstdint>

namespace pulvo {

// Number of report pages and report parameter boxes, chronobiology export switches.
inline constexpr int kReportContentCount = 25;
inline constexpr int kReportParamCount = 4;
inline constexpr int kChronosFitCount = 25;

struct TSystemOptionsRec {
  int32_t PossiblePortDeviceType = DefaultPortDeviceTypes;  // the port kinds a monitor search covers
  int32_t CurrentInterfaceFormView = 0;
  bool NotCheckConnections = false;
  bool ABPM_Wizard = false;  // start the data preparation wizard after reading a monitor
  int16_t DefaultInterface = 2;
  bool AutoSearchUSB = false;
  int16_t COMPort = 0;
  bool AutoSaveConnectionSettings = true;
  int16_t RegType = 2;  // always 2
  int16_t LoadWave = 1;  // how raw records are read from the monitor, 0 to 2
  int16_t AddSpecInterv = 0;
  bool DefationSpeedSelection = false;
  bool IsLongAnalyseEnable = false;
  QString ArcPath;  // archive folder; default the program folder's "KVF"
  QString DialogDir;
  QString AltArcPath;
  bool AltArcPath_On = false;
  bool IgnoreLock = true;
  bool ForceClinMode = true;
  bool IgnoreAVRFault = false;
  bool MaskUnusedBits = true;
  bool Vesk1as2 = false;
  bool ShowAuxPress = false;
  int16_t UseICoef = 1;
  int16_t DiffMethod = 1;
  int16_t DumpLevel = 1;
  bool DoAortaLengthWarning = true;
};

// The daily exam counter and the default monitor programming (intervals in minutes, period limits in
// minutes after midnight, switches 1 on and 0 off).
struct TExamSettings {
  QString LastDateStr;
  int16_t ExamCount = 0;
  int16_t ErrorNumber = 0;
  int16_t DAY = 15;
  int16_t NIGHT = 30;
  int16_t SPEC = 20;
  int16_t MORN = 15;
  int16_t DAY_From = 420;
  int16_t DAY_To = 1380;
  int16_t SPEC_From = 600;
  int16_t SPEC_To = 600;
  int16_t MORN_From = 360;
  int16_t MORN_To = 360;
  int16_t AVF = 1;
  int16_t AUSC = 1;
  int16_t ORTO = 1;
  int16_t LONG = 0;
  int16_t PROG = 0;
  int16_t SND = 1;
  int16_t IND = 0;
  int16_t PMDD = 1;
};

// Evaluation settings: cut-offs, limits of the catalogue's bounds, analysis periods (minutes after
// midnight), double readings, habituation period (hours), step and test corrections.
struct TAnalyseSettings {
  int16_t iSYS_Min = 70, iSYS_Max = 260;
  int16_t iDIA_Min = 20, iDIA_Max = 150;
  int16_t iPP_Min = 20, iPP_Max = 150;
  int16_t iHRT_Min = 30, iHRT_Max = 180;
  int16_t HBnd_iSYS_Max_Day = 140, HBnd_iSYS_Max_Night = 125, HBnd_iSYS_Max_Spec = 140;
  int16_t HBnd_iDIA_Max_Day = 90, HBnd_iDIA_Max_Night = 75, HBnd_iDIA_Max_Spec = 90;
  int16_t HBnd_iSYS_Min_Day = 100, HBnd_iSYS_Min_Night = 85, HBnd_iSYS_Min_Spec = 100;
  int16_t HBnd_iDIA_Min_Day = 60, HBnd_iDIA_Min_Night = 48, HBnd_iDIA_Min_Spec = 60;
  int16_t HBnd_iPP_Max = 53;
  int16_t HBnd_AvgStd_iSYS_DAY = 15, HBnd_AvgStd_iSYS_Night = 15;
  int16_t HBnd_AvgStd_iDIA_DAY = 14, HBnd_AvgStd_iDIA_Night = 12;
  int16_t HBnd_HyperTI_iSYS_DAY = 15, HBnd_HyperTI_iSYS_Night = 15;
  int16_t HBnd_HyperTI_iDIA_DAY = 15, HBnd_HyperTI_iDIA_Night = 15;
  int16_t HBnd_HyperMI_iSYS_DAY = 15, HBnd_HyperMI_iSYS_Night = 15;
  int16_t HBnd_HyperMI_iDIA_DAY = 15, HBnd_HyperMI_iDIA_Night = 15;
  int16_t HBnd_MornRaise_iSYS = 56, HBnd_MornRaise_iDIA = 36;
  int16_t HBnd_MornRate_iSYS = 10, HBnd_MornRate_iDIA = 6;
  int16_t DAY_From = 420, DAY_To = 1380;
  int16_t SPEC_From = 360, SPEC_To = 600;
  int16_t MORN_From = 360, MORN_To = 360;
  int16_t DubletProc = 1;  // 0 keep double readings, 1 exclude them
  int16_t AdaptPeriod = 0;
  int16_t StepCorr = 4;
  int16_t TestCorrEnable = 1;

  bool operator==(const TAnalyseSettings&) const = default;
};

struct TReportSettings {
  std::array<bool, kReportContentCount> Contents{};  // the page boxes of the report set-up
  std::array<bool, kReportParamCount> ContParams{};
  bool ShowSignalsMarks = true;
  bool FillPatDataInDiary = true;
  bool AutoSaveReportSettings = true;
  bool AutoSaveCorrReportSettings = true;
};

// Trend colours: red in the low byte, then green, then blue.
struct TTrendsOptions {
  int32_t SYSColor = 5318395;
  int32_t DIAColor = 368692;
  int32_t MBPColor = 12161300;
  int32_t HRColor = 5570730;
};

struct TUserOptionsRec {
  TExamSettings Exam;
  TAnalyseSettings Analyse;
  TReportSettings Report;
  TTrendsOptions Trends;
};

struct TUserInfo {
  QString LPU;        // institution, at most 62 characters
  QString Physician;  // at most 20 characters
  QString AddrLine1;
  QString AddrLine2;
};

struct TImpExOptions {
  QString ExportPath;  // default the program folder's "EXPORT"
  int16_t ExportFormat = 0;
  int16_t ImportType = 0;  // TImportType
  QString ImportPath, ImportPathRPT, ImportPathBPM, ImportPathXLA, ImportPathBPR, ImportPathAWP;
  int16_t ImportIDRule = 0;  // TImportIDRule
  bool AutoImport = false;
};

struct TInterfaceSettings {
  // Trend panels shown, by TBPChartIdx.
  std::array<bool, kChartPanelCount> ChPanelIndex = {true,  true,  false, true,  false, false, true,
                                                     false, false, false, false, false, false, false};
  // Readings-table columns shown, by TColIndex.
  std::array<bool, kColumnCount> BPColumnIdx = {true,  true,  true,  true,  false, false, false,
                                                     true,  false, true,  true,  false, true,  true,
                                                     false, false, true,  true,  false, true,  true,
                                                     true,  false, false, true,  false, true,  true};
  bool timelineview = true;
  bool signals_timelineview = true;
  bool resumeview = false;
  uint8_t ControlPosition = 1;
  QString ResumeMemoFontName = QStringLiteral("Trebuchet MS");
  int32_t ResumeMemoFontColor = -16777208;  // the system's window-text colour
  int32_t ResumeMemoFontHeight = -13;
  int32_t ResumeMemoFontPitch = 0;
  int32_t ResumeMemoFontPixelsPerInch = 96;
  int32_t ResumeMemoFontSize = 10;
  int32_t ResumeMemoFontStyle = 0;
  bool ResumeFormVisible = false;
  bool ResumeFormFloat = true;
  int32_t ResumeFormLeft = -1;
  int32_t ResumeFormTop = -1;
  int32_t ResumeFormWidth = -1;
  int32_t ResumeFormHeight = -1;
};

struct TGDTSettings {
  QString GDTPath;  // default the program folder's "GDT/"
  QString GDTFileExt = QStringLiteral("gdt");
  QString GDTFileExtFilter = QStringLiteral("gdt");
  QString EDPShortNameFilter = QStringLiteral("*");
  QString PulvoShortName = QStringLiteral("PLVB");
  QString Pulvo_GDT_ID = QStringLiteral("Pulvo");
  QString VersionNumber = QStringLiteral("01.00");
  QString LongTermBloodPressureTestID = QStringLiteral("BDM01");
};

struct THL7Settings {
  uint16_t HL7Charset = 0;  // 0 ASCII, 1 UTF-8
  QString HL7RemoteHost;
  uint16_t HL7RemotePort = 0;
  QString HL7SendingApplication;
  QString HL7SendingFacility;
  QString HL7ReceivingApplication;
  QString HL7ReceivingFacility;
};

struct TDICOMSettings {
  QString DICOM_Hostname;
  QString DICOM_PortNum;
  QString DICOM_AET1;
  QString DICOM_AET2;
  QString DICOM_Password;  // in clear in memory only; stored protected
  int32_t DICOM_ImageType = 0;  // 0 PDF
};

struct TBPConnectSettings {
  bool Enabled = false;
  uint16_t Scenary = 0;
  uint16_t BPServerPort = 2224;  // port of the link's own server
  QString PServerHost;
  uint16_t PServerPort = 2226;
  // Who may reach the link's own server: it listens on this address only; with a token set, a peer must
  // present it; without one, only a loopback server takes peers (browser pages only of the listed
  // origins, separated by blanks or commas).
  QString BPServerAddress = QStringLiteral("127.0.0.1");
  QString BPServerToken;  // in clear in memory only; stored protected
  QString BPServerOrigins;
};

}  // namespace pulvo
