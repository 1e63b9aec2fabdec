/*
 * Manages one vascular exam: a data file open in the device library, the list of its arm and leg
 * measurements, and the results drawn from both. Load opens and evaluates the data file before it
 * checks the side file's list against it, and a failure leaves the object cleared. Results are
 * computed on demand, in one collection per mode and side, and kept until a change to the list, a
 * measurement or the aorta length invalidates them. Save writes just the side file for a loaded
 * exam, but copies the work file to the archive first in monitor mode. A handle of zero or less
 * means no open file.
 */
#include "vascular/arv_info.h"

#include "records/lib_records.h"
#include "settings/bp_config.h"
#include "util/atomic_file.h"
#include "util/codepage.h"
#include "util/file_use.h"
#include "util/folders.h"
#include "util/translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pulvo {
namespace {

// Anything other than SFX_FALSE counts as true, so no particular true value of the library is
// relied on.
bool IsTrue(bool16 v) { return v != SFX_FALSE; }

// The file of that name in the folder, in whatever case of letters it is there; the name itself when
// there is none.
QString ExistingOrNew(const QString& folder, const QString& name) {
  const QDir dir(folder);
  // QDir matches name filters as wildcards and without regard to case. The comparison below then
  // insists on the whole name, so a pattern character cannot select another file.
  const QStringList matches = dir.entryList({name}, QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& m : matches)
    if (m.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(m);
  return dir.filePath(name);
}

// Unlike QFileInfo::canonicalFilePath, this also gives a path for a file that does not exist;
// symbolic links are not resolved.
QString Canonical(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// Copies a file; false with error naming the file that failed and why.
bool CopyFileAtomically(const QString& from, const QString& to, QString& error) {
  QFile source(from);
  const QByteArray bytes = source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
  // Covers a failed open as well as a read that broke off. An empty source has no error and is
  // copied as an empty file.
  if (source.error() != QFileDevice::NoError) {
    error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(from), source.errorString());
    return false;
  }
  QString reason;
  if (WriteFileAtomically(to, bytes, &reason)) return true;
  error = WriteFailureText(to, reason);
  return false;
}

}  // namespace

QString ArchiveFileBaseName(const QString& patientId) {
  QString name;
  for (const QChar c : patientId) {
    // Letters outside A-Z become underscores too. Different ids can thus share a name: "1/2" and
    // "1.2" both give "1_2". Save asks MayReplace before it writes over an existing file.
    const bool allowed = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                         c == u'-' || c == u'_' || c == u'@';
    name += allowed ? c : QChar(u'_');
  }
  return name.isEmpty() ? QStringLiteral("_") : name;
}

TArvInfo::TArvInfo()
    : FArvMeasList(std::make_unique<TArvMeasList>()),
      FWorkKVFFileName(ProgramFolder() + QStringLiteral("TMP_ARVO.kvf")),
      FMean_75_AIx(DefaultAIx75Bounds()) {
  // Clear sets up the remaining fields and uses the measurement list, which must therefore exist
  // by now.
  Clear();
}

TArvInfo::~TArvInfo() { CloseKVF_(); }

// The handle is forgotten here, not freed, so Load calls CloseKVF_ first; the other way round
// there would be no handle left to free.
void TArvInfo::Clear() {
  FNewExam = true;
  FMonitorMode = true;
  FKVFFileHandler = -1;
  FKVFFileName.clear();
  FArvMeasList->Clear();
  FArvFileVersion = TArvFileVersion{};
  FMustSave = false;
  FSavedDataFile.clear();
  CreateCollections();
}

// Mode and side serve as array indices. The old collections are destroyed, so references and
// pointers into them obtained earlier must not be used after this.
void TArvInfo::CreateCollections() {
  for (int m = 0; m < kArvMeasModeCount; ++m)
    for (int s = 0; s < kArvSideCount; ++s)
      FValueResultCollections[static_cast<size_t>(m)][static_cast<size_t>(s)] =
          std::make_unique<TValueResultCollection>(static_cast<TArvMeasMode>(m), static_cast<TArvSide>(s),
                                                   m == vmArm ? ArmValueSet() : LegValueSet());
}

// Covers every side of the mode, because a measurement without a side also counts for the side
// named in the data file. The old numbers stay in place until the next fill.
void TArvInfo::InvalidateMode(TArvMeasMode mode) {
  for (auto& c : FValueResultCollections[mode]) c->SetCalculated(false);
}

void TArvInfo::InvalidateAll() {
  InvalidateMode(vmArm);
  InvalidateMode(vmLeg);
}

bool TArvInfo::Load(const QString& fileName) {
  CloseKVF_();
  Clear();
  FLastError.clear();
  const QString dataFile = ArvDataFileName(fileName);
  if (!OpenKVF_(dataFile)) {
    // The exam's inclusions, aorta length and patient data are written into its data file: one the user
    // may only read is not opened, and the message says so.
    FLastError = RefusedAsReadOnly(dataFile, FOpenFailure) ? ReadOnlyRefusalText(dataFile)
                                                           : OpenFailureText(dataFile, FOpenFailure);
    return false;
  }
  // A side file that cannot be read, or holds what no exam can hold, is refused rather than shown as an
  // exam with fewer (or phantom) measurements.
  const QString sideFile = ArvSideFileName(fileName);
  bool damaged = false;
  const bool listed = FArvMeasList->LoadList(sideFile, &damaged);
  // A list can be read without trouble and still not fit this data file; both cases are reported
  // as damage.
  if (listed && (FArvMeasList->DamagedEntries() > 0 || !ListedReadingsExist())) damaged = true;
  if (!listed || damaged) {
    FLastError = (damaged ? TranslateText("File damaged!") : TranslateText("File reading error")) + u'\n' +
                 QDir::toNativeSeparators(sideFile);
    CloseKVF_();
    Clear();
    return false;
  }
  // A side file of a version this program does not know lists measurements it cannot read: shown, the
  // exam would look empty, and a save would write the version back with no measurement at all.
  const TArvFileVersion version = FArvMeasList->Version();
  if (!ArvVersionKnown(version)) {
    // Major and minor are appended to the message, as in " 3.0".
    FLastError = TranslateText("Unknown file version") + QStringLiteral(" %1.%2").arg(version.Major).arg(version.Minor) +
                 u'\n' + QDir::toNativeSeparators(sideFile);
    CloseKVF_();
    Clear();
    return false;
  }
  FArvFileVersion = version;
  FNewExam = false;
  FMustSave = false;
  FMonitorMode = false;
  FArvMeasList->FillListValues(FKVFFileHandler, true);
  return true;
}

bool TArvInfo::ListedReadingsExist() const {
  const int32_t rows = ::GetMeasCount(FKVFFileHandler);
  for (int i = 0; i < FArvMeasList->Count(); ++i) {
    // Measurement numbers count from 1: with 10 rows, 1 and 10 pass while 0 and 11 fail. An empty
    // list passes.
    const int32_t n = FArvMeasList->GetItem(i)->MeasNum();
    if (n < 1 || n > rows || ::GetMeasType(FKVFFileHandler, n) != 1) return false;
  }
  return true;
}

bool TArvInfo::SaveToIni(const QString& iniFileName) {
  TArvSideFileContent content;
  content.Version = FArvFileVersion;
  // Version 1 holds one arm and one leg number: the last enabled measurement without a side, or -1
  // if there is none. Version 2 lists every measurement with its mode and side, disabled ones
  // included.
  if (FArvFileVersion.Major == 1) {
    content.ArmMeasNum = GetMeasNum(vmArm, vsUnknown, true);
    content.LegMeasNum = GetMeasNum(vmLeg, vsUnknown, true);
  } else if (FArvFileVersion.Major == 2) {
    for (int i = 0; i < FArvMeasList->Count(); ++i) {
      const TArvMeas* m = FArvMeasList->GetItem(i);
      content.Entries.push_back({m->MeasNum(), m->MeasMode(), m->Side()});
    }
  }
  QString error;
  if (!WriteArvSideFile(iniFileName, content, &error)) {
    FLastError = WriteFailureText(iniFileName, error);
    return false;
  }
  return true;
}

bool TArvInfo::MayReplace(const QString& target) {
  if (!QFileInfo::exists(target)) return true;
  // The file this exam was already saved to is replaced without a question.
  if (!FSavedDataFile.isEmpty() && Canonical(target) == FSavedDataFile) return true;
  // With no handler set the answer is no, and Save then returns Cancelled.
  return OnConfirmReplace && OnConfirmReplace(target);
}

TArvSaveResult TArvInfo::Save() {
  FLastError.clear();
  // With no exam open there is nothing to write, and that counts as success.
  if (FKVFFileHandler <= 0) return TArvSaveResult::Saved;
  TBPInfoLib info;
  if (!IsTrue(::GetMeasInfo(FKVFFileHandler, &info))) {
    FLastError = TranslateText("Cannot read the exam's programming record");
    return TArvSaveResult::Failed;
  }
  const QString baseName = ArchiveFileBaseName(FromLibText(info._PatID).trimmed());
  if (!FMonitorMode) {
    // A loaded exam keeps its side file beside its own data file, wherever that lies.
    return SaveToIni(ArvSideFileName(FKVFFileName)) ? TArvSaveResult::Saved : TArvSaveResult::Failed;
  }
  const QString folder = IncludeBackslash(SystemOptions.ArcPath);
  const QString target = ExistingOrNew(folder, baseName + QStringLiteral(".kvf"));
  if (!MayReplace(target)) return TArvSaveResult::Cancelled;
  // A copy of the name is needed, since CloseKVF_ clears the member.
  const QString workFile = FKVFFileName;
  CloseKVF_();
  QString error;
  const bool copied = CopyFileAtomically(workFile, target, error);
  // The exam stays on the work file, copied or not.
  const int32_t h = ::OpenKVFFile(ToLibPath(workFile).c_str());
  // The handle goes back into the object before the copy's outcome is looked at, so a failed copy
  // still leaves the exam open for another try.
  if (h > 0) {
    FKVFFileHandler = h;
    FKVFFileName = workFile;
  }
  if (!copied) {
    FLastError = error;
    return TArvSaveResult::Failed;
  }
  // The reopened file has a new handle. EvaluateExam runs only if the library says that this one
  // is not evaluated yet.
  if (h <= 0 || (!IsTrue(::ExamEvaluated(h)) && !IsTrue(::EvaluateExam(h)))) {
    FLastError = OpenFailureText(workFile, ::GetCurrentWizardState());
    return TArvSaveResult::Failed;
  }
  ::CalcExtParams(h);
  // Noted before the side file is written: if that write fails, the next Save to the same target
  // does not ask again.
  FSavedDataFile = Canonical(target);
  return SaveToIni(ArvSideFileName(target)) ? TArvSaveResult::Saved : TArvSaveResult::Failed;
}

// The members are set only once opening and evaluation have both succeeded. On failure nothing
// stays open and FOpenFailure holds the library's state for the message.
bool TArvInfo::OpenKVF_(const QString& path) {
  CloseKVF_();
  const int32_t h = ::OpenKVFFile(ToLibPath(path).c_str());
  if (h == -1 || h <= 0) {
    FOpenFailure = ::GetCurrentWizardState();
    return false;
  }
  // Evaluation comes first; the extended parameters are calculated only after it has succeeded,
  // and only when they are not there yet.
  bool ok = IsTrue(::ExamEvaluated(h)) || IsTrue(::EvaluateExam(h));
  if (ok && !IsTrue(::ExtParamsCalculated(h))) ok = IsTrue(::CalcExtParams(h));
  if (!ok) {
    // Read before the handle is freed, as a further library call may change the state.
    FOpenFailure = ::GetCurrentWizardState();
    ::FreeKVFFile(h);
    return false;
  }
  FKVFFileHandler = h;
  FKVFFileName = path;
  InvalidateAll();
  return true;
}

bool TArvInfo::CloseKVF_() {
  // Closing twice is allowed and succeeds, which the destructor relies on after a failed Load.
  if (FKVFFileHandler <= 0) {
    FKVFFileHandler = -1;
    return true;
  }
  const bool ok = IsTrue(::FreeKVFFile(FKVFFileHandler));
  FKVFFileHandler = -1;
  FKVFFileName.clear();
  return ok;
}

void TArvInfo::SetKVFFileHandler(int32_t handle) {
  // Setting the same handle again keeps the list. For another one the list is emptied, because its
  // measurement numbers refer to rows of the former file.
  if (handle == FKVFFileHandler) return;
  FArvMeasList->Clear();
  FKVFFileHandler = handle;
  InvalidateAll();
}

void TArvInfo::SetNewExam(bool value) {
  FNewExam = value;
  if (value) Clear();
}

int TArvInfo::AddMeas(std::unique_ptr<TArvMeas> meas) {
  // The mode is read first, since meas is empty after the move.
  const TArvMeasMode mode = meas->MeasMode();
  const int index = FArvMeasList->Insert(std::move(meas));
  InvalidateMode(mode);
  return index;
}

int TArvInfo::InsertMeas(std::unique_ptr<TArvMeas> meas) { return AddMeas(std::move(meas)); }

void TArvInfo::Delete(int index) {
  const TArvMeas* m = FArvMeasList->GetItem(index);
  if (m == nullptr) return;
  // Must come before the deletion, which ends the life of the object m points to.
  InvalidateMode(m->MeasMode());
  FArvMeasList->Delete(index);
}

bool TArvInfo::GetMeasEnabled(int index) const {
  TArvMeas* m = FArvMeasList->GetItem(index);
  if (m == nullptr) return false;
  // The values are filled from the data file before Enabled() is asked; GetMeasNum and
  // FillValueResult keep the same order.
  m->FillValues(FKVFFileHandler, false);
  return m->Enabled();
}

void TArvInfo::SetMeasEnabled(int index, bool value) {
  // An index without a measurement counts as disabled: turning it off ends here, turning it on
  // ends at the null check below.
  if (GetMeasEnabled(index) == value) return;
  TArvMeas* m = FArvMeasList->GetItem(index);
  if (m == nullptr) return;
  m->SetEnabled(value, FKVFFileHandler);
  InvalidateMode(m->MeasMode());
}

// Takes measurements of exactly this side, so vsUnknown finds those stored without one. If 3, 5
// and 8 match in list order and 3 is disabled, the result is 5, or 8 with getLast; -1 means none.
int TArvInfo::GetMeasNum(TArvMeasMode mode, TArvSide side, bool getLast) {
  int found = -1;
  for (int i = 0; i < FArvMeasList->Count(); ++i) {
    TArvMeas* m = FArvMeasList->GetItem(i);
    if (m->MeasMode() != mode || m->Side() != side) continue;
    m->FillValues(FKVFFileHandler, false);
    if (!m->Enabled()) continue;
    found = m->MeasNum();
    if (!getLast) break;
  }
  return found;
}

int TArvInfo::GetValueMeasNum(TArvMeasMode mode, TArvSide side, TValue value) {
  const TValueResult* r = GetCalculatedMeasResults(mode, side, value);
  // The call above has tried to fill the collection. It can still be uncalculated afterwards, and
  // its entries then do not count.
  if (r == nullptr || !GetValueResultCollections(mode, side).Calculated()) return -1;
  return r->GetMeasResults(1).Number;
}

bool TArvInfo::GetIsArmMeas() { return GetMeasNum(vmArm, vsUnknown, false) != -1; }
bool TArvInfo::GetIsLegMeas() { return GetMeasNum(vmLeg, vsUnknown, false) != -1; }

uint8_t TArvInfo::GetAortaLen() const { return FKVFFileHandler > 0 ? ::GetAortaLen(FKVFFileHandler) : 0; }

// After a change the exam is evaluated anew and then its extended parameters, in that order, and
// the results of both modes are dropped.
void TArvInfo::SetAortaLen(uint8_t value) {
  if (value == GetAortaLen()) return;
  if (FKVFFileHandler > 0) {
    ::SetAortaLen(FKVFFileHandler, value);
    ::EvaluateExam(FKVFFileHandler);
    ::CalcExtParams(FKVFFileHandler);
  }
  InvalidateAll();
}

// The side comes from the arm entry in the patient data. No open file, unreadable data or an arm
// the parser does not recognise all give vsUnknown.
TArvSide TArvInfo::GetFileSide() {
  if (FKVFFileHandler <= 0) return vsUnknown;
  TPatDataLib pat;
  if (!IsTrue(::GetPatData(FKVFFileHandler, &pat))) return vsUnknown;
  switch (FExamParser.ParseArm(FromLibText(pat._RukaIMang))) {
    case aRight: return vsRight;
    case aLeft: return vsLeft;
    default: return vsUnknown;
  }
}

// ---- Values ----------------------------------------------------------------------------------------------

TValueResultCollection& TArvInfo::GetValueResultCollections(TArvMeasMode mode, TArvSide side) {
  return *FValueResultCollections[mode][side];
}

void TArvInfo::FillValueResult(TArvSide fileSide, TValueResult& result) {
  result.Clear();
  const int32_t h = FKVFFileHandler;
  if (h <= 0) return;
  const TValue kind = result.Value();
  result.SetIsValueInFile(IsTrue(::IsValueInFile(h, kind)));
  // A kind of value the file does not hold leaves the result empty.
  if (!result.IsValueInFile()) return;
  for (int i = 0; i < FArvMeasList->Count(); ++i) {
    TArvMeas* m = FArvMeasList->GetItem(i);
    if (m->MeasMode() != result.MeasMode()) continue;
    // A measurement without a side is counted on the file's side: with a file side of vsRight it
    // enters the right result and not the left one. If the file's side is unknown too, it counts
    // only under vsUnknown.
    if (m->Side() != result.Side() && !(m->Side() == vsUnknown && fileSide == result.Side())) continue;
    m->FillValues(h, false);
    if (!m->Enabled()) continue;
    if (IsTrue(::IsValueValid(h, m->MeasNum(), kind)))
      result.AddValid({m->MeasNum(), i, ::GetCorrectedMeasValueR(h, m->MeasNum(), kind)});
    else
      result.AddInvalid();
  }
  // Chooses among the collected values, so it has to wait until the loop has added them all.
  result.SelectMiddle();
}

void TArvInfo::FillValueResultCollection(TValueResultCollection& collection) {
  const int32_t h = FKVFFileHandler;
  if (h > 0) {
    if (!IsTrue(::ExamEvaluated(h))) ::EvaluateExam(h);
    if (!IsTrue(::ExtParamsCalculated(h))) ::CalcExtParams(h);
  }
  const TArvSide fileSide = GetFileSide();
  // The file's side is looked up once and used for every item. Conclude judges the collection as a
  // whole and therefore comes last.
  for (int i = 0; i < collection.Count(); ++i) FillValueResult(fileSide, collection.Item(i));
  collection.Conclude();
}

TValueResult* TArvInfo::GetCalculatedMeasResults(TArvMeasMode mode, TArvSide side, TValue value) {
  TValueResultCollection& c = GetValueResultCollections(mode, side);
  // The one place where single values trigger a calculation; later calls reuse the result until it
  // is invalidated. Callers must allow for null, when the set has no such value.
  if (!c.Calculated()) FillValueResultCollection(c);
  return c.ItemByValue(value);
}

TMeasValue TArvInfo::GetCalculatedValue(TArvMeasMode mode, TArvSide side, TValue value) {
  TMeasValue v;
  if (const TValueResult* r = GetCalculatedMeasResults(mode, side, value)) {
    v.IsValueValid = r->GetIsValueValid();
    v.MeasValue = r->Result();
  }
  return v;
}

bool TArvInfo::GetQuantumSatis(TArvMeasMode mode, TArvSide side, TValue value) {
  TValueResultCollection& c = GetValueResultCollections(mode, side);
  if (!c.Calculated()) FillValueResultCollection(c);
  // The fill may not have led to a calculated collection, and then nothing is satisfied.
  if (!c.Calculated()) return false;
  if (value == viALL) return c.QuantumSatis();
  const TValueResult* r = c.ItemByValue(value);
  return r != nullptr && KindRepeatable(*r);
}

// The lists receive the two values pairwise, and a return of 0 means no pairs. The collection is
// taken as it stands, without filling it.
int TArvInfo::GetMeasResultsIntersection(TValueResultCollection& collection, TValue val1, TValue val2,
                                         std::vector<float>& list1, std::vector<float>& list2) {
  return PairResults(collection.ItemByValue(val1), collection.ItemByValue(val2), list1, list2);
}

bool TArvInfo::CalcMean_75(TValueResultCollection& collection, TValue value, TBPParamValues& values) {
  if (FKVFFileHandler > 0) BPParamManager().GetParameterValues(FKVFFileHandler, piMean_75, value, taALL24, 0, values);
  // The fields below replace what the library call wrote. The result starts out invalid and
  // becomes valid only when a mean of our own has been found.
  values.ParamID = piMean_75;
  values.Value = value;
  values.TimeArea = taALL24;
  values.ParamXVal = 0;
  values.IsParamValid = false;
  values.ParamValue = 0;
  values.ParamSTime.clear();
  values.ParamConclusion.clear();
  values.ParamBoundary.clear();
  if (!collection.Calculated()) FillValueResultCollection(collection);
  if (!collection.Calculated()) return false;
  std::vector<float> heartRates, aix;
  // Each value is paired with a heart rate, because MeanAIx75 needs both lists.
  if (GetMeasResultsIntersection(collection, viHRT, value, heartRates, aix) == 0) return false;
  float mean = 0;
  if (!MeanAIx75(heartRates, aix, mean)) return false;
  values.IsParamValid = true;
  values.ParamValue = mean;
  // The mean is classed by this object's own bounds, which give both the conclusion and the
  // boundary text.
  const TBoundClass c = ClassOfValue(mean, FMean_75_AIx);
  values.ParamConclusion = c.Conclusion;
  values.ParamBoundary = c.Boundary;
  return true;
}

// The collection must have been calculated beforehand. The record is reset first, so a false
// return without pairs leaves no numbers from an earlier call.
bool TArvInfo::CalcCorrXY(TValueResultCollection& collection, TValue valX, TValue valY, TCorrRecord& record) {
  record = TCorrRecord{};
  std::vector<float> x, y;
  if (GetMeasResultsIntersection(collection, valX, valY, x, y) == 0) return false;
  return CorrelateXY(x, y, record);
}

double TArvInfo::MaxStepAmplitude(int32_t measNum) const {
  if (FKVFFileHandler <= 0) return 0;
  const int32_t p = ::OpenMeasProcess(FKVFFileHandler, measNum);
  if (p == -1) return 0;
  double largest = 0;
  const int steps = ::GetNumOfSteps(p);
  // Steps count from 1 up to and including the last. One that cannot be read is skipped:
  // amplitudes of 1.5 and 2.25 with an unreadable third give 2.25. Without a file or process the
  // result is 0.
  for (int i = 1; i <= steps; ++i) {
    SfxStepRecord step{};
    if (IsTrue(::GetStepData(p, i, &step))) largest = std::max(largest, static_cast<double>(step.Amplitude));
  }
  ::FreeMeasProcess(p);
  return largest;
}

}  // namespace pulvo
