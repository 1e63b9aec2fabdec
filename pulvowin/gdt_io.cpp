/*
 * Keeps the request files of the GDT folder as a list and answers them with data files through the
 * device library. Update fills the list: it drops entries whose file went away or changed, then
 * decodes the files it does not know yet. Both exports match requests to a patient by name and go
 * through Answer, which marks a request used or keeps the reason it failed. DeleteUsed then takes
 * the used requests off the disk and the list. ExportArchive also reports what stayed open, with
 * the unreadable files the last Update found.
 */
#include "gdt_io.h"

#include "exam_library.h"
#include "exchange/archive/archive_files.h"
#include "gdt_export.h"
#include "settings/bp_config.h"
#include "util/codepage.h"
#include "util/folders.h"
#include "util/library_texts.h"
#include "util/translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <sfygox/sfygox.h>

namespace pulvo {
namespace {

// An invalid time stands for a missing file; Update relies on this to drop entries whose file is
// gone.
QDateTime FileTime(const QString& path) {
  const QFileInfo info(path);
  return info.exists() ? info.lastModified() : QDateTime();
}

// The request files' pattern as a regular expression that ignores case.
QRegularExpression RequestPattern() {
  const QString pattern = GDTSettings.EDPShortNameFilter + GDTSettings.PulvoShortName + u'.' + GDTSettings.GDTFileExtFilter;
  // Wildcards in the settings' parts keep their meaning here. The conversion adds no anchors, so a
  // match inside a longer name counts too.
  return QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern, QRegularExpression::UnanchoredWildcardConversion),
                            QRegularExpression::CaseInsensitiveOption);
}

}  // namespace

QString GDTFileInFolder(const QString& folder, const QString& name) {
  const QDir dir(folder);
  // The listing takes in hidden files, and the first name that is equal without case wins. With no
  // such file the given name is returned, so the result may be a file still to be made.
  for (const QString& existing : dir.entryList(QDir::Files | QDir::Hidden))
    if (existing.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(existing);
  return dir.filePath(name);
}

// ---- One request ------------------------------------------------------------------------------------

TGDTFileInfo::TGDTFileInfo(const QString& fileName) : FileName(fileName.trimmed()), FileDate(FileTime(FileName)) {}

QString TGDTFileInfo::SetType() const { return FromLibText(DataTransferTitleLib._SetType).trimmed(); }

QString TGDTFileInfo::PatientNumber() const { return FromLibText(GDTPatDataLib._Number).trimmed(); }

bool TGDTFileInfo::IsFor(const QString& patientName) const {
  return MonitorPatientName().trimmed().toUpper() == patientName.trimmed().toUpper();
}

// The patient's number, names and details are copied from the request, not taken from the data
// file, so the practice system gets back the patient it asked about.
bool TGDTFileInfo::ExportToGDT(const QString& dataFile) const {
  TExportRec request;
  LibStrPCopy(request.ExportPath, ToLibPath(GDTSettings.GDTPath));
  LibStrPCopy(request.aFileName, ToLibPath(dataFile));
  TDataTransferTitleLib answer;
  LibStrPCopy(answer._SetType, kGdtExamData);
  LibStrPCopy(answer._ReceiverGDT_ID, DataTransferTitleLib._SenderGDT_ID);
  LibStrPCopy(answer._SenderGDT_ID, DataTransferTitleLib._ReceiverGDT_ID);
  LibStrPCopy(answer._VersionGDT, ToLibText(GDTSettings.VersionNumber));
  // An answer the practice system has not taken yet is replaced, whatever the case of its name.
  const QString name =
      QFileInfo(GDTFileInFolder(GDTSettings.GDTPath, GDTSettings.PulvoShortName + EDPShortName + u'.' +
                                                         GDTSettings.GDTFileExt))
          .fileName();
  TGDTPatDataLib patient;
  LibStrPCopy(patient._Number, GDTPatDataLib._Number);
  LibStrPCopy(patient._FirstName, GDTPatDataLib._FirstName);
  LibStrPCopy(patient._Surname, GDTPatDataLib._Surname);
  patient._DateOfBirth = GDTPatDataLib._DateOfBirth;
  patient._Sex = GDTPatDataLib._Sex;
  patient._Height = GDTPatDataLib._Height;
  patient._Weight = GDTPatDataLib._Weight;
  return ExamLib().ExportDataToGDT(request, name, answer, patient);
}

// ---- The list ---------------------------------------------------------------------------------------

TGDTFileInfoList& TGDTFileInfoList::Instance() {
  static TGDTFileInfoList list;
  return list;
}

// An index outside the list gives null, which DeleteFile relies on. The list keeps ownership of
// the entry.
TGDTFileInfo* TGDTFileInfoList::Item(int index) const {
  return index >= 0 && index < Count() ? FItems[static_cast<std::size_t>(index)].get() : nullptr;
}

void TGDTFileInfoList::Update() {
  const QString folder = IncludeBackslash(GDTSettings.GDTPath.trimmed());
  // Entries hold full paths, so those of the former folder are dropped as soon as the setting
  // names another one.
  if (folder != FGDTPath) Clear();
  FGDTPath = folder;
  // A file that went away or changed is read again below.
  std::erase_if(FItems, [](const std::unique_ptr<TGDTFileInfo>& item) {
    // A changed file loses its entry together with the Used mark and the failure text, so a
    // request rewritten under the same name is served as a new one.
    const QDateTime now = FileTime(item->FileName);
    return !now.isValid() || now != item->FileDate;
  });
  const QRegularExpression pattern = RequestPattern();
  const QString shortName = GDTSettings.PulvoShortName;
  const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  FUnreadable.clear();
  for (const QString& name : names) {
    if (!pattern.match(name).hasMatch()) continue;
    const QString path = (folder + name).trimmed();
    // A file that is still listed keeps its entry, and with it Used and Failure; without this
    // check each Update would list it again.
    if (std::any_of(FItems.begin(), FItems.end(), [&](const auto& item) { return item->FileName == path; })) continue;
    auto info = std::make_unique<TGDTFileInfo>(path);
    const int decoded = ExamLib().DecodeGDTInfoFile(path, info->DataTransferTitleLib, info->GDTPatDataLib);
    // A request that went away meanwhile is gone; one that is there but cannot be read is remembered.
    if (decoded == SFX_GDT_READ_ERROR) FUnreadable << path;
    // A file that did not decode gets no entry, so the next Update tries it again.
    if (decoded != SFX_GDT_READ) continue;
    // The base name without the program's short name at its end is the requester's: MEDXPLVB less
    // the four characters of PLVB gives MEDX. The bound at 0 matters for a base name shorter than
    // the short name, because left() returns the whole text for a negative length.
    const QString base = QFileInfo(path).completeBaseName();
    info->EDPShortName = base.left(std::max<qsizetype>(0, base.size() - shortName.size())).toUpper();
    FItems.push_back(std::move(info));
  }
  // Oldest request first. The stable sort leaves requests of equal time in the order they had, the
  // newly found ones among them by name.
  std::stable_sort(FItems.begin(), FItems.end(),
                   [](const auto& a, const auto& b) { return a->FileDate < b->FileDate; });
}

// Looks at every entry and does not lean on the list's order; the strict comparison keeps the
// first of equal times. The index is -1 when null is returned. The pointer belongs to the list and
// ends with its entry, which a later Update, Delete or Clear may remove.
TGDTFileInfo* TGDTFileInfoList::FindLastForSetType(const QString& setType, int& index) const {
  index = -1;
  TGDTFileInfo* found = nullptr;
  for (int i = 0; i < Count(); ++i) {
    TGDTFileInfo* item = FItems[static_cast<std::size_t>(i)].get();
    if (item->Used || item->SetType() != setType) continue;
    if (found == nullptr || item->FileDate > found->FileDate) {
      found = item;
      index = i;
    }
  }
  return found;
}

int TGDTFileInfoList::SetTypeCount(const QString& setType, bool includeUsed) const {
  return static_cast<int>(std::count_if(FItems.begin(), FItems.end(), [&](const auto& item) {
    return item->SetType() == setType && (includeUsed || !item->Used);
  }));
}

bool TGDTFileInfoList::Answer(TGDTFileInfo& item, const QString& dataFile) {
  if (item.ExportToGDT(dataFile)) {
    item.Used = true;
    item.Failure.clear();
    return true;
  }
  // The library's state is asked for directly after the failed export, before another call to the
  // library, so that the reason belongs to this answer.
  item.Failure = TranslateText("the answer for %1 cannot be written").arg(QFileInfo(dataFile).fileName()) +
                 QStringLiteral(": ") + TranslateText(DeviceResultText(ExamLib().GetCurrentWizardState()));
  return false;
}

void TGDTFileInfoList::DeleteUsed() {
  // Runs from the end, so that erasing an entry does not shift those still to be looked at.
  for (int i = Count() - 1; i >= 0; --i)
    if (FItems[static_cast<std::size_t>(i)]->Used) DeleteFile(i);
}

int TGDTFileInfoList::ExportToGDT(const QString& dataFile, const QString& patientName) {
  int count = 0;
  for (const auto& item : FItems) {
    if (item->Used || item->SetType() != QLatin1String(kGdtExamRequest) || !item->IsFor(patientName)) continue;
    if (Answer(*item, dataFile)) ++count;
  }
  // Deletion waits until the loop is done, because erasing from the list inside it would
  // invalidate the loop's iterators.
  DeleteUsed();
  return count;
}

TGDTExportResult TGDTFileInfoList::ExportArchive(const QString& archiveFolder, const QString& indexFolder) {
  TGDTExportResult result;
  bool read = true;
  if (SetTypeCount(QLatin1String(kGdtExamRequest)) > 0) {
    QList<TPatientInfoItem> rows;
    read = ReadArchiveRows(archiveFolder, indexFolder, false, {}, rows);
    TGDTPatientKeys keys;
    for (const TPatientInfoItem& row : rows) {
      // A file the index could not read has only the details its name suggests, and no answer can be
      // made from it.
      if (row.FReadState != 0) continue;
      // The key list compares dates in the library's own form, so the index's date is repacked as
      // day, month and year.
      const QDate start = row.FDate;
      keys.Offer(row.FName_, row.FFileName,
                 TDateLib{static_cast<uint8_t>(start.day()), static_cast<uint8_t>(start.month()),
                          static_cast<int16_t>(start.year())});
    }
    // Each request looks its patient up (the name a monitor programmed for it, as IsFor compares it);
    // a patient counts once, however many requests were answered with the record.
    const QString folder = IncludeBackslash(archiveFolder);
    QSet<qsizetype> answered;
    for (const auto& item : FItems) {
      if (item->Used || item->SetType() != QLatin1String(kGdtExamRequest)) continue;
      const qsizetype key = keys.IndexOf(item->MonitorPatientName().trimmed().toUpper());
      // A patient unknown to the archive gives -1, and the request stays unused for the report
      // below. A failed answer does the same but leaves its reason in the entry.
      if (key >= 0 && Answer(*item, folder + keys.Files()[key])) answered.insert(key);
    }
    result.Answered = static_cast<int>(answered.size());
    DeleteUsed();
  }
  for (const auto& item : FItems) {
    // A used request can still be listed here when its file could not be deleted; it was answered
    // and is not reported.
    if (item->Used || item->SetType() != QLatin1String(kGdtExamRequest)) continue;
    // The order goes from cause to effect: without a patient number no record could be found, and
    // with an unread archive the lack of a record says nothing. Only when neither holds and no
    // write failed is the record itself said to be absent.
    const QString why = item->PatientNumber().isEmpty() ? TranslateText("the request holds no patient number")
                        : !read                         ? TranslateText("the archive folder %1 cannot be read").arg(archiveFolder)
                        : !item->Failure.isEmpty()      ? item->Failure
                                                        : TranslateText("the archive holds no record of this patient");
    result.Unanswered << QFileInfo(item->FileName).fileName() + QStringLiteral(" (") + item->MonitorPatientName() +
                             QStringLiteral("): ") + why;
  }
  // A request that could not be read may be an examination request: it is not passed over in silence.
  for (const QString& path : FUnreadable)
    result.Unanswered << QFileInfo(path).fileName() + QStringLiteral(": ") + TranslateText("the request could not be read");
  // By the request's file name, however the folder listed them.
  result.Unanswered.sort(Qt::CaseInsensitive);
  return result;
}

void TGDTFileInfoList::DeleteFile(int index) {
  TGDTFileInfo* item = Item(index);
  if (item == nullptr) return;
  // When the file cannot be removed the entry stays with its Used mark, which keeps the request
  // from being answered a second time while the file is unchanged.
  if (QFile::remove(item->FileName)) Delete(index);
}

void TGDTFileInfoList::Delete(int index) {
  if (index >= 0 && index < Count()) FItems.erase(FItems.begin() + index);
}

void TGDTFileInfoList::Clear() { FItems.clear(); }

}  // namespace pulvo
