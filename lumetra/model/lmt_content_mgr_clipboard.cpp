// The content manager's clipboard: the block layout, copying curves and events, and pasting with rate scaling.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "audio/byte_order.h"
#include "lumetra/model/curves/lmt_curve_payload.h"
#include "lumetra/model/lmt_content_mgr.h"
#include "platform/msg/msg.h"
#include "platform/shm/clipboard.h"
#include "platform/shm/global_memory.h"

namespace {

const char* const kPasteMultiPins = "Please Selected %d I/O Pins for Clipboard has %d Pins Curve Data";
const char* const kPasteMultiPinsCaption = "Paste Multi Pins fail";

// The header of a clipboard block read from another process: every field is checked before use.
struct BlockView {
  // Borrowed pointer into the locked clipboard memory, so it is valid only while the
  // ClipboardBlock that filled this view is alive.
  const uint8_t* p = nullptr;
  size_t size = 0;
  int32_t sampleCount = 0;
  int32_t sampleRate = 0;
  int32_t rangeStart = 0;
  int32_t rangeEnd = 0;
  // After Read, 0 in either offset means the block has no data of that kind.
  uint32_t curveOffset = 0;
  uint32_t eventOffset = 0;

  // Fails only for a null block or one shorter than the 24-byte header. A bad offset doesn't fail
  // the read; it only marks that kind of data as absent, so the other kind can still be pasted.
  bool Read(const void* block, size_t bytes) {
    p = static_cast<const uint8_t*>(block);
    size = bytes;
    if (!p || size < LMT_CLIPBOARD_HEADER_SIZE) return false;
    // The header is six little-endian 32-bit words, in the same order in which FinishClipboardCopy
    // writes them. Both sides must change together.
    sampleCount = static_cast<int32_t>(LeReader::U32At(p));
    sampleRate = static_cast<int32_t>(LeReader::U32At(p + 4));
    rangeStart = static_cast<int32_t>(LeReader::U32At(p + 8));
    rangeEnd = static_cast<int32_t>(LeReader::U32At(p + 12));
    curveOffset = LeReader::U32At(p + 16);
    eventOffset = LeReader::U32At(p + 20);
    // Offsets at or past the block's end (or into the header) mean there is no such data.
    if (curveOffset < LMT_CLIPBOARD_HEADER_SIZE || curveOffset >= size) curveOffset = 0;
    if (eventOffset < LMT_CLIPBOARD_HEADER_SIZE || eventOffset >= size) eventOffset = 0;
    return true;
  }
  // The curve data ends where the events begin (or at the block's end).
  size_t CurveLength() const {
    if (!curveOffset) return 0;
    // With curves at 24, events at 124 and a block of 160 bytes, the curves take 100 bytes.
    // Without events they run to the block's end and take 136.
    size_t end = eventOffset > curveOffset ? eventOffset : size;
    return end - curveOffset;
  }
};

// Holds the clipboard open and the block locked for one paste.
class ClipboardBlock {
 public:
  // Each step depends on the one before, and the members record how far it got, so the destructor
  // undoes exactly the steps that succeeded.
  explicit ClipboardBlock(UINT format) {
    m_open = OpenClipboard(nullptr) != FALSE;
    if (!m_open) return;
    m_handle = GetClipboardData(format);
    if (m_handle) m_bytes = GlobalLock(m_handle);
    if (m_bytes) m_valid = m_view.Read(m_bytes, GlobalSize(m_handle));
  }
  // The handle belongs to the clipboard, so it is unlocked but not freed, and the lock is released
  // before the clipboard is closed.
  ~ClipboardBlock() {
    if (m_bytes) GlobalUnlock(m_handle);
    if (m_open) CloseClipboard();
  }
  // A copy would unlock the block and close the clipboard a second time.
  ClipboardBlock(const ClipboardBlock&) = delete;
  ClipboardBlock& operator=(const ClipboardBlock&) = delete;
  bool IsOpen() const { return m_open; }
  bool IsValid() const { return m_valid; }
  const BlockView& View() const { return m_view; }

 private:
  bool m_open = false;
  HANDLE m_handle = nullptr;
  void* m_bytes = nullptr;
  bool m_valid = false;
  BlockView m_view;
};

// Multiplier that turns sample positions at the block's rate into positions at the open sound's
// rate: 16000 against 8000 gives 2.0, so sample 100 becomes 200. A block rate below 1 gives 1.0,
// which avoids a division by zero and leaves distances unscaled.
double RateFactor(int presentRate, int blockRate) {
  return blockRate < 1 ? 1.0 : static_cast<double>(presentRate) / static_cast<double>(blockRate);
}

}  // namespace

// In range mode the position alone decides, both ends included, and selectedOnly is ignored.
// Otherwise a nonzero tag marks an event as selected.
bool C_LMTContentMgr::EventSelected(C_ActionEvent* e, int selectedOnly, int inRange, int first, int last) {
  if (inRange) {
    const int64_t p = e->GetPosition();
    return first <= p && p <= last;
  }
  return !selectedOnly || e->GetTag() != 0;
}

uint32_t C_LMTContentMgr::GetEventsSize(int selectedOnly, int inRange, int first, int last) {
  if (!m_data) return 0;
  C_ActionEventList* list = m_data->GetEventMgr()->GetEventList();
  uint32_t n = 0;
  for (int i = 0; i < list->GetCount(); ++i)
    if (EventSelected(list->At(i), selectedOnly, inRange, first, last)) ++n;
  // A 4-byte count is followed by 12 bytes for each event, so three events need 40 bytes. No
  // matching event gives 0 rather than an empty area, and the copy methods then leave the event
  // data out.
  return n ? 4 + LMT_CLIPBOARD_EVENT_SIZE * n : 0;
}

// The destination must hold the size GetEventsSize returned for the same filter arguments, because
// nothing here checks the space. The values behind lowest and highest are only widened, so the
// caller has to seed them; either pointer may be null.
void C_LMTContentMgr::WriteEvents(int* lowest, int* highest, uint8_t* destination, int selectedOnly, int inRange,
                                  int first, int last) {
  if (!m_data || !destination) return;
  C_ActionEventList* list = m_data->GetEventMgr()->GetEventList();
  uint32_t n = 0;
  // The count word is skipped here and filled in after the loop, when the number of matching
  // events is known.
  uint8_t* at = destination + 4;
  for (int i = 0; i < list->GetCount(); ++i) {
    C_ActionEvent* e = list->At(i);
    if (!EventSelected(e, selectedOnly, inRange, first, last)) continue;
    const int p = static_cast<int>(e->GetPosition());
    LeWriter::U32To(at, static_cast<uint32_t>(p));
    LeWriter::U32To(at + 4, static_cast<uint32_t>(e->GetMainIndex()));
    LeWriter::U32To(at + 8, static_cast<uint32_t>(e->GetSubIndex()));
    at += LMT_CLIPBOARD_EVENT_SIZE;
    ++n;
    if (lowest && p < *lowest) *lowest = p;
    if (highest && p > *highest) *highest = p;
  }
  LeWriter::U32To(destination, n);
}

// When the clipboard cannot be opened, its old content stays. Once it has been emptied, that
// content is gone even if the allocation then fails. With both vectors empty a bare header is
// still placed, which HasClipboardData reports as no data.
void C_LMTContentMgr::FinishClipboardCopy(const std::vector<uint8_t>& curves, const std::vector<uint8_t>& events,
                                          int rangeStart, int rangeEnd) {
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  const size_t total = LMT_CLIPBOARD_HEADER_SIZE + curves.size() + events.size();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, total);
  uint8_t* p = block ? static_cast<uint8_t*>(GlobalLock(block)) : nullptr;
  if (p) {
    LeWriter::U32To(p, static_cast<uint32_t>(GetSampleCount()));
    LeWriter::U32To(p + 4, static_cast<uint32_t>(GetSampleRate()));
    LeWriter::U32To(p + 8, static_cast<uint32_t>(rangeStart));
    // Keeps the range from being reversed. When CopyToClipboard finds nothing in a sound of 8000
    // samples, it passes 8000 and 0, and both ends are stored as 8000.
    LeWriter::U32To(p + 12, static_cast<uint32_t>(std::max(rangeEnd, rangeStart)));
    LeWriter::U32To(p + 16, curves.empty() ? 0 : LMT_CLIPBOARD_HEADER_SIZE);
    // Events follow directly after the curves: 100 bytes of curves put them at offset 124, and
    // without curves they start at 24.
    LeWriter::U32To(p + 20,
                    events.empty() ? 0 : static_cast<uint32_t>(LMT_CLIPBOARD_HEADER_SIZE + curves.size()));
    if (!curves.empty()) std::memcpy(p + LMT_CLIPBOARD_HEADER_SIZE, curves.data(), curves.size());
    if (!events.empty()) std::memcpy(p + LMT_CLIPBOARD_HEADER_SIZE + curves.size(), events.data(), events.size());
    GlobalUnlock(block);
    // On success the system owns the block and it must not be freed here; only a refused block is
    // still ours to free.
    if (!SetClipboardData(m_clipboardFormat, block)) GlobalFree(block);
  } else if (block) {
    GlobalFree(block);
  }
  CloseClipboard();
}

void C_LMTContentMgr::CopyToClipboard(int copyCurves, int selectedCurvesOnly, int selectedPinsOnly, int copyEvents) {
  if (!copyCurves && !copyEvents) return;
  const int n = GetSampleCount();
  // The lows start at the sample count and the highs at 0, so the first curve or event found
  // replaces them and a kind that isn't copied doesn't affect the combined range.
  int curveLow = n, curveHigh = 0, eventLow = n, eventHigh = 0;
  std::vector<uint8_t> curves, events;
  try {
    if (copyCurves) {
      S_LMTPayloadFilter filter;
      filter.selectedCurvesOnly = selectedCurvesOnly != 0;
      filter.selectedPinsOnly = selectedPinsOnly != 0;
      const uint32_t size = ComputeLayout(m_agent, filter);
      if (size > 0) {
        curves.assign(size, 0);
        if (Serialize(m_agent, curves.data(), size, filter) != 0) curves.clear();
      }
      // The stored range is measured separately from the payload, so these two tests must match
      // the filter above. Otherwise the paste origin would not fit the copied curves.
      for (int pin = 0; pin < LMT_PIN_COUNT; ++pin) {
        C_LMTPwmPinCtrlCurve* p = m_agent.GetPinCurve(pin);
        if (selectedPinsOnly && !p->pinSelected) continue;
        for (int i = 0; i < p->GetCount(); ++i) {
          C_LMTUnitCtrlCurve* c = p->At(i);
          if (selectedCurvesOnly && !c->IsSelected()) continue;
          curveLow = std::min<int>(curveLow, static_cast<int>(c->GetStart()));
          curveHigh = std::max<int>(curveHigh, static_cast<int>(c->GetEnd()));
        }
      }
    }
    if (copyEvents) {
      const uint32_t size = GetEventsSize(1, 0, 0, 0);
      if (size > 0) {
        events.assign(size, 0);
        WriteEvents(&eventLow, &eventHigh, events.data(), 1, 0, 0, 0);
      }
    }
  } catch (const std::bad_alloc&) {
    // Both buffers are built before the clipboard is touched, so running out of memory leaves its
    // old content in place.
    return;
  }
  FinishClipboardCopy(curves, events, std::min(curveLow, eventLow), std::max(curveHigh, eventHigh));
}

void C_LMTContentMgr::CopyRangeToClipboard(int first, int last, int copyCurves, int selectedPinsOnly,
                                           int copyEvents) {
  if (!copyCurves && !copyEvents) return;
  std::vector<uint8_t> curves, events;
  try {
    if (copyCurves) {
      S_LMTPayloadFilter filter;
      filter.selectedPinsOnly = selectedPinsOnly != 0;
      filter.asPointLists = true;
      filter.first = first;
      filter.last = last;
      const uint32_t size = ComputeLayout(m_agent, filter);
      if (size > 0) {
        curves.assign(size, 0);
        if (Serialize(m_agent, curves.data(), size, filter) != 0) curves.clear();
      }
    }
    if (copyEvents) {
      // Every event within first..last is taken, whether selected or not, unlike in
      // CopyToClipboard.
      const uint32_t size = GetEventsSize(0, 1, first, last);
      if (size > 0) {
        events.assign(size, 0);
        WriteEvents(nullptr, nullptr, events.data(), 0, 1, first, last);
      }
    }
  } catch (const std::bad_alloc&) {
    return;
  }
  FinishClipboardCopy(curves, events, first, std::max(first, last));
}

// Returns 0 when the clipboard, the block or the open sound is unavailable, and 1 in all other
// cases, even if nothing was pasted. The payload is first read into a temporary agent, and curves
// go from there to the selected pins.
int C_LMTContentMgr::PasteCurves(int position, HWND owner) {
  ClipboardBlock block(m_clipboardFormat);
  if (!block.IsOpen() || !block.IsValid()) return 0;
  if (!m_data) return 0;
  const BlockView& v = block.View();
  const double x = RateFactor(GetSampleRate(), v.sampleRate);
  // The origin is scaled like the curves: a range start of 4000 copied at 8000 Hz becomes 8000 in
  // a 16000 Hz sound.
  const int64_t origin = static_cast<int64_t>(static_cast<double>(v.rangeStart) * x);
  const size_t length = v.CurveLength();
  // Must come before the payload is parsed and before its byte at offset 8, the pin count, is
  // read.
  if (length < LMT_PAYLOAD_HEADER_SIZE) return 1;

  try {
    C_LMTCtrlCurveAgent temp(&m_presentation);
    temp.AttachSound(false);
    Deserialize(temp, v.p + v.curveOffset, true, true, x, static_cast<uint32_t>(length));
    const int n = v.p[v.curveOffset + 8];

    std::vector<int> sources, targets;
    for (int pin = 0; pin < LMT_PIN_COUNT; ++pin) {
      if (temp.GetPinCurve(pin)->pinSelected) sources.push_back(pin);
      if (m_agent.GetPinCurve(pin)->pinSelected) targets.push_back(pin);
    }
    // A single copied pin goes to every selected pin, and only the first of these calls passes
    // true as the last argument.
    if (n == 1) {
      if (!sources.empty()) {
        C_LMTPwmPinCtrlCurve* source = temp.GetPinCurve(sources.front());
        bool firstTarget = true;
        for (int target : targets) {
          m_agent.PasteCurves(&temp, source, target, origin, position, firstTarget);
          m_agent.RerenderPin(target);
          firstTarget = false;
        }
      }
    } else if (n > 1) {
      // Several copied pins need exactly as many selected pins. Otherwise nothing is pasted and
      // the message names the required number twice.
      if (n != m_agent.CountSelectedPins()) {
        char text[160];
        std::snprintf(text, sizeof text, kPasteMultiPins, n, n);
        MessageBox(owner, text, kPasteMultiPinsCaption, MB_OK);
      } else {
        // Pins are paired in ascending order: sources 2 and 5 with targets 1 and 7 paste 2 to 1
        // and 5 to 7. Both list sizes bound the loop because n comes from the payload, not from
        // the lists.
        for (size_t k = 0; k < sources.size() && k < targets.size(); ++k) {
          m_agent.PasteCurves(&temp, temp.GetPinCurve(sources[k]), targets[k], origin, position, true);
          m_agent.RerenderPin(targets[k]);
        }
      }
    }
  } catch (const std::exception&) {
    return 1;
  }
  return 1;
}

int C_LMTContentMgr::PasteClipboardEvents(int position) {
  ClipboardBlock block(m_clipboardFormat);
  if (!block.IsOpen() || !block.IsValid()) return 1;
  const BlockView& v = block.View();
  const double x = RateFactor(GetSampleRate(), v.sampleRate);
  // The range start is passed unscaled, because PasteEvents subtracts it before applying the
  // factor.
  if (v.eventOffset > 0) PasteEvents(v.p + v.eventOffset, v.size - v.eventOffset, v.rangeStart, position, x);
  return 1;
}

void C_LMTContentMgr::PasteEvents(const uint8_t* data, size_t available, int rangeStart, int position,
                                  double factor) {
  const int64_t n = GetSampleCount();
  if (!data || !m_data || position < 0 || position >= n || available < 4) return;
  const int64_t count = static_cast<int32_t>(LeReader::U32At(data));
  // Another process may have written the block: a count that does not fit it voids the event data.
  if (count < 0 || 4 + LMT_CLIPBOARD_EVENT_SIZE * static_cast<uint64_t>(count) > available) return;
  C_ActionEventMgr* mgr = m_data->GetEventMgr();
  for (int64_t i = 0; i < count; ++i) {
    const uint8_t* r = data + 4 + LMT_CLIPBOARD_EVENT_SIZE * i;
    const int32_t pos = static_cast<int32_t>(LeReader::U32At(r));
    const int32_t mainIndex = static_cast<int32_t>(LeReader::U32At(r + 4));
    const int32_t subIndex = static_cast<int32_t>(LeReader::U32At(r + 8));
    // An index out of range drops only this record; the remaining ones are still pasted.
    if (mainIndex < 0 || mainIndex > 253 || subIndex < 0 || subIndex > LMT_USER_EVENT_MAX_SUB) continue;
    // Only the distance from the range start is scaled: an event at 500 with range start 400,
    // factor 2 and position 1000 lands at 1200. Working in double keeps extreme 32-bit values from
    // overflowing.
    const double moved = (static_cast<double>(pos) - rangeStart) * factor + position;
    const int64_t at = static_cast<int64_t>(std::trunc(moved));
    // Events that would land outside the sound are left out, not moved to its edge.
    if (at < 0 || at >= n) continue;
    mgr->AddEventAtSample(mainIndex, static_cast<DWORD>(at), nullptr, subIndex);
  }
}

bool C_LMTContentMgr::HasClipboardData() {
  // Asking for the format first avoids opening the clipboard when it holds nothing of ours.
  if (!IsClipboardFormatAvailable(m_clipboardFormat)) return false;
  ClipboardBlock block(m_clipboardFormat);
  return block.IsValid() && (block.View().curveOffset > 0 || block.View().eventOffset > 0);
}
