// The device-interface list and the remembered interfaces: handles that stay with a physical interface
// through every search, the generations filter, memory cards, and the stored list file - its layout, the
// twenty most recent entries, lines that are no JSON object - read back by an outside JSON reader.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "classic_monitor.h"
#include "link/interface_list.h"
#include "link/memory_cards.h"
#include "link/stored_interfaces.h"
#include "monitor_sim.h"
#include "transport/com_ports.h"
#include "transport/ftdi_binding.h"
#include "transport/tests/fake_ftdi.h"
#include "util/json_text.h"

namespace sfygox {
namespace {

namespace fs = std::filesystem;
using testing_support::FakeFtdi;

// Runs the interface search, the memory-card finder and the stored list against a made-up machine:
// a temporary folder, a fake FTDI driver, simulated monitors behind COM numbers, and mount and
// device trees written as plain files. A test sets up this environment, builds a list with a
// filter, and looks entries up by kind and port number. The stored-list tests write or save a
// file, load it into a fresh collection and compare. The driver, the media roots and the COM
// overrides are settings outside the fixture, so they are put back after each test.
class InterfaceListTest : public ::testing::Test {
 protected:
  // mkdtemp replaces the X characters in place, so the template has to be a writable array and not
  // a string literal. The fake driver and the media roots are installed before a test body can
  // start a search.
  void SetUp() override {
    char tmpl[] = "/tmp/pulvo-interfaces-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    SetFtdiDriverForTests(&fake_);
    SetMediaRootsForTests(dir_ + "/mounts", dir_ + "/sys");
  }
  // The driver pointer is reset here because fake_ is destroyed with the fixture and the pointer
  // would then dangle. Removing the folder takes an error_code, so a failure there doesn't throw.
  void TearDown() override {
    SetFtdiDriverForTests(nullptr);
    SetMediaRootsForTests("/proc/self/mounts", "/sys");
    ClearComPortOverrides();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // SetUp doesn't create the data/pulvo folders, so a test that saves also shows that SaveToFile
  // makes them, and a test that writes the file by hand has to create them first.
  std::string StoredFile() const { return dir_ + "/data/pulvo/InterfaceList.cfg"; }

  // The entries of a search as the callers see them.
  static std::vector<TInterfacePort> Entries(TInterfaceList& list) {
    std::vector<TInterfacePort> out;
    for (int32_t i = 0; i < list.Count(); ++i) {
      TInterfacePort e;
      // An index below Count has to yield an entry; a failure is reported but the loop goes on.
      EXPECT_TRUE(list.GetItem(i, e));
      out.push_back(e);
    }
    return out;
  }
  // The result points into the caller's vector and is valid only as long as that vector is alive
  // and unchanged; nullptr means no such entry.
  static const TInterfacePort* Find(const std::vector<TInterfacePort>& entries, uint8_t kind, int port) {
    for (const TInterfacePort& e : entries)
      if (e.PortDeviceType == kind && e.PortNum == port) return &e;
    return nullptr;
  }

  std::string dir_;
  FakeFtdi fake_;
};

// Both arguments are bit sets: 1u << pdt_COM selects a kind, 1u << eplidVendal a generation. 0x1F
// sets bits 0 to 4.
TInterfacePortFilter Filter(uint32_t kinds, uint32_t platforms) { return TInterfacePortFilter{kinds, platforms}; }

TEST_F(InterfaceListTest, AComPortKeepsItsHandleThroughEverySearch) {
  // Each simulator supplies a device path that can stand behind a COM number.
  monitorsim::MonitorSim a(std::make_unique<monitorsim::ClassicMonitor>());
  monitorsim::MonitorSim b(std::make_unique<monitorsim::ClassicMonitor>());
  TInterfaceList list(StoredFile());
  const TInterfacePortFilter com = Filter(1u << pdt_COM, 0x1F);
  SetComPortOverride(200, a.DevicePath());
  SetComPortOverride(256, a.DevicePath());
  list.BuildList(&com);
  // These are copies, so com200 stays usable after the list is built again and can be compared
  // with the second search.
  const std::vector<TInterfacePort> first = Entries(list);
  const TInterfacePort* com200 = Find(first, pdt_COM, 200);
  ASSERT_NE(com200, nullptr);
  EXPECT_EQ(com200->Path, "COM200");
  // 0x1E is bits 1 to 4: bit 0 is missing although the filter asked for 0x1F.
  EXPECT_EQ(com200->PlatformSet, 0x1Eu);
  EXPECT_GE(com200->Handle, 0);
  const TInterfacePort* com256 = Find(first, pdt_COM, 256);
  ASSERT_NE(com256, nullptr) << "COM256 is listed";
  EXPECT_EQ(com256->Handle, -1) << "but has no descriptor, so no handle";

  // Another port appears in between: it gets a handle of its own, COM200 keeps its one.
  SetComPortOverride(150, b.DevicePath());
  // This search takes no filter, unlike the first, and the handle has to survive that too.
  list.BuildList(nullptr);
  const std::vector<TInterfacePort> second = Entries(list);
  ASSERT_NE(Find(second, pdt_COM, 150), nullptr);
  EXPECT_EQ(Find(second, pdt_COM, 200)->Handle, com200->Handle);
  EXPECT_NE(Find(second, pdt_COM, 150)->Handle, com200->Handle);
  // The handle can be looked up from kind and port, and the index from the handle; the entry
  // reached that way has to be port 200 again.
  EXPECT_EQ(list.FindHandle(pdt_COM, 200), com200->Handle);
  TInterfacePort byHandle;
  ASSERT_TRUE(list.GetItem(list.IndexOfHandle(com200->Handle), byHandle));
  EXPECT_EQ(byHandle.PortNum, 200);
  // -1 stands for no handle. COM256 carries it, yet looking it up must not find that entry.
  EXPECT_EQ(list.IndexOfHandle(-1), -1);
  TInterfacePort none;
  // Count is one past the last index, so GetItem has to refuse it.
  EXPECT_FALSE(list.GetItem(list.Count(), none));
}

TEST_F(InterfaceListTest, TheGenerationsFilterKeepsWhatMayAnswer) {
  monitorsim::MonitorSim a(std::make_unique<monitorsim::ClassicMonitor>());
  SetComPortOverride(200, a.DevicePath());
  FakeFtdi::Adapter older, newest, other;
  newest.type = kFtTypeXSeries;
  newest.description = "FT230X Basic UART";
  newest.serial = "X1";
  other.type = kFtType2232H;
  other.description = "Dual RS232-HS";
  // The place in this vector becomes the port number of the FTDI entry: 0 the FT232R, 1 the FT-X,
  // 2 the type that is left out.
  fake_.adapters = {older, newest, other};
  struct Case {
    uint32_t platforms;
    bool com, ft232r, ftx;
    const char* why;
  } cases[] = {
      {1u << eplidVendal, true, false, true, "the newest generation: COM ports (0x1E) and the FT-X cable"},
      {1u << eplidKestra, true, true, false, "the oldest generation: COM ports and the FT232R cable"},
      {1u << eplidUnknown, false, false, false, "unknown only: nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TInterfaceList list(StoredFile());
    // A fresh search for each case, asking for both kinds but a single generation bit. The bit for
    // eplidVendal lies within the COM ports' 0x1E, so they stay, while the bit for eplidUnknown
    // lies outside it, so they go.
    const TInterfacePortFilter f = Filter(1u << pdt_COM | 1u << pdt_FTDI, c.platforms);
    list.BuildList(&f);
    const std::vector<TInterfacePort> e = Entries(list);
    EXPECT_EQ(Find(e, pdt_COM, 200) != nullptr, c.com);
    EXPECT_EQ(Find(e, pdt_FTDI, 0) != nullptr, c.ft232r);
    EXPECT_EQ(Find(e, pdt_FTDI, 1) != nullptr, c.ftx);
    EXPECT_EQ(Find(e, pdt_FTDI, 2), nullptr) << "another adapter type is never listed";
  }
  TInterfaceList list(StoredFile());
  const TInterfacePortFilter all = Filter(1u << pdt_FTDI, 0x1F);
  list.BuildList(&all);
  const std::vector<TInterfacePort> entries = Entries(list);
  const TInterfacePort* ft = Find(entries, pdt_FTDI, 0);
  ASSERT_NE(ft, nullptr);
  EXPECT_EQ(ft->Path, "USB (FTDI)");
  EXPECT_EQ(ft->Name, "FT232R USB UART");
  EXPECT_EQ(ft->Extra, "A1B2C3D4");
  // The descriptor joins description and serial number with an underscore and turns the spaces
  // into underscores as well.
  EXPECT_EQ(ft->Descriptor, "FT232R_USB_UART_A1B2C3D4");
}

TEST_F(InterfaceListTest, MemoryCardsAreRemovableMediaWithTheDeviceFile) {
  // Three of the four volumes each break one rule: the stick lacks device.sig, the floppy is an fd
  // device, and the disk isn't removable. Only the card meets them all.
  const std::string card = dir_ + "/media/CARD", stick = dir_ + "/media/STICK", floppy = dir_ + "/media/FLOPPY",
                    disk = dir_ + "/media/DISK";
  for (const std::string& m : {card, stick, floppy, disk}) fs::create_directories(m);
  for (const std::string& m : {card, floppy, disk}) std::ofstream(m + "/device.sig") << "sig";
  // Same columns as /proc/self/mounts: device, mount point, file system, options. The temporary
  // stream is destroyed at the end of the statement, so the file is complete before anything reads
  // it.
  std::ofstream(dir_ + "/mounts") << "/dev/sdb1 " << card << " vfat rw 0 0\n"
                                   << "/dev/sdc1 " << stick << " vfat rw 0 0\n"
                                   << "/dev/fd0 " << floppy << " vfat rw 0 0\n"
                                   << "/dev/sda1 " << disk << " ext4 rw 0 0\n";
  // The device tree: disks with their removable flag, partitions below their disk, and the class links.
  auto disk_ = [this](const std::string& name, bool removable) {
    fs::create_directories(dir_ + "/sys/block/" + name);
    std::ofstream(dir_ + "/sys/block/" + name + "/removable") << (removable ? "1\n" : "0\n");
    fs::create_directories(dir_ + "/sys/class/block");
    fs::create_directory_symlink(dir_ + "/sys/block/" + name, dir_ + "/sys/class/block/" + name);
  };
  // A partition gets no removable file of its own; the flag lies one level up, in the folder of
  // its disk. The class folder that takes the link is made by disk_, so disk_ has to run before
  // the first partition.
  auto partition = [this](const std::string& disk, const std::string& name) {
    fs::create_directories(dir_ + "/sys/block/" + disk + "/" + name);
    std::ofstream(dir_ + "/sys/block/" + disk + "/" + name + "/partition") << "1\n";
    fs::create_directory_symlink(dir_ + "/sys/block/" + disk + "/" + name, dir_ + "/sys/class/block/" + name);
  };
  disk_("sdb", true);
  partition("sdb", "sdb1");
  disk_("sdc", true);
  partition("sdc", "sdc1");
  disk_("fd0", true);
  disk_("sda", false);
  partition("sda", "sda1");

  const std::vector<TCardEntry> cards = FindMemoryCardDrives();
  ASSERT_EQ(cards.size(), 1u) << "a stick without the device file, a floppy and a fixed disk are no cards";
  EXPECT_EQ(cards[0].drive, card);
  EXPECT_EQ(cards[0].text, "Pulvo ??");
  // Dates count days from 1899-12-30, which puts 1970-01-01 at 25569.
  EXPECT_EQ(cards[0].dateTime, 25569.0) << "1970-01-01";
  EXPECT_TRUE(IsRemovableCardDrive(card));
  EXPECT_FALSE(IsRemovableCardDrive(disk));

  TInterfaceList list(StoredFile());
  const TInterfacePortFilter f = Filter(1u << pdt_MC, 0x1F);
  ASSERT_EQ(list.BuildList(&f), 1);
  TInterfacePort e;
  ASSERT_TRUE(list.GetItem(0, e));
  // Bit 4 alone, so a card is offered for a single generation.
  EXPECT_EQ(e.PlatformSet, 0x10u);
  EXPECT_EQ(e.Extra, "Pulvo ??");
  // The path is cut to the text width, while the descriptor below keeps the mount point in full.
  EXPECT_EQ(e.Path, card.substr(0, kInterfaceTextWidth));
  EXPECT_EQ(e.Descriptor, "DISK_" + card + "_Pulvo_??");
}

// Makes an entry that differs from others only in signature and, if given, serial number, so the
// tests can tell entries apart by these two.
TStoredInterface Item(const std::string& signature, const std::string& serial = "0000ABCD") {
  TStoredInterface i;
  i.Signature = signature;
  i.SerialNumber = serial;
  i.MonTypeShrt = "Pulvo Tamo";
  i.PlatformId = eplidTessam;
  return i;
}

TEST_F(InterfaceListTest, TheStoredListKeepsTheTwentyMostRecent) {
  TStoredInterfaceCollection stored(StoredFile());
  EXPECT_FALSE(stored.LoadFromFile()) << "no file yet";
  // An empty signature, or one with a space inside, is refused with -1 and adds nothing; the count
  // of 20 below would otherwise be filled too early.
  EXPECT_EQ(stored.AddInterface(Item("")), -1);
  EXPECT_EQ(stored.AddInterface(Item("TWO WORDS")), -1);
  // The result is the index of the entry. The first twenty get 0 to 19; the 21st pushes out IF0,
  // the others move down by one, and it gets 19 as well.
  for (int i = 0; i < 21; ++i) EXPECT_EQ(stored.AddInterface(Item("IF" + std::to_string(i))), std::min(i, 19));
  ASSERT_EQ(stored.Count(), 20u);
  EXPECT_EQ(stored.Item(0).Signature, "IF1") << "the least recently used one went";
  // Signatures are compared without regard to case. With IF0 gone, IF5 sits at 5 - 1 = 4, and the
  // call updates its serial number instead of adding an entry.
  EXPECT_EQ(stored.AddInterface(Item("if5", "12345678")), 4) << "a stored signature keeps its place";
  EXPECT_EQ(stored.Count(), 20u);
  EXPECT_EQ(stored.Item(4).SerialNumber, "12345678");
  // Surrounding blanks and case are ignored: IF7 is found at 7 - 1 = 6.
  EXPECT_EQ(stored.IndexOfSignature("  If7 "), 6);

  ASSERT_TRUE(stored.SaveToFile()) << "the folder is made";
  // A separate collection, so what is compared comes from the file and not from memory.
  TStoredInterfaceCollection back(StoredFile());
  ASSERT_TRUE(back.LoadFromFile());
  ASSERT_EQ(back.Count(), 20u);
  for (std::size_t i = 0; i < 20; ++i) {
    EXPECT_EQ(back.Item(i).Signature, stored.Item(i).Signature);
    EXPECT_EQ(back.Item(i).SerialNumber, stored.Item(i).SerialNumber);
    EXPECT_EQ(back.Item(i).MonTypeShrt, "Pulvo Tamo");
    EXPECT_EQ(back.Item(i).PlatformId, eplidTessam);
  }
  std::ifstream in(StoredFile());
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "[InterfaceList]");
  std::getline(in, line);
  // rfind with position 0 tests only the start of the line. The first key is numbered from zero
  // with three digits.
  EXPECT_EQ(line.rfind("il_000={", 0), 0u) << line;
}

TEST_F(InterfaceListTest, LinesThatAreNoJsonObjectAreLeftOutAndOtherSectionsKept) {
  fs::create_directories(fs::path(StoredFile()).parent_path());
  {
    // The inner block closes the stream, so the text is on disk before LoadFromFile reads it.
    std::ofstream out(StoredFile());
    out << "[Other]\nkeep=me\n[InterfaceList]\n";
    // 25 entries, five over the capacity, with keys that lack the leading zeros SaveToFile writes.
    for (int i = 0; i < 25; ++i) out << "il_" << i << "=" << ObjectToJSONText(Item("OLD" + std::to_string(i))) << "\n";
    out << "il_90=not json\n"
        << "il_91={\"Signature\": \"X\", broken}\n"
        << "il_92={\"Signature\":\"Y\",\"PlatformId\":\"eplidNone\"}\n"
        << "a line without an equals sign\n";
  }
  TStoredInterfaceCollection stored(StoredFile());
  ASSERT_TRUE(stored.LoadFromFile());
  // Exactly the 25 OLD entries: the four lines after them add nothing, not even il_92, which is
  // well-formed JSON but names the platform eplidNone.
  EXPECT_EQ(stored.Count(), 25u) << "all good lines, the capacity not applied while loading";
  stored.AddInterface(Item("NEW"));
  // 25 + 1 = 26, so the six oldest go at once and NEW ends at index 19.
  EXPECT_EQ(stored.Count(), 20u) << "and applied at the next addition";
  EXPECT_EQ(stored.Item(19).Signature, "NEW");
  ASSERT_TRUE(stored.SaveToFile());
  std::ifstream in(StoredFile());
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("[Other]\nkeep=me\n"), std::string::npos) << "another section stays";
  // A line rejected while loading is not carried over into the saved file.
  EXPECT_EQ(text.str().find("not json"), std::string::npos);
}

// Texts of the file read by an outside JSON reader (Python's), which also finds the layout of the section.
TEST_F(InterfaceListTest, TheFileIsUtf8ThatAnOutsideReaderUnderstands) {
  // Without Python and its two modules the test is skipped rather than failed.
  if (std::system("python3 -c 'import json, configparser' 2>/dev/null") != 0) GTEST_SKIP() << "no python3 here";
  TStoredInterfaceCollection stored(StoredFile());
  // The quotes and the backslash have to be escaped in the JSON text, or the outside reader fails
  // or returns another signature.
  TStoredInterface odd = Item("BT_\"quoted\"\\name", "89ABCDEF");
  odd.MonTypeShrt = "\xCF\xF3\xEB\xFC\xE2\xEE-\xD2";  // the Russian model name in code page 1251
  odd.PlatformId = eplidVendal;
  stored.AddInterface(odd);
  stored.AddInterface(Item("COM3"));
  ASSERT_TRUE(stored.SaveToFile());
  const std::string out = dir_ + "/read.txt";
  // Interpolation is off so that a percent sign in a value wouldn't be taken as a reference.
  // Sorting the keys makes il_000 the first line of the output.
  const std::string script =
      "import configparser, json, sys\n"
      "c = configparser.ConfigParser(interpolation=None)\n"
      "c.read(sys.argv[1], encoding='utf-8')\n"
      "with open(sys.argv[2], 'w', encoding='utf-8') as o:\n"
      "  for k in sorted(c['InterfaceList']):\n"
      "    v = json.loads(c['InterfaceList'][k])\n"
      "    o.write(k + '|' + v['Signature'] + '|' + v['SerialNumber'] + '|' + v['MonTypeShrt'] + '|' + v['PlatformId'] + '\\n')\n";
  std::ofstream(dir_ + "/read.py") << script;
  ASSERT_EQ(std::system(("python3 " + dir_ + "/read.py " + StoredFile() + " " + out).c_str()), 0);
  std::ifstream in(out);
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  // The file is UTF-8 although the library holds the name in code page 1251: each Cyrillic letter
  // grows from one byte to two, for example CF to D0 9F.
  EXPECT_EQ(first, "il_000|BT_\"quoted\"\\name|89ABCDEF|\xD0\x9F\xD1\x83\xD0\xBB\xD1\x8C\xD0\xB2\xD0\xBE-\xD0\xA2|eplidVendal");
  EXPECT_EQ(second, "il_001|COM3|0000ABCD|Pulvo Tamo|eplidTessam");
  TStoredInterfaceCollection back(StoredFile());
  ASSERT_TRUE(back.LoadFromFile());
  EXPECT_EQ(back.Item(0).MonTypeShrt, odd.MonTypeShrt) << "back in the library's code page";
  EXPECT_EQ(back.Item(0).Signature, odd.Signature);
}

TEST(JsonText, ObjectsAreReadWhateverTheirSpacingAndBrokenOnesRefused) {
  struct Case {
    const char* text;
    bool valid;
    const char* signature;
    const char* why;
  } cases[] = {
      {R"({"Signature":"COM3"})", true, "COM3", "plain"},
      {" { \"a\" : [1, 2.5e3, {\"b\": null}], \"Signature\" : \"x\\u00e9\\n\" , \"t\": true } ", true, "x\xC3\xA9\n",
       "other members of every kind passed over; escapes decoded"},
      {R"({"Signature":"\ud83d\ude00"})", true, "\xF0\x9F\x98\x80", "a surrogate pair"},
      {R"({"Signature":"COM3",})", false, "", "a trailing comma"},
      {R"({"Signature":"COM3"} x)", false, "", "something after the object"},
      {R"(["COM3"])", false, "", "not an object"},
      {R"({"Signature":"\q"})", false, "", "an unknown escape"},
      {"{\"Signature\":\"a\tb\"}", false, "", "a raw control character"},
      {R"({"Signature":"\udc00"})", false, "", "a lone low surrogate"},
      {R"({"n": 01})", false, "", "a number with a leading zero"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    JsonMembers members;
    EXPECT_EQ(ReadJsonObject(c.text, members), c.valid);
    // What members holds after a refused text is left unchecked.
    if (!c.valid) continue;
    std::string signature;
    for (const auto& [k, v] : members)
      if (k == "Signature") signature = v;
    EXPECT_EQ(signature, c.signature);
  }
  // Quote, backslash and a control character are the three things that need escaping here; reading
  // the text back has to restore them exactly.
  const std::string written = WriteJsonObject({{"k", "a\"b\\c\x01"}});
  EXPECT_EQ(written, R"({"k":"a\"b\\c\u0001"})");
  JsonMembers back;
  ASSERT_TRUE(ReadJsonObject(written, back));
  EXPECT_EQ(back[0].second, "a\"b\\c\x01");
}

}  // namespace
}  // namespace sfygox
