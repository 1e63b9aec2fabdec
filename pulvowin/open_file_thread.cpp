/*
 * Opens a data file with the device library on a worker thread and leaves the result in the
 * thread's public fields; helpers beside it find a voice note and build the caption and error
 * texts. The fields are written without a lock, so they may be read only after the thread has
 * finished.
 */
#include "open_file_thread.h"

#include "exam_library.h"
#include "util/file_use.h"
#include "util/translate.h"

#include <QDir>
#include <QFileInfo>

namespace pulvo {

TOpenFileThread::TOpenFileThread(const QString& fileName, bool doStartExamWizard, QObject* parent)
    : QThread(parent), FileName(fileName), DoStartExamWizard(doStartExamWizard) {}

void TOpenFileThread::run() {
  TExamLibrary& lib = ExamLib();
  fh = lib.OpenKVFFile(FileName);
  // A record the user may read but not write is still shown, opened for reading only.
  if (fh == -1 && RefusedAsReadOnly(FileName, lib.GetCurrentWizardState())) {
    fh = lib.OpenKVFFileReadOnly(FileName);
    ReadOnly = fh != -1;
  }
  // Read last, so when the read-only attempt fails too, this is the state after that attempt.
  if (fh == -1) FailureState = lib.GetCurrentWizardState();
}

TVoiceNote FindVoiceNote(const QString& dataFile) {
  const QFileInfo info(dataFile);
  // Only the file name's own extension goes; a folder named like "x.kvf" stays as it is.
  const QString base = info.suffix().isEmpty() ? dataFile : dataFile.left(dataFile.size() - info.suffix().size() - 1);
  // For "D:/a/rec.kvf" the order is "rec.wav", "rec_1.wav", then "rec.snd/000000.wav", each in
  // "D:/a"; the first that exists is returned.
  for (const QString& candidate : {base + QStringLiteral(".wav"), base + QStringLiteral("_1.wav")}) {
    if (QFileInfo::exists(candidate)) return {candidate, true};
  }
  const QString last = base + QStringLiteral(".snd/000000.wav");
  return {last, QFileInfo::exists(last)};
}

QString ExamCaptionText(const QString& fullName, const QString& examCode, const QString& start) {
  const QString six(6, u' ');
  return fullName + six + TranslateText("Code") + QStringLiteral(": ") + examCode + six +
         TranslateText("Test start") + QStringLiteral(": ") + start + QString(12, u' ');
}

QString TimeSequenceErrorText(int reading) {
  // The reading number is printed as given, so the caller passes it as the user should see it.
  return TranslateText("Measurement table is damaged and cannot be analyzed") + QStringLiteral(".\n") +
         TranslateText("Incorrect time sequence") + QStringLiteral(", ") + TranslateText("since measurement") +
         u'\n' + QString::number(reading) + QStringLiteral(". ") + QStringLiteral("\n\n") +
         TranslateText("It is recommended to export data to a RPT file format, to edit it manually and import it "
                       "back.") +
         u'.';
}

}  // namespace pulvo
