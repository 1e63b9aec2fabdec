// The voice-note player's Qt Multimedia output, which comes from the sound module loaded by the first Open.
#include "examination/bp_media_player.h"
#include "examination/sound_output.h"
#include "record_fixture.h"
#include "util/modules.h"

#include <QToolButton>
#include <QtEndian>

namespace pulvo::test {
namespace {

// Half a second of silence as a PCM WAV file (8 kHz, 16-bit, mono).
QByteArray SilentWav() {
  // At 8000 samples a second, 4000 samples last 0.5 s; at two bytes each they make 8000 data
  // bytes.
  const quint32 samples = 4000;
  const quint32 dataBytes = samples * 2;
  QByteArray wav;
  // The numbers of a RIFF file are little-endian, so they are converted before their bytes are
  // copied; a big-endian host then writes the same file.
  const auto u32 = [&wav](quint32 v) {
    const quint32 le = qToLittleEndian(v);
    wav.append(reinterpret_cast<const char*>(&le), 4);
  };
  const auto u16 = [&wav](quint16 v) {
    const quint16 le = qToLittleEndian(v);
    wav.append(reinterpret_cast<const char*>(&le), 2);
  };
  wav.append("RIFF");
  // The size counts what follows it: 36 bytes of headers up to the samples plus 8000 data bytes,
  // 8036 here, in a file of 8044 bytes.
  u32(36 + dataBytes);
  wav.append("WAVEfmt ");
  u32(16);
  u16(1);         // PCM
  u16(1);         // mono
  u32(8000);      // samples a second
  u32(8000 * 2);  // bytes a second
  u16(2);         // bytes a frame
  u16(16);        // bits a sample
  wav.append("data");
  u32(dataBytes);
  wav.append(QByteArray(static_cast<int>(dataBytes), '\0'));
  return wav;
}

class SoundModuleTest : public RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    SetSoundOutputFactory({});
    // The base SetUp has to run first, since it makes the folder that the note is written to.
    Note = Folder + QStringLiteral("note.wav");
    QFile file(Note);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(SilentWav());
  }
  void TearDown() override {
    // The first test below points the module folder at its sandbox; putting it back keeps later
    // tests from looking there.
    SetModuleFolder(QStringLiteral(PULVO_TEST_MODULES));
    RecordTest::TearDown();
  }
  QString Note;
};

TEST_F(SoundModuleTest, WithoutTheModuleANoteDoesNotOpenAndThePlayerSaysWhichFileIsMissing) {
  SetModuleFolder(Folder);  // holds no module
  const auto output = CreateQtSoundOutput();
  EXPECT_FALSE(output->Open(Note));
  const QString error = output->ErrorText();
  EXPECT_TRUE(error.contains(QDir::toNativeSeparators(Folder + QStringLiteral("pulvo_sound.so")))) << error.toStdString();
  EXPECT_FALSE(output->IsPlaying());
  EXPECT_EQ(output->LengthMs(), 0);

  TfrBPMediaPlayer player;
  player.SetSndFileName(Note);
  player.actCloseOpen->trigger();
  EXPECT_FALSE(player.IsOpen());
  EXPECT_TRUE(player.pnlPlayerControl->isHidden());
  // An assertion rather than an expectation, because the next lines read the first box and need it
  // to exist.
  ASSERT_EQ(Boxes.Boxes.size(), 1u) << "one error box for one press";
  EXPECT_EQ(Boxes.Boxes[0].Text, error);
  // The mask keeps only the icon bits of the message box flags, so the choice of buttons does not
  // matter here.
  EXPECT_EQ(Boxes.Boxes[0].Flags & 0xF0u, MB_ICONERROR);
}

TEST_F(SoundModuleTest, TheModulesPlayerOpensANoteAtTheVolumeChosenBeforeTheModuleWasLoaded) {
  SetModuleFolder(QStringLiteral(PULVO_TEST_MODULES));
  const auto output = CreateQtSoundOutput();
  // No module is loaded before Open, so this volume has to be kept until there is a player to take
  // it.
  ASSERT_TRUE(output->SetVolume(30000));
  EXPECT_EQ(output->Volume(), 30000);
  EXPECT_TRUE(output->Open(Note)) << output->ErrorText().toStdString();
  EXPECT_TRUE(output->ErrorText().isEmpty());
  EXPECT_EQ(output->Volume(), 30000) << "handed over to Qt Multimedia's output";
  ASSERT_TRUE(output->SetVolume(0));
  EXPECT_EQ(output->Volume(), 0);
  output->Close();
  EXPECT_FALSE(output->IsPlaying());
  EXPECT_TRUE(Boxes.Boxes.empty());
}

}  // namespace
}  // namespace pulvo::test
