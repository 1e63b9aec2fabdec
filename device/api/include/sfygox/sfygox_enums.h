/* SfygoX public interface: the enumerations and sets that cross the boundary.
 *
 * Each enumeration is a fixed-width integer type (one byte unless a record or a function says
 * otherwise) with its members as named constants, ordinals from 0 in the order listed. A set is a bit
 * mask in which bit n stands for the member with ordinal n; the SFX_SET_* macros build and test them. */
#ifndef SFYGOX_ENUMS_H
#define SFYGOX_ENUMS_H

#include <stdint.h>

#define SFX_SET_BIT(member) (1u << (unsigned)(member))
#define SFX_SET_HAS(set, member) ((((uint32_t)(set)) >> (unsigned)(member)) & 1u)
#define SFX_SET_INCL(set, member) ((set) | SFX_SET_BIT(member))
#define SFX_SET_EXCL(set, member) ((set) & ~SFX_SET_BIT(member))

/* Value kinds of a reading. */
typedef uint8_t TValue;
enum {
  viALL = 0, /* all values, no single kind */
  viSYS,     /* systolic pressure */
  viDIA,     /* diastolic pressure */
  viMBP,     /* mean pressure */
  viPP,      /* pulse pressure */
  viHRT,     /* heart rate */
  viDP,      /* double product */
  viSYS_A,   /* systolic pressure of the auscultatory method */
  viDIA_A,   /* diastolic pressure of the auscultatory method */
  viAct,     /* activity index */
  viNmv,     /* position changes per minute */
  viVbat,    /* battery voltage */
  vidPdt,    /* maximal pressure rise (dP/dt)max */
  viRWTT,    /* reflected wave transit time */
  viAIx,     /* augmentation index */
  viSsys,    /* systolic area index */
  viSdia,    /* diastolic area index */
  viPWVao,   /* aortic pulse wave velocity */
  viSYSao,   /* aortic systolic pressure */
  viDIAao,   /* aortic diastolic pressure */
  viMBPao,   /* aortic mean pressure */
  viPPao,    /* aortic pulse pressure */
  viAIxao,   /* aortic augmentation index */
  viED,      /* ejection duration */
  viPPA,     /* pulse pressure amplification */
  viSEVR,    /* subendocardial viability ratio */
  viCAVIao,  /* the CAVIao value */
  viIE       /* elasticity index */
};
#define SFX_VALUE_COUNT 28
typedef uint32_t TValueSet;

/* Quality class of a reading: not a reading, device error or invalid data, three questionable
 * classes (out of bounds, movement, wrong SYS/MBP/DIA ratio), reliable. */
typedef uint8_t TMeasQuality;
enum { mq_NonMeas = 0, mq_Error, mq_OutOfBounds, mq_Motions, mq_WrongSDRatio, mq_Reliable };
#define SFX_MEASQUALITY_COUNT 6

/* Cause of a reading. */
typedef uint8_t TMeasCause;
enum {
  mcUnknown = 0,
  mcPlanned,
  mcRepeat,
  mcEventExternal,
  mcEventOrto,
  mcEventBtnVerif,
  mcEventButton,
  mcNotUsed0,
  mcPlannedAfterRst,
  mcEventButtonAfterRst,
  mcEventExternalAfterRst,
  mcEventOrtoAfterRst,
  mcEventBtnVerifAfterRst,
  mcNotUsed1,
  mcEventExternalResetAdaptive,
  mcEventExternalResetAdaptiveAfterRst
};
#define SFX_MEASCAUSE_COUNT 16

/* Reason of an online measurement. */
typedef uint8_t TMeasReason;
enum { mrUnconditional = 0, mrConditional, mrUnconditionalWithReset };
#define SFX_MEASREASON_COUNT 3

/* Edit status of a reading: enabled, device error, automatic edit, manual edit, adaptation period,
 * function test, drug test, double reading. */
typedef uint8_t TEditStatusType;
enum {
  esEnabled = 0,
  esDeviceError,
  esAutoEdit,
  esManualEdit,
  esAdaptPeriod,
  esFuncTest,
  esPharmTest,
  esDublet
};
#define SFX_EDITSTATUS_COUNT 8

/* Class of a calculated parameter: statistics, pressure load, hypotension load, profile, morning
 * trend, cosinor. */
typedef uint8_t TPrmClass;
enum { pc_Stat = 0, pc_Hyper, pc_Hypo, pc_Prof, pc_Morn, pc_Cosin };
#define SFX_PRMCLASS_COUNT 6

/* Time area: 24 hours, day, night, special period. */
typedef uint8_t TTimeArea;
enum { taALL24 = 0, taDAY, taNight, taSpec };
#define SFX_TIMEAREA_COUNT 4
typedef uint8_t TTimeArSet;

/* Bound zone of a parameter value, from very low to very high. TLimBndIdx is the range of the four
 * bounds bndLL..bndH that the library accepts. */
typedef uint8_t TBndIdx;
enum { bndUndef = 0, bndLL, bndL, bndN, bndH, bndHH };
#define SFX_BNDIDX_COUNT 6
typedef uint8_t TLimBndIdx;
#define SFX_LIMBND_FIRST bndLL
#define SFX_LIMBND_LAST bndH
typedef uint8_t TBndIdxSet;

/* Kind of port a monitor is reached on: none, COM, FTDI, Bluetooth, memory card, USB HID. */
typedef uint8_t TPortDeviceType;
enum { pdt_None = 0, pdt_COM, pdt_FTDI, pdt_BT, pdt_MC, pdt_HID };
#define SFX_PORTDEVICETYPE_COUNT 6
typedef uint8_t TPortDeviceTypeSet;

/* Monitor generation, oldest first. TPlatformSet is a set of them in a 32-bit word. */
typedef uint8_t TEnumPlatformId;
enum { eplidUnknown = 0, eplidKestra, eplidMoriva, eplidTessam, eplidVendal };
#define SFX_PLATFORM_COUNT 5
typedef uint32_t TPlatformSet;

/* Position sensor angle code, 0 to 15. */
typedef uint8_t TAngleCode;
#define SFX_ANGLECODE_MAX 15

/* Monitor error of a reading. */
typedef uint8_t TErrIdx;
enum {
  eiOK = 0,
  eiCANCEL,
  eiBATFAIL,
  eiCUFFABS,
  eiCBLEED,
  eiTUBCON,
  eiPRS300,
  eiLOWSIG,
  eiTWOMIN,
  eiBADBELL,
  eiMOVEMENTS,
  eiERRROM,
  eiERRRAM,
  eiOUTMEM,
  eiLOWBAT,
  eiDIAABS,
  eiSYSABS,
  eiHRTABS,
  eiARTIFACT,
  eiMONFULL,
  eiCUFFNOTDEFL,
  eiHDWFAIL1,
  eiHDWFAIL2,
  eiHDWFAIL3,
  eiHDWFAIL4,
  eiHDWFAIL5,
  eiHDWFAIL6,
  eiHDWFAIL7,
  eiHDWFAIL8,
  eiTHINCUFF0,
  eiTHINCUFF1,
  eiHDWFAIL9,
  eiHDWFAIL10,
  eiHDWFAIL11,
  eiHDWFAIL12,
  eiHDWFAIL13,
  eiHDWFAIL14,
  eiHDWFAIL15,
  eiHDWFAIL16,
  eiHDWFAIL17,
  eiHDWFAIL18,
  eiHDWFAIL19,
  eiHDWFAIL20,
  eiUNKNOWN
};
#define SFX_ERRIDX_COUNT 44

/* The calculated parameters of the catalogue. */
typedef uint8_t TParamId;
enum {
  piSuccFull = 0,
  piExpected,
  piSuccFulN,
  piNrecTA,
  piAvgMean,
  piAvgStd,
  piVar3,
  piHighest,
  piLowest,
  piHyperAI,
  piHyperAIN,
  piHyperTI,
  piHyperMI,
  piHypoAI,
  piHypoAIN,
  piHypoTI,
  piHypoMI,
  piCNC,
  piMean100_60,
  piMaxIUCH,
  piKab1,
  piKab2,
  piUtrMax,
  piUtrMaxN,
  piKombi1,
  piKombi2,
  piSkorost,
  piMesor,
  piAmpl24,
  piAcro24,
  piAmpl12,
  piAcro12,
  piAmpl24S,
  piAcro24S,
  piAmpl12S,
  piAcro12S,
  piProbAH,
  piAASI,
  piVar100_60,
  piMean_75,
  piVar_75,
  piPTIN,
  piKarioMS
};
#define SFX_PARAMID_COUNT 43

/* Foreign file families that can be imported. */
typedef uint8_t TImportType;
enum { itRPT = 0, itXLA, itAWP, itBPR, itVendal };
#define SFX_IMPORTTYPE_COUNT 5

/* How an imported recording gets its identifier: a new one, its own, or from the file name. */
typedef uint8_t TImportIDRule;
enum { irCreateNew = 0, irKeepOldId, irUseFileName };
#define SFX_IMPORTIDRULE_COUNT 3

/* Kinds of marks in the raw record of a reading. */
typedef uint8_t TMarkType;
enum {
  mtIndefined = 0,
  mtEmptStepStart,
  mtEmptStepFinish,
  mtStepStart,
  mtStepFinish,
  mtStepPress,
  mtStepAmpl,
  mtAvgStepAmpl,
  mtInstRaiseMax,
  mtPeakMax,
  mtPeakRaiseMax,
  mtPeakRaiseMin,
  mtPeakStart,
  mtPeakEnd,
  mtArtPeak,
  mtProperty,
  mtPeakMax2,
  mtIncisura
};
#define SFX_MARKTYPE_COUNT 18

#endif
