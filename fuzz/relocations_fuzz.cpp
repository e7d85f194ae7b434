// The linker stand-in's relocation reader: a resource object made by the tool set's object writer whose
// relocation tables and expression table come from the input (offsets, widths, expression ranges, operators
// and symbol numbers as they come), linked into an image. Any table is applied or refused with an error.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "builder/tool_records.h"
#include "fuzz/fuzz_file.h"
#include "platform/fs/durable_write.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"
#include "resources/elf_object_file.h"

namespace {

using PFN_RunLink = int (*)(tagLinkParam*);

PFN_RunLink Linker() {
  static const PFN_RunLink link = [] {
    HMODULE m = LoadLibrary("K720Link.dll");
    return m ? reinterpret_cast<PFN_RunLink>(GetProcAddress(m, "RunLink")) : nullptr;
  }();
  return link;
}

// The input's bytes from at, zero past its end.
std::string Take(const uint8_t* data, size_t size, size_t& at, size_t count) {
  std::string out(count, '\0');
  for (size_t i = 0; i < count && at < size; ++i) out[i] = static_cast<char>(data[at++]);
  return out;
}

uint32_t U32(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PFN_RunLink link = Linker();
  if (!link || size < 2) return 0;
  const size_t relocCount = data[0] % 16, exprCount = data[1] % 32;
  size_t at = 2;
  C_ElfObjectFile object;
  if (object.StartObjectFile(0, "fuzz.asm", 1, 3) != 0) return 0;
  const int a = object.AddDataSection("TableA", 0), b = object.AddDataSection("TableB", 0);
  const std::string zeros(32, '\0');
  object.DataSection(a)->Append(zeros.data(), 32);
  object.DataSection(b)->Append(zeros.data(), 8);
  // Sections 4 and 5 in the file: after the null section and the name, string and symbol tables.
  object.WriteSymbol(1, "Local", 2, 0, 0, 4);
  object.WriteSymbol(3, "TableA", 0, 1, 32, 4);
  object.WriteSymbol(4, "TableB", 0, 1, 8, 5);
  object.WriteSymbol(5, "Seven", 7, 0, 0, kElfAbsoluteSection);
  for (size_t i = 0; i < relocCount; ++i) {
    const std::string entry = Take(data, size, at, kElfRelxeSize);
    object.Relocations(i % 2 ? b : a)->Append(entry.data(), entry.size());
  }
  std::vector<std::pair<uint32_t, uint32_t>> exprs;
  for (size_t i = 0; i < exprCount; ++i) {
    const std::string e = Take(data, size, at, kElfExprSize);
    exprs.emplace_back(U32(e, 0), U32(e, 4));
  }
  object.SetExpressions(exprs);
  const std::string folder = FuzzFolder() + "/";
  const std::string path = folder + "fuzz.obj";
  if (!pfs::WriteFileAtomic(path, object.BuildImage(), pfs::NameRule::CaseBlind, pfs::Durability::Regenerable))
    return 0;
  std::string inputs = path + std::string(2, '\0');
  std::string linked = folder + "fuzz.bin" + std::string(2, '\0');
  tagLinkParam r{};
  std::strcpy(r.chip, "K720A050");
  r.inputFiles = inputs.data();
  r.inputCount = 1;
  r.linkedName = linked.data();
  r.errorsAllowed = r.warningsAllowed = 100;
  link(&r);
  return 0;
}
