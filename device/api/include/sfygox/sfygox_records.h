/* SfygoX public interface: the data records a caller hands to the library.
 *
 * The caller owns every record and every text buffer in it; the library reads or fills the fields in
 * place during one call and keeps no pointer afterwards. A text field points to a zero-terminated
 * 8-bit buffer of the size named by its SFX_*_SIZE constant (terminator included, so it holds one
 * character less); the library never writes more. Texts are in code page Windows-1251 unless OEM
 * text is on. The records are plain C structs in their natural layout.
 *
 * Records with text buffers are named Sfx...; the plain records keep their own names. */
#ifndef SFYGOX_RECORDS_H
#define SFYGOX_RECORDS_H

#include "sfygox_enums.h"
#include "sfygox_types.h"

/* ---- Plain records ---------------------------------------------------------------------------- */

/* A date. */
typedef struct TDateLib {
  uint8_t _Day;
  uint8_t _Month;
  int16_t _Year;
} TDateLib;

/* One measuring interval: minutes between readings over a period given in minutes after midnight. */
typedef struct TIntervalInfo {
  int16_t MeasInterval;
  int16_t PeriodFrom;
  int16_t PeriodTo;
} TIntervalInfo;

#define SFX_ADD_SPEC_INTERVAL_COUNT 12
typedef TIntervalInfo TAddSpecIntervals[SFX_ADD_SPEC_INTERVAL_COUNT];

/* The additional special intervals of a programming record. */
typedef struct TAddBPInfo {
  TAddSpecIntervals AddSpecIntervals;
} TAddBPInfo;
typedef TAddBPInfo* PAddBPInfo;

/* Schedule bounds (minutes) and capabilities of the connected monitor. */
typedef struct TSheduleBndLib {
  uint16_t _MinMeasInterv;
  uint16_t _MaxMeasInterv;
  bool16 _IsSpecInterv;
  bool16 _IsLongAnalyse;
  bool16 _IsPrognose;
  bool16 _StoreAge;
  bool16 _IsChildMode;
  bool16 _UseThreshold;
  bool16 _IsEventOrto;
  bool16 _IsAuscult;
  bool16 _LockAutoReset;
  bool16 _DisAutoVerif;
} TSheduleBndLib;
typedef TSheduleBndLib* PSheduleBndLib;

/* A descriptor text of a device interface: 24 characters, zero-terminated when shorter. */
#define SFX_IP_DESCRIPTOR_SIZE 24
typedef char TIPDescriptor[SFX_IP_DESCRIPTOR_SIZE];

/* What a device search accepts: a TPortDeviceTypeSet in the low byte of the first word, and the
 * monitor generations. */
typedef struct TInterfacePortFilter {
  uint32_t PossiblePortDeviceType;
  TPlatformSet PossibleDevicePlatforms;
} TInterfacePortFilter;

/* One device interface found by a search. */
typedef struct TDevInterfaceLib {
  int16_t Handle;
  TIPDescriptor Path;
  TIPDescriptor MonitorSerialNumber;
  TIPDescriptor MonTypeShrt;
  TPlatformSet PossiblePlatformSet;
  int16_t PortNum;
  TPortDeviceType PortDeviceType;
} TDevInterfaceLib;

/* A port kind and one 16-bit boolean that is read under one of three names. */
typedef struct TInterfaceInfo {
  TPortDeviceType PortDeviceType;
  union {
    bool16 FDIFilter;
    bool16 FT232RFilter;
    bool16 EmptyList;
  };
} TInterfaceInfo;

/* Which value kinds go into the chronobiology export, one switch per kind. */
typedef struct TExportChronosFitOpt {
  bool16 viSYS;
  bool16 viDIA;
  bool16 viMBP;
  bool16 viPP;
  bool16 viHRT;
  bool16 viDP;
  bool16 viSYS_A;
  bool16 viDIA_A;
  bool16 vidPdt;
  bool16 viRWTT;
  bool16 viAIx;
  bool16 viSsys;
  bool16 viSdia;
  bool16 viPWVao;
  bool16 viSYSao;
  bool16 viDIAao;
  bool16 viMBPao;
  bool16 viPPao;
  bool16 viAIxao;
  bool16 viED;
  bool16 viPPA;
  bool16 viSEVR;
} TExportChronosFitOpt;
#define SFX_CHRONOSFIT_SWITCH_COUNT 22

/* ---- Records with text buffers ---------------------------------------------------------------- */

/* Programming and header record of a recording. */
#define SFX_BPINFO_MONTYPE_SIZE 75
#define SFX_BPINFO_MONTYPESHRT_SIZE 23
#define SFX_BPINFO_MONVERSION_SIZE 54
#define SFX_BPINFO_EMERGENCYVER_SIZE 54
#define SFX_BPINFO_PATID_SIZE 9
#define SFX_BPINFO_PATNAME_SIZE 17
#define SFX_BPINFO_MODEFLAG_COUNT 16
typedef struct SfxBPInfoLib {
  char* _MonType;
  char* _MonTypeShrt;
  char* _MonVersion;
  char* _EmergencyVer;
  char* _PatID;
  char* _PatName;
  TDateLib _DateInit;
  int16_t _TimeInit; /* minutes after midnight */
  uint16_t _PatAge;
  uint16_t _MeasIntervActive; /* minutes between readings in the day period */
  uint16_t _MeasIntervPassive;
  uint16_t _MeasIntervSpecial;
  uint16_t _MeasIntervMorning;
  int16_t _ActivePeriodFrom; /* minutes after midnight */
  int16_t _ActivePeriodTo;
  int16_t _SpecialPeriodFrom;
  int16_t _SpecialPeriodTo;
  int16_t _MorningPeriodFrom;
  int16_t _MorningPeriodTo;
  bool16 _ModeFlags[SFX_BPINFO_MODEFLAG_COUNT]; /* element k: bit k of the mode word */
  int16_t _VrfThreshold;
  int16_t _NTrial;
  int16_t _LockState;
  bool16 _MonError;
  uint16_t _Reserved;
  TAddBPInfo* _AddBPInfoP; /* caller-owned, or null; never freed by the record */
} SfxBPInfoLib;

/* One row of an exam: a reading (type 1) or an event (type 2). */
#define SFX_MEASREC_COMMENT_SIZE 26
#define SFX_MEASREC_MONERRSTR_SIZE 26
#define SFX_MEASREC_MONERRSTRSHRT_SIZE 26
#define SFX_MEASREC_ERRCODESTR_SIZE 5
#define SFX_MEASREC_EDITSTATUS_SIZE 3
typedef struct SfxMeasRecLib {
  int16_t _MeasNum;
  int16_t _Time; /* minutes from midnight of the start day, may exceed 1439 */
  char* _Comment;
  int16_t _MeasRecType;
  uint8_t _SECU; /* seconds of the time */
  uint8_t _Reserved1;
  char* _MonErrStr;
  char* _MonErrStrShrt;
  char* _ErrCodeStr;
  TErrIdx _ERR;
  TMeasQuality _Quality;
  int16_t _SYS;
  int16_t _MBP;
  int16_t _DIA;
  int16_t _HRT;
  int16_t _SYS_A;
  int16_t _DIA_A;
  TMeasCause _MeasCause;
  uint8_t _Reserved2;
  int16_t _VBAT;
  int16_t _MAP_Before_Tsr1; /* motion and position block before the reading */
  uint8_t _MAP_Before_Activity;
  TAngleCode _MAP_Before_X_Angle;
  TAngleCode _MAP_Before_Y_Angle;
  TAngleCode _MAP_Before_Z_Angle;
  TAngleCode _MAP_Before_Z1_Angle;
  uint8_t _MAP_Before_NChanges;
  int16_t _MAP_Before_Temperature;
  int16_t _MAP_After_Tsr2; /* the same block after the reading */
  uint8_t _MAP_After_Activity;
  TAngleCode _MAP_After_X_Angle;
  TAngleCode _MAP_After_Y_Angle;
  TAngleCode _MAP_After_Z_Angle;
  TAngleCode _MAP_After_Z1_Angle;
  uint8_t _MAP_After_NChanges;
  int16_t _MAP_OptionCase;
  uint16_t _MAP_SN;
  bool16 _IsWave; /* the raw record of the reading is stored */
  uint8_t _Reserved3[2];
  TValueSet _WrongValues;
  char* _EditStatus; /* two-character code; empty for an enabled reading */
  int16_t _EvtType;  /* events only: 1 to 4 */
  int16_t _Duration;
  int16_t _SndIndex;
} SfxMeasRecLib;

/* Patient details of a recording. */
#define SFX_PATDATA_NUMISTBOL_SIZE 11
#define SFX_PATDATA_OTD_SIZE 7
#define SFX_PATDATA_PALATA_SIZE 9
#define SFX_PATDATA_PRECOMMENT_SIZE 63
#define SFX_PATDATA_ADDRESS_SIZE 63
#define SFX_PATDATA_PHONE_SIZE 11
#define SFX_PATDATA_AGE_SIZE 4
#define SFX_PATDATA_SEX_SIZE 4
#define SFX_PATDATA_HEIGHT_SIZE 4
#define SFX_PATDATA_WEIGHT_SIZE 4
#define SFX_PATDATA_REASON2_SIZE 75
#define SFX_PATDATA_DOCTOR_SIZE 21
#define SFX_PATDATA_PHYSICIAN_SIZE 21
#define SFX_PATDATA_LPU_SIZE 63
#define SFX_PATDATA_TERAPIYA_SIZE 63
#define SFX_PATDATA_RUKAIMANG_SIZE 75
#define SFX_PATDATA_KACHSNA_SIZE 75
typedef struct SfxPatDataLib {
  char* _NumISTBOL;  /* case-history number */
  char* _Otd;        /* department */
  char* _Palata;     /* ward */
  char* _preComment; /* comment */
  char* _Address;
  char* _Phone;
  char* _Age;
  char* _Sex;
  char* _Height;
  char* _Weight;
  char* _Reason2;   /* reason of the examination */
  char* _Doctor;    /* referring doctor */
  char* _Physician;
  char* _LPU;       /* institution */
  char* _Terapiya;  /* therapy */
  char* _RukaIMang; /* arm and cuff */
  char* _KachSna;   /* sleep quality */
} SfxPatDataLib;

/* Family, first and middle name. */
#define SFX_FULLNAME_PART_SIZE 51
typedef struct SfxFullPatientNameLib {
  char* _FamilyName;
  char* _FirstName;
  char* _MiddleName;
} SfxFullPatientNameLib;

/* One entry of the archive index. */
#define SFX_ARCPAT_FILENAME_SIZE 13
#define SFX_ARCPAT_PATNAME_SIZE 41
#define SFX_ARCPAT_PATID_SIZE 9
typedef struct SfxArcPatInfo {
  char* _FileName; /* 8.3 form: at most 12 bytes of the file system's name, unchanged (a path) */
  char* _PatName;
  char* _PatID;
  TDateLib _DateInit;
  uint16_t _NTrial;
  bool16 _WavesPresent;
  bool16 _EcgPresent;
  uint8_t _PatAge;
  uint8_t _MonType;
  uint32_t _MeasTime;
} SfxArcPatInfo;

/* One edit status. */
#define SFX_EDITSTATUS_CODE_SIZE 3
#define SFX_EDITSTATUS_DESCRIPTION_SIZE 43
typedef struct SfxEditStatusDef {
  char* _BPEditCode;
  bool16 _AutoFillOnly; /* the status is only ever set automatically */
  uint8_t _Reserved1[2];
  char* _Description;
} SfxEditStatusDef;

/* Description of one calculated parameter. */
#define SFX_CALCINFO_PARAMNAME_SIZE 33
#define SFX_CALCINFO_PARAMDIM_SIZE 21
#define SFX_CALCINFO_SVALNAME_SIZE 25
#define SFX_CALCINFO_SVALNAMESHRT_SIZE 7
#define SFX_CALCINFO_STIMEARNAME_SIZE 25
#define SFX_CALCINFO_STIMEARNAMESHRT_SIZE 6
typedef struct SfxCalcParamInfo {
  char* _ParamName;
  TPrmClass _ParamClass;
  uint8_t Reserved1[3];
  char* _ParamDim; /* unit */
  char* _SValName;
  char* _SValNameShrt;
  char* _STimeArName;
  char* _STimeArNameShrt;
  TValueSet _ValueSet;   /* value kinds for which the parameter exists */
  TTimeArSet _TimeArSet; /* time areas for which it exists */
  uint8_t Reserved3[3];
  TBndIdxSet _BndIdxSet; /* bounds defined for it */
  uint8_t Reserved4[3];
  bool16 _TimeDependent;
  bool16 _Indexed;
} SfxCalcParamInfo;

/* One calculated value. */
#define SFX_CALCVALUE_PARAMSTIME_SIZE 11
#define SFX_CALCVALUE_PARAMSZAK_SIZE 41
#define SFX_CALCVALUE_PARAMSBND_SIZE 25
typedef struct SfxCalcParamValue {
  bool16 _ParamValid;
  int16_t _ParamXVal;
  float _ParamRValue;
  char* _ParamSTime;
  char* _ParamSZak; /* conclusion word */
  char* _ParamSBnd; /* bound text */
  TBndIdx _BndIdx;
  uint8_t Reserved1;
} SfxCalcParamValue;

/* Name and defined flag of a parameter bound. */
#define SFX_BOUNDINFO_BOUNDNAME_SIZE 33
typedef struct SfxParamBoundInfo {
  char* _BoundName;
  bool16 _Defined;
} SfxParamBoundInfo;

/* The KVF file to pack. */
#define SFX_PACKREC_FULLFILENAME_SIZE 255
typedef struct SfxPackKVFFileRec {
  char* aFullFileName;
} SfxPackKVFFileRec;

/* An export request. */
#define SFX_EXPORTREC_FILENAME_SIZE 255
#define SFX_EXPORTREC_EXPORTPATH_SIZE 255
typedef struct SfxExportRec {
  char* aFileName;  /* the KVF file */
  char* ExportPath; /* target folder */
  int16_t FileType;
  int16_t ExportFormat;
} SfxExportRec;

/* Header of a GDT record. */
#define SFX_GDTTITLE_SETTYPE_SIZE 5
#define SFX_GDTTITLE_RECEIVERGDTID_SIZE 9
#define SFX_GDTTITLE_SENDERGDTID_SIZE 9
#define SFX_GDTTITLE_VERSIONGDT_SIZE 6
typedef struct SfxDataTransferTitleLib {
  char* _SetType;
  char* _ReceiverGDT_ID;
  char* _SenderGDT_ID;
  char* _VersionGDT;
} SfxDataTransferTitleLib;

/* GDT patient data. */
#define SFX_GDTPAT_NUMBER_SIZE 11
#define SFX_GDTPAT_FIRSTNAME_SIZE 29
#define SFX_GDTPAT_SURNAME_SIZE 29
typedef struct SfxGDTPatDataLib {
  char* _Number;
  char* _FirstName;
  char* _Surname;
  double _DateOfBirth; /* days since 30 December 1899 */
  uint16_t _Sex;
  uint16_t _Height;
  uint16_t _Weight;
} SfxGDTPatDataLib;

/* An import request. */
#define SFX_IMPORTREC_FILENAME_SIZE 255
#define SFX_IMPORTREC_TARGETDIR_SIZE 255
#define SFX_IMPORTREC_NEWNAME_SIZE 255
#define SFX_IMPORTREC_ID_SIZE 9
typedef struct SfxImportRec {
  char* FileName;  /* file to import */
  char* TargetDir; /* folder of the new KVF file */
  char* NewName;   /* name given to the new file, filled by the library */
  char* ID;        /* patient identifier to use, or used */
  TImportIDRule ImportIDRule;
  uint16_t CurrentExamCount; /* exams created today; the library advances it */
  uint8_t Reserved;
} SfxImportRec;

#endif
