// The associated-data list of a sound: labels and labelled texts of cue points ("LIST"/"adtl").
#pragma once

#include <cstddef>

#include "base/cu_element_list.h"
#include "platform/core/wintypes.h"

class C_RiffChunk;

constexpr int WAV_LABEL_MAX_TEXT = 63;

class C_WavDataListInfo {
 public:
  struct S_Label {
    DWORD cueId;
    char text[WAV_LABEL_MAX_TEXT + 1];
  };
  struct S_Text {
    DWORD cueId;
    DWORD sampleLength;
    BYTE rest[12];  // purpose, country, language, dialect, code page
  };

  C_WavDataListInfo() = default;
  C_WavDataListInfo(const C_WavDataListInfo&) = delete;
  C_WavDataListInfo& operator=(const C_WavDataListInfo&) = delete;
  virtual ~C_WavDataListInfo() = default;

  virtual DWORD GetChunkSize();
  virtual int GetLabelCount() { return m_labels.GetCount(); }
  virtual void ClearLabels() { m_labels.RemoveAll(); }
  // The label text at an index (valid until the labels change), or null.
  virtual const char* GetLabelAt(int index, DWORD* cueId);
  virtual void AddLabel(DWORD cueId, const char* text);
  // Only an "adtl" list is read; false when a sub-chunk runs past the list or cannot be read.
  virtual bool Read(C_RiffChunk* chunk);
  // False when the chunk was not made with GetChunkSize.
  virtual bool Write(C_RiffChunk* chunk);
  virtual int GetTextCount() { return m_texts.GetCount(); }
  virtual void ClearTexts() { m_texts.RemoveAll(); }
  virtual DWORD GetTextLength(DWORD cueId);
  virtual void AddText(DWORD cueId, DWORD sampleLength);

 private:
  C_CUElementList<S_Label> m_labels;
  C_CUElementList<S_Text> m_texts;
  S_Label m_current{};  // the label GetLabelAt handed out
};

class C_WavDataTextInfo {
 public:
  C_WavDataTextInfo() = default;
  virtual ~C_WavDataTextInfo() = default;
  virtual DWORD GetCount() { return m_count; }
  virtual DWORD GetChunkSize() { return 4; }
  virtual bool Read(C_RiffChunk*) { return true; }
  virtual bool Write(C_RiffChunk*) { return false; }

 private:
  DWORD m_count = 0;
};
