// C_MidiTrack: parsing with running status, writing, and event editing with delta compensation.
#include "melody/midi/midi_track.h"

// Parses the body of a track chunk into owned events, writes it back and edits the list. Reading
// and writing both carry a running status from event to event, so a repeated status byte may be
// left out. Events hold only the delta from their predecessor, so most edits correct a neighbour
// to keep later events at their absolute times. GetByteSize must be asked before Write, which gets
// no buffer length.
bool C_MidiTrack::IsEmpty() const { return m_events.empty() || m_events.front()->IsEndOfTrack(); }

bool C_MidiTrack::EndsWithEndOfTrack() const { return !m_events.empty() && m_events.back()->IsEndOfTrack(); }

// Appends to the events already held. On failure it returns false and the events parsed so far
// stay in the list.
bool C_MidiTrack::Parse(const uint8_t* bytes, size_t length) {
  size_t pos = 0;
  uint8_t running = 0;
  while (pos < length) {
    std::unique_ptr<I_MidiEvent> ev(NewEvent());
    int dl = ev->ReadDelta(bytes + pos, length - pos);
    if (dl == 0) return false;
    pos += static_cast<size_t>(dl);
    if (pos >= length) return false;
    uint8_t s = bytes[pos];
    // A byte below 0x80 is data, so the last channel status applies. The length n counts the
    // status too: after running status 0x90, the bytes 3E 64 give n = 3 but the position moves by
    // 2.
    if (s < 0x80) {
      if (running == 0 || m_events.empty()) return false;
      size_t n = midi::EventLength(running, bytes + pos, length - pos);
      if (n == 0) return false;
      if (!ev->SetDataWithStatus(running, bytes + pos, static_cast<int>(n))) return false;
      pos += n - 1;
    } else {
      size_t n = midi::EventLength(s, bytes + pos + 1, length - pos - 1);
      if (n == 0) return false;
      if (!ev->SetData(bytes + pos, static_cast<int>(n))) return false;
      pos += n;
      midi::UpdateRunningStatusOnRead(s, &running);
    }
    m_events.push_back(std::move(ev));
  }
  return true;
}

bool C_MidiTrack::Write(uint8_t* buffer) const {
  if (buffer == nullptr) return false;
  uint8_t running = 0;
  size_t pos = 0;
  for (const auto& ev : m_events) {
    // The same omission rule, in the same order, as in GetByteSize; if the two differed, the chunk
    // length would not match the bytes.
    bool omit = midi::OmitStatusOnWrite(ev->GetStatus(), &running);
    int n = 0;
    if (!ev->Write(buffer + pos, &n, omit)) return false;
    pos += static_cast<size_t>(n);
  }
  return true;
}

size_t C_MidiTrack::GetByteSize() const {
  uint8_t running = 0;
  size_t size = 0;
  for (const auto& ev : m_events) {
    bool omit = midi::OmitStatusOnWrite(ev->GetStatus(), &running);
    size += static_cast<size_t>(ev->GetSize()) - (omit ? 1 : 0);
  }
  return size;
}

// Takes ownership of the event. With adjust, an event of delta 30 put before one of delta 100
// leaves that one 70; a larger delta than the next one's leaves 0, and what follows shifts later.
int C_MidiTrack::InsertEvent(int index, I_MidiEvent* event, bool adjust) {
  if (event == nullptr) return 0;
  if (index < 0) index = 0;
  if (adjust && index < GetEventCount()) {
    I_MidiEvent* next = m_events[static_cast<size_t>(index)].get();
    uint32_t d = next->GetDelta();
    next->SetDelta(d > event->GetDelta() ? d - event->GetDelta() : 0);
  }
  if (index >= GetEventCount())
    m_events.emplace_back(event);
  else
    m_events.emplace(m_events.begin() + index, event);
  return 0;
}

// The next event takes over the removed delta, so 10 followed by 20 becomes 30.
bool C_MidiTrack::RemoveEvent(int index) {
  if (index < 0 || index >= GetEventCount()) return false;
  size_t i = static_cast<size_t>(index);
  if (i + 1 < m_events.size())
    m_events[i + 1]->SetDelta(m_events[i + 1]->GetDelta() + m_events[i]->GetDelta());
  m_events.erase(m_events.begin() + index);
  return true;
}

void C_MidiTrack::RemoveEventsWhere(const std::function<bool(const I_MidiEvent&)>& pick) {
  size_t out = 0;
  uint32_t pending = 0;
  for (size_t i = 0; i < m_events.size(); ++i) {
    if (pick(*m_events[i])) {
      pending += m_events[i]->GetDelta();
      m_events[i].reset();
      continue;
    }
    if (pending) m_events[i]->SetDelta(m_events[i]->GetDelta() + pending);
    pending = 0;
    // Kept events close the gaps in order; the resize below then cuts off the emptied tail.
    if (out != i) m_events[out] = std::move(m_events[i]);
    ++out;
  }
  m_events.resize(out);
}

I_MidiEvent* C_MidiTrack::GetEvent(int index) const {
  if (index < 0 || index >= GetEventCount()) return nullptr;
  return m_events[static_cast<size_t>(index)].get();
}

I_MidiEvent* C_MidiTrack::GetLastEvent() const { return m_events.empty() ? nullptr : m_events.back().get(); }

// Unlike RemoveEvent, leaves the next delta as it is, so the rest of the track moves earlier.
int C_MidiTrack::RemoveFirstEvent() {
  if (!m_events.empty()) m_events.erase(m_events.begin());
  return 1;
}

int C_MidiTrack::IndexOf(const I_MidiEvent* event) const {
  for (size_t i = 0; i < m_events.size(); ++i)
    if (m_events[i].get() == event) return static_cast<int>(i);
  return -1;
}
