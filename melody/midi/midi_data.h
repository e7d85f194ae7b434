// C_MidiData: the header fields and the owned tracks of a standard MIDI file, parsed from bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "melody/midi/midi_track.h"

// Declares the interface to a MIDI file's header and tracks, and the class that implements it with
// a vector of owned tracks. The header fields have plain setters, so they can differ from what the
// vector holds. ParseTracks relies on the count that ReadHeaderBytes or SetTrackCount stored
// before it.
class I_MidiData {
 public:
  virtual bool ParseHeader(const uint8_t* bytes, size_t size) = 0;
  virtual uint16_t GetDivision() const = 0;
  virtual uint16_t GetFormat() const = 0;
  virtual uint16_t GetTrackCount() const = 0;
  virtual void SetDivision(uint16_t division) = 0;
  virtual void SetFormat(uint16_t format) = 0;
  virtual void SetTrackCount(uint16_t count) = 0;
  virtual uint32_t GetTempo() const = 0;
  virtual bool LoadFromBuffer(const uint8_t* bytes, size_t size) = 0;
  virtual I_MidiTrack* NewTrack() const = 0;
  virtual void DeleteTrack(I_MidiTrack* track) const = 0;
  virtual int InsertTrack(int index, I_MidiTrack* track) = 0;
  virtual int RemoveTrack(int index) = 0;
  virtual I_MidiTrack* GetTrack(int index) const = 0;
  virtual ~I_MidiData() = default;
  virtual bool ReadHeaderBytes(const uint8_t* bytes, size_t size) = 0;
  virtual bool ParseTracks(const uint8_t* bytes, size_t size) = 0;
};

class C_MidiData : public I_MidiData {
 public:
  // Microseconds per quarter note: 60000000 / 500000 = 120 beats per minute.
  static constexpr uint32_t kDefaultTempo = 500000;
  // Four bytes of chunk name, four of length and three 16-bit fields: 4 + 4 + 6 = 14.
  static constexpr size_t kHeaderSize = 14;

  C_MidiData() = default;
  ~C_MidiData() override = default;
  C_MidiData(const C_MidiData&) = delete;
  C_MidiData& operator=(const C_MidiData&) = delete;

  bool ParseHeader(const uint8_t* bytes, size_t size) override;
  uint16_t GetDivision() const override { return m_division; }
  uint16_t GetFormat() const override { return m_format; }
  // The count from the header or the last setter; TrackCount gives the number of tracks really
  // held.
  uint16_t GetTrackCount() const override { return m_trackCount; }
  void SetDivision(uint16_t division) override { m_division = division; }
  void SetFormat(uint16_t format) override { m_format = format; }
  void SetTrackCount(uint16_t count) override { m_trackCount = count; }
  uint32_t GetTempo() const override { return m_tempo; }
  bool LoadFromBuffer(const uint8_t* bytes, size_t size) override;
  // The caller owns the new track until InsertTrack takes it over.
  I_MidiTrack* NewTrack() const override { return new C_MidiTrack(); }
  // Only for a track that is not in the list: one in m_tracks is deleted by its unique_ptr, and
  // deleting it here too would free it twice.
  void DeleteTrack(I_MidiTrack* track) const override { delete track; }
  int InsertTrack(int index, I_MidiTrack* track) override;
  int RemoveTrack(int index) override;
  I_MidiTrack* GetTrack(int index) const override;
  bool ReadHeaderBytes(const uint8_t* bytes, size_t size) override;
  bool ParseTracks(const uint8_t* bytes, size_t size) override;

  int TrackCount() const { return static_cast<int>(m_tracks.size()); }
  // Deletes every track.
  void ClearTracks();
  void SetTempo(uint32_t tempo) { m_tempo = tempo; }
  // The tempo in force at the earliest note-on of the file (the default when none is set before it).
  void FindInitialTempo();

 protected:
  // Pointers from GetTrack are borrowed from here and end with RemoveTrack, ClearTracks or this
  // object.
  std::vector<std::unique_ptr<I_MidiTrack>> m_tracks;

 private:
  uint16_t m_format = 0;
  uint16_t m_trackCount = 0;
  uint16_t m_division = 120;
  uint32_t m_tempo = kDefaultTempo;
};
