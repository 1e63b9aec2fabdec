#include "settings/bp_config.h"

#include "settings/analyse_bounds.h"
#include "settings/dicom_password.h"
#include "settings/library_settings.h"
#include "settings/settings_batch.h"
#include "util/codepage.h"
#include "util/dates.h"
#include "util/exam_id.h"
#include "util/folders.h"
#include "util/language.h"
#include "util/library_texts.h"
#include "util/program_files.h"

#include <QFileInfo>

#include <limits>
#include <span>
#include <string_view>

namespace pulvo {

TSystemOptionsRec SystemOptions;
TUserOptionsRec UserOptions;
TUserInfo UserInfo;
TImpExOptions ImpExOptions;
TInterfaceSettings InterfaceSettings;
TGDTSettings GDTSettings;
THL7Settings HL7Settings;
TDICOMSettings DICOMSettings;
TBPConnectSettings BPConnectSettings;
std::array<bool, kChronosFitCount> ChronosFitChecked{};
QString LanguageCode;

namespace {

QString Name(std::string_view key) { return QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size())); }

const QString kSystem = QStringLiteral("SYSTEM");

enum class Saved { Yes, No };
enum class Root { Common, User };

// The width of LPU and Physician in the patient data of an exam.
constexpr int kLpuWidth = 62;
constexpr int kPhysicianWidth = 20;

QString ArchiveFolderDefault() { return ProgramFolder() + QStringLiteral("KVF"); }
QString ExportFolderDefault() { return ProgramFolder() + QStringLiteral("EXPORT"); }

// The [USER] texts (institution, physician, address) are stored as they are: pulvo.ini and the key store
// are UTF-8 files. Earlier versions stored them code-page mapped, as the 866 bytes of the text read as a
// 1251 text, which shows as a jumble of signs; such a value is still read.
QString FromStoredDosText(const QString& stored) { return FromLibText(DosToWinStr(ToLibText(stored))); }

// How much a text reads like a name or an address: Russian and Latin letters, digits, blanks and the usual
// signs count for it, anything else against it.
int NameLikeness(const QString& text) {
  int score = 0;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    const bool usual = (u >= 0x20 && u < 0x7F) || (u >= 0x0410 && u <= 0x044F) || u == 0x0401 || u == 0x0451 ||
                       u == 0x2116 || u == 0x00AB || u == 0x00BB || u == 0x00A0 || u == 0x2013 || u == 0x2014;
    score += usual ? 1 : -1;
  }
  return score;
}

// A stored [USER] text as the program's text: the stored form, or what an earlier version's code-page
// mapped form stands for when that reads more like a name or an address.
QString FromStoredUserText(const QString& stored) {
  const QString mapped = FromStoredDosText(stored);
  return NameLikeness(mapped) > NameLikeness(stored) ? mapped : stored;
}

// One "0" or "1" per element.
QString DigitsText(std::span<const bool> elements) {
  QString text;
  for (bool e : elements) text += e ? u'1' : u'0';
  return text;
}

// A store on the settings file with the root chosen per group of keys. Each store is a settings batch of
// its own (or part of the caller's): its keys reach the files in one write of each.
class Store {
 public:
  Store() : ini_(CreateProgramBPIni()) {}
  TBPIni& ini() { return *ini_; }
  void SetRoot(Root root) { ini_->SetCommonSettings(root == Root::Common && GetUseLocalMachine()); }

 private:
  TSettingsBatch batch_;  // ends after the store, so that the store's last writes are in it
  std::unique_ptr<TBPIni> ini_;
};

// Reads the keys of a section into the fields; the visitors below describe each section once, for
// reading and for writing.
class Reader {
 public:
  Reader(TBPIni& ini, const QString& section) : ini_(ini), section_(section) {}

  void Bool(std::string_view key, bool& field, bool def, Saved = Saved::Yes) {
    field = ini_.genGetProfileBool(Name(key), section_, def);
  }
  template <typename T>
  void Int(std::string_view key, T& field, T def, Saved = Saved::Yes) {
    const int32_t v = ini_.genGetProfileInt(Name(key), section_, def);
    field = Fits<T>(v) ? static_cast<T>(v) : def;
  }
  void Long(std::string_view key, int32_t& field, int32_t def) {
    field = ini_.genGetProfileLong(Name(key), section_, def);
  }
  void Str(std::string_view key, QString& field, const QString& def, Saved = Saved::Yes) {
    field = ini_.genGetProfileString(Name(key), section_, def);
  }
  // A Bool key held as 1 or 0.
  void BoolAsInt(std::string_view key, int16_t& field, int16_t def) {
    field = ini_.genGetProfileBool(Name(key), section_, def != 0) ? 1 : 0;
  }
  // A period stored in hours and held in minutes.
  void Hours(std::string_view key, int16_t& minutes, int16_t defMinutes) {
    const int64_t v = int64_t{ini_.genGetProfileInt(Name(key), section_, defMinutes / 60)} * 60;
    minutes = Fits<int16_t>(v) ? static_cast<int16_t>(v) : defMinutes;
  }
  // A [USER] text, cut to width characters when width is not 0.
  void UserStr(std::string_view key, QString& field, int width) {
    field = FromStoredUserText(ini_.genGetProfileString(Name(key), section_, QString()));
    if (width > 0) field.truncate(width);
  }
  // One "0" or "1" per element; other characters and positions beyond the elements are skipped.
  void Digits(std::string_view key, std::span<bool> elements, std::span<const bool>) {
    const QString text = ini_.genGetProfileString(Name(key), section_, QString());
    for (qsizetype p = 0; p < text.size() && p < static_cast<qsizetype>(elements.size()); ++p) {
      if (text[p] == u'0' || text[p] == u'1') elements[p] = text[p] == u'1';
    }
  }
  void Password(std::string_view key, QString& field) {
    field = UnprotectPassword(ini_.genGetProfileString(Name(key), section_, QString()));
  }

 private:
  template <typename T, typename V>
  static bool Fits(V v) {
    return v >= std::numeric_limits<T>::min() && v <= std::numeric_limits<T>::max();
  }
  TBPIni& ini_;
  QString section_;
};

// Writes the fields into the keys. Each key's default goes with it: a store that keeps its user's own
// settings over the machine's keeps only what he changed (bp_ini.h).
class Writer {
 public:
  Writer(TBPIni& ini, const QString& section) : ini_(ini), section_(section) {}

  void Bool(std::string_view key, bool& field, bool def, Saved saved = Saved::Yes) {
    if (saved == Saved::Yes) ini_.genSetProfileBool(Name(key), section_, field, def);
  }
  template <typename T>
  void Int(std::string_view key, T& field, T def, Saved saved = Saved::Yes) {
    if (saved == Saved::Yes) ini_.genSetProfileInt(Name(key), section_, field, def);
  }
  void Long(std::string_view key, int32_t& field, int32_t def) { ini_.genSetProfileLong(Name(key), section_, field, def); }
  void Str(std::string_view key, QString& field, const QString& def, Saved saved = Saved::Yes) {
    if (saved == Saved::Yes) ini_.genSetProfileString(Name(key), section_, field, def);
  }
  void BoolAsInt(std::string_view key, int16_t& field, int16_t def) {
    ini_.genSetProfileBool(Name(key), section_, field != 0, def != 0);
  }
  void Hours(std::string_view key, int16_t& minutes, int16_t defMinutes) {
    ini_.genSetProfileInt(Name(key), section_, minutes / 60, defMinutes / 60);
  }
  void UserStr(std::string_view key, QString& field, int) {
    ini_.genSetProfileString(Name(key), section_, field, QString());
  }
  void Digits(std::string_view key, std::span<bool> elements, std::span<const bool> defaults) {
    ini_.genSetProfileString(Name(key), section_, DigitsText(elements), DigitsText(defaults));
  }
  void Password(std::string_view key, QString& field) {
    // A sealed password reads differently after each sealing: for a user over the machine's settings,
    // one that opens to the same password (or the machine's, which his key cannot open, to none) is no
    // change of his.
    if (ini_.KeepsOwnOverMachine()) {
      const QString stored = ini_.genGetProfileString(Name(key), section_, QString());
      if ((stored.isEmpty() || IsProtectedPassword(stored)) && UnprotectPassword(stored) == field) return;
    }
    // Never in clear: when it cannot be sealed, nothing takes its place.
    ini_.genSetProfileString(Name(key), section_, ProtectPassword(field).value_or(QString()), QString());
  }

 private:
  TBPIni& ini_;
  QString section_;
};

// Sorts out a user's own settings file that an earlier version wrote: its start-up wrote every setting of
// the groups it saved at each start, so a value there that equals the key's default was written back, not
// chosen by the user, and goes, so that the installation's value beneath reaches him. Keys the start-up
// never wrote (the user's institution, the regressions grid, GDT) are his own and stay.
class Forgetter {
 public:
  Forgetter(IniFile& own, const QString& section) : own_(own), section_(section) {}

  void Bool(std::string_view key, bool&, bool def, Saved saved = Saved::Yes) {
    if (saved == Saved::Yes) ForgetNumber(key, [def](int32_t n) { return (n != 0) == def; });
  }
  template <typename T>
  void Int(std::string_view key, T&, T def, Saved saved = Saved::Yes) {
    if (saved == Saved::Yes) ForgetNumber(key, [def](int32_t n) { return n == def; });
  }
  void Long(std::string_view key, int32_t&, int32_t def) {
    ForgetNumber(key, [def](int32_t n) { return n == def; });
  }
  void Str(std::string_view key, QString&, const QString& def, Saved saved = Saved::Yes) {
    if (saved == Saved::Yes) ForgetText(key, [&def](const QString& t) { return t == def; });
  }
  void BoolAsInt(std::string_view key, int16_t&, int16_t def) {
    ForgetNumber(key, [def](int32_t n) { return (n != 0) == (def != 0); });
  }
  void Hours(std::string_view key, int16_t&, int16_t defMinutes) {
    ForgetNumber(key, [defMinutes](int32_t n) { return n == defMinutes / 60; });
  }
  void UserStr(std::string_view, QString&, int) {}
  void Digits(std::string_view key, std::span<bool>, std::span<const bool> defaults) {
    const QString def = DigitsText(defaults);
    ForgetText(key, [&def](const QString& t) { return t == def; });
  }
  void Password(std::string_view key, QString&) {
    ForgetText(key, [](const QString& t) { return UnprotectPassword(t).isEmpty(); });
  }

 private:
  template <class Equal>
  void ForgetText(std::string_view key, Equal equal) {
    const std::optional<QString> text = own_.Read(section_, Name(key));
    if (text && equal(*text)) own_.Remove(section_, Name(key));
  }
  template <class Equal>
  void ForgetNumber(std::string_view key, Equal equal) {
    ForgetText(key, [&equal](const QString& t) {
      const std::optional<int32_t> n = ParseSettingsNumber(t);
      return n && equal(*n);
    });
  }
  IniFile& own_;
  QString section_;
};

// ---- The sections ------------------------------------------------------------------------------------

template <class IO>
void VisitUser(IO& io, TUserInfo& s) {
  io.UserStr("LPU", s.LPU, kLpuWidth);
  io.UserStr("Physician", s.Physician, kPhysicianWidth);
  io.UserStr("AddressL1", s.AddrLine1, 0);
  io.UserStr("AddressL2", s.AddrLine2, 0);
}

template <class IO>
void VisitArchivePaths(IO& io, TSystemOptionsRec& s) {
  io.Str("ArcPath", s.ArcPath, ArchiveFolderDefault());
  io.Str("DialogDir", s.DialogDir, QString());
  io.Str("AltArcPath", s.AltArcPath, QString());
  io.Bool("AltArcPath_On", s.AltArcPath_On, false);
}

template <class IO>
void VisitArchiveCounters(IO& io, TExamSettings& s) {
  const TExamSettings d;
  io.Str("LastDate", s.LastDateStr, QString());
  io.Int("ExamCount", s.ExamCount, d.ExamCount);
  io.Int("ErrorNumber", s.ErrorNumber, d.ErrorNumber);
}

template <class IO>
void VisitExport(IO& io, TImpExOptions& s) {
  const TImpExOptions d;
  io.Str("ExportPath", s.ExportPath, ExportFolderDefault());
  io.Int("ExportFormat", s.ExportFormat, d.ExportFormat);
}

template <class IO>
void VisitImport(IO& io, TImpExOptions& s) {
  const TImpExOptions d;
  io.Int("ImportType", s.ImportType, d.ImportType);
  io.Str("ImportPath", s.ImportPath, QString());
  io.Str("ImportPathRPT", s.ImportPathRPT, QString());
  io.Str("ImportPathBPM", s.ImportPathBPM, QString());
  io.Str("ImportPathXLA", s.ImportPathXLA, QString());
  io.Str("ImportPathBPR", s.ImportPathBPR, QString());
  io.Str("ImportPathAWP", s.ImportPathAWP, QString());
  io.Int("KeepOldID", s.ImportIDRule, d.ImportIDRule);
  io.Bool("AutoImport", s.AutoImport, d.AutoImport);
}

// [GDT] is only read; no program writes it.
template <class IO>
void VisitGDT(IO& io, TGDTSettings& s) {
  const TGDTSettings d;
  io.Str("GDTPath", s.GDTPath, QString(), Saved::No);
  io.Str("GDTFileExtFilter", s.GDTFileExtFilter, d.GDTFileExtFilter, Saved::No);
  io.Str("GDTFileExt", s.GDTFileExt, d.GDTFileExt, Saved::No);
  io.Str("EDPShortNameFilter", s.EDPShortNameFilter, d.EDPShortNameFilter, Saved::No);
  io.Str("PulvoShortNameFilter", s.PulvoShortName, d.PulvoShortName, Saved::No);
  io.Str("Pulvo_GDT_ID", s.Pulvo_GDT_ID, d.Pulvo_GDT_ID, Saved::No);
  io.Str("VersionNumber", s.VersionNumber, d.VersionNumber, Saved::No);
  io.Str("LongTermBloodPressureTestID", s.LongTermBloodPressureTestID, d.LongTermBloodPressureTestID, Saved::No);
}

template <class IO>
void VisitHL7(IO& io, THL7Settings& s) {
  const THL7Settings d;
  io.Int("HL7Charset", s.HL7Charset, d.HL7Charset);
  io.Str("HL7RemoteHost", s.HL7RemoteHost, QString());
  io.Int("HL7RemotePort", s.HL7RemotePort, d.HL7RemotePort);
  io.Str("HL7SendingApplication", s.HL7SendingApplication, QString());
  io.Str("HL7SendingFacility", s.HL7SendingFacility, QString());
  io.Str("HL7ReceivingApplication", s.HL7ReceivingApplication, QString());
  io.Str("HL7ReceivingFacility", s.HL7ReceivingFacility, QString());
}

template <class IO>
void VisitDICOM(IO& io, TDICOMSettings& s) {
  const TDICOMSettings d;
  io.Str("DICOM_Hostname", s.DICOM_Hostname, QString());
  io.Str("DICOM_PortNum", s.DICOM_PortNum, QString());
  io.Str("DICOM_AET1", s.DICOM_AET1, QString());
  io.Str("DICOM_AET2", s.DICOM_AET2, QString());
  io.Password("DICOM_Password", s.DICOM_Password);
  io.Int("DICOM_ImageType", s.DICOM_ImageType, d.DICOM_ImageType);
}

template <class IO>
void VisitBPConnect(IO& io, TBPConnectSettings& s) {
  const TBPConnectSettings d;
  io.Bool("BPConnectEnabled", s.Enabled, d.Enabled);
  io.Int("BPConnectScenary", s.Scenary, d.Scenary);
  io.Int("BPServerPort", s.BPServerPort, d.BPServerPort);
  io.Str("PServerHost", s.PServerHost, QString());
  io.Int("PServerPort", s.PServerPort, d.PServerPort);
  io.Str("BPServerAddress", s.BPServerAddress, d.BPServerAddress);
  io.Password("BPServerToken", s.BPServerToken);
  io.Str("BPServerOrigins", s.BPServerOrigins, QString());
}

template <class IO>
void VisitChronosFit(IO& io, std::array<bool, kChronosFitCount>& checked) {
  for (int n = 0; n < kChronosFitCount; ++n) {
    const QByteArray key = "chfChecked_" + QByteArray::number(n);
    io.Bool(key.constData(), checked[n], false);
  }
}

template <class IO>
void VisitInterface(IO& io, TInterfaceSettings& s) {
  const TInterfaceSettings d;
  for (int n = 0; n < kChartPanelCount; ++n) io.Bool(ChartInterfaceKeys[n], s.ChPanelIndex[n], d.ChPanelIndex[n]);
  for (int n = 0; n < kColumnCount; ++n) io.Bool(ColumnInterfaceKeys[n], s.BPColumnIdx[n], d.BPColumnIdx[n]);
  io.Bool("time_line_view", s.timelineview, d.timelineview);
  io.Bool("signals_time_line_view", s.signals_timelineview, d.signals_timelineview);
  io.Bool("resume_view", s.resumeview, d.resumeview);
  io.Int("ControlPosition", s.ControlPosition, d.ControlPosition);
  io.Str("ResumeMemoFont", s.ResumeMemoFontName, d.ResumeMemoFontName);
  io.Long("ResumeMemoFontColor ", s.ResumeMemoFontColor, d.ResumeMemoFontColor);  // the key ends in a blank
  io.Long("ResumeMemoFontHeight", s.ResumeMemoFontHeight, d.ResumeMemoFontHeight);
  io.Int("ResumeMemoFontPitch", s.ResumeMemoFontPitch, d.ResumeMemoFontPitch);
  io.Int("ResumeMemoFontPixelsPerInch", s.ResumeMemoFontPixelsPerInch, d.ResumeMemoFontPixelsPerInch);
  io.Int("ResumeMemoFontSize", s.ResumeMemoFontSize, d.ResumeMemoFontSize);
  io.Int("ResumeMemoFontStyle", s.ResumeMemoFontStyle, d.ResumeMemoFontStyle);
  io.Bool("ResumeFormFloat", s.ResumeFormFloat, d.ResumeFormFloat);
  io.Bool("ResumeFormVisible", s.ResumeFormVisible, d.ResumeFormVisible);
  io.Int("ResumeFormLeft", s.ResumeFormLeft, d.ResumeFormLeft);
  io.Int("ResumeFormTop", s.ResumeFormTop, d.ResumeFormTop);
  io.Int("ResumeFormWidth", s.ResumeFormWidth, d.ResumeFormWidth);
  io.Int("ResumeFormHeight", s.ResumeFormHeight, d.ResumeFormHeight);
}

// [SYSTEM] in the common root. The device options are only read; RegType is always 2 and is written
// under the key BPMType.
template <class IO>
void VisitSystemCommon(IO& io, TSystemOptionsRec& s) {
  const TSystemOptionsRec d;
  io.Bool("IsLongAnalyseEnable", s.IsLongAnalyseEnable, d.IsLongAnalyseEnable, Saved::No);
  io.Int("PossiblePortDeviceType", s.PossiblePortDeviceType, d.PossiblePortDeviceType);
  io.Int("CurrentInterfaceFormView", s.CurrentInterfaceFormView, d.CurrentInterfaceFormView);
  io.Bool("NotCheckConnections", s.NotCheckConnections, d.NotCheckConnections);
  io.Bool("ABPM_Wizard", s.ABPM_Wizard, d.ABPM_Wizard);
  io.Int("DefaultInterface", s.DefaultInterface, d.DefaultInterface);
  io.Int("ComPort", s.COMPort, d.COMPort);
  io.Bool("AutoSaveConnectionSettings", s.AutoSaveConnectionSettings, d.AutoSaveConnectionSettings);
  io.Bool("AutoSearchUSB", s.AutoSearchUSB, d.AutoSearchUSB);
  io.Int("AddSpecInterv", s.AddSpecInterv, d.AddSpecInterv);
  io.Bool("DefationSpeedSelection", s.DefationSpeedSelection, d.DefationSpeedSelection);
  if constexpr (!std::is_same_v<IO, Reader>) {
    io.Int("BPMType", s.RegType, d.RegType);
  } else {
    s.RegType = 2;
  }
  io.Int("LoadWave", s.LoadWave, d.LoadWave);
  io.Bool("IgnoreLock", s.IgnoreLock, d.IgnoreLock, Saved::No);
  io.Bool("ForceClinMode", s.ForceClinMode, d.ForceClinMode, Saved::No);
  io.Bool("ShowAuxPress", s.ShowAuxPress, d.ShowAuxPress, Saved::No);
  io.Bool("IgnoreAVRFault", s.IgnoreAVRFault, d.IgnoreAVRFault, Saved::No);
  io.Bool("MaskUnusedBits", s.MaskUnusedBits, d.MaskUnusedBits, Saved::No);
  io.Bool("Vesk1as2", s.Vesk1as2, d.Vesk1as2, Saved::No);
  io.Bool("DoAortaLengthWarning", s.DoAortaLengthWarning, d.DoAortaLengthWarning, Saved::No);
}

// [SYSTEM] in the user root: device options, only read.
template <class IO>
void VisitSystemUser(IO& io, TSystemOptionsRec& s) {
  const TSystemOptionsRec d;
  io.Int("UseICoef", s.UseICoef, d.UseICoef, Saved::No);
  io.Int("DiffMethod", s.DiffMethod, d.DiffMethod, Saved::No);
  io.Int("DumpLevel", s.DumpLevel, d.DumpLevel, Saved::No);
}

template <class IO>
void VisitScheduler(IO& io, TExamSettings& s) {
  const TExamSettings d;
  io.Int("MeasIntervActive", s.DAY, d.DAY);
  io.Int("MeasIntervPassive", s.NIGHT, d.NIGHT);
  io.Int("MeasIntervSpecial", s.SPEC, d.SPEC);
  io.Int("MeasIntervMorning", s.MORN, d.MORN);
  io.Int("ActivePeriodFrom2", s.DAY_From, d.DAY_From);
  io.Int("ActivePeriodTo2", s.DAY_To, d.DAY_To);
  io.Int("SpecialPeriodFrom2", s.SPEC_From, d.SPEC_From);
  io.Int("SpecialPeriodTo2", s.SPEC_To, d.SPEC_To);
  io.Int("MorningPeriodFrom2", s.MORN_From, d.MORN_From);
  io.Int("MorningPeriodTo2", s.MORN_To, d.MORN_To);
  io.Int("Sound", s.SND, d.SND);
  io.Int("DevDataProtected", s.PMDD, d.PMDD);
  io.Int("Indication", s.IND, d.IND);
  io.Int("EventOrto", s.ORTO, d.ORTO);
  io.Int("Auscult", s.AUSC, d.AUSC);
  io.Int("AuroVerif", s.AVF, d.AVF);
}

template <class IO>
void VisitMeasData(IO& io, TAnalyseSettings& s) {
  const TAnalyseSettings d;
  io.Int("CutoffLoSYS", s.iSYS_Min, d.iSYS_Min);
  io.Int("CutoffHiSYS", s.iSYS_Max, d.iSYS_Max);
  io.Int("CutoffLoDIA", s.iDIA_Min, d.iDIA_Min);
  io.Int("CutoffHiDIA", s.iDIA_Max, d.iDIA_Max);
  io.Int("CutoffLoPP", s.iPP_Min, d.iPP_Min);
  io.Int("CutoffHiPP", s.iPP_Max, d.iPP_Max);
  io.Int("CutoffLoHRT", s.iHRT_Min, d.iHRT_Min);
  io.Int("CutoffHiHRT", s.iHRT_Max, d.iHRT_Max);
}

// A stored pair of cut-offs whose lower one lies above the upper one would leave no reading valid: the
// pair is read as its defaults.
void DropInvertedCutoffs(TAnalyseSettings& s) {
  const TAnalyseSettings d;
  const std::pair<int16_t TAnalyseSettings::*, int16_t TAnalyseSettings::*> pairs[] = {
      {&TAnalyseSettings::iSYS_Min, &TAnalyseSettings::iSYS_Max},
      {&TAnalyseSettings::iDIA_Min, &TAnalyseSettings::iDIA_Max},
      {&TAnalyseSettings::iPP_Min, &TAnalyseSettings::iPP_Max},
      {&TAnalyseSettings::iHRT_Min, &TAnalyseSettings::iHRT_Max},
  };
  for (const auto& [min, max] : pairs) {
    if (s.*min <= s.*max) continue;
    s.*min = d.*min;
    s.*max = d.*max;
  }
}

template <class IO>
void VisitAnalyse(IO& io, TAnalyseSettings& s) {
  const TAnalyseSettings d;
  io.Hours("ActivePeriodFrom", s.DAY_From, d.DAY_From);
  io.Hours("ActivePeriodTo", s.DAY_To, d.DAY_To);
  io.Hours("SpecialPeriodFrom", s.SPEC_From, d.SPEC_From);
  io.Hours("SpecialPeriodTo", s.SPEC_To, d.SPEC_To);
  io.Hours("MorningPeriodFrom", s.MORN_From, d.MORN_From);
  io.Hours("MorningPeriodTo", s.MORN_To, d.MORN_To);
  for (const AnalyseBound& b : kAnalyseBounds) io.Int(b.key, s.*b.field, d.*b.field);
  io.Int("DubletProc", s.DubletProc, d.DubletProc);
  if (s.DubletProc > 1) s.DubletProc = 1;
  io.Int("AdaptPeriod", s.AdaptPeriod, d.AdaptPeriod);
  io.Int("StepCorr", s.StepCorr, d.StepCorr);
  io.BoolAsInt("TestCorrEnable", s.TestCorrEnable, d.TestCorrEnable);
}

template <class IO>
void VisitTrends(IO& io, TTrendsOptions& s) {
  const TTrendsOptions d;
  io.Int("SYSColor_V04", s.SYSColor, d.SYSColor);
  io.Int("DIAColor_V04", s.DIAColor, d.DIAColor);
  io.Int("MBPColor_V04", s.MBPColor, d.MBPColor);
  io.Int("HRColor_V04", s.HRColor, d.HRColor);
}

template <class IO>
void VisitReport(IO& io, TReportSettings& s) {
  const TReportSettings d;
  io.Bool("ShowSignalsMarks", s.ShowSignalsMarks, d.ShowSignalsMarks);
  io.Bool("FillPatDataInDiary", s.FillPatDataInDiary, d.FillPatDataInDiary);
  io.Bool("AutoSaveReportSettings", s.AutoSaveReportSettings, d.AutoSaveReportSettings);
  io.Bool("AutoSaveCorrReportSettings", s.AutoSaveCorrReportSettings, d.AutoSaveCorrReportSettings);
  // Before they are read, no page is chosen and the first parameter box only in a Russian location.
  const std::array<bool, kReportContentCount> contents{};
  std::array<bool, kReportParamCount> params{};
  params[0] = IsRussianLocation();
  io.Digits("Contents", s.Contents, contents);
  io.Digits("ContParams", s.ContParams, params);
}

// Reads or writes one section of the store with a visitor above.
template <class IO, class Record>
void Section(Store& store, Root root, const char* section, void (*visit)(IO&, Record&), Record& record) {
  store.SetRoot(root);
  IO io(store.ini(), QLatin1String(section));
  visit(io, record);
}

template <class Record>
void Read(Store& store, Root root, const char* section, void (*visit)(Reader&, Record&), Record& record) {
  Section(store, root, section, visit, record);
}

template <class Record>
void Write(Store& store, Root root, const char* section, void (*visit)(Writer&, Record&), Record& record) {
  Section(store, root, section, visit, record);
}

// The user's own settings file, over the machine's, or the installation's file of its owner, as an
// earlier version wrote it; nothing when there is none or it has been sorted out.
std::unique_ptr<IniFile> OwnFileOfEarlierVersion() {
  if (MachineSettingsFileName().isEmpty() && !ProgramFolderIsInstallation()) return nullptr;
  const QString file = SettingsFileName();
  if (!QFileInfo::exists(file)) return nullptr;
  std::unique_ptr<IniFile> own = IniFile::Open(file);
  if (!own || HoldsOwnSettingsOnly(*own)) return nullptr;
  return own;
}

// Whether the language an earlier version's settings file holds may have been written back from the
// session: Setup writes the language it was given into the installation's file (and its install record
// beside it), which is the administrator's choice, never a written-back default.
bool LanguageMayBeWrittenBack() {
  return !ProgramFolderIsInstallation() || !QFileInfo::exists(ProgramFolder() + QLatin1String(kInstallLogName));
}

// The installation owner's start of an earlier version wrote the session's language into the machine's
// store as well as into the installation's file: it goes from there with the file's.
void ForgetWrittenBackLanguageOfMachine(const QString& language) {
  if (!ProgramFolderIsInstallation()) return;
  KeyStore machine = KeyStore::ForScope(KeyScope::LocalMachine);
  const QString key = QStringLiteral("SOFTWARE\\PULVO\\") + kSystem;
  if (machine.Read(key, QStringLiteral("Language")) == KeyValue::Text(language) && machine.CanWrite())
    machine.DeleteValue(key, QStringLiteral("Language"));
}

// What an earlier version's start-up wrote back into a user's own settings file, or into the installation's
// file of its owner (SaveAllSettings and SaveInterfaceSettings), sorted out once (Forgetter).
void ForgetWrittenBackDefaults() {
  TSettingsBatch batch;
  const std::unique_ptr<IniFile> own = OwnFileOfEarlierVersion();
  if (!own) return;
  const auto forget = [&own](const char* section, auto visit, auto record) {
    Forgetter io(*own, QLatin1String(section));
    visit(io, record);
  };
  if (LanguageMayBeWrittenBack()) {
    const QString def = DefaultLanguageCode();
    Forgetter io(*own, kSystem);
    QString language;
    const bool held = own->Read(kSystem, QStringLiteral("Language")).has_value();
    io.Str("Language", language, def);
    if (held && !own->Read(kSystem, QStringLiteral("Language"))) ForgetWrittenBackLanguageOfMachine(def);
  }
  forget("SYSTEM", VisitSystemCommon<Forgetter>, TSystemOptionsRec());
  forget("TRENDSOPT", VisitTrends<Forgetter>, TTrendsOptions());
  forget("HL7", VisitHL7<Forgetter>, THL7Settings());
  forget("DICOM", VisitDICOM<Forgetter>, TDICOMSettings());
  forget("BPConnect", VisitBPConnect<Forgetter>, TBPConnectSettings());
  forget("REPORT", VisitReport<Forgetter>, TReportSettings());
  forget("ARCHIVE", VisitArchivePaths<Forgetter>, TSystemOptionsRec());
  forget("ARCHIVE", VisitArchiveCounters<Forgetter>, TExamSettings());
  forget("EXPORT", VisitExport<Forgetter>, TImpExOptions());
  forget("IMPORT", VisitImport<Forgetter>, TImpExOptions());
  forget("SCHEDULER", VisitScheduler<Forgetter>, TExamSettings());
  forget("MEASDATA", VisitMeasData<Forgetter>, TAnalyseSettings());
  forget("ANALYSE", VisitAnalyse<Forgetter>, TAnalyseSettings());
  forget("INTERFACE", VisitInterface<Forgetter>, TInterfaceSettings());
  MarkOwnSettingsOnly(*own);
  own->Flush();
}

}  // namespace

std::unique_ptr<TBPIni> CreateProgramBPIni() {
  auto ini = CreateBPIni();
  ini->SetIniFileName(SettingsFileName());
  ini->SetMachineIniFileName(MachineSettingsFileName());
  ini->SetInstallationOwner(ProgramFolderIsInstallation());
  return ini;
}

bool GetUseLocalMachine() {
  TBPIni ini;  // no settings file: the value lives in the user's key store only
  ini.SetCommonSettings(false);
  return ini.genGetProfileBool(QStringLiteral("UseLOCAL_MACHINE"), QString(), IniSinch);
}

void LoadLanguageSettings() {
  Store store;
  store.SetRoot(Root::Common);
  store.ini().SetSynchWithIniFile(false);
  IniSinch = store.ini().genGetProfileBool(QStringLiteral("IniSinch"), kSystem, IniSinch);
  store.ini().SetSynchWithIniFile(IniSinch);
  const QString def = DefaultLanguageCode();
  LanguageCode = store.ini().genGetProfileString(QStringLiteral("Language"), kSystem, def);
  // An earlier version wrote the default language back into the user's own file (or the installation's):
  // the machine's counts, as it will once LoadAllSettings has sorted the file out (the language is read
  // before, and a refused start writes nothing).
  if (LanguageCode == def && LanguageMayBeWrittenBack() && OwnFileOfEarlierVersion())
    LanguageCode = store.ini().MachineProfileString(QStringLiteral("Language"), kSystem).value_or(def);
}

void LoadReportSettings() {
  Store store;
  TReportSettings& report = UserOptions.Report;
  report.Contents.fill(false);
  report.ContParams.fill(false);
  report.ContParams[0] = IsRussianLocation();
  Read(store, Root::User, "REPORT", VisitReport<Reader>, report);
}

void LoadAllSettings() {
  ForgetWrittenBackDefaults();
  Store store;
  store.SetRoot(Root::Common);
  store.ini().SetSynchWithIniFile(false);
  IniSinch = store.ini().genGetProfileBool(QStringLiteral("IniSinch"), kSystem, IniSinch);
  store.ini().SetSynchWithIniFile(IniSinch);

  Read(store, Root::Common, "USER", VisitUser<Reader>, UserInfo);
  Read(store, Root::Common, "ARCHIVE", VisitArchivePaths<Reader>, SystemOptions);
  Read(store, Root::Common, "ARCHIVE", VisitArchiveCounters<Reader>, UserOptions.Exam);

  Read(store, Root::User, "GDT", VisitGDT<Reader>, GDTSettings);
  if (GDTSettings.GDTPath.isEmpty()) GDTSettings.GDTPath = ProgramFolder() + QStringLiteral("GDT");
  GDTSettings.GDTPath = IncludeBackslash(GDTSettings.GDTPath);
  Read(store, Root::User, "HL7", VisitHL7<Reader>, HL7Settings);
  Read(store, Root::User, "DICOM", VisitDICOM<Reader>, DICOMSettings);
  Read(store, Root::User, "BPConnect", VisitBPConnect<Reader>, BPConnectSettings);
  Read(store, Root::User, "CHRONOSFITEXPORT", VisitChronosFit<Reader>, ChronosFitChecked);
  Read(store, Root::User, "INTERFACE", VisitInterface<Reader>, InterfaceSettings);

  Read(store, Root::Common, "SYSTEM", VisitSystemCommon<Reader>, SystemOptions);
  Read(store, Root::User, "SYSTEM", VisitSystemUser<Reader>, SystemOptions);
  Read(store, Root::User, "SCHEDULER", VisitScheduler<Reader>, UserOptions.Exam);
  UserOptions.Exam.LONG = 0;
  UserOptions.Exam.PROG = 0;
  Read(store, Root::User, "MEASDATA", VisitMeasData<Reader>, UserOptions.Analyse);
  DropInvertedCutoffs(UserOptions.Analyse);
  Read(store, Root::User, "ANALYSE", VisitAnalyse<Reader>, UserOptions.Analyse);
  Read(store, Root::User, "TRENDSOPT", VisitTrends<Reader>, UserOptions.Trends);

  LoadReportSettings();

  Read(store, Root::User, "EXPORT", VisitExport<Reader>, ImpExOptions);
  Read(store, Root::Common, "IMPORT", VisitImport<Reader>, ImpExOptions);

  ApplyExamSettings();
}

void SaveSystemSettings() {
  Store store;
  Write(store, Root::Common, "SYSTEM", VisitSystemCommon<Writer>, SystemOptions);
}

void SaveLanguageSetting() {
  Store store;
  store.SetRoot(Root::Common);
  store.ini().genSetProfileString(QStringLiteral("Language"), kSystem, LanguageCode, DefaultLanguageCode());
}

void SaveTrendsSettings() {
  Store store;
  store.SetRoot(Root::User);
  store.ini().genSetProfileString(QStringLiteral("Language"), kSystem, LanguageCode, DefaultLanguageCode());
  Write(store, Root::User, "TRENDSOPT", VisitTrends<Writer>, UserOptions.Trends);
}

void SaveUserSettings() {
  Store store;
  Write(store, Root::Common, "USER", VisitUser<Writer>, UserInfo);
}

void SaveArchiveSettings() {
  Store store;
  Write(store, Root::Common, "ARCHIVE", VisitArchivePaths<Writer>, SystemOptions);
  // The day's counters as they stand now.
  TExamSettings counters = UserOptions.Exam;
  counters.LastDateStr = DateLibToStr(TodayDateLib());
  counters.ExamCount = static_cast<int16_t>(ExamCounter);
  counters.ErrorNumber = static_cast<int16_t>(ExamErrorNumber);
  Write(store, Root::Common, "ARCHIVE", VisitArchiveCounters<Writer>, counters);
  Write(store, Root::User, "EXPORT", VisitExport<Writer>, ImpExOptions);
  Write(store, Root::Common, "IMPORT", VisitImport<Writer>, ImpExOptions);
}

void SaveHL7Settings() {
  Store store;
  Write(store, Root::User, "HL7", VisitHL7<Writer>, HL7Settings);
}

void SaveDICOMSettings() {
  Store store;
  Write(store, Root::User, "DICOM", VisitDICOM<Writer>, DICOMSettings);
}

void SaveBPConnectSettings() {
  Store store;
  Write(store, Root::User, "BPConnect", VisitBPConnect<Writer>, BPConnectSettings);
}

void SaveChronosFitExportSettings() {
  Store store;
  Write(store, Root::User, "CHRONOSFITEXPORT", VisitChronosFit<Writer>, ChronosFitChecked);
}

void SaveInterfaceSettings() {
  TSettingsBatch batch;
  SaveLanguageSetting();
  Store store;
  Write(store, Root::User, "INTERFACE", VisitInterface<Writer>, InterfaceSettings);
}

void SaveSchedulerSettings() {
  Store store;
  Write(store, Root::User, "SCHEDULER", VisitScheduler<Writer>, UserOptions.Exam);
}

void SaveAnalyseSettings() {
  Store store;
  Write(store, Root::User, "MEASDATA", VisitMeasData<Writer>, UserOptions.Analyse);
  Write(store, Root::User, "ANALYSE", VisitAnalyse<Writer>, UserOptions.Analyse);
}

void SaveReportSettings() {
  Store store;
  Write(store, Root::User, "REPORT", VisitReport<Writer>, UserOptions.Report);
}

void SaveAllSettings() {
  TSettingsBatch batch;
  SaveSystemSettings();
  SaveLanguageSetting();
  SaveTrendsSettings();
  SaveHL7Settings();
  SaveDICOMSettings();
  SaveBPConnectSettings();
  SaveReportSettings();
  SaveArchiveSettings();
  SaveSchedulerSettings();
  SaveAnalyseSettings();
}

QString CorrCellValueName(TValue valueKind) {
  if (valueKind >= kValueKindCount) return QString();
  return QString::fromLatin1(ValueShortNames[valueKind]).left(5).trimmed();
}

namespace {

QString CorrCellKey(TValue a, TValue b) {
  return QStringLiteral("CorrCells_") + CorrCellValueName(a) + u'_' + CorrCellValueName(b);
}

}  // namespace

bool GetCorrCellChecked(TValue a, TValue b) {
  TSettingsBatch batch;
  TBPIni ini;  // the user's key store, never the settings file
  return ini.genGetProfileBool(CorrCellKey(a, b), QStringLiteral("REPORT"), false);
}

void SetCorrCellChecked(TValue a, TValue b, bool value) {
  TSettingsBatch batch;
  TBPIni ini;
  ini.genSetProfileBool(CorrCellKey(a, b), QStringLiteral("REPORT"), value);
}

namespace {

// Whether the file is missing or can be read.
bool MissingOrReadable(const QString& file) {
  const QFileInfo info(file);
  if (!info.exists()) return true;
  QFile f(file);
  return f.open(QIODevice::ReadOnly);
}

}  // namespace

std::optional<TRecordFolders> RecordFoldersOf(const TUserSettingsPlaces& places) {
  const QString folder = IncludeBackslash(places.programFolder);
  const QString own = folder + QStringLiteral("pulvo.ini");
  if (!MissingOrReadable(own) || !MissingOrReadable(places.userStore)) return std::nullopt;
  TBPIni ini;
  ini.SetUserStoreFileName(places.userStore);
  ini.SetIniFileName(own);
  if (IsSameFolder(places.installation, folder))
    ini.SetInstallationOwner(true);
  else
    ini.SetMachineIniFileName(IncludeBackslash(places.installation) + QStringLiteral("pulvo.ini"));
  // As his programs' start reads it: whether the settings file is in use, from the common root.
  ini.SetCommonSettings(true);
  ini.SetSynchWithIniFile(ini.genGetProfileBool(QStringLiteral("IniSinch"), kSystem, true));
  TRecordFolders folders;
  folders.archive = ini.genGetProfileString(QStringLiteral("ArcPath"), QStringLiteral("ARCHIVE"),
                                            folder + QStringLiteral("KVF"));
  ini.SetCommonSettings(false);
  folders.exports = ini.genGetProfileString(QStringLiteral("ExportPath"), QStringLiteral("EXPORT"),
                                            folder + QStringLiteral("EXPORT"));
  return folders;
}

void ResetAllSettings() {
  IniSinch = true;
  SystemOptions = {};
  UserOptions = {};
  UserInfo = {};
  ImpExOptions = {};
  InterfaceSettings = {};
  GDTSettings = {};
  HL7Settings = {};
  DICOMSettings = {};
  BPConnectSettings = {};
  ChronosFitChecked.fill(false);
  LanguageCode.clear();
  ExamCounter = 0;
  ExamErrorNumber = 0;
}

}  // namespace pulvo
