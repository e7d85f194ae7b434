// C_IDEOptionDlg: the settings copy, the pages, the apply pass on OK and the hand-over (operation 51).
#include "options/ideoptions/ide_option_dlg.h"

#include <cstring>

#include "base/chip_prop_loader.h"
#include "base/cu_string_list.h"
#include "base/file_helpers.h"
#include "base/text_utils.h"
#include "options/ideoptions/ide_option_body_dlg.h"
#include "options/ideoptions/ide_option_directory_dlg.h"
#include "options/ideoptions/ide_option_project_dlg.h"
#include "options/ideoptions/ide_option_resources.h"

// Runs the options dialog on a clone of the manager's settings. OnInitDialog builds the dialog's
// own pages, then adds those of the manager, and the pages write to the clone. OnOK sends them an
// apply message in tab order and hands the clone to the manager only if none refuses. A part
// change is put to the same pages through the same message with another code.
BEGIN_MESSAGE_MAP(C_IDEOptionDlg, CDialog)
  ON_BN_CLICKED(IDC_CHIP_INFORMATION, OnChipInformation)
END_MESSAGE_MAP()

C_IDEOptionTabDlg::C_IDEOptionTabDlg(const ui::DialogTemplate* pTemplate, C_IDEOptionDlg* dialog,
                                     I_ProjectManager* manager, I_ProjectSettings* settings)
    : ide_options::C_IDEBaseTabDlg(pTemplate, dialog), m_pOptionDlg(dialog), m_pManager(manager), m_pSettings(settings) {}

C_IDEOptionDlg::C_IDEOptionDlg(I_SvProject* project, CWnd* pParent)
    : CDialog(&IdeOptionTemplate(), pParent), m_pProject(project) {
  m_pManager = project ? project->GetProjectManager() : nullptr;
  I_ProjectSettings* current = m_pManager ? m_pManager->GetSettings() : nullptr;
  // The clone is released in the destructor. Cancelling simply drops it, so the manager's settings
  // stay as they were.
  m_pSettings = current ? current->Clone() : nullptr;
  if (project && m_pSettings) {
    C_CUString path = JoinPath(project->GetModuleFolder(), kChipPropertyFileName, nullptr);
    // Without the file m_chipProperty stays null, which the body page has to allow for. The
    // properties are read for the body that is set when the dialog opens.
    if (FileExists(path.GetString()))
      m_chipProperty.reset(new C_ItemProperty(path.GetString(), m_pSettings->GetBodyName()));
  }
}

C_IDEOptionDlg::~C_IDEOptionDlg() {
  if (m_pSettings) m_pSettings->Release();
  m_pSettings = nullptr;
  m_projectPage.reset();
  m_bodyPage.reset();
  m_directoryPage.reset();
  // The manager's page windows belong to the manager: detach, never destroy.
  for (auto& w : m_managerPages) w->Detach();
  m_managerPages.clear();
  // The tab window keeps plain pointers to the pages and wrappers, so its list is emptied along
  // with them.
  m_tab.ClearPages();
}

BOOL C_IDEOptionDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  RECT area;
  GetClientRect(&area);
  if (CWnd* ok = GetDlgItem(IDOK)) {
    RECT r;
    ok->GetWindowRect(&r);
    // GetWindowRect gives screen coordinates, while the tab area is in client coordinates. The
    // area ends at the top of the OK button.
    ScreenToClient(&r);
    area.bottom = r.top;
  }
  InflateRect(&area, -10, -10);
  m_tab.Create(WS_CHILD | WS_VISIBLE | TCS_MULTILINE | TCS_FORCELABELLEFT, area, this, IDC_OPTION_TAB);
  // Lets the Tab key move into the controls of the pages inside the tab control.
  m_tab.ModifyStyleEx(0, WS_EX_CONTROLPARENT);
  // With move and size ruled out, only the Z order changes: the tab control goes to the top and so
  // comes before the buttons in the tab order.
  m_tab.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  m_tab.ShowWindow(SW_SHOW);
  m_tab.SetFont(GetFont());

  if (m_pSettings) {
    // The order of these AddPage calls is also the order in which OnOK applies the pages.
    m_projectPage.reset(new C_IDEOptionProjectDlg(this, m_pManager, m_pSettings));
    m_projectPage->Create(this);
    m_tab.AddPage(m_projectPage.get(), "Project");
    m_bodyPage.reset(new C_IDEOptionBodyDlg(this, m_pManager, m_pSettings, m_chipProperty.get()));
    m_bodyPage->Create(this);
    m_tab.AddPage(m_bodyPage.get(), "Chip Selection");
    m_directoryPage.reset(new C_IDEOptionDirectoryDlg(this, m_pManager, m_pSettings));
    m_directoryPage->Create(this);
    m_tab.AddPage(m_directoryPage.get(), "Directories");
    AddManagerPages();
    m_projectPage->SetFocus();
    m_tab.ShowPage(m_projectPage.get());
  }
  if (CWnd* info = GetDlgItem(IDC_CHIP_INFORMATION)) {
    info->ShowWindow(SW_HIDE);
    I_IceManager* ice = m_pProject ? m_pProject->GetIceManager() : nullptr;
    if (ice && ice->IsBusy()) info->EnableWindow(FALSE);
  }
  // FALSE keeps the focus set above; TRUE would let the dialog manager move it to its default
  // control.
  return FALSE;
}

void C_IDEOptionDlg::AddManagerPages() {
  if (!m_pManager) return;
  int n = m_pManager->GetExtraPageCount();
  if (n < 1) return;
  std::vector<HWND> handles(static_cast<size_t>(n), nullptr);
  // One byte more than the manager may fill, so that the titles always end.
  std::vector<char> names(static_cast<size_t>(20 * n + 1), '\0');
  // The manager fills one window handle and up to 20 bytes of title text per page, so three pages
  // need 60 bytes plus the closing zero. A result of 0 adds no pages.
  if (!m_pManager->CreateExtraPages(m_hWnd, handles.data(), names.data())) return;
  names.back() = '\0';
  C_CUStringList titles;
  SplitToStringList(names.data(), titles);
  for (int i = 0; i < n; ++i) {
    // A missing window is skipped but its index is still used up, so later titles stay with their
    // own pages.
    if (!handles[static_cast<size_t>(i)]) continue;
    auto wrapper = std::make_unique<CWnd>();
    wrapper->Attach(handles[static_cast<size_t>(i)]);
    const char* title = titles.GetAt(i);
    m_tab.AddPage(wrapper.get(), title ? title : "");
    m_managerPages.push_back(std::move(wrapper));
  }
}

void C_IDEOptionDlg::OnOK() {
  for (const C_IDEOptionTabWnd::Page& page : m_tab.Pages()) {
    // Code 0 asks a page to check and store its values; any answer but 0 accepts. The first
    // refusal brings that page to the front and ends the pass with the dialog open.
    if (::SendMessage(page.window->m_hWnd, kPageMessage, 0, 0) != 0) continue;
    m_tab.ShowPage(page.window);
    page.window->SetFocus();
    return;
  }
  // The option file is written only if the body page stored a new part in this pass, and before
  // the manager receives the settings.
  if (m_bodyPage && m_bodyPage->PartChanged() && m_pManager)
    m_pManager->WriteOptionFile(m_pProject ? m_pProject->GetProjectName() : "", ".opt", 5);
  if (m_pManager && m_pSettings) m_pManager->ApplySettings(m_pSettings);
  m_tab.ShowPage(0);
  EndDialog(IDOK);
}

bool C_IDEOptionDlg::AskPagesPartChange(const char* partNumber) {
  for (const C_IDEOptionTabWnd::Page& page : m_tab.Pages())
    if (::SendMessage(page.window->m_hWnd, kPageMessage, 1, reinterpret_cast<LPARAM>(partNumber)) == 0) return false;
  return true;
}

void C_IDEOptionDlg::OnChipInformation() {
  if (!m_pChipSelectInfo) return;
}
