// package_probe: tries, inside a root the Debian package was installed into, the features the package's
// dependencies bring, as the programs use them.
//   package_probe sound <pulvo_sound.so> <folder>   plays a voice note (a WAV file it writes into the folder)
//                                                   through the programs' sound module; prints its length
//   package_probe tiff <file.tif>                   writes a picture as TIFF through Qt's image writers
//   package_probe libraries <name>...               loads each library by its name, as the device library does
// Exits with 0 when the feature works, else 1 with the reason on the standard error output.
#include "examination/sound_output.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QThread>

#include <cmath>
#include <cstdio>
#include <dlfcn.h>
#include <functional>
#include <memory>

namespace {

int Fail(const QString& why) {
  std::fprintf(stderr, "package_probe: %s\n", qPrintable(why));
  return 1;
}

// One second of a 440 Hz tone, 8 kHz 16-bit mono PCM, as a voice note is stored.
bool WriteWav(const QString& path) {
  constexpr int kRate = 8000;
  QByteArray samples;
  QDataStream data(&samples, QIODevice::WriteOnly);
  data.setByteOrder(QDataStream::LittleEndian);
  for (int i = 0; i < kRate; ++i) data << static_cast<qint16>(8000 * std::sin(2 * M_PI * 440 * i / kRate));
  QByteArray wav;
  QDataStream out(&wav, QIODevice::WriteOnly);
  out.setByteOrder(QDataStream::LittleEndian);
  out.writeRawData("RIFF", 4);
  out << static_cast<quint32>(36 + samples.size());
  out.writeRawData("WAVEfmt ", 8);
  out << quint32(16) << quint16(1) << quint16(1) << quint32(kRate) << quint32(kRate * 2) << quint16(2) << quint16(16);
  out.writeRawData("data", 4);
  out << static_cast<quint32>(samples.size());
  wav += samples;
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(wav) == wav.size();
}

// Runs the event loop until the condition holds or the time is up.
bool WaitFor(const std::function<bool()>& condition, int ms) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(10);
  }
  return true;
}

int Sound(const QString& module, const QString& folder) {
  const QString wav = folder + QStringLiteral("/note.wav");
  if (!WriteWav(wav)) return Fail(QStringLiteral("cannot write ") + wav);
  void* handle = dlopen(QFile::encodeName(module).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return Fail(QString::fromLocal8Bit(dlerror()));
  auto create = reinterpret_cast<pulvo::TCreateSoundOutput>(dlsym(handle, pulvo::kCreateSoundOutputEntry));
  if (!create) return Fail(QStringLiteral("the module has no entry ") + QLatin1String(pulvo::kCreateSoundOutputEntry));
  std::unique_ptr<pulvo::TSoundOutput> output(create());
  if (!output->Open(wav)) return Fail(QStringLiteral("the note cannot be opened"));
  // Without a WAV decoder the player never learns the note's length.
  if (!WaitFor([&] { return output->LengthMs() > 0; }, 20000))
    return Fail(QStringLiteral("the note's length stays unknown: no decoder plays it"));
  output->Play();
  const bool moved = WaitFor([&] { return output->PositionMs() > 0; }, 20000);
  std::printf("voice note: %lld ms, played to %lld ms\n", static_cast<long long>(output->LengthMs()),
              static_cast<long long>(output->PositionMs()));
  output->Stop();
  return moved ? 0 : Fail(QStringLiteral("the note does not play"));
}

int Tiff(const QString& path) {
  QImage picture(64, 48, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  QImageWriter writer(path, "tiff");
  if (!writer.write(picture)) return Fail(QStringLiteral("TIFF: ") + writer.errorString());
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return Fail(QStringLiteral("no file ") + path);
  const QByteArray head = file.read(4);
  if (head != QByteArray("II*\0", 4) && head != QByteArray("MM\0*", 4)) return Fail(QStringLiteral("not a TIFF file"));
  std::printf("TIFF: %lld bytes\n", static_cast<long long>(file.size()));
  return 0;
}

int Libraries(const QStringList& names) {
  int failed = 0;
  for (const QString& name : names) {
    if (dlopen(QFile::encodeName(name).constData(), RTLD_NOW | RTLD_LOCAL) != nullptr) {
      std::printf("%s: loaded\n", qPrintable(name));
      continue;
    }
    Fail(QString::fromLocal8Bit(dlerror()));
    ++failed;
  }
  return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments().mid(1);
  if (arguments.value(0) == QLatin1String("sound") && arguments.size() == 3) return Sound(arguments[1], arguments[2]);
  if (arguments.value(0) == QLatin1String("tiff") && arguments.size() == 2) return Tiff(arguments[1]);
  if (arguments.value(0) == QLatin1String("libraries") && arguments.size() > 1) return Libraries(arguments.mid(1));
  std::fprintf(stderr, "usage: package_probe sound <module> <folder> | tiff <file> | libraries <name>...\n");
  return 2;
}
