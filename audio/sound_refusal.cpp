// Names what a refused sound file holds from its first bytes and its WAVE format record.
#include "audio/sound_refusal.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/fs/fs.h"

namespace {

// Sorts a refused file by its first 12 bytes into a known foreign format, a RIFF/WAVE or something
// unrecognised, and returns the words for it. For a WAVE it then walks the chunks, and WaveCause
// judges the format record. An empty cause means that nothing has been found to blame yet, so the
// walk goes on and the closing fallback picks a text from which chunks were met.
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

std::string Bits(int bits) { return std::to_string(bits) + "-bit"; }

// The cause for a WAVE whose format record is fmt (size bytes); empty when the record looks readable.
std::string WaveCause(const unsigned char* fmt, uint32_t size) {
  // The size is the number of bytes actually read, so a record cut by the end of the file lands
  // here as well as one declared too short.
  if (size < 16) return "a WAVE file with a cut format record";
  uint16_t tag = U16(fmt);
  const int channels = U16(fmt + 2), bits = U16(fmt + 14);
  bool extensible = false;
  // With fewer than 40 bytes the tag stays 0xFFFE and is reported below as an unknown format.
  if (tag == 0xFFFE && size >= 40) {
    extensible = true;
    tag = U16(fmt + 24);  // the sub-format's first two bytes are the plain format tag
  }
  const std::string layout = extensible ? " in the extensible layout (format 0xFFFE)" : "";
  if (tag == 3) return "a WAVE of " + Bits(bits) + " floating-point samples" + layout;
  if (tag == 1 && extensible) return "a WAVE of " + Bits(bits) + " integer samples" + layout;
  if (tag == 1 && bits != 8 && bits != 16 && bits != 32) return "a WAVE of " + Bits(bits) + " integer samples";
  if (tag != 1 && tag != 2 && tag != 17) {
    char text[96];
    std::snprintf(text, sizeof text, "a WAVE in format 0x%04X (neither PCM nor MS or IMA ADPCM)", tag);
    return text;
  }
  if (channels == 0) return "a WAVE without channels";
  return std::string();
}

}  // namespace

std::string DescribeRefusedSound(const char* path) {
  if (!path || !*path || !pfs::FileExists(path)) return "no such file";
  FILE* f = pfs::OpenFile(path, "rb");
  if (!f) return "the file cannot be read";
  // The head and, for a WAVE, the chunks up to and including the format record.
  unsigned char head[12] = {};
  // A short file is still examined: each signature test first checks that enough bytes arrived.
  const size_t got = std::fread(head, 1, sizeof head, f);
  std::string cause;
  if (got == 0) {
    cause = "an empty file";
  } else if (got >= 4 && std::memcmp(head, "fLaC", 4) == 0) {
    cause = "a FLAC file";
  } else if (got >= 4 && std::memcmp(head, "OggS", 4) == 0) {
    cause = "an Ogg file";
  } else if ((got >= 3 && std::memcmp(head, "ID3", 3) == 0) ||
             (got >= 2 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0)) {
    // Without an ID3 tag, eleven set bits mark a frame start: in FF FB, FB & E0 gives E0.
    cause = "an MPEG audio (MP3) file";
  } else if (got >= 12 && std::memcmp(head, "FORM", 4) == 0 &&
             (std::memcmp(head + 8, "AIFF", 4) == 0 || std::memcmp(head + 8, "AIFC", 4) == 0)) {
    cause = "an AIFF file";
  } else if (got >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0) {
    bool found = false, data = false;
    unsigned char chunk[8];
    // A bounded walk: a damaged size ends it rather than looping.
    for (int i = 0; i < 64 && std::fread(chunk, 1, 8, f) == 8; ++i) {
      const uint32_t size = U32(chunk + 4);
      if (std::memcmp(chunk, "fmt ", 4) == 0) {
        unsigned char fmt[40] = {};
        // Forty bytes reach past the sub-format at offset 24; a longer record is read only in
        // part.
        const uint32_t want = size < sizeof fmt ? size : static_cast<uint32_t>(sizeof fmt);
        const size_t read = std::fread(fmt, 1, want, f);
        cause = WaveCause(fmt, static_cast<uint32_t>(read));
        found = true;
        if (!cause.empty()) break;
        // Skips the unread rest and the pad byte: size 41 leaves 1 unread plus 1 pad, so 2.
        if (std::fseek(f, static_cast<long>(size - read + (size & 1)), SEEK_CUR) != 0) break;
        continue;
      }
      if (std::memcmp(chunk, "data", 4) == 0) {
        data = true;
        if (size == 0 && cause.empty()) cause = "a WAVE without samples";
        break;
      }
      if (std::fseek(f, static_cast<long>(size + (size & 1)), SEEK_CUR) != 0) break;
    }
    // Having both chunks and a readable record, the file must have been refused for something
    // else, hence the general wording. A missing format record is named first when both are
    // absent.
    if (cause.empty())
      cause = !found  ? "a WAVE file without a format record"
              : !data ? "a WAVE file without sample data"
                      : "a damaged WAVE file";
  } else if (got >= 4 && std::memcmp(head, "RIFF", 4) == 0) {
    // Also covers a RIFF header too short to hold its form type.
    cause = "a RIFF file that is not a WAVE";
  } else {
    cause = "not a sound in a format the editor reads";
  }
  std::fclose(f);
  return cause;
}
