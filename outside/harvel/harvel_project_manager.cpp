// C_HarvelProjectManager: project file, chip groups, body modules, build targets, extra pages, settings hand-over.
#include "outside/harvel/harvel_project_manager.h"

#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/file_helpers.h"
#include "base/ini_layout.h"
#include "base/item_property.h"
#include "outside/harvel/harvel_log.h"
#include "outside/harvel/harvel_pages.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"
#include "platform/ui/window.h"

namespace {
// Serves one open project from two ini stores: the configuration loaded at construction and the
// project store that OpenProjectFile puts in place. Opening copies the project's values into the
// settings, folder, target and library members, and the getters hand out pointers to those.
// Changes go back along two paths that both end in SaveKeepingLayout: ApplySettings for settings
// and pending mask options, SaveFolders for the folders' file lists. The [Harvel] section of the
// project file sets many answers, so a project file alone can steer a caller through refusals and
// failures.
constexpr const char kConfigName[] = "Harvel.cfg";
constexpr const char kKnobs[] = "Harvel";

// The exports of a chip's mask-option module.
using PFN_GetOptionBufferSize = int (*)(const char*, int*);
using PFN_InitOption = int (*)(const char*, unsigned char*);
using PFN_LoadOptionEx = int (*)(I_CUIniFile*, const char*, unsigned char*);
using PFN_SaveOptionEx = int (*)(I_CUIniFile*, const char*, const unsigned char*);
using PFN_SetOption = int (*)(HWND, const char*, unsigned char*);
}  // namespace

// An empty configFolder means the folder of the module that holds this code. A configuration that
// cannot be loaded is only logged; m_config stays set, which is why the lookups below use it
// without a null check.
C_HarvelProjectManager::C_HarvelProjectManager(HWND owner, const std::string& configFolder) : m_owner(owner) {
  std::string folder = configFolder.empty() ? sys::ModuleFolder(sys::CurrentModule()) : configFolder;
  m_config.reset(new C_CUIniFile((folder + "/" + kConfigName).c_str()));
  if (!m_config->Load()) harvel::Log("no " + std::string(kConfigName) + " in " + folder);
}

C_HarvelProjectManager::~C_HarvelProjectManager() = default;

// The object deletes itself, so it must have been made with new. The settings, target and folder
// pointers it gave out point into it and end with it.
void C_HarvelProjectManager::Release() {
  harvel::Log("Release");
  delete this;
}

I_ProjectSettings* C_HarvelProjectManager::GetSettings() { return &m_settings; }

// *out is cleared first, so an unknown kind leaves null behind. The casts matter because the
// pointer passes through void*: the caller can only turn it back into exactly the interface type
// stored here. Both objects belong to the manager and are not to be deleted by the caller.
int C_HarvelProjectManager::QueryObject(int kind, void** out) {
  if (!out) return 0;
  *out = nullptr;
  // The manager is its own managed project.
  if (kind == 2) {
    *out = static_cast<I_ProjectManager*>(this);
    return 1;
  }
  if (kind == 3) {
    *out = static_cast<I_LibrarySettings*>(&m_library);
    return 1;
  }
  return 0;
}

int C_HarvelProjectManager::Initialize(int mode) {
  harvel::Log("Initialize " + std::to_string(mode));
  // CreateProject refuses to work until this is set; opening a project does not ask for it.
  m_initialised = true;
  return 1;
}

int C_HarvelProjectManager::OpenProjectFile(const char* path) {
  harvel::Log(std::string("OpenProjectFile ") + (path ? path : ""));
  if (!path || !FileExists(path)) {
    m_lastError = 2;
    return 0;
  }
  // The new store stays local until all checks have passed. A failed open therefore changes
  // nothing but m_lastError, and a project opened before remains usable.
  std::unique_ptr<C_CUIniFile> store(new C_CUIniFile(path));
  if (!store->Load()) {
    m_lastError = 3;
    return 0;
  }
  // A knob makes the open fail with a chosen error code (-65535: open anyway).
  if (int error = store->GetInt(kKnobs, "OpenError", 0)) {
    m_lastError = error;
    return 0;
  }
  // No check below can refuse the file any more, so the members may be overwritten from here on.
  m_settings.ReadFrom(*store);
  m_folders.ReadFrom(*store, "Folder");
  m_includeFolders.ReadFrom(*store, "IncludeFolder");
  const char* root = store->GetString(kKnobs, "RootFiles", 0, 0);
  // Must follow m_folders.ReadFrom, which clears the root files along with the folders.
  m_folders.RootFiles().SetJoined(root ? root : "");
  m_target.m_body = m_settings.GetBodyName();
  // Without the knob the target takes the project type from the settings, so m_settings has to be
  // read before this.
  m_target.m_kind = store->GetInt(kKnobs, "TargetKind", m_settings.GetProjectType());
  m_target.m_value = store->GetInt(kKnobs, "TargetValue", 0);
  const char* text = store->GetString(kKnobs, "TargetText", 0, 0);
  m_target.m_text = text ? text : "";
  m_library.m_pages = store->GetInt(kKnobs, "LibraryPages", 0);
  const char* titles = store->GetString(kKnobs, "LibraryPageTitles", 0, 0);
  m_library.m_titles = titles ? titles : "";
  m_project = std::move(store);
  m_projectPath = path;
  m_lastError = 0;
  return 1;
}

// Drops the store without writing it; changes reach the disk in ApplySettings and SaveFolders. The
// members keep their values, but the getters for target and folders answer null from now on
// because they test m_project.
void C_HarvelProjectManager::CloseProject(int) {
  harvel::Log("CloseProject");
  m_project.reset();
}

// A missing key and an empty value both come back as an empty string, so callers test for empty
// only.
std::string C_HarvelProjectManager::ConfigText(const char* section, const char* key) const {
  const char* v = m_config->GetString(section, key, 0, 0);
  return v ? v : "";
}

std::vector<std::string> C_HarvelProjectManager::ConfigList(const char* section, const char* key) const {
  std::vector<std::string> out;
  C_ItemProperty item(m_config.get(), section);
  int n = 0;
  const char** texts = item.GetStringArray(key, &n);
  // The texts are copied while `item` still exists, so the result does not depend on its lifetime.
  for (int i = 0; i < n; ++i) out.push_back(texts[i]);
  return out;
}

int C_HarvelProjectManager::GetChipGroups(C_CUStringList* groups) {
  harvel::Log("GetChipGroups");
  if (!groups) return 0;
  for (const std::string& g : ConfigList("ChipGroups", "Groups")) groups->Add(g.c_str());
  return 1;
}

// Meant to be called twice: with a null buffer for the size, then with a buffer of at least that
// many bytes. The result is a run of terminated strings closed by one more terminator. Lines "AB"
// and "C" need 1 + 3 + 2 = 6 bytes: AB, NUL, C, NUL, NUL. A body without lines gives 0 and leaves
// the buffer alone.
int C_HarvelProjectManager::GetBodyModules(const char* body, char* buffer) {
  harvel::Log(std::string("GetBodyModules ") + (body ? body : "") + (buffer ? "" : " (size)"));
  // Module lines hold blanks, so they are numbered keys rather than a list.
  std::string section = std::string("Modules:") + (body ? body : "");
  std::vector<std::string> lines;
  // Keys count up from Line1 without gaps: the first missing or empty one ends the list, so Line4
  // is not seen when Line3 is absent.
  for (int i = 1;; ++i) {
    std::string line = ConfigText(section.c_str(), ("Line" + std::to_string(i)).c_str());
    if (line.empty()) break;
    lines.push_back(line);
  }
  if (lines.empty()) return 0;
  size_t size = 1;
  for (const std::string& l : lines) size += l.size() + 1;
  if (buffer) {
    char* p = buffer;
    for (const std::string& l : lines) {
      // The extra byte copies each line's own terminator; p ends on the last byte, the one `size`
      // started with.
      std::memcpy(p, l.c_str(), l.size() + 1);
      p += l.size() + 1;
    }
    *p = '\0';
  }
  return static_cast<int>(size);
}

// The project's own BuildTargets knob goes before the configured names. The returned size counts
// the terminator, so "A,B" gives 4, and a null buffer asks for the size only. No buffer length is
// passed in, so the caller must provide that many bytes.
int C_HarvelProjectManager::GetBuildTargets(char* buffer) {
  std::string targets = m_project ? (m_project->GetString(kKnobs, "BuildTargets", 0, 0) ? m_project->GetString(kKnobs, "BuildTargets", 0, 0) : "")
                                  : "";
  if (targets.empty()) targets = ConfigText("Targets", "Names");
  if (targets.empty()) return 0;
  if (buffer) std::memcpy(buffer, targets.c_str(), targets.size() + 1);
  return static_cast<int>(targets.size() + 1);
}

int C_HarvelProjectManager::WriteOptionFile(const char* projectName, const char* extension, int kind) {
  // The request is only logged; no file is written.
  harvel::Log(std::string("WriteOptionFile ") + (projectName ? projectName : "") + " " + (extension ? extension : "") +
              " " + std::to_string(kind));
  return 1;
}

// The part's mask-option editor, the chip's mask-option module through its exports as the builder
// calls them. What the person confirmed waits for the settings to be taken over (the option
// dialog's OK): a cancelled option dialog leaves the project's mask options as they were.
int C_HarvelProjectManager::EditMaskOptions(const char* partNumber) {
  const std::string part = partNumber ? partNumber : "";
  harvel::Log("EditMaskOptions " + part);
  const std::string name = ConfigText("MaskOption", "Module");
  // Only parts listed in the configuration get an editor. HasMaskOptions logs too, so each call
  // that gets this far leaves two entries in the call log.
  if (part.empty() || name.empty() || !HasMaskOptions(part.c_str())) return 0;
  HMODULE module = LoadLibrary(name.c_str());
  if (!module) {
    harvel::Log("no mask-option module " + name);
    return 0;
  }
  // LoadOptionEx is the one optional export here: without it stored options are not read and the
  // editor starts from the defaults.
  auto size = reinterpret_cast<PFN_GetOptionBufferSize>(GetProcAddress(module, "GetOptionBufferSize"));
  auto init = reinterpret_cast<PFN_InitOption>(GetProcAddress(module, "InitOption"));
  auto load = reinterpret_cast<PFN_LoadOptionEx>(GetProcAddress(module, "LoadOptionEx"));
  auto edit = reinterpret_cast<PFN_SetOption>(GetProcAddress(module, "SetOption"));
  int n = 0;
  // The pointer tests come first so that `size` is called only when it was found. At least 8 bytes
  // are needed because a 32-bit word is written at offset 4, filling bytes 4 to 7; the upper bound
  // keeps a wild answer from becoming a huge allocation.
  if (!size || !init || !edit || !size(part.c_str(), &n) || n < 8 || n > 4096) {
    FreeLibrary(module);
    return 0;
  }
  std::vector<unsigned char> buffer(static_cast<size_t>(n), 0);
  // An edit still waiting for this part is newer than what the project holds, so it is shown again
  // in place of the stored options.
  const bool samePending = !m_maskEditPart.empty() && strcasecmp(m_maskEditPart.c_str(), part.c_str()) == 0;
  // The project's mask options count only for the part the settings name now; another part starts
  // from its defaults.
  const bool stored = m_project && m_settings.IsMaskOptionSet() && !strcasecmp(part.c_str(), CurrentPart().c_str());
  if (samePending) {
    buffer = m_maskEdit;
  } else {
    // The defaults go in first, so the buffer is filled even when nothing is loaded over them.
    init(part.c_str(), buffer.data());
    if (stored && load) load(m_project.get(), part.c_str(), buffer.data());
  }
  // Options never confirmed start from the chip's defaults, and the editor then has no Cancel.
  const bool confirmed = samePending || stored;
  const int32_t word = confirmed ? 1 : 0;
  // Copied bytewise because the buffer is a plain byte array: 1 when options were confirmed
  // before, 0 when not.
  std::memcpy(buffer.data() + 4, &word, sizeof word);
  // Taken after the word is written, so that writing it does not count as a change by the editor.
  const std::vector<unsigned char> before = buffer;
  // The editor stands over the window that asked for it (the option dialog), else the shell's.
  HWND active = GetActiveWindow();
  edit(active ? active : m_owner, part.c_str(), buffer.data());
  FreeLibrary(module);
  // The editor changes the buffer only on OK; an editor without Cancel always ends in a confirmation.
  if (buffer != before || !confirmed) {
    // Only one edit is held: confirming a second part replaces the first one's pending options.
    m_maskEditPart = part;
    m_maskEdit = buffer;
    harvel::Log("EditMaskOptions confirmed " + part);
  }
  // 1 says that the editor ran, not that anything was confirmed.
  return 1;
}

// A project without a part number is known by its body name, and an empty string means neither is
// set.
std::string C_HarvelProjectManager::CurrentPart() {
  const char* part = m_settings.GetPartNumber();
  if (part && *part) return part;
  return m_settings.GetBodyName() ? m_settings.GetBodyName() : "";
}

// The confirmed mask options of the settings' part go into the project with its settings.
bool C_HarvelProjectManager::TakeOverMaskEdit() {
  // Nothing waiting counts as success, so ApplySettings logs no failure for it.
  if (m_maskEditPart.empty()) return true;
  std::string part;
  // Swapping empties the members at once, so the edit is used up whatever happens below and a
  // failed save is not tried again with later settings.
  part.swap(m_maskEditPart);
  std::vector<unsigned char> buffer;
  buffer.swap(m_maskEdit);
  // m_settings already holds the new settings here. If they name another part, the pending options
  // no longer apply and are dropped without an error.
  if (strcasecmp(part.c_str(), CurrentPart().c_str()) != 0 || !m_project) return true;
  HMODULE module = LoadLibrary(ConfigText("MaskOption", "Module").c_str());
  auto save = module ? reinterpret_cast<PFN_SaveOptionEx>(GetProcAddress(module, "SaveOptionEx")) : nullptr;
  // `save` is null when the module or its export is missing; the short circuit then makes this a
  // failure without a call.
  const bool ok = save && save(m_project.get(), part.c_str(), buffer.data());
  if (module) FreeLibrary(module);
  // Set before ApplySettings calls WriteTo, so the settings written next already carry the flag.
  if (ok) m_settings.SetMaskOptionSet(1);
  return ok;
}

// The part must match a configured name exactly, upper and lower case included.
int C_HarvelProjectManager::HasMaskOptions(const char* partNumber) {
  std::string part = partNumber ? partNumber : "";
  harvel::Log("HasMaskOptions " + part);
  for (const std::string& p : ConfigList("MaskOption", "Parts"))
    if (p == part) return 1;
  return 0;
}

int C_HarvelProjectManager::GetExtraPageCount() {
  return m_project ? m_project->GetInt(kKnobs, "ExtraPages", 0) : 0;
}

int C_HarvelProjectManager::CreateExtraPages(HWND dialog, HWND* pages, char* names) {
  int n = GetExtraPageCount();
  harvel::Log("CreateExtraPages " + std::to_string(n));
  // A count of 1 or more also proves that a project is open, so m_project is used below without a
  // test.
  if (n < 1 || !pages || !names) return 0;
  const char* titles = m_project->GetString(kKnobs, "ExtraPageTitles", 0, 0);
  std::string t = titles ? titles : "";
  // 20 bytes a page, the terminator included.
  size_t room = static_cast<size_t>(20 * n);
  // Two pages give 40 bytes, so a longer title text is cut to 39 characters plus the terminator.
  if (t.size() >= room) t.resize(room - 1);
  std::memcpy(names, t.c_str(), t.size() + 1);
  int answer = m_project->GetInt(kKnobs, "ExtraPageAnswer", 1);
  // The pages get the control ids 33300, 33301 and so on; `pages` must have room for
  // GetExtraPageCount entries.
  for (int i = 0; i < n; ++i) pages[i] = harvel::CreateOptionPage(dialog, 33300 + i, answer);
  return 1;
}

int C_HarvelProjectManager::ApplySettings(I_ProjectSettings* edited) {
  harvel::Log("ApplySettings");
  // CopyFrom needs the concrete class, so null or another implementation of the interface is
  // refused before anything changes.
  auto* settings = dynamic_cast<C_HarvelSettings*>(edited);
  if (!settings) return 0;
  // Has to come before TakeOverMaskEdit, which compares the edited part with the part in
  // m_settings.
  m_settings.CopyFrom(*settings);
  // Without an open project the settings live in memory only, and that counts as success.
  if (!m_project) return 1;
  // Failing to keep the mask options is logged but does not stop the other settings from being
  // saved.
  if (!TakeOverMaskEdit()) harvel::Log("cannot keep the mask options in " + m_projectPath);
  if (!m_settings.WriteTo(*m_project)) return 0;
  return cu_ini::SaveKeepingLayout(*m_project) ? 1 : 0;
}

std::string C_HarvelProjectManager::KnobText(const char* key) const {
  const char* v = m_project ? m_project->GetString(kKnobs, key, 0, 0) : nullptr;
  return v ? v : "";
}

// With no project open the default is returned, so the methods built on knobs have an answer at
// any time.
int C_HarvelProjectManager::Knob(const char* key, int defaultValue) const {
  return m_project ? m_project->GetInt(kKnobs, key, defaultValue) : defaultValue;
}

int C_HarvelProjectManager::Pass(const char* name, int value) {
  harvel::Log(std::string(name) + " " + std::to_string(value));
  // Answering one more than the argument, such as 6 for 5, lets a caller tell the result from its
  // own input.
  return value + 1;
}

// Returns 0 and leaves the buffer untouched when there is no text or no room. Otherwise the text
// is cut to fit: "ABCDE" with size 4 becomes "ABC". Testing size first keeps size - 1 from turning
// into a huge unsigned number.
int C_HarvelProjectManager::CopyOut(const std::string& text, char* buffer, int size) {
  if (!buffer || size < 1 || text.empty()) return 0;
  size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return 1;
}

// A starter project: the settings of the chip body and kind (2 a script project), the output in
// "Code_Release\", and empty source, include and resource folders.
int C_HarvelProjectManager::CreateProject(const char* folder, const char* stem, const char* body, int kind) {
  std::string f = folder ? folder : "", s = stem ? stem : "", b = body ? body : "";
  harvel::Log("CreateProject " + f + " " + s + " " + b + " " + std::to_string(kind));
  // Needs an earlier Initialize and an existing folder. The new project is only written, not
  // opened, so m_project and the members stay as they are.
  if (!m_initialised || f.empty() || s.empty() || !pfs::IsDirectory(f)) return 0;
  // Folder "work" and stem "demo" give "work/demo.sprj".
  C_CUIniFile store((f + "/" + s + ".sprj").c_str());
  struct Folder {
    const char* name;
    int kind, compile, resource;
    const char* extensions;
  } const folders[] = {
      {"Source Files", 1, 1, 0, kind == 2 ? ".ksf,.asm" : ".asm"},
      {"Include Files", 2, 0, 0, ".inc"},
      {"Resource Files", 3, 0, 1, ".qres"},
  };
  // The chain stops at the first value that cannot be set, and the file is then not saved at all.
  bool ok = store.SetString("Settings", "OutputName", s.c_str(), 1, 0, 0) &&
            store.SetString("Settings", "OutputFolder", "Code_Release\\", 1, 0, 0) &&
            store.SetString("Settings", "BodyName", b.c_str(), 1, 0, 0) &&
            store.SetInt("Settings", "ProjectType", kind, 1) && store.SetInt("Settings", "MaxErrors", 100, 1) &&
            store.SetInt("Settings", "MaxWarnings", 100, 1);
  int n = 0;
  for (const Folder& d : folders) {
    // Gives Folder1 to Folder3, the unbroken numbering that OpenProjectFile relies on when it
    // reads folders.
    std::string section = "Folder" + std::to_string(++n);
    ok = ok && store.SetString(section.c_str(), "Name", d.name, 1, 0, 0) && store.SetInt(section.c_str(), "Kind", d.kind, 1);
    // Compile and Resource are left out when 0, which is also what a folder assumes when the key
    // is missing.
    if (d.compile) ok = ok && store.SetInt(section.c_str(), "Compile", 1, 1);
    if (d.resource) ok = ok && store.SetInt(section.c_str(), "Resource", 1, 1);
    ok = ok && store.SetString(section.c_str(), "Files", "", 1, 0, 0) &&
         store.SetString(section.c_str(), "Extensions", d.extensions, 1, 0, 0);
  }
  // Written in the order set above, as a person reads a project file.
  return ok && cu_ini::SaveKeepingLayout(store) ? 1 : 0;
}

// The folders' file lists are written to the project file as they change.
int C_HarvelProjectManager::SaveFolders() {
  // With no project there is no file to update, and the change in memory counts as done.
  if (!m_project) return 1;
  return m_folders.WriteFilesTo(*m_project, ProjectFolderPrefix()) && cu_ini::SaveKeepingLayout(*m_project) ? 1 : 0;
}

// The project's folder with its separator ("/" separated); files there are written by their
// relative names, as a person writes them.
std::string C_HarvelProjectManager::ProjectFolderPrefix() const {
  // "C:\p\a.sprj" gives "C:/p/". A path without any separator gives an empty prefix, and file
  // names are then written unshortened.
  std::string prefix = m_projectPath;
  for (char& c : prefix)
    if (c == '\\') c = '/';
  size_t cut = prefix.find_last_of('/');
  return cut == std::string::npos ? std::string() : prefix.substr(0, cut + 1);
}

void C_HarvelProjectManager::Shutdown(int save, const char* block) {
  std::string line = "Shutdown " + std::to_string(save);
  if (!block) {
    line += " (no block)";
  } else {
    line += " [";
    // The block is a run of terminated strings ended by an empty one; "a" and "b" are logged as
    // [a|b|]. A missing final terminator would send the loop past the end.
    for (const char* p = block; *p; p += std::strlen(p) + 1) line += std::string(p) + "|";
    line += "]";
  }
  harvel::Log(line);
}

// The four getters answer null until a project is open, although the members behind them always
// exist.
I_ProjectTarget* C_HarvelProjectManager::GetTarget() { return m_project ? &m_target : nullptr; }
I_ProjectFolderList* C_HarvelProjectManager::GetFolders() { return m_project ? &m_folders : nullptr; }
I_ProjectFolderList* C_HarvelProjectManager::GetIncludeFolders() { return m_project ? &m_includeFolders : nullptr; }
I_ProjectFolder* C_HarvelProjectManager::GetResourceFolder() { return m_project ? m_folders.Resource() : nullptr; }

int C_HarvelProjectManager::AddRootFiles(C_CUStringList* files, int, int) {
  if (!files) return 0;
  for (int i = 0; i < files->GetCount(); ++i) {
    harvel::Log(std::string("AddRootFiles ") + files->GetAt(i));
    m_folders.RootFiles().Add(files->GetAt(i));
  }
  return 1;
}

int C_HarvelProjectManager::AddFiles(C_CUStringList* files, const char* folder, const char* sub) {
  // Find answers null for a null name, so `folder` can be used in the log text once f has been
  // checked.
  C_HarvelFolder* f = m_folders.Find(folder);
  if (!files || !f) return 0;
  // A knob refuses to add a file of that name (RefuseAddName = x.asm).
  const std::string refused = KnobText("RefuseAddName");
  // All names are checked before the first is added, so one refused file keeps the whole list out.
  // Only the part after the last separator is compared: "src\x.asm" is refused for x.asm.
  for (int i = 0; !refused.empty() && i < files->GetCount(); ++i) {
    std::string p = files->GetAt(i);
    size_t slash = p.find_last_of("\\/");
    if ((slash == std::string::npos ? p : p.substr(slash + 1)) == refused) return 0;
  }
  for (int i = 0; i < files->GetCount(); ++i) {
    harvel::Log(std::string("AddFiles ") + folder + (sub ? std::string("/") + sub : "") + " " + files->GetAt(i));
    f->Files().Add(files->GetAt(i));
  }
  return SaveFolders();
}

int C_HarvelProjectManager::RemoveFiles(C_CUStringList* files, const char* folder, const char* sub) {
  C_HarvelFolder* f = m_folders.Find(folder);
  if (!files || !f) return 0;
  auto& items = f->Files().Items();
  const std::string prefix = ProjectFolderPrefix();
  for (int i = 0; i < files->GetCount(); ++i) {
    harvel::Log(std::string("RemoveFiles ") + folder + (sub ? std::string("/") + sub : "") + " " + files->GetAt(i));
    // Items may be stored relative to the project folder, so each is compared as it stands and
    // with the prefix in front: item "a.asm" matches "C:/p/a.asm" when the project lies in
    // "C:/p/".
    for (size_t k = 0; k < items.size(); ++k)
      if (pfs::SamePathNoCase(items[k], files->GetAt(i)) ||
          (!prefix.empty() && pfs::SamePathNoCase(prefix + items[k], files->GetAt(i)))) {
        // Erasing shifts the later items, so the loop stops here; of duplicates only the first
        // goes for each requested file. A file not in the list is skipped.
        items.erase(items.begin() + static_cast<long>(k));
        break;
      }
  }
  return SaveFolders();
}

int C_HarvelProjectManager::AddSubFolder(const char* folder, const char* sub) {
  harvel::Log(std::string("AddSubFolder ") + (folder ? folder : "") + " " + (sub ? sub : ""));
  C_HarvelFolder* f = m_folders.Find(folder);
  return f && sub && *sub && f->AddSub(sub) ? 1 : 0;
}

int C_HarvelProjectManager::RemoveSubFolder(const char* folder, const char* sub) {
  harvel::Log(std::string("RemoveSubFolder ") + (folder ? folder : "") + " " + (sub ? sub : ""));
  C_HarvelFolder* f = m_folders.Find(folder);
  return f && sub && f->RemoveSub(sub) ? 1 : 0;
}

int C_HarvelProjectManager::SetActiveSubFolder(const char* folder, const char* sub) {
  harvel::Log(std::string("SetActiveSubFolder ") + (folder ? folder : "") + " " + (sub ? sub : ""));
  C_HarvelFolder* f = m_folders.Find(folder);
  return f && sub && f->SetActiveSub(sub) ? 1 : 0;
}

int C_HarvelProjectManager::GetFileState(const char* path, const char* folder, int) {
  // A knob per file name: "State:<name>" in [Harvel].
  std::string p = path ? path : "";
  // The folder plays no part: "src/a.asm" looks up "State:a.asm", and without that knob the state
  // is 0.
  size_t slash = p.find_last_of("\\/");
  (void)folder;
  return Knob(("State:" + (slash == std::string::npos ? p : p.substr(slash + 1))).c_str(), 0);
}

void C_HarvelProjectManager::SetActiveResourceFile(const char* path) {
  harvel::Log(std::string("SetActiveResourceFile ") + (path ? path : ""));
}

int C_HarvelProjectManager::Build(int mode, int* value) {
  // Nothing is built: *value is only read for the log, and the outcome is the BuildResult knob, 1
  // by default.
  harvel::Log("Build " + std::to_string(mode) + " " + (value ? std::to_string(*value) : "null"));
  return Knob("BuildResult", 1);
}

void C_HarvelProjectManager::StopBuild() { harvel::Log("StopBuild"); }

void C_HarvelProjectManager::Clean(int what) { harvel::Log("Clean " + std::to_string(what)); }

int C_HarvelProjectManager::GetFirstOutputText(char* buffer, int size) {
  return CopyOut(KnobText("FirstOutputText"), buffer, size);
}

int C_HarvelProjectManager::GetSecondOutputText(char* buffer, int size) {
  return CopyOut(KnobText("SecondOutputText"), buffer, size);
}

int C_HarvelProjectManager::CheckBuildValue(int* value, int current) {
  harvel::Log("CheckBuildValue " + std::to_string(current));
  // A refusal leaves *value as it was; otherwise it gets the CheckBuildSets knob or, without one,
  // `current` again.
  if (!value || !Knob("CheckBuildAnswer", 1)) return 0;
  *value = Knob("CheckBuildSets", current);
  return 1;
}

int C_HarvelProjectManager::GetToolTexts(char* first, char* second, int size) {
  CopyOut(KnobText("ToolText1"), first, size);
  // The result speaks for the second text only; `size` is the room in each of the two buffers.
  return CopyOut(KnobText("ToolText2"), second, size);
}

int C_HarvelProjectManager::SelectItem(const char* name, int kind) {
  harvel::Log(std::string("SelectItem ") + (name ? name : "") + " " + std::to_string(kind));
  return Knob("SelectResult", 1);
}

void C_HarvelProjectManager::SetHelpInfoManager(void* helpInfo) {
  // The pointer is tested for the log and not kept.
  harvel::Log(std::string("SetHelpInfoManager ") + (helpInfo ? "set" : "null"));
}
