/*
 * Checks DeleteWaveFiles on real files: each test builds a small tree in its own temporary folder,
 * calls the function and looks at what is left. Removal of a .snd folder, removal of WAV files
 * beside a data file and paths that must change nothing are covered. The function answers 0
 * whatever it did, so the surviving files are the real evidence.
 */
#include "kvf/voice_notes.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace sfygox {
namespace {

namespace fs = std::filesystem;

class VoiceNotes : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "pulvo_snd_XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs a writable string.
    dir_ = ::mkdtemp(tmpl.data());
  }
  void TearDown() override { fs::remove_all(dir_); }
  void Touch(const fs::path& p) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
  }
  fs::path dir_;
};

TEST_F(VoiceNotes, TheVoiceNoteFolderOfADataFileGoes) {
  Touch(dir_ / "AB12.snd" / "note1.wav");
  Touch(dir_ / "AB12.snd" / "sub" / "note2.wav");
  Touch(dir_ / "AB12.kvf");
  // The .snd ending only shows once the blanks and the slash are stripped.
  EXPECT_EQ(DeleteWaveFiles("  " + (dir_ / "AB12.snd").string() + "/ "), 0);
  EXPECT_FALSE(fs::exists(dir_ / "AB12.snd"));
  EXPECT_TRUE(fs::exists(dir_ / "AB12.kvf")) << "the data file stays";
}

TEST_F(VoiceNotes, WaveFilesBesideTheDataFile) {
  for (const char* f : {"AB12.wav", "AB12_1.wav", "AB12_17.WAV", "AB12_1.txt", "AB123.wav", "CD34_1.wav"}) Touch(dir_ / f);
  // AB12.kvf is not created here, since the names come from the path alone. AB123.wav survives
  // because the prefix compared is "AB12_".
  DeleteWaveFiles((dir_ / "AB12.kvf").string());
  EXPECT_FALSE(fs::exists(dir_ / "AB12.wav"));
  EXPECT_FALSE(fs::exists(dir_ / "AB12_1.wav"));
  EXPECT_FALSE(fs::exists(dir_ / "AB12_17.WAV"));
  EXPECT_TRUE(fs::exists(dir_ / "AB12_1.txt"));
  EXPECT_TRUE(fs::exists(dir_ / "AB123.wav"));
  EXPECT_TRUE(fs::exists(dir_ / "CD34_1.wav"));
}

TEST_F(VoiceNotes, OtherPathsAreRefused) {
  Touch(dir_ / "archive" / "AB12.kvf");
  Touch(dir_ / "notes.snd.bak" / "x.wav");
  // If the link were followed, its .snd name would cost archive its contents.
  fs::create_directory_symlink(dir_ / "archive", dir_ / "link.snd");
  struct Case {
    std::string path;
    const char* why;
  };
  const Case cases[] = {
      {"", "an empty path"},
      {"   ", "blanks only"},
      {"archive", "a relative path"},
      {(dir_ / "archive").string(), "a folder that is not a voice-note folder"},
      {(dir_ / "notes.snd.bak").string(), "not ending in .snd"},
      {(dir_ / "link.snd").string(), "a link to another folder"},
  };
  // The cases share one tree, so a case that deletes a checked file fails the later ones too.
  for (const Case& c : cases) {
    EXPECT_EQ(DeleteWaveFiles(c.path), 0);
    EXPECT_TRUE(fs::exists(dir_ / "archive" / "AB12.kvf")) << c.why;
    EXPECT_TRUE(fs::exists(dir_ / "notes.snd.bak" / "x.wav")) << c.why;
  }
}

}  // namespace
}  // namespace sfygox
