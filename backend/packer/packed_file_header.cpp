// The packed file's header fields and the file itself with its data and file sums.
#include "backend/packer/packed_file_header.h"

#include <cstdio>
#include <cstring>

#include "base/safe_file.h"
#include "platform/sys/clock.h"
#include "platform/sys/environment.h"

// Fills the header in memory and writes it ahead of one or two data blocks, with two 16-bit sums
// at the end. Init has to run before the other setters because it clears all fields.
// WritePackedFile sets the name, length and time itself and only then sums the header, so the file
// sum covers the bytes that are really written. Numbers are stored low byte first; texts are
// padded with blanks and have no terminator.
void C_PackedFileHeader::SetWord(int offset, uint32_t v) {
  for (int i = 0; i < 4; ++i) m_bytes[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

void C_PackedFileHeader::SetText(int offset, int width, const std::string& text) {
  std::memset(m_bytes + offset, ' ', width);
  // A longer text is cut at the width, which protects the field behind it.
  std::memcpy(m_bytes + offset, text.data(), std::min<size_t>(text.size(), width));
}

void C_PackedFileHeader::Init() {
  std::memset(m_bytes, 0, sizeof m_bytes);
  std::memcpy(m_bytes, "QF  ", 4);
  SetWord(4, kQFHeaderSize);
  SetText(12, 28, "Sarvek Technology Corp.");
  SetText(40, 64, "");
  SetText(104, 16, "");
  SetText(120, 16, "");
  SetText(136, 24, "");
  SetText(160, 8, "");
  SetText(196, 16, "");
  SetText(234, 22, "");
  SetWord(188, 256);
  SetUserName();
}

void C_PackedFileHeader::SetUserName() {
  char name[101] = {};
  // One less than the array, so the last byte stays zero and the name is terminated.
  DWORD size = sizeof name - 1;
  if (GetUserName(name, &size)) SetText(212, 16, std::string(name).substr(0, 16));
  else SetText(212, 16, "");
}

void C_PackedFileHeader::SetVersionText(const char* packerName, uint32_t first, uint32_t second, uint32_t third,
                                        const SYSTEMTIME& d) {
  char text[256];
  // Versions are printed in hexadecimal: 0x12 and 0x5 give "Ver.12.05".
  std::snprintf(text, sizeof text, "%s, Ver.%X.%02X - %u/%u/%u", packerName, first & 0xFFFFu, second & 0xFFFFu,
                d.wMonth, d.wDay, d.wYear);
  SetText(40, 64, text);
  m_bytes[180] = static_cast<uint8_t>(first);
  m_bytes[181] = static_cast<uint8_t>(first >> 8);
  m_bytes[182] = static_cast<uint8_t>(second);
  m_bytes[183] = static_cast<uint8_t>(second >> 8);
  SetWord(184, third);
}

void C_PackedFileHeader::SetCustomerInfo(const std::string& name, const std::string& code) {
  SetText(136, 24, name.substr(0, 24));
  SetText(160, 8, code.substr(0, 8));
}

void C_PackedFileHeader::SetDateTime() {
  SYSTEMTIME t{};
  // This is UTC, not local time.
  GetSystemTime(&t);
  char text[40];
  // Ten characters of date and six of time fill the 16-byte field exactly, with no room for a
  // blank between them.
  std::snprintf(text, sizeof text, "%02u/%02u/%04u%02u%02u%02u", t.wMonth, t.wDay, t.wYear, t.wHour, t.wMinute,
                t.wSecond);
  SetText(104, 16, std::string(text).substr(0, 16));
}

std::string PackedFileNameField(const char* path) {
  std::string p = path ? path : "";
  const size_t slash = p.find_last_of("/\\");
  const std::string file = slash == std::string::npos ? p : p.substr(slash + 1);
  if (file.size() <= 16) return file;
  const size_t dot = file.rfind('.');
  const std::string name = dot == std::string::npos ? file : file.substr(0, dot);
  const std::string ext = dot == std::string::npos ? std::string() : file.substr(dot);
  // Twelve characters of name and four of extension, dot included, make up the 16:
  // "averylongproject.bin" becomes "averylongpro.bin".
  return name.substr(0, 12) + ext.substr(0, 4);
}

void C_PackedFileHeader::SetNameField(const char* output) { SetText(120, 16, PackedFileNameField(output)); }

bool C_PackedFileHeader::WritePackedFile(const char* output, const uint8_t* data, size_t length, const uint8_t* second,
                                         size_t secondLength) {
  if (!output || !*output) return false;
  cu_file::C_AtomicOutput out;
  if (!out.Open(output, "wb", pfs::Durability::Regenerable)) return false;
  SetNameField(output);
  SetWord(192, static_cast<uint32_t>(length + (second ? secondLength : 0)));
  SetDateTime();
  uint16_t dataSum = ByteSum16(data, length);
  // Sums wrap at 65536, so adding the sums of the two blocks equals the sum over both in one run.
  if (second) dataSum = static_cast<uint16_t>(dataSum + ByteSum16(second, secondLength));
  // The data sum's own two bytes stand before the file sum in the file and have to be counted too:
  // a data sum of 0x1234 adds 0x34 + 0x12 = 0x46. VerifyFileSum expects the sum of everything but
  // the last two bytes.
  const uint16_t fileSum = static_cast<uint16_t>(dataSum + ByteSum16(m_bytes, sizeof m_bytes) + (dataSum & 0xFF) +
                                                 (dataSum >> 8));
  const uint8_t sums[4] = {static_cast<uint8_t>(dataSum), static_cast<uint8_t>(dataSum >> 8),
                           static_cast<uint8_t>(fileSum), static_cast<uint8_t>(fileSum >> 8)};
  FILE* f = out.File();
  const auto put = [f](const uint8_t* p, size_t n) {
    // Chunks of at most 32768 bytes.
    for (size_t done = 0; done < n;) {
      const size_t chunk = std::min<size_t>(n - done, 32768);
      if (std::fwrite(p + done, 1, chunk, f) != chunk) return false;
      done += chunk;
    }
    return true;
  };
  if (!put(m_bytes, sizeof m_bytes) || !put(data, length) || (second && !put(second, secondLength)) || !put(sums, 4)) {
    out.Abort();
    return false;
  }
  return out.Commit();
}
