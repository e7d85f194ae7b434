// The chip packers and the pack run: inputs checked first, then the image and its .bin sibling patched
// (checksum word and trailer), the .otp sibling removed and the packed file written.
#include "backend/packer/packer_base.h"

#include <strings.h>

#include <cstring>
#include <memory>

#include "audio/resource_type.h"
#include "backend/packer/binary_file_identifier.h"
#include "backend/packer/chip_service_holder.h"
#include "backend/packer/packed_file_header.h"
#include "base/chip_info_loader.h"
#include "base/cu_ini_file.h"
#include "base/file_helpers.h"
#include "base/path_text.h"
#include "platform/fs/durable_write.h"
#include "platform/fs/fs.h"
#include "platform/sys/clock.h"
#include "resources/sp_cust_ver.h"

namespace {

// The smallest image with a head region, a checksum word and a trailer that do not overlap.
constexpr size_t kMinImageLength = 64 + 16;
// The program sum begins at this byte offset. Bytes 64 to 4095 enter neither sum, so a change
// there leaves the checksum word as it was.
constexpr size_t kProgramStart = 4096;

// A ROM word is 10 bits, high byte first and left-justified in its two bytes: 0x12 0xC0 gives
// 0x12C0 >> 6 = 75. The low six bits of the second byte are ignored.
unsigned RomWord(const uint8_t* b) { return ((static_cast<unsigned>(b[0]) << 8) | b[1]) >> 6; }

// The inverse of RomWord: 75 is stored as 0x12 0xC0. Higher bits of w are cut off and the six
// unused bits are written as 0.
void PutRomWord(uint8_t* b, unsigned w) {
  w &= 1023;
  b[0] = static_cast<uint8_t>(w >> 2);
  b[1] = static_cast<uint8_t>((w & 3) << 6);
}

// Swaps the extension after the last dot, but a dot in a folder name does not count: "a.b/rom"
// becomes "a.b/rom.bin".
std::string Sibling(const std::string& path, const char* ext) {
  const size_t slash = path.find_last_of("/\\");
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ext;
  return path.substr(0, dot) + ext;
}

}  // namespace

// Customer words 5 to 7: the first 6 characters of the code right-aligned, as three BCD pairs; characters
// other than digits count as 0.
void CustomerWords(const char* field, unsigned out[3]) {
  // Exactly six bytes are read, so the field needs no terminator but must be that long.
  char code[6];
  std::memcpy(code, field, 6);
  int end = 6;
  while (end > 0 && code[end - 1] == ' ') --end;
  // The code ends at its first blank, so "12 34 " counts as "12"; a blank field gives three zero
  // words.
  int lead = 0;
  while (lead < end && code[lead] != ' ') ++lead;
  char digits[6];
  std::memset(digits, '0', sizeof digits);
  std::memcpy(digits + (6 - lead), code, lead);
  // "1234" is padded to "001234" and gives 0x00, 0x12 and 0x34.
  for (int i = 0; i < 3; ++i) {
    const auto d = [](char c) { return (c >= '0' && c <= '9') ? c - '0' : 0; };
    out[i] = static_cast<unsigned>(d(digits[2 * i]) * 16 + d(digits[2 * i + 1]));
  }
}

std::string PackerFolder() { return GetModuleDirectory(1).GetString(); }

void ReadPackerVersion(uint32_t& first, uint32_t& second, uint32_t& third) {
  DWORD a = 0, b = 0, c = 0;
  // A missing or bad stamp gives 0.0.0 rather than whatever the numbers held.
  if (!ReadVersionStamp((PackerFolder() + "QIDE.cfg").c_str(), "IDESystem", "OVXVersion", &a, &b, &c)) a = b = c = 0;
  first = a;
  second = b;
  third = c;
}

// The lists are appended to the packer's own, but extra is kept as a pointer: the caller's block
// must outlive the packer, and GetExtraBlock writes into it.
C_PackerBase::C_PackerBase(const char* chip, int subType, I_CUStringList* inputs, I_CUStringList* outputs,
                           tagPackExtra* extra)
    : m_chip(chip), m_subType(subType), m_extra(extra) {
  m_inputs.Append(inputs);
  m_outputs.Append(outputs);
}

// Stamps the version into the caller's block and hands the same block back. A null block stays
// null, which makes PackImage stop before it changes a file.
tagPackExtra* C_PackerBase::GetExtraBlock(int& length) {
  uint32_t a, b, c;
  ReadPackerVersion(a, b, c);
  // Version 1.2.3 becomes 0x01020003: the third number has the low 16 bits to itself.
  if (m_extra) m_extra->word[3] = (a << 24) + (b << 16) + c;
  length = 16;
  return m_extra;
}

// Q720L chips belong here and not to C_PackerQ720. Sub-types 0 and 2 give 0x1400 and 0x1402, the
// codes WriteProjectTypeItem later tells apart; on false chipCode is left untouched.
bool C_PackerK720::MatchChip(const char* chip, int subType, uint32_t& chipCode) {
  if (!cu_text::StartsWithNoCase(chip, "K720") && !cu_text::StartsWithNoCase(chip, "Q720L")) return false;
  if (subType != 0 && subType != 2) return false;
  chipCode = 0x1400 + static_cast<uint32_t>(subType);
  return true;
}

// A multi-code chip without a part name gives an empty text, which FillHeader turns into a blank
// part field.
std::string C_PackerK720::GetPartChipName() {
  if (!m_multiCode) return m_chip.GetString();
  const char* part = GetMultiCodePartName(m_chip.GetString());
  return part ? part : "";
}

bool C_PackerQ720::MatchChip(const char* chip, int subType, uint32_t& chipCode) {
  if (!cu_text::StartsWithNoCase(chip, "Q720H") && !cu_text::StartsWithNoCase(chip, "Q720P")) return false;
  if (subType != 0 && subType != 2) return false;
  chipCode = 0x1500 + static_cast<uint32_t>(subType);
  return true;
}

// Takes two lookups: the chip's own section names its program-info section, and that one holds the
// pin count. The results are literals, so they stay valid after the ini object is gone.
const char* GetMultiCodePartName(const char* chip) {
  if (!chip || cu_text::StartsWithNoCase(chip, "K720C")) return nullptr;
  C_CUIniFile ini((PackerFolder() + "Partlore.cfg").c_str());
  if (!ini.Load()) return nullptr;
  const char* section = ini.GetString(chip, "ChipItemProgramInfoSection", 0, 0);
  if (!section) return nullptr;
  const int pins = ini.GetInt(section, "IOPinCount", 0);
  if (pins == 8) return "K720AM06";
  if (pins > 8) return "K720AM12";
  return nullptr;
}

// Any failed step gives 0, which FillHeader stores like a real id. The id is read while the
// object's reference is still held.
uint32_t C_PackerBase::GetChipID(const char* chip) {
  C_ChipInfoLoader loader;
  if (!chip || !loader.Load(nullptr, PackerFolder().c_str())) return 0;
  I_ChipInfoService* service = loader.GetService();
  I_ChipObject* object = service ? service->GetChip(chip) : nullptr;
  if (!object) return 0;
  const uint32_t id = static_cast<uint32_t>(object->GetChipId());
  object->Release();
  return id;
}

// Uses the first input and the first output alone; a chip or sub-type that does not match ends the
// run before any file is opened.
bool C_PackerBase::Pack() {
  uint32_t chipCode = 0;
  if (!MatchChip(m_chip.GetString(), m_subType, chipCode)) return false;
  return PackImage(m_inputs.GetAt(0), m_outputs.GetAt(0), chipCode) != 0;
}

// Expects a header that has been through Init, since fields skipped here keep the blanks set
// there.
void C_PackerBase::FillHeader(C_PackedFileHeader& header, uint32_t chipCode, uint32_t word8) {
  SYSTEMTIME now{};
  GetSystemTime(&now);
  uint32_t a, b, c;
  ReadPackerVersion(a, b, c);
  header.SetWord(8, word8);
  header.SetVersionText(GetPackerName(), a, b, c, now);
  int result = 0;
  const C_SpCustVer customer = C_SpCustVer::Read((PackerFolder() + "Spcust.ver").c_str(), &result);
  // The fields may fill their arrays without a terminator, hence the bounded lengths.
  if (result == C_SpCustVer::kRead)
    header.SetCustomerInfo(std::string(customer.name, strnlen(customer.name, sizeof customer.name)),
                           std::string(customer.code, strnlen(customer.code, sizeof customer.code)));
  header.SetWord(168, GetFamilyCode());
  header.SetWord(172, GetChipID(m_chip.GetString()));
  header.SetWord(176, chipCode);
  // The part name of the chip text after its first '-' (a chip-body suffix); blanks without a service or part.
  std::string chip = GetPartChipName();
  // "AB-K720A" is looked up as "K720A"; a text that starts with '-' is kept whole.
  const size_t dash = chip.find('-');
  if (dash != std::string::npos && dash != 0) chip = chip.substr(dash + 1);
  I_ChipSelectService* service = packer::GetChipInfoService();
  const char* part = service && !chip.empty() ? service->GetPartName(chip.c_str()) : nullptr;
  header.SetText(196, 16, part ? std::string(part).substr(0, 16) : std::string());
  header.SetWord(228, 0);
  header.SetText(234, 22, "");
}

int C_PackerBase::PackImage(const char* input, const char* output, uint32_t chipCode) {
  if (!input || !*input || !output || !*output) return 0;
  // Everything is checked before anything is patched or deleted.
  C_BinaryFileIdentifier id;
  if (id.Identify(input) != 0) return 0;
  std::string image;
  if (!pfs::ReadFileBytes(input, image) || image.size() < kMinImageLength) return 0;
  // When the input is itself the .bin file it must not be loaded and written a second time. A
  // separate one must be long enough too, because the patch uses offsets within it.
  const std::string bin = Sibling(input, ".bin");
  const bool sameBin = pfs::SamePathNoCase(pfs::ResolvePath(bin), pfs::ResolvePath(input));
  std::string binImage;
  if (!sameBin && (!pfs::ReadFileBytes(bin, binImage) || binImage.size() < kMinImageLength)) return 0;
  unsigned mode = 0;
  // Tests beforehand that the input can be replaced, so that this does not first show up at the
  // write; mode is not used further.
  if (!pfs::ReplaceableMode(pfs::SaveTarget(input, pfs::NameRule::CaseBlind), mode)) return 0;

  C_PackedFileHeader header;
  header.Init();
  FillHeader(header, chipCode, 0);
  int extraLength = 0;
  tagPackExtra* extra = GetExtraBlock(extraLength);
  if (!extra) return 0;

  SYSTEMTIME local{};
  GetLocalTime(&local);
  // The year 2031 is stored as 31. Minutes are left out, so packing again within the hour with the
  // same customer code yields the same words and rewrites nothing.
  unsigned trailer[8] = {static_cast<unsigned>(local.wYear - 2000), local.wMonth, local.wDay, local.wHour};
  // Reads the customer code field at offset 160, so FillHeader must have run.
  CustomerWords(reinterpret_cast<const char*>(header.Bytes()) + 160, trailer + 4);

  auto* bytes = reinterpret_cast<uint8_t*>(image.data());
  const size_t L = image.size();
  unsigned sumHead = 0, sumProgram = 0;
  // Stops at offset 60 because the word at 62 receives the checksum.
  for (size_t o = 0; o <= 60; o += 2) sumHead += RomWord(bytes + o);
  // Leaves out the 16 trailer bytes, so earlier packing does not alter the sum. An odd last byte
  // is skipped, and an image of 4112 bytes or less adds nothing.
  for (size_t o = kProgramStart; o + 1 < L - 16; o += 2) sumProgram += RomWord(bytes + o);
  // Makes head, program and checksum add up to 0 modulo 1024: a sum of 3000 gives 72, and 3072 is
  // 3 * 1024. Unsigned wrap-around does no harm, as 1024 divides its range.
  const unsigned check = (0u - (sumHead + sumProgram)) & 1023;
  unsigned balance = sumProgram;
  for (int i = 0; i < 7; ++i) balance += trailer[i] & 1023;
  // The last trailer word brings the program and the whole trailer to 0 modulo 1024: a balance of
  // 1100 gives 948.
  trailer[7] = (0u - balance) & 1023;
  uint8_t checkBytes[2], trailerBytes[16];
  PutRomWord(checkBytes, check);
  for (int i = 0; i < 8; ++i) PutRomWord(trailerBytes + 2 * i, trailer[i]);

  // Both files get the words computed from the input image; the trailer goes to the end of each
  // file's own length.
  const auto patch = [&](std::string& img) {
    std::memcpy(img.data() + 62, checkBytes, 2);
    std::memcpy(img.data() + img.size() - 16, trailerBytes, 16);
  };
  // An image that already carries these words (packed again without a new link) is left as it is.
  const auto patched = [&](std::string& img) {
    // Compare first: after the patch the two would always be equal.
    const bool same = std::memcmp(img.data() + 62, checkBytes, 2) == 0 &&
                      std::memcmp(img.data() + img.size() - 16, trailerBytes, 16) == 0;
    patch(img);
    return same;
  };
  if (!patched(image) && !pfs::WriteFileAtomic(input, image, pfs::NameRule::CaseBlind, pfs::Durability::Regenerable))
    return 0;
  // The sameBin test must come first, because binImage is then empty and cannot be patched.
  if (!sameBin && !patched(binImage) &&
      !pfs::WriteFileAtomic(bin, binImage, pfs::NameRule::CaseBlind, pfs::Durability::Regenerable))
    return 0;
  // Removed only after the image and its .bin are in place; having no .otp file is no error.
  const std::string otp = Sibling(input, ".otp");
  if (pfs::IsRegularFile(otp)) DeleteFile(otp.c_str());

  // The packed file holds the image as it now is on disk, then the extra block.
  return header.WritePackedFile(output, reinterpret_cast<const uint8_t*>(image.data()), image.size(),
                                reinterpret_cast<const uint8_t*>(extra), static_cast<size_t>(extraLength))
             ? 1
             : 0;
}
