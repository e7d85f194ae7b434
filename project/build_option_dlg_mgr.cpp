// Build option page manager: page creation in the shell's window and the reassemble/relink decision.
#include "project/build_option_dlg_mgr.h"

#include <cstring>
#include <string>

#include "base/text_utils.h"
#include "project/stat_names.h"

// Runs the build option pages over a private copy of the builder's options, so edits stay apart
// until they are taken over. CreatePages fills m_pageCopy first, because the page constructors
// read their starting values from it and keep a pointer to it. Each page's Apply writes its edits
// into that shared copy. DetectChanges then compares the copy with the builder's options, so Apply
// has to run before it.
int C_BuildOptionDlgMgr::CreatePages(HWND parent, HWND pages[3], char* titles, size_t titlesSize,
                                     const C_BuildOptionsK720& builderOptions, const char* chipName,
                                     I_BuildHost* builder) {
  m_pageCopy.Copy(builderOptions);
  // The old page is destroyed before its successor is built; make_unique alone would build the new
  // one first.
  m_pAsm.reset();
  m_pAsm = std::make_unique<C_AsmOptionK720Dlg>(&m_pageCopy, parent);
  HWND made[3] = {};
  if (m_pAsm->CreatePage()) made[0] = m_pAsm->m_hWnd;
  m_pLinker.reset();
  m_pLinker = std::make_unique<C_LinkerOptionK720Dlg>(&m_pageCopy, chipName, builder, parent);
  if (m_pLinker->CreatePage()) made[1] = m_pLinker->m_hWnd;
  m_pBuilder.reset();
  m_pBuilder = std::make_unique<C_BuildOptionK720Dlg>(&m_pageCopy, parent);
  if (m_pBuilder->CreatePage()) made[2] = m_pBuilder->m_hWnd;
  if (pages)
    for (int i = 0; i < 3; ++i) pages[i] = made[i];
  if (titles && titlesSize > 0) {
    // The caller's buffer size is taken as given, so the titles never run past it.
    const std::string joined = "Assembler,Linker,Builder";
    // With titlesSize 10, n is 9 and the buffer holds "Assembler" plus the terminator.
    size_t n = std::min(joined.size(), titlesSize - 1);
    std::memcpy(titles, joined.data(), n);
    titles[n] = '\0';
  }
  return 1;
}

void C_BuildOptionDlgMgr::DetectChanges(C_BuildOptionsK720& b, I_RebuildNotifier* notifier) {
  C_BuildOptionsK720& c = m_pageCopy;
  bool reassemble = c.m_bAsmListFile != b.m_bAsmListFile || c.m_bAsmListFileWithRefTable != b.m_bAsmListFileWithRefTable ||
                    StringListsDiffer(&c.m_asmDefines, &b.m_asmDefines) || c.m_nSysClockFreq != b.m_nSysClockFreq;
  bool relink = c.m_bLnkMapFile != b.m_bLnkMapFile || StringListsDiffer(&c.m_lnkLibraries, &b.m_lnkLibraries);
  if (c.m_bLnkUseSynthLib != b.m_bLnkUseSynthLib ||
      !prj_stat::NamesEqual(c.m_lnkSynthLibFile.GetString(), b.m_lnkSynthLibFile.GetString()))
    relink = true;
  // Kernel options count only while reload is on in the copy: switching reload from 0 to 1
  // reassembles, from 1 to 0 does not.
  if (c.m_bReloadKSFKernelFromTemplate == 1 &&
      (c.m_bBuildWithKSFKernelDisclosure != b.m_bBuildWithKSFKernelDisclosure ||
       c.m_bReloadKSFKernelFromTemplate != b.m_bReloadKSFKernelFromTemplate))
    reassemble = true;
  if (notifier) {
    if (reassemble) notifier->MarkAllForReassembly(1);
    if (relink) notifier->MarkForRelink(1);
  }
  // Must stay last, since the comparisons above need the old values; it also runs without a
  // notifier.
  b.Copy(c);
}
