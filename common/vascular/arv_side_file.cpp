#include "vascular/arv_side_file.h"

#include "util/atomic_file.h"
#include "util/translate.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringConverter>
#include <QStringDecoder>
#include <optional>

namespace pulvo {
namespace {

const QString kVersion = QStringLiteral("Version");
const QString kMeasures = QStringLiteral("MEASURES");
const QString kMeasure = QStringLiteral("MEASURE");

bool SameName(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

// The section name of a "[name]" line.
std::optional<QString> SectionOf(const QString& line) {
  const QString t = line.trimmed();
  if (!t.startsWith(u'[')) return std::nullopt;
  const qsizetype close = t.indexOf(u']');
  if (close < 0) return std::nullopt;
  return t.mid(1, close - 1).trimmed();
}

// The key of a "key=value" line.
std::optional<QString> KeyOf(const QString& line) {
  const qsizetype eq = line.indexOf(u'=');
  if (eq < 0 || SectionOf(line)) return std::nullopt;
  return line.left(eq).trimmed();
}

// The lines of a settings text, kept as they stand.
class TProfileText {
 public:
  explicit TProfileText(QStringList lines) : FLines(std::move(lines)) {}

  const QStringList& Lines() const { return FLines; }

  // The first value of the key in the first section of that name.
  std::optional<QString> Read(const QString& section, const QString& key) const {
    if (!FIndexed) Index();
    const auto values = FIndex.constFind(section.trimmed().toLower());
    if (values == FIndex.cend()) return std::nullopt;
    const auto value = values->constFind(key.trimmed().toLower());
    if (value == values->cend()) return std::nullopt;
    return *value;
  }

  // The number of keys of the first section of that name.
  int KeyCount(const QString& section) const {
    if (!FIndexed) Index();
    const auto values = FIndex.constFind(section.trimmed().toLower());
    return values == FIndex.cend() ? 0 : static_cast<int>(values->size());
  }

  bool HasSection(const QString& section) const {
    if (!FIndexed) Index();
    return FIndex.contains(section.trimmed().toLower());
  }

  // A line that is no part of a settings text: neither blank, a comment, a section nor a key.
  bool HasForeignLine() const {
    for (const QString& line : FLines) {
      const QString t = line.trimmed();
      if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'#') || SectionOf(line) || KeyOf(line)) continue;
      return true;
    }
    return false;
  }

  // The key's value as a whole number; def when the key is missing; nothing when the value is there but
  // no whole number of 32 bits (a count or reading number that overflows is damage, not a missing key).
  std::optional<int32_t> ReadInt(const QString& section, const QString& key, int32_t def) const {
    const auto text = Read(section, key);
    if (!text) return def;
    bool ok = false;
    const int32_t v = text->toInt(&ok, 10);
    if (!ok) return std::nullopt;
    return v;
  }

  // Removes every section of that name with its lines.
  void EraseSection(const QString& section) {
    FIndexed = false;
    QStringList kept;
    bool erasing = false;
    for (const QString& line : FLines) {
      if (const auto name = SectionOf(line)) erasing = SameName(*name, section);
      if (!erasing) kept.append(line);
    }
    FLines = kept;
  }

  // Sets the key in the first section of that name, adding the key at the section's end, or the
  // section at the file's end.
  void Write(const QString& section, const QString& key, const QString& value) {
    FIndexed = false;
    const QString entry = key + u'=' + value;
    qsizetype sectionLine = -1;
    for (qsizetype i = 0; i < FLines.size(); ++i) {
      const auto name = SectionOf(FLines[i]);
      if (!name) continue;
      if (sectionLine >= 0) break;
      if (SameName(*name, section)) sectionLine = i;
    }
    if (sectionLine < 0) {
      FLines.append(u'[' + section + u']');
      FLines.append(entry);
      return;
    }
    qsizetype end = sectionLine + 1;
    for (; end < FLines.size() && !SectionOf(FLines[end]); ++end) {
      if (const auto k = KeyOf(FLines[end]); k && SameName(*k, key)) {
        FLines[end] = entry;
        return;
      }
    }
    // After the section's last key, before the blank lines that end it.
    while (end > sectionLine + 1 && FLines[end - 1].trimmed().isEmpty()) --end;
    FLines.insert(end, entry);
  }

 private:
  // The keys of the first section of each name, each with its first value; names lower-cased. Reading
  // stays linear in the file's length however many keys a count asks for.
  void Index() const {
    FIndex.clear();
    QHash<QString, QString>* current = nullptr;
    for (const QString& line : FLines) {
      if (const auto name = SectionOf(line)) {
        const QString key = name->toLower();
        current = FIndex.contains(key) ? nullptr : &FIndex[key];
        continue;
      }
      if (current == nullptr) continue;
      if (const auto k = KeyOf(line)) {
        const QString key = k->toLower();
        if (!current->contains(key)) current->insert(key, line.mid(line.indexOf(u'=') + 1).trimmed());
      }
    }
    FIndexed = true;
  }

  QStringList FLines;
  mutable QHash<QString, QHash<QString, QString>> FIndex;
  mutable bool FIndexed = false;
};

// Control characters other than tabs and line ends have no place in a settings text.
bool HasControlCharacters(const QString& text) {
  for (const QChar c : text)
    if ((c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c.unicode() == 0x7F) return true;
  return false;
}

// The text of a file: UTF-8, or, when it is not valid UTF-8, the single-byte form an older program wrote.
QString DecodeText(const QByteArray& bytes) {
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  const QString text = utf8(bytes);
  if (!utf8.hasError()) return text;
  return QString::fromLatin1(bytes);
}

enum class TReadLines { Read, Unreadable, Damaged };

TReadLines ReadLines(const QString& fileName, QStringList& lines, QString* error) {
  lines.clear();
  if (!QFileInfo::exists(fileName)) return TReadLines::Read;
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = f.errorString();
    return TReadLines::Unreadable;
  }
  if (f.size() > kArvMaxFileSize) return TReadLines::Damaged;
  const QByteArray bytes = f.read(kArvMaxFileSize + 1);
  if (f.error() != QFileDevice::NoError) {
    if (error) *error = f.errorString();
    return TReadLines::Unreadable;
  }
  if (bytes.size() > kArvMaxFileSize) return TReadLines::Damaged;
  QString text = DecodeText(bytes);
  if (HasControlCharacters(text)) return TReadLines::Damaged;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  lines = text.split(u'\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return TReadLines::Read;
}

QString WithExtension(const QString& path, const QString& extension) {
  const QFileInfo info(path);
  const QString suffix = info.suffix();
  QString base = path;
  if (!suffix.isEmpty() && !info.fileName().startsWith(u'.')) base.chop(suffix.size() + 1);
  return base + extension;
}

}  // namespace

bool ArvVersionKnown(const TArvFileVersion& version) { return version.Major == 1 || version.Major == 2; }

QString ArvSideFileName(const QString& path) { return WithExtension(path, QStringLiteral(".arv")); }
QString ArvDataFileName(const QString& path) { return WithExtension(path, QStringLiteral(".kvf")); }

bool ReadArvSideFile(const QString& fileName, TArvSideFile& out, QString* error, bool* damaged) {
  out = TArvSideFile{};
  if (damaged) *damaged = false;
  const auto fail = [&] {
    out = TArvSideFile{};
    if (damaged) *damaged = true;
    if (error) *error = QStringLiteral("damaged");
    return false;
  };
  QStringList lines;
  const bool existing = QFileInfo::exists(fileName);
  switch (ReadLines(fileName, lines, error)) {
    case TReadLines::Read: break;
    case TReadLines::Unreadable: return false;
    case TReadLines::Damaged: return fail();
  }
  const TProfileText text(lines);
  // A file there says which of the two layouts it holds; one that says nothing is no side file.
  if (existing && (text.HasForeignLine() ||
                   (!text.HasSection(kVersion) && !text.HasSection(kMeasure) && !text.HasSection(kMeasures))))
    return fail();
  const auto major = text.ReadInt(kVersion, QStringLiteral("Major"), 1);
  if (!major) return fail();
  out.Version.Major = *major;
  // The minor version is only written back, never interpreted.
  out.Version.Minor = text.ReadInt(kVersion, QStringLiteral("Minor"), 0).value_or(0);
  if (out.Version.Major == 1) {
    const auto arm = text.ReadInt(kMeasure, QStringLiteral("FArmMeasNum"), -1);
    const auto leg = text.ReadInt(kMeasure, QStringLiteral("FLegMeasNum"), -1);
    if (!arm || !leg) return fail();
    if (*arm != -1) out.Entries.push_back({*arm, vmArm, vsUnknown});
    if (*leg != -1) out.Entries.push_back({*leg, vmLeg, vsUnknown});
  } else if (out.Version.Major == 2) {
    const auto count = text.ReadInt(kMeasures, QStringLiteral("MeasCount"), 0);
    // An entry takes a key of its own at least: a count that is no number, or one beyond the section's
    // keys or the rows of a data file, is no count the exam ever had.
    if (!count || *count < 0 || *count > kArvMaxEntries || *count > text.KeyCount(kMeasures)) return fail();
    for (int32_t i = 0; i < *count; ++i) {
      const QString n = QString::number(i);
      const auto num = text.ReadInt(kMeasures, QStringLiteral("MeasNum") + n, -1);
      const auto mode = text.ReadInt(kMeasures, QStringLiteral("MeasMode") + n, 0);
      const auto side = text.ReadInt(kMeasures, QStringLiteral("Side") + n, 0);
      if (!num || !mode || !side || *mode < 0 || *mode >= kArvMeasModeCount || *side < 0 || *side >= kArvSideCount) {
        ++out.DamagedEntries;
        continue;
      }
      out.Entries.push_back({*num, static_cast<TArvMeasMode>(*mode), static_cast<TArvSide>(*side)});
    }
  }
  return true;
}

bool WriteArvSideFile(const QString& fileName, const TArvSideFileContent& content, QString* error) {
  // Another version's layout is not this program's to write: its measurements would be erased and none
  // written in their place.
  if (!ArvVersionKnown(content.Version)) {
    if (error) *error = TranslateText("Unknown file version");
    return false;
  }
  QStringList lines;
  // A damaged file is written anew; only a file that cannot be read stops the write.
  if (ReadLines(fileName, lines, error) == TReadLines::Unreadable) return false;
  if (TProfileText(lines).HasForeignLine()) lines.clear();
  TProfileText text(lines);
  text.EraseSection(kMeasure);
  text.EraseSection(kMeasures);
  text.Write(kVersion, QStringLiteral("Major"), QString::number(content.Version.Major));
  text.Write(kVersion, QStringLiteral("Minor"), QString::number(content.Version.Minor));
  if (content.Version.Major == 1) {
    text.Write(kMeasure, QStringLiteral("FArmMeasNum"), QString::number(content.ArmMeasNum));
    text.Write(kMeasure, QStringLiteral("FLegMeasNum"), QString::number(content.LegMeasNum));
  } else {
    text.Write(kMeasures, QStringLiteral("MeasCount"), QString::number(content.Entries.size()));
    for (size_t i = 0; i < content.Entries.size(); ++i) {
      const QString n = QString::number(i);
      const TArvSideEntry& e = content.Entries[i];
      text.Write(kMeasures, QStringLiteral("MeasNum") + n, QString::number(e.MeasNum));
      text.Write(kMeasures, QStringLiteral("MeasMode") + n, QString::number(static_cast<int>(e.MeasMode)));
      text.Write(kMeasures, QStringLiteral("Side") + n, QString::number(static_cast<int>(e.Side)));
    }
  }
  return WriteFileAtomically(fileName, (text.Lines().join(u'\n') + u'\n').toUtf8(), error);
}

}  // namespace pulvo
