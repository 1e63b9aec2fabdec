// Settings are written in batches. While a TSettingsBatch lives, a write to pulvo.ini or to a key store
// changes only the in-memory copy of that file (its document); the end of the outermost batch writes
// each changed file once, atomically. The start-up, "Apply" of a settings dialog and the shut-down are
// batches, and so is every loader and saver of the settings sections, so that a whole group of keys costs
// one write of each file instead of one per key.
//
// A file that cannot be written never stops the program: its document stays in memory with the changes
// (later reads see them, so the program goes on with the settings as they were set), the file is named
// to the user through the write-error handler, and the next batch tries it again.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace pulvo {

// The in-memory copy of one settings file.
class TSettingsDocument {
 public:
  explicit TSettingsDocument(QString fileName) : fileName_(std::move(fileName)) {}
  virtual ~TSettingsDocument() = default;
  TSettingsDocument(const TSettingsDocument&) = delete;
  TSettingsDocument& operator=(const TSettingsDocument&) = delete;

  const QString& FileName() const { return fileName_; }
  bool Dirty() const { return dirty_; }
  void MarkDirty() { dirty_ = true; }
  // Writes the pending changes to the file; clean afterwards. False with the reason when it cannot.
  bool Save(QString& error) {
    if (!dirty_) return true;
    if (!WriteFile(error)) return false;
    dirty_ = false;
    return true;
  }

 protected:
  virtual bool WriteFile(QString& error) = 0;

 private:
  QString fileName_;
  bool dirty_ = false;
};

class TSettingsBatch {
 public:
  TSettingsBatch();
  // The outermost batch writes every changed document and reports the files it could not write.
  ~TSettingsBatch();
  TSettingsBatch(const TSettingsBatch&) = delete;
  TSettingsBatch& operator=(const TSettingsBatch&) = delete;
};

bool SettingsBatchActive();

// Documents held in memory: those the running batch has used, and those whose last write failed. A key
// names the kind and the file ("ini:/path/pulvo.ini").
std::shared_ptr<TSettingsDocument> HeldSettingsDocument(const QString& key);
void HoldSettingsDocument(const QString& key, std::shared_ptr<TSettingsDocument> document);
// Writes a document outside a batch: a held one is let go once it is written, and kept when it is not.
bool SaveSettingsDocumentNow(const QString& key, TSettingsDocument& document, QString& error);

// The files whose changes could not be written and are held in memory.
QStringList UnsavedSettingsFiles();
// Lets every held document go, written or not (for tests that start again from the files).
void DropHeldSettingsDocuments();

// Told about each file the end of a batch could not write, with the system's reason. By default a
// warning on the standard error output; the programs show it in a message box.
using SettingsWriteErrorHandler = std::function<void(const QString& fileName, const QString& reason)>;
// Installs a handler (an empty one restores the default) and returns the previous one.
SettingsWriteErrorHandler SetSettingsWriteErrorHandler(SettingsWriteErrorHandler handler);

}  // namespace pulvo
