// The code-generator container of a project: its folder, the project's code node and its generators.
#pragma once

#include <vector>

#include "wizard/model/code_gen_base.h"

namespace svide {
// Declares the container that ties the script code generators to one project. Generators are
// registered in it, found again by index or id, and reach the project folder and host through it
// as their owner. It owns the generators but merely refers to the host.
class I_ProjectNode;
}
class C_InputAction720;
class C_OutputState720;

class I_AppWizard {
 public:
  virtual void Release() = 0;
  virtual unsigned GetGeneratorCount() = 0;
  virtual C_CodeGenBase* GetGenerator(unsigned index) = 0;
  virtual C_CodeGenBase* FindGenerator(int id) = 0;
  virtual void AddGenerator(C_CodeGenBase* generator) = 0;
  virtual const char* GetProjectFolder() = 0;
  virtual svide::I_ProjectNode* GetHost() = 0;
  virtual void SetProjectFolder(const char* folder) = 0;
  virtual void SetHost(svide::I_ProjectNode* host) = 0;
  virtual ~I_AppWizard() = default;
  virtual void Reserved1() {}
  virtual void Reserved2(int) {}
  virtual void Reserved3(int) {}
  virtual void Reserved4(int) {}
};

class C_AppWizardBase : public I_AppWizard {
 public:
  C_AppWizardBase(const char* folder, svide::I_ProjectNode* host);
  ~C_AppWizardBase() override;
  C_AppWizardBase(const C_AppWizardBase&) = delete;
  C_AppWizardBase& operator=(const C_AppWizardBase&) = delete;

  // Works only for a container made with new; no pointer to it or to its generators may be used
  // afterwards.
  void Release() override { delete this; }
  unsigned GetGeneratorCount() override { return static_cast<unsigned>(m_generators.size()); }
  C_CodeGenBase* GetGenerator(unsigned index) override;
  C_CodeGenBase* FindGenerator(int id) override;
  // Ownership passes to the container, so a generator must come from new and be added just once.
  void AddGenerator(C_CodeGenBase* generator) override { m_generators.push_back(generator); }
  const char* GetProjectFolder() override { return m_folder; }
  svide::I_ProjectNode* GetHost() override { return m_host; }
  // Texts of 260 characters or more are cut to 259.
  void SetProjectFolder(const char* folder) override;
  void SetHost(svide::I_ProjectNode* host) override { m_host = host; }

 protected:
  // GetProjectFolder hands out this buffer itself, so a pointer kept by a caller sees later folder
  // changes.
  char m_folder[260] = {};
  svide::I_ProjectNode* m_host = nullptr;
  std::vector<C_CodeGenBase*> m_generators;
};

class C_AppWizard720 : public C_AppWizardBase {
 public:
  explicit C_AppWizard720(const char* folder = nullptr, svide::I_ProjectNode* host = nullptr);
  C_InputAction720* GetInputAction() { return m_inputAction; }
  C_OutputState720* GetOutputState() { return m_outputState; }

 private:
  // Typed shortcuts to entries of m_generators; the base destructor deletes the objects.
  C_InputAction720* m_inputAction = nullptr;
  C_OutputState720* m_outputState = nullptr;
};
