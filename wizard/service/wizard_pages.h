// The wizard's "Audio Synthesizer" page (template 3008) as the wizard object drives it: a page
// container the wizard builds until the full page of wizard/pages/ replaces it, a real child window
// that shows its title, chip and the hints it was given. The "IO Settings", "Input Action" and
// "Output State" pages are wizard/pages/' own.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/chip_info_interfaces.h"
#include "base/cu_string.h"
#include "platform/fw/fw.h"
#include "project/module_stat_info_mgr.h"
#include "wizard/model/pin_mapping.h"
#include "wizard/model/pin_selection_checker.h"
#include "wizard/pages/io_setting_dlg.h"

class I_AppWizard;

enum : UINT { IDD_TFW_SYNTH_PAGE = 3008, IDD_TFW_IO_PAGE = 3010 };
enum : int { IDC_TFW_PAGE_TITLE = 3001, IDC_TFW_PAGE_CHIP = 3002, IDC_TFW_HINT_EDIT = 3166 };

// The page's change notification: (ignored, change kind).
typedef int (*PFN_PageNotify)(int, unsigned);
typedef void (*PFN_PageModified)(int);

// What a page's check answers; a test may give a page another outcome.
struct PageCheckOutcome {
  bool set = false;
  int result = 1;
  int kind = 0;
  std::string text;
};

class C_TFWPageContainer : public CDialog {
 public:
  C_TFWPageContainer(const ui::DialogTemplate* tmpl, CWnd* parent) : CDialog(tmpl, parent), m_pTemplate(tmpl) {}
  BOOL CreatePage(CWnd* parent);
  void SetControlHint(const char* control, const char* hint);
  const std::map<std::string, std::string>& Hints() const { return m_hints; }
  void SetModifiedCallback(PFN_PageModified callback) { m_pModified = callback; }
  PFN_PageModified GetModifiedCallback() const { return m_pModified; }
  void SetCheckOutcome(int result, int kind, const char* text);
  // The one line under the title (chip, counts).
  void SetInfoText(const std::string& text);

  PFN_PageNotify m_pNotify = nullptr;

 protected:
  BOOL OnInitDialog() override;
  void ShowHints();
  const ui::DialogTemplate* m_pTemplate;
  std::map<std::string, std::string> m_hints;
  PFN_PageModified m_pModified = nullptr;
  PageCheckOutcome m_outcome;
  std::string m_info;
};

class C_TFWPinSelPropertyPage720 : public C_TFWPageContainer {
 public:
  explicit C_TFWPinSelPropertyPage720(CWnd* parent);
  ~C_TFWPinSelPropertyPage720() override;
  void Setup(const char* chipName, std::map<std::string, int>* registerMap, C_ModuleStatInfoMgr* info,
             I_ChipObject* chip, I_ModuleStatInfoMgr* host, int mode, int unused);
  void SetFullMode(BYTE full) { m_fullMode = full; }
  C_ModuleStatInfoMgr* GetProjectInfo() { return m_pInfo; }
  C_TFPinSelectionChecker* GetPinSelectionChecker() { return &m_checker; }
  C_TFPinMapping* GetPinMapping() { return &m_pins; }
  void SetIOPage(C_TFWIOSetting720* page) { m_pIOPage = page; }
  // 1 when valid; else 0 with the error kind (1 this page, 2 the further pin-use check) and text.
  int Validate();
  int GetErrorKind() const { return m_errorKind; }
  const std::string& GetErrorText() const { return m_errorText; }
  void StoreToProjectInfo() { ++m_stores; }
  void CommitSettings() { ++m_commits; }
  int RunMaskOption(int mode, HWND parent);
  int Stores() const { return m_stores; }
  int Commits() const { return m_commits; }
  int MaskOptionRuns() const { return m_maskOptionRuns; }

 private:
  std::string m_chipName;
  C_ModuleStatInfoMgr* m_pInfo = nullptr;
  I_ModuleStatInfoMgr* m_pHost = nullptr;
  C_TFPinSelectionChecker m_checker;
  C_TFPinMapping m_pins;
  C_TFWIOSetting720* m_pIOPage = nullptr;
  BYTE m_fullMode = 1;
  int m_errorKind = 0;
  std::string m_errorText;
  int m_stores = 0, m_commits = 0, m_maskOptionRuns = 0;
};

