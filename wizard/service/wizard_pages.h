// The wizard's "Audio Synthesizer" page (template 3008) as the wizard object drives it: a page
// container the wizard builds until the full page of wizard/pages/ replaces it, a real child window
// that shows its title, chip and the hints it was given. The "IO Settings", "Input Action" and
// "Output State" pages are wizard/pages/' own.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/cu_string.h"
#include "interfaces/partlore.h"
#include "platform/fw/fw.h"
#include "project/module_stat_info_mgr.h"
#include "wizard/model/pin_mapping.h"
#include "wizard/model/pin_selection_checker.h"
#include "wizard/pages/io_setting_dlg.h"
#include "wizard/pages/synth_page.h"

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


