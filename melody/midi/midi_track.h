// C_MidiTrack and C_MidiTrackEx: an ordered list of owned events, parsed from and written to an MTrk chunk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "melody/midi/midi_event.h"

class I_MidiTrack {
 public:
  virtual bool IsEmpty() const = 0;
  virtual bool EndsWithEndOfTrack() const = 0;
  virtual bool Parse(const uint8_t* bytes, size_t length) = 0;
  virtual bool Write(uint8_t* buffer) const = 0;
  virtual size_t GetByteSize() const = 0;
  virtual int GetEventCount() const = 0;
  virtual I_MidiEvent* NewEvent() const = 0;
  virtual void DeleteEvent(I_MidiEvent* event) const = 0;
  virtual int InsertEvent(int index, I_MidiEvent* event, bool adjust) = 0;
  virtual bool RemoveEvent(int index) = 0;
  virtual I_MidiEvent* GetEvent(int index) const = 0;
  virtual I_MidiEvent* GetLastEvent() const = 0;
  virtual int RemoveFirstEvent() = 0;
  virtual ~I_MidiTrack() = default;
  virtual int IndexOf(const I_MidiEvent* event) const = 0;
};

class C_MidiTrack : public I_MidiTrack {
 public:
  C_MidiTrack() = default;
  ~C_MidiTrack() override = default;
  C_MidiTrack(const C_MidiTrack&) = delete;
  C_MidiTrack& operator=(const C_MidiTrack&) = delete;

  bool IsEmpty() const override;
  bool EndsWithEndOfTrack() const override;
  bool Parse(const uint8_t* bytes, size_t length) override;
  bool Write(uint8_t* buffer) const override;
  size_t GetByteSize() const override;
  int GetEventCount() const override { return static_cast<int>(m_events.size()); }
  I_MidiEvent* NewEvent() const override { return new C_MidiEvent(); }
  void DeleteEvent(I_MidiEvent* event) const override { delete event; }
  int InsertEvent(int index, I_MidiEvent* event, bool adjust) override;
  bool RemoveEvent(int index) override;
  I_MidiEvent* GetEvent(int index) const override;
  I_MidiEvent* GetLastEvent() const override;
  int RemoveFirstEvent() override;
  int IndexOf(const I_MidiEvent* event) const override;

  // Appends without delta adjustment (the parser and the merge).
  void Append(I_MidiEvent* event) { m_events.emplace_back(event); }
  // Removes every event the predicate picks in one pass, each removed delta moving to the next
  // kept event (as RemoveEvent does one by one).
  void RemoveEventsWhere(const std::function<bool(const I_MidiEvent&)>& pick);
  // Hands the event at the index over to the caller; its place stays empty until Clear.
  I_MidiEvent* TakeEvent(int index) { return m_events[static_cast<size_t>(index)].release(); }
  // Deletes every event.
  void Clear() { m_events.clear(); }

 private:
  std::vector<std::unique_ptr<I_MidiEvent>> m_events;
};

class C_MidiTrackEx : public C_MidiTrack {
 public:
  I_MidiEvent* NewEvent() const override { return new C_MidiEventEx(); }
};
