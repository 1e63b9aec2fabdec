/*
 * Plays one sound file through a TSoundOutput and shows its state in a small frame.
 * SetSndFileName() only stores a new name and closes what was open; Open() loads the file, and
 * Play(), Pause() and Stop() are then passed on to the output. Opening, closing and these calls
 * end in UpdateView(), which sets the controls from FIsOpen and from what the output reports.
 */
#include "examination/bp_media_player.h"

#include "ui/message_box.h"
#include "util/translate.h"

#include <QAction>
#include <QSignalBlocker>
#include <algorithm>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <cmath>

namespace pulvo {
namespace {

constexpr int kMaxVolume = 65535;

// A static inside the function is built on first use, so a factory can be set at any point of the
// start-up.
TSoundOutputFactory& Factory() {
  static TSoundOutputFactory factory;
  return factory;
}

}  // namespace

void SetSoundOutputFactory(TSoundOutputFactory factory) { Factory() = std::move(factory); }

// A player asks for its output once, in its constructor, so a factory set later reaches only the
// players built after it.
std::unique_ptr<TSoundOutput> CreateSoundOutput() { return Factory() ? Factory()() : CreateQtSoundOutput(); }

// Rounds to whole seconds with at least two digits and no minutes: 7400 ms gives "07", 125000 ms
// gives "125".
QString PlayerSecondsText(int64_t milliseconds) {
  const auto seconds = static_cast<long long>(std::nearbyint(static_cast<double>(milliseconds) / 1000.0));
  return QString::asprintf("%.2lld", seconds);
}

TfrBPMediaPlayer::TfrBPMediaPlayer(QWidget* owner) : QFrame(owner), FOutput(CreateSoundOutput()) {
  setObjectName(QStringLiteral("frBPMediaPlayer"));
  setMinimumWidth(300);
  setFixedHeight(30);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);

  actCloseOpen = new QAction(this);
  actCloseOpen->setToolTip(TranslateText("Play sound"));
  connect(actCloseOpen, &QAction::triggered, this, &TfrBPMediaPlayer::actCloseOpenExecute);
  btnCloseOpen = new QToolButton(this);
  btnCloseOpen->setObjectName(QStringLiteral("btnCloseOpen"));
  btnCloseOpen->setDefaultAction(actCloseOpen);
  layout->addWidget(btnCloseOpen);

  pnlPlayerControl = new QWidget(this);
  pnlPlayerControl->setObjectName(QStringLiteral("pnlPlayerControl"));
  auto* controls = new QHBoxLayout(pnlPlayerControl);
  controls->setContentsMargins(0, 0, 0, 0);
  lbPos = new QLabel(pnlPlayerControl);
  trTime = new QSlider(Qt::Horizontal, pnlPlayerControl);
  lbMax = new QLabel(pnlPlayerControl);
  btnPlayPause = new QToolButton(pnlPlayerControl);
  actInvertVolume = new QAction(this);
  actInvertVolume->setCheckable(true);
  connect(actInvertVolume, &QAction::triggered, this, &TfrBPMediaPlayer::actInvertVolumeExecute);
  btnMute = new QToolButton(pnlPlayerControl);
  btnMute->setDefaultAction(actInvertVolume);
  trVolume = new QSlider(Qt::Horizontal, pnlPlayerControl);
  trVolume->setRange(0, kMaxVolume);
  trVolume->setMaximumWidth(80);
  controls->addWidget(lbPos);
  controls->addWidget(trTime, 1);
  controls->addWidget(lbMax);
  controls->addWidget(btnPlayPause);
  controls->addWidget(btnMute);
  controls->addWidget(trVolume);
  layout->addWidget(pnlPlayerControl, 1);
  connect(btnPlayPause, &QToolButton::clicked, this, [this] {
    if (FOutput->IsPlaying())
      Pause();
    else
      Play();
  });
  // sliderMoved comes from the user's dragging alone, so moving the handle from code does not
  // seek. The volume slider uses valueChanged, which setValue() emits too; that is why its signals
  // are blocked where the code sets it.
  connect(trTime, &QSlider::sliderMoved, this, &TfrBPMediaPlayer::trTimeChangedValue);
  connect(trVolume, &QSlider::valueChanged, this, &TfrBPMediaPlayer::trVolumeChangedValue);

  Timer = new QTimer(this);
  Timer->setInterval(200);
  connect(Timer, &QTimer::timeout, this, &TfrBPMediaPlayer::TimerTimer);
  UpdateView();
}

// The volume is the program's own output; nothing of the system's mixer is to be put back.
TfrBPMediaPlayer::~TfrBPMediaPlayer() = default;

void TfrBPMediaPlayer::SetSndFileName(const QString& name) {
  // Names that differ only in case or outer spaces count as the same file, which then stays open.
  if (name.trimmed().toUpper() == FSndFileName.trimmed().toUpper()) return;
  FSndFileName = name.trimmed();
  Close();
}

int TfrBPMediaPlayer::GetVolume() const { return FIsOpen ? FOutput->Volume() : 0; }

void TfrBPMediaPlayer::SetVolume(int volume) {
  volume = std::clamp(volume, 0, kMaxVolume);
  // FOldVolume keeps the last volume above 0 that the output accepted, for unmuting to return to.
  if (FOutput->SetVolume(volume) && volume != 0) FOldVolume = volume;
  actInvertVolumeUpdate();
}

bool TfrBPMediaPlayer::Open() {
  // A missing file ends the call without a message, and a file already open stays open.
  if (!QFileInfo::exists(FSndFileName)) {
    UpdateView();
    return false;
  }
  Close();
  if (FOutput->Open(FSndFileName)) {
    Timer->start();
    // Has to be set before GetVolume() below, which answers 0 while the player counts as closed.
    FIsOpen = true;
    trTime->setMaximum(static_cast<int>(FOutput->LengthMs()));
    const int volume = GetVolume();
    const QSignalBlocker quiet(trVolume);
    trVolume->setValue(volume);
    // An output that opens at volume 0 leaves nothing to return to, so unmuting then goes to full
    // volume.
    FOldVolume = volume != 0 ? volume : kMaxVolume;
  } else {
    Close();
    if (!FOutput->ErrorText().isEmpty()) ShowErrorBox(FOutput->ErrorText());
  }
  UpdateView();
  return FIsOpen;
}

void TfrBPMediaPlayer::Close() {
  Stop();
  Timer->stop();
  FOutput->Close();
  FIsOpen = false;
  UpdateView();
}

void TfrBPMediaPlayer::Play() {
  if (FIsOpen) FOutput->Play();
  UpdateView();
}

void TfrBPMediaPlayer::Pause() {
  if (FOutput->IsPlaying()) FOutput->Pause();
  UpdateView();
}

void TfrBPMediaPlayer::Stop() {
  if (FOutput->IsPlaying() || FOutput->IsPaused()) FOutput->Stop();
  UpdateView();
}

void TfrBPMediaPlayer::actCloseOpenExecute() {
  if (FIsOpen) {
    Close();
  } else if (Open()) {
    Play();
  }
  UpdateView();
}

// From volume 40000 the first call sets 0 while FOldVolume keeps 40000, and the next call brings
// it back.
void TfrBPMediaPlayer::actInvertVolumeExecute() {
  if (GetVolume() > 0)
    SetVolume(0);
  else
    SetVolume(FOldVolume);
  const QSignalBlocker quiet(trVolume);
  trVolume->setValue(GetVolume());
}

void TfrBPMediaPlayer::actInvertVolumeUpdate() {
  // The mark follows the actual volume, not the click. A closed player also reports 0, so FIsOpen
  // is asked as well.
  actInvertVolume->setChecked(FIsOpen && GetVolume() == 0);
  actInvertVolume->setIcon(style()->standardIcon(actInvertVolume->isChecked() ? QStyle::SP_MediaVolumeMuted
                                                                               : QStyle::SP_MediaVolume));
}

void TfrBPMediaPlayer::trTimeChangedValue(int value) {
  // Asked before the seek, so that Play() follows only if the sound was running; dragging while
  // paused does not call it.
  const bool playing = FOutput->IsPlaying();
  FOutput->SetPositionMs(value);
  if (playing) FOutput->Play();
  UpdateView();
}

void TfrBPMediaPlayer::trVolumeChangedValue(int value) { SetVolume(value); }

void TfrBPMediaPlayer::UpdateView() {
  pnlPlayerControl->setVisible(FIsOpen);
  actCloseOpen->setIcon(style()->standardIcon(FIsOpen ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay));
  actInvertVolumeUpdate();
  if (!FIsOpen) return;
  btnPlayPause->setIcon(style()->standardIcon(FOutput->IsPlaying() ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
  const int64_t length = FOutput->LengthMs();
  const int64_t position = FOutput->PositionMs();
  lbPos->setText(PlayerSecondsText(position));
  lbMax->setText(PlayerSecondsText(length));
  if (trTime->maximum() != length) trTime->setMaximum(static_cast<int>(length));
  // While the user holds the handle it is left alone, or it would jump back to the playing
  // position under the mouse.
  if (!trTime->isSliderDown()) {
    const QSignalBlocker quiet(trTime);
    trTime->setValue(static_cast<int>(position));
  }
}

}  // namespace pulvo
