#include "settings/ini_file.h"

#include "settings/settings_batch.h"
#include "util/atomic_file.h"
#include "util/codepage.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace pulvo {

class TIniDocument final : public TSettingsDocument {
 public:
  using TSettingsDocument::TSettingsDocument;
  QStringList lines;

 protected:
  bool WriteFile(QString& error) override {
    return WriteFileAtomically(FileName(), (lines.join(u'\n') + u'\n').toUtf8(), &error);
  }
};

namespace {

QString DocumentKey(const QString& fileName) { return QStringLiteral("ini:") + fileName; }

bool IsSectionLine(const QString& line) {
  const QString t = line.trimmed();
  return t.startsWith(u'[') && t.contains(u']');
}

QString SectionName(const QString& line) {
  const QString t = line.trimmed();
  return t.mid(1, t.indexOf(u']') - 1).trimmed();
}

bool SameName(const QString& a, const QString& b) {
  return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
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
  const QStringList& lines = Lines();
  for (qsizetype i = 0; i < lines.size(); ++i)
    if (IsSectionLine(lines[i]) && SameName(SectionName(lines[i]), section)) return i;
  return -1;
}

qsizetype IniFile::FindKey(qsizetype sectionLine, const QString& key) const {
  const QStringList& lines = Lines();
  for (qsizetype i = sectionLine + 1; i < lines.size() && !IsSectionLine(lines[i]); ++i) {
    const QString& line = lines[i];
    const qsizetype eq = line.indexOf(u'=');
    if (eq <= 0 || line.trimmed().startsWith(u';')) continue;
    if (SameName(line.left(eq), key)) return i;
  }
  return -1;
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
  if (s < 0) {
    if (!lines.isEmpty() && !lines.back().trimmed().isEmpty()) lines << QString();
    lines << u'[' + section + u']' << line;
    return;
  }
  if (k >= 0) {
    lines[k] = line;
    return;
  }
  // After the section's last non-blank line.
  qsizetype end = s + 1;
  while (end < lines.size() && !IsSectionLine(lines[end])) ++end;
  while (end > s + 1 && lines[end - 1].trimmed().isEmpty()) --end;
  lines.insert(end, line);
}

bool IniFile::Flush() {
  if (!document_->Dirty() || SettingsBatchActive()) return true;
  QString error;
  return SaveSettingsDocumentNow(DocumentKey(fileName()), *document_, error);
}

}  // namespace pulvo
