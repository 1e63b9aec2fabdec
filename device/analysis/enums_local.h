// Enumerations of the library boundary that the evaluation needs, until the shared public header
// carries them. Ordinals are those that cross the boundary as bytes.
#pragma once

#include <cstdint>

namespace sfygox {

enum TValue : uint8_t {
  viALL, viSYS, viDIA, viMBP, viPP, viHRT, viDP, viSYS_A, viDIA_A, viAct, viNmv, viVbat, vidPdt, viRWTT,
  viAIx, viSsys, viSdia, viPWVao, viSYSao, viDIAao, viMBPao, viPPao, viAIxao, viED, viPPA, viSEVR,
  viCAVIao, viIE
};
using TValueSet = uint32_t;

enum TParamId : uint8_t {
  piSuccFull, piExpected, piSuccFulN, piNrecTA, piAvgMean, piAvgStd, piVar3, piHighest, piLowest,
  piHyperAI, piHyperAIN, piHyperTI, piHyperMI, piHypoAI, piHypoAIN, piHypoTI, piHypoMI, piCNC,
  piMean100_60, piMaxIUCH, piKab1, piKab2, piUtrMax, piUtrMaxN, piKombi1, piKombi2, piSkorost, piMesor,
  piAmpl24, piAcro24, piAmpl12, piAcro12, piAmpl24S, piAcro24S, piAmpl12S, piAcro12S, piProbAH, piAASI,
  piVar100_60, piMean_75, piVar_75, piPTIN, piKarioMS
};

enum TPrmClass : uint8_t { pc_Stat, pc_Hyper, pc_Hypo, pc_Prof, pc_Morn, pc_Cosin };

enum TTimeArea : uint8_t { taALL24, taDAY, taNight, taSpec };
using TTimeArSet = uint8_t;

enum TBndIdx : uint8_t { bndUndef, bndLL, bndL, bndN, bndH, bndHH };
using TBndIdxSet = uint8_t;

enum TEditStatusType : uint8_t {
  esEnabled, esDeviceError, esAutoEdit, esManualEdit, esAdaptPeriod, esFuncTest, esPharmTest, esDublet
};

enum TMeasCause : uint8_t {
  mcUnknown, mcPlanned, mcRepeat, mcEventExternal, mcEventOrto, mcEventBtnVerif, mcEventButton, mcNotUsed0,
  mcPlannedAfterRst, mcEventButtonAfterRst, mcEventExternalAfterRst, mcEventOrtoAfterRst,
  mcEventBtnVerifAfterRst, mcNotUsed1, mcEventExternalResetAdaptive, mcEventExternalResetAdaptiveAfterRst
};

enum TMeasQuality : uint8_t { mq_NonMeas, mq_Error, mq_OutOfBounds, mq_Motions, mq_WrongSDRatio, mq_Reliable };

enum TErrIdx : uint8_t {
  eiOK, eiCANCEL, eiBATFAIL, eiCUFFABS, eiCBLEED, eiTUBCON, eiPRS300, eiLOWSIG, eiTWOMIN, eiBADBELL,
  eiMOVEMENTS, eiERRROM, eiERRRAM, eiOUTMEM, eiLOWBAT, eiDIAABS, eiSYSABS, eiHRTABS, eiARTIFACT, eiMONFULL,
  eiCUFFNOTDEFL, eiHDWFAIL1, eiHDWFAIL2, eiHDWFAIL3, eiHDWFAIL4, eiHDWFAIL5, eiHDWFAIL6, eiHDWFAIL7,
  eiHDWFAIL8, eiTHINCUFF0, eiTHINCUFF1, eiHDWFAIL9, eiHDWFAIL10, eiHDWFAIL11, eiHDWFAIL12, eiHDWFAIL13,
  eiHDWFAIL14, eiHDWFAIL15, eiHDWFAIL16, eiHDWFAIL17, eiHDWFAIL18, eiHDWFAIL19, eiHDWFAIL20, eiUNKNOWN
};

}  // namespace sfygox
