// C_MidiFilter: reduces a MIDI file to what a melody-chip family plays, driven by the settings record.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "melody/midi/midi_file.h"
#include "melody/t745x/melody_reporter.h"
#include "melody/t745x/midi_filter_settings.h"

// Holds one MIDI file with its settings record and reduces the file through virtual steps, so a
// chip family overrides just those in which it differs. A caller sets the log path, calls Run,
// then ConvertFile and SaveMidi, or uses LoadMidi alone to look at a file without filtering. The
// polyphony steps share the cursors and the collected entries, which hold the walk's place between
// calls.
class C_MidiFilter {
 public:
  explicit C_MidiFilter(C_MelodyReporter* reporter);
  virtual ~C_MidiFilter();
  C_MidiFilter(const C_MidiFilter&) = delete;
  C_MidiFilter& operator=(const C_MidiFilter&) = delete;

  virtual bool LoadDefaults();
  virtual int Run(const char* path, const tagMidiFilterSettings* record);
  virtual bool HasFilterMark() const;
  virtual void DropKinds();
  virtual void ClampPitchAndTempo();
  virtual void LimitChannels();
  // Empty here, so a family without an override keeps its notes at this step.
  virtual void LimitPolyphony() {}
  virtual bool ConvertFile(int format);
  virtual bool LoadMidi(const char* path);
  virtual bool SaveMidi(const char* path);
  virtual void SetLogPath(const char* path);
  virtual bool WriteLog() const;
  virtual int NewFile(const char* path);
  virtual void DeleteFile();
  virtual bool AnyCursorLive() const;
  virtual uint64_t MinCursorTime() const;
  virtual void CollectAt(uint64_t time);
  virtual void DropBeyond();
  virtual void RemoveNote(int track, int index);
  virtual void AddMarker();
  virtual bool KeepEvent(const C_MidiEventEx& event);
  virtual bool KeepController(uint8_t controller) const;
  virtual bool KeepSystem(const C_MidiEventEx& event);
  virtual bool KeepMeta(const C_MidiEventEx& event);

  tagMidiFilterSettings& Settings() { return m_settings; }
  const tagMidiFilterSettings& Settings() const { return m_settings; }
  // The filter keeps ownership, so the pointer ends with the filter and must not be deleted by the
  // caller.
  C_MidiFileEx* File() const { return m_file.get(); }
  C_MelodyReporter* Reporter() const { return m_reporter; }
  // "MidiFilter.cfg" in the module's own folder.
  static std::string ConfigPath();

 protected:
  // A variant changes fields in a local copy and hands it to LoadDefaultsFrom; whatever it leaves
  // alone keeps the value given here.
  struct Defaults {
    const char* lowKey = "LowPitch";
    const char* upKey = "UpPitch";
    const char* channelKey = "ChannelNo";
    const char* polyphonyKey = "PolyphonyNo";
    const char* polyphony = "-1";
    const char* compressed = "0";
    const char* clock = "6310100";
    uint8_t kindMask = 0xDB;
    uint32_t controllerMask = 0x00200220;
  };
  bool LoadDefaultsFrom(const Defaults& d);
  void PairNrpn();
  void CleanUp();
  C_MidiEventEx* EventAt(int track, int index) const;

  struct Cursor {
    int track;
    int index;
    uint64_t time;
  };
  // Names an event by track and index, to be turned into a pointer by EventAt.
  struct Entry {
    int track;
    int index;
  };
  void StartCursors();
  std::vector<Cursor> m_cursors;
  std::vector<Entry> m_collected;

  tagMidiFilterSettings m_settings{};
  // Null when a filter is made for its defaults alone, as Initial does; otherwise the reporter has
  // to outlive the filter.
  C_MelodyReporter* m_reporter = nullptr;
  std::unique_ptr<C_MidiFileEx> m_file;
  // While this is empty WriteLog writes nothing.
  std::string m_logPath;
  // C_MidiFilter744 clears this flag and the next in its constructor, so they are fixed by class
  // and not by the settings record.
  bool m_runsPairNrpn = true;
  bool m_runsLimitChannels = true;

  // Another folder for "MidiFilter.cfg" (empty: the module's own); only the tests' access sets it.
  static std::string s_configFolder;
  friend struct MidiFilterTestAccess;
};
