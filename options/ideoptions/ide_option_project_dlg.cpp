// C_IDEOptionProjectDlg: values from the settings copy, checks and store on apply.
#include "options/ideoptions/ide_option_project_dlg.h"

#include <cstdlib>
#include <vector>

#include "base/text_utils.h"
#include "options/ideoptions/ide_option_dlg.h"
#include "options/ideoptions/ide_option_resources.h"

// Shows the general build options and writes them to the settings copy when the dialog applies the
// page. Values are read in the constructor, reach the controls by data exchange and are checked
// together in ApplyPage. The build target and the SFR check box are handled by hand, as their
// choices depend on what manager and settings offer. While the user types, OnNameChanged keeps
// dots out of the output name with the help of m_previousName and m_restoring.
BEGIN_MESSAGE_MAP(C_IDEOptionProjectDlg, C_IDEOptionTabDlg)
  ON_EN_CHANGE(IDC_OUTPUT_NAME, OnNameChanged)
END_MESSAGE_MAP()

namespace {
constexpr int kSfrBit = 2;  // bit 1 of flag word 1
}

C_IDEOptionProjectDlg::C_IDEOptionProjectDlg(C_IDEOptionDlg* dialog, I_ProjectManager* manager,
                                             I_ProjectSettings* settings)
    : C_IDEOptionTabDlg(&ProjectPageTemplate(), dialog, manager, settings) {
  m_outputName = settings->GetOutputName();
  m_autoSave = settings->GetAutoSave();
  m_autoOpenReport = settings->GetAutoOpenReport();
  m_manualModules = settings->GetManualModuleSelect();
  m_autoCheck = settings->GetAutoCheckModification();
  m_maxWarnings.Format("%d", settings->GetMaxWarnings());
  m_maxErrors.Format("%d", settings->GetMaxErrors());
  // Gives the first rejected edit a text to go back to.
  m_previousName = static_cast<LPCSTR>(m_outputName);
}

void C_IDEOptionProjectDlg::DoDataExchange(CDataExchange* pDX) {
  C_IDEOptionTabDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_BUILD_TARGET, m_targets);
  DDX_Control(pDX, IDC_MAX_ERROR_SPIN, m_errorSpin);
  DDX_Control(pDX, IDC_MAX_WARNING_SPIN, m_warningSpin);
  DDX_Text(pDX, IDC_OUTPUT_NAME, m_outputName);
  DDX_Text(pDX, IDC_MAX_ERROR, m_maxErrors);
  DDX_Text(pDX, IDC_MAX_WARNING, m_maxWarnings);
  DDX_Check(pDX, IDC_AUTO_SAVE, m_autoSave);
  DDX_Check(pDX, IDC_AUTO_OPEN_REPORT, m_autoOpenReport);
  DDX_Check(pDX, IDC_MANUAL_MODULES, m_manualModules);
  DDX_Check(pDX, IDC_AUTO_CHECK, m_autoCheck);
}

BOOL C_IDEOptionProjectDlg::OnInitDialog() {
  m_restoring = true;  // the first exchange fills the name edit: nothing to check yet
  C_IDEOptionTabDlg::OnInitDialog();
  m_restoring = false;
  // The range binds only the arrows. A 0 can still be typed, which is why ApplyPage checks the
  // lower limit again; the upper one follows from the three-character limit below.
  m_errorSpin.SetRange32(1, 999);
  m_warningSpin.SetRange32(1, 999);
  SendDlgItemMessage(IDC_MAX_WARNING, EM_LIMITTEXT, 3);
  SendDlgItemMessage(IDC_MAX_ERROR, EM_LIMITTEXT, 3);
  SendDlgItemMessage(IDC_OUTPUT_NAME, EM_LIMITTEXT, 256);

  int size = m_pManager ? m_pManager->GetBuildTargets(nullptr) : 0;
  C_CUStringList targets;
  if (size > 0) {
    // The first call with null returned the size; the extra zero byte makes sure the text ends.
    std::vector<char> buffer(static_cast<size_t>(size) + 1, '\0');
    m_pManager->GetBuildTargets(buffer.data());
    SplitToStringList(buffer.data(), targets);
    for (int i = 0; i < targets.GetCount(); ++i) m_targets.AddString(targets.GetAt(i));
  }
  int count = targets.GetCount();
  // With one target or none there is nothing to choose.
  if (count <= 1) m_targets.EnableWindow(FALSE);
  if (count >= 1) {
    int index = m_pSettings->GetBuildTargetIndex();
    // A stored index outside the list falls back to the second target, or to the only one: index 7
    // becomes 1 with three targets and 0 with one.
    if (index < 0 || index >= count) index = count > 1 ? 1 : 0;
    m_targets.SetCurSel(index);
  }

  CWnd* sfr = GetDlgItem(IDC_CHECK_SFR);
  int flags = 0;
  // Three cases: without the flag word the check box is hidden, with a readable one it shows the
  // bit, and with an unreadable one it is visible but disabled.
  if (!m_pSettings->HasFlagWord(1)) {
    sfr->ShowWindow(SW_HIDE);
  } else if (m_pSettings->GetFlagWord(1, &flags, 0)) {
    CheckDlgButton(IDC_CHECK_SFR, (flags & kSfrBit) ? BST_CHECKED : BST_UNCHECKED);
  } else {
    sfr->EnableWindow(FALSE);
  }
  return TRUE;
}

void C_IDEOptionProjectDlg::OnNameChanged() {
  // Setting the text from code also raises this notification; the flag keeps the handler from
  // reacting to its own change.
  if (m_restoring) return;
  CString text;
  GetDlgItemText(IDC_OUTPUT_NAME, text);
  std::string t = static_cast<LPCSTR>(text);
  if (t.find('.') == std::string::npos) {
    m_previousName = t;
    return;
  }
  // No extension can be typed: the previous text comes back with the caret where it was.
  HWND edit = ::GetDlgItem(m_hWnd, IDC_OUTPUT_NAME);
  DWORD sel = static_cast<DWORD>(::SendMessage(edit, EM_GETSEL, 0, 0));
  // The caret already stands behind the typed dot, so it goes back by one. A dot typed after "ab"
  // in "abc" leaves it at 3, and it returns to 2. At 0 it stays there.
  int start = LOWORD(sel), end = HIWORD(sel);
  m_restoring = true;
  ::SetWindowText(edit, m_previousName.c_str());
  m_restoring = false;
  ::SendMessage(edit, EM_SETSEL, static_cast<WPARAM>(start > 0 ? start - 1 : 0), end > 0 ? end - 1 : 0);
}

int C_IDEOptionProjectDlg::ApplyPage() {
  if (!UpdateData(TRUE)) return 0;
  // The checks come before the first store, so a refused page leaves the settings copy untouched.
  if (m_outputName.IsEmpty()) {
    ShowOptionMessage(m_hWnd, IDS_CAPTION_ERROR, IDS_OUTPUT_NAME_EMPTY, MB_OK, m_outputName);
    return 0;
  }
  // atoi gives 0 for an empty text, so an empty edit is refused like a typed 0.
  if (std::atoi(m_maxErrors) < 1) {
    ShowOptionMessage(m_hWnd, IDS_CAPTION_ERROR, IDS_MAX_ERROR_TOO_SMALL, MB_OK, m_maxErrors);
    return 0;
  }
  if (std::atoi(m_maxWarnings) < 1) {
    ShowOptionMessage(m_hWnd, IDS_CAPTION_ERROR, IDS_MAX_WARNING_TOO_SMALL, MB_OK, m_maxWarnings);
    return 0;
  }
  int selected = m_targets.GetCurSel();
  CString target;
  if (selected >= 0) m_targets.GetLBText(selected, target);
  // The folder is joined without a separator and so has to bring its own. The full length counts:
  // a folder of 200, a target of 7, the backslash and a name of 47 make 255 and pass; one
  // character more is refused.
  std::string path = std::string(m_pOptionDlg->GetProject()->GetProjectFolder()) + static_cast<LPCSTR>(target) + "\\" +
                     static_cast<LPCSTR>(m_outputName);
  if (path.size() > 255) {
    ShowOptionMessage(m_hWnd, IDS_CAPTION_ERROR, IDS_OUTPUT_PATH_TOO_LONG, MB_OK | MB_ICONERROR, path.c_str());
    return 0;
  }
  m_pSettings->SetOutputName(m_outputName);
  m_pSettings->SetMaxErrors(std::atoi(m_maxErrors));
  m_pSettings->SetMaxWarnings(std::atoi(m_maxWarnings));
  m_pSettings->SetAutoSave(m_autoSave);
  m_pSettings->SetAutoOpenReport(m_autoOpenReport);
  m_pSettings->SetManualModuleSelect(m_manualModules);
  m_pSettings->SetAutoCheckModification(m_autoCheck);
  // With no selection the stored target index is kept.
  if (selected >= 0) m_pSettings->SetBuildTargetIndex(selected);
  int flags = 0;
  if (m_pSettings->HasFlagWord(1) && m_pSettings->GetFlagWord(1, &flags, 0)) {
    // The word is read again and only this bit changes, so the other flags survive: 5 becomes 7
    // when checked, and 7 becomes 5 when not.
    flags = IsDlgButtonChecked(IDC_CHECK_SFR) == BST_CHECKED ? (flags | kSfrBit) : (flags & ~kSfrBit);
    m_pSettings->SetFlagWord(1, flags, 0);
  }
  return 1;
}
