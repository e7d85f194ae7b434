// C_IDEOptionBodyDlg: parts of the project manager's chip groups, modules text, the external-folder question.
#include "options/ideoptions/ide_option_body_dlg.h"

#include <cstdio>
#include <vector>

#include "base/chip_info_loader.h"
#include "base/mb_text.h"
#include "base/text_utils.h"
#include "options/ideoptions/chip_service_holder.h"
#include "options/ideoptions/ide_option_dlg.h"
#include "options/ideoptions/ide_option_resources.h"

// Fills the part combo from the manager's chip groups, shows the modules of the chosen part's body
// and stores the choice in the settings copy on apply. A new selection goes through OnPartChanged,
// which first puts it to the dialog's pages and returns to m_committedPart, the last accepted
// part, when one refuses. QueryPartChange holds this page's own objection: losing an external
// folder. The settings copy changes in ApplyPage, not while the user is choosing.
BEGIN_MESSAGE_MAP(C_IDEOptionBodyDlg, C_IDEOptionTabDlg)
  ON_CBN_SELCHANGE(IDC_PART_NUMBER, OnPartChanged)
  ON_BN_CLICKED(IDC_MASK_OPTIONS, OnMaskOptions)
END_MESSAGE_MAP()

C_IDEOptionBodyDlg::C_IDEOptionBodyDlg(C_IDEOptionDlg* dialog, I_ProjectManager* manager, I_ProjectSettings* settings,
                                       C_ItemProperty* chipProperty)
    : C_IDEOptionTabDlg(&BodyPageTemplate(), dialog, manager, settings), m_pChipProperty(chipProperty) {
  m_partNumber = settings->GetPartNumber();
}

void C_IDEOptionBodyDlg::DoDataExchange(CDataExchange* pDX) {
  C_IDEOptionTabDlg::DoDataExchange(pDX);
  // Binds m_parts to its window, so the list cannot be filled until the first exchange has run.
  DDX_Control(pDX, IDC_PART_NUMBER, m_parts);
  DDX_CBString(pDX, IDC_PART_NUMBER, m_partNumber);
  DDX_Text(pDX, IDC_MODULES, m_modules);
}

// Gives an empty string, never null, when there is no service or it knows no body, so callers can
// pass the result straight on.
const char* C_IDEOptionBodyDlg::BodyOf(const char* part) {
  const char* body = m_pService ? m_pService->GetBodyName(part) : nullptr;
  return body ? body : "";
}

BOOL C_IDEOptionBodyDlg::OnInitDialog() {
  C_IDEOptionTabDlg::OnInitDialog();
  m_pService = C_ChipServiceHolder::GetService();
  C_CUStringList groups;
  if (m_pManager) m_pManager->GetChipGroups(&groups);
  // The service is tested in the loop condition: without one the list stays empty and the rest of
  // the page is still set up.
  for (int g = 0; m_pService && g < groups.GetCount(); ++g) {
    int count = 0;
    const char** parts = m_pService->GetPartNumbers(groups.GetAt(g), &count);
    for (int i = 0; parts && i < count; ++i) m_parts.AddString(parts[i]);
  }
  // Must follow the filling of the list, as it searches the entries already there.
  m_parts.SelectString(-1, m_partNumber);
  ShowModules(BodyOf(m_partNumber));
  m_committedPart = static_cast<LPCSTR>(m_partNumber);
  CWnd* mask = GetDlgItem(IDC_MASK_OPTIONS);
  I_IceManager* ice = m_pOptionDlg->GetProject()->GetIceManager();
  if (ice && ice->IsBusy()) {
    m_parts.EnableWindow(FALSE);
    mask->EnableWindow(FALSE);
  } else {
    mask->EnableWindow(m_pManager && m_pManager->HasMaskOptions(m_partNumber) ? TRUE : FALSE);
  }
  // Visibility is decided apart from the enabled state above: without a property object the button
  // is hidden even if the part has mask options.
  bool show = m_pChipProperty && m_pChipProperty->GetBool("ShowMaskOptionInOptionDialog");
  mask->ShowWindow(show ? SW_SHOW : SW_HIDE);
  UpdateData(FALSE);
  return TRUE;
}

void C_IDEOptionBodyDlg::ShowModules(const char* body) {
  std::string text;
  // A null buffer asks for the size only; the second call fills a buffer of that size.
  int size = m_pManager ? m_pManager->GetBodyModules(body, nullptr) : 0;
  if (size > 0) {
    // The two extra zero bytes end the list of strings even if the size does not count its
    // terminators.
    std::vector<char> buffer(static_cast<size_t>(size) + 2, '\0');
    m_pManager->GetBodyModules(body, buffer.data());
    C_CUStringList lines;
    MultiStringToList(buffer.data(), lines);
    for (int i = 0; i < lines.GetCount(); ++i) text += std::string(lines.GetAt(i)) + "\r\n";
  }
  I_IceManager* ice = m_pOptionDlg->GetProject()->GetIceManager();
  if (ice) {
    C_CUString extra;
    ice->GetModuleText(body, &extra);
    if (!extra.IsEmpty()) text += extra.GetString();
  }
  m_modules = text.c_str();
  // Writes to the edit alone. UpdateData(FALSE) would also reset the combo from m_partNumber,
  // which OnPartChanged does not update.
  SetDlgItemText(IDC_MODULES, m_modules);
}

void C_IDEOptionBodyDlg::OnPartChanged() {
  int selected = m_parts.GetCurSel();
  CString chosen;
  if (selected >= 0) m_parts.GetLBText(selected, chosen);
  std::string part = static_cast<LPCSTR>(chosen);
  // The combo already shows the new part when this message arrives. On a refusal the old part
  // takes its place here, and the steps below then restore selection, button and modules for it.
  if (!m_pOptionDlg->AskPagesPartChange(part.c_str())) part = m_committedPart;
  m_parts.SetCurSel(m_parts.FindStringExact(-1, part.c_str()));
  if (CWnd* mask = GetDlgItem(IDC_MASK_OPTIONS))
    mask->EnableWindow(m_pManager && m_pManager->HasMaskOptions(part.c_str()) ? TRUE : FALSE);
  ShowModules(BodyOf(part.c_str()));
  m_committedPart = part;
}

int C_IDEOptionBodyDlg::QueryPartChange(const char* partNumber) {
  std::string part = partNumber ? partNumber : "";
  // The committed part needs no question; the comparison ignores case. 1 allows the change and 0
  // refuses it.
  if (cu_mb::CompareNoCase(part.c_str(), m_committedPart.c_str()) == 0) return 1;
  C_ChipInfoLoader loader;
  loader.LoadFromModuleDirectory(m_hWnd);
  I_ChipInfoService* service = loader.GetService();
  if (!service) return 1;
  I_ChipObject* oldChip = service->GetChip(m_committedPart.c_str());
  I_ChipObject* newChip = service->GetChip(part.c_str());
  int answer = 1;
  // Asks only when the old chip has an external folder and the new one has none. No and Cancel
  // both give 0, so the part stays.
  if (oldChip && newChip && oldChip->HasExternalFolder() && !newChip->HasExternalFolder()) {
    char text[512];
    std::snprintf(text, sizeof(text), kChangeQuestion, m_committedPart.c_str(), part.c_str());
    answer = MessageBox(text, kChangeCaption, MB_YESNOCANCEL) == IDYES ? 1 : 0;
  }
  if (oldChip) oldChip->Release();
  if (newChip) newChip->Release();
  return answer;
}

int C_IDEOptionBodyDlg::ApplyPage() {
  UpdateData(TRUE);
  // Compares with the settings copy, not with m_committedPart, and stores body and part together
  // so that they keep matching. The flag tells whether this pass stored a new part.
  if (cu_mb::CompareNoCase(m_partNumber, m_pSettings->GetPartNumber()) != 0) {
    m_pSettings->SetBodyName(BodyOf(m_partNumber));
    m_pSettings->SetPartNumber(m_partNumber);
    m_partChanged = 1;
  } else {
    m_partChanged = 0;
  }
  return 1;
}

void C_IDEOptionBodyDlg::OnMaskOptions() {
  // Fetches the current choice into m_partNumber, which may still hold an earlier part.
  UpdateData(TRUE);
  if (m_pManager) m_pManager->EditMaskOptions(m_partNumber);
}
