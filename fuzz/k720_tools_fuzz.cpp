// The assembler stand-in's source reader and the linker stand-in's object readers (the text objects
// and the resource objects): the input is assembled as a source, then linked once as the object it
// made and once as an object file itself, with a resource object of its bytes beside it; then the
// input gets the head of a linked image.
#include <cstring>
#include <string>

#include "builder/tool_records.h"
#include "fuzz/fuzz_file.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"

namespace {

using PFN_RunAsm = int (*)(tagToolParam*);
using PFN_RunLink = int (*)(tagLinkParam*);

struct Tools {
  PFN_RunAsm runAsm = nullptr;
  PFN_RunAsm addHeadTail = nullptr;
  PFN_RunLink runLink = nullptr;
};

const Tools& Modules() {
  static const Tools tools = [] {
    Tools t;
    if (HMODULE a = LoadLibrary("K720Asm.dll")) {
      t.runAsm = reinterpret_cast<PFN_RunAsm>(GetProcAddress(a, "RunAsm"));
      t.addHeadTail = reinterpret_cast<PFN_RunAsm>(GetProcAddress(a, "AddHeadTail"));
    }
    if (HMODULE l = LoadLibrary("K720Link.dll")) t.runLink = reinterpret_cast<PFN_RunLink>(GetProcAddress(l, "RunLink"));
    return t;
  }();
  return tools;
}

void Link(const Tools& t, const std::string& inputs, int count, const std::string& linked) {
  std::string multi = inputs + std::string(1, '\0');
  std::string name = linked + std::string(2, '\0');
  tagLinkParam r{};
  std::strcpy(r.chip, "K720A050");
  r.inputFiles = multi.data();
  r.inputCount = count;
  r.linkedName = name.data();
  r.errorsAllowed = r.warningsAllowed = 100;
  t.runLink(&r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Tools& t = Modules();
  if (!t.runAsm || !t.runLink) return 0;
  FuzzFile source(data, size, ".asm");
  if (!source.ok()) return 0;
  const std::string folder = FuzzFolder() + "/";
  std::string object = folder + "input.obj";
  tagToolParam r{};
  std::strcpy(r.chip, "K720A050");
  std::strncpy(r.source, source.path(), sizeof(r.source) - 1);
  std::strncpy(r.output, object.c_str(), sizeof(r.output) - 1);
  std::string include = folder;
  r.includeFolders = include.data();
  r.errorsAllowed = r.warningsAllowed = 100;
  DeleteFile(object.c_str());
  if (t.runAsm(&r)) Link(t, object, 1, folder + "made.bin");
  // The input itself as the linker's inputs: a text object and a resource object.
  std::string raw = folder + "raw.obj";
  pfs::WriteFileAtomic(raw, std::string(reinterpret_cast<const char*>(data), size));
  Link(t, raw + std::string(1, '\0') + raw, 2, folder + "raw.bin");
  // The input as a linked file whose head is written.
  if (t.addHeadTail) {
    tagToolParam h{};
    std::strncpy(h.output, raw.c_str(), sizeof(h.output) - 1);
    t.addHeadTail(&h);
  }
  return 0;
}
