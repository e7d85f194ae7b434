// Any file as the input of a pack run, as a packed file whose request forms are written, and as the request
// form the options file takes its speech channel from.
#include <string>

#include "backend/packer/packer_base.h"
#include "backend/packer/request_form_features.h"
#include "backend/packer/request_form_k720.h"
#include "backend/packer/request_form_q720.h"
#include "backend/packer/request_form_shared.h"
#include "fuzz/fuzz_file.h"
#include "platform/fs/fs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = FuzzFolder() + "/forms";
  pfs::CreateFolderTree(folder);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string packed = folder + "/In.pck";
  if (!pfs::WriteFileAtomic(packed, bytes)) return 0;
  PackedForm form;
  if (ReadPackedForm(packed.c_str(), form)) {
    WriteRequestFormK720(form, (folder + "/K.frm").c_str(), nullptr, 1);
    WriteRequestFormQ720(form, (folder + "/Q.frm").c_str(), nullptr);
  }
  std::string channel;
  SpeechChannelFromForm(packed.c_str(), channel);
  // The same bytes as a linked image and its .bin sibling.
  const std::string rom = folder + "/In.rom";
  pfs::WriteFileAtomic(rom, bytes);
  pfs::WriteFileAtomic(folder + "/In.bin", bytes);
  tagPackExtra extra{};
  C_CUStringList none;
  C_PackerK720 packer("K720A050", 0, &none, &none, &extra, 0);
  packer.PackImage(rom.c_str(), (folder + "/Out.pck").c_str(), 0x1400);
  return 0;
}
