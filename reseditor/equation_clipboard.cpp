// The equation clipboard block and the drag text.
#include "reseditor/equation_clipboard.h"

#include <algorithm>
#include <cstring>

namespace {

// Turns copied equations into one flat block of bytes and back, and builds the text for dragged
// items. Put and Get fix the numbers as little-endian on every machine. The encoder and the
// decoder must list the eleven fields in the same order and use the same offsets, so a change to
// one needs the same change in the other.
void Put(std::vector<uint8_t>& b, size_t at, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(u >> (8 * i));
}

int32_t Get(const uint8_t* p) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(p[i]) << (8 * i);
  return static_cast<int32_t>(u);
}

}  // namespace

std::vector<uint8_t> EncodeEquationBlock(const std::vector<S_EquClipEquation>& equations) {
  // One equation with two entries takes 4 + 8 + 2 * 560 = 1132 bytes.
  size_t total = 4;
  for (const S_EquClipEquation& e : equations) total += 8 + kEquClipEntrySize * e.entries.size();
  std::vector<uint8_t> b(total, 0);
  Put(b, 0, static_cast<int32_t>(equations.size()));
  size_t at = 4;
  for (const S_EquClipEquation& e : equations) {
    Put(b, at, static_cast<int32_t>(e.entries.size()));
    Put(b, at + 4, e.location);
    at += 8;
    for (const S_EquClipEntry& en : e.entries) {
      const int32_t fields[] = {en.type,     en.silenceMs,    en.repeat, en.volume, en.channel, en.rate,
                                en.location, en.reservedSize, en.format, en.nscOn,  en.nscLevel};
      for (size_t i = 0; i < 11; ++i) Put(b, at + 4 * i, fields[i]);
      // A longer path is cut to 258 characters. Its NUL comes from the zero fill of b, so that
      // fill has to stay.
      size_t n = std::min(en.path.size(), kEquClipPathMax);
      std::memcpy(&b[at + kEquClipPathOffset], en.path.data(), n);
      at += kEquClipEntrySize;
    }
  }
  return b;
}

bool DecodeEquationBlock(const uint8_t* data, size_t size, std::vector<S_EquClipEquation>* out) {
  if (!data || size < 4 || !out) return false;
  int32_t count = Get(data);
  if (count < 0) return false;
  std::vector<S_EquClipEquation> result;
  size_t at = 4;
  for (int32_t i = 0; i < count; ++i) {
    // The checks keep at from passing size, so this subtraction cannot wrap.
    if (size - at < 8) return false;
    int32_t n = Get(data + at);
    // Dividing the space left, not multiplying n, keeps a huge count from overflowing.
    if (n < 0 || static_cast<uint64_t>(n) > (size - at - 8) / kEquClipEntrySize) return false;
    S_EquClipEquation e;
    e.location = Get(data + at + 4);
    at += 8;
    for (int32_t k = 0; k < n; ++k) {
      const uint8_t* r = data + at;
      S_EquClipEntry en;
      int32_t* fields[] = {&en.type,     &en.silenceMs,    &en.repeat, &en.volume, &en.channel, &en.rate,
                           &en.location, &en.reservedSize, &en.format, &en.nscOn,  &en.nscLevel};
      for (size_t f = 0; f < 11; ++f) *fields[f] = Get(r + 4 * f);
      const char* path = reinterpret_cast<const char*>(r + kEquClipPathOffset);
      // The search for the NUL stops at the record's end, 560 - 44 = 516 bytes on.
      size_t len = strnlen(path, kEquClipEntrySize - kEquClipPathOffset);
      if (len > kEquClipPathMax) return false;  // no terminator where the writer puts one
      en.path.assign(path, len);
      if (en.type != 0 && en.type != 1) return false;
      e.entries.push_back(std::move(en));
      at += kEquClipEntrySize;
    }
    result.push_back(std::move(e));
  }
  // Bytes after the last record are the allocator's rounding and are not read.
  *out = std::move(result);
  return true;
}

std::string BuildDragText(DragList list, int playStyle, const std::vector<S_DragItem>& items) {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) {
    // Without a "." find gives npos and the whole name is kept.
    std::string name = items[i].name.substr(0, items[i].name.find('.'));
    if (i) text += "\n";
    if (list == DragList::Lcd) text += items[i].format == 129 ? "\tDRAWFRAME " : "\tDRAWCAST ";
    else text += playStyle == 2 ? "\tPLAYW " : "\tPLAY ";
    text += name;
  }
  // The NUL is part of the string, so size() counts it. Sounds a.wav and b.wav with play style 2
  // give "\tPLAYW a\n\tPLAYW b" and the NUL.
  text += '\0';
  return text;
}

const char* DragMappingName() { return "LMTEditor_{3C9E5A21-7B40-4F6D-8E12-A5D7C0B94E68}"; }
