// Length of a standard MIDI file: track events walked for their ticks, tempo map applied.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "platform/audio/sequencer.h"
#include "platform/fs/fs.h"

namespace audio {

namespace {

// Works out how long a MIDI file plays in milliseconds. MidiFileLengthMs reads the file and hands
// its bytes to MidiDataLengthMs, which walks the tracks for the last tick and gathers the tempo
// changes of all tracks in one map, then turns ticks into time. Errors leave through Fail, which
// takes a null error pointer, and the result is written only on success.
bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

uint32_t Be32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}
// Bytes 0x01 0xE0 give 480.
uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

// Variable-length quantity of at most four bytes.
bool ReadVlq(const uint8_t* p, size_t end, size_t* pos, uint32_t* out) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    if (*pos >= end) return false;
    uint8_t b = p[(*pos)++];
    // Seven bits per byte, highest first: 0x81 0x48 gives (1 << 7) | 0x48 = 200.
    v = (v << 7) | (b & 0x7F);
    if (!(b & 0x80)) {
      *out = v;
      return true;
    }
  }
  // The fourth byte still announced another one.
  return false;
}

}  // namespace

bool MidiDataLengthMs(const uint8_t* data, size_t size, uint32_t* ms, std::string* error) {
  if (size < 14 || std::string(reinterpret_cast<const char*>(data), 4) != "MThd")
    return Fail(error, "not a standard MIDI file");
  uint32_t hlen = Be32(data + 4);
  uint16_t ntracks = Be16(data + 10);
  uint16_t division = Be16(data + 12);
  if (division == 0) return Fail(error, "the MIDI file has division 0");
  // A longer header is skipped by its stated length, while a shorter one counts as the 6 bytes
  // already read.
  size_t pos = 8 + static_cast<size_t>(std::max<uint32_t>(hlen, 6));
  uint64_t endTick = 0;
  std::map<uint64_t, uint32_t> tempo;  // tick -> microseconds per quarter note
  for (uint16_t t = 0; t < ntracks; ++t) {
    if (pos + 8 > size) return Fail(error, "the MIDI file is truncated");
    uint32_t len = Be32(data + pos + 4);
    bool isTrack = std::string(reinterpret_cast<const char*>(data + pos), 4) == "MTrk";
    pos += 8;
    // The check above keeps pos within size, so this subtraction can't wrap, whereas pos + len
    // might where size_t is 32 bits.
    if (len > size - pos) return Fail(error, "the MIDI file is truncated");
    size_t end = pos + len;
    if (!isTrack) {
      // Takes back the loop's increment so that only MTrk chunks count. At t = 0 the value wraps
      // and the increment returns it to 0.
      --t;  // unknown chunks are skipped
      pos = end;
      continue;
    }
    uint64_t tick = 0;
    uint8_t running = 0;
    size_t p = pos;
    while (p < end) {
      uint32_t delta;
      if (!ReadVlq(data, end, &p, &delta)) return Fail(error, "the MIDI file is truncated");
      tick += delta;
      if (p >= end) return Fail(error, "the MIDI file is truncated");
      uint8_t status = data[p];
      if (status == 0xFF) {
        if (p + 2 > end) return Fail(error, "the MIDI file is truncated");
        uint8_t type = data[p + 1];
        p += 2;
        uint32_t mlen;
        if (!ReadVlq(data, end, &p, &mlen) || mlen > end - p) return Fail(error, "the MIDI file is truncated");
        // Bytes 07 A1 20 give 500000. A later change at the same tick replaces the earlier one.
        if (type == 0x51 && mlen == 3) tempo[tick] = (data[p] << 16) | (data[p + 1] << 8) | data[p + 2];
        p += mlen;
        if (type == 0x2F) break;
        continue;
      }
      if (status == 0xF0 || status == 0xF7) {
        ++p;
        uint32_t slen;
        if (!ReadVlq(data, end, &p, &slen) || slen > end - p) return Fail(error, "the MIDI file is truncated");
        p += slen;
        continue;
      }
      // A data byte here means running status: it isn't consumed, so the count below includes it.
      if (status & 0x80) {
        running = status;
        ++p;
      } else if (!running) {
        return Fail(error, "the MIDI file has data without a status byte");
      }
      uint8_t kind = running & 0xF0;
      // Program change and channel pressure carry one data byte, the other channel messages two.
      size_t n = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
      if (p + n > end) return Fail(error, "the MIDI file is truncated");
      p += n;
    }
    endTick = std::max(endTick, tick);
    pos = end;
  }
  double total = 0;
  if (division & 0x8000) {
    // SMPTE time: frames per second and ticks per frame.
    int fps = -static_cast<int8_t>(division >> 8);
    int tpf = division & 0xFF;
    if (fps <= 0 || tpf <= 0) return Fail(error, "the MIDI file has a bad time division");
    // Division 0xE728 means 25 frames of 40 ticks, so 1000 ticks last one second. Tempo changes
    // play no part.
    total = static_cast<double>(endTick) * 1000.0 / (fps * tpf);
  } else {
    uint64_t last = 0;
    uint32_t us = 500000;  // 120 beats per minute until the first tempo change
    // With division 480, an end at tick 1920 and a change to 250000 at tick 960, the loop adds
    // 1000 ms and the line after it 500 ms.
    for (const auto& [tk, t] : tempo) {
      if (tk >= endTick) break;
      total += static_cast<double>(tk - last) * us / division / 1000.0;
      last = tk;
      // A tempo of 0 keeps the previous one, so the stretch doesn't shrink to nothing.
      us = t ? t : us;
    }
    total += static_cast<double>(endTick - last) * us / division / 1000.0;
  }
  *ms = static_cast<uint32_t>(std::min(total + 0.5, 4294967295.0));
  return true;
}

bool MidiFileLengthMs(const std::string& path, uint32_t* ms, std::string* error) {
  const std::string resolved = pfs::ResolvePath(path);
  if (!pfs::IsReadableRegularFile(resolved)) return Fail(error, "the MIDI file cannot be opened");
  std::ifstream f(resolved, std::ios::binary);
  if (!f) return Fail(error, "the MIDI file cannot be opened");
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // Exactly 64 MiB still passes.
  if (data.size() > (64u << 20)) return Fail(error, "the MIDI file is too large");
  return MidiDataLengthMs(data.data(), data.size(), ms, error);
}

}  // namespace audio
