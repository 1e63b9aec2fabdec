// Where a voice note is played: the interface of a player's sound output, and the output that plays
// through Qt Multimedia. Qt Multimedia, with PulseAudio and its codecs, lives in the module "pulvo_sound"
// (pulvo_sound.so beside the programs), loaded when a voice note is first opened (util/modules.h), so
// that starting the program does not map those libraries.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

namespace pulvo {

class TSoundOutput {
 public:
  virtual ~TSoundOutput() = default;
  // False when the file cannot be opened.
  virtual bool Open(const QString& fileName) = 0;
  virtual void Close() = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual void Stop() = 0;
  virtual bool IsPlaying() const = 0;
  virtual bool IsPaused() const = 0;
  virtual int64_t LengthMs() const = 0;
  virtual int64_t PositionMs() const = 0;
  virtual void SetPositionMs(int64_t position) = 0;
  // The program's playback volume, 0 to 65535; false when it cannot be set.
  virtual int Volume() const = 0;
  virtual bool SetVolume(int volume) = 0;
  // Why the last Open failed when no sound can be played at all (the sound module cannot be loaded), to
  // be shown to the user; empty after a successful Open and when only the file was refused.
  virtual QString ErrorText() const { return QString(); }
};

// Qt Multimedia's player with an audio output of the program's own, from the sound module. The module is
// loaded by the first Open; when it cannot be, Open fails and ErrorText names the module and the reason.
std::unique_ptr<TSoundOutput> CreateQtSoundOutput();

// The sound module's one entry point: a new output of Qt Multimedia, owned by the caller.
inline constexpr char kSoundModule[] = "pulvo_sound";
inline constexpr char kCreateSoundOutputEntry[] = "PulvoCreateSoundOutput";
using TCreateSoundOutput = TSoundOutput* (*)();

}  // namespace pulvo
