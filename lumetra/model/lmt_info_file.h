// The .wio file's chunks: ids, the editor's file key (a setting) and the enciphered curve payload ("WIOD").
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/byte_order.h"
#include "lumetra/model/curves/lmt_ctrl_curve_agent.h"

constexpr FourCC LMT_CHUNK_WIOD('W', 'I', 'O', 'D');
constexpr FourCC LMT_CHUNK_LMTW('L', 'M', 'T', 'W');
constexpr FourCC LMT_CHUNK_MIOW('M', 'I', 'O', 'W');
constexpr FourCC LMT_CHUNK_LMTI('L', 'M', 'T', 'I');

// "TOOLSET_WIO_KEY": the key text the editor's chunks are enciphered with ("GaFeRuS TxQoMeL").
const std::string& LMT_WioFileKey();
// A fresh cipher per call, so every chunk starts a fresh cipher state; the length is unchanged.
void LMT_EncipherChunk(const uint8_t* plain, uint8_t* out, uint32_t length);
void LMT_DecipherChunk(const uint8_t* data, uint8_t* out, uint32_t length);
// True when bytes 0..2 are the tag and the u16 version at offset 5 is 1.
bool LMT_IsVersion1(const uint8_t* content, uint32_t length, const char* tag);

// Version handlers of the curve payload.
class C_LMTInfoFileData {
 public:
  explicit C_LMTInfoFileData(C_LMTCtrlCurveAgent* agent) : m_agent(agent) {}
  virtual ~C_LMTInfoFileData() = default;
  virtual int Write(uint8_t* plain, uint32_t length) = 0;
  virtual int Read(const uint8_t* plain, uint32_t length, bool scale, double f, bool* abnormal) = 0;

 protected:
  C_LMTCtrlCurveAgent* m_agent;
};

class C_LMTInfoFileDataV1_00 final : public C_LMTInfoFileData {
 public:
  using C_LMTInfoFileData::C_LMTInfoFileData;
  int Write(uint8_t* plain, uint32_t length) override;
  int Read(const uint8_t* plain, uint32_t length, bool scale, double f, bool* abnormal) override;
};

class C_LMTInfoFile {
 public:
  explicit C_LMTInfoFile(C_LMTCtrlCurveAgent* agent) : m_agent(agent) {}
  // The document-form payload size (0: nothing to write).
  uint32_t GetSize();
  // Serializes the agent (document form) and enciphers it into out; 0, 1 when memory runs out, 2 for a bad buffer.
  int Write(uint8_t* out, uint32_t length);
  // Deciphers, checks "WIO" version 1 (else 6) and reads the curves; *abnormal tells that the
  // payload pointed outside itself and the reading of pins stopped.
  int Read(const uint8_t* data, uint32_t length, bool scale, double f, bool* abnormal = nullptr);

 private:
  C_LMTCtrlCurveAgent* m_agent;
};
