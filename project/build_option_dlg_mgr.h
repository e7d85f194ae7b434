// C_BuildOptionDlgMgr: makes the three build option pages over a copy of the options and applies the copy back.
#pragma once

#include <cstddef>
#include <memory>

#include "project/build_host.h"
#include "project/build_option_pages.h"
#include "project/build_options_k720.h"

class C_BuildOptionDlgMgr {
 public:
  C_BuildOptionDlgMgr() = default;
  ~C_BuildOptionDlgMgr() = default;
  C_BuildOptionDlgMgr(const C_BuildOptionDlgMgr&) = delete;
  C_BuildOptionDlgMgr& operator=(const C_BuildOptionDlgMgr&) = delete;

  // pages receives the three page windows (0 for a page that could not be made); titles receives
  // "Assembler,Linker,Builder", cut to titlesSize - 1 characters. Returns 1.
  int CreatePages(HWND parent, HWND pages[3], char* titles, size_t titlesSize, const C_BuildOptionsK720& builderOptions,
                  const char* chipName, I_BuildHost* builder);
  // Marks what the page copy makes stale, then the builder's options take the copy.
  void DetectChanges(C_BuildOptionsK720& builderOptions, I_RebuildNotifier* notifier);

  C_BuildOptionsK720& PageCopy() { return m_pageCopy; }
  C_AsmOptionK720Dlg* AsmPage() { return m_pAsm.get(); }
  C_LinkerOptionK720Dlg* LinkerPage() { return m_pLinker.get(); }
  C_BuildOptionK720Dlg* BuilderPage() { return m_pBuilder.get(); }

 private:
  std::unique_ptr<C_AsmOptionK720Dlg> m_pAsm;
  std::unique_ptr<C_LinkerOptionK720Dlg> m_pLinker;
  std::unique_ptr<C_BuildOptionK720Dlg> m_pBuilder;
  C_BuildOptionsK720 m_pageCopy;
};
