// I_PCMData with its event list: a playable block of PCM bytes with its wave format, signedness and
// 12-byte timed events; C_PCMData and C_PCMEventList are the editor's own implementations.
#pragma once

#include <cstdint>

#include "platform/audio/mmsystem.h"

// Codes 208..253 are pin-level events of pin 253 - code.
constexpr int kPCMPinEventFirst = 208;
// Pin 0 has code 253 and pin 45 has code 208; PreviewEvents forms its codes by the same
// subtraction.
constexpr int kPCMPinEventLast = 253;

#pragma pack(push, 1)
// Packed so that the size checked below holds whatever packing the including code has set.
struct tagPCMEvent {
  int32_t position;  // sample index in the data
  int32_t code;
  int32_t value;
};
#pragma pack(pop)
static_assert(sizeof(tagPCMEvent) == 12, "PCM events are 12 bytes");

// The order of the virtual functions here and in I_PCMData fixes the vtable layout. Objects cross
// the decoder module's boundary through these interfaces, so reordering or inserting functions
// needs both sides rebuilt.
class I_PCMEventList {
 public:
  virtual void Rewind() = 0;
  virtual tagPCMEvent* Next() = 0;
  virtual int GetCount() = 0;
  virtual tagPCMEvent* GetAt(int index) = 0;
  virtual ~I_PCMEventList() = default;
};

class I_PCMData {
 public:
  virtual ~I_PCMData() = default;
  // Ends the object's life; C_PCMData deletes itself here, so it must have been created with new.
  virtual void Release() = 0;
  virtual WAVEFORMATEX* GetFormat(WAVEFORMATEX* out) = 0;
  virtual void* GetData() = 0;
  virtual int GetDataSize() = 0;
  virtual I_PCMEventList* GetEventList() = 0;
  virtual void SetData(const void* bytes, unsigned size) = 0;
  virtual void SetFormat(const WAVEFORMATEX* format) = 0;
  virtual void SetSigned(int flag) = 0;
  virtual void ConvertSamples(int bits, int isSigned) = 0;
};

class C_PCMEventList : public I_PCMEventList {
 public:
  C_PCMEventList() = default;
  // The list owns its nodes through raw pointers, so a copy would delete them a second time.
  C_PCMEventList(const C_PCMEventList&) = delete;
  C_PCMEventList& operator=(const C_PCMEventList&) = delete;
  ~C_PCMEventList() override;

  void Rewind() override;
  tagPCMEvent* Next() override;
  int GetCount() override { return m_count; }
  tagPCMEvent* GetAt(int index) override;

  // Appends a record; random access starts again from the front.
  tagPCMEvent* Append(int32_t position, int32_t code, int32_t value);
  void Clear();

 private:
  struct Node {
    tagPCMEvent event;
    Node* prev;
    Node* next;
  };
  Node* m_head = nullptr;
  Node* m_tail = nullptr;
  int m_count = 0;
  Node* m_cursor = nullptr;
  bool m_cursorValid = false;
  // m_cacheIndex and m_cacheNode belong together and serve GetAt alone, so indexed access does not
  // disturb a Next iteration.
  int m_cacheIndex = -1;
  Node* m_cacheNode = nullptr;
};

class C_PCMData : public I_PCMData {
 public:
  C_PCMData() = default;
  C_PCMData(const C_PCMData&) = delete;
  C_PCMData& operator=(const C_PCMData&) = delete;
  ~C_PCMData() override;

  void Release() override { delete this; }
  WAVEFORMATEX* GetFormat(WAVEFORMATEX* out) override;
  void* GetData() override { return m_data; }
  int GetDataSize() override { return m_size; }
  // The list is a member, so the pointer is good for as long as the data object and must not be
  // deleted by the caller.
  I_PCMEventList* GetEventList() override { return &m_events; }
  void SetData(const void* bytes, unsigned size) override;
  void SetFormat(const WAVEFORMATEX* format) override;
  // Relabels the samples without changing a byte; ConvertSamples is the call that rewrites them.
  void SetSigned(int flag) override { m_signed = flag; }
  void ConvertSamples(int bits, int isSigned) override;

  C_PCMEventList& Events() { return m_events; }
  int IsSigned() const { return m_signed; }

 private:
  C_PCMEventList m_events;
  WAVEFORMATEX m_format{};
  uint8_t* m_data = nullptr;
  // In bytes, not samples, and signed, which is why SetData and ConvertSamples refuse anything
  // above 0x7FFFFFFF.
  int32_t m_size = 0;
  int32_t m_signed = 0;
};

// The decoder module's exports.
#define LMT_DECODER_MODULE "Tamberel.dll"
#define LMT_CREATE_PCM_EXPORT "CreatePCMObject"
#define LMT_DECODE_RBF_EXPORT "DecodeRbfToPCM"
// The object comes back through out. Give it back with Release rather than delete, so that it is
// freed by the module that allocated it.
typedef int (*T_CreatePCMObject)(I_PCMData** out);
typedef int (*T_DecodeRbfToPCM)(const char* rbf, I_PCMData** out, double timing);
