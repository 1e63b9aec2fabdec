/* The boundary records and enumerations as a C caller sees them: only the public header, compiled as
 * C. Every member exists in its documented order, and the buffer sizes and ordinals are the ones the
 * library and the stored files rely on. */
#include <sfygox/sfygox.h>

#include <stddef.h>
#include <stdio.h>

/* Shared by every check below. A failure only raises this count and the run goes on, so one run
   reports all mismatches. */
static int failures = 0;

/* Works in builds with NDEBUG too, where assert would vanish. The do/while makes a use with its
   semicolon one statement, also under an if without braces. #cond prints the condition as written
   at the call, so a message shows F(FDIFilter) and not its expansion. */
#define CHECK(cond)                                                              \
  do {                                                                           \
    if (!(cond)) {                                                               \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);   \
      failures++;                                                                \
    }                                                                            \
  } while (0)

/* Takes the offsets in the order the caller lists the members and requires each to be greater than
   the one before. Two swapped members fail, and so do two that share an offset. Padding passes,
   because gaps are not measured. A new member is covered only once it is added to its list. */
static void check_order(const char* record, const size_t* offsets, size_t count, size_t size) {
  size_t i;
  /* Starts at 1 since each step looks back one member; a list of one has no pair to compare. */
  for (i = 1; i < count; i++) {
    if (offsets[i] <= offsets[i - 1]) {
      /* The casts make the arguments match %u, as size_t can be wider than unsigned int. */
      fprintf(stderr, "%s: member %u is not after member %u\n", record, (unsigned)i, (unsigned)(i - 1));
      failures++;
    }
  }
  /* When the offsets rise, the last one is the largest, so testing it covers the others. The test
     of count comes first because count - 1 would wrap for an empty list. */
  if (count > 0 && offsets[count - 1] >= size) {
    fprintf(stderr, "%s: last member outside the record\n", record);
    failures++;
  }
}

/* T is looked up where F is used, so it must name the record under test at that point. */
#define F(field) offsetof(T, field)
/* Builds an array from the listed offsets and lets its length give the count: F(_Day), F(_Month),
   F(_Year) pass a count of 3. The block gives each use its own array, so a function can use ORDER
   many times. A member name that the record lacks stops the compilation. */
#define ORDER(...)                                                         \
  do {                                                                     \
    const size_t offsets[] = {__VA_ARGS__};                                \
    check_order(NAME, offsets, sizeof offsets / sizeof offsets[0], sizeof(T)); \
  } while (0)

/* Some records here also have their total size checked. That catches a widened field or new
   padding, which can leave the order of the members intact. */
static void plain_records(void) {
/* T and NAME are set for each record and undefined after it; without the #undef the next,
   different definition would conflict with this one. */
#define T TDateLib
#define NAME "TDateLib"
  ORDER(F(_Day), F(_Month), F(_Year));
  CHECK(sizeof(T) == 4);
#undef T
#undef NAME
#define T TIntervalInfo
#define NAME "TIntervalInfo"
  ORDER(F(MeasInterval), F(PeriodFrom), F(PeriodTo));
  CHECK(sizeof(T) == 6);
#undef T
#undef NAME
  /* 72 equals 12 x 6: the interval count checked two lines down times the size of TIntervalInfo. */
  CHECK(sizeof(TAddSpecIntervals) == 72);
  CHECK(sizeof(TAddBPInfo) == 72);
  CHECK(SFX_ADD_SPEC_INTERVAL_COUNT == 12);
#define T TSheduleBndLib
#define NAME "TSheduleBndLib"
  ORDER(F(_MinMeasInterv), F(_MaxMeasInterv), F(_IsSpecInterv), F(_IsLongAnalyse), F(_IsPrognose),
        F(_StoreAge), F(_IsChildMode), F(_UseThreshold), F(_IsEventOrto), F(_IsAuscult),
        F(_LockAutoReset), F(_DisAutoVerif));
  CHECK(sizeof(T) == 24);
#undef T
#undef NAME
  CHECK(sizeof(TIPDescriptor) == 24);
  CHECK(sizeof(TPlatformSet) == 4);
#define T TInterfacePortFilter
#define NAME "TInterfacePortFilter"
  ORDER(F(PossiblePortDeviceType), F(PossibleDevicePlatforms));
  CHECK(sizeof(T) == 8);
#undef T
#undef NAME
#define T TDevInterfaceLib
#define NAME "TDevInterfaceLib"
  ORDER(F(Handle), F(Path), F(MonitorSerialNumber), F(MonTypeShrt), F(PossiblePlatformSet), F(PortNum),
        F(PortDeviceType));
#undef T
#undef NAME
#define T TInterfaceInfo
#define NAME "TInterfaceInfo"
  ORDER(F(PortDeviceType), F(FDIFilter));
  /* These three members share one offset, as members of a union do. Only one of them can stand in
     the list above, because check_order takes an equal offset for a wrong order. */
  CHECK(F(FDIFilter) == F(FT232RFilter));
  CHECK(F(FDIFilter) == F(EmptyList));
#undef T
#undef NAME
#define T TExportChronosFitOpt
#define NAME "TExportChronosFitOpt"
  /* Names such as viSYS are enumerators of TValue as well. C keeps the members of a struct in a
     name space of their own, so offsetof finds the member. */
  ORDER(F(viSYS), F(viDIA), F(viMBP), F(viPP), F(viHRT), F(viDP), F(viSYS_A), F(viDIA_A), F(vidPdt),
        F(viRWTT), F(viAIx), F(viSsys), F(viSdia), F(viPWVao), F(viSYSao), F(viDIAao), F(viMBPao),
        F(viPPao), F(viAIxao), F(viED), F(viPPA), F(viSEVR));
  /* 44 bytes over the 22 listed members come to two bytes each, and the next check ties the count
     constant to the same 22. */
  CHECK(sizeof(T) == 44);
  CHECK(SFX_CHRONOSFIT_SWITCH_COUNT == 22);
#undef T
#undef NAME
}

/* These records hold their texts as char pointers, so their total size differs between 32-bit and
   64-bit builds. That is why the members are checked by order and not by a fixed record size. */
static void buffer_records(void) {
#define T SfxBPInfoLib
#define NAME "SfxBPInfoLib"
  ORDER(F(_MonType), F(_MonTypeShrt), F(_MonVersion), F(_EmergencyVer), F(_PatID), F(_PatName),
        F(_DateInit), F(_TimeInit), F(_PatAge), F(_MeasIntervActive), F(_MeasIntervPassive),
        F(_MeasIntervSpecial), F(_MeasIntervMorning), F(_ActivePeriodFrom), F(_ActivePeriodTo),
        F(_SpecialPeriodFrom), F(_SpecialPeriodTo), F(_MorningPeriodFrom), F(_MorningPeriodTo),
        F(_ModeFlags), F(_VrfThreshold), F(_NTrial), F(_LockState), F(_MonError), F(_Reserved),
        F(_AddBPInfoP));
  CHECK(SFX_BPINFO_MODEFLAG_COUNT == 16);
#undef T
#undef NAME
#define T SfxMeasRecLib
#define NAME "SfxMeasRecLib"
  /* The reserved members are listed like the others: removing one stops the compilation, and
     moving one past a neighbour breaks the order. */
  ORDER(F(_MeasNum), F(_Time), F(_Comment), F(_MeasRecType), F(_SECU), F(_Reserved1), F(_MonErrStr),
        F(_MonErrStrShrt), F(_ErrCodeStr), F(_ERR), F(_Quality), F(_SYS), F(_MBP), F(_DIA), F(_HRT),
        F(_SYS_A), F(_DIA_A), F(_MeasCause), F(_Reserved2), F(_VBAT), F(_MAP_Before_Tsr1),
        F(_MAP_Before_Activity), F(_MAP_Before_X_Angle), F(_MAP_Before_Y_Angle), F(_MAP_Before_Z_Angle),
        F(_MAP_Before_Z1_Angle), F(_MAP_Before_NChanges), F(_MAP_Before_Temperature), F(_MAP_After_Tsr2),
        F(_MAP_After_Activity), F(_MAP_After_X_Angle), F(_MAP_After_Y_Angle), F(_MAP_After_Z_Angle),
        F(_MAP_After_Z1_Angle), F(_MAP_After_NChanges), F(_MAP_OptionCase), F(_MAP_SN), F(_IsWave),
        F(_Reserved3), F(_WrongValues), F(_EditStatus), F(_EvtType), F(_Duration), F(_SndIndex));
#undef T
#undef NAME
#define T SfxPatDataLib
#define NAME "SfxPatDataLib"
  ORDER(F(_NumISTBOL), F(_Otd), F(_Palata), F(_preComment), F(_Address), F(_Phone), F(_Age), F(_Sex),
        F(_Height), F(_Weight), F(_Reason2), F(_Doctor), F(_Physician), F(_LPU), F(_Terapiya),
        F(_RukaIMang), F(_KachSna));
#undef T
#undef NAME
#define T SfxFullPatientNameLib
#define NAME "SfxFullPatientNameLib"
  ORDER(F(_FamilyName), F(_FirstName), F(_MiddleName));
#undef T
#undef NAME
#define T SfxArcPatInfo
#define NAME "SfxArcPatInfo"
  ORDER(F(_FileName), F(_PatName), F(_PatID), F(_DateInit), F(_NTrial), F(_WavesPresent), F(_EcgPresent),
        F(_PatAge), F(_MonType), F(_MeasTime));
#undef T
#undef NAME
#define T SfxEditStatusDef
#define NAME "SfxEditStatusDef"
  ORDER(F(_BPEditCode), F(_AutoFillOnly), F(_Reserved1), F(_Description));
#undef T
#undef NAME
#define T SfxCalcParamInfo
#define NAME "SfxCalcParamInfo"
  ORDER(F(_ParamName), F(_ParamClass), F(Reserved1), F(_ParamDim), F(_SValName), F(_SValNameShrt),
        F(_STimeArName), F(_STimeArNameShrt), F(_ValueSet), F(_TimeArSet), F(Reserved3), F(_BndIdxSet),
        F(Reserved4), F(_TimeDependent), F(_Indexed));
#undef T
#undef NAME
#define T SfxCalcParamValue
#define NAME "SfxCalcParamValue"
  ORDER(F(_ParamValid), F(_ParamXVal), F(_ParamRValue), F(_ParamSTime), F(_ParamSZak), F(_ParamSBnd),
        F(_BndIdx), F(Reserved1));
#undef T
#undef NAME
#define T SfxParamBoundInfo
#define NAME "SfxParamBoundInfo"
  ORDER(F(_BoundName), F(_Defined));
#undef T
#undef NAME
#define T SfxExportRec
#define NAME "SfxExportRec"
  ORDER(F(aFileName), F(ExportPath), F(FileType), F(ExportFormat));
#undef T
#undef NAME
#define T SfxDataTransferTitleLib
#define NAME "SfxDataTransferTitleLib"
  ORDER(F(_SetType), F(_ReceiverGDT_ID), F(_SenderGDT_ID), F(_VersionGDT));
#undef T
#undef NAME
#define T SfxGDTPatDataLib
#define NAME "SfxGDTPatDataLib"
  ORDER(F(_Number), F(_FirstName), F(_Surname), F(_DateOfBirth), F(_Sex), F(_Height), F(_Weight));
  /* sizeof does not evaluate its operand here, so the null pointer is never followed; it only
     gives a way to name the member without an object. */
  CHECK(sizeof(((T*)0)->_DateOfBirth) == 8);
#undef T
#undef NAME
#define T SfxImportRec
#define NAME "SfxImportRec"
  ORDER(F(FileName), F(TargetDir), F(NewName), F(ID), F(ImportIDRule), F(CurrentExamCount), F(Reserved));
#undef T
#undef NAME
  /* A single member has no neighbour to be compared with, so this only requires it to come first
     in the record. */
  CHECK(offsetof(SfxPackKVFFileRec, aFullFileName) == 0);
}

/* Repeats each size as a literal, so a constant changed in the header fails here until the number
   is changed as well. A text size includes the terminator: the 9 of BPInfo PatID leaves room for 8
   characters. */
static void buffer_sizes(void) {
  /* Each row carries a readable name, because a message could not tell from the bare number which
     constant was wrong. */
  struct {
    int constant, expected;
    const char* name;
  } sizes[] = {
      {SFX_BPINFO_MONTYPE_SIZE, 75, "BPInfo MonType"},
      {SFX_BPINFO_MONTYPESHRT_SIZE, 23, "BPInfo MonTypeShrt"},
      {SFX_BPINFO_MONVERSION_SIZE, 54, "BPInfo MonVersion"},
      {SFX_BPINFO_EMERGENCYVER_SIZE, 54, "BPInfo EmergencyVer"},
      {SFX_BPINFO_PATID_SIZE, 9, "BPInfo PatID"},
      {SFX_BPINFO_PATNAME_SIZE, 17, "BPInfo PatName"},
      {SFX_MEASREC_COMMENT_SIZE, 26, "MeasRec Comment"},
      {SFX_MEASREC_MONERRSTR_SIZE, 26, "MeasRec MonErrStr"},
      {SFX_MEASREC_MONERRSTRSHRT_SIZE, 26, "MeasRec MonErrStrShrt"},
      {SFX_MEASREC_ERRCODESTR_SIZE, 5, "MeasRec ErrCodeStr"},
      {SFX_MEASREC_EDITSTATUS_SIZE, 3, "MeasRec EditStatus"},
      {SFX_PATDATA_NUMISTBOL_SIZE, 11, "PatData NumISTBOL"},
      {SFX_PATDATA_OTD_SIZE, 7, "PatData Otd"},
      {SFX_PATDATA_PALATA_SIZE, 9, "PatData Palata"},
      {SFX_PATDATA_PRECOMMENT_SIZE, 63, "PatData preComment"},
      {SFX_PATDATA_ADDRESS_SIZE, 63, "PatData Address"},
      {SFX_PATDATA_PHONE_SIZE, 11, "PatData Phone"},
      {SFX_PATDATA_AGE_SIZE, 4, "PatData Age"},
      {SFX_PATDATA_SEX_SIZE, 4, "PatData Sex"},
      {SFX_PATDATA_HEIGHT_SIZE, 4, "PatData Height"},
      {SFX_PATDATA_WEIGHT_SIZE, 4, "PatData Weight"},
      {SFX_PATDATA_REASON2_SIZE, 75, "PatData Reason2"},
      {SFX_PATDATA_DOCTOR_SIZE, 21, "PatData Doctor"},
      {SFX_PATDATA_PHYSICIAN_SIZE, 21, "PatData Physician"},
      {SFX_PATDATA_LPU_SIZE, 63, "PatData LPU"},
      {SFX_PATDATA_TERAPIYA_SIZE, 63, "PatData Terapiya"},
      {SFX_PATDATA_RUKAIMANG_SIZE, 75, "PatData RukaIMang"},
      {SFX_PATDATA_KACHSNA_SIZE, 75, "PatData KachSna"},
      {SFX_FULLNAME_PART_SIZE, 51, "FullName part"},
      {SFX_ARCPAT_FILENAME_SIZE, 13, "ArcPat FileName"},
      {SFX_ARCPAT_PATNAME_SIZE, 41, "ArcPat PatName"},
      {SFX_ARCPAT_PATID_SIZE, 9, "ArcPat PatID"},
      {SFX_EDITSTATUS_CODE_SIZE, 3, "EditStatus code"},
      {SFX_EDITSTATUS_DESCRIPTION_SIZE, 43, "EditStatus description"},
      {SFX_CALCINFO_PARAMNAME_SIZE, 33, "CalcInfo ParamName"},
      {SFX_CALCINFO_PARAMDIM_SIZE, 21, "CalcInfo ParamDim"},
      {SFX_CALCINFO_SVALNAME_SIZE, 25, "CalcInfo SValName"},
      {SFX_CALCINFO_SVALNAMESHRT_SIZE, 7, "CalcInfo SValNameShrt"},
      {SFX_CALCINFO_STIMEARNAME_SIZE, 25, "CalcInfo STimeArName"},
      {SFX_CALCINFO_STIMEARNAMESHRT_SIZE, 6, "CalcInfo STimeArNameShrt"},
      {SFX_CALCVALUE_PARAMSTIME_SIZE, 11, "CalcValue ParamSTime"},
      {SFX_CALCVALUE_PARAMSZAK_SIZE, 41, "CalcValue ParamSZak"},
      {SFX_CALCVALUE_PARAMSBND_SIZE, 25, "CalcValue ParamSBnd"},
      {SFX_BOUNDINFO_BOUNDNAME_SIZE, 33, "BoundInfo BoundName"},
      {SFX_PACKREC_FULLFILENAME_SIZE, 255, "PackRec FullFileName"},
      {SFX_EXPORTREC_FILENAME_SIZE, 255, "ExportRec FileName"},
      {SFX_EXPORTREC_EXPORTPATH_SIZE, 255, "ExportRec ExportPath"},
      {SFX_GDTTITLE_SETTYPE_SIZE, 5, "GdtTitle SetType"},
      {SFX_GDTTITLE_RECEIVERGDTID_SIZE, 9, "GdtTitle ReceiverGDT_ID"},
      {SFX_GDTTITLE_SENDERGDTID_SIZE, 9, "GdtTitle SenderGDT_ID"},
      {SFX_GDTTITLE_VERSIONGDT_SIZE, 6, "GdtTitle VersionGDT"},
      {SFX_GDTPAT_NUMBER_SIZE, 11, "GdtPat Number"},
      {SFX_GDTPAT_FIRSTNAME_SIZE, 29, "GdtPat FirstName"},
      {SFX_GDTPAT_SURNAME_SIZE, 29, "GdtPat Surname"},
      {SFX_IMPORTREC_FILENAME_SIZE, 255, "ImportRec FileName"},
      {SFX_IMPORTREC_TARGETDIR_SIZE, 255, "ImportRec TargetDir"},
      {SFX_IMPORTREC_NEWNAME_SIZE, 255, "ImportRec NewName"},
      {SFX_IMPORTREC_ID_SIZE, 9, "ImportRec ID"},
      {SFX_IP_DESCRIPTOR_SIZE, 24, "interface descriptor"},
  };
  size_t i;
  /* The bound comes from the array itself, so a row added to the table is checked without a change
     here. */
  for (i = 0; i < sizeof sizes / sizeof sizes[0]; i++) {
    if (sizes[i].constant != sizes[i].expected) {
      fprintf(stderr, "buffer size of %s is %d, not %d\n", sizes[i].name, sizes[i].constant, sizes[i].expected);
      failures++;
    }
  }
}

/* Each count is one more than the last ordinal, as with viIE at 27 and 28 values. An enumerator
   inserted before the last one shifts it and fails its check, even if the count was raised to
   match. */
static void enumerations(void) {
  /* The last ordinal of each enumeration, and the widths its fields rely on. */
  CHECK(viIE == 27 && SFX_VALUE_COUNT == 28);
  /* Fixes ordinals inside the enumeration, where two exchanged neighbours would leave the last
     ordinal and the count unchanged. */
  CHECK(viSEVR == 25 && viCAVIao == 26);
  CHECK(mq_Reliable == 5 && SFX_MEASQUALITY_COUNT == 6);
  CHECK(mcEventExternalResetAdaptiveAfterRst == 15 && SFX_MEASCAUSE_COUNT == 16);
  CHECK(mrUnconditionalWithReset == 2 && SFX_MEASREASON_COUNT == 3);
  CHECK(esDublet == 7 && SFX_EDITSTATUS_COUNT == 8);
  CHECK(pc_Cosin == 5 && SFX_PRMCLASS_COUNT == 6);
  CHECK(taSpec == 3 && SFX_TIMEAREA_COUNT == 4);
  /* The limit range 1 to 4 lies inside the six indexes and leaves out both 0 and bndHH. */
  CHECK(bndHH == 5 && SFX_BNDIDX_COUNT == 6 && SFX_LIMBND_FIRST == 1 && SFX_LIMBND_LAST == 4);
  CHECK(pdt_HID == 5 && SFX_PORTDEVICETYPE_COUNT == 6);
  CHECK(eplidVendal == 4 && SFX_PLATFORM_COUNT == 5);
  CHECK(eiUNKNOWN == 43 && SFX_ERRIDX_COUNT == 44);
  CHECK(eiTHINCUFF0 == 29 && eiHDWFAIL9 == 31);
  CHECK(piKarioMS == 42 && SFX_PARAMID_COUNT == 43);
  CHECK(piMesor == 27 && piAASI == 37);
  CHECK(itVendal == 4 && SFX_IMPORTTYPE_COUNT == 5);
  CHECK(irUseFileName == 2 && SFX_IMPORTIDRULE_COUNT == 3);
  CHECK(mtIncisura == 17 && SFX_MARKTYPE_COUNT == 18);
  /* The last ordinals checked above for these types are 27, 43, 42 and 17, so one byte can hold
     each of them. */
  CHECK(sizeof(TValue) == 1 && sizeof(TErrIdx) == 1 && sizeof(TParamId) == 1 && sizeof(TMarkType) == 1);
  /* A set has one bit for each ordinal. The 28 values need four bytes, while 4 time areas and 6
     boundary indexes fit in one byte each. */
  CHECK(sizeof(TValueSet) == 4 && sizeof(TTimeArSet) == 1 && sizeof(TBndIdxSet) == 1);
  /* Six port kinds take six bits of the byte. */
  CHECK(sizeof(TPortDeviceTypeSet) == 1);

  {
    /* The macros yield the new set and leave their argument as it was, so each result is assigned
       back. The block of its own lets the variable be declared after statements under older C
       rules too. */
    TValueSet set = 0;
    set = SFX_SET_INCL(set, viSYS);
    set = SFX_SET_INCL(set, viIE);
    /* viSYS sets bit 1 (0x2) and viIE sets bit 27 (0x08000000). The high bit shows that the macros
       work beyond the low 16 bits. */
    CHECK(set == 0x08000002u);
    /* viDIA was never included, so this tests the negative answer as well. */
    CHECK(SFX_SET_HAS(set, viIE) && !SFX_SET_HAS(set, viDIA));
    set = SFX_SET_EXCL(set, viSYS);
    /* Removing viSYS clears bit 1 and must leave bit 27 alone. */
    CHECK(set == SFX_SET_BIT(viIE));
  }
}

/* The four groups share nothing but the failure count, so their order only decides the order of
   the messages. */
int main(void) {
  plain_records();
  buffer_records();
  buffer_sizes();
  enumerations();
  if (failures == 0) printf("records layout: all checks passed\n");
  /* Any number of failures gives exit code 1; returning the count itself could be cut to 0 on
     systems that keep only the low eight bits. */
  return failures == 0 ? 0 : 1;
}
