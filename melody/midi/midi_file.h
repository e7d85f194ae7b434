// C_MidiFile and C_MidiFileEx: a standard MIDI file on disk, its merge into one track and its clean-up.
#pragma once

#include <string>

#include "melody/midi/midi_data.h"

class C_MidiFile : public C_MidiData {
 public:
  C_MidiFile() = default;
  explicit C_MidiFile(const char* path) : m_hasPath(path != nullptr), m_path(path ? path : "") {}
  ~C_MidiFile() override = default;

  virtual bool LoadFile();
  virtual bool SaveFile(const char* path);
  virtual bool ConvertFormat(int target);
  virtual bool Normalize();
  virtual void RemoveLeadingSilence();
  virtual void WriteHeader(std::string& out) const;
  virtual bool WriteTracks(std::string& out) const;
  virtual bool MergeToFormat0();

  const std::string& GetPath() const { return m_path; }
  // The whole file as SaveFile writes it (after Normalize); false when no track is left.
  bool ToBytes(std::string& out);

 private:
  bool m_hasPath = false;
  std::string m_path;
};

class C_MidiFileEx : public C_MidiFile {
 public:
  C_MidiFileEx() = default;
  explicit C_MidiFileEx(const char* path) : C_MidiFile(path) {}
  I_MidiTrack* NewTrack() const override { return new C_MidiTrackEx(); }
  void DeleteTrack(I_MidiTrack* track) const override { delete track; }
};
