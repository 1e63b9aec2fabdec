// The stand-in SDK's own memory-card format, shared by the stand-in library (which reads a card folder and
// keeps its simulated monitor in this form) and the tests (which write card folders with it). A card folder
// holds "device.sig" (the 45-byte signature) and "card.dat": tagged chunks, each a four-letter tag, a 32-bit
// little-endian length and the payload.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace vdlstandin {

// One unbroken run of samples. The start may be negative; it is stored as its 32-bit pattern and
// cast back when read.
struct Session {
  int32_t start = 0;  // ms
  std::vector<int16_t> samples;
};

struct Channel {
  uint8_t type = 0;
  float rate = 0;
  int16_t fullScale = 0;
  int32_t maximum = 0, minimum = 0;
  std::vector<Session> sessions;
};

// A card in memory. The byte arrays hold raw records whose multi-byte fields are little-endian,
// read and written with Get32, Set16 and Set32 at fixed offsets. The signature is the one part
// that Encode leaves out, as it has a file of its own.
struct Card {
  std::array<uint8_t, 45> signature{};
  std::array<uint8_t, 31> setup{};
  std::vector<std::array<int32_t, 3>> intervals;  // start s, end s, every s
  // Section, then key, then value. The maps are sorted, so equal cards encode to equal bytes
  // whatever the order of insertion.
  std::map<std::string, std::map<std::string, std::string>> info;
  std::vector<std::array<uint8_t, 64>> results;
  std::vector<Channel> channels;
  std::vector<std::array<uint8_t, 10>> marks;
  std::vector<std::array<uint8_t, 12>> steps;
  std::vector<std::array<uint8_t, 8>> checks;  // card check entries
  std::array<uint8_t, 8> status{};
  std::array<uint8_t, 18> available{};  // signal types the monitor can record
};

// Lowest byte first: 0x01020304 is appended as 04 03 02 01. Get32 reverses this and needs four
// readable bytes.
inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
inline void Set16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void Set32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The tag must have at least four characters. The length counts the payload alone, without the 8
// bytes of tag and length.
inline void Chunk(std::vector<uint8_t>& out, const char* tag, const std::vector<uint8_t>& payload) {
  out.insert(out.end(), tag, tag + 4);
  Put32(out, static_cast<uint32_t>(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
}

// Joins the records with no count in front; ReadRecords finds the number from the chunk length and
// the record size N.
template <std::size_t N>
std::vector<uint8_t> Records(const std::vector<std::array<uint8_t, N>>& v) {
  std::vector<uint8_t> out;
  for (const auto& r : v) out.insert(out.end(), r.begin(), r.end());
  return out;
}

inline std::vector<uint8_t> Encode(const Card& c) {
  std::vector<uint8_t> out;
  Chunk(out, "SETP", std::vector<uint8_t>(c.setup.begin(), c.setup.end()));
  std::vector<uint8_t> iv;
  for (const auto& i : c.intervals)
    for (int32_t v : i) Put32(iv, static_cast<uint32_t>(v));
  Chunk(out, "INTV", iv);
  std::string text;
  // One line for each value, with tabs between the three parts. Nothing is escaped, so a section
  // or key must hold no tab and none of the three a line break; a value may hold tabs, as Decode
  // splits at the first two.
  for (const auto& [section, keys] : c.info)
    for (const auto& [key, value] : keys) text += section + '\t' + key + '\t' + value + '\n';
  Chunk(out, "INFO", std::vector<uint8_t>(text.begin(), text.end()));
  Chunk(out, "RSLT", Records(c.results));
  std::vector<uint8_t> ch;
  // The chunk begins with the channel count. Each channel then takes 21 bytes (type 1, rate 4,
  // full scale 4, maximum 4, minimum 4, session count 4), followed by its sessions of 8 bytes plus
  // 2 for each sample. Decode reads in exactly this order, so both must change together.
  Put32(ch, static_cast<uint32_t>(c.channels.size()));
  for (const Channel& x : c.channels) {
    ch.push_back(x.type);
    uint32_t rate = 0;
    // The bits of the float are stored, not a rounded number, so the rate comes back exactly.
    std::memcpy(&rate, &x.rate, 4);
    Put32(ch, rate);
    // Going through uint16_t leaves the upper half zero: -1 is stored as 0x0000FFFF, and Decode's
    // cast to int16_t makes it -1 again.
    Put32(ch, static_cast<uint16_t>(x.fullScale));
    Put32(ch, static_cast<uint32_t>(x.maximum));
    Put32(ch, static_cast<uint32_t>(x.minimum));
    Put32(ch, static_cast<uint32_t>(x.sessions.size()));
    for (const Session& s : x.sessions) {
      Put32(ch, static_cast<uint32_t>(s.start));
      Put32(ch, static_cast<uint32_t>(s.samples.size()));
      for (int16_t v : s.samples) {
        ch.push_back(static_cast<uint8_t>(v));
        ch.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
      }
    }
  }
  Chunk(out, "CHAN", ch);
  Chunk(out, "MARK", Records(c.marks));
  Chunk(out, "STEP", Records(c.steps));
  Chunk(out, "CHEK", Records(c.checks));
  Chunk(out, "STAT", std::vector<uint8_t>(c.status.begin(), c.status.end()));
  Chunk(out, "AVAL", std::vector<uint8_t>(c.available.begin(), c.available.end()));
  return out;
}

template <std::size_t N>
void ReadRecords(const uint8_t* p, std::size_t n, std::vector<std::array<uint8_t, N>>& v) {
  v.clear();
  // A remainder shorter than N bytes at the end is ignored.
  for (std::size_t at = 0; at + N <= n; at += N) {
    std::array<uint8_t, N> r{};
    std::memcpy(r.data(), p + at, N);
    v.push_back(r);
  }
}

// Walks the chunks in whatever order they come and skips unknown tags. A field whose chunk is
// absent keeps what the card held before, so the caller passes an empty card for a fresh read. On
// false the card may be partly filled. Fewer than 8 bytes left at the end are ignored.
inline bool Decode(const std::vector<uint8_t>& in, Card& c) {
  std::size_t at = 0;
  while (at + 8 <= in.size()) {
    const std::string tag(in.begin() + static_cast<long>(at), in.begin() + static_cast<long>(at) + 4);
    const uint32_t n = Get32(&in[at + 4]);
    at += 8;
    // Checked before the payload is touched, so the branches below can rely on n readable bytes.
    if (at + n > in.size()) return false;
    const uint8_t* p = in.data() + at;
    // Fixed-size fields are taken only at their exact length; otherwise the chunk is skipped like
    // an unknown one.
    if (tag == "SETP" && n == c.setup.size()) {
      std::memcpy(c.setup.data(), p, n);
    } else if (tag == "INTV") {
      c.intervals.clear();
      for (std::size_t i = 0; i + 12 <= n; i += 12)
        c.intervals.push_back({static_cast<int32_t>(Get32(p + i)), static_cast<int32_t>(Get32(p + i + 4)),
                               static_cast<int32_t>(Get32(p + i + 8))});
    } else if (tag == "INFO") {
      c.info.clear();
      std::string text(reinterpret_cast<const char*>(p), n);
      std::size_t line = 0;
      while (line < text.size()) {
        const std::size_t end = text.find('\n', line);
        const std::string l = text.substr(line, end - line);
        // Without a first tab, a + 1 wraps round to 0 and b finds nothing either; the test below
        // then drops the line.
        const std::size_t a = l.find('\t'), b = l.find('\t', a + 1);
        if (a != std::string::npos && b != std::string::npos) c.info[l.substr(0, a)][l.substr(a + 1, b - a - 1)] = l.substr(b + 1);
        // A last line without a line break has been taken whole by now, so the loop ends here.
        if (end == std::string::npos) break;
        line = end + 1;
      }
    } else if (tag == "RSLT") {
      ReadRecords(p, n, c.results);
    } else if (tag == "CHAN") {
      c.channels.clear();
      std::size_t q = 0;
      // Past the end it yields 0 but still moves q on, which lets the q < n tests of the loops
      // stop on a short chunk even when the stored counts are huge.
      auto next = [&]() {
        const uint32_t v = q + 4 <= n ? Get32(p + q) : 0;
        q += 4;
        return v;
      };
      const uint32_t count = next();
      for (uint32_t i = 0; i < count && q < n; ++i) {
        Channel x;
        x.type = p[q++];
        const uint32_t rate = next();
        std::memcpy(&x.rate, &rate, 4);
        x.fullScale = static_cast<int16_t>(next());
        x.maximum = static_cast<int32_t>(next());
        x.minimum = static_cast<int32_t>(next());
        const uint32_t sessions = next();
        for (uint32_t s = 0; s < sessions && q < n; ++s) {
          Session se;
          se.start = static_cast<int32_t>(next());
          const uint32_t samples = next();
          // Tested before the resize, so a false count allocates nothing. The 64-bit factor
          // matters: 0x80000000 samples doubled in 32 bits would be 0 and pass.
          if (q + 2ull * samples > n) return false;
          se.samples.resize(samples);
          for (uint32_t k = 0; k < samples; ++k, q += 2)
            se.samples[k] = static_cast<int16_t>(p[q] | p[q + 1] << 8);
          x.sessions.push_back(std::move(se));
        }
        c.channels.push_back(std::move(x));
      }
    } else if (tag == "MARK") {
      ReadRecords(p, n, c.marks);
    } else if (tag == "STEP") {
      ReadRecords(p, n, c.steps);
    } else if (tag == "CHEK") {
      ReadRecords(p, n, c.checks);
    } else if (tag == "STAT" && n == c.status.size()) {
      std::memcpy(c.status.data(), p, n);
    } else if (tag == "AVAL" && n == c.available.size()) {
      std::memcpy(c.available.data(), p, n);
    }
    // Moves by the stated length, however much of the payload the branch used.
    at += n;
  }
  return true;
}

inline bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The close comes first in the expression so that the file is closed after a short write too.
  // Its result counts because buffered bytes may reach the disk only then.
  return std::fclose(f) == 0 && ok;
}

inline bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  bytes.clear();
  // Read on the SDK callers' threads, whose stacks are small: the buffer lives on the heap.
  std::vector<uint8_t> buf(4096);
  for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), f)) > 0;) bytes.insert(bytes.end(), buf.begin(), buf.begin() + static_cast<long>(n));
  std::fclose(f);
  return true;
}

// The folder (with or without a trailing "/") as a card.
inline bool WriteCard(const std::string& folder, const Card& c) {
  // An empty folder stays empty, which makes the names relative to the current directory instead
  // of the root.
  const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  return WriteFile(base + "device.sig", std::vector<uint8_t>(c.signature.begin(), c.signature.end())) &&
         WriteFile(base + "card.dat", Encode(c));
}

inline bool ReadCard(const std::string& folder, Card& c) {
  const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  std::vector<uint8_t> sig, data;
  // The signature must have exactly its 45 bytes. The card is untouched until both files have been
  // read.
  if (!ReadFile(base + "device.sig", sig) || sig.size() != c.signature.size() || !ReadFile(base + "card.dat", data))
    return false;
  std::memcpy(c.signature.data(), sig.data(), sig.size());
  return Decode(data, c);
}

}  // namespace vdlstandin
