// Sound-equation items and item lists: the plain list and the channel-resolving K744, K722 and KSF lists.
// The parser modules see the lists through I_EquationItemList (they set the complete equation).
#pragma once

#include <string>

#include "base/cu_err_handler.h"
#include "base/cu_list.h"
#include "base/cu_string.h"
#include "base/cu_string_list.h"

class I_ModuleStatInfoMgr;
class I_ChipObject;
class I_ChipFeatureInfo;
class I_ChipSynthesisLimits;
class I_EquParsedEntry;

class I_EquationItem {
 public:
  virtual int IsSilence() = 0;
  virtual int GetRepeatCount() = 0;
  virtual const char* GetChannel() = 0;
  virtual int GetLeftVolume() = 0;
  virtual int GetRightVolume() = 0;
  virtual int GetSampleRate() = 0;
  virtual int GetSilenceLength() = 0;
  virtual int GetVolume() = 0;
  virtual int GetParserValue13() = 0;
  virtual const char* GetFilePath() = 0;
  virtual const char* GetResourceName() = 0;
  virtual int GetParserValue14() = 0;
  virtual void SetRepeatCount(int v) = 0;
  virtual void SetChannel(const char* text) = 0;
  virtual void SetLeftVolume(int v) = 0;
  virtual void SetRightVolume(int v) = 0;
  virtual void SetSampleRate(int v) = 0;
  virtual void SetVolume(int v) = 0;
  virtual void SetParserValue13(int v) = 0;
  virtual void SetFilePath(const char* text) = 0;
  virtual void SetResourceName(const char* text) = 0;
  virtual int GetTempo() = 0;
  virtual void SetTempo(int v) = 0;
  virtual void ClearSilence() = 0;
  virtual int GetFormat() = 0;
  virtual void SetFormat(int v) = 0;
  virtual int GetLeftPan() = 0;
  virtual void SetLeftPan(int v) = 0;
  virtual int GetRightPan() = 0;
  virtual void SetRightPan(int v) = 0;
  virtual ~I_EquationItem() = default;
};

class C_EquationItem final : public I_EquationItem, public C_CUItem {
 public:
  C_EquationItem() = default;
  // The fields of a parsed entry.
  explicit C_EquationItem(I_EquParsedEntry* entry);
  C_EquationItem(const C_EquationItem& other) = default;

  int IsSilence() override { return m_kind; }
  int GetRepeatCount() override { return m_repeat; }
  const char* GetChannel() override { return m_channel.GetString(); }
  int GetLeftVolume() override { return m_leftVolume; }
  int GetRightVolume() override { return m_rightVolume; }
  int GetSampleRate() override { return m_sampleRate; }
  int GetSilenceLength() override { return m_silenceLength; }
  int GetVolume() override { return m_volume; }
  int GetParserValue13() override { return m_value13; }
  const char* GetFilePath() override { return m_filePath.GetString(); }
  const char* GetResourceName() override { return m_name.GetString(); }
  int GetParserValue14() override { return m_value14; }
  void SetRepeatCount(int v) override { m_repeat = v; }
  void SetChannel(const char* text) override { m_channel.Assign(text); }
  void SetLeftVolume(int v) override { m_leftVolume = v; }
  void SetRightVolume(int v) override { m_rightVolume = v; }
  void SetSampleRate(int v) override { m_sampleRate = v; }
  void SetVolume(int v) override { m_volume = v; }
  void SetParserValue13(int v) override { m_value13 = v; }
  void SetFilePath(const char* text) override { m_filePath.Assign(text); }
  void SetResourceName(const char* text) override { m_name.Assign(text); }
  int GetTempo() override { return m_tempo; }
  void SetTempo(int v) override { m_tempo = v; }
  void ClearSilence() override { m_kind = 0; }
  int GetFormat() override { return m_format; }
  void SetFormat(int v) override { m_format = v; }
  int GetLeftPan() override { return m_leftPan; }
  void SetLeftPan(int v) override { m_leftPan = v; }
  int GetRightPan() override { return m_rightPan; }
  void SetRightPan(int v) override { m_rightPan = v; }

  // The silence splitting writes the length directly (there is no setter in the interface).
  void SetSilenceLength(int ms) { m_silenceLength = ms; }
  void SetKind(int kind) { m_kind = kind; }

 private:
  int m_kind = 0;
  int m_repeat = 1;
  C_CUString m_channel;
  int m_leftVolume = 0;
  int m_rightVolume = 0;
  int m_sampleRate = 0;
  int m_tempo = 0;
  int m_silenceLength = 0;
  int m_volume = 0;
  int m_value13 = 0;
  int m_value14 = 0;
  C_CUString m_name;
  C_CUString m_filePath;
  int m_format = 0;
  int m_leftPan = 0;
  int m_rightPan = 0;
};

class I_EquationItemList : public I_CUList<I_EquationItem> {
 public:
  // Null when the list has no text of its own.
  virtual const char* GetCompleteEquation() = 0;
  virtual void SetCompleteEquation(const char* text) = 0;
  virtual bool ResolveItem(C_EquationItem* item, I_CUStringList* searchDirs, I_ModuleStatInfoMgr* project) = 0;
  virtual bool AddItem(I_EquParsedEntry* entry) = 0;
};

// Error codes of the lists' table.
enum : int {
  kEquListProjectError = 1,
  kEquListNoMemory = 6,
  kEquListNoFile = 8,
  kEquListChannelRange = 9,
  kEquListChannelName = 10,
  kEquListNoSampleRate = 11,
  kEquListNoTempo = 12,
};

class C_EquationItemList : public C_CUCustomList<I_EquationItemList, C_EquationItem, I_EquationItem, 1> {
 public:
  explicit C_EquationItemList(const char* chip) : m_chip(chip) {}
  ~C_EquationItemList() override = default;

  const char* GetCompleteEquation() override { return nullptr; }
  void SetCompleteEquation(const char* text) override { m_complete.Assign(text); }
  bool ResolveItem(C_EquationItem* item, I_CUStringList* searchDirs, I_ModuleStatInfoMgr* project) override;
  bool AddItem(I_EquParsedEntry* entry) override;

  void SetErrorHandler(I_CUErrHandler* handler) { m_errors = handler; }
  void SetDefaultChannels(const char* speech, const char* midi, const char* event);
  const char* GetChip() const { return m_chip.GetString(); }
  const char* DefaultSpeechChannel() const { return m_defaultSpeech.GetString(); }
  bool Append(C_EquationItem* item) { return Add(item); }

 protected:
  void Report(int code, ...);
  // The resource file over the search folders with the chip's extensions for the category bits.
  bool FindResourceFile(const char* name, unsigned long category, I_CUStringList* searchDirs, C_CUString& out,
                        const char* library = nullptr);
  void ReportNotFound(const char* name, unsigned long category, const char* library);

  C_CUString m_chip;
  C_CUString m_complete;
  I_CUErrHandler* m_errors = nullptr;
  C_CUString m_defaultSpeech, m_defaultMidi, m_defaultEvent;
};

class C_K744EquationItemList : public C_EquationItemList {
 public:
  explicit C_K744EquationItemList(const char* chip);
  ~C_K744EquationItemList() override;

  const char* GetCompleteEquation() override;
  bool ResolveItem(C_EquationItem* item, I_CUStringList* searchDirs, I_ModuleStatInfoMgr* project) override;
  bool AddItem(I_EquParsedEntry* entry) override;
  // Adds the splitting of a silence entry built from an item (repeat count and length).
  bool AddSilence(const C_EquationItem& entry);
  // Category bits of the channels the item's texts name (0 when none), see the resolve steps.
  unsigned long ResolveChannels(int format, const std::string& speech, int speechIndex, const std::string& midi,
                                int midiIndex, const std::string& event, int speechCount, int midiCount,
                                int eventCount);

  I_CUStringList* SpeechChannels() { return &m_speech; }
  I_CUStringList* MidiChannels() { return &m_midi; }
  I_CUStringList* EventChannels() { return &m_event; }

 protected:
  std::string ItemText(I_EquationItem* item, bool k722Form);
  std::string ListText(bool k722Form);

  C_CUStringList m_speech, m_midi, m_event;
  I_ChipObject* m_chipObject = nullptr;
  I_ChipFeatureInfo* m_equ = nullptr;
  std::string m_text;  // the text GetCompleteEquation hands out
};

class C_K722EquationItemList : public C_K744EquationItemList {
 public:
  using C_K744EquationItemList::C_K744EquationItemList;
  const char* GetCompleteEquation() override;
};

class C_KSFEquationItemList final : public C_K722EquationItemList {
 public:
  using C_K722EquationItemList::C_K722EquationItemList;
  const char* GetCompleteEquation() override;
};

// The chip's extensions for a filter from the audio library's lists, each with its leading dot: chip
// descriptions may list them bare ("wav"); with a synthesis library's file name, that library's lists.
bool GetChipExtensions(const char* chip, unsigned long filter, C_CUStringList& out, const char* library = nullptr);
// The extensions the project's library (its limits object, or none) takes for a speech channel.
bool GetChipExtensionsForChannel(const char* chip, unsigned long filter, I_ChipSynthesisLimits* limits,
                                 int speechIndex, C_CUStringList& out);
// The list table of 7 rows.
const tagErrorTableEntry* EquationListErrorTable(int* rows);
// The parser module of a chip ("KSSndEquParser.dll", "K744AudEquParser.dll" or the chip's own); empty when none.
std::string EquationParserModuleOf(const char* chip);
