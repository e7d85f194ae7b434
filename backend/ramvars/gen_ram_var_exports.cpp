// Exports of GenRamVar720 and GenRamVarQ720H: one generator per call, nothing thrown across the boundary.
#include "backend/ramvars/gen_ram_var.h"
#include "project/module_stat_info_interfaces.h"

// Offers the generator's operations as C functions with plain parameters. Each export hands a
// lambda to Run, which builds the generator, calls the lambda on it and destroys it on return, so
// no layout outlives its call. Results are narrowed to 1 or 0, and an exception gives the same 0
// as an ordinary failure.
#define RAMVARS_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

template <typename F>
int Run(void* host, const char* chip, int script, F&& operation) {
  try {
    // The host pointer is cast back unchecked, so it must have been an I_ModuleStatInfoMgr pointer
    // when it became void*. Only the low byte of script counts: 0x100 acts as 0.
    C_GenRamVarQ720H generator(chip, static_cast<I_ModuleStatInfoMgr*>(host), script & 0xFF);
    return operation(generator, static_cast<I_ModuleStatInfoMgr*>(host)) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

}  // namespace

RAMVARS_EXPORT int GenerateFile(void* host, const char* chip, const char* path, int script) {
  return Run(host, chip, script, [&](C_GenRamVarQ720H& g, I_ModuleStatInfoMgr* h) { return g.GenerateFile(h, chip, path); });
}

RAMVARS_EXPORT int GenerateWordColorFile(void* host, const char* chip, const char* path, int script) {
  return Run(host, chip, script,
             [&](C_GenRamVarQ720H& g, I_ModuleStatInfoMgr* h) { return g.GenerateWordColorFile(h, chip, path); });
}

RAMVARS_EXPORT int GenerateIceIOFile(void* host, const char* chip, const char* path, int script) {
  return Run(host, chip, script,
             [&](C_GenRamVarQ720H& g, I_ModuleStatInfoMgr* h) { return g.GenerateIceIOFile(h, chip, path); });
}

RAMVARS_EXPORT int GetAvailableRam(void* host, const char* chip, int* freeWorking, int* freeNormal, int includeLightIo,
                                   int script) {
  return Run(host, chip, script, [&](C_GenRamVarQ720H& g, I_ModuleStatInfoMgr* h) {
    return g.GetAvailableRam(h, chip, freeWorking, freeNormal, includeLightIo & 0xFF);
  });
}

RAMVARS_EXPORT int GetAvailableRamEx(void* host, const char* chip, int* freeWorking, int* bank0, int* bank1,
                                     int* shortfall, int includeLightIo, int script) {
  return Run(host, chip, script, [&](C_GenRamVarQ720H& g, I_ModuleStatInfoMgr* h) {
    int normal = 0;
    const int laidOut = g.GetAvailableRam(h, chip, freeWorking, &normal, includeLightIo & 0xFF);
    // Must follow GetAvailableRam, which fills the banks. It runs even when laidOut is 0, so the
    // outputs are still set.
    g.GetBankFigures(bank0, bank1, shortfall);
    return laidOut;
  });
}
