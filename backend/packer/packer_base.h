// C_PackerBase and the two chip packers: the chip code of a chip and project sub-type, and the pack run
// that checksums the linked ROM image, writes its trailer and wraps it into the packed file.
#pragma once

#include <cstdint>
#include <string>

#include "base/cu_string.h"
#include "base/cu_string_list.h"

struct tagPackExtra {
  uint32_t word[4];  // mask-option bits, system clock, synthesis-library flag, version word
};
static_assert(sizeof(tagPackExtra) == 16, "the extra block is appended to the image as it is");

// The builder's arguments (native pointers).
struct tagPackArgs {
  void* host;
  char chip[64];
  char project[256];
  const char* input;
  void* unused;
  const char* output;
  int32_t value1;
  int32_t value2;
  tagPackExtra* extra;
};

class C_PackedFileHeader;

class C_PackerBase {
 public:
  C_PackerBase(const char* chip, int subType, I_CUStringList* inputs, I_CUStringList* outputs, tagPackExtra* extra);
  virtual ~C_PackerBase() = default;
  virtual const char* GetPackerName() = 0;
  virtual uint32_t GetFamilyCode() = 0;
  virtual bool MatchChip(const char* chip, int subType, uint32_t& chipCode) = 0;
  virtual tagPackExtra* GetExtraBlock(int& length);
  virtual std::string GetPartChipName() { return m_chip.GetString(); }

  bool Pack();
  int PackImage(const char* input, const char* output, uint32_t chipCode);
  void FillHeader(C_PackedFileHeader& header, uint32_t chipCode, uint32_t word8);
  static uint32_t GetChipID(const char* chip);

 protected:
  C_CUString m_chip;
  int m_subType;
  tagPackExtra* m_extra;
  C_CUStringList m_inputs;
  C_CUStringList m_outputs;
};

class C_PackerK720 : public C_PackerBase {
 public:
  C_PackerK720(const char* chip, int subType, I_CUStringList* inputs, I_CUStringList* outputs, tagPackExtra* extra,
               int multiCode)
      : C_PackerBase(chip, subType, inputs, outputs, extra), m_multiCode(multiCode) {}
  const char* GetPackerName() override { return m_multiCode ? "K720 Multi Code Packer" : "K720 Packer"; }
  uint32_t GetFamilyCode() override { return 0x1400; }
  bool MatchChip(const char* chip, int subType, uint32_t& chipCode) override;
  std::string GetPartChipName() override;

 private:
  int m_multiCode;
};

class C_PackerQ720 : public C_PackerBase {
 public:
  using C_PackerBase::C_PackerBase;
  const char* GetPackerName() override { return "Q720 Packer"; }
  uint32_t GetFamilyCode() override { return 0x1500; }
  bool MatchChip(const char* chip, int subType, uint32_t& chipCode) override;
};

// "K720AM06" or "K720AM12" by the IO pin count of the chip's program-info section; null otherwise.
const char* GetMultiCodePartName(const char* chip);
// The three numbers of "OVXVersion" in "QIDE.cfg" beside the library; 0 when the stamp is missing or bad.
void ReadPackerVersion(uint32_t& first, uint32_t& second, uint32_t& third);
// The trailer's customer words from the 6 first characters of the header's customer code.
void CustomerWords(const char* field, unsigned out[3]);
// The library's own folder, with a trailing separator.
std::string PackerFolder();
