// SvResMgrDll: the resource-manager stand-in. It keeps the open resource file (.qres text, see
// res_model.h) with its resources, equations and folders, the chip, the host and owner windows,
// the modified mark and the capability record, which tests read through the manager's own operations.
#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/chip_info_loader.h"
#include "base/cu_string_list.h"
#include "interfaces/svresmgr.h"
#include "outside/svresmgr/res_model.h"
#include "outside/svresmgr/res_table.h"
#include "platform/fs/fs.h"

namespace {

class C_StandInResourceMgr final : public I_ResourceMgr {
 public:
  void Release() override { delete this; }
  int New() override {
    m_file.clear();
    m_model.Clear();
    m_modified = 0;
    return 1;
  }
  int Open(const char* path) override {
    if (!path || !pfs::IsRegularFile(path)) return 0;
    std::string text;
    svresmgr::ModelData data;
    if (!pfs::ReadFileBytes(path, text) || !svresmgr::ParseQres(text, &data)) return 0;
    m_model.Load(std::move(data));
    m_file = path;
    m_modified = 0;
    return 1;
  }
  int Save(const char* path) override {
    if (!path || !*path) return 0;
    if (!pfs::WriteFileAtomic(path, svresmgr::WriteQres(m_model.Snapshot()))) return 0;
    m_modified = 0;
    return 1;
  }
  void Close() override {
    m_file.clear();
    m_model.Clear();
  }
  const char* GetFileName() override { return m_file.c_str(); }
  void SetChipName(const char* chip) override { m_model.Data().chip = chip ? chip : ""; }
  int GetDirectoryCount() override { return static_cast<int>(Folders().size()); }
  const char* GetDirectory(int i) override {
    return i >= 0 && static_cast<size_t>(i) < Folders().size() ? Folders()[i].c_str() : nullptr;
  }
  int RemoveDirectory(int i) override {
    if (i < 0 || static_cast<size_t>(i) >= Folders().size()) return 0;
    Folders().erase(Folders().begin() + i);
    m_model.MarkChanged();
    return 1;
  }
  int InsertDirectory(int i, const char* folder) override {
    if (!folder || i < 0 || static_cast<size_t>(i) > Folders().size()) return 0;
    Folders().insert(Folders().begin() + i, folder);
    m_model.MarkChanged();
    return 1;
  }
  void* GetResources() override { return m_model.Resources(); }
  void* GetEquations() override { return m_model.Equations(); }
  int ExportUid(const char* path, int* count) override {
    if (count) *count = 0;
    return Note("ExportUid", path, nullptr, nullptr);
  }
  // Imports are noted (a test reads the call and its parameters with Query 0x5F00) and answer
  // whether the file has anything in it.
  int ImportFile(const char* path, const tagImportParams* params) override {
    int any = Note("ImportFile", path, nullptr, params);
    std::string p = path ? path : "";
    if (p.size() < 5 || strcasecmp(p.c_str() + p.size() - 5, ".qres") != 0) return any;
    std::string text, error;
    svresmgr::ModelData incoming;
    if (!any || !pfs::ReadFileBytes(p, text) || !svresmgr::ParseQres(text, &incoming, &error))
      return Failed(p, error.empty() ? "not a resource file" : error);
    return Merge(incoming, params);
  }
  int PollChange() override { return m_model.PollChange(); }
  // The build's share of the chip's resource memory: the sizes of the file's SIZE line follow it (the
  // room behind the chip's program start, the words of that share, nothing added since this
  // conversion). Without the chip the used words are those of the listed resources.
  void SetResourceShare(int percent) override {
    m_share = percent;
    svresmgr::ModelData& d = m_model.Data();
    long long used = 0;
    auto* list = static_cast<I_ResList*>(GetResources());
    list->Reset();
    while (I_Resource* r = list->Next())
      if (r->GetKind() != kResSilence && (r->GetFlag(1) || r->IsEnabled())) used += r->GetEncodedSize();
    C_ChipInfoLoader loader;
    I_ChipObject* chip = nullptr;
    if (!d.chip.empty() && loader.LoadFromModuleDirectory(nullptr) && loader.GetService())
      chip = loader.GetService()->GetChip(d.chip.c_str());
    if (chip) {
      int bank = 0, offset = 0;
      chip->GetProgramStart(&bank, &offset);
      const long long room =
          static_cast<long long>(chip->GetRomSize()) - (static_cast<long long>(bank) * 65536 + offset);
      chip->Release();
      if (room > 0 && room <= 0x7FFFFFFF) {
        d.totalSize = static_cast<int>(room);
        used = room * (percent < 0 ? 0 : percent) / 100;
      }
    } else if (percent > 0) {
      d.totalSize = static_cast<int>(used * 100 / percent);
    }
    d.usedSize = static_cast<int>(used);
    d.addedSize = 0;
    d.usedPercent = percent < 0 ? 0 : percent;
  }
  int GetUsedPercent() override { return m_model.Data().usedPercent; }
  int IsSingleFolder() override { return 0; }
  void EndEditing() override { ++m_editingEnds; }
  void BeginEditing() override { ++m_editingBegins; }
  const char* GetSingleFolder() override { return ""; }
  HWND GetHostWindow() override { return m_host; }
  void SetHostWindow(HWND window) override { m_host = window; }
  HWND GetReportWindow() override { return m_host; }
  void SetOwnerWindow(HWND window) override { m_owner = window; }
  int IsModified() override { return m_modified; }
  int SetModified(int modified) override {
    const int was = m_modified;
    m_modified = modified;
    return was;
  }
  tagResMgrCapabilities* GetCapabilities() override { return &m_caps; }
  // The equation's text as the parser reads it: resource titles, silences "[ms msec]", "n*" repeats.
  const char* GetDefiningFile(const char* equation) override {
    m_text.clear();
    auto* equations = static_cast<I_EquList*>(GetEquations());
    auto* resources = static_cast<I_ResList*>(GetResources());
    I_Equation* e = equation ? equations->FindByName(equation) : nullptr;
    for (int i = 0; e && i < e->GetEntryCount(); ++i) {
      tagEquEntry entry{};
      if (!e->GetEntry(i, &entry)) continue;
      I_Resource* r = resources->FindById(entry.resourceId);
      if (!r) continue;
      std::string term;
      if (r->GetKind() == kResSilence) {
        term = "[" + std::to_string(r->GetSilence() ? r->GetSilence()->GetLength() : 0) + " msec]";
      } else {
        std::string path = r->GetFile() && r->GetFile()->GetPath() ? r->GetFile()->GetPath() : "";
        size_t sep = path.find_last_of("\\/");
        if (sep != std::string::npos) path.erase(0, sep + 1);
        size_t dot = path.find_last_of('.');
        if (dot != std::string::npos) path.erase(dot);
        term = path;
      }
      if (entry.repeat > 1) term = std::to_string(entry.repeat) + "*" + term;
      m_text += (m_text.empty() ? "" : "+") + term;
    }
    return m_text.c_str();
  }
  int Query(int code, void* in, void* out) override {
    if (code == 0x5F00) {  // the last import or export: its name and path (text), its parameters
      if (in) *static_cast<std::string*>(in) = m_lastCall;
      if (out) *static_cast<tagImportParams*>(out) = m_lastParams;
      return 1;
    }
    if (code == 0x5F02) {  // why the last import failed or what it left out (empty: nothing)
      if (out) *static_cast<std::string*>(out) = m_lastError;
      return 1;
    }
    if (code == 0x5F01) {  // the last query: its code and, for a sort request (5), its six ints
      if (out) {
        auto* o = static_cast<int32_t*>(out);
        o[0] = m_queries.empty() ? 0 : m_queries.back();
        for (int k = 0; k < 6; ++k) o[1 + k] = m_lastSort[k];
      }
      return 1;
    }
    if (code == 0x5F04 && in) {  // the memory figures of the last build: total, used, added words, used percent
      const auto* v = static_cast<const int32_t*>(in);
      svresmgr::ModelData& d = m_model.Data();
      if (d.totalSize != v[0] || d.usedSize != v[1] || d.addedSize != v[2] || d.usedPercent != v[3]) {
        d.totalSize = v[0], d.usedSize = v[1], d.addedSize = v[2], d.usedPercent = v[3];
        m_model.MarkChanged();
      }
      return 1;
    }
    if (code == 0x5F03) {  // the search folders of the last folder list (kind 4), joined with ';'
      if (out) *static_cast<std::string*>(out) = m_searchFolders;
      return 1;
    }
    m_queries.push_back(code);
    if (code == 5 && in) std::memcpy(m_lastSort, in, sizeof m_lastSort);
    if (code == 4) {
      m_searchFolders.clear();
      auto* list = static_cast<I_CUStringList*>(in);
      for (int i = 0; list && i < list->GetCount(); ++i)
        m_searchFolders += (i ? ";" : "") + std::string(list->GetAt(i) ? list->GetAt(i) : "");
      return 1;
    }
    return 0;
  }
  int SaveAs(const char* path) override {
    if (!path || !Save(path)) return 0;
    m_file = path;
    return 1;
  }
  int GetTotalSize() override { return m_model.Data().totalSize; }
  int GetUsedSize() override { return m_model.Data().usedSize; }
  int GetAddedSize() override { return m_model.Data().addedSize; }
  // A .prn file is the table with tabs, a .xls file the table with commas (res_table.h).
  int ImportText(const char* path, const tagImportParams* params) override {
    Note("ImportText", path, nullptr, params);
    return ImportTable(path, '\t', params);
  }
  int ImportSpreadsheet(const char* path, const tagImportParams* params) override {
    Note("ImportSpreadsheet", path, nullptr, params);
    return ImportTable(path, ',', params);
  }
  // The columns follow the referenced spreadsheet's header row.
  int ExportSpreadsheet(const char* path, const char* reference, const tagImportParams* params) override {
    Note("ExportSpreadsheet", path, reference, params);
    std::string layout;
    if (!path || !*path || !reference || !pfs::IsRegularFile(reference) || !pfs::ReadFileBytes(reference, layout))
      return 0;
    std::string table = svresmgr::WriteTable(m_model.Snapshot(), svresmgr::TableLayout(layout, ','), ',');
    return pfs::WriteFileAtomic(path, table) ? 1 : 0;
  }

 private:
  std::vector<std::string>& Folders() { return m_model.Data().folders; }
  int Note(const char* what, const char* path, const char* reference, const tagImportParams* params) {
    m_lastCall = std::string(what) + " " + (path ? path : "") + (reference ? std::string(" ") + reference : "");
    m_lastParams = params ? *params : tagImportParams{};
    std::string bytes;  // an empty file has nothing to import
    return path && pfs::ReadFileBytes(path, bytes) && !bytes.empty() ? 1 : 0;
  }
  int ImportTable(const char* path, char delimiter, const tagImportParams* params) {
    std::string text, error;
    svresmgr::ModelData incoming;
    if (!path || !pfs::ReadFileBytes(path, text)) return Failed(path ? path : "", "cannot be read");
    if (!svresmgr::ReadTable(text, delimiter, &incoming, &error)) return Failed(path, error);
    return Merge(incoming, params);
  }
  int Merge(const svresmgr::ModelData& incoming, const tagImportParams* params) {
    svresmgr::ImportChoices choices;
    if (params) {
      choices.internal = params->importInternal != 0;
      choices.external = params->importExternal != 0;
      choices.replace = params->replace != 0;
      choices.speechFormat = params->defaultSpeechFormat;
      choices.melodyFormat = params->melodyFormat ? params->melodyFormat : 9;
    }
    svresmgr::ModelData data = m_model.Snapshot();
    int skipped = 0;
    svresmgr::MergeModel(incoming, choices, &data, &skipped);
    m_model.Load(std::move(data));
    m_model.MarkChanged();
    m_lastError = skipped ? std::to_string(skipped) + " equation(s) not imported: their names are taken" : "";
    return 1;
  }
  int Failed(const std::string& path, const std::string& why) {
    m_lastError = path + ": cannot import: " + why;
    return 0;
  }
  std::string m_lastError;
  std::string m_lastCall;
  tagImportParams m_lastParams{};

  std::string m_file;
  std::string m_text;
  svresmgr::ResModel m_model;
  std::vector<int> m_queries;
  std::string m_searchFolders;
  int32_t m_lastSort[6] = {};
  int m_share = 0;
  int m_modified = 0;
  int m_editingEnds = 0, m_editingBegins = 0;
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
