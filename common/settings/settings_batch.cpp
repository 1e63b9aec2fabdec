/*
 * Keeps a nesting count and a map of documents, shared by the whole process, through which batches
 * delay and combine file writes. Documents are put into the map under a key and found there again;
 * when the count falls back to 0, each is saved and those that succeed are let go. A failed one
 * stays in the map, still dirty, for the next attempt.
 */
#include "settings/settings_batch.h"

#include <QDebug>
#include <map>
#include <utility>
#include <vector>

namespace pulvo {
namespace {

// Settings are used on the user-interface thread only; no lock guards these.
int g_depth = 0;

// Being a local static, the map is built on first use, so code running during static
// initialisation can call this too.
std::map<QString, std::shared_ptr<TSettingsDocument>>& Held() {
  static std::map<QString, std::shared_ptr<TSettingsDocument>> held;
  return held;
}

SettingsWriteErrorHandler& Handler() {
  static SettingsWriteErrorHandler handler;
  return handler;
}

void Report(const QString& fileName, const QString& reason) {
  if (Handler()) {
    Handler()(fileName, reason);
    return;
  }
  qWarning().noquote() << "cannot write the settings file" << fileName << ':' << reason;
}

}  // namespace

TSettingsBatch::TSettingsBatch() { ++g_depth; }

TSettingsBatch::~TSettingsBatch() {
  // An inner batch ends here: with two nested, the count drops from 2 to 1 and nothing is written.
  if (--g_depth > 0) return;
  std::vector<std::pair<QString, QString>> failures;
  auto& held = Held();
  for (auto it = held.begin(); it != held.end();) {
    QString error;
    // Save also succeeds for an unchanged document, so those that were only read are dropped as
    // well.
    if (it->second->Save(error)) {
      it = held.erase(it);
      continue;
    }
    // The name and reason are copied, so reporting no longer needs the map, which a handler may
    // change.
    failures.emplace_back(it->second->FileName(), error);
    ++it;
  }
  // Reported after every file was tried: a message box may run the event loop, which may start another
  // batch.
  for (const auto& [fileName, reason] : failures) Report(fileName, reason);
}

bool SettingsBatchActive() { return g_depth > 0; }

std::shared_ptr<TSettingsDocument> HeldSettingsDocument(const QString& key) {
  const auto it = Held().find(key);
  return it == Held().end() ? nullptr : it->second;
}

void HoldSettingsDocument(const QString& key, std::shared_ptr<TSettingsDocument> document) {
  Held()[key] = std::move(document);
}

bool SaveSettingsDocumentNow(const QString& key, TSettingsDocument& document, QString& error) {
  if (!document.Save(error)) return false;
  const auto it = Held().find(key);
  // Only this very document is let go, not another held under the same key; during a batch it
  // stays for later reads and writes.
  if (it != Held().end() && it->second.get() == &document && !SettingsBatchActive()) Held().erase(it);
  return true;
}

QStringList UnsavedSettingsFiles() {
  QStringList files;
  for (const auto& [key, document] : Held())
    if (document->Dirty()) files << document->FileName();
  return files;
}

void DropHeldSettingsDocuments() { Held().clear(); }

SettingsWriteErrorHandler SetSettingsWriteErrorHandler(SettingsWriteErrorHandler handler) {
  SettingsWriteErrorHandler previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}

}  // namespace pulvo
