// The voice-note player of the event dialog: a strip with an open/close button and, while a WAV file is
// open, its position and length, a play/pause button, a mute button and a volume slider. Sound goes out
// through a TSoundOutput; the volume is the program's own (the system's mixer is never touched). When no
// sound can be played at all (the sound module is missing), opening a note says so in an error box.
#pragma once

#include "examination/sound_output.h"

#include <QFrame>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QSlider;
class QTimer;
class QToolButton;
class QWidget;

namespace pulvo {

// The output of the players made from now on: Qt Multimedia (CreateQtSoundOutput) unless a test put a
// factory of its own here (an empty factory restores Qt Multimedia).
using TSoundOutputFactory = std::function<std::unique_ptr<TSoundOutput>()>;
void SetSoundOutputFactory(TSoundOutputFactory factory);
std::unique_ptr<TSoundOutput> CreateSoundOutput();

class TfrBPMediaPlayer : public QFrame {
  Q_OBJECT
 public:
  explicit TfrBPMediaPlayer(QWidget* owner = nullptr);
  ~TfrBPMediaPlayer() override;

  bool IsOpen() const { return FIsOpen; }
  QString SndFileName() const { return FSndFileName; }
  // A name that differs (trimmed, ignoring case) from the current one closes the player.
  void SetSndFileName(const QString& name);
  int GetVolume() const;
  void SetVolume(int volume);

  // Opens the file of SndFileName; false when it does not exist or cannot be opened.
  bool Open();
  void Close();
  void Play();
  void Pause();
  void Stop();
  void UpdateView();

  void actCloseOpenExecute();
  void actInvertVolumeExecute();
  void TimerTimer() { UpdateView(); }
  void trTimeChangedValue(int value);
  void trVolumeChangedValue(int value);

  QToolButton* btnCloseOpen;
  QWidget* pnlPlayerControl;
  QLabel* lbPos;
  QSlider* trTime;
  QLabel* lbMax;
  QToolButton* btnPlayPause;
  QToolButton* btnMute;
  QSlider* trVolume;
  QAction* actCloseOpen;
  QAction* actInvertVolume;
  QTimer* Timer;

  TSoundOutput& Output() { return *FOutput; }

 private:
  void actInvertVolumeUpdate();

  bool FIsOpen = false;
  QString FSndFileName;
  int FOldVolume = 65535;
  std::unique_ptr<TSoundOutput> FOutput;
};

// Seconds of a time in milliseconds, rounded, with at least two digits: 5400 gives "05".
QString PlayerSecondsText(int64_t milliseconds);

}  // namespace pulvo
