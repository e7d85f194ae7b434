// SvResMgrDll: the resource-manager stand-in. It keeps the open resource file's name, the chip, the
// host window, the modified mark, the directory list and the status record, which tests read
// through the manager's own operations; the resource and equation lists are not modelled yet.
#include <string>
#include <vector>

#include "outside/svresmgr/resource_mgr.h"
#include "platform/fs/fs.h"

namespace {

class C_StandInResourceMgr final : public I_ResourceMgr {
 public:
  void Release() override { delete this; }
  int New() override {
    m_file.clear();
    return 1;
  }
  int Open(const char* path) override {
    if (!path || !pfs::IsRegularFile(path)) return 0;
    m_file = path;
    return 1;
  }
  int Save(const char* path) override { return path ? 1 : 0; }
  void Close() override { m_file.clear(); }
  const char* GetFileName() override { return m_file.c_str(); }
  void SetChipName(const char* chip) override { m_chip = chip ? chip : ""; }
  int GetDirectoryCount() override { return static_cast<int>(m_folders.size()); }
  const char* GetDirectory(int i) override {
    return i >= 0 && static_cast<size_t>(i) < m_folders.size() ? m_folders[i].c_str() : nullptr;
  }
  int RemoveDirectory(int i) override {
    if (i < 0 || static_cast<size_t>(i) >= m_folders.size()) return 0;
    m_folders.erase(m_folders.begin() + i);
    return 1;
  }
  int InsertDirectory(int i, const char* folder) override {
    if (!folder || i < 0 || static_cast<size_t>(i) > m_folders.size()) return 0;
    m_folders.insert(m_folders.begin() + i, folder);
    return 1;
  }
  void* GetResources() override { return &m_resources; }
  void* GetEquations() override { return &m_equations; }
  int ExportUid(const char*) override { return 0; }
  int ImportFile(const char*) override { return 0; }
  int PollChange() override { return 0; }
  void SetResourceShare(int percent) override { m_share = percent; }
  int GetUsedPercent() override { return m_share; }
  int IsSingleFolder() override { return 0; }
  void EndEditing() override {}
  void BeginEditing() override {}
  const char* GetSingleFolder() override { return ""; }
  HWND GetHostWindow() override { return m_host; }
  void SetHostWindow(HWND window) override { m_host = window; }
  HWND GetReportWindow() override { return m_host; }
  void SetOwnerWindow(HWND window) override { m_owner = window; }
  int IsModified() override { return m_modified; }
  void SetModified(int modified) override { m_modified = modified; }
  tagResMgrCapabilities* GetCapabilities() override { return &m_caps; }
  const char* GetDefiningFile(const char*) override { return ""; }
  int Query(int, void*, void*) override { return 0; }
  int SaveAs(const char* path) override {
    if (!path) return 0;
    m_file = path;
    return 1;
  }
  int GetTotalSize() override { return 0; }
  int GetUsedSize() override { return 0; }
  int GetAddedSize() override { return 0; }
  int ImportText(const char*) override { return 0; }
  int ImportSpreadsheet(const char*) override { return 0; }
  int ExportSpreadsheet(const char*) override { return 0; }

 private:
  std::string m_file;
  std::string m_chip;
  std::vector<std::string> m_folders;
  int m_resources = 0;
  int m_equations = 0;
  int m_share = 0;
  int m_modified = 0;
  HWND m_host = nullptr;
  HWND m_owner = nullptr;
  tagResMgrCapabilities m_caps{};
};

}  // namespace

TOOLSET_EXPORT int CreateSvResMgr(I_ResourceMgr** out) {
  if (!out) return 0;
  *out = new C_StandInResourceMgr();
  return 1;
}
