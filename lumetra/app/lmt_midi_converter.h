// C_LMTMidiConverter: one open MIDI file of the document, rendered to a .wio sound by the synthesis
// program and with the events of one channel as the document's user events (through the event tool).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

class C_LMTContentMgr;
class C_ConvertMID_ProgDlg;

#define LMT_SYNTH_PROGRAM "Morlex.exe"
#define LMT_EVENT_TOOL_PROGRAM "Bravik.exe"

struct S_LMTMidiEvent {
  int timeMs;
  int mainIndex;
  int subIndex;
};

class C_LMTMidiConverter {
 public:
  C_LMTMidiConverter(const char* midiPath, C_LMTContentMgr* contentMgr, const char* idtPath, int channel);
  ~C_LMTMidiConverter();
  C_LMTMidiConverter(const C_LMTMidiConverter&) = delete;
  C_LMTMidiConverter& operator=(const C_LMTMidiConverter&) = delete;

  const std::string& GetMidiPath() const { return m_midiPath; }
  // With regenerate: snapshot of the present content, then the wave made (or reused) behind the progress
  // dialog. The wave path; empty when the synthesis program failed.
  std::string ConvertToWave(int regenerate);
  // The user-event file of the current channel at this rate; empty when it cannot be written.
  std::string GetUserEventFile(int sampleRate);
  // Writes the document's events of the current channel, and the other channels' events, back into the
  // MIDI file. 1, or 0 when the event list cannot be written or the event tool failed.
  int SaveMidi();
  void SetChannel(int channel);
  void SetIDTPath(const char* path);
  void SetSaveWio(int flag) { m_bSaveWio = flag; }
  void MarkWaveDirty() { m_bWaveDirty = 1; }
  // The latest snapshot, or null.
  const char* GetLastSnapshot() const { return m_snapshots.empty() ? nullptr : m_snapshots.back().c_str(); }

  // Reads an event list written by the event tool; false (after the message) for an unreadable file.
  bool ParseEventList(const std::string& path);

 private:
  // The tests read the channel and the events through their own accessor.
  friend struct MidiConverterInside;

  // Decides on the UI thread what the worker has to do; false when no wave can be had.
  bool PrepareWave(bool& render);
  void LoadMidiEvents();
  void StoreEditedEvents(int channel);
  std::string NewTempName(const char* prefix, const char* suffix);
  std::string NewTempWioName();
  const std::string& TempFolder();

  std::string m_midiPath;
  std::string m_wavePath;
  std::string m_eventListPath;
  std::string m_userEventPath;
  int m_nChannel;
  int m_bWaveDirty = 1;
  int m_bUserEventDirty = 1;
  int m_nUserEventRate = 0;  // the rate the user-event file's positions were made for
  int m_bEventsLoaded = 0;
  std::string m_strIDTPath;
  int m_bSaveWio = 0;
  std::unique_ptr<C_ConvertMID_ProgDlg> m_pProgressDlg;
  C_LMTContentMgr* m_pContentMgr;
  std::string m_tempFolder;
  std::string m_tempWioName;
  int m_bFirstGeneration = 1;
  std::vector<std::string> m_snapshots;
  std::vector<std::string> m_tempWaves;  // rendered waves in the temporary folder, removed with the converter
  std::map<int, std::vector<S_LMTMidiEvent>> m_events;
};
