// C_ResSystematizer: keeps the statistics records of equations and resources in step with their uses.
#pragma once

#include <string>
#include <vector>

#include "base/cu_string.h"
#include "base/cu_string_list.h"
#include "platform/core/wintypes.h"
#include "project/module_stat_info_interfaces.h"
#include "project/res_info.h"
#include "resources/equation_item.h"

// The four resource repositories the checks run against.
class C_SysResInfoManipulatorBase : public I_ResInfoManipulator {
 public:
  // The manager pointer is kept as given and not deleted with the manipulator, so it must stay
  // valid for as long as the manipulator is in use.
  explicit C_SysResInfoManipulatorBase(I_ModuleStatInfoMgr* mgr) : m_mgr(mgr) {}
  int FillResInfo(const char* title, I_ResInfo* info) override;
  int StoreResInfo(I_ResInfo* info, const char* file, int line) override;
  // Hands out a reference to the member itself, not a copy. It must not be used after the
  // manipulator is gone, and its contents change when further paths are added.
  const std::vector<std::string>& Remembered() const { return m_paths; }
  const std::vector<std::string>& AddedNew() const { return m_added; }

 protected:
  // Empty by default, so a variant without its own override leaves the record it is given
  // untouched. Of the variants below, just the replacing one overrides it.
  virtual void OnFound(I_PrjStatResInfo*) {}
  // The hooks carry the differences between the variants. The defaults are: do not remember,
  // location -1, and adding allowed.
  virtual bool Remembers() const { return false; }
  virtual int AddLocation() const { return -1; }
  virtual bool Adds() const { return true; }
  bool Remember(const char* path);

  I_ModuleStatInfoMgr* m_mgr;
  std::vector<std::string> m_paths;
  std::vector<std::string> m_added;
};

// Overrides no hook and so runs with the base defaults: Remembers() is false, AddLocation() is -1
// and Adds() is true. A change to one of those defaults changes this class directly.
class C_SystematizerResInfoManipulator final : public C_SysResInfoManipulatorBase {
 public:
  using C_SysResInfoManipulatorBase::C_SysResInfoManipulatorBase;
};

// Differs from the default behaviour in one point, that Remembers() answers true. Adding stays
// allowed and the location stays -1.
class C_UpdateResInfoManipulator final : public C_SysResInfoManipulatorBase {
 public:
  using C_SysResInfoManipulatorBase::C_SysResInfoManipulatorBase;

 protected:
  bool Remembers() const override { return true; }
};

// The one variant whose Adds() answers false. It also answers true to Remembers(), as the updating
// and replacing variants do.
class C_DeleteResInfoManipulator final : public C_SysResInfoManipulatorBase {
 public:
  using C_SysResInfoManipulatorBase::C_SysResInfoManipulatorBase;

 protected:
  bool Remembers() const override { return true; }
  bool Adds() const override { return false; }
};

// The one variant with state of its own: it carries a place of use, so that OnFound() can attach
// that place to the record it is given. That is why it needs its own constructor instead of
// inheriting the base one.
class C_ReplaceResInfoManipulator final : public C_SysResInfoManipulatorBase {
 public:
  // A null file becomes an empty string, because building a std::string from a null pointer is
  // undefined. The text is copied, so the caller's buffer need not outlive this call.
  C_ReplaceResInfoManipulator(I_ModuleStatInfoMgr* mgr, const char* file, int line)
      : C_SysResInfoManipulatorBase(mgr), m_file(file ? file : ""), m_line(line) {}

 protected:
  // The record is dereferenced without a check, so callers must pass a real one. The text pointer
  // passed on belongs to m_file and ends with this object.
  void OnFound(I_PrjStatResInfo* record) override { record->AddSrcLine(m_file.c_str(), m_line); }
  bool Remembers() const override { return true; }
  // Replaces the base value of -1, which the updating and deleting variants keep.
  int AddLocation() const override { return 1; }

 private:
  std::string m_file;
  int m_line;
};

// Kinds of use of an equation or resource.
enum : int { kUseSynthLib = 1, kUseProjectList = 2, kUseSource = 3, kUseSourceFixed = 4 };

// The systematizer's operations, in their fixed order (file and line are the place of use).
class I_ResSystematizer {
 public:
  // Lets an implementation be destroyed through a pointer to this interface. Virtual functions get
  // their table slots in order of declaration, so inserting or moving one shifts those after it,
  // and callers built against the earlier order would reach the wrong operation.
  virtual ~I_ResSystematizer() = default;
  // The use kinds above are unscoped enumerators and convert to the int parameter by themselves.
  // The compiler therefore accepts other integers here too and does not check that a value lies
  // between 1 and 4.
  virtual I_PrjStatAudioEquInfo* AddEquation(const char* text, const char* file, int line, I_ResInfo* info, int kind,
                                             I_CUStringList* dirs, I_EquationItemList** out, const char* note) = 0;
  // Takes separate old and new places and identifies the equation by name, whereas ChangeEquation
  // takes the old text and a single place.
  virtual I_PrjStatAudioEquInfo* ReplaceEquation(const char* name, const char* newText, const char* oldFile,
                                                 int oldLine, const char* newFile, int newLine, I_CUStringList* dirs,
                                                 I_EquationItemList** out) = 0;
  virtual I_PrjStatAudioEquInfo* ChangeEquation(const char* oldText, const char* newText, const char* file, int line,
                                                int textForm, I_CUStringList* dirs, I_EquationItemList** out,
                                                const char* note) = 0;
  virtual bool DeleteEquation(const char* text, const char* file, int line, int textForm, I_CUStringList* dirs,
                              I_EquationItemList** out) = 0;
  virtual I_PrjStatResInfo* AddResource(const char* name, const char* file, int line, I_ResInfo* info, int kind,
                                        I_CUStringList* dirs, const char* note) = 0;
  // All five values are plain ints, so the compiler cannot notice two of them being swapped. The
  // order is format, location, value2, value4, size.
  virtual void SetResourceValues(I_PrjStatResInfo* record, int format, int location, int value2, int value4,
                                 int size) = 0;
  virtual I_PrjStatResInfo* UpdateResource(const char* name, const char* newName, const char* file, int line,
                                           I_ResInfo* info, I_CUStringList* dirs) = 0;
  virtual I_PrjStatResInfo* ReplaceResource(const char* oldName, const char* newName, const char* file, int line,
                                            I_ResInfo* info, int kind, I_CUStringList* dirs, const char* note) = 0;
  virtual bool RemoveResourceReference(const char* name, const char* file, int line) = 0;
  virtual I_PrjStatResInfo* AddFrameResource(const char* name, const char* file, int line, I_ResInfo* info, int kind,
                                             I_CUStringList* dirs, const char* note) = 0;
  virtual I_PrjStatAudioEquInfo* FindEquationByName(const char* name) = 0;
  virtual I_PrjStatAudioEquInfo* FindEquationByText(const char* text) = 0;
  virtual I_PrjStatResInfo* FindResourceByFileName(const char* name) = 0;
  virtual I_PrjStatResInfo* FindResource(const char* name) = 0;
  virtual I_PrjStatAudioEquInfo* AddEquationRecord(const char* text, const char* file, int line, int kind,
                                                   const char* name) = 0;
  virtual I_PrjStatResInfo* AddResourceRecord(const char* path, const char* file, int line, int kind, int format) = 0;
  virtual I_PrjStatResInfo* AddResourceWithState(const char* path, const char* file, int line, int state, int format,
                                                 bool flag) = 0;
  virtual void ClearMarks() = 0;
};

// The object's own state is just the window, the chip and the manager. It has no member holding
// equation or resource records, so it caches none between calls. Since each operation is marked
// override, a signature changed in the interface but not here fails to compile instead of silently
// becoming a new function.
class C_ResSystematizer : public I_ResSystematizer {
 public:
  // The window handle and the manager pointer are stored without taking ownership, and no
  // destructor here releases them. Both must remain valid while the systematizer is used.
  C_ResSystematizer(HWND host, const char* chip, I_ModuleStatInfoMgr* mgr) : m_host(host), m_chip(chip), m_mgr(mgr) {}

  I_PrjStatAudioEquInfo* AddEquation(const char* text, const char* file, int line, I_ResInfo* info, int kind,
                                             I_CUStringList* dirs, I_EquationItemList** out, const char* note) override;
  I_PrjStatAudioEquInfo* ReplaceEquation(const char* name, const char* newText, const char* oldFile,
                                                 int oldLine, const char* newFile, int newLine, I_CUStringList* dirs,
                                                 I_EquationItemList** out) override;
  I_PrjStatAudioEquInfo* ChangeEquation(const char* oldText, const char* newText, const char* file, int line,
                                                int textForm, I_CUStringList* dirs, I_EquationItemList** out,
                                                const char* note) override;
  bool DeleteEquation(const char* text, const char* file, int line, int textForm, I_CUStringList* dirs,
                              I_EquationItemList** out) override;
  I_PrjStatResInfo* AddResource(const char* name, const char* file, int line, I_ResInfo* info, int kind,
                                        I_CUStringList* dirs, const char* note) override;
  void SetResourceValues(I_PrjStatResInfo* record, int format, int location, int value2, int value4,
                                 int size) override;
  I_PrjStatResInfo* UpdateResource(const char* name, const char* newName, const char* file, int line,
                                           I_ResInfo* info, I_CUStringList* dirs) override;
  I_PrjStatResInfo* ReplaceResource(const char* oldName, const char* newName, const char* file, int line,
                                            I_ResInfo* info, int kind, I_CUStringList* dirs, const char* note) override;
  bool RemoveResourceReference(const char* name, const char* file, int line) override;
  I_PrjStatResInfo* AddFrameResource(const char* name, const char* file, int line, I_ResInfo* info, int kind,
                                             I_CUStringList* dirs, const char* note) override;
  I_PrjStatAudioEquInfo* FindEquationByName(const char* name) override;
  I_PrjStatAudioEquInfo* FindEquationByText(const char* text) override;
  I_PrjStatResInfo* FindResourceByFileName(const char* name) override;
  I_PrjStatResInfo* FindResource(const char* name) override;
  I_PrjStatAudioEquInfo* AddEquationRecord(const char* text, const char* file, int line, int kind,
                                                   const char* name) override;
  I_PrjStatResInfo* AddResourceRecord(const char* path, const char* file, int line, int kind, int format) override;
  I_PrjStatResInfo* AddResourceWithState(const char* path, const char* file, int line, int state, int format,
                                                 bool flag) override;
  void ClearMarks() override;

 private:
  void Error(const std::string& text, const char* file, int line);
  // The path a resource name stands for; empty after an error message.
  std::string ResolvePath(const char* name, int format, const char* file, int line, I_CUStringList* dirs,
                          bool mayBeMissing);
  bool FindResourceFile(const char* name, unsigned long flags, I_CUStringList* dirs, C_CUString& out);
  void RemoveReferences(const std::vector<std::string>& paths, const char* file, int line);

  HWND m_host;
  C_CUString m_chip;
  I_ModuleStatInfoMgr* m_mgr;
};

// Bit 0 of a record's mark value.
bool IsMarkedUsed(I_PrjStatResInfo* record);
// The overload is chosen by the static type of the pointer, so equation and resource records are
// tested through the same name. With bit 0 as the mark, a value of 3 counts as used and a value of
// 2 does not.
bool IsMarkedUsed(I_PrjStatAudioEquInfo* record);
