// The open-file worker: a thread whose only work is the device library's OpenKVFFile, so that the window
// stays responsive while the library reads (and where needed repacks) a large file; a file the user may
// read but not write is opened for reading only. The main window
// builds the examination window when the worker has finished (TMainForm::OpenFileDone).
#pragma once

#include <QString>
#include <QThread>
#include <cstdint>

namespace pulvo {

class TOpenFileThread : public QThread {
  Q_OBJECT
 public:
  TOpenFileThread(const QString& fileName, bool doStartExamWizard, QObject* parent = nullptr);

  // Written before the start and read after the end only.
  const QString FileName;
  const bool DoStartExamWizard;
  // The handle the open gave; -1 when the open failed, with the library's state of the failure.
  int32_t fh = -1;
  uint8_t FailureState = 0;
  // The user may read the file but not write it: it was opened for reading only.
  bool ReadOnly = false;

 protected:
  void run() override;
};

// The voice notes of a data file: the file name without its extension followed by ".wav", else by
// "_1.wav", else the file's ".snd" folder's "000000.wav". The last candidate tried, and whether it exists.
struct TVoiceNote {
  QString File;
  bool Exists = false;
};
TVoiceNote FindVoiceNote(const QString& dataFile);

// The caption line of an open exam: the patient's full name, six blanks, "Code", ": ", the exam code,
// six blanks, "Test start", ": ", the start, twelve blanks (the words translated).
QString ExamCaptionText(const QString& fullName, const QString& examCode, const QString& start);

// The error shown when the readings are out of time order from the given reading on.
QString TimeSequenceErrorText(int reading);

}  // namespace pulvo
