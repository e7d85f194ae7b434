// Silence detection, silence segment lists and the silence regions of a sound.
#include <algorithm>

#include "audio/wav_data.h"

// Finds quiet runs in the sample buffer and converts silence between segments (first and last
// frame, both included) and event regions (start and length). DetectSilence covers the whole sound
// and leaves the work to DetectSilenceIn, which fills m_silenceSegments; MuteSilenceSegments then
// zeroes those frames. BuildSegments turns regions into segments, and MergeSegmentLists reuses it
// through a temporary event manager. The returned lists are members of the sound, so the next
// successful detection or build replaces their contents.
C_SilenceSegmentList* C_WavData::DetectSilence(DWORD threshold, DWORD minimumLength) {
  DWORD frames = m_format.GetSampleCount();
  WORD channels = m_format.GetChannels();
  if (frames == 0 || channels == 0) return nullptr;
  S_SilenceDetectSettings s{threshold, minimumLength, 0, frames - 1, 0, static_cast<WORD>(channels - 1), nullptr};
  return DetectSilenceIn(&s);
}

C_SilenceSegmentList* C_WavData::DetectSilenceIn(const S_SilenceDetectSettings* settings) {
  // The threshold is on a 12-bit scale, whose positive half ends at 2047. A range of a single
  // frame is refused too.
  if (!settings || settings->threshold >= 2048 || settings->lastFrame <= settings->firstFrame) return nullptr;
  DWORD frames = m_format.GetSampleCount();
  WORD channels = m_format.GetChannels();
  // The range is kept inside the sound: frames and channels that are not there are not read.
  if (frames == 0 || channels == 0 || settings->firstFrame >= frames) return nullptr;
  DWORD first = settings->firstFrame;
  DWORD last = std::min(settings->lastFrame, frames - 1);
  WORD firstCh = settings->firstChannel;
  WORD lastCh = std::min<WORD>(settings->lastChannel, static_cast<WORD>(channels - 1));
  if (last <= first || firstCh > lastCh) return nullptr;

  int bits = m_format.GetBits();
  // Scaled from 12 bits to the sound's own depth: 100 becomes 1600 at 16 bits (shift left by 4)
  // and 6 at 8 bits (shift right by 4).
  int64_t t = settings->threshold;
  if (bits > 12)
    t <<= (bits - 12);
  else if (bits < 12)
    t >>= (12 - bits);
  int64_t nch = lastCh - firstCh + 1;

  // Cleared only after every check has passed, so a refused call keeps the earlier result.
  m_silenceSegments.DeleteAll();
  C_ProgressCallbackAgent agent(settings->progress);
  agent.Begin();
  double step = 100.0 / (static_cast<double>(last) - first + 1);
  bool inside = false;
  DWORD s = 0;
  // The loop ends by the break at last, so f cannot wrap even when last is the largest DWORD.
  for (DWORD f = first;; ++f) {
    int64_t sum = 0;
    for (WORD c = firstCh; c <= lastCh; ++c) sum += m_buffer.GetSample(f, c);
    // The channels are judged by their average, not one by one: 300 and 100 count as 200.
    int64_t a = sum / nch;
    // The range reaches one further below zero, as signed samples do: threshold 0 accepts 0 and
    // -1.
    bool quiet = a >= -t - 1 && a <= t;
    if (quiet && !inside) {
      s = f;
      inside = true;
    } else if (!quiet && inside) {
      // f is the first loud frame, so the run ends at f - 1: s = 10 and f = 15 give 5 frames, 10
      // to 14.
      if (f - s >= settings->minimumLength) m_silenceSegments.Add(new C_SilenceSegment(s, f - 1));
      inside = false;
    }
    agent.Advance(step);
    if (f == last) break;
  }
  agent.Finish();
  // A run still open here met no loud frame to close it, so it ends at last.
  if (inside && s < last) m_silenceSegments.Add(new C_SilenceSegment(s, last));
  return &m_silenceSegments;
}

int C_WavData::SetSilenceSegments(C_SilenceSegmentList* list) {
  // Clearing the own list first would destroy the segments about to be copied.
  if (list == &m_silenceSegments) return list->GetCount();
  m_silenceSegments.DeleteAll();
  if (!list) return 0;
  // The segments are copied, so the caller's list stays its own.
  for (C_SilenceSegment* seg : list->Elements())
    m_silenceSegments.Add(new C_SilenceSegment(seg->GetStart(), seg->GetEnd()));
  return list->GetCount();
}

// Appends to the target without clearing it. Source and target must differ, or the list would grow
// while it is walked.
void C_WavData::CopySegments(C_SilenceSegmentList* source, C_SilenceSegmentList* target) {
  if (!source || !target || source == target) return;
  for (C_SilenceSegment* seg : source->Elements()) target->Add(new C_SilenceSegment(seg->GetStart(), seg->GetEnd()));
}

int C_WavData::MuteSilenceSegments() {
  DWORD frames = m_format.GetSampleCount();
  WORD channels = m_format.GetChannels();
  for (C_SilenceSegment* seg : m_silenceSegments.Elements()) {
    if (frames == 0) break;
    // A segment may reach past the sound, so its end is cut; one that starts past the end mutes
    // nothing.
    DWORD last = std::min(seg->GetEnd(), frames - 1);
    for (DWORD f = seg->GetStart(); f <= last; ++f) {
      for (WORD c = 0; c < channels; ++c) m_buffer.SetSample(f, 0, c);
      if (f == last) break;
    }
  }
  return m_silenceSegments.GetCount();
}

int C_WavData::GetSilenceRegionCount() { return m_eventMgr.GetRegionList()->GetCount(); }

C_SilenceSegmentList* C_WavData::BuildRegionSegments() {
  if (m_eventMgr.GetRegionList()->GetCount() == 0) return nullptr;
  BuildSegments(m_eventMgr.GetRegionList(), &m_regionSegments, true);
  return &m_regionSegments;
}

void C_WavData::MergeSegmentLists(C_SilenceSegmentList* first, C_SilenceSegmentList* second,
                                  C_SilenceSegmentList* target) {
  if (!target || (!first && !second)) return;
  // Both lists are copied into temp before the target is cleared, so the target may be one of
  // them.
  C_ActionEventMgr temp;
  for (C_SilenceSegmentList* list : {first, second}) {
    if (!list) continue;
    for (C_SilenceSegment* seg : list->Elements()) temp.AddRegion(seg->GetStart(), seg->GetLength());
  }
  BuildSegments(temp.GetRegionList(), target, true);
}

void C_WavData::BuildSegments(C_ActionSilenceRegionList* regions, C_SilenceSegmentList* target, bool join) {
  if (!regions || !target) return;
  target->DeleteAll();
  DWORD frames = m_format.GetSampleCount();
  C_SilenceSegment* prev = nullptr;
  for (C_ActionSilenceRegion* r : regions->Elements()) {
    DWORD first = r->GetStart();
    // A length of 0 counts as one frame: start 10 gives 10 to 10, and length 5 gives 10 to 14. The
    // sum is 64-bit so that it cannot wrap.
    uint64_t last64 = r->GetLength() == 0 ? first : static_cast<uint64_t>(first) + r->GetLength() - 1;
    if (frames > 0 && last64 > frames - 1) last64 = frames - 1;
    // A region that begins past the end of the sound covers none of its frames.
    if (last64 < first) continue;
    DWORD last = static_cast<DWORD>(last64);
    // Only the segment added last is compared, so regions join only when they follow each other in
    // the list.
    if (join && prev) {
      uint64_t ps = prev->GetStart(), pe = prev->GetEnd();
      // Adjacent counts as touching: after 10 to 19, a region 20 to 29 extends it to 10 to 29.
      bool firstTouches = first >= ps && first <= pe + 1;
      bool lastTouches = last + uint64_t{1} >= ps && last <= pe;
      if (firstTouches || lastTouches) {
        prev->Set(std::min<DWORD>(static_cast<DWORD>(ps), first), std::max<DWORD>(static_cast<DWORD>(pe), last));
        continue;
      }
    }
    auto* seg = new C_SilenceSegment(first, last);
    target->Add(seg);
    prev = seg;
  }
}

void C_WavData::SetSilenceRegionsFrom(C_SilenceSegmentList* list) {
  // The old regions go even when the list is null, so null just clears them.
  m_eventMgr.ClearRegions();
  if (!list) return;
  for (C_SilenceSegment* seg : list->Elements()) m_eventMgr.AddRegion(seg->GetStart(), seg->GetLength());
}
