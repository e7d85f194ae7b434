// The extended script information of the project library, made and read for the melody tests.
#include "melody/tests/support/project_objects.h"

#include "project/kestrul_extend_info_mgr.h"

namespace melody_test {

void* NewExtendInfo(int middleC) {
  auto* info = new C_KestrulExtendInfoMgr();
  info->SetMiddleCOctave(middleC);
  // The agent interface comes first in the object: the manager calls its first operation.
  return static_cast<I_ExtendInterface*>(info);
}

static C_KestrulExtendInfoMgr* Info(void* agent) {
  return static_cast<C_KestrulExtendInfoMgr*>(static_cast<I_ExtendInterface*>(agent));
}

void DeleteExtendInfo(void* agent) { delete Info(agent); }
int ExtendMinNote(void* agent) { return Info(agent)->GetMinNote(); }
int ExtendMaxNote(void* agent) { return Info(agent)->GetMaxNote(); }
void ExtendSetNoteRange(void* agent, int low, int high) {
  Info(agent)->SetMinNote(low);
  Info(agent)->SetMaxNote(high);
}

}  // namespace melody_test
