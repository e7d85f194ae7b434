// A sound in memory: its samples and format, events, silence segments, write parameters and chunks.
#pragma once

#include <cstddef>

#include "audio/action_event_mgr.h"
#include "audio/progress_callback_agent.h"
#include "audio/silence_segment.h"
#include "audio/wav_data_buffer.h"
#include "audio/wav_data_cue_info.h"
#include "audio/wav_data_extra_chunk_info.h"
#include "audio/wav_data_list_info.h"
#include "audio/wav_data_sampler_info.h"
#include "audio/wav_info.h"
#include "audio/write_wav_param.h"

// Kinds of C_WavData::GetInfo.
constexpr int WAV_INFO_CUE = 1;
constexpr int WAV_INFO_TEXT = 2;
constexpr int WAV_INFO_SAMPLER = 3;
constexpr int WAV_INFO_LIST = 4;
constexpr int WAV_INFO_EXTRA = 5;

// Silence detection over a range of a sound.
struct S_SilenceDetectSettings {
  DWORD threshold;      // on the 12-bit scale, below 2048
  DWORD minimumLength;  // frames
  DWORD firstFrame;
  // Being inclusive, the last frame of a sound of n frames is n - 1: 0 to 999 covers 1000 frames.
  // With no frames, n - 1 wraps to 4294967295 in a DWORD, so an empty sound has no valid range
  // here.
  DWORD lastFrame;      // inclusive
  WORD firstChannel;
  WORD lastChannel;     // inclusive
  I_ProgressCallback* progress;
};

// Joins a sample block with the format that describes it. m_buffer keeps a pointer to a C_WavInfo
// plus masks computed from it, so block, format and masks have to change together.
class C_WavData {
 public:
  C_WavData();
  // A memberwise copy would leave two buffers owning one block, freed twice, and would keep
  // pointers to the source's format.
  C_WavData(const C_WavData&) = delete;
  C_WavData& operator=(const C_WavData&) = delete;

  virtual int AddRef();
  virtual int Release();
  // The live object, not a copy. A buffer bound to it reads channel count and data size on each
  // access but caches bits, container and signedness in its own SetFormat, so a change to those
  // through this pointer reaches the buffer only when that SetFormat is called again.
  virtual C_WavInfo* GetWavInfo() { return &m_format; }
  virtual BYTE* GetData() { return m_buffer.GetBlock(); }
  // Taken from the format, not from the block's length. The two can differ, and the buffer's
  // sample access stops at the smaller one.
  virtual DWORD GetDataSize() { return m_format.GetDataSize(); }
  virtual void SetFormatFrom(const C_WavInfo* format);
  // With 12 bits in a 16-bit container the buffer takes midpoint 1 << 11 = 2048 and mask 4095, so
  // samples run from -2048 to 2047, and an unsigned raw 0 reads as -2048.
  virtual void SetFormat(DWORD rate, DWORD dataSize, WORD channels, WORD bits, WORD containerBits, BOOL isSigned);
  virtual bool CopyFrom(C_WavData* other);
  // CopyFrom for a sound that is thrown away next: its sample block is taken, not copied, and it is
  // left without samples. Falls back to copying when either block is borrowed.
  bool MoveFrom(C_WavData* other);
  virtual BYTE* SetSize(DWORD bytes);
  virtual BYTE* SetData(const void* source, DWORD bytes);
  virtual bool ConvertInPlace(WORD bits, WORD containerBits, BOOL isSigned, I_ProgressCallback* progress);
  virtual C_WavData* Clone();
  virtual C_WavData* Convert(WORD bits, WORD containerBits, BOOL isSigned, I_ProgressCallback* progress);
  virtual C_WavData* ExtractChannel(WORD channel, DWORD firstFrame, DWORD frameCount);
  virtual bool ReplaceChannel(C_WavData* source, WORD channel, DWORD firstFrame);
  virtual void MixToMono();
  virtual int ToStereo();
  virtual bool ToStereoOneSide(bool right);
  virtual C_WriteWavParam* GetWriteParam() { return &m_writeParam; }
  virtual int ExportAs(DWORD typeId, LPCSTR path);
  virtual C_ActionEventMgr* GetEventMgr() { return &m_eventMgr; }
  virtual C_SilenceSegmentList* DetectSilence(DWORD threshold, DWORD minimumLength);
  virtual C_SilenceSegmentList* DetectSilenceIn(const S_SilenceDetectSettings* settings);
  virtual void AttachData(BYTE* block, DWORD bytes);
  virtual BYTE* DetachData();
  // CreateIterator on this buffer destroys the iterator it handed out before, so one such pointer
  // is valid at a time and two channels cannot be walked side by side with it.
  virtual C_WavDataBuffer* GetBuffer() { return &m_buffer; }
  virtual bool Ramp(double startGain, double endGain);
  virtual bool RampRange(double startGain, double endGain, DWORD firstFrame, DWORD lastFrame, WORD firstChannel,
                         WORD lastChannel, I_ProgressCallback* progress);
  virtual bool Normalize();
  virtual bool NormalizeRange(DWORD firstFrame, DWORD lastFrame, WORD firstChannel, WORD lastChannel);
  virtual C_SilenceSegmentList* GetSilenceSegments() { return &m_silenceSegments; }
  virtual int SetSilenceSegments(C_SilenceSegmentList* list);
  virtual bool GetInfo(int kind, void** out);
  virtual LONG GetDcOffset();
  virtual void RemoveDcOffset();
  virtual int MuteSilenceSegments();
  virtual int GetSilenceRegionCount();
  virtual C_SilenceSegmentList* BuildRegionSegments();
  virtual void CopySegments(C_SilenceSegmentList* source, C_SilenceSegmentList* target);
  virtual void MergeSegmentLists(C_SilenceSegmentList* first, C_SilenceSegmentList* second,
                                 C_SilenceSegmentList* target);
  virtual void CopyWriteParamFrom(C_WavData* other);
  virtual bool InsertBytes(const void* source, LONG offset, LONG count);
  virtual bool DeleteBytes(LONG offset, LONG count);
  virtual ~C_WavData();
  virtual void SetSilenceRegionsFrom(C_SilenceSegmentList* list);

  void ClearSilenceSegments() { m_silenceSegments.DeleteAll(); }
  void ClearRegionSegments() { m_regionSegments.DeleteAll(); }
  void BuildSegments(C_ActionSilenceRegionList* regions, C_SilenceSegmentList* target, bool join);
  C_SilenceSegmentList* GetRegionSegments() { return &m_regionSegments; }

  C_WavDataCueInfo* GetCueInfo() { return &m_cueInfo; }
  C_WavDataTextInfo* GetTextInfo() { return &m_textInfo; }
  C_WavDataSamplerInfo* GetSamplerInfo() { return &m_samplerInfo; }
  C_WavDataListInfo* GetListInfo() { return &m_listInfo; }
  C_WavDataExtraChunkInfo* GetExtraChunkInfo() { return &m_extraChunks; }
  DWORD GetContext() const { return m_context; }
  void SetContext(DWORD context) { m_context = context; }
  int GetRefCount() const { return m_refCount; }

 private:
  void Rebind();
  LONG MinValue() const;
  LONG MaxValue() const;
  // Takes 64 bits so that a sum or product of samples can be passed in before it is narrowed.
  LONG Clamp(int64_t v) const;

  C_SilenceSegmentList m_regionSegments;
  // Declared before m_format, so it is built first and destroyed after it: its destructor must not
  // read the format, and only drops the iterator and frees an owned block.
  C_WavDataBuffer m_buffer;
  C_WavInfo m_format;
  C_ActionEventMgr m_eventMgr;
  C_WriteWavParam m_writeParam;
  C_SilenceSegmentList m_silenceSegments;
  C_WavDataCueInfo m_cueInfo;
  C_WavDataTextInfo m_textInfo;
  C_WavDataSamplerInfo m_samplerInfo;
  C_WavDataListInfo m_listInfo;
  C_WavDataExtraChunkInfo m_extraChunks;
  int m_refCount = 0;
  DWORD m_context = 0;
};
