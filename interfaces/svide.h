// The project shell SvIDE: the objects it hands to the plug-ins and the ones it takes from them.
#pragma once

#include <cstddef>
#include <cstdint>
#include "interfaces/harvel.h"
#include "interfaces/reserved_slot.h"
#include "platform/core/wintypes.h"

class I_CUStringList;
class C_CUString;
class I_CUIniFile;

// The shell's small text objects that the project wrapper fills or reads: a text list (add one C
// text per call), a text holder (set one C text) and a list of texts (count, text by index).

class I_SvTextList {
 public:
  virtual void AddText(const char* text) = 0;  // 0
 protected:
  virtual ~I_SvTextList() = default;
};

class I_SvTextHolder {
 public:
  virtual void SetText(const char* text) = 0;  // 0
 protected:
  virtual ~I_SvTextHolder() = default;
};

class I_SvTextArray {
 public:
  virtual int GetCount() = 0;                // 0
  virtual const char* GetAt(int index) = 0;  // 1: may be null
 protected:
  virtual ~I_SvTextArray() = default;
};

// I_EventListener: a listener the shell (or an option page's property) registers with an event
// sender; the sender holds one reference on it while it is listed.

class I_EventListener {
 public:
  virtual void Release() = 0;                               // 0
  virtual void AddRef() = 0;                                // 1
  virtual void Notify(intptr_t first, intptr_t second) = 0;  // 2: the project's event passes a pointer
  virtual int IsAlive() = 0;                                // 3: nonzero while it wants notifications
 protected:
  virtual ~I_EventListener() = default;
};

// The drop protocol between the wizard's state pages and the shell's script editor: the page
// publishes the dragged text ("\t" + name + "\0") in a named page-file mapping, sends 2029 with
// wParam 0 to ask the editor whether it takes a drop (answer 1) and posts 2029 with wParam 1 to
// drop. lParam of the drop names the mapping: 0 the input-action page's, 1 the output-state page's.

constexpr UINT WM_EDITOR_DROP = 2029;

inline constexpr const char* kEditorDropMappingNames[] = {
    "MAINEDIT_{7C1E5A02-3B9D-4F6A-9E21-5D8C0B4A7F13}",
    "MAINEDIT_{7C1E5A02-3B9D-4F6A-9E21-5D8C0B4A7F14}",
};

// The record I_SvProject::GetInfo 5125 fills: the file path of a document id in the first buffer,
// its tag in the third; each buffer comes with its size, and a text that does not fit is not copied.

struct S_SvDocumentLookup {
  char* path;
  size_t pathSize;
  char* tag;
  size_t tagSize;
};

// GetInfo kinds.
enum : unsigned {
  kSvInfoTargetText = 5120,
  kSvInfoIndexerFolder = 5124,
  kSvInfoDocumentLookup = 5125,
  kSvInfoFindDocuments = 5126,
};

// I_SvTreeNode: a node of the project or include tree the shell shows (label, image, children,
// context menu and its commands), made by the project wrapper.

class I_SvProject;

class I_SvTreeNode {
 public:
  virtual ~I_SvTreeNode() = default;                       // 0
  virtual I_SvTreeNode* GetChild(int index) = 0;            // 1: null outside 0..count-1
  virtual const char* GetLabel() = 0;                       // 2
  virtual const char* GetPath() = 0;                        // 3
  virtual const char* GetFilePath() = 0;                    // 4: null for nodes without a file
  virtual int GetImageIndex() = 0;                          // 5
  virtual int Reserved6() = 0;                              // 6
  virtual int Reserved7() = 0;                              // 7
  virtual int GetChildCount() = 0;                          // 8
  virtual int BuildMenu(HMENU menu) = 0;                    // 9: 1 when the node has a menu
  virtual int OnCommand(UINT id, HWND tree) = 0;            // 10
  virtual int Open(int how) = 0;                            // 11
  virtual int Reserved12(int) = 0;                          // 12
  virtual int Reserved13(int) = 0;                          // 13
  virtual int GetState() = 0;                               // 14
  virtual int IsInFolder() = 0;                             // 15
  virtual int Reserved16() = 0;                             // 16
  virtual int CanAccept(I_SvTreeNode* node) = 0;            // 17
  virtual int Rename(const char* newName) = 0;              // 18
  virtual int Reserved19() = 0;                             // 19
  virtual I_SvProject* GetProject() = 0;                    // 20
};

// I_SvPageNode: a node of the project options tree the shell shows beside a page area, made by the
// project wrapper (a branch, a page window of someone else, or one of the wrapper's page dialogs).

class CWnd;

class I_SvPageNode {
 public:
  virtual ~I_SvPageNode() = default;                    // 1: deletes the whole subtree
  virtual int AttachToHost(HWND host) = 0;              // 2
  virtual CWnd* ShowPage(CWnd* parent) = 0;             // 3
  virtual int HidePage() = 0;                           // 4
  virtual int GetChildCount() = 0;                      // 5
  virtual I_SvPageNode* GetChild(unsigned index) = 0;   // 6
  virtual const char* GetName() = 0;                    // 7
  virtual int Reserved7() = 0;                          // 8
  virtual void Reserved8() = 0;                         // 9
  virtual int AddChild(I_SvPageNode* child) = 0;        // 10
  virtual int SetParentNode(I_SvPageNode* parent) = 0;  // 11
  virtual I_SvPageNode* GetParentNode() = 0;            // 12
};

// The shell's symbol provider, attached to a project's information as part 11: its item lists by
// kind and sub-kind (kind 3, sub-kind 2: the names the wizard's pages offer and take as reserved).

class I_SymbolItem {
 public:
  virtual const char* GetText() = 0;  // 0

 protected:
  virtual ~I_SymbolItem() = default;
};

// Belongs to the provider.
class I_SymbolList {
 public:
  virtual I_SymbolItem* First() = 0;  // 0: null when empty
  virtual I_SymbolItem* Next() = 0;   // 1: null after the last
  virtual int GetCount() = 0;           // 2

 protected:
  virtual ~I_SymbolList() = default;
};

class I_SymbolProvider {
 public:
  virtual I_SymbolList* QueryItems(int kind, int subKind) = 0;  // 0: null for a list it has not

 protected:
  virtual ~I_SymbolProvider() = default;
};

// I_IceManager: the shell's ICE (in-circuit emulator) manager, handed to the project wrapper's
// OpenProject and reached by the plug-ins through I_SvProject::GetIceManager.

class I_IceManager {
 public:
  virtual int Attach(HMODULE projectManagerModule) = 0;                     // 0: nonzero when ready
  virtual void ProjectOpened(const char* projectPath, const char* body) = 0;  // 1
  virtual int IsBusy() = 0;                                                 // 2: nonzero while the ICE runs
  virtual void ProjectClosed(const char* projectPath) = 0;                  // 3
  virtual int GetBuildValue(int kind) = 0;                                  // 4
  virtual int MatchesTarget(const char* body, const char* outputText) = 0;  // 5
  virtual int QueryBuildValue(int* value) = 0;                              // 6
  virtual void Delete(int flag) = 0;                                        // 7
  CU_RESERVED_SLOT(08)
  CU_RESERVED_SLOT(09)
  CU_RESERVED_SLOT(10)
  CU_RESERVED_SLOT(11)
  CU_RESERVED_SLOT(12)
  CU_RESERVED_SLOT(13)
  CU_RESERVED_SLOT(14)
  CU_RESERVED_SLOT(15)
  CU_RESERVED_SLOT(16)
  CU_RESERVED_SLOT(17)
  CU_RESERVED_SLOT(18)
  CU_RESERVED_SLOT(19)
  CU_RESERVED_SLOT(20)
  CU_RESERVED_SLOT(21)
  CU_RESERVED_SLOT(22)
  CU_RESERVED_SLOT(23)
  CU_RESERVED_SLOT(24)
  CU_RESERVED_SLOT(25)
  CU_RESERVED_SLOT(26)
  CU_RESERVED_SLOT(27)
  CU_RESERVED_SLOT(28)
  CU_RESERVED_SLOT(29)
  CU_RESERVED_SLOT(30)
  CU_RESERVED_SLOT(31)
  CU_RESERVED_SLOT(32)
  CU_RESERVED_SLOT(33)
  CU_RESERVED_SLOT(34)
  CU_RESERVED_SLOT(35)
  CU_RESERVED_SLOT(36)
  CU_RESERVED_SLOT(37)
  CU_RESERVED_SLOT(38)
  CU_RESERVED_SLOT(39)
  CU_RESERVED_SLOT(40)
  CU_RESERVED_SLOT(41)
  CU_RESERVED_SLOT(42)
  CU_RESERVED_SLOT(43)
  CU_RESERVED_SLOT(44)
  CU_RESERVED_SLOT(45)
  CU_RESERVED_SLOT(46)
  CU_RESERVED_SLOT(47)
  CU_RESERVED_SLOT(48)
  CU_RESERVED_SLOT(49)
  CU_RESERVED_SLOT(50)
  // 51: an extra text for the chip body's module list (may stay empty).
  virtual int GetModuleText(const char* body, C_CUString* text) = 0;

 protected:
  virtual ~I_IceManager() = default;
};

// The shell's IDE host and the small objects the builder takes from it: the project file, the tool
// settings, the workspace view and the option store. Slots keep their numbers.

class I_ModuleStatInfoMgr;

namespace svide {

class I_ProjectSettings;

// The project's option store: an ini store of the project file (read 1, write 5, delete a key 13).
using I_OptionStore = I_CUIniFile;

class I_ProjectFile {
 public:
  virtual const char* GetPath() = 0;  // 0
  virtual ~I_ProjectFile() = default;
};

class I_ToolSettings {
 public:
  virtual const char* GetIncludeFolders() = 0;  // 0: multi-string, null when none
  virtual const char* GetLibraryFolders() = 0;  // 1: multi-string, null when none
  virtual int GetToolValue() = 0;               // 2: passed on to the tool modules
  virtual ~I_ToolSettings() = default;
};

class I_WorkspaceView {
 public:
  virtual void NoticeBuildDone(int value) = 0;  // 0: a build ended without errors
  virtual void MarkWorkspace(int value) = 0;    // 1: 1 marks the workspace changed, 0 built
  CU_RESERVED_SLOT(02)
  CU_RESERVED_SLOT(03)
  CU_RESERVED_SLOT(04)
  virtual void NoticeLinked(int value) = 0;  // 5: linked without errors
  CU_RESERVED_SLOT(06)
  CU_RESERVED_SLOT(07)
  CU_RESERVED_SLOT(08)
  CU_RESERVED_SLOT(09)
  CU_RESERVED_SLOT(10)
  CU_RESERVED_SLOT(11)
  CU_RESERVED_SLOT(12)
  virtual int IsBuildPending() = 0;  // 13
  CU_RESERVED_SLOT(14)
  CU_RESERVED_SLOT(15)
  CU_RESERVED_SLOT(16)
  virtual int IsRebuildPending() = 0;  // 17
  CU_RESERVED_SLOT(18)
  CU_RESERVED_SLOT(19)
  CU_RESERVED_SLOT(20)
  virtual void NoticePlayTablesWritten(int value) = 0;  // 21: play-equation tables written
  CU_RESERVED_SLOT(22)
  virtual int JoinsGroup1() = 0;  // 23
  virtual int JoinsGroup2() = 0;  // 24
  virtual ~I_WorkspaceView() = default;
};

class I_IDEHost {
 public:
  virtual HWND GetOutputWindow() = 0;                    // 0
  virtual I_ProjectSettings* GetProjectSettings() = 0;   // 1
  virtual I_ToolSettings* GetToolSettings() = 0;         // 2
  virtual I_WorkspaceView* GetWorkspaceView() = 0;       // 3
  // 4: the output folder ending with a separator; returns its length (0 when none).
  virtual int GetOutputFolder(char* buffer, int option) = 0;
  // 5: the path of name + extension in the output (configuration) folder; returns its length.
  virtual int MakeOutputPath(const char* name, const char* extension, char* buffer, int option) = 0;
  CU_RESERVED_SLOT(06)
  // 7, 8: output and file-list notices; -1 when refused.
  virtual int OutputFilesNotice(const char* outputs, const char* settings, int kind, int option) = 0;
  virtual int FileListNotice(const char* file, const char* settings, int kind, int option) = 0;
  CU_RESERVED_SLOT(09)
  CU_RESERVED_SLOT(10)
  CU_RESERVED_SLOT(11)
  // 12: a file the build brings in, with its node's object suffix, a kind (5) and an option.
  virtual int CollectFile(const char* path, const char* suffix, int kind, int option) = 0;
  virtual I_ModuleStatInfoMgr* GetModuleStatOwner() = 0;          // 13
  virtual void SetConfigurationFolder(const char* folder) = 0;    // 14
  virtual ~I_IDEHost() = default;
};

// Buffer size the builder gives the host's path operations.
constexpr int kHostPathSize = 260;

}  // namespace svide

// svide::I_ProjectSettings: the shell's project settings as the builder reads them (chip, target,
// limits, folders, memory check). Not the project manager's settings object of Harvel.dll.

namespace svide {

class I_ProjectSettings {
 public:
  CU_RESERVED_SLOT(00)
  virtual int IsMaskOptionSet() = 0;                // 1
  virtual void SetMaskOptionSet(int flag) = 0;      // 2
  CU_RESERVED_SLOT(03)
  CU_RESERVED_SLOT(04)
  CU_RESERVED_SLOT(05)
  CU_RESERVED_SLOT(06)
  CU_RESERVED_SLOT(07)
  CU_RESERVED_SLOT(08)
  virtual const char* GetChipName() = 0;            // 9
  virtual const char* GetTargetName() = 0;          // 10
  virtual const char* GetFolderText() = 0;          // 11: the project's output root, ending with a separator
  virtual int GetTargetKind() = 0;                  // 12: 1 program
  virtual int GetTargetType() = 0;                  // 13: 0 release
  virtual int GetMaxErrors() = 0;                   // 14
  virtual int GetMaxWarnings() = 0;                 // 15
  CU_RESERVED_SLOT(16)
  CU_RESERVED_SLOT(17)
  CU_RESERVED_SLOT(18)
  CU_RESERVED_SLOT(19)
  CU_RESERVED_SLOT(20)
  CU_RESERVED_SLOT(21)
  CU_RESERVED_SLOT(22)
  virtual int AddIncludeFolders(I_CUStringList* list) = 0;   // 23
  virtual int AddLibraryFolders(I_CUStringList* list) = 0;   // 24
  virtual int AddIncludeFolders2(I_CUStringList* list) = 0;  // 25
  CU_RESERVED_SLOT(26)
  CU_RESERVED_SLOT(27)
  CU_RESERVED_SLOT(28)
  CU_RESERVED_SLOT(29)
  CU_RESERVED_SLOT(30)
  CU_RESERVED_SLOT(31)
  virtual int GetProjectType() = 0;                 // 32: 2 script
  virtual int GetMaskEditorFlag(int which) = 0;     // 33
  CU_RESERVED_SLOT(34)
  CU_RESERVED_SLOT(35)
  CU_RESERVED_SLOT(36)
  virtual int GetMemoryCheckValue(int which) = 0;   // 37
  CU_RESERVED_SLOT(38)
  virtual int IsMemoryCheckOn(int which) = 0;       // 39
  virtual void SetProperty(int id, int value) = 0;  // 40
  CU_RESERVED_SLOT(41)
  virtual const char* GetBodyName() = 0;            // 42
  // 43..46: what the project option pages change in the shell's project.
  virtual void SetChipName(const char* chip) = 0;   // 43
  virtual void SetMaxErrors(int count) = 0;         // 44
  virtual void SetMaxWarnings(int count) = 0;       // 45
  virtual int SetIncludeFolders(I_CUStringList* list) = 0;  // 46: replaces the first include list
  virtual ~I_ProjectSettings() = default;
};

}  // namespace svide

// The shell's build-side project objects as the builder reaches them: the build project handed to
// CreateBuildInstance, its tree nodes, their tool locators and the project's file list. Callers
// reach the operations by their position in the table, so the slots keep their numbers.

namespace svide {

// Names the tool module (assembler, linker, packer, mask-option module) that serves a chip.
class I_ToolLocator {
 public:
  CU_RESERVED_SLOT(00)
  virtual const char* GetModulePath(const char* chip) = 0;  // 1: null when none
  virtual int Serves(const char* chip) = 0;                 // 2: nonzero when it serves the chip
  virtual ~I_ToolLocator() = default;
};

// The project's whole file list.
class I_ProjectFileList {
 public:
  virtual int GetCount() = 0;  // 0
  CU_RESERVED_SLOT(01)
  CU_RESERVED_SLOT(02)
  CU_RESERVED_SLOT(03)
  CU_RESERVED_SLOT(04)
  virtual const char* GetPath(int index) = 0;  // 5: null outside the list
  virtual ~I_ProjectFileList() = default;
};

// A node of the project tree: the code node (assembled and linked) or the resource-file node.
class I_ProjectNode {
 public:
  virtual int IsValid() = 0;                           // 0
  virtual I_ToolLocator* GetAssemblerLocator() = 0;    // 1: null when none
  virtual I_ToolLocator* GetLinkerLocator() = 0;       // 2: null when none
  virtual const char* GetName() = 0;                   // 3
  virtual const char* GetSourceExtension() = 0;        // 4: ".asm"
  virtual const char* GetOutputExtension() = 0;        // 5: ".obj"
  CU_RESERVED_SLOT(06)
  CU_RESERVED_SLOT(07)
  virtual const char* GetProgramExtension() = 0;       // 8
  CU_RESERVED_SLOT(09)
  virtual const char* GetLibraryExtension() = 0;       // 10
  CU_RESERVED_SLOT(11)
  CU_RESERVED_SLOT(12)
  CU_RESERVED_SLOT(13)
  CU_RESERVED_SLOT(14)
  CU_RESERVED_SLOT(15)
  virtual const char* GetSettings() = 0;               // 16: multi-string, null when none
  virtual const char* GetLibraryFolders() = 0;         // 17: multi-string, null when none
  virtual I_CUStringList* GetFileList() = 0;           // 18: full paths
  CU_RESERVED_SLOT(19)
  CU_RESERVED_SLOT(20)
  CU_RESERVED_SLOT(21)
  virtual int AssemblesFor(const char* chip) = 0;      // 22
  virtual int LinksFor(const char* chip) = 0;          // 23
  CU_RESERVED_SLOT(24)
  CU_RESERVED_SLOT(25)
  CU_RESERVED_SLOT(26)
  virtual int HasFiles() = 0;                          // 27
  CU_RESERVED_SLOT(28)
  CU_RESERVED_SLOT(29)
  virtual const char* GetUidPath() = 0;                // 30
  CU_RESERVED_SLOT(31)
  CU_RESERVED_SLOT(32)
  virtual I_CUStringList* GetFurtherFiles() = 0;       // 33
  virtual int HoldsFile(const char* path) = 0;         // 34
  CU_RESERVED_SLOT(35)
  virtual int IsGrouped() = 0;                         // 36
  CU_RESERVED_SLOT(37)
  virtual int GetStopValue() = 0;                      // 38
  CU_RESERVED_SLOT(39)
  CU_RESERVED_SLOT(40)
  CU_RESERVED_SLOT(41)
  virtual int GetCurrentGroup() = 0;                   // 42
  CU_RESERVED_SLOT(43)
  CU_RESERVED_SLOT(44)
  CU_RESERVED_SLOT(45)
  virtual int GetGroupOption(int group) = 0;           // 46
  CU_RESERVED_SLOT(47)
  CU_RESERVED_SLOT(48)
  CU_RESERVED_SLOT(49)
  CU_RESERVED_SLOT(50)
  virtual I_CUStringList* GetGroupFiles(int group) = 0;                      // 51
  CU_RESERVED_SLOT(52)
  CU_RESERVED_SLOT(53)
  virtual int GetGroupExtensions(int group, I_CUStringList* list) = 0;       // 54: group 0 is the node's own kinds
  // The node's own add-file and remove-file operations ((path, -1)); nonzero when done.
  virtual int AddFile(const char* path, int position) = 0;                   // 55
  virtual int RemoveFile(const char* path, int position) = 0;                // 56
  virtual ~I_ProjectNode() = default;
};

// The build project: the argument of CreateBuildInstance.
class I_BuildProject {
 public:
  virtual void RestartNodeWalk() = 0;                  // 0
  virtual I_ProjectNode* NextNode() = 0;               // 1: null at the end
  virtual I_ProjectNode* GetNode(int index) = 0;       // 2: 0 code node, 1 resource-file node
  CU_RESERVED_SLOT(03)
  virtual I_ProjectFileList* GetFileList() = 0;        // 4
  virtual const char* GetTargetExtension(int targetType) = 0;  // 5
  virtual int IsPackingConfigured() = 0;               // 6
  virtual I_ToolLocator* GetPackerLocator() = 0;       // 7: chip -> packer module
  virtual I_ToolLocator* GetMaskOptionLocator() = 0;   // 8: chip -> mask-option module
  virtual int GetRequestForms(char* buffer) = 0;       // 9: multi-string; the size with a null buffer
  CU_RESERVED_SLOT(10)
  virtual int NeedsBuild(const char* source, const char* output) = 0;              // 11
  virtual void RecordCounts(const char* source, int errors, int warnings) = 0;    // 12
  virtual int GetDependencies(const char* source, I_CUStringList* list) = 0;       // 13
  virtual int GetIncludedResources(const char* source, I_CUStringList* list) = 0;  // 14
  CU_RESERVED_SLOT(15)
  CU_RESERVED_SLOT(16)
  CU_RESERVED_SLOT(17)
  CU_RESERVED_SLOT(18)
  virtual int RemoveFile(const char* path, int a, int b) = 0;  // 19: (path, -1, -1)
  virtual int AddFile(const char* path, int a, int b) = 0;     // 20: (path, -1, -1)
  virtual ~I_BuildProject() = default;
};

}  // namespace svide

// The shell's project object as the resource editor reaches it (SetProject): the resource manager,
// the project's resource files, chip body and play style, the options with their records 6 and 7,
// and the notices the editor gives. Callers reach the operations by position; the editor's
// resource-change notice is operation 82, the other positions are the shell's own order.

class I_ResourceMgr;

namespace svide {

// Options record 6: the output settings of the K720 and Q720 families.
class I_ResOutputRecord {
 public:
  virtual int GetOutputSetting(const char* family) = 0;  // 0: "K720" or "Q720"
  virtual ~I_ResOutputRecord() = default;
};

// Options record 7: the channel record (channels and their formats) and the output of other chips.
class I_ResChannelRecord {
 public:
  virtual int GetChannelCount() = 0;                        // 0: 16 bits
  virtual int PrepareFormatSource() = 0;                    // 1
  virtual int GetFormat45ChannelCount() = 0;                // 2
  virtual int AskFormatSource(int* value, int flag) = 0;    // 3
  virtual void ResetFormats(int channel) = 0;               // 4: the channel's format walk starts again
  virtual int NextFormat(int channel, int* format) = 0;     // 5: 0 at the end
  virtual int GetFormatSource(int flag) = 0;                // 6
  virtual int IsOutputMode() = 0;                           // 7: 1 in the chip's own output mode
  virtual int GetOutputSetting() = 0;                       // 8
  CU_RESERVED_SLOT(09)
  CU_RESERVED_SLOT(10)
  CU_RESERVED_SLOT(11)
  CU_RESERVED_SLOT(12)
  CU_RESERVED_SLOT(13)
  CU_RESERVED_SLOT(14)
  CU_RESERVED_SLOT(15)
  CU_RESERVED_SLOT(16)
  CU_RESERVED_SLOT(17)
  CU_RESERVED_SLOT(18)
  CU_RESERVED_SLOT(19)
  CU_RESERVED_SLOT(20)
  CU_RESERVED_SLOT(21)
  CU_RESERVED_SLOT(22)
  CU_RESERVED_SLOT(23)
  CU_RESERVED_SLOT(24)
  CU_RESERVED_SLOT(25)
  CU_RESERVED_SLOT(26)
  CU_RESERVED_SLOT(27)
  CU_RESERVED_SLOT(28)
  CU_RESERVED_SLOT(29)
  CU_RESERVED_SLOT(30)
  CU_RESERVED_SLOT(31)
  CU_RESERVED_SLOT(32)
  CU_RESERVED_SLOT(33)
  CU_RESERVED_SLOT(34)
  CU_RESERVED_SLOT(35)
  CU_RESERVED_SLOT(36)
  CU_RESERVED_SLOT(37)
  CU_RESERVED_SLOT(38)
  CU_RESERVED_SLOT(39)
  CU_RESERVED_SLOT(40)
  CU_RESERVED_SLOT(41)
  CU_RESERVED_SLOT(42)
  CU_RESERVED_SLOT(43)
  CU_RESERVED_SLOT(44)
  CU_RESERVED_SLOT(45)
  CU_RESERVED_SLOT(46)
  CU_RESERVED_SLOT(47)
  CU_RESERVED_SLOT(48)
  CU_RESERVED_SLOT(49)
  CU_RESERVED_SLOT(50)
  CU_RESERVED_SLOT(51)
  CU_RESERVED_SLOT(52)
  CU_RESERVED_SLOT(53)
  CU_RESERVED_SLOT(54)
  CU_RESERVED_SLOT(55)
  CU_RESERVED_SLOT(56)
  virtual int GetMinimumChannelCount() = 0;                 // 57
  virtual ~I_ResChannelRecord() = default;
};

class I_ResProjectOptions {
 public:
  virtual I_ResOutputRecord* GetRecord6() = 0;    // 0: null when none
  virtual I_ResChannelRecord* GetRecord7() = 0;   // 1: null when none
  virtual int GetSystemClock() = 0;               // 2: Hz
  virtual ~I_ResProjectOptions() = default;
};

// The shell's colour scheme, handed to the resource window with message 14848.
class I_ColourScheme {
 public:
  CU_RESERVED_SLOT(00)
  CU_RESERVED_SLOT(01)
  virtual COLORREF GetColor(int index, COLORREF defaultColour) = 0;  // 2: 0 background, 1 text
  CU_RESERVED_SLOT(03)
  virtual void Attach() = 0;                                         // 4: once, when the scheme is set
  CU_RESERVED_SLOT(05)
  CU_RESERVED_SLOT(06)
  CU_RESERVED_SLOT(07)
  CU_RESERVED_SLOT(08)
  CU_RESERVED_SLOT(09)
  CU_RESERVED_SLOT(10)
  CU_RESERVED_SLOT(11)
  virtual void AdoptListView(HWND list) = 0;                         // 12
  virtual ~I_ColourScheme() = default;
};

class I_ResEditProject {
 public:
  virtual I_ResourceMgr* GetResourceManager() = 0;            // 0: null when none
  virtual I_CUStringList* GetResourceFiles() = 0;             // 1: the resource-file node's files
  virtual const char* GetBodyName() = 0;                      // 2
  virtual int GetPlayStyle() = 0;                             // 3
  virtual I_ResProjectOptions* GetOptions() = 0;              // 4: null when none
  virtual const char* GetActiveResourceFile() = 0;            // 5
  virtual void SetActiveResourceFile(const char* path) = 0;   // 6
  virtual void SetBuildTexts(const char* first, const char* second) = 0;  // 7: Suspend hands two empty texts
  CU_RESERVED_SLOT(08)
  CU_RESERVED_SLOT(09)
  CU_RESERVED_SLOT(10)
  CU_RESERVED_SLOT(11)
  CU_RESERVED_SLOT(12)
  CU_RESERVED_SLOT(13)
  CU_RESERVED_SLOT(14)
  CU_RESERVED_SLOT(15)
  CU_RESERVED_SLOT(16)
  CU_RESERVED_SLOT(17)
  CU_RESERVED_SLOT(18)
  CU_RESERVED_SLOT(19)
  CU_RESERVED_SLOT(20)
  CU_RESERVED_SLOT(21)
  CU_RESERVED_SLOT(22)
  CU_RESERVED_SLOT(23)
  CU_RESERVED_SLOT(24)
  CU_RESERVED_SLOT(25)
  CU_RESERVED_SLOT(26)
  CU_RESERVED_SLOT(27)
  CU_RESERVED_SLOT(28)
  CU_RESERVED_SLOT(29)
  CU_RESERVED_SLOT(30)
  CU_RESERVED_SLOT(31)
  CU_RESERVED_SLOT(32)
  CU_RESERVED_SLOT(33)
  CU_RESERVED_SLOT(34)
  CU_RESERVED_SLOT(35)
  CU_RESERVED_SLOT(36)
  CU_RESERVED_SLOT(37)
  CU_RESERVED_SLOT(38)
  CU_RESERVED_SLOT(39)
  CU_RESERVED_SLOT(40)
  CU_RESERVED_SLOT(41)
  CU_RESERVED_SLOT(42)
  CU_RESERVED_SLOT(43)
  CU_RESERVED_SLOT(44)
  CU_RESERVED_SLOT(45)
  CU_RESERVED_SLOT(46)
  CU_RESERVED_SLOT(47)
  CU_RESERVED_SLOT(48)
  CU_RESERVED_SLOT(49)
  CU_RESERVED_SLOT(50)
  CU_RESERVED_SLOT(51)
  CU_RESERVED_SLOT(52)
  CU_RESERVED_SLOT(53)
  CU_RESERVED_SLOT(54)
  CU_RESERVED_SLOT(55)
  CU_RESERVED_SLOT(56)
  CU_RESERVED_SLOT(57)
  CU_RESERVED_SLOT(58)
  CU_RESERVED_SLOT(59)
  CU_RESERVED_SLOT(60)
  CU_RESERVED_SLOT(61)
  CU_RESERVED_SLOT(62)
  CU_RESERVED_SLOT(63)
  CU_RESERVED_SLOT(64)
  CU_RESERVED_SLOT(65)
  CU_RESERVED_SLOT(66)
  CU_RESERVED_SLOT(67)
  CU_RESERVED_SLOT(68)
  CU_RESERVED_SLOT(69)
  CU_RESERVED_SLOT(70)
  CU_RESERVED_SLOT(71)
  CU_RESERVED_SLOT(72)
  CU_RESERVED_SLOT(73)
  CU_RESERVED_SLOT(74)
  CU_RESERVED_SLOT(75)
  CU_RESERVED_SLOT(76)
  CU_RESERVED_SLOT(77)
  CU_RESERVED_SLOT(78)
  CU_RESERVED_SLOT(79)
  CU_RESERVED_SLOT(80)
  CU_RESERVED_SLOT(81)
  virtual void NotifyResourceChange(int modified, int a, int b) = 0;  // 82: (1, 0, 0)
  virtual ~I_ResEditProject() = default;
};

}  // namespace svide

// I_SvProject: the project object the shell holds for an open project (made by the project wrapper's
// OpenProject, or by the shell stand-in's C_HostSvProject) and hands to the plug-ins. The shell
// calls the operations by position; the ones no caller of this tree uses yet answer 0.

class I_SvProject {
 public:
  virtual int Close() { return 0; }                                                       // 0
  virtual int GetBuildOutputs(void* holderA, void* holderB, int* value, int flag) {        // 1
    (void)holderA, (void)holderB, (void)value, (void)flag;
    return 0;
  }
  virtual int Build() { return 0; }                                                       // 2
  virtual int Rebuild() { return -1; }                                                    // 3
  virtual int StopBuild() { return 0; }                                                   // 4
  virtual int CleanProject() { return -1; }                                               // 5
  virtual void Release(void* shellTexts) = 0;                                             // 6
  virtual int GetChipKind() { return 0; }                                                 // 7
  virtual int GetChipValue12() { return 0; }                                              // 8
  virtual const char* GetProjectName() = 0;                                               // 9
  virtual const char* GetProjectPath() = 0;                                               // 10
  virtual const char* GetBodyName() { return nullptr; }                                   // 11
  virtual const char* GetProjectFolder() = 0;                                             // 12
  virtual const char* GetModuleFolder() = 0;                                              // 13
  virtual int GetConfigCount() { return 1; }                                              // 14
  virtual void* CreateOptionPageTree() { return nullptr; }                                // 15
  virtual void* CreateLibraryPageNode() { return nullptr; }                               // 16
  virtual void* CreateProjectTree() { return nullptr; }                                   // 17
  virtual void* CreateIncludeTree() { return nullptr; }                                   // 18
  virtual int Reserved19() { return 0; }                                                  // 19
  virtual void* GetConfig(int index) { return (void)index, nullptr; }                     // 20
  virtual void* GetMainConfig() { return nullptr; }                                       // 21
  virtual void* GetHelpInfoManager() { return nullptr; }                                  // 22
  virtual void SetUserData(int value) { (void)value; }                                    // 23
  virtual int GetUserData() { return 0; }                                                 // 24
  virtual int IsModified() { return 0; }                                                  // 25
  virtual int SetModified(int modified) { return (void)modified, 1; }                     // 26
  virtual I_IceManager* GetIceManager() = 0;                                              // 27
  virtual void* GetLexer(const char* path) { return (void)path, nullptr; }                // 28
  virtual int SetActive(int active) { return (void)active, 1; }                           // 29
  virtual int IsActive() { return 0; }                                                    // 30
  virtual int AddEventListener(void* listener) { return (void)listener, 1; }              // 31
  virtual int ManagerCommand35(int value) { return (void)value, -2; }                     // 32
  virtual const char* GetComment() { return nullptr; }                                    // 33
  virtual int EnumProjectFiles(void* textList) { return (void)textList, -2; }             // 34
  virtual int SetItemByKind(int kind, const char* name) { return (void)kind, (void)name, 0; }  // 35
  virtual int ResetLexer() { return -1; }                                                 // 36
  virtual I_ProjectManager* GetProjectManager() = 0;                                      // 37
  virtual void* GetExternalToolsInfo() { return nullptr; }                                // 38
  virtual int EnumHelpFiles(void* textList) { return (void)textList, 0; }                 // 39
  virtual int SetDescription(const char* text) { return (void)text, 0; }                  // 40
  virtual const char* GetDescription() { return ""; }                                     // 41
  virtual const char* GetHelpDocumentPath() { return ""; }                                // 42
  virtual int LibraryCommand3(int value) { return (void)value, 0; }                       // 43
  virtual int GetManagerError() { return 0; }                                             // 44
  virtual int ManagerCommand83(int value) { return (void)value, 0; }                      // 45
  virtual int ManagerCommand85(int value) { return (void)value, 0; }                      // 46
  virtual int LibraryCommand5(int value) { return (void)value, 0; }                       // 47
  virtual int ManagerCommand86(int value) { return (void)value, 0; }                      // 48
  virtual int LibraryCommand4() { return 0; }                                             // 49
  virtual int ManagerCommand87(int value) { return (void)value, 0; }                      // 50
  virtual int LibraryCommand8(int value) { return (void)value, 0; }                       // 51
  virtual void SetXmlFlag(int value) { (void)value; }                                     // 52
  virtual int GetXmlFlag() { return 0; }                                                  // 53
  virtual int Reserved54(int, int, int, int, int) { return 0; }                           // 54
  virtual int GetInfo(unsigned kind, const void* in, unsigned long sizeOrOut) {           // 55
    (void)kind, (void)in, (void)sizeOrOut;
    return 0;
  }
  virtual int Open() = 0;                                                                 // 56

 protected:
  virtual ~I_SvProject() = default;
};
