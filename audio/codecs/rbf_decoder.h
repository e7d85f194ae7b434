// Opens and decodes RBF resource binaries: magic, 16-bit sample rate, then the data of one chip coding.
#pragma once

#include <memory>
#include <vector>

#include "audio/codecs/rbf_decoder_base.h"

class C_WavData;

constexpr DWORD kRbfHeaderSize = 6;
constexpr DWORD kRbfRateOffset = 4;  // the 16-bit sample rate after the magic

class C_RBFDecoder {
 public:
  // The decoder whose magic the four bytes carry (tried in the order MDM, APM, E2A, K720 MPM, MD4, MDR), or null.
  static std::unique_ptr<C_RBFDecoderBase> CreateDecoderFor(const BYTE magic[4]);

  // Finds the decoder; with the load flag measures the data and sets the sound's format.
  // False for an unreadable file, an unknown magic, or (with the load flag) data that does not measure.
  static bool OpenFile(LPCSTR path, bool load, C_WavData* data);
  // Decodes the whole file into the sound: samples, format and the events found in the data.
  static bool LoadFile(LPCSTR path, C_WavData* data);

  // The same on bytes in memory (the whole file); the decoded 16-bit words and the events come back.
  static bool DecodeBytes(const std::vector<BYTE>& file, std::vector<BYTE>& samples, std::vector<S_RbfEvent>& events,
                          WORD& rate, WORD& bits, DWORD& formatFlag);
};
