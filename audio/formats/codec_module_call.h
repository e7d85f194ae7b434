// What the formats coded through a codec module share for one call: a private temporary file
// deleted afterwards, and the module loaded for the call with its functions looked up (each failure
// reported to the owner window unless asked not to).
#pragma once

#include <string>

#include "audio/formats/cp_file.h"
#include "base/module_helpers.h"
#include "platform/fs/fs.h"

namespace codeccall {

// A temporary file deleted when the object dies; Ok() false when none could be made.
struct TempFile {
  std::string path;
  explicit TempFile(const char* prefix) {
    if (!pfs::MakePrivateTempFile("", prefix, "", path)) path.clear();
  }
  ~TempFile() {
    if (!path.empty()) DeleteFile(path.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  bool Ok() const { return !path.empty(); }
};

// A codec module loaded for one call and freed afterwards.
class Module {
 public:
  Module(const char* name, HWND owner, bool report = true)
      : m_owner(owner), m_module(LoadLibraryWithMessage(name, CLP_MODULE_CALLER, owner, report ? 1 : 0)) {}
  ~Module() {
    if (m_module) FreeLibrary(m_module);
  }
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;
  template <class F>
  F Get(const std::string& name, bool report = true) const {
    if (!m_module) return nullptr;
    return reinterpret_cast<F>(
        GetProcAddressWithMessage(m_module, name.c_str(), CLP_MODULE_CALLER, m_owner, report ? 1 : 0));
  }

 private:
  HWND m_owner;
  HMODULE m_module;
};

}  // namespace codeccall
