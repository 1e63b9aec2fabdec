/*
 * Keeps the pictures in one shared object and hands them out as pixmaps or icons. Each list holds
 * a draw function, a count and a size, and fills a slot when its picture is first requested. An
 * icon carries only an index: its engine takes the picture from the shared lists, scales or greys
 * it as asked, and caches the result for itself. Pixmaps need the application object, so it must
 * exist before the first request.
 */
#include "ui/ext_interface.h"

#include "ui/drawn_icons.h"

#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QScreen>

namespace pulvo {
namespace {

// A main action's icon: the 16- or 32-pixel picture (scaled for other sizes) and its disabled form,
// made when a size and mode is first asked for.
class TMainActionIconEngine final : public QIconEngine {
 public:
  explicit TMainActionIconEngine(int index) : index_(index) {}

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
    // Width, height and mode are packed into one number, so the Normal and Disabled forms of one
    // size are cached apart. The on/off state is left out because it does not change the picture.
    const quint64 key = (quint64(size.width()) << 32) | (quint64(size.height()) << 8) | quint64(mode);
    const auto cached = cache_.constFind(key);
    if (cached != cache_.constEnd()) return *cached;
    const TdmExtInterface& images = TdmExtInterface::Instance();
    // Both sides must fit in 16: a 24 x 24 request starts from the 32-pixel picture and is scaled
    // down.
    const bool small = size.width() <= 16 && size.height() <= 16;
    QPixmap picture = small ? images.MainActionImages16Picture(index_) : images.GetMainActionBitmap32(index_);
    if (!picture.isNull() && picture.size() != size)
      picture = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (mode == QIcon::Disabled) picture = DisabledPicture(picture);
    cache_.insert(key, picture);
    return picture;
  }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
  }
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    // Never larger than asked, never larger than the larger picture.
    return size.boundedTo(QSize(32, 32));
  }
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {QSize(16, 16), QSize(32, 32)}; }
  QIconEngine* clone() const override { return new TMainActionIconEngine(index_); }

 private:
  int index_;
  QHash<quint64, QPixmap> cache_;
};

}  // namespace

QPixmap DisabledPicture(const QPixmap& picture) {
  // In this format colour is independent of alpha, whereas a premultiplied channel may not exceed
  // it. Opaque black becomes grey 128 at alpha 102.
  QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = line[x];
      // Grey, lifted toward white and at two fifths of its opacity.
      const int grey = 128 + qGray(p) / 2;
      line[x] = qRgba(grey, grey, grey, qAlpha(p) * 2 / 5);
    }
  }
  QPixmap disabled = QPixmap::fromImage(image);
  disabled.setDevicePixelRatio(picture.devicePixelRatio());
  return disabled;
}

QPixmap TdmExtInterface::TPictureList::At(int index) const {
  if (index < 0 || index >= count_) return QPixmap();
  // The list gets its full length once, null pixmaps marking the slots not drawn yet. It is not
  // resized after that, so the reference from All() stays valid.
  if (pictures_.size() != count_) pictures_.resize(count_);
  QPixmap& picture = pictures_[index];
  if (picture.isNull()) picture = draw_(index, size_);
  return picture;
}

const QList<QPixmap>& TdmExtInterface::TPictureList::All() const {
  for (int i = 0; i < count_; ++i) At(i);
  return pictures_;
}

bool IsScreenSizeLargeEnough(QSize screen) { return screen.height() >= 768 && screen.width() >= 1024; }

bool IsScreenLargeEnough() {
  // Qt reports the size in device-independent pixels: 1920 x 1080 at 200 percent scaling counts as
  // 960 x 540 and fails the test. Without a screen the answer is false.
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr && IsScreenSizeLargeEnough(screen->size());
}

TdmExtInterface& TdmExtInterface::Instance() {
  static TdmExtInterface instance;
  return instance;
}

// Both sizes of a pair share draw function and count, so an index means the same picture in
// either.
TdmExtInterface::TdmExtInterface()
    : FMainActionImages16(DrawMainActionIcon, kMainActionIconCount, 16),
      FMainActionImages32(DrawMainActionIcon, kMainActionIconCount, 32),
      FReportViewImages16(DrawReportViewIcon, kReportViewIconCount, 16),
      FReportViewImages32(DrawReportViewIcon, kReportViewIconCount, 32),
      FResTableImages16(DrawResultIcon, kResultPictureCount, 16),
      FResTableImages32(DrawResultIcon, kResultPictureCount, 32),
      FTableImages16(DrawTableIcon, kTableIconCount, 16),
      FTableImages32(DrawTableIcon, kTableIconCount, 32),
      FSignalChrtImages16(DrawSignalChartIcon, kSignalChartIconCount, 16) {}

QIcon TdmExtInterface::MainActionIcon(int index) const {
  if (index < 0 || index >= FMainActionImages16.Count()) return {};
  return QIcon(new TMainActionIconEngine(index));
}

QPixmap TdmExtInterface::MainActionImages16Picture(int index) const { return FMainActionImages16.At(index); }

QPixmap TdmExtInterface::GetMainActionBitmap(int index) const {
  return IsScreenLargeEnough() ? FMainActionImages32.At(index) : FMainActionImages16.At(index);
}

QPixmap TdmExtInterface::GetMainActionBitmap32(int index) const { return FMainActionImages32.At(index); }

}  // namespace pulvo
