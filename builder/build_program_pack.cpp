// Packing of a program's linked file, its request forms and the project's options file, through the
// packer module the shell names for the chip.
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/chip_prop_loader.h"
#include "base/cu_string.h"
#include "base/file_helpers.h"
#include "base/messages.h"
#include "builder/build_k720.h"
#include "builder/build_strings.h"
#include "builder/tool_records.h"
#include "interfaces/svide.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"

namespace {

// Loads the packer module that belongs to the chip and calls its exported entries to pack a linked
// file, write the request forms and write the project's options file. Packing and options writing
// both get the module from LoadPacker, look their entry up by name, fill the arguments from the
// builder's state and free the module before they return, so no pointer into the module may be
// kept afterwards. GetProcAddress checks no types, so these signatures have to agree with the
// module's exports.
typedef int (*PFN_DoPack)(tagPackParam* args, int multiCode);
typedef int (*PFN_WriteRequestForm)(const char* packed, const char* form, void* info, int multiCode);
typedef int (*PFN_WriteOptionsToFile)(const char* chip, const char* output, void* info, int multiCode,
                                      const int32_t* block, int projectType, const char* form);

// Only a dot behind the last slash of either kind starts an extension: "out/demo.bin" becomes
// "out/demo", while "out.v1/demo" stays whole. Null gives an empty string.
std::string WithoutExtension(const char* path) {
  std::string s = path ? path : "";
  size_t dot = s.find_last_of('.');
  size_t slash = s.find_last_of("/\\");
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) s.erase(dot);
  return s;
}

// The request forms of the chip's attached items listed under the key.
std::vector<std::string> AttachedForms(const char* chip, const char* key, const std::string& base) {
  // The names are only composed here, not looked up on disk: base "out/demo" and an AppendName of
  // "X1" give "out/demo_X1.frm". Items without an AppendName are passed over, and a chip without
  // the list gives an empty result.
  std::vector<std::string> out;
  I_ItemProperty* item = GetChipItemProperty(chip);
  int n = 0;
  I_ItemProperty** list = item ? item->GetItemList(key, &n) : nullptr;
  for (int i = 0; list && i < n; ++i) {
    const char* append = list[i] ? list[i]->GetString("AppendName") : nullptr;
    if (append && *append) out.push_back(base + "_" + append + ".frm");
  }
  return out;
}

}  // namespace

// Null means there is nothing to pack with: not a program project, no locator, no path or a failed
// load. Otherwise the caller holds the module and must call FreeLibrary on each way out.
HMODULE C_K720Pack::LoadPacker() {
  if (!m_builder.IsProgramProject() || !m_builder.m_pProject) return nullptr;
  // The shell names the chip's packer; a name without a folder is found the platform's way.
  svide::I_ToolLocator* locator = m_builder.m_pProject->GetPackerLocator();
  const char* path = locator ? locator->GetModulePath(m_builder.m_chipName.GetString()) : nullptr;
  if (!path || !*path) return nullptr;
  return LoadLibrary(path);
}

// Returns 0 on failure, 1 when the packed file is already up to date, and otherwise the packer's
// own nonzero result.
int C_K720Pack::PackAndWriteRequestForms(int force, const char* linked, const char* packed, int errorsAllowed,
                                         int warningsAllowed, int value) {
  if (!m_builder.IsProgramProject() || !linked || !packed) return 0;
  // Without settings the forms are wanted, just as with target type 0.
  const bool formsWanted = !(m_builder.m_pSettings && m_builder.m_pSettings->GetTargetType() != 0);
  // A target that is the linked file itself is not a packed image and gets no request form.
  const bool packs = !pfs::SamePathNoCase(linked, packed);
  // The up-to-date test and the writer must use this same name, or a missing form would go
  // unnoticed.
  const std::string mainForm = WithoutExtension(packed) + ".frm";
  // Up to date only with its request form: a form the last build failed to write is written again.
  if (!force && pfs::IsRegularFile(packed) && !IsFileNewer(linked, packed) &&
      (!formsWanted || !packs || (pfs::IsRegularFile(mainForm) && !IsFileNewer(packed, mainForm.c_str()))))
    return 1;
  HMODULE module = LoadPacker();
  if (!module) return 0;
  auto pack = reinterpret_cast<PFN_DoPack>(GetProcAddress(module, "DoPack"));
  if (!pack) {
    FreeLibrary(module);
    return 0;
  }
  C_CUString major, minor, build, library;
  // The number goes into the pack record; the text parts serve the message only, which is left out
  // when the version is 0.
  int version = m_builder.GetSynthLibVersion(&major, &minor, &build, &library);
  if (version)
    m_builder.Info(IDS_BUILD_SYNTH_LIB_VERSION, library.GetString(), major.GetString(), minor.GetString(),
                   build.GetString());
  tagPackParam record;
  m_builder.FillPackParam(&record, linked, packed, version, errorsAllowed, warningsAllowed, value);
  // Only the low 16 bits count, so a return of 0x10000 is a failure too.
  int result = pack(&record, m_builder.m_buildOptions.m_bEnableMultiCode) & 0xFFFF;
  if (!result) {
    if (pfs::IsRegularFile(packed)) m_builder.Error(IDS_BUILD_PACKING, packed);
    m_builder.PostText(kOutputError, "Packing Obj file failed!!");
    FreeLibrary(module);
    return 0;
  }
  // The packer's result alone does not prove that the file exists. If it is absent, no form is
  // written, and for a real packed target the missing form then fails the build.
  bool present = pfs::IsRegularFile(packed);
  if (present) m_builder.Info(IDS_BUILD_PACKING, packed);
  if (!formsWanted) {
    m_builder.Info(IDS_BUILD_USE_RELEASE);
  } else {
    auto write = reinterpret_cast<PFN_WriteRequestForm>(GetProcAddress(module, "WriteRequestForm"));
    if (!write) {
      FreeLibrary(module);
      return 0;
    }
    std::string base = WithoutExtension(packed);
    const char* chip = m_builder.m_chipName.GetString();
    if (m_builder.m_pProject) {
      // These entries leave the project before the writer runs, so they are gone even if writing
      // fails.
      m_builder.m_pProject->RemoveFile((base + "_AQ20.frm").c_str(), -1, -1);
      m_builder.m_pProject->RemoveFile((base + "_AQ05.frm").c_str(), -1, -1);
      for (const std::string& form : AttachedForms(chip, "OVXAttachedChipList", base))
        m_builder.m_pProject->RemoveFile(form.c_str(), -1, -1);
    }
    const int written =
        present ? write(packed, mainForm.c_str(), m_builder.m_pStatOwner, m_builder.m_buildOptions.m_bEnableMultiCode)
                : 0;
    // When linked and packed are the same path, a missing form is no error and the pack result is
    // still returned.
    if (!written && packs) {
      // The old forms stay whole (the writer replaces them only when all were written); the build fails.
      m_builder.PostText(kOutputError, ("Writing request form " + mainForm + " failed!!").c_str());
      FreeLibrary(module);
      return 0;
    }
    if (written) {
      // The main form is taken on the writer's word; the additional ones are listed only if they
      // are found on disk.
      std::vector<std::string> added{mainForm};
      for (const char* suffix : {"_AP065.frm", "_AP017.frm"})
        if (pfs::IsRegularFile(base + suffix)) added.push_back(base + suffix);
      for (const std::string& form : AttachedForms(chip, "Attached_Chip", base))
        if (pfs::IsRegularFile(form)) added.push_back(form);
      for (const std::string& form : added) {
        m_builder.m_generatedFiles.Add(form.c_str());
        if (m_builder.m_pProject) m_builder.m_pProject->AddFile(form.c_str(), -1, -1);
      }
    }
  }
  if (result) m_builder.PostText(kOutputInfo, "Packing... OK.");
  FreeLibrary(module);
  return result;
}

// Returns 0 when the module or its entry is missing, otherwise whatever the module's writer
// returned.
int C_K720Pack::WriteOptionsFile(const char* output) {
  HMODULE module = LoadPacker();
  if (!module) return 0;
  auto write = reinterpret_cast<PFN_WriteOptionsToFile>(GetProcAddress(module, "WriteOptionsToFile"));
  if (!write) {
    FreeLibrary(module);
    return 0;
  }
  int version = m_builder.GetSynthLibVersion(nullptr, nullptr, nullptr, nullptr);
  // The options file gets the mask-option word as it is, the pack block the family's masked one.
  tagPackParam record;
  // Nothing is packed here, hence the empty paths and zeros: the record is filled only to obtain
  // familyBlock.
  m_builder.FillPackParam(&record, "", "", version, 0, 0, 0);
  // The order is fixed: mask-option word, second family word or 0, library version, 0. The cast
  // keeps all 32 bits, so four mask bytes of 0xFF arrive as -1.
  int32_t block[4] = {static_cast<int32_t>(MaskOptionWord()), record.familyBlock ? record.familyBlock[1] : 0, version,
                      0};
  char target[MAX_PATH + 1] = {};
  m_builder.GetTargetFileName(target);
  std::string form = WithoutExtension(target) + ".frm";
  int result = write(m_builder.m_chipName.GetString(), output, m_builder.m_pStatOwner,
                     m_builder.m_buildOptions.m_bEnableMultiCode, block,
                     m_builder.m_pSettings ? m_builder.m_pSettings->GetProjectType() : 0, form.c_str());
  FreeLibrary(module);
  return result;
}

// The return value is the path's length including its terminating zero: "/tmp/prjsetting.bin" has
// 19 characters and gives 20. A value of 0 asks for the length only.
int C_K720Pack::ExportProjectSettings(intptr_t value) {
  char folder[MAX_PATH + 1] = {};
  GetTempPath(sizeof folder, folder);
  std::string path = folder;
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += "/";
  path += "prjsetting.bin";
  WriteOptionsFile(path.c_str());
  // The text stays the builder's until the next call.
  m_exportedSettings = path;
  if (value) *reinterpret_cast<const char**>(value) = m_exportedSettings.c_str();
  return static_cast<int>(m_exportedSettings.size()) + 1;
}

// A missing buffer or one under four bytes gives 0, which callers cannot tell from a mask of
// zeros. Bytes 01 02 03 04 give 0x04030201.
uint32_t C_K720Pack::MaskOptionWord() {
  const unsigned char* mask = m_builder.m_maskOption.GetBuffer();
  if (!mask || m_builder.m_maskOption.GetSize() < 4) return 0;
  // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or more
  // would run into the sign bit.
  return static_cast<uint32_t>(mask[0]) | static_cast<uint32_t>(mask[1]) << 8 | static_cast<uint32_t>(mask[2]) << 16 |
         static_cast<uint32_t>(mask[3]) << 24;
}
