// The "LIST"/"adtl" chunk: labels ("labl") and labelled texts ("ltxt") of cue points.
#include "audio/wav_data_list_info.h"

#include <cstring>

#include "audio/byte_order.h"
#include "audio/riff_file.h"

namespace {
// Converts cue point labels and labelled texts between two in-memory lists and the body of an
// "adtl" list chunk. Read replaces both lists from a chunk, AddLabel and AddText append to them,
// and Write puts out the labels first and then the texts. Write needs a chunk made with
// GetChunkSize, and both take a label's size from LabelSize so that the two agree.
constexpr FourCC kAdtl('a', 'd', 't', 'l');
constexpr FourCC kLabl('l', 'a', 'b', 'l');
constexpr FourCC kLtxt('l', 't', 'x', 't');
// Cue id (4), sample length (4) and the 12 bytes that Write fills with zeros.
constexpr DWORD kLtxtSize = 20;

// A label's text with its terminator, padded to even length; the size counts the pad.
DWORD LabelSize(const char* text) { return static_cast<DWORD>(std::strlen(text) & ~size_t{1}) + 6; }
}  // namespace

DWORD C_WavDataListInfo::GetChunkSize() {
  // The 4 is the "adtl" tag, and a sub-chunk adds 8 for its tag and size. One label "abc" (8 + 8)
  // and one text (20 + 8) give 4 + 16 + 28 = 48.
  DWORD size = 4;
  S_Label l{};
  for (int i = 0; m_labels.GetAt(i, &l); ++i) size += LabelSize(l.text) + 8;
  return size + static_cast<DWORD>(m_texts.GetCount()) * (kLtxtSize + 8);
}

const char* C_WavDataListInfo::GetLabelAt(int index, DWORD* cueId) {
  // The label is copied into m_current so that the returned text outlives this call; asking for
  // another index overwrites it.
  if (!m_labels.GetAt(index, &m_current)) return nullptr;
  if (cueId) *cueId = m_current.cueId;
  return m_current.text;
}

void C_WavDataListInfo::AddLabel(DWORD cueId, const char* text) {
  S_Label l{};
  l.cueId = cueId;
  // strncpy adds no terminator when the text fills all 63 places, hence the next line. A null text
  // gives an empty label.
  if (text) std::strncpy(l.text, text, WAV_LABEL_MAX_TEXT);
  l.text[WAV_LABEL_MAX_TEXT] = 0;
  m_labels.Add(l);
}

DWORD C_WavDataListInfo::GetTextLength(DWORD cueId) {
  S_Text t{};
  // The first match wins. An unknown cue gives 0, the same as a stored length of 0.
  for (int i = 0; m_texts.GetAt(i, &t); ++i)
    if (t.cueId == cueId) return t.sampleLength;
  return 0;
}

void C_WavDataListInfo::AddText(DWORD cueId, DWORD sampleLength) {
  S_Text t{};
  t.cueId = cueId;
  t.sampleLength = sampleLength;
  m_texts.Add(t);
}

bool C_WavDataListInfo::Read(C_RiffChunk* chunk) {
  if (!chunk) return false;
  uint8_t type[4];
  if (!chunk->Read(type, 4, 0)) return false;
  // Another list type counts as success and leaves the held entries as they were.
  if (FourCC::FromBytes(type) != kAdtl) return true;
  m_labels.RemoveAll();
  m_texts.RemoveAll();
  DWORD remaining = chunk->GetSize() - 4;
  DWORD pos = 4;
  while (remaining > 8) {
    uint8_t head[8];
    if (!chunk->Read(head, 8, pos)) return false;
    remaining -= 8;
    FourCC id = FourCC::FromBytes(head);
    DWORD size = LeReader::U32At(head + 4);
    // A sub-chunk must lie inside its list.
    if (size > remaining) return false;
    if (id == kLabl) {
      if (size < 4) return false;
      uint8_t idBytes[4];
      if (!chunk->Read(idBytes, 4, pos + 8)) return false;
      S_Label l{};
      l.cueId = LeReader::U32At(idBytes);
      // Longer labels are cut to 63 bytes; a size of 4 is a bare cue id and gives an empty label.
      DWORD n = size - 4 < static_cast<DWORD>(WAV_LABEL_MAX_TEXT) ? size - 4 : WAV_LABEL_MAX_TEXT;
      if (n > 0 && !chunk->Read(l.text, n, pos + 12)) return false;
      l.text[n] = 0;
      m_labels.Add(l);
    } else if (id == kLtxt) {
      if (size < 8) return false;
      uint8_t rec[8];
      if (!chunk->Read(rec, 8, pos + 8)) return false;
      S_Text t{};
      t.cueId = LeReader::U32At(rec);
      t.sampleLength = LeReader::U32At(rec + 4);
      m_texts.Add(t);
    }
    // An odd sub-chunk is followed by a pad byte: size 7 steps 8. If that last pad is absent,
    // remaining becomes 0 instead of wrapping below zero.
    DWORD step = size + (size & 1u);
    pos += step + 8;
    remaining = step >= remaining ? 0 : remaining - step;
  }
  return true;
}

bool C_WavDataListInfo::Write(C_RiffChunk* chunk) {
  // SetData is given no length, so the chunk must already have exactly the size built here.
  if (!chunk || chunk->GetSize() != GetChunkSize()) return false;
  LeWriter w(GetChunkSize());
  w.Tag(kAdtl);
  S_Label l{};
  for (int i = 0; m_labels.GetAt(i, &l); ++i) {
    DWORD size = LabelSize(l.text);
    size_t len = std::strlen(l.text);
    w.Tag(kLabl);
    w.U32(size);
    w.U32(l.cueId);
    w.Bytes(l.text, len);
    // Terminator plus pad: "abc" gives 8 - 4 - 3 = 1 zero, "abcd" gives 10 - 4 - 4 = 2.
    w.Zeros(size - 4 - len);
  }
  S_Text t{};
  for (int i = 0; m_texts.GetAt(i, &t); ++i) {
    w.Tag(kLtxt);
    w.U32(kLtxtSize);
    w.U32(t.cueId);
    w.U32(t.sampleLength);
    w.Zeros(12);
  }
  chunk->SetData(w.Data().data());
  return true;
}
