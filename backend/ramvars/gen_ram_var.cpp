// C_GenRamVarQ720H: the operations behind the five exports, each on a fresh layout.
#include "backend/ramvars/gen_ram_var.h"

// Each operation fills the allocators through AllocateRam and then lets a writer turn them into a
// file, or reports the room that is left. A result of 0 from the layout ends the operation before
// anything is written. Refused variables do not make the layout fail, so a shortage shows up only
// in the writers' own checks or in GetBankFigures, which has to be called after a layout.
int C_GenRamVarQ720H::GenerateFile(I_ModuleStatInfoMgr* host, const char* chipName, const char* path) {
  int w = 0, n = 0;
  if (!AllocateRam(host, chipName, &w, &n, 1)) return 0;
  return WriteRamFile(path);
}

int C_GenRamVarQ720H::GenerateWordColorFile(I_ModuleStatInfoMgr* host, const char* chipName, const char* path) {
  int w = 0, n = 0;
  if (!AllocateRam(host, chipName, &w, &n, 1)) return 0;
  // Both files are written; a failure of either is reported.
  const int xml = WriteWordColorXml(path);
  const int ini = WriteKeywordIni(path);
  return xml && ini ? 1 : 0;
}

int C_GenRamVarQ720H::GenerateIceIOFile(I_ModuleStatInfoMgr* host, const char* chipName, const char* path) {
  int w = 0, n = 0;
  if (!AllocateRam(host, chipName, &w, &n, 1)) return 0;
  return WriteIceIoFile(path);
}

int C_GenRamVarQ720H::GetAvailableRam(I_ModuleStatInfoMgr* host, const char* chipName, int* freeWorking,
                                      int* freeNormal, int includeLightIo) {
  return AllocateRam(host, chipName, freeWorking, freeNormal, includeLightIo);
}

void C_GenRamVarQ720H::GetBankFigures(int* bank0, int* bank1, int* shortfall) {
  int b0 = 0, b1 = 0, lack = 0;
  if (m_normalRam.GetBankCount() > 0) {
    // Refused bytes are subtracted too, so a short bank gives a negative figure: size 128,
    // allocated 120 and lack 16 give -8.
    b0 = m_normalRam.GetBankSize(0) - m_normalRam.GetAllocated(0) - m_normalRam.GetLack(0);
    lack = m_normalRam.GetLack(0);
  }
  if (m_normalRam.GetBankCount() > 1) {
    b1 = m_normalRam.GetBankSize(1) - m_normalRam.GetAllocated(1) - m_normalRam.GetLack(1);
    lack += m_normalRam.GetLack(1);
  }
  if (bank0) *bank0 = b0;
  if (bank1) *bank1 = b1;
  if (shortfall) *shortfall = lack;
}
