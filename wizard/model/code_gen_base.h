// The code-generator interfaces and C_CodeGenBase, the part both script code generators share.
#pragma once

#include <string>

#include "base/cu_string_list.h"

class C_AppWizard720;

class I_AppFunc {
 public:
  virtual void Release() = 0;
  virtual int GetId() = 0;
  virtual C_AppWizard720* GetOwner() = 0;
  virtual int GetRamVariableCount() = 0;
  virtual void SetRamVariableNames(I_CUStringList* names) = 0;
  virtual void GetRamVariableNames(I_CUStringList* names) = 0;
  virtual int GetExtraValue() = 0;
  virtual void GetNameList(I_CUStringList* names) = 0;
  virtual void SetNameList(I_CUStringList* names) = 0;
  virtual const char* GetProjectFolder() = 0;
  virtual int GetProjectFiles(I_CUStringList* files) = 0;
  virtual ~I_AppFunc() = default;
  virtual void Reset() = 0;
  // out holds at least 260 characters.
  virtual int FindScriptFile(char* out) = 0;
};

class I_CodeGen {
 public:
  virtual int QueryReserved() = 0;
  // path holds at least 260 characters.
  virtual int GetOutputPath(char* path) = 0;

 protected:
  virtual ~I_CodeGen() = default;
};

class C_CodeGenBase : public I_AppFunc, public I_CodeGen {
 public:
  explicit C_CodeGenBase(C_AppWizard720* owner) : m_owner(owner) {}
  ~C_CodeGenBase() override = default;
  C_CodeGenBase(const C_CodeGenBase&) = delete;
  C_CodeGenBase& operator=(const C_CodeGenBase&) = delete;

  // The container destroys its generators itself.
  void Release() override {}
  int GetId() override { return m_id; }
  C_AppWizard720* GetOwner() override { return m_owner; }
  int GetRamVariableCount() override { return m_ramVariableCount; }
  void SetRamVariableNames(I_CUStringList*) override {}
  void GetRamVariableNames(I_CUStringList*) override {}
  int GetExtraValue() override { return m_extraValue; }
  void GetNameList(I_CUStringList*) override {}
  void SetNameList(I_CUStringList*) override {}
  const char* GetProjectFolder() override;
  int GetProjectFiles(I_CUStringList* files) override;
  void Reset() override {}
  int FindScriptFile(char* out) override;

  int QueryReserved() override { return 0; }
  int GetOutputPath(char*) override { return 0; }

 protected:
  // The project folder with fileName appended (one separator between); 0 for a null path.
  int MakeOutputPath(char* path, const char* fileName);
  // The write step after a successful build: the text goes to the output path when the generate flag is
  // exactly 1 and it differs from the file there. False only when the file was to be written and could
  // not be: failed then names the file.
  bool WriteIfChanged(const std::string& text, int generateFlag, std::string* failed = nullptr);
  // The page's message for a generated file that could not be written.
  static std::string WriteFailedText(const std::string& path);

  C_AppWizard720* m_owner;
  int m_id = 0;
  int m_ramVariableCount = 0;
  int m_extraValue = 0;
};
