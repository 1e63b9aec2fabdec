// The newest generation through the library's exports as a program drives it: a card or a monitor opened,
// downloaded into a KVF file with raw records and voice notes; the card imports (the export and the import
// of a ".SIG" file); and the SDK's cache folder, which is removed only where the cache itself made it.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "core/state.h"
#include "formats/import_job.h"
#include "kvf/exam_data.h"
#include "kvf/kvf_file.h"
#include "link/tests/signature_fields.h"
#include "link/memory_cards.h"
#include "vendal/cache_folder.h"
#include "vendal_fixture.h"

namespace sfygox {
namespace {

using vdlstandin::BuildCard;
using vdlstandin::Card;

// Drives the newest generation through the exported calls: pick an interface, begin the open, poll
// until it ends, then save and reopen the written KVF file to compare it. The helpers answer a
// wizard state either way, the current one when a start is refused and the final one from Wait
// otherwise, so one assertion covers both. A save needs the monitor that the open left in the
// session. Other tests stop at the open monitor, build one directly to watch its cache, or use the
// card imports, which need no open beforehand.
class VendalDownload : public VendalFixture {
 protected:
  // A card in the installation's fixed card folder (port 100), opened through the exports.
  uint8_t OpenFixedCard(const Card& card) {
    const std::string folder = WriteCardFolder("fixedcard", card);
    ::setenv("SFYGOX_VENDAL_MC_DIR", folder.c_str(), 1);
    // 0xFFFF is the answer for an accepted selection; with anything else the helper stops here and
    // hands back the state that tells why.
    if (SetInterfaceAndPort(pdt_MC, 100) != 0xFFFF) return GetCurrentWizardState();
    if (!BeginOpenMonitor()) return GetCurrentWizardState();
    return Wait();
  }
  uint8_t Save(const std::string& path) {
    if (!SaveMonitorDataToFile(path.c_str())) return GetCurrentWizardState();
    return Wait();
  }
  // Answers -1 for a file that does not open, so that a missing file fails the comparison with a
  // count instead of passing for an empty examination.
  static int16_t Rows(const std::string& path) {
    const int32_t h = OpenKVFFile(path.c_str());
    if (h <= 0) return -1;
    const int16_t n = GetMeasCount(h);
    FreeKVFFile(h);
    return n;
  }
};

TEST_F(VendalDownload, ACardIsDownloadedWithRawRecordsAndVoiceNotes) {
  ASSERT_EQ(OpenFixedCard(BuildCard()), SFX_OK);
  EXPECT_EQ(Options().vendalInterface, vdl::kInterfaceCard);
  caller::BPInfo info;
  ASSERT_TRUE(GetCurrentBPInfo(&info.rec));
  EXPECT_STREQ(info.rec._PatID, "P000042");
  EXPECT_STREQ(info.rec._MonTypeShrt, "Pulvo Tamo 2");
  const std::string path = dir_ + "card.kvf";
  ASSERT_EQ(Save(path), SFX_DATA_SAVED);
  const int32_t h = OpenKVFFile(path.c_str());
  ASSERT_GT(h, 0);
  EXPECT_EQ(GetMeasCount(h), 5) << "four readings and the voice note's event";
  EXPECT_EQ(GetMeasType(h, 3), 2) << "the event";
  EXPECT_TRUE(WaveExist(h, 1));
  EXPECT_FALSE(WaveExist(h, 3));
  const int32_t p = OpenMeasProcess(h, 1);
  ASSERT_GT(p, 0);
  // One window of 40 seconds at 100 samples per second gives the 4000 samples.
  EXPECT_EQ(GetNumOfSamples(p), 4000);
  EXPECT_EQ(GetNumOfSteps(p), 2);
  FreeMeasProcess(p);
  FreeKVFFile(h);
  EXPECT_TRUE(fs::exists(dir_ + "card.snd/010001.wav"));
  EXPECT_TRUE(fs::exists(dir_ + "card.snd/000000.wav"));
  EXPECT_FALSE(fs::exists(dir_ + "card")) << "no cache for a card folder that is not on a memory card";
}

TEST_F(VendalDownload, AMonitorOverALinkCachesItsSignalsBesideTheTargetOnlyForTheDownload) {
  // The simulated monitor has to hold its data before the open, because the open over a link reads
  // from it and not from a card folder.
  UseDevice(BuildCard());
  // Any COM port, with the newest generation's COM interface: it answers first, no port is probed.
  ASSERT_EQ(SetInterfaceAndPort(pdt_COM, -1), 0xFFFF);
  SetVendalInterface(vdl::kInterfaceCom);
  ASSERT_TRUE(BeginOpenMonitor());
  ASSERT_EQ(Wait(), SFX_OK);
  EXPECT_EQ(GetCurrentValidInfoCount(), 0);
  ASSERT_EQ(Save(dir_ + "direct.kvf"), SFX_DATA_SAVED);
  // The same five rows as from the card folder: four readings and the voice note's event.
  EXPECT_EQ(Rows(dir_ + "direct.kvf"), 5);
  EXPECT_FALSE(fs::exists(dir_ + "direct")) << "the cache the download made is gone with the monitor";

  // A folder of that name that was there before is never taken away with the cache.
  fs::create_directories(dir_ + "kept");
  // A file inside makes the difference visible: the target kept.kvf gives the cache the name of
  // this folder, and clearing it would take the note away. The interface chosen above still
  // stands, so the second open needs no new selection.
  std::ofstream(dir_ + "kept/notes.txt") << "mine";
  ASSERT_TRUE(BeginOpenMonitor());
  ASSERT_EQ(Wait(), SFX_OK);
  ASSERT_EQ(Save(dir_ + "kept.kvf"), SFX_DATA_SAVED);
  EXPECT_TRUE(fs::exists(dir_ + "kept/notes.txt"));
}

// The signature of a newest-generation monitor is read through the SDK and answered in the older monitors'
// layout: the same signature record fields as theirs, from the information the conversion gives.
TEST_F(VendalDownload, TheSignatureIsReadThroughTheSdk) {
  ASSERT_EQ(OpenFixedCard(BuildCard()), SFX_OK);
  const TMonInfo& info = Session().monitor->InfoRecord();
  // The positions differ from those of the information block: the serial number's bytes 3 to 6
  // answer at 2 to 5, and the mode byte 14 at 8. The array's kind is shifted by one, so the
  // pressure source, 0 in the block, answers as 1.
  ExpectSignature({
      {2, info[3], "serial number, first byte"},
      {5, info[6], "serial number, last byte"},
      {6, 0xFF, "raw records stored"},
      {8, info[14], "the mode byte"},
      {79, 10, "the model byte"},
      {80, info[92], "the number of signal arrays"},
      {81, static_cast<uint8_t>(info[94] + 1), "the first array's kind, counted from 1"},
  });
  // Without these two checks the comparisons above would also hold for a block that was never
  // filled.
  EXPECT_NE(info[3] | info[4] | info[5] | info[6], 0) << "the card has a serial number";
  EXPECT_GT(info[92], 0) << "and signal arrays";
}

// A folder longer than 255 bytes is refused, never cut to the folder its first 255 bytes name: the cache
// would be made in (and later removed from) that folder, the source would be read from it. The previous
// folder stays.
TEST_F(VendalDownload, AFolderThatDoesNotFitIsRefusedNotCut) {
  ASSERT_EQ(OpenFixedCard(BuildCard()), SFX_OK);
  // The cache is reached through the monitor object itself. The pointer stays good for the lambda
  // below because the session owns the monitor until TearDown closes it.
  auto* m = dynamic_cast<TVendal*>(Session().monitor.get());
  ASSERT_NE(m, nullptr);
  struct Case {
    const char* what;
    std::function<bool16(const std::string&)> set;
    std::function<std::string()> current;
  } cases[] = {
      {"SetCachePath", [](const std::string& f) { return SetCachePath(f.c_str(), SFX_TRUE); },
       [m] { return m->Cache().Path(); }},
      {"SetVendalSourseDir", [](const std::string& f) { return SetVendalSourseDir(f.c_str()); },
       [] { return Options().vendalSourceDir; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The lengths add up to 255: the test's folder, the filling, and one last letter taken from
    // the function's name. That letter, C or V, gives each case a folder of its own, so the first
    // case cannot leave behind what the second one looks for.
    const std::string fits = dir_ + std::string(255 - dir_.size() - 1, 'f') + c.what[3];
    // Cut after 255 bytes this path would be exactly the folder above, so a cut shows as that
    // folder being made or reported.
    const std::string longer = fits + "/sub";
    ASSERT_EQ(fits.size(), 255u);
    const std::string before = dir_ + "before";
    ASSERT_EQ(c.set(before), SFX_TRUE);
    // The state starts as OK so that the error read below must come from the refused call.
    SetWizardState(SFX_OK);
    EXPECT_EQ(c.set(longer), SFX_FALSE);
    EXPECT_EQ(GetCurrentWizardState(), SFX_FILE_NOT_FOUND);
    EXPECT_EQ(c.current(), before) << "the previous folder stays";
    // This has to be looked at before the next call, since setting the cache path can itself make
    // the folder.
    EXPECT_FALSE(fs::exists(fits)) << "nothing made in the folder of the first 255 bytes";
    EXPECT_EQ(c.set(fits), SFX_TRUE) << "a folder of 255 bytes is a folder";
    EXPECT_EQ(c.current(), fits);
  }
}

TEST_F(VendalDownload, TheCacheFolderIsRemovedOnlyWhereTheCacheMadeIt) {
  UseDevice(BuildCard());
  const std::string archive = dir_ + "archive";
  fs::create_directories(archive);
  std::ofstream(archive + "/P1.kvf") << "a record";
  const std::string outside = dir_ + "outside";
  fs::create_directories(outside);
  std::ofstream(outside + "/keep.txt") << "keep";
  struct Case {
    std::string folder;
    uint8_t dumpLevel;
    bool symlinkOut;
    bool removed;
    const char* why;
  } cases[] = {
      {dir_ + "cache1", 0, false, true, "a folder the cache made"},
      {dir_ + "cache2", 0, true, true, "a link inside it is removed, not followed"},
      {dir_ + "cache3", 3, false, false, "dump level 3 keeps it for inspection"},
      {archive, 0, false, false, "the archive given as the cache"},
      {dir_ + "cache4/../archive", 0, false, false, "a path that climbs out"},
      {"relative-cache", 0, false, false, "a relative path"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SetDumpLevel(c.dumpLevel);
    // The monitor is built directly instead of through the session, which lets the test choose the
    // moment of its end. The settings are therefore written by hand.
    PointAt(vdl::kInterfaceCom, {}, 2);
    TProgRec rec = DefaultProgRec();
    uint8_t state = 0;
    auto m = CreateVendalMonitor(rec, kOpenReading, state, nullptr);
    ASSERT_TRUE(m);
    ASSERT_TRUE(m->SetCachePath(c.folder, true));
    // The link can be placed at once because setting the cache path has already made the folder.
    if (c.symlinkOut) fs::create_directory_symlink(outside, c.folder + "/out");
    // The cache is cleared when the monitor object goes, so the folders are looked at only after
    // this line.
    m.reset();
    const bool gone = !fs::exists(c.folder);
    EXPECT_EQ(gone, c.removed);
    EXPECT_TRUE(fs::exists(archive + "/P1.kvf"));
    EXPECT_TRUE(fs::exists(outside + "/keep.txt"));
    // The relative folder lies below the working directory, where TearDown does not reach. The
    // error code keeps the rounds without such a folder from throwing.
    std::error_code ec;
    fs::remove_all("relative-cache", ec);
  }
  SetDumpLevel(0);
  // Here the cache is said to have made each folder, so the form of the path alone decides: empty,
  // the root, relative, or with a dot component. The check after the loop turns this round, with a
  // proper absolute path that the cache did not make.
  struct Path {
    const char* path;
    bool made;
    bool removable;
  } paths[] = {{"", true, false}, {"/", true, false}, {"x/y", true, false}, {"/a/./b", true, false}};
  for (const Path& p : paths) EXPECT_EQ(CacheFolderRemovable(p.path, p.made), p.removable) << p.path;
  EXPECT_FALSE(CacheFolderRemovable(outside, false)) << "a folder that existed before";
}

TEST_F(VendalDownload, ACardOnARemovableMediumIsListedWithItsTextAndCachedForTheDownload) {
  // A memory card mounted from a removable disk, as the system's mount table and device tree show it.
  const std::string mount = dir_ + "media/SDCARD";
  fs::create_directories(mount);
  ASSERT_TRUE(vdlstandin::WriteCard(mount, BuildCard()));
  std::ofstream(dir_ + "mounts") << "/dev/sdb1 " << mount << " vfat rw 0 0\n";
  fs::create_directories(dir_ + "sys/block/sdb/sdb1");
  // The removable flag belongs to the disk and not to the partition, while the mount table names
  // the partition sdb1. The link under class/block leads from that name to the partition's folder,
  // whose parent is the disk.
  std::ofstream(dir_ + "sys/block/sdb/removable") << "1\n";
  std::ofstream(dir_ + "sys/block/sdb/sdb1/partition") << "1\n";
  fs::create_directories(dir_ + "sys/class/block");
  fs::create_directory_symlink(dir_ + "sys/block/sdb/sdb1", dir_ + "sys/class/block/sdb1");
  SetMediaRootsForTests(dir_ + "mounts", dir_ + "sys");
  EXPECT_TRUE(IsMemoryCardPath(mount + "/"));
  EXPECT_FALSE(IsMemoryCardPath(dir_));

  // The filter's first value has one bit for each port kind, here the memory card's alone. The
  // second is a set of platforms, 0x1F, which contains the 0x10 that the entry reports below.
  TInterfacePortFilter filter{1u << pdt_MC, 0x1F};
  ASSERT_EQ(BuildDevInterfaceList(&filter), 1);
  TDevInterfaceLib entry{};
  ASSERT_TRUE(GetDevInterfaceByIndex(0, &entry));
  EXPECT_STREQ(entry.MonitorSerialNumber, "VND 00A1B2C3") << "the card's text read through the SDK";
  EXPECT_EQ(entry.PossiblePlatformSet, 0x10u);
  const std::vector<TCardEntry> cards = FindMemoryCardDrives();
  ASSERT_EQ(cards.size(), 1u);

  // Port -1 names no particular card, so the first one found is taken.
  ASSERT_EQ(SetInterfaceAndPort(pdt_MC, -1), 0xFFFF);
  EXPECT_EQ(Options().vendalSourceDir, mount + "/") << "the root of the first card";
  ASSERT_TRUE(BeginOpenMonitor());
  ASSERT_EQ(Wait(), SFX_OK);
  ASSERT_EQ(Save(dir_ + "sd.kvf"), SFX_DATA_SAVED);
  EXPECT_EQ(Rows(dir_ + "sd.kvf"), 5);
  EXPECT_FALSE(fs::exists(dir_ + "sd")) << "the cache made for the download is gone";
  // TearDown does not reset these roots, so the system's own are put back here.
  SetMediaRootsForTests("/proc/self/mounts", "/sys");
}

TEST_F(VendalDownload, ImportOfACardFolderIntoAFolder) {
  const std::string card = WriteCardFolder("copy", BuildCard());
  const std::string target = dir_ + "arc";
  fs::create_directories(target);
  // Values that the import would not choose itself, so that a setting left changed shows. They are
  // compared before Wait, because the settings are put back as soon as the import has started.
  Options().vendalSourceDir = "/elsewhere/";
  Options().vendalInterface = 3;
  ASSERT_TRUE(ImportVendalDataToKVF(card.c_str(), target.c_str()));
  EXPECT_EQ(Options().vendalInterface, 3) << "the link's settings are put back";
  EXPECT_EQ(Options().vendalSourceDir, "/elsewhere/");
  EXPECT_FALSE(Options().memoryCard);
  ASSERT_EQ(Wait(), SFX_DATA_SAVED);
  EXPECT_EQ(Rows(target + "/P000042.kvf"), 5);

  Card damaged = BuildCard();
  // An entry whose kind byte is 0 makes the card unusable. Such an import is refused at the start,
  // so the state is read without waiting.
  std::array<uint8_t, 8> unusable{};
  damaged.checks.push_back(unusable);
  const std::string bad = WriteCardFolder("bad", damaged);
  EXPECT_FALSE(ImportVendalDataToKVF(bad.c_str(), target.c_str()));
  EXPECT_EQ(GetCurrentWizardState(), SFX_DATA_STRUCTURE_ERROR);
  EXPECT_FALSE(ImportVendalDataToKVF((dir_ + "none").c_str(), target.c_str()));
  EXPECT_EQ(GetCurrentWizardState(), SFX_FILE_NOT_FOUND);
}

TEST_F(VendalDownload, TheImportOfASigFileWritesTheCardIntoTheArchive) {
  const std::string card = WriteCardFolder("sd", BuildCard());
  const std::string archive = dir_ + "KVF";
  fs::create_directories(archive);
  std::string file = card + "device.sig";
  std::string folder = archive;
  char newName[SFX_IMPORTREC_NEWNAME_SIZE] = "";
  char id[SFX_IMPORTREC_ID_SIZE] = "";
  SfxImportRec rec{};
  // The record holds plain pointers to the caller's buffers: the names are read from them, and the
  // new file's name and the patient's ID are written into them. All four must live until the call
  // is over.
  rec.FileName = file.data();
  rec.TargetDir = folder.data();
  rec.NewName = newName;
  rec.ID = id;
  rec.ImportIDRule = irKeepOldId;
  // This import has finished when it returns 0, unlike the one above, so the file is opened
  // without a Wait.
  ASSERT_EQ(DoImportData(&rec), 0);
  const int32_t h = OpenKVFFile(newName);
  ASSERT_GT(h, 0) << newName;
  EXPECT_EQ(GetMeasCount(h), 5);
  EXPECT_TRUE(WaveExist(h, 2));
  FreeKVFFile(h);
  EXPECT_EQ(std::string(id), "P000042");
  EXPECT_EQ(Options().vendalInterface, 0) << "the link's settings are put back";
}

}  // namespace
}  // namespace sfygox
