// The module "pulvo_sound": Qt Multimedia's player behind the players' sound output
// (examination/sound_output.h).
#include "examination/sound_output.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>
#include <cmath>

namespace pulvo {
namespace {

constexpr int kMaxVolume = 65535;

// A player and an audio output that belong to this program only. The player is made when a file is
// opened, so that an output that never plays needs no media back end.
class TQtSoundOutput final : public TSoundOutput {
 public:
  bool Open(const QString& fileName) override {
    if (!FPlayer) {
      FPlayer = std::make_unique<QMediaPlayer>();
      FAudio = std::make_unique<QAudioOutput>();
      FAudio->setVolume(FVolume);
      FPlayer->setAudioOutput(FAudio.get());
    }
    FPlayer->setSource(QUrl::fromLocalFile(fileName));
    return FPlayer->error() == QMediaPlayer::NoError && FPlayer->mediaStatus() != QMediaPlayer::InvalidMedia;
  }
  void Close() override {
    if (!FPlayer) return;
    FPlayer->stop();
    FPlayer->setSource(QUrl());
  }
  void Play() override {
    if (FPlayer) FPlayer->play();
  }
  void Pause() override {
    if (FPlayer) FPlayer->pause();
  }
  void Stop() override {
    if (FPlayer) FPlayer->stop();
  }
  bool IsPlaying() const override { return FPlayer && FPlayer->playbackState() == QMediaPlayer::PlayingState; }
  bool IsPaused() const override { return FPlayer && FPlayer->playbackState() == QMediaPlayer::PausedState; }
  int64_t LengthMs() const override { return FPlayer ? FPlayer->duration() : 0; }
  int64_t PositionMs() const override { return FPlayer ? FPlayer->position() : 0; }
  void SetPositionMs(int64_t position) override {
    if (FPlayer) FPlayer->setPosition(position);
  }
  int Volume() const override { return static_cast<int>(std::lround(FVolume * kMaxVolume)); }
  bool SetVolume(int volume) override {
    FVolume = static_cast<float>(volume) / kMaxVolume;
    if (FAudio) FAudio->setVolume(FVolume);
    return true;
  }

 private:
  std::unique_ptr<QMediaPlayer> FPlayer;
  std::unique_ptr<QAudioOutput> FAudio;
  float FVolume = 1.0f;
};

}  // namespace
}  // namespace pulvo

extern "C" __attribute__((visibility("default"))) pulvo::TSoundOutput* PulvoCreateSoundOutput() {
  return new pulvo::TQtSoundOutput();
}
