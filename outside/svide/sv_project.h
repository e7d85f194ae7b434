// I_SvProject: the project object the shell holds for an open project (made by the project wrapper's
// OpenProject, or by the shell stand-in's C_HostSvProject) and hands to the plug-ins. The shell
// calls the operations by position; the ones no caller of this tree uses yet answer 0.
#pragma once

#include "outside/harvel/harvel_interfaces.h"
#include "outside/svide/ice_manager.h"
#include "platform/core/wintypes.h"

// The operations form a call table: the number after each is its place in declaration order, 0 to
// 56, and callers rely on that place rather than the name. Inserting, removing or reordering a
// virtual function shifts those after it and needs the callers rebuilt. The pure functions, such
// as the name, path and manager getters, Release and Open, must come from the implementing class;
// the others have defaults that keep no state, since the class has no fields.
class I_SvProject {
 public:
  virtual int Close() { return 0; }                                                       // 0
  // The default leaves both holders and *value untouched, so a caller should set value before the
  // call.
  virtual int GetBuildOutputs(void* holderA, void* holderB, int* value, int flag) {        // 1
    (void)holderA, (void)holderB, (void)value, (void)flag;
    return 0;
  }
  virtual int Build() { return 0; }                                                       // 2
  // Not routed to Build: a class that overrides only Build still answers -1 here.
  virtual int Rebuild() { return -1; }                                                    // 3
  virtual int StopBuild() { return 0; }                                                   // 4
  virtual int CleanProject() { return -1; }                                               // 5
  virtual void Release(void* shellTexts) = 0;                                             // 6
  virtual int GetChipKind() { return 0; }                                                 // 7
  virtual int GetChipValue12() { return 0; }                                              // 8
  virtual const char* GetProjectName() = 0;                                               // 9
  virtual const char* GetProjectPath() = 0;                                               // 10
  // The default is null, unlike GetDescription's empty text, so test the result before making a
  // string of it.
  virtual const char* GetBodyName() { return nullptr; }                                   // 11
  virtual const char* GetProjectFolder() = 0;                                             // 12
  virtual const char* GetModuleFolder() = 0;                                              // 13
  // Goes with GetConfig: with both defaults, a loop over the indexes runs once, for index 0, and
  // gets null. Override the two together.
  virtual int GetConfigCount() { return 1; }                                              // 14
  // The untyped results here and below carry no type check. A caller must cast back to the very
  // pointer type the implementation converted to void*, because such a cast makes no base-class
  // adjustment.
  virtual void* CreateOptionPageTree() { return nullptr; }                                // 15
  virtual void* CreateLibraryPageNode() { return nullptr; }                               // 16
  virtual void* CreateProjectTree() { return nullptr; }                                   // 17
  virtual void* CreateIncludeTree() { return nullptr; }                                   // 18
  // Holds position 19; without it GetConfig would move from 20 to 19.
  virtual int Reserved19() { return 0; }                                                  // 19
  virtual void* GetConfig(int index) { return (void)index, nullptr; }                     // 20
  virtual void* GetMainConfig() { return nullptr; }                                       // 21
  virtual void* GetHelpInfoManager() { return nullptr; }                                  // 22
  // The default drops the value: after SetUserData(5), the default GetUserData still answers 0. A
  // class that keeps the value overrides both.
  virtual void SetUserData(int value) { (void)value; }                                    // 23
  virtual int GetUserData() { return 0; }                                                 // 24
  virtual int IsModified() { return 0; }                                                  // 25
  // The default answers 1 yet stores nothing, so IsModified stays 0 unless it is overridden too.
  // SetActive and IsActive pair the same way.
  virtual int SetModified(int modified) { return (void)modified, 1; }                     // 26
  virtual I_IceManager* GetIceManager() = 0;                                              // 27
  virtual void* GetLexer(const char* path) { return (void)path, nullptr; }                // 28
  virtual int SetActive(int active) { return (void)active, 1; }                           // 29
  virtual int IsActive() { return 0; }                                                    // 30
  // The default answers 1 without keeping the listener.
  virtual int AddEventListener(void* listener) { return (void)listener, 1; }              // 31
  virtual int ManagerCommand35(int value) { return (void)value, -2; }                     // 32
  virtual const char* GetComment() { return nullptr; }                                    // 33
  // The default answers -2 and adds nothing to the list, whereas EnumHelpFiles answers 0 for the
  // same lack of work.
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
  // The kind decides how the other two arguments are read; kinds are listed in sv_project_info.h.
  // The default answers 0 and writes nothing, so output buffers keep their earlier contents.
  virtual int GetInfo(unsigned kind, const void* in, unsigned long sizeOrOut) {           // 55
    (void)kind, (void)in, (void)sizeOrOut;
    return 0;
  }
  // The last position in use: a new operation appended after this one leaves 0 to 56 where they
  // are.
  virtual int Open() = 0;                                                                 // 56

 protected:
  // Protected, so a holder of an I_SvProject pointer cannot delete the object through it. It is
  // declared after the operations because a virtual destructor takes table space too, and at the
  // top it would shift them all.
  virtual ~I_SvProject() = default;
};
