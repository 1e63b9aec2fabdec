// Archives of many distinct records for the benchmarks, written quickly: a few copies of a sample are given
// an identifier and a patient name through the device library's public interface, and every record of an
// archive is a copy of one of them with an identifier of its own (and, where asked, a patient name of its
// own) put where the library wrote the copy's.
#pragma once

#include "util/codepage.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <sfygox/sfygox.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace pulvo::bench {

[[noreturn]] inline void Fail(const char* program, const char* what) {
  std::fprintf(stderr, "%s: %s\n", program, what);
  std::exit(1);
}

// A copy of the sample given an identifier and a name through the library, as its bytes, with where the
// identifier and the name stand in them (the file keeps each in more than one place).
struct TRecordBase {
  QByteArray Bytes;
  std::vector<qsizetype> IdAt;    // the identifier's 8 characters
  std::vector<qsizetype> NameAt;  // the name's characters
  qsizetype NameSize = 0;
};

inline std::vector<qsizetype> Places(const QByteArray& bytes, const QByteArray& what) {
  std::vector<qsizetype> at;
  for (qsizetype i = bytes.indexOf(what); i >= 0; i = bytes.indexOf(what, i + 1)) at.push_back(i);
  return at;
}

// id: 8 characters; name: at most 16.
inline TRecordBase MakeRecordBase(const char* program, const QString& sample, const QString& work, const char* id,
                                  const char* name) {
  const QString path = work + QStringLiteral("/base.kvf");
  QFile::remove(path);
  if (!QFile::copy(sample, path)) Fail(program, "the sample cannot be copied");
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  const int32_t h = OpenKVFFile(ToLibPath(path).c_str());
  if (h <= 0) Fail(program, "the sample cannot be opened");
  if (SetPatientId(h, id) == SFX_FALSE || SetPatientName(h, name) == SFX_FALSE || UpdateKVFFile(h) == SFX_FALSE)
    Fail(program, "the copy cannot be given its identifier and name");
  FreeKVFFile(h);
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) Fail(program, "a record cannot be read");
  TRecordBase base{f.readAll(), {}, {}, static_cast<qsizetype>(std::strlen(name))};
  base.IdAt = Places(base.Bytes, QByteArray(1, '\x08') + id);
  for (qsizetype& at : base.IdAt) ++at;
  base.NameAt = Places(base.Bytes, name);
  if (base.IdAt.empty() || base.NameAt.empty()) Fail(program, "the identifier or the name is not found");
  f.close();
  QFile::remove(path);
  return base;
}

// The folder of n records, each a copy of the bases in turn with the identifier "B" and its number in 7
// digits, and the patient name name(i) when given (as long as the base's name); kept when it holds them
// already.
inline QString WriteArchive(const char* program, const QString& folder, int n, const std::vector<TRecordBase>& bases,
                            const std::function<QByteArray(int)>& name = {}) {
  QDir().mkpath(folder);
  for (int i = 0; i < n; ++i) {
    const QString path = folder + QStringLiteral("A%1.kvf").arg(i, 7, 10, QLatin1Char('0'));
    if (QFile::exists(path)) continue;
    const TRecordBase& base = bases[static_cast<size_t>(i) % bases.size()];
    QByteArray bytes = base.Bytes;
    const QByteArray id = QByteArray::number(i).rightJustified(7, '0').prepend('B');
    for (const qsizetype at : base.IdAt) bytes.replace(at, 8, id);
    if (name) {
      const QByteArray own = name(i);
      if (own.size() != base.NameSize) Fail(program, "a name of another length");
      for (const qsizetype at : base.NameAt) bytes.replace(at, own.size(), own);
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) Fail(program, "a record cannot be written");
  }
  return folder;
}

// What the archive benchmarks take: the two sizes of archive, the turns, and a folder that keeps the
// archives for the next run (a temporary one when none is given).
struct TOptions {
  int Small = 2000;
  int Large = 20000;
  int Runs = 5;
  QString Folder;
};

inline TOptions ReadOptions(const char* program, int argc, char* argv[], int runs) {
  TOptions options;
  options.Runs = runs;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strncmp(a, "--small=", 8) == 0) options.Small = std::max(1, std::atoi(a + 8));
    else if (std::strncmp(a, "--large=", 8) == 0) options.Large = std::max(1, std::atoi(a + 8));
    else if (std::strncmp(a, "--runs=", 7) == 0) options.Runs = std::max(1, std::atoi(a + 7));
    else if (std::strncmp(a, "--folder=", 9) == 0) options.Folder = QString::fromLocal8Bit(a + 9);
    else Fail(program, "usage: [--small=N] [--large=N] [--runs=N] [--folder=DIR]");
  }
  return options;
}

// The folder the archives go into: the options' folder, else the temporary one.
inline QString ArchiveRoot(const TOptions& options, const QTemporaryDir& temporary) {
  const QString root = options.Folder.isEmpty() ? temporary.path() : QDir(options.Folder).absolutePath();
  QDir().mkpath(root);
  return root;
}

// count bases made from the sample, base k given the identifier "Q" and k in 7 digits and the name name(k).
inline std::vector<TRecordBase> MakeRecordBases(const char* program, const QString& sample, const QString& work,
                                                int count, const std::function<QByteArray(int)>& name) {
  std::vector<TRecordBase> bases;
  for (int k = 0; k < count; ++k) {
    const QByteArray id = QByteArray::number(k).rightJustified(7, '0').prepend('Q');
    bases.push_back(MakeRecordBase(program, sample, work, id.constData(), name(k).constData()));
  }
  return bases;
}

}  // namespace pulvo::bench
