// What the signal display tests share: the application object, a record of the sample archive opened
// through the device library for the time of a test, and the rows of it a test looks for.
#pragma once

#include <sfygox/sfygox.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace pulvo::test {

inline QApplication& App() {
  static int argc = 1;
  static char name[] = "signal_controls_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

inline std::string SamplePath(const char* name) { return std::string(PULVO_SAMPLE_DIR) + "/" + name; }

// A copy of a KVF file in a folder of its own, held open by the device library while the object lives.
// The copy lets tests that run at the same time open the same record: the library opens a file for one
// user at a time.
class OpenRecord {
 public:
  explicit OpenRecord(const std::string& path) {
    const QString source = QString::fromStdString(path);
    const QString copy = FDir.filePath(QFileInfo(source).fileName());
    if (FDir.isValid() && QFile::copy(source, copy)) FHandle = ::OpenKVFFile(QFile::encodeName(copy).constData());
  }
  ~OpenRecord() {
    if (FHandle > 0) ::FreeKVFFile(FHandle);
  }
  OpenRecord(const OpenRecord&) = delete;
  OpenRecord& operator=(const OpenRecord&) = delete;
  int32_t Handle() const { return FHandle; }
  bool IsOpen() const { return FHandle > 0; }

  // The first reading row (from `from` on) with a raw record for which pred holds of its open process;
  // 0 when none does.
  int FindReading(const std::function<bool(int32_t process)>& pred, int from = 1) const {
    const int rows = ::GetMeasCount(FHandle);
    for (int row = from; row <= rows; ++row) {
      if (::GetMeasType(FHandle, row) != 1 || ::WaveExist(FHandle, row) == SFX_FALSE) continue;
      const int32_t p = ::OpenMeasProcess(FHandle, row);
      if (p == -1) continue;
      const bool found = pred(p);
      ::FreeMeasProcess(p);
      if (found) return row;
    }
    return 0;
  }
  // The first reading row with a raw record that carries a mark list.
  int FindReadingWithMarks() const {
    return FindReading([](int32_t p) { return ::CountEdMarks(p, mtStepAmpl) > 0; });
  }

 private:
  QTemporaryDir FDir;
  int32_t FHandle = -1;
};

// Number of pixels of exactly that colour inside the rectangle.
inline int CountColor(const QImage& image, const QRect& area, QRgb color) {
  int n = 0;
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF)) ++n;
  return n;
}

}  // namespace pulvo::test
