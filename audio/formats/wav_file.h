// The sound-file object: a path bound to a sound in memory; RIFF WAVE itself and the base of every chip format.
#pragma once

#include <memory>

#include "base/cu_time.h"
#include "platform/core/wintypes.h"

class C_WavData;
class C_WavInfo;
class C_WriteWavParam;
class C_NSCMgr;
class C_NVEMgr;

constexpr DWORD WAV_TYPE_WAVE = 2;
constexpr int WAV_PATH_MAX = 260;  // 259 characters and the terminator

// How a file's samples are coded (the codec kind of an opened file).
constexpr DWORD WAV_CODEC_PCM = 0;
constexpr DWORD WAV_CODEC_MDPCM = 1;
constexpr DWORD WAV_CODEC_ADPCM = 2;
constexpr DWORD WAV_CODEC_MS_ADPCM = 3;
constexpr DWORD WAV_CODEC_IMA_ADPCM = 6;

// The label of a silence region's cue point.
constexpr const char* WAV_SILENCE_LABEL = "SILENCE";

class I_WavFileInfo {
 public:
  virtual int AddRef() = 0;
  // Deletes the object when no extra reference is left; otherwise returns the new count.
  virtual int Release() = 0;
  virtual const char* GetPath() = 0;
  virtual I_CUTime* GetFileTime() = 0;
  virtual LONG GetFileLength() = 0;
  virtual DWORD GetTypeId() = 0;
  virtual DWORD GetCodecKind() = 0;
  virtual C_WavInfo* GetWavInfo() = 0;

 protected:
  virtual ~I_WavFileInfo() = default;
};

class I_WavFile : public I_WavFileInfo {
 public:
  virtual void AttachData(C_WavData* data) = 0;
  virtual C_WavData* DetachData() = 0;
  virtual C_WavData* GetData() = 0;
  virtual BYTE* GetSampleBuffer() = 0;
  virtual void CopyDataFrom(C_WavData* other) = 0;
  virtual void SetFormatFrom(const C_WavInfo* format) = 0;
  virtual void SetFormat(DWORD rate, WORD channels, WORD bits, WORD containerBits, BOOL isSigned) = 0;
  virtual void SetSamples(const BYTE* bytes, DWORD length) = 0;
  virtual C_WriteWavParam* GetWriteParam() = 0;
  virtual int ExportAs(DWORD typeId, LPCSTR path) = 0;
  virtual bool GetInfo(int kind, void** out) = 0;
  virtual void CopyWriteParamFrom(C_WavData* other) = 0;
  virtual void ApplyNsc(BYTE* samples, const C_WavInfo* format) = 0;
  virtual ~I_WavFile() = default;
  virtual DWORD GetDataOffset() = 0;
  // Recognises the file; with prepare the sound is created and described (no samples yet).
  virtual bool Open(LPCSTR path, bool prepare, bool* outFlag) = 0;
  virtual bool Load(int loadArgument) = 0;
  virtual bool Save(LPCSTR path) = 0;
  virtual void ApplyNve(short* samples, int count, int argument) = 0;
};

class C_WavFile : public I_WavFile {
 public:
  C_WavFile();
  ~C_WavFile() override;
  C_WavFile(const C_WavFile&) = delete;
  C_WavFile& operator=(const C_WavFile&) = delete;

  int AddRef() override;
  int Release() override;
  const char* GetPath() override { return m_path; }
  I_CUTime* GetFileTime() override { return &m_fileTime; }
  LONG GetFileLength() override { return m_fileLength; }
  DWORD GetTypeId() override { return m_typeId; }
  DWORD GetCodecKind() override { return m_codecKind; }
  C_WavInfo* GetWavInfo() override;
  void AttachData(C_WavData* data) override;
  C_WavData* DetachData() override;
  C_WavData* GetData() override;
  BYTE* GetSampleBuffer() override;
  void CopyDataFrom(C_WavData* other) override;
  void SetFormatFrom(const C_WavInfo* format) override;
  void SetFormat(DWORD rate, WORD channels, WORD bits, WORD containerBits, BOOL isSigned) override;
  void SetSamples(const BYTE* bytes, DWORD length) override;
  C_WriteWavParam* GetWriteParam() override;
  int ExportAs(DWORD typeId, LPCSTR path) override;
  bool GetInfo(int kind, void** out) override;
  void CopyWriteParamFrom(C_WavData* other) override;
  void ApplyNsc(BYTE* samples, const C_WavInfo* format) override;
  DWORD GetDataOffset() override { return m_dataOffset; }
  bool Open(LPCSTR path, bool prepare, bool* outFlag) override;
  bool Load(int loadArgument) override;
  bool Save(LPCSTR path) override;
  void ApplyNve(short* samples, int count, int argument) override;

  // Open with preparation, remember the path, then Load; tells the events the sample rate.
  bool OpenAndLoad(LPCSTR path, int loadArgument);
  // Open without preparation (a probe); remembers the path when the file is accepted.
  bool Probe(LPCSTR path, bool* outFlag);
  // The path (or the deciphered copy) with its last-write time and length.
  void RememberPath(LPCSTR path);
  void EnsureData();
  // Reads exactly n bytes from the start of a file; gives the file's length and the offset after them.
  static bool ReadHeader(LPCSTR path, void* buffer, DWORD n, LONG* fileLength, DWORD* dataOffset);

  DWORD GetContext() const { return m_context; }
  void SetContext(DWORD context) { m_context = context; }
  const char* GetTempPath() const { return m_tempPath; }
  WORD GetFormatTag() const { return m_formatTag; }
  bool IsDataBorrowed() const { return m_borrowed != 0; }

 protected:
  // Copies a path into a 260-byte field; false (field emptied) when it is longer than 259 characters.
  static bool CopyPath(char* field, LPCSTR path);
  // Deletes a deciphered copy left by an earlier Open.
  void DropTempCopy();
  // Deciphers an enciphered file into a private temporary copy; the object's path becomes the copy.
  bool DecipherIfNeeded();
  void RebuildEventsFromCues();

  std::unique_ptr<C_NSCMgr> m_nsc;
  std::unique_ptr<C_NVEMgr> m_nve;
  DWORD m_context = 0;
  DWORD m_typeId = 0;
  DWORD m_codecKind = 0;
  WORD m_formatTag = 0;
  char m_path[WAV_PATH_MAX] = {};
  char m_tempPath[WAV_PATH_MAX] = {};
  DWORD m_formatPos = 0;
  DWORD m_dataOffset = 0;
  C_WavData* m_data = nullptr;
  int m_borrowed = 0;
  int m_refCount = 0;
  C_CUTime m_fileTime;
  LONG m_fileLength = -1;
  DWORD m_dataSize = 0;  // the "data" chunk's size of the opened WAVE file
};

// Parses a cue label of the event form "(a,b)"; false for any other text.
bool ParseEventLabel(const char* text, int* first, int* second);

I_WavFile* MakeWavFile();
int WriteWavFile(C_WavData* sound, LPCSTR path);
