// Enumerations of the library boundary that the evaluation needs. They come from the public header;
// until that header is in this tree, a copy of the same shape (one-byte types, members as constants).
#pragma once

#include <cstdint>

#if __has_include(<sfygox/sfygox_enums.h>)
#include <sfygox/sfygox_enums.h>
#else

// The typedef fixes the storage at one byte, while the constants belong to a separate unnamed enum
// and convert freely to int. The type therefore doesn't stop a number beyond the list, and code
// that indexes by it has to check the range. The values viSYS to viDP, 1 to 6, are the kinds that
// have hourly tables.
typedef uint8_t TValue;
enum {
  viALL = 0, viSYS, viDIA, viMBP, viPP, viHRT, viDP, viSYS_A, viDIA_A, viAct, viNmv, viVbat, vidPdt, viRWTT,
  viAIx, viSsys, viSdia, viPWVao, viSYSao, viDIAao, viMBPao, viPPao, viAIxao, viED, viPPA, viSEVR,
  viCAVIao, viIE
};
// The 28 kinds, 0 to 27, need more than 16 bits when each has a bit of its own.
typedef uint32_t TValueSet;

typedef uint8_t TMeasQuality;
enum { mq_NonMeas = 0, mq_Error, mq_OutOfBounds, mq_Motions, mq_WrongSDRatio, mq_Reliable };

typedef uint8_t TMeasCause;
enum {
  mcUnknown = 0, mcPlanned, mcRepeat, mcEventExternal, mcEventOrto, mcEventBtnVerif, mcEventButton, mcNotUsed0,
  mcPlannedAfterRst, mcEventButtonAfterRst, mcEventExternalAfterRst, mcEventOrtoAfterRst,
  mcEventBtnVerifAfterRst, mcNotUsed1, mcEventExternalResetAdaptive, mcEventExternalResetAdaptiveAfterRst
};

// The numbers are row positions in the status table, so a new status needs a row at the same
// place.
typedef uint8_t TEditStatusType;
enum { esEnabled = 0, esDeviceError, esAutoEdit, esManualEdit, esAdaptPeriod, esFuncTest, esPharmTest, esDublet };

typedef uint8_t TPrmClass;
enum { pc_Stat = 0, pc_Hyper, pc_Hypo, pc_Prof, pc_Morn, pc_Cosin };

// The evaluation cache tests an area against the range taALL24 to taSpec, so these two must stay
// the lowest and the highest.
typedef uint8_t TTimeArea;
enum { taALL24 = 0, taDAY, taNight, taSpec };
typedef uint8_t TTimeArSet;

typedef uint8_t TBndIdx;
enum { bndUndef = 0, bndLL, bndL, bndN, bndH, bndHH };
typedef uint8_t TBndIdxSet;

// The error table fills rows by literal position: eiHDWFAIL1 is 21, eiTHINCUFF0 is 29, eiHDWFAIL9
// is 31 and eiUNKNOWN is 43. A constant inserted in between shifts these and needs the table
// changed with it.
typedef uint8_t TErrIdx;
enum {
  eiOK = 0, eiCANCEL, eiBATFAIL, eiCUFFABS, eiCBLEED, eiTUBCON, eiPRS300, eiLOWSIG, eiTWOMIN, eiBADBELL,
  eiMOVEMENTS, eiERRROM, eiERRRAM, eiOUTMEM, eiLOWBAT, eiDIAABS, eiSYSABS, eiHRTABS, eiARTIFACT, eiMONFULL,
  eiCUFFNOTDEFL, eiHDWFAIL1, eiHDWFAIL2, eiHDWFAIL3, eiHDWFAIL4, eiHDWFAIL5, eiHDWFAIL6, eiHDWFAIL7,
  eiHDWFAIL8, eiTHINCUFF0, eiTHINCUFF1, eiHDWFAIL9, eiHDWFAIL10, eiHDWFAIL11, eiHDWFAIL12, eiHDWFAIL13,
  eiHDWFAIL14, eiHDWFAIL15, eiHDWFAIL16, eiHDWFAIL17, eiHDWFAIL18, eiHDWFAIL19, eiHDWFAIL20, eiUNKNOWN
};

typedef uint8_t TParamId;
enum {
  piSuccFull = 0, piExpected, piSuccFulN, piNrecTA, piAvgMean, piAvgStd, piVar3, piHighest, piLowest,
  piHyperAI, piHyperAIN, piHyperTI, piHyperMI, piHypoAI, piHypoAIN, piHypoTI, piHypoMI, piCNC,
  piMean100_60, piMaxIUCH, piKab1, piKab2, piUtrMax, piUtrMaxN, piKombi1, piKombi2, piSkorost, piMesor,
  piAmpl24, piAcro24, piAmpl12, piAcro12, piAmpl24S, piAcro24S, piAmpl12S, piAcro12S, piProbAH, piAASI,
  piVar100_60, piMean_75, piVar_75, piPTIN, piKarioMS
};

#endif
