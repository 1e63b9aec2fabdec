#include "settings/ini_file.h"

#include "util/codepage.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace pulvo {
namespace {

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

std::unique_ptr<IniFile> IniFile::Open(const QString& fileName) {
  std::unique_ptr<IniFile> ini(new IniFile(fileName));
  const QFileInfo info(fileName);
  if (info.isDir()) return nullptr;
  if (!info.exists()) return ini;
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  QString text = DecodeFile(file.readAll());
  text.remove(u'\r');
  ini->lines_ = text.split(u'\n');
  if (!ini->lines_.isEmpty() && ini->lines_.back().isEmpty()) ini->lines_.removeLast();
  return ini;
}

qsizetype IniFile::FindSection(const QString& section) const {
  for (qsizetype i = 0; i < lines_.size(); ++i)
    if (IsSectionLine(lines_[i]) && SameName(SectionName(lines_[i]), section)) return i;
  return -1;
}

qsizetype IniFile::FindKey(qsizetype sectionLine, const QString& key) const {
  for (qsizetype i = sectionLine + 1; i < lines_.size() && !IsSectionLine(lines_[i]); ++i) {
    const QString& line = lines_[i];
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
  const QString& line = lines_[k];
  QString value = line.mid(line.indexOf(u'=') + 1).trimmed();
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
    value = value.mid(1, value.size() - 2);
  return value;
}

void IniFile::Write(const QString& section, const QString& key, const QString& value) {
  const QString line = key.trimmed() + u'=' + StoredValue(value);
  dirty_ = true;
  qsizetype s = FindSection(section);
  if (s < 0) {
    if (!lines_.isEmpty() && !lines_.back().trimmed().isEmpty()) lines_ << QString();
    lines_ << u'[' + section + u']' << line;
    return;
  }
  const qsizetype k = FindKey(s, key);
  if (k >= 0) {
    lines_[k] = line;
    return;
  }
  // After the section's last non-blank line.
  qsizetype end = s + 1;
  while (end < lines_.size() && !IsSectionLine(lines_[end])) ++end;
  while (end > s + 1 && lines_[end - 1].trimmed().isEmpty()) --end;
  lines_.insert(end, line);
}

bool IniFile::Flush() {
  if (!dirty_) return true;
  QSaveFile file(fileName_);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write((lines_.join(u'\n') + u'\n').toUtf8());
  if (!file.commit()) return false;
  dirty_ = false;
  return true;
}

}  // namespace pulvo
