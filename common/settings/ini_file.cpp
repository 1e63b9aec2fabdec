#include "settings/ini_file.h"

#include "settings/settings_batch.h"
#include "util/atomic_file.h"
#include "util/codepage.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <QStringDecoder>

namespace pulvo {

class TIniDocument final : public TSettingsDocument {
 public:
  using TSettingsDocument::TSettingsDocument;
  QStringList lines;

  // Where each section and each key of a section first stands, so that a group of several hundred keys
  // is read without scanning the file for each one. Made anew after lines were added.
  struct Index {
    QHash<QString, qsizetype> sections;               // lower-case name -> line of its header
    QHash<QPair<qsizetype, QString>, qsizetype> keys;  // (header line, lower-case key) -> line
  };
  const Index& Positions();
  void LinesAdded() { indexed_ = false; }

 protected:
  bool WriteFile(QString& error) override {
    return WriteFileAtomically(FileName(), (lines.join(u'\n') + u'\n').toUtf8(), &error);
  }

 private:
  Index index_;
  bool indexed_ = false;
};

namespace {

QString DocumentKey(const QString& fileName) { return QStringLiteral("ini:") + fileName; }

QString NameKey(const QString& name) { return name.trimmed().toLower(); }

bool IsSectionLine(const QString& line) {
  const QString t = line.trimmed();
  return t.startsWith(u'[') && t.contains(u']');
}

QString SectionName(const QString& line) {
  const QString t = line.trimmed();
  return t.mid(1, t.indexOf(u']') - 1).trimmed();
}

// A value that would lose blanks or quotes on reading is written inside quotes.
QString StoredValue(const QString& value) {
  QString v = value;
  v.replace(u'\r', u' ').replace(u'\n', u' ');
  const bool padded = !v.isEmpty() && (v.front().isSpace() || v.back().isSpace());
  const bool quoted = v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front();
  return padded || quoted ? u'"' + v + u'"' : v;
}

QString DecodeFile(const QByteArray& bytes) {
  QByteArray content = bytes;
  if (content.startsWith("\xEF\xBB\xBF")) content.remove(0, 3);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(content);
  if (!utf8.hasError()) return text;
  return FromLibText(std::string_view(content.constData(), static_cast<size_t>(content.size())));
}

}  // namespace

const TIniDocument::Index& TIniDocument::Positions() {
  if (indexed_) return index_;
  index_ = Index();
  qsizetype section = -1;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString& line = lines[i];
    if (IsSectionLine(line)) {
      section = i;
      const QString name = NameKey(SectionName(line));
      if (!index_.sections.contains(name)) index_.sections.insert(name, i);
      continue;
    }
    const qsizetype eq = line.indexOf(u'=');
    if (section < 0 || eq <= 0 || line.trimmed().startsWith(u';')) continue;
    const auto key = qMakePair(section, NameKey(line.left(eq)));
    if (!index_.keys.contains(key)) index_.keys.insert(key, i);
  }
  indexed_ = true;
  return index_;
}

IniFile::IniFile(std::shared_ptr<TIniDocument> document) : document_(std::move(document)) {}

IniFile::~IniFile() = default;

const QString& IniFile::fileName() const { return document_->FileName(); }
QStringList& IniFile::Lines() { return document_->lines; }
const QStringList& IniFile::Lines() const { return document_->lines; }

std::unique_ptr<IniFile> IniFile::Open(const QString& fileName) {
  const QString key = DocumentKey(fileName);
  if (auto held = std::static_pointer_cast<TIniDocument>(HeldSettingsDocument(key)))
    return std::unique_ptr<IniFile>(new IniFile(held));
  auto document = std::make_shared<TIniDocument>(fileName);
  const QFileInfo info(fileName);
  if (info.isDir()) return nullptr;
  if (info.exists()) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    QString text = DecodeFile(file.readAll());
    text.remove(u'\r');
    document->lines = text.split(u'\n');
    if (!document->lines.isEmpty() && document->lines.back().isEmpty()) document->lines.removeLast();
  }
  if (SettingsBatchActive()) HoldSettingsDocument(key, document);
  return std::unique_ptr<IniFile>(new IniFile(document));
}

qsizetype IniFile::FindSection(const QString& section) const {
  return document_->Positions().sections.value(NameKey(section), -1);
}

qsizetype IniFile::FindKey(qsizetype sectionLine, const QString& key) const {
  return document_->Positions().keys.value(qMakePair(sectionLine, NameKey(key)), -1);
}

std::optional<QString> IniFile::Read(const QString& section, const QString& key) const {
  const qsizetype s = FindSection(section);
  if (s < 0) return std::nullopt;
  const qsizetype k = FindKey(s, key);
  if (k < 0) return std::nullopt;
  const QString& line = Lines()[k];
  QString value = line.mid(line.indexOf(u'=') + 1).trimmed();
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
    value = value.mid(1, value.size() - 2);
  return value;
}

void IniFile::Write(const QString& section, const QString& key, const QString& value) {
  const QString line = key.trimmed() + u'=' + StoredValue(value);
  QStringList& lines = Lines();
  qsizetype s = FindSection(section);
  qsizetype k = s < 0 ? -1 : FindKey(s, key);
  if (k >= 0 && lines[k] == line) return;  // unchanged: nothing to write
  document_->MarkDirty();
  if (k >= 0) {
    lines[k] = line;  // the same key on the same line: the positions stay
    return;
  }
  document_->LinesAdded();
  if (s < 0) {
    if (!lines.isEmpty() && !lines.back().trimmed().isEmpty()) lines << QString();
    lines << u'[' + section + u']' << line;
    return;
  }
  // After the section's last non-blank line.
  qsizetype end = s + 1;
  while (end < lines.size() && !IsSectionLine(lines[end])) ++end;
  while (end > s + 1 && lines[end - 1].trimmed().isEmpty()) --end;
  lines.insert(end, line);
}

bool IniFile::Empty() const {
  for (const QString& line : Lines())
    if (!line.trimmed().isEmpty()) return false;
  return true;
}

void IniFile::Remove(const QString& section, const QString& key) {
  const qsizetype s = FindSection(section);
  if (s < 0 || FindKey(s, key) < 0) return;
  QStringList& lines = Lines();
  document_->MarkDirty();
  // Every line of the key in the section, so that no second one comes to be read in its place.
  for (qsizetype k; (k = FindKey(s, key)) >= 0;) {
    lines.removeAt(k);
    document_->LinesAdded();
  }
  // A section left without keys (blank lines aside) goes with the blank lines that follow it; the last
  // section of the file also with those before it.
  qsizetype end = s + 1;
  while (end < lines.size() && !IsSectionLine(lines[end])) {
    if (!lines[end].trimmed().isEmpty()) return;
    ++end;
  }
  lines.erase(lines.begin() + s, lines.begin() + end);
  document_->LinesAdded();
  if (s == lines.size())
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty()) lines.removeLast();
}

bool IniFile::Flush() {
  if (!document_->Dirty() || SettingsBatchActive()) return true;
  QString error;
  return SaveSettingsDocumentNow(DocumentKey(fileName()), *document_, error);
}

}  // namespace pulvo
