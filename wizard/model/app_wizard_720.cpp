// The code-generator container: registration, lookup and ownership of the generators.
#include "wizard/model/app_wizard_720.h"

#include <algorithm>
#include <cstring>

#include "wizard/model/input_action_720.h"
#include "wizard/model/output_state_720.h"

// Keeps the project folder, the host node and the generators, which it deletes at its end; the
// derived container creates and registers its two generators while it is being built.
C_AppWizardBase::C_AppWizardBase(const char* folder, svide::I_ProjectNode* host) {
  if (folder) SetProjectFolder(folder);
  if (host) m_host = host;
}

C_AppWizardBase::~C_AppWizardBase() {
  for (C_CodeGenBase* g : m_generators) delete g;
  m_generators.clear();
}

C_CodeGenBase* C_AppWizardBase::GetGenerator(unsigned index) {
  return index < m_generators.size() ? m_generators[index] : nullptr;
}

// With equal ids the generator registered first is found; null means none has the id.
C_CodeGenBase* C_AppWizardBase::FindGenerator(int id) {
  for (C_CodeGenBase* g : m_generators)
    if (g && g->GetId() == id) return g;
  return nullptr;
}

void C_AppWizardBase::SetProjectFolder(const char* folder) {
  if (!folder) folder = "";
  const size_t n = std::min(std::strlen(folder), sizeof m_folder - 1);
  std::memcpy(m_folder, folder, n);
  m_folder[n] = '\0';
}

C_AppWizard720::C_AppWizard720(const char* folder, svide::I_ProjectNode* host) : C_AppWizardBase(folder, host) {
  // The generator receives a container still under construction, whose m_outputState is null at
  // this point.
  m_inputAction = new C_InputAction720(this);
  AddGenerator(m_inputAction);
  m_outputState = new C_OutputState720(this);
  AddGenerator(m_outputState);
}
