// Resource objects: a damaged object read back, and any .rbf cut into ranges and assembled into an object
// that must read back whole. The first bytes of the input choose the chip family and the range sizes.
#include <cstdio>
#include <string>

#include "project/prj_stat_res_info.h"
#include "resources/convert_to_file.h"
#include "resources/res_bin_file_converter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  S_ObjImage img;
  ReadObjectImage(bytes, img);
  if (size < 4) return 0;
  const bool k720 = data[0] & 1;
  C_PrjStatResInfo record("/fuzz/in.wav", nullptr);
  record.SetType(data[0] & 2 ? 5 : 9);
  int ranges = 1 + data[1] % 4;
  for (int i = 0; i < ranges; ++i) {
    int length = static_cast<int>(data[2 + (i % 2)]) - 8;  // negative and empty ranges too
    record.AddAddrRange(("R" + std::to_string(i)).c_str(), 0, 0, 0, length);
  }
  FILE* fp = fmemopen(const_cast<uint8_t*>(data + 4), size - 4 ? size - 4 : 1, "rb");
  if (!fp) return 0;
  C_ConvertToObjFile writer("/fuzz/in.wav.oc", 0);
  int r = 0;
  if (k720) {
    C_ResBinFileConverterK720 conv(nullptr);
    r = conv.WriteResource(&record, fp, &writer, "K720A050");
  } else {
    C_ResBinFileConverter conv(nullptr);
    r = conv.WriteResource(&record, fp, &writer, "K722D");
  }
  std::fclose(fp);
  if (r == 1) {
    std::string image = writer.Assembler().BuildObjectImage("/fuzz/in.wav.oc", "/fuzz/in.wav.app", 0);
    if (!ReadObjectImage(image, img)) __builtin_trap();
  }
  return 0;
}
