// C_BuildBase: host objects, counting and the tool-module driver.
#include "builder/build_base.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "base/file_helpers.h"
#include "base/messages.h"
#include "base/module_helpers.h"
#include "base/path_text.h"
#include "base/text_utils.h"
#include "builder/build_strings.h"
#include "builder/global_symbols.h"
#include "platform/fs/durable_write.h"
#include "platform/fs/fs.h"
#include "platform/msg/msg.h"
#include "platform/sys/clock.h"
#include "project/build_options_k720.h"
#include "project/module_stat_info_interfaces.h"

// Runs a project's build by loading tool modules, handing each a filled parameter record and
// judging the outcome by shared counts. A node's files are collected, filtered by extension and
// age, and assembled one by one; linking then gathers their outputs and runs the linker or library
// tool. Error and warning counts, the cancel flag and the loaded module handle are shared by these
// steps, so an early failure holds back later ones. Initialize supplies the host objects and
// project path the rest relies on, and CompileFile resets the counts itself before its single-file
// run.
void BuildRegisterStrings();

namespace {

// One signature serves tools with different records: RunAsm, CollectResourceInfo and AddHeadTail
// receive a tagToolParam, RunLink and RunLib a tagLinkParam. The compiler cannot check the match,
// so the exported name and the record type must be changed together.
typedef int (*PFN_ToolEntry)(void* record);
typedef void (*PFN_ToolStop)();

// A file time more than this far after now is "in the future".
constexpr int64_t kFutureTolerance = 5;

int64_t NowUnix() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return pfs::FileTimeToUnixTime(now);
}

// A file whose status cannot be read counts as not in the future. With now at 1000, a write time
// of 1005 is still accepted and 1006 is not.
bool IsInFuture(const char* path) {
  pfs::FileStatus st;
  if (!pfs::GetFileStatus(path, st)) return false;
  return pfs::FileTimeToUnixTime(st.lastWriteTime) > NowUnix() + kFutureTolerance;
}

// Multi-string (or null) -> a list.
void AppendMultiString(const char* block, I_CUStringList* list) {
  if (!block) return;
  // Each text ends with a zero and an empty text ends the block, so "a", "bc" and a final zero add
  // two entries. A block without that final zero would be read past its end.
  for (const char* p = block; *p; p += std::strlen(p) + 1) list->Add(p);
}

// The texts of a list joined with ','; null for an empty list. Freed with free().
char* JoinWithCommas(I_CUStringList* list) {
  // The call with null only measures, and the size includes the terminator. That is why a size of
  // 1 means there is no text to join and null is returned.
  int n = JoinStringList(list, nullptr);
  if (n <= 1) return nullptr;
  char* text = static_cast<char*>(std::malloc(static_cast<size_t>(n)));
  JoinStringList(list, text);
  return text;
}

// The texts of a list as a multi-string; null for an empty list. Freed with free().
char* ToMultiString(I_CUStringList* list) {
  int n = JoinStringListToMultiString(list, nullptr);
  if (n <= 0) return nullptr;
  // One zeroed byte is added beyond the measured size, so the block is followed by a zero even if
  // the helper fills all it asked for.
  char* block = static_cast<char*>(std::calloc(static_cast<size_t>(n) + 1, 1));
  JoinStringListToMultiString(list, block);
  return block;
}

// Compares without regard to case and stops at the first match. strcasecmp reads both texts, so
// neither the argument nor a list entry may be null.
bool ListHasNoCase(I_CUStringList* list, const char* text) {
  for (int i = 0; i < list->GetCount(); ++i)
    if (strcasecmp(list->GetAt(i), text) == 0) return true;
  return false;
}

}  // namespace

// Both separators are accepted, so "a\b/c.asm" gives "c.asm". A path that ends in a separator
// gives an empty name, and null is treated as an empty path.
std::string FileNameAndExtOf(const char* path) {
  std::string p = path ? path : "";
  size_t slash = p.find_last_of("/\\");
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

// Only the last dot counts: "a.b.asm" gives "a.b", while ".asm" gives an empty title.
std::string FileTitleOf(const char* path) {
  std::string name = FileNameAndExtOf(path);
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// The dot is part of the result, as in ".asm". The search is limited to the file name, so a dot in
// a folder name, as in "v1.2/main", is not mistaken for an extension.
std::string ExtensionOf(const char* path) {
  std::string name = FileNameAndExtOf(path);
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string ReplaceExtension(const char* path, const char* extension) {
  std::string p = path ? path : "";
  std::string ext = ExtensionOf(path);
  // Only the tail is cut, which keeps the folder: "src/a.asm" with ".dbi" becomes "src/a.dbi". A
  // null or empty new extension simply strips the old one.
  if (!ext.empty()) p.erase(p.size() - ext.size());
  return p + (extension ? extension : "");
}

// Copies the smallest of text length, limit and field size less one, then terminates. A
// 15-character text with limit 20 and a field of 10 gives 9 characters. Bytes after the terminator
// are left as they were, so the record fillers zero the whole record first.
void CopyText(char* field, size_t fieldSize, const char* text, size_t limit) {
  if (fieldSize == 0) return;
  size_t n = text ? std::strlen(text) : 0;
  if (n > limit) n = limit;
  if (n > fieldSize - 1) n = fieldSize - 1;
  if (n) std::memcpy(field, text, n);
  field[n] = '\0';
}

C_BuildBase::C_BuildBase(svide::I_BuildProject* project) : m_pProject(project) { BuildRegisterStrings(); }

C_BuildBase::~C_BuildBase() = default;

// The object must have been created with new, and no pointer to it may be used after this call.
void C_BuildBase::Release() { delete this; }

// Order matters: the settings must be in place before ChipName is used for the mask option, and
// the project path before ProjectFolder is used for the build options. A null host leaves the host
// pointers null, which later methods test for.
void C_BuildBase::Initialize(svide::I_IDEHost* host, svide::I_ProjectFile* project) {
  m_pHost = host;
  m_hOutputWnd = host ? host->GetOutputWindow() : nullptr;
  m_pToolSettings = host ? host->GetToolSettings() : nullptr;
  m_pSettings = host ? host->GetProjectSettings() : nullptr;
  m_pView = host ? host->GetWorkspaceView() : nullptr;
  m_pStatOwner = host ? host->GetModuleStatOwner() : nullptr;
  m_projectFile = project ? project->GetPath() : "";
  if (svide::I_ToolLocator* locator = GetMaskOptionStore()) {
    m_maskOption.SetLocator(locator);
    m_maskOption.SelectChip(ChipName(), true, m_hOutputWnd);
  }
  // The build options are bound to the project's folder and start from their defaults, the linked
  // output named after the project file.
  m_pBuildOptions = GetBuildOptions();
  if (m_pBuildOptions) {
    m_pBuildOptions->Attach(ProjectFolder().c_str());
    m_pBuildOptions->ResetDefaults(FileTitleOf(m_projectFile.GetString()).c_str());
  }
}

// The mask option is read first, but its outcome does not reach the caller: the result is that of
// the build options, or 1 when there are none. A null store answers 0 without touching anything.
int C_BuildBase::LoadProjectOptions(svide::I_OptionStore* store) {
  if (!store) return 0;
  // A chip changed since the binding starts from its defaults before its options are read.
  if (m_maskOption.GetBuffer() == nullptr || strcasecmp(m_maskOption.GetChip().c_str(), ChipName()) != 0)
    m_maskOption.SelectChip(ChipName(), true, m_hOutputWnd);
  m_maskOption.LoadOption(store, m_hOutputWnd);
  return m_pBuildOptions ? m_pBuildOptions->Load(store) : 1;
}

int C_BuildBase::SaveProjectOptions(svide::I_OptionStore* store) {
  if (!store) return 0;
  m_maskOption.SaveOption(store, m_hOutputWnd);
  return m_pBuildOptions ? m_pBuildOptions->Save(store) : 1;
}

// Answers an empty text instead of null, so callers can pass it straight to strcasecmp or a
// std::string. The text is not copied and still belongs to the settings.
const char* C_BuildBase::ChipName() const {
  const char* chip = m_pSettings ? m_pSettings->GetChipName() : nullptr;
  return chip ? chip : "";
}

int C_BuildBase::MaxErrors() const { return m_pSettings ? m_pSettings->GetMaxErrors() : 0; }
int C_BuildBase::MaxWarnings() const { return m_pSettings ? m_pSettings->GetMaxWarnings() : 0; }
bool C_BuildBase::IsProgramProject() const { return m_pSettings && m_pSettings->GetTargetKind() == 1; }
bool C_BuildBase::IsScriptProject() const { return m_pSettings && m_pSettings->GetProjectType() == 2; }

std::string C_BuildBase::ProjectFolder() const { return cu_path::FolderWithSeparatorOf(m_projectFile.GetString()); }

// Besides the counts, this forgets an earlier "yes to all" answer and the list of missing files
// already reported, so a new run asks and reports again.
void C_BuildBase::ResetCounts() {
  m_errors = 0;
  m_warnings = 0;
  m_tooManyMessages = 0;
  m_askFileTime = 1;
  m_missingReported.clear();
}

// Records that name a source file are counted by the shell; these carry none.
void C_BuildBase::CountOwnError() {
  // CountMessage takes a pointer, hence the local. Its answer is dropped because the message has
  // already been posted.
  int kind = kOutputError;
  CountMessage(&kind);
}

void C_BuildBase::Info(UINT id, ...) {
  va_list args;
  va_start(args, id);
  MessageWindowResV(m_hOutputWnd, kOutputInfo, id, args);
  va_end(args);
}

void C_BuildBase::Error(UINT id, ...) {
  va_list args;
  va_start(args, id);
  MessageWindowResV(m_hOutputWnd, kOutputError, id, args);
  va_end(args);
  // Counting comes after posting, so when this error reaches the limit, the "too many errors" line
  // appears below it.
  CountOwnError();
}

void C_BuildBase::PostText(int kind, const char* text) {
  PostToMessageWindow(m_hOutputWnd, kind, text, "", 0);
  // The text was posted with no file name, so an error has to be counted here. Other kinds,
  // warnings included, are not counted by this method.
  if (kind == kOutputError) CountOwnError();
}

void C_BuildBase::GetNodeExtensions(svide::I_ProjectNode* node, C_CUStringList& out) {
  // Emptied before the node is tested, so a null node yields an empty list rather than the
  // previous node's extensions.
  out.RemoveAll();
  if (node) SplitToStringList(node->GetSourceExtension(), out);
}

// Returns the first node whose name matches without regard to case. It restarts the project's
// single node walk, so calling it inside another NextNode loop would move that loop's position.
svide::I_ProjectNode* C_BuildBase::FindNode(const char* name) {
  if (!m_pProject || !name) return nullptr;
  m_pProject->RestartNodeWalk();
  while (svide::I_ProjectNode* node = m_pProject->NextNode()) {
    const char* n = node->GetName();
    if (n && strcasecmp(n, name) == 0) return node;
  }
  return nullptr;
}

void C_BuildBase::Stop() {
  // The flag is set before the tool is asked, so the file loops end even if the loaded module has
  // no Stop export or no module is loaded at the moment.
  m_cancel = 1;
  if (m_hToolModule) {
    auto stop = reinterpret_cast<PFN_ToolStop>(GetProcAddress(m_hToolModule, "Stop"));
    if (stop) stop();
  }
}

int C_BuildBase::BuildResourceInfo() {
  // While this flag is set, AssembleFile calls "CollectResourceInfo" instead of "RunAsm",
  // AssembleFileList leaves the built flags alone, and LinkProject stops after filling its record.
  // It must be cleared afterwards or the next ordinary build would behave the same way.
  m_resourceInfoMode = 1;
  int result = Build(0, 0);
  m_resourceInfoMode = 0;
  return result;
}

// An empty list answers 0 and writes nothing: a caller that sized its buffer by the answer has no room.
int C_BuildBase::GetGeneratedFiles(char* buffer) {
  int n = JoinStringListToMultiString(&m_generatedFiles, nullptr);
  if (n <= 0) return 0;
  if (buffer) JoinStringListToMultiString(&m_generatedFiles, buffer);
  return n;
}

void C_BuildBase::GetExtraText(char* buffer) {
  if (buffer) *buffer = '\0';
}

void C_BuildBase::ListTargetTypes(I_TargetTypeList* list, int selected) {
  if (!list) return;
  // Bit 0 is set when the built type has it or when selected lacks it. With selected 1 and a built
  // type of 0 the flag is 0; with selected 0 it is 1 whatever was built.
  int flag = (GetTargetTypeOf(m_builtFlags) | ~selected) & 1;
  list->Add("uC Code", flag);
}

// Three answers: 7 for a null item or one of another kind, 1 when its owner could be selected too,
// and 0 when there is no owner or the owner refused. The item is selected before its owner.
int C_BuildBase::CheckTargetItem(I_TargetItem* item) {
  if (!item || item->GetKind() != 1) return 7;
  item->Select();
  I_TargetItem* owner = item->GetOwner();
  return owner && owner->Select() ? 1 : 0;
}

// Target kinds 2, 3 and 4 never need a mask option; for the others the mask option object decides
// from the chip and the project file.
int C_BuildBase::NeedSetMask(const char* chip) {
  int kind = m_pSettings ? m_pSettings->GetTargetKind() : 0;
  if (kind == 2 || kind == 3 || kind == 4) return 0;
  return m_maskOption.NeedSetMask(m_hOutputWnd, chip, m_projectFile.GetString());
}

// A project that needs no mask option counts as done. Otherwise the flag kept in the settings
// decides, and without settings the answer is 0.
int C_BuildBase::IsMaskOptionDone() {
  if (!NeedSetMask(ChipName())) return 1;
  return m_pSettings ? m_pSettings->IsMaskOptionSet() : 0;
}

int C_BuildBase::EditMaskOption(const char* chip) {
  int show = m_pSettings ? m_pSettings->GetMaskEditorFlag(1) : 0;
  return m_maskOption.EditOption(m_hOutputWnd, chip, show, 1);
}

void C_BuildBase::CommitMaskOption(int keep) {
  int result = m_maskOption.CommitOption(keep, ChipName(), 1, m_hOutputWnd);
  // Two different tests on one result: anything above 0 records the option as set, but only
  // exactly 1 marks the workspace. A result of 2 would set the flag and leave the workspace
  // unmarked.
  if (keep && m_pSettings) m_pSettings->SetMaskOptionSet(result > 0 ? 1 : 0);
  if (result == 1 && m_pView) m_pView->MarkWorkspace(1);
}

// Tells the host about a file only if its extension is one of the node's source extensions and the
// node has non-empty settings. A negative node index is ignored.
void C_BuildBase::OnFileAdded(const char* file, int nodeIndex, intptr_t, intptr_t) {
  if (nodeIndex < 0 || !m_pProject || !m_pHost || !file) return;
  svide::I_ProjectNode* node = m_pProject->GetNode(nodeIndex);
  if (!node) return;
  C_CUStringList extensions;
  GetNodeExtensions(node, extensions);
  const char* settings = node->GetSettings();
  if (ListHasNoCase(&extensions, ExtensionOf(file).c_str()) && settings && *settings)
    m_pHost->FileListNotice(file, settings, 0, 0);
}

// The host receives the same notice for a removal as for an addition, with nothing in it to tell
// them apart.
void C_BuildBase::OnFileRemoved(const char* file, int node, intptr_t a, intptr_t b) { OnFileAdded(file, node, a, b); }

void** C_BuildBase::GetChipSettings(void** out) {
  // Hands out the address of a member, so the pointer is valid only while this object exists.
  if (out) *out = &m_chipCfgMgr;
  return out;
}

// Returns the value from before the clearing, so a caller that passes a nonzero argument sees each
// change once.
int C_BuildBase::TakeOptionsChanged(int clear) {
  int v = m_optionsChanged;
  if (clear) m_optionsChanged = 0;
  return v;
}

int C_BuildBase::TakeProjectFilesChanged(int clear) {
  int v = m_projectFilesChanged;
  if (clear) m_projectFilesChanged = 0;
  return v;
}

int C_BuildBase::GetInterface(int id, void** out) {
  if (!out) return 0;
  // Both ids give the same address, stored as a void pointer from a C_BuildBase pointer. The
  // receiver must cast it back to that type first. Other ids set the output to null.
  if (id == 1 || id == 2) {
    *out = this;
    return 1;
  }
  *out = nullptr;
  return 0;
}

svide::I_ToolLocator* C_BuildBase::GetMaskOptionStore() {
  return m_pProject ? m_pProject->GetMaskOptionLocator() : nullptr;
}

// Answers 1 while messages may continue and 0 once a limit is reached. With a limit of 3, the
// third message triggers the notice; after that the counts stay frozen until ResetCounts.
int C_BuildBase::CountMessage(int* kind) {
  if (m_tooManyMessages || !kind) return 0;
  if (*kind == kOutputWarning) {
    ++m_warnings;
    if (m_warnings == MaxWarnings()) {
      Info(IDS_BUILD_TOO_MANY_WARNINGS, m_warnings);
      // Reaching the warning limit also adds an error, so the steps that test for zero errors stop
      // as well.
      ++m_errors;
      m_tooManyMessages = 1;
      return 0;
    }
  } else if (*kind == kOutputError) {
    ++m_errors;
    if (m_errors == MaxErrors()) {
      Info(IDS_BUILD_TOO_MANY_ERRORS, m_errors);
      m_tooManyMessages = 1;
      return 0;
    }
  }
  return 1;
}

void C_BuildBase::GetConfigurations(C_CUStringList* list, intptr_t) {
  if (!list) return;
  list->Add(kDefaultConfiguration);
  list->Add("Debug");
}

int C_BuildBase::GetConfigurationNames(char* buffer, int) {
  C_CUStringList list;
  // The shell's int holds no project-file reader (a pointer does not fit it).
  GetConfigurations(&list, 0);
  return JoinStringList(&list, buffer);
}

int C_BuildBase::ResolveSourcePath(svide::I_ProjectNode* node, const char* file, const char* extension, char* out) {
  // The path is emptied first, so without a host the caller gets an empty path and still a result
  // of 1. Callers must test the text, not the result. The buffer is expected to hold MAX_PATH + 1
  // characters, as the callers here provide.
  if (!out) return 0;
  *out = '\0';
  if (m_pHost) m_pHost->MakeOutputPath(file, extension, out, GetNodeOption(node));
  return 1;
}

// Appends without clearing the list. An ungrouped node gives its plain file list; a grouped one
// gives the current group's files and then its further files, unless the node reports a nonzero
// stop value, which is returned at once.
int C_BuildBase::CollectNodeFiles(svide::I_ProjectNode* node, C_CUStringList* list) {
  if (!node || !list) return 0;
  if (!node->IsGrouped()) {
    list->Append(node->GetFileList());
    return 0;
  }
  list->Append(node->GetGroupFiles(node->GetCurrentGroup()));
  if (int stop = node->GetStopValue()) return stop;
  list->Append(node->GetFurtherFiles());
  return 0;
}

int C_BuildBase::GetNodeOption(svide::I_ProjectNode* node) {
  if (!node || !node->IsGrouped()) return 0;
  return node->GetGroupOption(node->GetCurrentGroup());
}

// Answers 0 only for a missing file. A file dated in the future still answers 1, even when the
// user declines to have its time changed.
int C_BuildBase::CheckSourceFileTime(const char* path, int messageKind) {
  if (!path || !pfs::IsRegularFile(path)) {
    // The out-of-date, link and symbol checks all ask about the same files: one report each.
    if (m_missingReported.insert(path ? path : "").second) {
      MessageWindowRes(m_hOutputWnd, messageKind, IDS_BUILD_FILE_MISSING, path ? path : "");
      // The message names the file only within its text, so the count is raised here. Callers that
      // pass kOutputInfo get the report without failing the build.
      if (messageKind == kOutputError) CountOwnError();
    }
    return 0;
  }
  if (IsInFuture(path)) {
    if (m_askFileTime) {
      int answer = MsgBoxEx(nullptr, 10001, IDS_BUILD_FUTURE_SOURCE, MBX_YES | MBX_YESTOALL | MBX_NO, path);
      if (answer == IDYES || answer == IDYESTOALL) pfs::TouchFile(path);
      // After "yes to all" no question is asked until ResetCounts, and later files with a future
      // time are touched silently. "No" leaves the file as it is and the next one is asked about
      // again.
      if (answer == IDYESTOALL) m_askFileTime = 0;
    } else {
      pfs::TouchFile(path);
    }
  }
  return 1;
}

// Adds entries without clearing result, and the return value says whether it holds anything,
// earlier entries included. For "src/a.asm", addMode 0 adds "src/a", 1 adds the source itself and
// other values add the output path. A null extension list selects nothing.
int C_BuildBase::SelectFilesToBuild(int force, svide::I_ProjectNode* node, I_CUStringList* files,
                                    I_CUStringList* extensions, C_CUStringList* result, int addMode, int messageKind,
                                    int checkOutput) {
  if (!node || !files || !result) return 0;
  for (int i = 0; i < files->GetCount(); ++i) {
    const char* file = files->GetAt(i);
    if (!file) continue;
    if (!extensions || !ListHasNoCase(extensions, ExtensionOf(file).c_str())) continue;
    if (!CheckSourceFileTime(file, messageKind)) continue;
    C_CUStringList dependencies;
    if (m_pProject) m_pProject->GetDependencies(file, &dependencies);
    // The answers are ignored on purpose of the loop: a missing dependency is reported, and
    // counted if messageKind is an error, but does not drop the source from the selection.
    for (int d = 0; d < dependencies.GetCount(); ++d) CheckSourceFileTime(dependencies.GetAt(d), messageKind);
    C_CUStringList resources;
    if (m_pProject) m_pProject->GetIncludedResources(file, &resources);
    for (int r = 0; r < resources.GetCount(); ++r) {
      const char* res = resources.GetAt(r);
      // Resources ending in ".sil" are skipped, as are ".mid" files whose names start with the
      // nine characters "_MIDI_SIL". Case does not matter, so "_midi_sil2.mid" is skipped while
      // "_MIDI_SIL.wav" is still checked.
      std::string ext = ExtensionOf(res);
      if (strcasecmp(ext.c_str(), ".sil") == 0) continue;
      // Generated MIDI silences carry no time of their own.
      if (strncasecmp(FileNameAndExtOf(res).c_str(), "_MIDI_SIL", 9) == 0 && strcasecmp(ext.c_str(), ".mid") == 0)
        continue;
      CheckSourceFileTime(res, messageKind);
    }
    char output[MAX_PATH + 1] = {};
    ResolveSourcePath(node, file, node->GetOutputExtension(), output);
    // An output dated in the future could look newer than later edits of its source, so it is
    // deleted before NeedsBuild is asked. Callers that only gather outputs pass checkOutput as 0
    // to keep their files.
    if (checkOutput && *output && IsInFuture(output)) {
      Info(IDS_BUILD_FUTURE_OUTPUT, output);
      DeleteFileIfExists(output);
    }
    // With force set, or without a project to ask, the file is always taken.
    if (!force && m_pProject && !m_pProject->NeedsBuild(file, output)) continue;
    if (addMode == 0)
      result->Add(ReplaceExtension(file, "").c_str());
    else if (addMode == 1)
      result->Add(file);
    else
      result->Add(output);
  }
  return result->GetCount() > 0 ? 1 : 0;
}

// Lists the sources to assemble, or answers 0 if the node does not assemble for the current chip.
// Files that joined groups require are merged in after the out-of-date ones.
int C_BuildBase::CollectOutdatedSources(int force, svide::I_ProjectNode* node, C_CUStringList* list) {
  if (!node || !list || !node->AssemblesFor(ChipName())) return 0;
  C_CUStringList files;
  CollectNodeFiles(node, &files);
  C_CUStringList extensions;
  GetNodeExtensions(node, extensions);
  SelectFilesToBuild(force, node, &files, &extensions, list, 1, kOutputError, 1);
  if (!force && m_pView) {
    for (int group = 1; group <= 2; ++group) {
      int joins = group == 1 ? m_pView->JoinsGroup1() : m_pView->JoinsGroup2();
      if (!joins) continue;
      C_CUStringList groupExtensions;
      node->GetGroupExtensions(group, &groupExtensions);
      C_CUStringList extra;
      // Once a group joins, its files are taken with force set to 1, whatever their age. If the
      // list holds a.asm and the group yields a.asm and b.asm, only b.asm is added.
      SelectFilesToBuild(1, node, &files, &groupExtensions, &extra, 1, kOutputError, 1);
      for (int i = 0; i < extra.GetCount(); ++i)
        if (!ListHasNoCase(list, extra.GetAt(i))) list->Add(extra.GetAt(i));
    }
  }
  return list->GetCount() > 0 ? 1 : 0;
}

// Refuses to start after a cancel, an error or a full warning count, and tests the same things at
// the end. A node with nothing out of date therefore answers 1, like a successful run.
int C_BuildBase::AssembleOutdatedSources(int force, svide::I_ProjectNode* node, int flags) {
  if (m_cancel || m_errors != 0 || m_warnings >= MaxWarnings()) return 0;
  C_CUStringList list;
  if (CollectOutdatedSources(force, node, &list) == 1) {
    Info(IDS_BUILD_ASSEMBLING, node->GetName());
    EmptyLine();
    int result = 0;
    // Neither the return value nor result is examined here: success is judged from the shared
    // counts and the cancel flag below.
    AssembleFileList(node, &list, flags, node->GetName(), &result);
    EmptyLine();
  }
  return !m_cancel && m_errors == 0 && m_warnings < MaxWarnings() ? 1 : 0;
}

// The return value says whether the list was worked through, and *result whether every file
// succeeded. With three files of which the second fails, the third is still assembled, the return
// value is 1 and *result is 0.
int C_BuildBase::AssembleFileList(svide::I_ProjectNode* node, I_CUStringList* files, int flags, const char*,
                                  int* result) {
  if (result) *result = 0;
  svide::I_ToolLocator* locator = node ? node->GetAssemblerLocator() : nullptr;
  if (!locator || !locator->Serves(ChipName())) {
    Error(IDS_BUILD_CHIP_UNSUPPORTED, ChipName());
    return 0;
  }
  int all = 1;
  for (int i = 0; i < files->GetCount(); ++i) {
    const char* file = files->GetAt(i);
    char output[MAX_PATH + 1] = {};
    ResolveSourcePath(node, file, node->GetOutputExtension(), output);
    tagToolParam record;
    int ok = AssembleFile(node, &record, file, output, 1);
    if (!ok) all = 0;
    if (ok && !m_resourceInfoMode) m_builtFlags |= flags;
    // A cancel or a reached limit ends the loop at once, leaving *result at the 0 set on entry.
    if (m_tooManyMessages || m_cancel) return 0;
  }
  if (result) *result = all;
  return 1;
}

void C_BuildBase::FillAsmParam(tagToolParam* record, const char* source, const char* output, int errorsAllowed,
                               int warningsAllowed) {
  // Zeroing overwrites any includeFolders pointer from an earlier fill, so that block must be
  // freed before a record is filled again.
  std::memset(record, 0, sizeof(*record));
  record->hOutputWnd = m_hOutputWnd;
  CopyText(record->chip, sizeof(record->chip), ChipName(), kToolChipAsm);
  CopyText(record->projectFile, sizeof(record->projectFile), m_projectFile.GetString(), kToolPathAsm);
  CopyText(record->source, sizeof(record->source), source, kToolPathAsm);
  CopyText(record->output, sizeof(record->output), output, kToolPathAsm);
  // The order of additions is the order in the joined text: the source's own folder, the project
  // folder, the two sets from the project settings, then the tool settings.
  C_CUStringList folders;
  if (source && *source) {
    std::string f = cu_path::FolderWithSeparatorOf(source);
    if (!f.empty()) folders.Add(f.c_str());
  }
  std::string projectFolder = ProjectFolder();
  if (!projectFolder.empty()) folders.Add(projectFolder.c_str());
  if (m_pSettings) {
    m_pSettings->AddIncludeFolders(&folders);
    m_pSettings->AddIncludeFolders2(&folders);
  }
  if (m_pToolSettings) AppendMultiString(m_pToolSettings->GetIncludeFolders(), &folders);
  // Allocated with malloc, or null when there are no folders. AssembleFile frees it after the tool
  // has run.
  record->includeFolders = JoinWithCommas(&folders);
  record->errorsAllowed = errorsAllowed;
  record->warningsAllowed = warningsAllowed;
  record->toolValue = m_pToolSettings ? m_pToolSettings->GetToolValue() : 0;
  // This points into the mask option's own buffer. It is borrowed, so it must not be freed with
  // the record and must stay in place while the tool runs.
  record->extension = m_maskOption.GetBuffer();
  record->targetType = m_pSettings ? m_pSettings->GetTargetType() : 0;
}

// Loads the assembler module, runs one entry and unloads it again. It answers 1 only if the build
// was not cancelled, the hook returned 1 and the error limit was not reached, so a file with a few
// errors can still answer 1.
int C_BuildBase::AssembleFile(svide::I_ProjectNode* node, tagToolParam* record, const char* source,
                              const char* output, int report) {
  if (!node || !record) return 0;
  C_CUStringList settings;
  MultiStringToList(node->GetSettings(), settings);
  svide::I_ToolLocator* locator = node->GetAssemblerLocator();
  const char* path = locator ? locator->GetModulePath(ChipName()) : nullptr;
  HMODULE module = path ? LoadLibraryWithMessage(path, kBuilderCaption, m_hOutputWnd, 1) : nullptr;
  if (!module) return 0;
  // Stored so that Stop can reach the module while its entry is running. Each path that frees the
  // module also clears this, or Stop would look up an export in an unloaded library.
  m_hToolModule = module;
  const char* entryName = m_resourceInfoMode ? "CollectResourceInfo" : "RunAsm";
  auto entry = reinterpret_cast<PFN_ToolEntry>(
      GetProcAddressWithMessage(module, entryName, kBuilderCaption, m_hOutputWnd, 1));
  if (!entry) {
    FreeLibrary(module);
    m_hToolModule = nullptr;
    return 0;
  }
  // The tool gets what remains of the limits: with a maximum of 10 errors and 3 already counted,
  // it may report 7.
  FillAsmParam(record, source, output, MaxErrors() - m_errors, MaxWarnings() - m_warnings);
  // Counts are remembered because they run on across files: 3 errors before and 5 after makes the
  // summary show 2 for this file.
  int errors0 = m_errors;
  int warnings0 = m_warnings;
  if (report) PostText(kOutputInfo, FileNameAndExtOf(source).c_str());
  if (settings.GetCount() > 0) {
    char* block = ToMultiString(&settings);
    if (m_pHost) m_pHost->FileListNotice(record->source, block, 5, GetNodeOption(node));
    // The block is freed as soon as the notice returns, so it is valid for the host only during
    // the call.
    std::free(block);
  } else {
    // Without node settings the old output is removed first, so a failed run cannot leave the
    // previous output looking like a fresh one.
    DeleteFileIfExists(output);
  }
  // Earlier information about this source is dropped before the tool starts; doing it afterwards
  // would discard anything recorded during the run.
  if (m_pStatOwner) m_pStatOwner->RemoveSrcFileInfo(source);
  // The return value is not used. The outcome is taken from the record's found counts, the shared
  // counts and the hook that follows.
  entry(record);
  if (m_pProject) m_pProject->RecordCounts(source, record->errorsFound, record->warningsFound);
  // Runs while the module is still loaded and the folder text still allocated, so an override may
  // use the record as the tool left it. Any answer other than 1 makes the file fail.
  int hook = Reserved80(record);
  if (report) {
    Info(IDS_BUILD_SUMMARY, FileNameAndExtOf(source).c_str(), m_errors - errors0, m_warnings - warnings0);
    EmptyLine();
  }
  std::free(record->includeFolders);
  // The record belongs to the caller and outlives this call, so it must not keep the freed
  // pointer.
  record->includeFolders = nullptr;
  FreeLibrary(module);
  m_hToolModule = nullptr;
  return !m_cancel && hook == 1 && m_errors < MaxErrors() ? 1 : 0;
}

// Assembles one file as a run of its own, with fresh counts. It answers 0 for an unknown node or a
// cancel, and 1 otherwise, even when errors were found; those show only in the counts and the
// summary.
int C_BuildBase::CompileFile(const char* nodeName, const char* source) {
  ResetCounts();
  Info(IDS_BUILD_ASSEMBLING, nodeName ? nodeName : "");
  EmptyLine();
  svide::I_ProjectNode* node = FindNode(nodeName);
  if (!node) return 0;
  svide::I_ToolLocator* locator = node->GetAssemblerLocator();
  if (locator && locator->Serves(ChipName())) {
    char output[MAX_PATH + 1] = {};
    ResolveSourcePath(node, source, node->GetOutputExtension(), output);
    tagToolParam record;
    AssembleFile(node, &record, source, output, 1);
  } else {
    Error(IDS_BUILD_CHIP_UNSUPPORTED, ChipName());
  }
  if (m_cancel) {
    // Posted as an error, so a cancelled compile leaves at least one error counted unless a limit
    // had already frozen the counts.
    PostText(kOutputError, kCompileCanceled);
    return 0;
  }
  EmptyLine();
  Info(IDS_BUILD_SUMMARY, FileNameAndExtOf(source).c_str(), m_errors, m_warnings);
  return 1;
}

// Leaves an empty text when the host, settings or project is absent. The callers here pass a
// buffer of MAX_PATH + 1 characters.
void C_BuildBase::GetTargetFileName(char* buffer) {
  if (!buffer) return;
  *buffer = '\0';
  if (!m_pHost || !m_pSettings || !m_pProject) return;
  const char* extension = m_pProject->GetTargetExtension(m_pSettings->GetTargetType());
  m_pHost->MakeOutputPath(m_pSettings->GetTargetName(), extension, buffer, 0);
}

// For a node that links, the base name is the given name or else the project file, and the target
// kind picks the extension: program for 1 and 5, library for 2 and 3, no name for the rest. A node
// that does not link has an output name only if it holds exactly one file.
int C_BuildBase::GetOutputFileName(svide::I_ProjectNode* node, C_CUString* out, const char* name) {
  if (!node || !out) return 0;
  char path[MAX_PATH + 1] = {};
  if (node->LinksFor(ChipName())) {
    const char* base = name ? name : m_projectFile.GetString();
    int kind = m_pSettings ? m_pSettings->GetTargetKind() : 0;
    const char* extension = nullptr;
    if (kind == 1 || kind == 5)
      extension = node->GetProgramExtension();
    else if (kind == 2 || kind == 3)
      extension = node->GetLibraryExtension();
    else
      return 0;
    ResolveSourcePath(node, base, extension, path);
    *out = path;
    return 1;
  }
  I_CUStringList* files = node->GetFileList();
  if (!files || files->GetCount() != 1) return 0;
  const char* file = files->GetAt(0);
  // A file that already has the output extension is its own output and keeps its path.
  if (strcasecmp(ExtensionOf(file).c_str(), node->GetOutputExtension()) == 0) {
    *out = file;
  } else {
    ResolveSourcePath(node, file, node->GetOutputExtension(), path);
    *out = path;
  }
  return 1;
}

// Besides answering, this fills objects with the node's output paths. They are there even when no
// link is needed, and LinkAll uses them to fill the record in that case too.
int C_BuildBase::IsLinkNeeded(int force, svide::I_ProjectNode* node, C_CUStringList* objects, const char* output,
                              I_CUStringList* libraries) {
  if (!node || !objects || !node->LinksFor(ChipName())) return 0;
  C_CUStringList files;
  CollectNodeFiles(node, &files);
  C_CUStringList extensions;
  GetNodeExtensions(node, extensions);
  // Force is 1 so that current files are listed as well as outdated ones, and the output check is
  // off so that objects just built are not deleted.
  SelectFilesToBuild(1, node, &files, &extensions, objects, 2, kOutputError, 0);
  if (objects->GetCount() == 0) return 0;
  // Libraries are searched only when no object is newer than the output. One that cannot be found
  // is passed over here and does not cause a link.
  if (!force && !AnyFileNewer(objects, output)) {
    C_CUStringList folders;
    if (m_pSettings) m_pSettings->AddLibraryFolders(&folders);
    bool newer = false;
    for (int i = 0; libraries && i < libraries->GetCount(); ++i) {
      C_CUString found;
      if (FindFileInDirs(&folders, libraries->GetAt(i), "", found) && IsFileNewer(found.GetString(), output))
        newer = true;
    }
    if (!newer) return 0;
  }
  return 1;
}

// Leaves three allocated blocks in the record, which FreeLinkParam must release. Inputs are listed
// as objects first, then libraries.
void C_BuildBase::FillLinkParam(tagLinkParam* record, I_CUStringList* folders, I_CUStringList* libraries,
                                I_CUStringList* objects, const char* output, const char* libraryExtension) {
  std::memset(record, 0, sizeof(*record));
  record->hOutputWnd = m_hOutputWnd;
  CopyText(record->chip, sizeof(record->chip), ChipName(), kToolChipShort);
  C_CUStringList inputs;
  if (objects) inputs.Append(objects);
  for (int i = 0; libraries && i < libraries->GetCount(); ++i) {
    std::string library = libraries->GetAt(i);
    // Only a name without an extension is completed: with ".lib", "math" becomes "math.lib" while
    // "math.a" is left alone.
    if (ExtensionOf(library.c_str()).empty() && libraryExtension) library += libraryExtension;
    inputs.Add(library.c_str());
  }
  record->inputFiles = ToMultiString(&inputs);
  record->inputCount = inputs.GetCount();
  C_CUStringList linked;
  // The output name travels as a multi-string with one entry, and becomes null when no output is
  // given.
  if (output && *output) linked.Add(output);
  record->linkedName = ToMultiString(&linked);
  C_CUStringList libraryFolders;
  std::string projectFolder = ProjectFolder();
  if (!projectFolder.empty()) libraryFolders.Add(projectFolder.c_str());
  if (folders) libraryFolders.Append(folders);
  if (m_pToolSettings) AppendMultiString(m_pToolSettings->GetLibraryFolders(), &libraryFolders);
  record->libraryFolders = JoinWithCommas(&libraryFolders);
  record->errorsAllowed = MaxErrors() - m_errors;
  record->warningsAllowed = MaxWarnings() - m_warnings;
}

// Works on a zeroed record too, since free accepts null. Clearing the pointers afterwards makes a
// second call harmless.
void C_BuildBase::FreeLinkParam(tagLinkParam* record) {
  std::free(record->inputFiles);
  std::free(record->linkedName);
  std::free(record->libraryFolders);
  record->inputFiles = record->linkedName = record->libraryFolders = nullptr;
}

int C_BuildBase::LinkProject(svide::I_ProjectNode* node, tagLinkParam* record, const char* linked,
                             I_CUStringList* objects, I_CUStringList* libraries, int fillOnly) {
  if (!node || !node->GetAssemblerLocator() || !node->GetLinkerLocator()) return 0;
  C_CUStringList folders;
  AppendMultiString(node->GetLibraryFolders(), &folders);
  if (m_pSettings) m_pSettings->AddLibraryFolders(&folders);
  // Tested before the record is filled, so on this path there is nothing new for the caller to
  // free.
  if (!linked || !*linked) {
    MessageBoxRes(m_hOutputWnd, IDS_BUILD_ERROR_CAPTION, IDS_BUILD_NO_LINKED_NAME, MB_OK);
    return 0;
  }
  FillLinkParam(record, &folders, libraries, objects, linked, node->GetLibraryExtension());
  // With fillOnly set, or when only resource information is wanted, the filled record is the whole
  // result and no tool is loaded.
  if (fillOnly || m_resourceInfoMode) return 1;
  const char* path = node->GetLinkerLocator()->GetModulePath(ChipName());
  HMODULE module = path ? LoadLibraryWithMessage(path, kBuilderCaption, m_hOutputWnd, 1) : nullptr;
  if (!module) return 0;
  m_hToolModule = module;
  // Target kind 1 runs "RunLink" and is finished by AddHeadTail; other kinds run "RunLib" and skip
  // that step.
  bool program = IsProgramProject();
  auto entry = reinterpret_cast<PFN_ToolEntry>(
      GetProcAddressWithMessage(module, program ? "RunLink" : "RunLib", kBuilderCaption, m_hOutputWnd, 1));
  if (!entry) {
    FreeLibrary(module);
    m_hToolModule = nullptr;
    return 0;
  }
  Info(IDS_BUILD_LINKING, node->GetName());
  int errors0 = m_errors;
  int warnings0 = m_warnings;
  entry(record);
  // The linker is unloaded before AddHeadTail, which loads the assembler's module and reuses the
  // same handle member.
  FreeLibrary(module);
  m_hToolModule = nullptr;
  // A failure here returns before the summary line is written; the caller still frees the record.
  if (program && !AddHeadTail(linked, node->GetAssemblerLocator())) return 0;
  Info(IDS_BUILD_SUMMARY, FileNameAndExtOf(linked).c_str(), m_errors - errors0, m_warnings - warnings0);
  return 1;
}

int C_BuildBase::AddHeadTail(const char* linked, svide::I_ToolLocator* locator) {
  const char* path = locator ? locator->GetModulePath(ChipName()) : nullptr;
  HMODULE module = path ? LoadLibraryWithMessage(path, kBuilderCaption, m_hOutputWnd, 1) : nullptr;
  if (!module) return 0;
  m_hToolModule = module;
  int result = 0;
  // Uses the plain lookup, so a module without this export produces no message, yet the result is
  // 0 and the link counts as failed.
  if (auto entry = reinterpret_cast<PFN_ToolEntry>(GetProcAddress(module, "AddHeadTail"))) {
    tagToolParam record;
    std::memset(&record, 0, sizeof(record));
    record.hOutputWnd = m_hOutputWnd;
    CopyText(record.chip, sizeof(record.chip), ChipName(), kToolChipShort);
    CopyText(record.projectFile, sizeof(record.projectFile), m_projectFile.GetString(), kToolPathShort);
    CopyText(record.output, sizeof(record.output), linked, kToolPathAsm);
    record.errorsAllowed = MaxErrors() - m_errors;
    record.warningsAllowed = MaxWarnings() - m_warnings;
    record.toolValue = m_pToolSettings ? m_pToolSettings->GetToolValue() : 0;
    // The mask option buffer is passed only when the settings say the option is set. Otherwise the
    // pointer stays null from the zeroing above.
    if (m_pSettings && m_pSettings->IsMaskOptionSet()) record.extension = m_maskOption.GetBuffer();
    result = entry(&record) != 0;
  }
  FreeLibrary(module);
  m_hToolModule = nullptr;
  return result;
}

// Answers 1 for success and also when there is nothing to link: no output name, or an output that
// is already current.
int C_BuildBase::LinkAll(int force, svide::I_ProjectNode* node, C_CUString* linked, int, int,
                         const char* targetName, I_CUStringList* libraries, int) {
  C_CUString name;
  if (!GetOutputFileName(node, &name, targetName)) {
    Info(IDS_BUILD_NO_FILES, node ? node->GetName() : "");
    return 1;
  }
  if (linked) *linked = name;
  C_CUStringList objects;
  tagLinkParam record;
  // LinkProject can return before it fills the record, and FreeLinkParam runs in either case, so
  // the pointers must start as null.
  std::memset(&record, 0, sizeof(record));
  int result;
  if (!IsLinkNeeded(force, node, &objects, name.GetString(), libraries)) {
    // Nothing is linked here: the last argument asks for the record alone, and the answer is
    // ignored because the output is current.
    LinkProject(node, &record, name.GetString(), &objects, libraries, 1);
    result = 1;
  } else {
    int ok = LinkProject(node, &record, name.GetString(), &objects, libraries, 0);
    result = ok && !m_cancel && m_errors == 0 && m_warnings < MaxWarnings() ? 1 : 0;
    if (result) EmptyLine();
  }
  FreeLinkParam(&record);
  return result;
}

void C_BuildBase::FillPackParam(tagPackParam* record, const char* linked, const char* target, int, int errorsAllowed,
                                int warningsAllowed, int) {
  // Shared by the process until the next fill, as the packer expects.
  static char s_linked[MAX_PATH];
  static char s_target[MAX_PATH];
  std::memset(record, 0, sizeof(*record));
  record->hOutputWnd = m_hOutputWnd;
  const char* body = m_pSettings ? m_pSettings->GetBodyName() : nullptr;
  std::string chip = ChipName();
  // The body name is appended only if it differs from the chip: chip "X1" with body "B2" gives
  // "X1-B2", while body "x1" leaves "X1".
  if (body && *body && strcasecmp(body, chip.c_str()) != 0) chip += std::string("-") + body;
  CopyText(record->chip, sizeof(record->chip), chip.c_str(), sizeof(record->chip) - 1);
  CopyText(record->projectFile, sizeof(record->projectFile), m_projectFile.GetString(), kToolPathShort);
  CopyText(s_linked, sizeof(s_linked), linked, sizeof(s_linked) - 1);
  CopyText(s_target, sizeof(s_target), target, sizeof(s_target) - 1);
  record->linkedFile = s_linked;
  record->targetFile = s_target;
  record->errorsAllowed = errorsAllowed;
  record->warningsAllowed = warningsAllowed;
  record->familyBlock = nullptr;
}

// Passes the node's output names to the host without their extensions. It answers -1 as soon as
// the host does, and 1 otherwise, also when there is no node or host.
int C_BuildBase::ReportNodeOutputFiles(int kind, svide::I_ProjectNode* node) {
  if (!node || !m_pHost) return 1;
  C_CUStringList files;
  CollectNodeFiles(node, &files);
  C_CUStringList extensions;
  GetNodeExtensions(node, extensions);
  C_CUStringList outputs;
  // Mode 0 yields paths without extension, and the info kind keeps a missing source from being
  // counted as an error while names are merely collected.
  SelectFilesToBuild(1, node, &files, &extensions, &outputs, 0, kOutputInfo, 0);
  char* block = ToMultiString(&outputs);
  int answer = m_pHost->OutputFilesNotice(block, node->GetSettings(), kind, GetNodeOption(node));
  std::free(block);
  if (answer == -1) return -1;
  if (node->LinksFor(ChipName())) {
    C_CUString extra;
    GetExtraOptionName(&extra, node);
    std::string name = ReplaceExtension(extra.GetString(), "");
    if (m_pHost->FileListNotice(name.c_str(), node->GetLibraryFolders(), kind, 0) == -1) return -1;
  }
  return 1;
}

// A -1 from one node is remembered but does not end the walk, so the remaining nodes and the
// packed target are still reported.
int C_BuildBase::CollectOutputFiles(int kind) {
  if (!m_pProject) return 1;
  int result = 1;
  m_pProject->RestartNodeWalk();
  while (svide::I_ProjectNode* node = m_pProject->NextNode())
    if (ReportNodeOutputFiles(kind, node) == -1) result = -1;
  if (m_pProject->IsPackingConfigured() && m_pHost) {
    char target[MAX_PATH + 1] = {};
    GetTargetFileName(target);
    int n = m_pProject->GetRequestForms(nullptr);
    // Two extra zero bytes keep the block terminated as a multi-string. They also give the host a
    // valid empty block when there are no request forms.
    std::vector<char> forms(static_cast<size_t>(n > 0 ? n : 0) + 2, '\0');
    if (n > 0) m_pProject->GetRequestForms(forms.data());
    std::string stem = ReplaceExtension(target, "");
    if (m_pHost->FileListNotice(stem.c_str(), forms.data(), kind, 0) == -1) result = -1;
  }
  return result;
}

void C_BuildBase::RemoveProjectFilesByExtension(const char* const* extensions, int count) {
  if (!m_pProject) return;
  svide::I_ProjectFileList* list = m_pProject->GetFileList();
  if (!list) return;
  // Paths are copied first and removed in a second loop, because removing entries while walking by
  // index could skip some or leave a path pointer dangling.
  std::vector<std::string> doomed;
  for (int i = 0; i < list->GetCount(); ++i) {
    const char* path = list->GetPath(i);
    if (!path) continue;
    std::string ext = ExtensionOf(path);
    for (int e = 0; e < count; ++e)
      if (strcasecmp(ext.c_str(), extensions[e]) == 0) doomed.push_back(path);
  }
  for (const std::string& path : doomed) m_pProject->RemoveFile(path.c_str(), -1, -1);
}

// Checks the debug files of all outputs in two passes: the first enters the global definitions and
// finds duplicates, the second looks up the references. Only if both succeed is the merged summary
// written. The answer is 0 for an unreadable file, a duplicate, an undefined symbol or a failed
// write.
int C_BuildBase::CheckGlobalSymbols(svide::I_ProjectNode* node, C_CUString* summaryPath) {
  char folder[MAX_PATH + 1] = {};
  if (m_pHost) m_pHost->GetOutputFolder(folder, 0);
  char target[MAX_PATH + 1] = {};
  GetTargetFileName(target);
  std::string summary = std::string(folder) + FileTitleOf(target) + ".dbi";
  // Handed out before the node is tested, so the caller learns the path even when the check itself
  // answers 0.
  if (summaryPath) *summaryPath = summary.c_str();
  if (!node) return 0;
  C_CUStringList files, extensions, outputs;
  CollectNodeFiles(node, &files);
  GetNodeExtensions(node, extensions);
  SelectFilesToBuild(1, node, &files, &extensions, &outputs, 2, kOutputError, 0);
  std::vector<std::string> inputs;
  bool summaryIsInput = false;
  for (int i = 0; i < outputs.GetCount(); ++i) {
    // Each debug file is expected beside the output: "out/a.obj" leads to "out/a.dbi".
    inputs.push_back(ReplaceExtension(outputs.GetAt(i), ".dbi"));
    if (pfs::SamePathNoCase(inputs.back(), summary)) summaryIsInput = true;
  }
  // A source named like the target has its own debug file there: it is read, never replaced.
  if (!summaryIsInput) DeleteFileIfExists(summary.c_str());
  auto report = [this](const char* format, const std::string& name, const std::string& file) {
    char text[kCUMessageBufferSize];
    std::snprintf(text, sizeof(text), format, name.c_str(), file.c_str());
    // These messages carry the debug file's name, so they are left for the shell to count and are
    // not counted here.
    PostToMessageWindow(m_hOutputWnd, kOutputError, text, file.c_str(), 0);
  };
  int result = 1;
  C_Symbol8bitTable table;
  std::vector<C_DbiFile> parsed(inputs.size());
  std::vector<bool> opened(inputs.size(), false);
  for (size_t i = 0; i < inputs.size(); ++i) {
    opened[i] = parsed[i].Load(inputs[i]);
    if (!opened[i]) {
      result = 0;
      // The loop goes on after an unreadable file, so one run still reports the duplicates among
      // the others.
      continue;
    }
    std::string file = FileNameAndExtOf(inputs[i].c_str());
    for (const tagDbiSymbol& s : parsed[i].symbols) {
      if (s.kind != kSymbolGlobal) continue;
      if (table.FindSymbol(s.name.c_str(), nullptr)) {
        report("multiple defined global symbol (%s at %s)", s.name, file);
        result = 0;
      } else {
        table.AddSymbol(s.name.c_str(), s.attribute, s.kind, s.value, s.size, nullptr);
      }
    }
  }
  // References are not checked after a failed first pass: with a file unread, symbols defined in
  // it would be reported as undefined.
  if (!result) return 0;
  for (size_t i = 0; i < inputs.size(); ++i) {
    std::string file = FileNameAndExtOf(inputs[i].c_str());
    for (const tagDbiSymbol& s : parsed[i].symbols)
      if (s.kind == kSymbolReference && !table.FindSymbol(s.name.c_str(), nullptr)) {
        report("Undefined global symbol (%s at %s)", s.name, file);
        result = 0;
      }
  }
  if (!result) return 0;
  if (summaryIsInput) return 1;
  std::string text = "[Global]\n";
  char line[kCUMessageBufferSize + 64];
  int n = 0;
  for (void* item = table.GetFirst(); item; item = table.GetNext()) {
    auto* s = static_cast<C_Symbol8bit*>(item);
    // Value and size are written in hexadecimal: the first symbol foo with value 26 and size 16
    // becomes "Symbol0 = foo, MBYTE, 1A, 10". The number n also serves as the count written after
    // the loop.
    std::snprintf(line, sizeof(line), "Symbol%d = %s, MBYTE, %X, %X\n", n++, s->m_name.c_str(), s->m_value, s->m_size);
    text += line;
  }
  text += "SymbolCount = " + std::to_string(n) + "\n";
  text += "FileCount = " + std::to_string(inputs.size()) + "\n";
  for (size_t i = 0; i < inputs.size(); ++i) {
    text += "[File" + std::to_string(i) + "]\n";
    int listed = 0;
    if (opened[i]) {
      // Names the source recorded in the debug file if it has strings, and otherwise the debug
      // file's own path.
      text += "Filename = " + (parsed[i].hasStrings ? parsed[i].sourceName : inputs[i]) + "\n";
      for (const tagDbiSymbol& s : parsed[i].symbols) {
        if (s.kind != kSymbolListed) continue;
        std::snprintf(line, sizeof(line), "Symbol%d = %s, MBYTE, %X, %X\n", listed++, s.name.c_str(), s.value, s.size);
        text += line;
      }
    }
    // Written after the entries because the number of listed symbols is known only then; numbering
    // starts again at 0 for each file.
    text += "SymbolCount=" + std::to_string(listed) + "\n";
  }
  return pfs::WriteFileAtomic(summary, text, pfs::NameRule::CaseBlind, pfs::Durability::Regenerable) ? 1 : 0;
}
