// The wizard's page containers: child windows from their templates, the hints they were given and
// the checks they pass to the code generators.
#include "wizard/service/wizard_pages.h"


namespace {

// Runs a wizard page as a child dialog with a title, an information line and a read-only hint box.
// Texts may arrive before the window exists: the setters store them first, and OnInitDialog shows
// what has gathered. The check outcome is only recorded here and changes nothing on screen.
ui::DialogTemplate PageTemplate(UINT id) {
  ui::DialogTemplate t{id, "", "MS Shell Dlg", 8, 0, 0, 240, 120, WS_CHILD | DS_CONTROL, 0, {}};
  t.items = {
      {IDC_TFW_PAGE_TITLE, WC_STATIC, "", 6, 6, 228, 10, 0},
      {IDC_TFW_PAGE_CHIP, WC_STATIC, "", 6, 20, 228, 10, 0},
      {IDC_TFW_HINT_EDIT, WC_EDIT, "", 6, 34, 228, 80, ES_MULTILINE | ES_READONLY | WS_VSCROLL, WS_EX_CLIENTEDGE},
  };
  return t;
}

const ui::DialogTemplate& TemplateOf(UINT id) {
  static const ui::DialogTemplate synth = PageTemplate(IDD_TFW_SYNTH_PAGE), io = PageTemplate(IDD_TFW_IO_PAGE);
  return id == IDD_TFW_SYNTH_PAGE ? synth : io;
}

const char* TitleOf(UINT id) {
  return id == IDD_TFW_SYNTH_PAGE ? "Audio Synthesizer" : "IO Settings";
}

}  // namespace

BOOL C_TFWPageContainer::CreatePage(CWnd* parent) { return CreateIndirect(m_pTemplate, parent); }

// The title comes from the template's id, so the template must outlive the page, which keeps just
// a pointer to it.
BOOL C_TFWPageContainer::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CWnd* title = GetDlgItem(IDC_TFW_PAGE_TITLE)) title->SetWindowText(TitleOf(m_pTemplate->id));
  if (CWnd* chip = GetDlgItem(IDC_TFW_PAGE_CHIP)) chip->SetWindowText(m_info.c_str());
  ShowHints();
  return TRUE;
}

void C_TFWPageContainer::SetInfoText(const std::string& text) {
  m_info = text;
  if (m_hWnd)
    if (CWnd* chip = GetDlgItem(IDC_TFW_PAGE_CHIP)) chip->SetWindowText(m_info.c_str());
}

// A second hint for the same control replaces the first. Null names and hints become empty
// strings, because std::string cannot be built from null.
void C_TFWPageContainer::SetControlHint(const char* control, const char* hint) {
  m_hints[control ? control : ""] = hint ? hint : "";
  ShowHints();
}

void C_TFWPageContainer::ShowHints() {
  if (!m_hWnd) return;
  CWnd* edit = GetDlgItem(IDC_TFW_HINT_EDIT);
  if (!edit) return;
  // Shown as text, never used as a format.
  std::string text;
  // The map is ordered by control name, so lines appear in that order and not in the order the
  // hints were set.
  for (const auto& [name, hint] : m_hints) {
    if (!text.empty()) text += "\r\n";
    text += name + ": " + hint;
  }
  edit->SetWindowText(text.c_str());
}

void C_TFWPageContainer::SetCheckOutcome(int result, int kind, const char* text) {
  m_outcome.set = true;
  m_outcome.result = result;
  m_outcome.kind = kind;
  m_outcome.text = text ? text : "";
}

