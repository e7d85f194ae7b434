// I_Build, I_Build2, I_Build3: the builder's one table of operations, in the order the shell calls
// them (position 1 first). Positions that do nothing still hold their place.
#pragma once

#include <cstdint>

#include "base/cu_string.h"
#include "base/cu_string_list.h"
#include "interfaces/svide.h"
#include "platform/core/wintypes.h"

// Fixes the order of the virtual operations through which the shell drives the builder. The shell
// gets an I_Build from the export, calls Initialize with its host and project, then loads options,
// builds, asks for results and finally calls Release. I_Build2 and I_Build3 extend the same table
// by inheritance, so a later interface begins where the earlier one ends. Two small interfaces at
// the top run the other way: the shell implements them and the builder calls them.
class I_BuildOptions;
struct tagToolParam;
struct tagLinkParam;
struct tagPackParam;

// The shell's list of target types (its operation 2 adds an entry).
class I_TargetTypeList {
 public:
  // The two empty operations keep Add at index 2. Indices in this class and in I_TargetItem count
  // from 0, while those of the builder's table count from 1.
  virtual void Reserved0() {}
  virtual void Reserved1() {}
  virtual int Add(const char* name, int flag) = 0;  // 2
  // Declared last, so that the destructor does not move the operations before it.
  virtual ~I_TargetTypeList() = default;
};

// Item asked by CheckTargetItem.
class I_TargetItem {
 public:
  // Operations are found by index, so new ones may not be put between these; Reserved2 exists to
  // keep GetKind at index 3.
  virtual int Select() = 0;            // 0
  virtual I_TargetItem* GetOwner() = 0;  // 1: its operation 0 answers whether it is usable
  virtual int Reserved2() { return 0; }
  virtual int GetKind() = 0;           // 3
  virtual ~I_TargetItem() = default;
};

// Positions 1 to 38. Inserting, removing or reordering a virtual function here shifts every
// position after it, in the derived interfaces as well. The Reserved operations are pure, so a
// concrete builder has to define them even when they do nothing.
class I_Build {
 public:
  // The way to destroy a builder held as I_Build: the destructor below is protected, so a delete
  // through this type does not compile.
  virtual void Release() = 0;                                                             // 1
  // Comes before the operations that need the shell's objects. The builder takes its host,
  // settings and statistics from here, not from its constructor.
  virtual void Initialize(svide::I_IDEHost* host, svide::I_ProjectFile* project) = 0;     // 2
  virtual int ApplyNewProjectDefaults(svide::I_OptionStore* store) = 0;                   // 3
  // The K720 builder also settles the active resource file here, so output names can depend on
  // this call having been made.
  virtual int LoadProjectOptions(svide::I_OptionStore* store) = 0;                        // 4
  virtual int SaveProjectOptions(svide::I_OptionStore* store) = 0;                        // 5
  // Compiles one file. The K720 builder returns 0 for a null or empty source, and for a file of
  // its resource node it produces the resource information only.
  virtual int CompileFile(const char* nodeName, const char* source) = 0;                  // 6
  // Nonzero when something is out of date. In the K720 builder this looks at file times and
  // pending flags and builds nothing.
  virtual int IsBuildNeeded() = 0;                                                        // 7
  virtual int Reserved8() = 0;                                                            // 8
  // Nonzero means the build succeeded. The K720 builder returns 0 as well when the user cancels.
  virtual int Build(int rebuildAll, int packOption) = 0;                                  // 9
  virtual void Stop() = 0;                                                                // 10
  virtual int GetGeneratedFiles(char* buffer) = 0;                                        // 11
  virtual int GetInterfaceVersion() = 0;                                                  // 12
  virtual int CreateOptionPages(intptr_t parent, intptr_t a, intptr_t b) = 0;             // 13
  virtual int Reserved14(intptr_t value) = 0;                                             // 14
  virtual void ApplyOptionPages(intptr_t value) = 0;                                      // 15
  virtual int SetActiveFile(intptr_t a, intptr_t b, intptr_t c) = 0;                      // 16
  // Buffers for paths take MAX_PATH (260) bytes; the builder never writes more.
  virtual void GetTargetFileName(char* buffer) = 0;                                       // 17
  virtual void GetExtraText(char* buffer) = 0;                                            // 18
  virtual int GetBuildResultFlags() = 0;                                                  // 19
  virtual int GetTargetTypeOf(int flags) = 0;                                             // 20
  virtual void ListTargetTypes(I_TargetTypeList* list, int selected) = 0;                 // 21
  virtual int CheckTargetItem(I_TargetItem* item) = 0;                                    // 22
  virtual int NeedSetMask(const char* chip) = 0;                                          // 23
  virtual int IsMaskOptionDone() = 0;                                                     // 24
  virtual int EditMaskOption(const char* chip) = 0;                                       // 25
  // A nonzero `keep` accepts the edited mask options and 0 drops them.
  virtual void CommitMaskOption(int keep) = 0;                                            // 26
  virtual int Reserved27() = 0;                                                           // 27
  virtual void OnFileAdded(const char* file, int node, intptr_t a, intptr_t b) = 0;       // 28
  virtual void OnFileRemoved(const char* file, int node, intptr_t a, intptr_t b) = 0;     // 29
  virtual int CollectOutputFiles(int kind) = 0;                                           // 30
  virtual int CountMessage(int* kind) = 0;                                                // 31
  virtual int GetConfigurationNames(char* buffer, int value) = 0;                         // 32
  virtual int UpdateDuplicatedProject(svide::I_OptionStore* store) = 0;                   // 33
  virtual void Reserved34(intptr_t, intptr_t, intptr_t) = 0;                              // 34
  virtual void Reserved35(intptr_t, intptr_t, intptr_t) = 0;                              // 35
  virtual void Reserved36(intptr_t, intptr_t, intptr_t) = 0;                              // 36
  // Writes the path to `out`, which needs MAX_PATH bytes. The K720 builder returns the file name
  // unchanged when its extension belongs to the first group of its source node.
  virtual int ResolveSourcePath(svide::I_ProjectNode* node, const char* file, const char* extension,
                                char* out) = 0;                                           // 37
  virtual int OnFileSaved(intptr_t a, intptr_t b, intptr_t c, intptr_t d) = 0;            // 38

 protected:
  ~I_Build() = default;  // destroyed through Release (position 74 is the deleting destructor)
};

// Positions 39 to 74, following directly on those of I_Build. Many parameters are intptr_t because
// the shell passes either numbers or pointers in them; the implementation casts them back, so the
// compiler cannot check that a caller passes the right kind.
class I_Build2 : public I_Build {
 public:
  virtual int BuildResourceInfo() = 0;                                                    // 39
  // Hands out a further interface by number. The K720 builder answers 3 with its option manager,
  // which it keeps owning, and leaves other numbers to its base class.
  virtual int GetInterface(int id, void** out) = 0;                                       // 40
  virtual int Reserved41() = 0;                                                           // 41
  virtual int Reserved42() = 0;                                                           // 42
  virtual int Reserved43() = 0;                                                           // 43
  virtual int SupportsOperation(int code) = 0;                                            // 44
  virtual int RegenerateFiles(intptr_t a, intptr_t b, intptr_t c) = 0;                    // 45
  virtual int Reserved46(intptr_t value) = 0;                                             // 46
  virtual int RunFormatWizard() = 0;                                                      // 47
  virtual int RunFormatWizardForChip(intptr_t a, intptr_t b, intptr_t c) = 0;             // 48
  virtual int RefreshScriptInfo(intptr_t value) = 0;                                      // 49
  virtual int PrepareScriptProject() = 0;                                                 // 50
  virtual int ClearPendingChange() = 0;                                                   // 51
  virtual int ChangeChipItem(intptr_t a, intptr_t b) = 0;                                 // 52
  virtual int IsActiveFile(const char* file, const char* nodeName, intptr_t value) = 0;   // 53
  virtual svide::I_ProjectNode* GetResourceFileNode() = 0;                                // 54
  virtual const char* GetActiveFile() = 0;                                                // 55
  virtual void ActivateResourceFile(const char* file) = 0;                                // 56
  virtual void* GetResourceManager() = 0;                                                 // 57
  virtual int ExportProjectSettings(intptr_t value) = 0;                                  // 58
  virtual void** GetChipSettings(void** out) = 0;                                         // 59
  virtual int DuplicateProject(svide::I_OptionStore* store, intptr_t a, intptr_t b, intptr_t c) = 0;  // 60
  virtual int ApplyWizardPages(intptr_t a, intptr_t b, intptr_t c) = 0;                   // 61
  virtual int TakePendingValue() = 0;                                                     // 62
  virtual void CloseFormatWizard() = 0;                                                   // 63
  virtual void ApplyWizardPage(const char* page) = 0;                                     // 64
  virtual void Reserved65() = 0;                                                          // 65
  virtual int TakeOptionsChanged(int clear) = 0;                                          // 66
  virtual int SetWizardMode(int mode) = 0;                                                // 67
  virtual void RefreshMemoryReport() = 0;                                                 // 68
  virtual void LoadResourcesToManager(intptr_t value) = 0;                                // 69
  virtual int QueryResourceIndex(intptr_t value) = 0;                                     // 70
  virtual void SetMemoryFiguresStale(int stale) = 0;                                      // 71
  virtual int TakeProjectFilesChanged(int clear) = 0;                                     // 72
  virtual void Reserved73(intptr_t value) = 0;                                            // 73
  // Virtual here although I_Build's destructor is not: this declaration is what gives the
  // destructor its place in the table, after position 73. Moving it would shift the positions of
  // I_Build3.
  virtual ~I_Build2() = default;                                                          // 74
};

// Positions 75 to 91. These are mostly the separate steps of a build, so that a caller can fill a
// tool's record or test one node without running Build.
class I_Build3 : public I_Build2 {
 public:
  virtual int ReportNodeOutputFiles(int kind, svide::I_ProjectNode* node) = 0;            // 75
  // `reader` carries an optional I_CUIniFile pointer. With it the K720 builder also takes over the
  // active file stored there, so the call can change state.
  virtual void GetConfigurations(C_CUStringList* list, intptr_t reader) = 0;              // 76
  virtual I_BuildOptions* GetBuildOptions() = 0;                                          // 77
  virtual C_CUString* GetExtraOptionName(C_CUString* out, svide::I_ProjectNode* node) = 0;  // 78
  virtual svide::I_ToolLocator* GetMaskOptionStore() = 0;                                 // 79
  virtual int Reserved80(tagToolParam* record) = 0;                                       // 80: after-assembly hook
  virtual int AssembleFile(svide::I_ProjectNode* node, tagToolParam* record, const char* source,
                           const char* output, int report) = 0;                           // 81
  // Fills a record for the assembler. The K720 builder calls its base class first and then
  // replaces or adds to what that wrote; its folder text is allocated with malloc and has to be
  // freed with free.
  virtual void FillAsmParam(tagToolParam* record, const char* source, const char* output, int errorsAllowed,
                            int warningsAllowed) = 0;                                     // 82
  // The K720 builder leaves the record's library folders null when there are none, so a reader has
  // to test for that.
  virtual void FillLinkParam(tagLinkParam* record, I_CUStringList* folders, I_CUStringList* libraries,
                             I_CUStringList* objects, const char* output, const char* libraryExtension) = 0;  // 83
  virtual int CollectOutdatedSources(int force, svide::I_ProjectNode* node, C_CUStringList* list) = 0;  // 84
  virtual int IsLinkNeeded(int force, svide::I_ProjectNode* node, C_CUStringList* objects, const char* output,
                           I_CUStringList* libraries) = 0;                                // 85
  virtual int GetBuildMode() = 0;                                                         // 86
  // A null `name` is allowed; the K720 builder passes it when it only wants to compare file times.
  virtual int GetOutputFileName(svide::I_ProjectNode* node, C_CUString* out, const char* name) = 0;  // 87
  virtual int CollectNodeFiles(svide::I_ProjectNode* node, C_CUStringList* list) = 0;     // 88
  virtual int GetNodeOption(svide::I_ProjectNode* node) = 0;                              // 89
  // Returns the version number, or 0 when no library is set. In the K720 builder the three texts
  // are filled only if all three pointers are given.
  virtual int GetSynthLibVersion(C_CUString* major, C_CUString* minor, C_CUString* build,
                                 C_CUString* path) = 0;                                   // 90
  // In the K720 builder the record points to a block that the next call overwrites, so it must be
  // used before another record is filled.
  virtual void FillPackParam(tagPackParam* record, const char* linked, const char* target, int version,
                             int errorsAllowed, int warningsAllowed, int unused) = 0;     // 91
};

// The export's signature.
typedef int (*PFN_CreateBuildInstance)(svide::I_BuildProject* project, I_Build** out);
