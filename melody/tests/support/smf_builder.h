// Small standard MIDI files built in tests: tracks of raw events with deltas, and the whole file.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace melody_test {

// Encodes deltas in groups of seven bits and assembles tracks and whole files from them. Each
// TrackBytes call appends a delta and raw bytes and returns the track, so calls chain; Smf then
// puts the headers in front, with lengths taken from the real sizes.
inline void Vlq(std::vector<uint8_t>& out, uint32_t v) {
  uint8_t tmp[5];
  int n = 0;
  // The loop runs at least once, so 0 still gives a byte. For 480 it stores 0x60, then 0x03, and
  // these are written in reverse as 0x83 0x60.
  do {
    tmp[n++] = v & 0x7F;
    v >>= 7;
  } while (v);
  while (n--) out.push_back(static_cast<uint8_t>(tmp[n] | (n ? 0x80 : 0)));
}

struct TrackBytes {
  // Public, so a test can put in bytes that the helpers would not produce.
  std::vector<uint8_t> bytes;
  // The data is not checked, and running status works by leaving the status byte out.
  TrackBytes& Ev(uint32_t delta, std::initializer_list<uint8_t> data) {
    Vlq(bytes, delta);
    bytes.insert(bytes.end(), data);
    return *this;
  }
  TrackBytes& Tempo(uint32_t delta, uint32_t us) {
    // Only the low 24 bits are kept: 500000 becomes 07 A1 20.
    return Ev(delta, {0xFF, 0x51, 0x03, uint8_t(us >> 16), uint8_t(us >> 8), uint8_t(us)});
  }
  TrackBytes& On(uint32_t delta, uint8_t ch, uint8_t key, uint8_t vel = 100) {
    return Ev(delta, {uint8_t(0x90 | ch), key, vel});
  }
  TrackBytes& Off(uint32_t delta, uint8_t ch, uint8_t key) { return Ev(delta, {uint8_t(0x80 | ch), key, 0}); }
  TrackBytes& Cc(uint32_t delta, uint8_t ch, uint8_t number, uint8_t value) {
    return Ev(delta, {uint8_t(0xB0 | ch), number, value});
  }
  TrackBytes& Program(uint32_t delta, uint8_t ch, uint8_t program) { return Ev(delta, {uint8_t(0xC0 | ch), program}); }
  // Not added by Smf; a track without this call has no end event.
  TrackBytes& End(uint32_t delta = 0) { return Ev(delta, {0xFF, 0x2F, 0x00}); }
};

// Numbers are big-endian. The first track header starts at byte 14 and its events at byte 22,
// offsets on which tests rely.
inline std::vector<uint8_t> Smf(uint16_t format, uint16_t division, const std::vector<TrackBytes>& tracks) {
  std::vector<uint8_t> f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, uint8_t(format >> 8), uint8_t(format),
                            uint8_t(tracks.size() >> 8), uint8_t(tracks.size()), uint8_t(division >> 8),
                            uint8_t(division)};
  for (const auto& t : tracks) {
    uint32_t n = static_cast<uint32_t>(t.bytes.size());
    f.insert(f.end(), {'M', 'T', 'r', 'k', uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
    f.insert(f.end(), t.bytes.begin(), t.bytes.end());
  }
  return f;
}

// A private temporary folder, removed with the object.
class TempFolder : public testsupport::TempFolder {
 public:
  TempFolder() : testsupport::TempFolder("melody_test") {}
  // Only forms the path; Write creates the file.
  std::string File(const std::string& name) const { return Path(name); }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    return testsupport::TempFolder::Write(name, std::string(bytes.begin(), bytes.end()));
  }
};

std::string ReadAll(const std::string& path);
std::vector<uint8_t> ReadBytes(const std::string& path);

}  // namespace melody_test
