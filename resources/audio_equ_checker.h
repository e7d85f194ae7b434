// C_AudioEquChecker: checks a sound equation against the chip (files, formats, channels, rates, volumes,
// pans, event/melody mix), turns silences into resources and reports to the host window.
#pragma once

#include <string>

#include "base/chip_info_loader.h"
#include "base/cu_string.h"
#include "base/cu_string_list.h"
#include "interfaces/korvath.h"
#include "platform/core/wintypes.h"
#include "project/module_stat_info_interfaces.h"
#include "project/res_info.h"
#include "resources/audio_service_loader.h"
#include "resources/equation_item.h"
#include "resources/res_converter.h"

// Declares the data kept around a sound-equation check: default settings, the equation list that
// results, and the checker that works on both. Two small interfaces, each with one final
// implementation here, carry defaults into a check and its list out of it. The checker holds the
// state of the current check, such as host window, source position, chip, volume range, counts and
// an error flag, so its helpers share that state and one object should run one check at a time.
class I_EquationDefaultInfo {
 public:
  virtual int GetReserved() = 0;
  virtual const char* GetDefaultSpeechChannel() = 0;
  virtual const char* GetDefaultMidiChannel() = 0;
  virtual int GetParserSetting2() = 0;
  virtual int GetParserSetting3() = 0;
  virtual int GetSampleRate() = 0;
  virtual int GetTempo() = 0;
  virtual int GetParserSetting6() = 0;
  virtual int GetParserSetting5() = 0;
  virtual void SetSampleRate2(int v) = 0;
  virtual void SetDefaultSpeechChannel(const char* text) = 0;
  virtual void SetDefaultMidiChannel(const char* text) = 0;
  virtual void SetParserSetting2(int v) = 0;
  virtual void SetParserSetting3(int v) = 0;
  virtual void SetSampleRate(int v) = 0;
  virtual void SetTempo(int v) = 0;
  virtual void SetParserSetting6(int v) = 0;
  virtual void SetParserSetting5(int v) = 0;
  virtual ~I_EquationDefaultInfo() = default;
};

// Plain storage for the defaults. Numbers start at -1 and channel names start empty, so a caller
// can tell a value that was never set from a real one such as 0.
class C_EquationDefaultInfo final : public I_EquationDefaultInfo {
 public:
  int GetReserved() override { return -1; }
  // An empty name is reported as null, so callers must test the pointer before reading it. The
  // returned text belongs to this object and should not be kept past the next set.
  const char* GetDefaultSpeechChannel() override { return m_speech.IsEmpty() ? nullptr : m_speech.GetString(); }
  const char* GetDefaultMidiChannel() override { return m_midi.IsEmpty() ? nullptr : m_midi.GetString(); }
  int GetParserSetting2() override { return m_v[0]; }
  int GetParserSetting3() override { return m_v[1]; }
  int GetSampleRate() override { return m_v[2]; }
  int GetTempo() override { return m_v[3]; }
  int GetParserSetting6() override { return m_v[4]; }
  int GetParserSetting5() override { return m_v[5]; }
  // Writes the same slot as SetSampleRate, so the later call wins: SetSampleRate(8000) followed by
  // SetSampleRate2(16000) makes GetSampleRate return 16000.
  void SetSampleRate2(int v) override { m_v[2] = v; }
  void SetDefaultSpeechChannel(const char* text) override { m_speech.Assign(text); }
  void SetDefaultMidiChannel(const char* text) override { m_midi.Assign(text); }
  void SetParserSetting2(int v) override { m_v[0] = v; }
  void SetParserSetting3(int v) override { m_v[1] = v; }
  void SetSampleRate(int v) override { m_v[2] = v; }
  void SetTempo(int v) override { m_v[3] = v; }
  void SetParserSetting6(int v) override { m_v[4] = v; }
  void SetParserSetting5(int v) override { m_v[5] = v; }

 private:
  C_CUString m_speech, m_midi;
  // Slots in order: parser settings 2 and 3, sample rate, tempo, then parser setting 6 before 5.
  // Getter and setter must agree on the index, so change both together.
  int m_v[6] = {-1, -1, -1, -1, -1, -1};
};

class I_EquInfo {
 public:
  virtual const char* GetCompleteEquation() = 0;
  virtual int GetChannelNames(C_CUStringList* out) = 0;
  virtual I_EquationItemList* GetList() = 0;
  virtual int SetList(I_EquationItemList* list) = 0;
  virtual ~I_EquInfo() = default;
};

// Holds one list pointer and gives up its reference in the destructor. With no list set, the
// complete equation is null rather than an empty text.
class C_EquInfo final : public I_EquInfo {
 public:
  ~C_EquInfo() override {
    if (m_list) m_list->Release();
  }
  const char* GetCompleteEquation() override { return m_list ? m_list->GetCompleteEquation() : nullptr; }
  int GetChannelNames(C_CUStringList* out) override;
  // Hands out the held pointer without adding a reference, so a caller must not release it on the
  // strength of this call alone.
  I_EquationItemList* GetList() override { return m_list; }
  int SetList(I_EquationItemList* list) override;

 private:
  I_EquationItemList* m_list = nullptr;
  C_CUStringList m_names;
};

// A new resource-information record: empty name and path, the four values -1, format 0.
C_ResInfo MakeResInfo();

class C_AudioEquChecker {
 public:
  // Building a checker also builds m_audio, which loads the audio service module if no other user
  // is alive. The project pointer is kept raw, so the project manager must outlive the checker.
  explicit C_AudioEquChecker(I_ModuleStatInfoMgr* project);
  virtual ~C_AudioEquChecker();
  C_AudioEquChecker(const C_AudioEquChecker&) = delete;
  C_AudioEquChecker& operator=(const C_AudioEquChecker&) = delete;

  // False on any error sent (the list, when made, is still handed out).
  virtual bool CheckEquations(HWND host, const char* chip, const char* text, const char* source, int line,
                              I_CUStringList* searchDirs, I_ResInfoManipulator* repository,
                              I_EquationItemList** out);
  // Takes its defaults from the caller and reports through an I_EquInfo the caller supplies, where
  // CheckEquations hands out a list through a pointer.
  virtual bool CheckSynthLibEquations(HWND host, const char* chip, const char* name, const char* source, int line,
                                      I_CUStringList* searchDirs, I_EquationDefaultInfo* defaults, I_EquInfo* out);

  bool CheckItem(const char* chip, const char* name, const char* path, I_EquationItem* item, I_ResInfo* info,
                 bool known, std::string& message);
  bool CheckSynthLibItem(const char* chip, const char* path, I_EquationItem* item, I_EquationItem* previous);
  int GetCompressedFormat(const char* path, I_EquationItem* item);
  // 1 unless a limit error was sent.
  int CheckLimits(const char* chip, I_EquationItem* item, bool melody);

  // Writes a silence melody of ms milliseconds from the template "Silence.mid" beside this code.
  static bool WriteSilenceMidi(const char* path, unsigned long ms);

 private:
  bool SetUpChip(const char* chip);
  void Send(int kind, const std::string& text);
  // The array parameter is really a pointer, so the compiler does not check its size: pass room
  // for three ints.
  bool ReadMidiInfo(const char* path, int info[3]);
  bool ReadSpeechInfo(const char* path, int* rate);
  std::string ResolveSpeechChannel(const std::string& channel);
  std::string ResolveMidiChannel(const std::string& channel);
  int SpeechPosition(const std::string& channel);

  HWND m_host = nullptr;
  std::string m_source;
  int m_line = 0;
  // Counts this checker as a user of the shared loader. Members declared below are destroyed
  // first, so they go while this use still holds the module.
  C_AudioServiceUse m_audio;
  C_ResFormatInfoReader m_formats;
  std::string m_midiModuleName;
  HMODULE m_midiModule = nullptr;
  T_GetMidiInfo m_getMidiInfo = nullptr;
  I_ModuleStatInfoMgr* m_project;
  C_CUString m_chip;
  C_ChipInfoLoader m_loader;
  // The starting range admits every int from 0 to 2147483647, so it sets no upper bound until
  // narrower limits are stored.
  int m_volumeMin = 0, m_volumeMax = 0x7FFFFFFF;
  int m_midiCount = 0, m_speechCount = 0;
  int m_equationValue = 0;
  C_CUString m_defaultSpeech, m_defaultMidi;
  C_CUStringList m_speechNames, m_midiNames;
  bool m_failed = false;  // an error record was sent in this check
};
