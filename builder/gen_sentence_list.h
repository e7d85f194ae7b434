// C_GenSentenceListK720: the sentence-list object (one section per sentence, one entry per item) and the
// EVP address table of the K720 and Q720 families, written through the object-file writer.
#pragma once

#include <string>

#include "platform/core/wintypes.h"

class C_ConvertToFile;
class I_ModuleStatInfoMgr;
class I_PrjStatAudioEquInfo;
class I_PrjStatResInfo;
class I_EquationItem;
class I_PrjStatAddrRange;

class C_GenSentenceListK720 {
 public:
  explicit C_GenSentenceListK720(I_ModuleStatInfoMgr* mgr);
  virtual ~C_GenSentenceListK720() = default;
  C_GenSentenceListK720(const C_GenSentenceListK720&) = delete;
  C_GenSentenceListK720& operator=(const C_GenSentenceListK720&) = delete;

  // 1 success. The object is written only when every sentence was written.
  int GenerateSentenceList(const char* chip, HWND window, int clock, const char* path);
  int WriteSentence(const char* chip, HWND window, int clock, I_PrjStatAudioEquInfo* sentence,
                    C_ConvertToFile* writer);
  // 0 for a type without format code or a sound without play rate.
  int WriteSoundEntry(const char* chip, int type, const char* section, const char* label, int offset, int clock,
                      I_EquationItem* item, C_ConvertToFile* writer);
  int WriteMidiEntry(int type, const char* section, const char* label, int offset, I_EquationItem* item,
                     C_ConvertToFile* writer, int midiSilence);
  int WriteEvpAddrTable(const char* chip, C_ConvertToFile* writer);
  // "GetMidiInfo" of VIda720: the record's third int receives the tempo (microseconds per quarter).
  bool GetMidiInfo(const char* file, int* record);

  bool HasEndAddress() const { return m_endAddress != 0; }
  // The tempo ratio byte: integer part in the high nibble, sixteenths in the low one.
  static unsigned char TempoRatioByte(double ratio);
  // The rate divider of a sound entry, capped at 511; 0 when the play rate is 0.
  static unsigned RateDivider(unsigned clock, unsigned rate);

  static I_PrjStatAddrRange* GetFirstDefinition(void* info);
  static I_PrjStatAddrRange* GetSentenceDefinition(I_PrjStatAudioEquInfo* sentence);
  static I_PrjStatAddrRange* TouchResourceDefinition(I_PrjStatResInfo* resource);

 private:
  void Init();
  // The statistics key of an item and its label text (silences "{len}" and "{len}.sil").
  void NameItem(I_EquationItem* item, std::string& key, std::string& labelText);
  I_ModuleStatInfoMgr* m_mgr;
  int m_endAddress = 0;
};

// The label of an item's label text: "_" and the text in upper case.
std::string SentenceLabel(const std::string& labelText);
