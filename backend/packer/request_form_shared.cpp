// Request forms: the packed file read back, the chip item of its chip ID, sums and the shared sections.
#include "backend/packer/request_form_shared.h"

#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/chip_info_loader.h"
#include "base/cu_ini_file.h"
#include "base/path_text.h"
#include "base/text_utils.h"
#include "platform/fs/fs.h"

namespace {


// Walks List1, List2 and so on, and in each section they name ChipItem1, ChipItem2 and so on. The
// first missing number ends its level, so entries after a gap are not seen. A visitor that returns
// true stops the whole walk, not just the current list.
template <class Visit>
void ForEachChipItem(C_CUIniFile& ini, Visit visit) {
  char key[32];
  for (int i = 1;; ++i) {
    std::snprintf(key, sizeof key, "List%d", i);
    const char* list = ini.GetString("Chip_Item_List", key, 0, 0);
    if (!list) return;
    const std::string section = list;
    for (int j = 1;; ++j) {
      // The buffer is shared with the outer loop, which is fine because that loop builds its key
      // anew on each pass.
      std::snprintf(key, sizeof key, "ChipItem%d", j);
      const char* item = ini.GetString(section.c_str(), key, 0, 0);
      if (!item) break;
      if (visit(cu_text::Trimmed(item))) return;
    }
  }
}

// The folder is cut off first, so a dot in a folder name cannot be taken for the extension. Only
// the last extension goes: "d/a.b.obj" gives "a.b".
std::string FileTitle(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// Replaces the extension or, when the file name has none, appends ext: "x.y/form" with ".bin"
// becomes "x.y/form.bin".
std::string WithExtension(const std::string& path, const char* ext) {
  const size_t slash = path.find_last_of("/\\");
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ext;
  return path.substr(0, dot) + ext;
}

}  // namespace

// Measures with one vsnprintf and writes with a second one on the copied argument list, since the
// first pass uses up args. A formatting error gives an empty string.
std::string FormFormat(const char* format, ...) {
  va_list args, again;
  va_start(args, format);
  va_copy(again, args);
  // Sized to the text, so a long file name is never cut.
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

// Fills the form step by step, so after false only some fields are set and the form must not be
// used. On success image points into the data held by form.id and is good only as long as that
// data is.
bool ReadPackedForm(const char* path, PackedForm& form) {
  form.path = path ? path : "";
  if (form.id.Identify(path) < 0 || !IsQFHeader(form.id.GetHeader())) return false;
  // The header's data length is the image and the extra block; the file must hold exactly them and the sums.
  const uint32_t data = HeaderWord(form.id.GetHeader(), 192);
  // The minimum of 32 is the 16-byte extra block plus the 16-byte trailer that ends the image;
  // without it the trailer would be read from before the image. With data 8208 the file must have
  // 8468 bytes, and the image is 8192. The sum is done in 64 bits so that a huge length cannot
  // wrap and match.
  if (data < 16 + 16 || static_cast<int64_t>(data) + 256 + 4 != form.id.GetFileSize()) return false;
  uint16_t sum = 0;
  if (form.id.VerifyFileSum(sum) != 1) return false;
  form.fileSum = sum;
  const uint8_t* all = form.id.GetData();
  if (!all) return false;
  // GetData points past the start of the file by the data offset; going back by that much lets the
  // fixed 256-byte header be skipped from a known place.
  const uint8_t* file = all - form.id.GetDataOffset();
  form.image = file + 256;
  form.imageLength = static_cast<int>(data - 16);
  std::memcpy(&form.extra, form.image + form.imageLength, sizeof form.extra);
  const uint8_t* t = form.image + form.imageLength - 16;
  // Each trailer value is ten bits, stored in the high end of a big-endian byte pair: bytes 12H
  // and C0H give 48H + 3 = 4BH.
  for (int i = 0; i < 8; ++i) form.trailer[i] = (static_cast<unsigned>(t[2 * i]) << 2) | (t[2 * i + 1] >> 6);
  return true;
}

// Returns the first item whose ChipItemID matches, so with duplicate IDs the order of the lists
// decides. Items with a missing or unreadable ID are passed over, and an empty result means that
// nothing was found or the file did not load.
std::string FindChipItemByID(uint32_t chipId) {
  C_CUIniFile ini((PackerFolder() + "Partlore.cfg").c_str());
  if (!ini.Load()) return std::string();
  std::string found;
  ForEachChipItem(ini, [&](const std::string& item) {
    const char* value = ini.GetString(item.c_str(), "ChipItemID", 0, 0);
    int number = 0;
    if (value && ParseNumber(cu_text::Trimmed(value).c_str(), number) && static_cast<uint32_t>(number) == chipId) {
      found = item;
      return true;
    }
    return false;
  });
  return found;
}

bool IsListedChipItem(const std::string& name) {
  C_CUIniFile ini((PackerFolder() + "Partlore.cfg").c_str());
  if (!ini.Load()) return false;
  bool listed = false;
  // The assignment is also the return value, so the walk stops at the first match and listed keeps
  // the answer.
  ForEachChipItem(ini, [&](const std::string& item) { return listed = strcasecmp(item.c_str(), name.c_str()) == 0; });
  return listed;
}

// Adds the upper ten bits of each big-endian byte pair, the same packing as in the trailer. An odd
// last byte is ignored, and the sum is cut to 16 bits.
uint16_t SumRomWords10(const uint8_t* data, int bytes) {
  unsigned sum = 0;
  for (int i = 0; i + 1 < bytes; i += 2) sum += ((static_cast<unsigned>(data[i]) << 8) | data[i + 1]) >> 6;
  return static_cast<uint16_t>(sum);
}

// The test comes before the cast, because a negative length would turn into a huge size_t.
uint16_t SumBytes16(const uint8_t* data, int length) {
  return length > 0 ? ByteSum16(data, static_cast<size_t>(length)) : 0;
}

// Valid are ports 0 to 5 with bits 0 to 3; anything else gives "Unknown".
std::string GetBPPinName(int port, int bit) {
  if (port < 0 || port > 5 || bit < 0 || bit > 3) return "Unknown";
  return FormFormat("BP%d.%d", port, bit);
}

const char* GetNoteName(int note) {
  static const char* const kNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  return note >= 0 && note < 12 ? kNames[note] : "None";
}

// The image length n is in bytes while the printed addresses are in words, hence the n / 2. The
// lines that start at 800H stand for byte 4096 onward.
void WriteChecksumSections(const PackedForm& f, const FormWriter& all) {
  const int n = f.imageLength;
  all("\n");
  all("            Checksum Information: \n");
  // Sums words 0 to 1EH (62 bytes) and then 800H up to the trailer, whose 16 bytes are left out.
  // For n = 8192 the last word summed is 4096 - 9 = FF7H. An image that does not reach past 800H
  // adds only the first part. Cutting the partial sums to 16 bits does no harm, as only the low
  // ten bits are kept.
  const unsigned rom = (SumRomWords10(f.image, 62) + (n - 16 > 4096 ? SumRomWords10(f.image + 4096, n - 16 - 4096) : 0)) &
                       0x3FF;
  all(FormFormat("               Program ROM Code Checksum: %03X (0~1EH 800H~%XH)\n", rom, n / 2 - 9));
  const std::string title = FileTitle(f.path);
  C_BinaryFileIdentifier bin;
  const std::string binPath = WithExtension(f.path, ".bin");
  // The line appears only when a ".bin" file beside the packed file can be identified and gives
  // data; otherwise it is left out without an error.
  if (bin.Identify(binPath.c_str()) >= 0)
    if (const uint8_t* d = bin.GetData())
      all(FormFormat("               %s.bin Binary Code Checksum: %04X (0~%XH)\n", title.c_str(),
                     SumBytes16(d, bin.GetDataLength()), n / 2 - 1));
  const unsigned s = f.fileSum;
  // Adds the two bytes of the sum to the sum itself: 1234H gives 1234H + 12H + 34H = 127AH.
  all(FormFormat("               %s.obj file Checksum: %04X \n\n", title.c_str(), (s + (s >> 8) + (s & 255)) & 0xFFFF));
  const unsigned* w = f.trailer;
  // The last value keeps all ten bits, printed as one digit for the top two and two digits for the
  // rest: 2A5H prints as "2A5". The others show their low eight bits.
  all(FormFormat("            Check Series ID : %02X%02X%02X%02X%02X%02X%02X%X%02X  \n", w[0] & 0xFF, w[1] & 0xFF,
                 w[2] & 0xFF, w[3] & 0xFF, w[4] & 0xFF, w[5] & 0xFF, w[6] & 0xFF, w[7] >> 8, w[7] & 0xFF));
  // The first value counts years from 2000; the minutes are fixed text, since the trailer values
  // used here go no finer than the hour.
  all(FormFormat("               %d/%02d/%d %d:00", static_cast<int>(w[0]) + 2000, w[1], w[2], w[3]) +
      FormFormat("    Customer ID: %02X%02X%02X", w[4], w[5], w[6]) +
      FormFormat("    Checksum: %03X (800H~%XH)\n\n", w[7], n / 2 - 1));
}

// The used size comes from the ".map" file and the total from the chip information. Each stays 0
// when its source is not available, and the line is printed in any case.
void WriteRomLine(const PackedForm& f, const std::string& chipItem, const FormWriter& all) {
  int used = 0;
  if (FILE* map = pfs::OpenFile(WithExtension(f.path, ".map"), "rt")) {
    std::string line;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, map)) {
      line = buf;
      if (line.find("Total size of used memory") == std::string::npos) continue;
      // The number inside the parenthesis that follows the text.
      const size_t open = line.size() > 20 ? line.find('(', 20) : std::string::npos;
      // Skips the parenthesis and the one character after it, so "( 4660)" yields 4660. The size
      // test keeps substr within the line.
      if (open != std::string::npos && open + 2 <= line.size()) {
        std::string rest = line.substr(open + 2);
        rest = rest.substr(0, rest.find(')'));
        rest.erase(0, rest.find_first_not_of(" \t\r"));
        used = std::atoi(rest.c_str());
      }
      // Only the first line with the text counts, even if no number could be taken from it.
      break;
    }
    std::fclose(map);
  }
  int total = 0;
  C_ChipInfoLoader loader;
  if (loader.Load(nullptr, PackerFolder().c_str()))
    if (I_ChipInfoService* service = loader.GetService())
      if (I_ChipObject* chip = service->GetChip(chipItem.c_str())) {
        int high = 0, low = 0;
        chip->GetProgramStart(&high, &low);
        // The space before the program start does not count as usable: a size of 32768 with high 0
        // and low 2048 gives 30720.
        total = chip->GetRomSize() - (high * 65536 + low);
        chip->Release();
      }
  all(FormFormat("               Used ROM/Total ROM: %d/%d(words)\n\n", used, total));
}

// The version parts print in hex, the first padded with a blank: versions 1, 2 and 3 with code
// "AB" and sum 1234H give "v 1.02.003_AB_1234".
void WriteSoftwareLine(const PackedForm& f, const FormWriter& all) {
  const C_BinaryFileIdentifier& id = f.id;
  const std::string code = cu_text::Trimmed(std::string(reinterpret_cast<const char*>(id.GetHeader()) + 160, 8));
  all(FormFormat("            S/W:v%2X.%02X.%03X_%s_%04X\n", id.GetFirstVersion(), id.GetSecondVersion(),
                 id.GetThirdVersion(), code.c_str(), f.fileSum));
}

// The setting holds two numbers in tenths of a volt, split by a comma or semicolon: "22,36" prints
// as 2.2~3.6. If the file, the entry, the separator or either number is missing or unreadable, the
// line is left out.
void WriteWorkingVoltage(const std::string& chipItem, const FormWriter& all) {
  C_CUIniFile ini((PackerFolder() + "ChipSelectInfo.cfg").c_str());
  if (!ini.Load()) return;
  const char* value = ini.GetString(chipItem.c_str(), "Voltage", 0, 0);
  if (!value) return;
  const std::string v = value;
  const size_t split = v.find_first_of(",;");
  if (split == std::string::npos) return;
  int low = 0, high = 0;
  if (!ParseNumber(cu_text::Trimmed(v.substr(0, split)).c_str(), low) || !ParseNumber(cu_text::Trimmed(v.substr(split + 1)).c_str(), high))
    return;
  all(FormFormat("            Working Voltage: %d.%d~%d.%d Volts\n", low / 10, low % 10, high / 10, high % 10));
}

// The entries are written in table order, and each carries its own line end, because the writer
// adds none.
void WriteClosingBlock(const FormWriter& all) {
  const char* const kLines[] = {
      "            ===========================================================\n\n",
      "            CUSTOMER'S   SIGNATURE:____________________DATE________\n\n",
      "            Sarvek REPRESENTATIVE:____________________DATE________\n\n",
      "            ===========================================================\n\n",
      "            Quantity Information :\n\n",
      "            MFQ Q'TY :________________  Order Q'TY :_______________\n\n",
      "            Write down the reason if order Q'TY < MFG Q'TY :\n\n",
      "            -----------------------------------------------------------\n",
      "\n",
      "            Note:\n",
      "              Indemnification :\n",
      "              (Company) shall indemnify and hold harmless Sarvek Technology Corporation\n",
      "              (Sarvek) against every claim of a third party arising from the code,\n",
      "              the resources or the designs that (Company) supplies for this\n",
      "              product, and against the costs, damages and fees that such a claim\n",
      "              brings, including claims that the product infringes a patent, a\n",
      "              copyright, a trade mark or another right of a third party.\n",
      "              (Company) shall notify Sarvek in writing within one week after it\n",
      "              learns of such a claim.\n",
      "\n",
      "              IC mask retention :\n",
      "              The IC mask of this product stays in the inventory of Sarvek as long\n",
      "              as regular orders of the product come in every year.\n",
      "              A mask for which no order has come in for two consecutive years may\n",
      "              be disposed of by Sarvek without further notice.\n",
      "              (Company) may ask in writing, before the two years have passed, that\n",
      "              the mask be kept; Sarvek then keeps it for one or two more years as\n",
      "              agreed.\n",
      "              Orders of a product whose mask has been disposed of need a new mask,\n",
      "              whose costs (Company) bears.\n",
      "              Sarvek is not liable for any loss that (Company) suffers from the\n",
      "              disposal of a mask under these terms.\n",
      "              This note forms part of every order of the product and holds for\n",
      "              every mask that Sarvek makes for (Company) and keeps\n",
      "              in our warehouse.\n",
  };
  for (const char* l : kLines) all(l);
}
