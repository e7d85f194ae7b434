// C_TessformWizardBase and C_TessformWizard720: the wizard service object behind I_TessformWizard.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/chip_info_loader.h"
#include "base/cu_string.h"
#include "base/cu_string_list.h"
#include "project/module_stat_info_mgr.h"
#include "wizard/service/tessform_wizard.h"
#include "wizard/service/wizard_extend_info.h"

class I_AppWizard;
struct Element;
class C_TFWPinSelPropertyPage720;
class C_TFWIOSetting720;
class C_InputActionDlg;
class C_OutputStateDlg;

// What the wizard variants share: the chip binding, the modal dialog and template generation. Page
// operations answer 0 here, so a variant without pages need not override them. The two factory
// methods stay pure, which keeps this class abstract.
class C_TessformWizardBase : public I_TessformWizard {
 public:
  C_TessformWizardBase() = default;
  ~C_TessformWizardBase() override;
  // A copy would hold the same chip pointer and release it a second time.
  C_TessformWizardBase(const C_TessformWizardBase&) = delete;
  C_TessformWizardBase& operator=(const C_TessformWizardBase&) = delete;

  // There is no reference count: a single call ends the object, which must therefore have been
  // made with new.
  void Release() override { delete this; }
  int Initialize(HWND owner, const char* chipName) override;
  int ShowFormatDialog(I_ModuleStatInfoMgr* info, int flag, int extra) override {
    return ShowModal(info, 1, 0, flag, extra);
  }
  int GenerateFiles(I_ModuleStatInfoMgr* info, const char* templatePath, const char* outputPath, int flag) override;
  int ShowFormatDialogEx(I_ModuleStatInfoMgr* info, int value, int flag, int extra) override {
    return ShowModal(info, 0, value, flag, extra);
  }
  void SetFullMode(BYTE) override {}
  int CreatePages(HWND, HWND*, char*, I_ModuleStatInfoMgr*, int) override { return 0; }
  int LoadProjectInfo(HWND, I_ModuleStatInfoMgr*, int) override { return 0; }
  int DestroyPages(int) override { return 0; }
  int ReservedQuery9(int, int, int) override { return 0; }
  int ApplyPages(int*, char**) override { return 0; }
  int CheckPages(int*, char**) override { return 0; }
  int SetModifiedCallback(PFN_WizardModified) override { return 0; }
  int ReservedQuery13() override { return 0; }
  // The one reserved query that answers 1 rather than 0.
  int ReservedQuery14() override { return 1; }
  int ReservedQuery15(int, int) override { return 0; }
  int ReservedQuery16(int) override { return 0; }
  int ReservedQuery17(int) override { return 0; }
  int ShowModal(I_ModuleStatInfoMgr* info, int kind, int value, int flag, int extra) override;
  int Generate(I_ModuleStatInfoMgr*, const char*, const char*) override { return 0; }

  const char* GetChipName() const { return m_chipName.GetString(); }
  I_ChipObject* GetChip() const { return m_pChip; }

 protected:
  C_CUString m_chipName;
  // Released by Initialize when the chip changes and by the destructor. Pages receive the bare
  // pointer.
  I_ChipObject* m_pChip = nullptr;
  // Not owned; ShowModal lends it to a temporary CWnd and takes it back.
  HWND m_hOwner = nullptr;
  // Members die after the destructor body, so the loader is still there while the chip is being
  // released.
  C_ChipInfoLoader m_loader;
};

class C_TessformWizard720 final : public C_TessformWizardBase {
 public:
  C_TessformWizard720();
  ~C_TessformWizard720() override;

  // Nonzero means four pages, zero two. CreatePages reads it when it starts, so it has to be set
  // before that call.
  void SetFullMode(BYTE full) override { m_fullMode = full; }
  int CreatePages(HWND parent, HWND* pages, char* titles, I_ModuleStatInfoMgr* host, int mode) override;
  int LoadProjectInfo(HWND parent, I_ModuleStatInfoMgr* host, int mode) override;
  int DestroyPages(int unused) override;
  int ApplyPages(int* step, char** message) override;
  int CheckPages(int* code, char** message) override;
  int SetModifiedCallback(PFN_WizardModified callback) override;
  // With no dialog to create, ShowModal and both ShowFormatDialog calls answer 2 for this variant.
  I_TFFormatDialog* CreateFormatDialog(int, CWnd*) override { return nullptr; }
  C_TFTemplateGenerator* CreateTemplateGenerator(const char* chipName, I_ModuleStatInfoMgr* info) override;
  int Generate(I_ModuleStatInfoMgr* info, const char* templatePath, const char* outputPath) override;

  void ReadRegisterMapping();
  void ReadRegisterMappingFrom(const char* path);
  int LoadHelpTexts();
  // Hands each control's hint to the page of the dialog element before it.
  void ApplyHelpElements(const std::vector<Element*>& elements);
  // Adds the words of "TFWizard720.ini"; 0 when the file did not exist (it is created with the defaults).
  int ReadReservedWords(std::vector<std::string>& words);
  static int ReadReservedWordsFrom(const char* path, std::vector<std::string>& words);
  static int NotifyHostWindow(int ignored, unsigned kind);

 private:
  // The tests look at the pages and the copies through their own accessor.
  friend struct WizardInside;

  // Set by CreatePages before LoadProjectInfo, which looks up the container through it.
  I_ModuleStatInfoMgr* m_pHost = nullptr;
  // The wizard's own copy of the project information, filled from the host by LoadProjectInfo and
  // handed to the pages.
  C_ModuleStatInfoMgr m_info;
  // The host's attached part 11, used as an I_SymbolProvider; null when the host has none.
  void* m_pReservedWordSource = nullptr;
  // The container in use: either the host's or the one in m_pOwnAppWizard.
  I_AppWizard* m_pAppWizard = nullptr;
  // The container this object made; only this one is released here (the host's stays the host's).
  I_AppWizard* m_pOwnAppWizard = nullptr;
  // Pages are given the address of this map, so it must outlive them.
  std::map<std::string, int> m_registerMap;
  C_TFWPinSelPropertyPage720* m_pSynthPage = nullptr;
  // m_info points at this object but is declared earlier and so dies later, which is why the
  // destructor takes the agent back first.
  tfwizard::C_KestrulExtendInfoMgr m_extend;
  C_TFWIOSetting720* m_pIOPage = nullptr;
  C_InputActionDlg* m_pInputPage = nullptr;
  C_OutputStateDlg* m_pOutputPage = nullptr;
  // The caller's handle array, set only while CreatePages is building and null otherwise.
  HWND* m_pPageWindows = nullptr;
  C_CUStringList m_titles;
  BYTE m_fullMode = 1;
  // Makes LoadProjectInfo copy the host once. DestroyPages clears it, so the next set of pages
  // starts from fresh values.
  bool m_loaded = false;
};
