// QueryPart on the statistics manager (I_ModuleStatInfoMgr, the first interface of C_ModuleStatInfoMgr).
#include "melody/tunewright/stat_parts.h"

#include "project/module_stat_info_interfaces.h"

static_assert(kKestrulExtendPart == kPartKestrulExtendInfo, "part number of the extended script information");

void* QueryStatManagerPart(void* manager, int part) {
  return Part<void>(static_cast<I_ModuleStatInfoMgr*>(manager), part);
}
