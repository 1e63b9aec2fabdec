// Which pages of a monitor's memory are read: the open reads the reading directory only as far as it
// holds readings, and the raw records of a download load each page once, reading the same records as a
// monitor object that reads every record afresh.
#include <fstream>
#include <set>

#include "kvf/exam_data.h"
#include "kvf/kvf_stream.h"
#include "link/info_block.h"
#include "link/monitor_models.h"
#include "monitor_fixture.h"
#include "process/meas_process.h"

namespace sfygox {
namespace {

// A model that notes every page it loads.
template <class Model>
class TCounting : public Model {
 public:
  using Model::Model;
  uint8_t LoadMemPage(int kind, int page) override {
    loads.push_back(page);
    return Model::LoadMemPage(kind, page);
  }
  std::vector<int> loads;
};

std::vector<uint8_t> Stored(const TMeasProcess& p) {
  TKVFStream s;
  p.Store(s);
  return s.Memory();
}

class MemoryReads : public MonitorFixture {
 protected:
  // The image of a recording as a file, and the information record the monitor gives.
  std::string ImageFile(uint8_t model, int hours, monitorsim::ImageOptions options = {}) {
    StartRecording(model, Profile(0, hours), options);
    const std::string path = dir_ + "memory.BPM";
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(image_.memory.data()), static_cast<std::streamsize>(image_.memory.size()));
    CopyInfoBlock(sim_->model().InfoBlock(), info_, false);
    return path;
  }

  // The pages of the directory's first n entries and of the programming block.
  std::set<int> OpenPages(uint8_t model, int entries) {
    std::set<int> pages{4096 / 2048};
    for (uint32_t i = 0; i < static_cast<uint32_t>(entries) * 32; ++i)
      pages.insert(static_cast<int>(monitorsim::EntryDirectoryAddress(model, recording_.prog.day, i) / 2048));
    return pages;
  }

  // Opens the image of a recording, then reads every raw record of it. The directory is read as far as the
  // entry after the last reading, the capacity's last entry at most.
  template <class Model>
  void CheckReads(uint8_t model, int hours, monitorsim::ImageOptions options = {}) {
    const std::string path = ImageFile(model, hours, options);
    const int readings = static_cast<int>(image_.readings.size());
    const int directoryEntries = std::min(readings + 1, static_cast<int>(options.capacity));
    TCounting<Model> m(CurrentProgRec(), kOpenReading);
    m.OpenImage(path, info_);
    ASSERT_EQ(m.LastResult(), SFX_OK);
    const std::set<int> opened(m.loads.begin(), m.loads.end());
    EXPECT_EQ(opened, OpenPages(model, directoryEntries)) << "model " << int{model} << ": programming and directory";

    m.loads.clear();
    std::unique_ptr<TExamData> exam = m.ReadExam(nullptr);
    ASSERT_NE(exam, nullptr);
    ASSERT_EQ(exam->rowCount, readings);
    int records = 0;
    for (int i = 1; i <= exam->rowCount; ++i) {
      const int number = exam->Row(i).number;
      if (!m.HasWave(number)) continue;
      std::unique_ptr<TMeasProcess> p = m.ReadWave(number);
      ASSERT_NE(p, nullptr) << "reading " << number;
      // The same record read by an object that has read nothing before.
      Model fresh(CurrentProgRec(), kOpenReading);
      fresh.OpenImage(path, info_);
      ASSERT_NE(fresh.ReadExam(nullptr), nullptr);
      std::unique_ptr<TMeasProcess> q = fresh.ReadWave(number);
      ASSERT_NE(q, nullptr);
      EXPECT_EQ(Stored(*p), Stored(*q)) << "reading " << number;
      ++records;
    }
    EXPECT_GT(records, 0);
    const std::set<int> loaded(m.loads.begin(), m.loads.end());
    EXPECT_EQ(loaded.size(), m.loads.size()) << "model " << int{model} << ": a page of the raw records loaded twice";
    for (int page : loaded) {
      bool inRecord = false;
      for (const auto& r : image_.readings)
        inRecord |= r.rawEnd > r.rawStart && page >= static_cast<int>(r.rawStart / 2048) &&
                    page <= static_cast<int>((r.rawEnd - 1) / 2048);
      EXPECT_TRUE(inRecord) << "page " << page << " holds no raw record";
    }
  }

  TMonInfo info_{};
};

TEST_F(MemoryReads, TheDirectoryIsReadUpToItsFirstEmptyEntry) {
  // The readings' entries and the empty one after them; the rest of the 1023 entries is not read.
  CheckReads<TModel2Monitor>(2, 3);
  CheckReads<TModel3Monitor>(3, 3);
  CheckReads<TModel5Monitor>(5, 3);
}

TEST_F(MemoryReads, AFullDirectoryIsReadWhole) {
  // A directory whose entries are all used but the last: all of them are read, the last included.
  ImageFile(4, 3);
  const auto readings = static_cast<uint16_t>(image_.readings.size());
  CheckReads<TModel4Monitor>(4, 3, {.capacity = static_cast<uint16_t>(readings + 1)});
  EXPECT_EQ(image_.readings.size(), readings) << "every reading still has its entry";
}

}  // namespace
}  // namespace sfygox
