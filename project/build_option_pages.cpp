// Build option pages: assembler definitions and list files, linker and library settings, kernel disclosure, check list.
#include "project/build_option_pages.h"

#include <vector>

#include "base/chip_prop_loader.h"
#include "base/item_property.h"
#include "base/path_text.h"
#include "base/select_only_file_dialog.h"
#include "base/text_utils.h"
#include "project/build_host.h"
#include "project/build_option_templates.h"
#include "project/stat_names.h"

namespace {

// Moves build options between the option copy and the controls of the three pages. Each
// constructor loads its fields from the options, joining string lists into one line of text;
// DoDataExchange carries the fields to and from the controls; Apply pulls the controls in and
// writes the fields back to the options. Click and edit handlers in between adjust what is enabled
// or shown. A handler that changes a field has to read the controls first with UpdateData(TRUE),
// or writing the fields back would undo what the user typed.
CString Joined(C_CUStringList& list) {
  int n = JoinStringList(&list, nullptr);
  if (n <= 1) return CString();
  std::vector<char> buf(static_cast<size_t>(n));
  JoinStringList(&list, buf.data());
  return CString(buf.data());
}

// A control id the page does not have is passed over without effect.
void Enable(CWnd* page, int id, bool on) {
  if (CWnd* w = page->GetDlgItem(id)) w->EnableWindow(on ? TRUE : FALSE);
}

bool Checked(CWnd* page, int id) { return page->IsDlgButtonChecked(id) == BST_CHECKED; }

}  // namespace

// ---- assembler page ---------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(C_AsmOptionK720Dlg, C_IDEBaseTabDlg)
  ON_BN_CLICKED(IDC_ASM_LIST_FILE, OnListFileClicked)
END_MESSAGE_MAP()

C_AsmOptionK720Dlg::C_AsmOptionK720Dlg(C_BuildOptionsK720* options, HWND parent)
    : C_IDEBaseTabDlg(&AsmOptionTemplate(), parent),
      m_bListFile(options->m_bAsmListFile),
      m_bRefTable(options->m_bAsmListFileWithRefTable),
      m_defines(Joined(options->m_asmDefines)),
      m_pOptions(options) {}

void C_AsmOptionK720Dlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, IDC_ASM_DEFINES, m_defines);
  DDX_Check(pDX, IDC_ASM_LIST_FILE, m_bListFile);
  DDX_Check(pDX, IDC_ASM_REF_TABLE, m_bRefTable);
}

BOOL C_AsmOptionK720Dlg::OnInitDialog() {
  C_IDEBaseTabDlg::OnInitDialog();
  Enable(this, IDC_ASM_LIST_FILE, false);
  Enable(this, IDC_ASM_REF_TABLE, m_bListFile != 0);
  return TRUE;
}

void C_AsmOptionK720Dlg::OnListFileClicked() { Enable(this, IDC_ASM_REF_TABLE, Checked(this, IDC_ASM_LIST_FILE)); }

// Until UpdateData runs, the fields may still hold the constructor's values, so it has to come
// before the options are written. SplitToStringList reverses what Joined did for the edit box.
int C_AsmOptionK720Dlg::Apply() {
  UpdateData(TRUE);
  SplitToStringList(m_defines.GetString(), m_pOptions->m_asmDefines);
  m_pOptions->m_bAsmListFile = m_bListFile;
  m_pOptions->m_bAsmListFileWithRefTable = m_bRefTable;
  return 1;
}

// ---- linker page ------------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(C_LinkerOptionK720Dlg, C_IDEBaseTabDlg)
  ON_BN_CLICKED(IDC_LNK_MAP_FILE, OnMapFileClicked)
  ON_BN_CLICKED(IDC_LNK_USE_SYNTH_LIB, OnUseSynthLibClicked)
  ON_BN_CLICKED(IDC_LNK_BROWSE, OnBrowse)
  ON_EN_KILLFOCUS(IDC_LNK_SYNTH_LIB_PATH, OnPathKillFocus)
  ON_EN_CHANGE(IDC_LNK_OUTPUT_NAME, OnOutputNameChange)
END_MESSAGE_MAP()

C_LinkerOptionK720Dlg::C_LinkerOptionK720Dlg(C_BuildOptionsK720* options, const char* chipName, I_BuildHost* builder,
                                             HWND parent)
    : C_IDEBaseTabDlg(&LinkerOptionTemplate(), parent),
      m_outputName(options->m_lnkOutFileName.GetString()),
      m_bMapFile(options->m_bLnkMapFile),
      m_libraries(Joined(options->m_lnkLibraries)),
      m_bMapRefTable(options->m_bLnkMapFileWithRefTable),
      m_synthLibPath(options->m_lnkSynthLibFile.GetString()),
      m_bUseSynthLib(options->m_bLnkUseSynthLib),
      m_bMultiCode(options->m_bEnableMultiCode),
      m_pOptions(options),
      m_chipName(chipName ? chipName : ""),
      m_pBuilder(builder),
      m_lastOutputName(m_outputName) {}

// Decides in three steps: the chip's property, if there is one, must not be a "Q720"; the name
// must not be in the list; and its first five characters must not be a refused series. "K720A151"
// fails on the list and "K720C100" on its head "K720C", while "K720A200" passes both name tests. A
// null name is allowed.
bool C_LinkerOptionK720Dlg::IsMultiCodeAllowed(const char* chipName) {
  if (!chipName) return true;
  if (I_ItemProperty* p = GetChipItemProperty(chipName))
    if (p->IsA("Q720")) return false;
  for (const char* n : {"K720A151", "K720A171", "K720A191", "K720A300", "K720A340", "K720B150", "K720B170",
                        "K720B190", "K720B300", "K720B340"})
    if (prj_stat::NamesEqual(chipName, n)) return false;
  std::string head(chipName);
  // substr takes what there is when the name is shorter than five characters, so short and empty
  // names are fine here.
  head = head.substr(0, 5);
  return !prj_stat::NamesEqual(head.c_str(), "K720C") && !prj_stat::NamesEqual(head.c_str(), "Q720L");
}

void C_LinkerOptionK720Dlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, IDC_LNK_OUTPUT_NAME, m_outputName);
  DDX_Check(pDX, IDC_LNK_MAP_FILE, m_bMapFile);
  DDX_Text(pDX, IDC_LNK_LIBRARIES, m_libraries);
  DDX_Check(pDX, IDC_LNK_MAP_REF_TABLE, m_bMapRefTable);
  DDX_Text(pDX, IDC_LNK_SYNTH_LIB_PATH, m_synthLibPath);
  DDX_Check(pDX, IDC_LNK_USE_SYNTH_LIB, m_bUseSynthLib);
  DDX_Check(pDX, IDC_LNK_MULTI_CODE, m_bMultiCode);
}

BOOL C_LinkerOptionK720Dlg::OnInitDialog() {
  C_IDEBaseTabDlg::OnInitDialog();
  // Limits typing in the output name box to 256 characters.
  SendDlgItemMessage(IDC_LNK_OUTPUT_NAME, EM_LIMITTEXT, 256, 0);
  Enable(this, IDC_LNK_MAP_REF_TABLE, m_bMapFile != 0);
  UpdateVersionText();
  for (int id : {IDC_LNK_USE_SYNTH_LIB, IDC_LNK_VERSION, IDC_LNK_SYNTH_LIB_PATH, IDC_LNK_BROWSE}) Enable(this, id, false);
  if (!IsMultiCodeAllowed(m_chipName.GetString())) HideMultiCode();
  return TRUE;
}

// Clears the box as well as the field: a later UpdateData(TRUE) copies the box back into
// m_bMultiCode, so a hidden but checked box would turn the option on again in Apply.
void C_LinkerOptionK720Dlg::HideMultiCode() {
  m_bMultiCode = 0;
  CheckDlgButton(IDC_LNK_MULTI_CODE, BST_UNCHECKED);
  if (CWnd* w = GetDlgItem(IDC_LNK_MULTI_CODE)) w->ShowWindow(SW_HIDE);
}

// Works from the path shown in the control, not from m_synthLibPath, so a changed field must reach
// the control first. An empty path gives an empty version.
void C_LinkerOptionK720Dlg::UpdateVersionText() {
  CString path;
  GetDlgItemText(IDC_LNK_SYNTH_LIB_PATH, path);
  CString text;
  if (path.GetLength() > 0) {
    C_CUString a, b, c;
    if (m_pBuilder && m_pBuilder->GetLibVersionTexts(path.GetString(), &a, &b, &c)) {
      C_CUString v;
      // The parts arrive as hexadecimal text: 1, 0x0A and 3 become "1.0A.3". The placeholder below
      // stands in when there is no builder or the library yields no version.
      v.Format("%s.%s.%s", a.GetString(), b.GetString(), c.GetString());
      text = v.GetString();
    } else {
      text = "X.XX.X";
    }
  }
  SetDlgItemText(IDC_LNK_VERSION, text.GetString());
}

// Pushes the fields to the controls before anything else, because UpdateVersionText reads the path
// from its control.
void C_LinkerOptionK720Dlg::RefreshControls() {
  UpdateData(FALSE);
  Enable(this, IDC_LNK_MAP_REF_TABLE, m_bMapFile != 0);
  UpdateVersionText();
}

void C_LinkerOptionK720Dlg::OnMapFileClicked() { Enable(this, IDC_LNK_MAP_REF_TABLE, Checked(this, IDC_LNK_MAP_FILE)); }

// The ".lic" test looks at the path stored in the options, not at the one in the edit box; the two
// meet when the page is hidden or applied. With a ".lic" path stored, the three controls stay
// disabled even when the box is checked.
void C_LinkerOptionK720Dlg::OnUseSynthLibClicked() {
  bool on = Checked(this, IDC_LNK_USE_SYNTH_LIB) &&
            !cu_text::EndsWithNoCase(m_pOptions->m_lnkSynthLibFile.GetString(), ".lic");
  for (int id : {IDC_LNK_SYNTH_LIB_PATH, IDC_LNK_VERSION, IDC_LNK_BROWSE}) Enable(this, id, on);
}

void C_LinkerOptionK720Dlg::OnBrowse() {
  C_SelectOnlyFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                             "Synthesis Library (*.oc)|*.oc|Synthesis Library (*.lic)|*.lic||", this);
  if (dlg.DoModal() != IDOK) return;
  // Saves the user's other edits into the fields first, as RefreshControls writes every field back
  // to its control. It must precede the assignment below, or the old path would replace the chosen
  // one.
  UpdateData(TRUE);
  m_synthLibPath = dlg.GetPathName();
  RefreshControls();
}

void C_LinkerOptionK720Dlg::OnPathKillFocus() { UpdateVersionText(); }

// Runs on each change of the output name and remembers the last text without a dot, which is what
// a refused edit falls back to.
void C_LinkerOptionK720Dlg::OnOutputNameChange() {
  CString text;
  GetDlgItemText(IDC_LNK_OUTPUT_NAME, text);
  if (text.Find('.') < 0) {
    m_lastOutputName = text;
    return;
  }
  // A name with an extension is refused: the last accepted name comes back.
  DWORD sel = static_cast<DWORD>(SendDlgItemMessage(IDC_LNK_OUTPUT_NAME, EM_GETSEL, 0, 0));
  // EM_GETSEL returns the start of the selection in the low word; it is read before the text is
  // replaced, since replacing it moves the caret.
  int caret = static_cast<int>(LOWORD(sel));
  // Setting the text raises the change notice again; a restored name without a dot takes the
  // accepting branch above, so the nesting ends there.
  SetDlgItemText(IDC_LNK_OUTPUT_NAME, m_lastOutputName.GetString());
  // Steps back over the refused character: typing "." after "ab" leaves the caret at 3, and it
  // returns to 2, the end of the restored "ab". The lower limit is 0.
  int pos = caret > 0 ? caret - 1 : 0;
  SendDlgItemMessage(IDC_LNK_OUTPUT_NAME, EM_SETSEL, static_cast<WPARAM>(pos), static_cast<LPARAM>(pos));
}

// Hiding the page stores the library switch and path in the options without waiting for Apply; the
// remaining fields are written by Apply alone.
void C_LinkerOptionK720Dlg::OnShowWindow(BOOL bShow, UINT nStatus) {
  C_IDEBaseTabDlg::OnShowWindow(bShow, nStatus);
  if (bShow) return;
  UpdateData(TRUE);
  m_pOptions->m_bLnkUseSynthLib = m_bUseSynthLib;
  m_pOptions->m_lnkSynthLibFile.Assign(m_synthLibPath.GetString());
}

int C_LinkerOptionK720Dlg::Apply() {
  UpdateData(TRUE);
  SplitToStringList(m_libraries.GetString(), m_pOptions->m_lnkLibraries);
  m_pOptions->m_lnkSynthLibFile.Assign(m_synthLibPath.GetString());
  m_pOptions->m_lnkOutFileName.Assign(m_outputName.GetString());
  m_pOptions->m_bLnkMapFile = m_bMapFile;
  m_pOptions->m_bLnkMapFileWithRefTable = m_bMapRefTable;
  m_pOptions->m_bLnkUseSynthLib = m_bUseSynthLib;
  m_pOptions->m_bEnableMultiCode = m_bMultiCode;
  return 1;
}

// Looks up a new library path when the first five characters of the chip name change. Going from
// "K720A151" to "K720A300" keeps the path, while "K720B150" asks the builder for one. Without a
// builder or an entry for the chip the path becomes empty.
int C_LinkerOptionK720Dlg::OnChipChanged(const char* chipName) {
  // Keeps edits not yet applied, because RefreshControls at the end rewrites the controls from the
  // fields.
  UpdateData(TRUE);
  std::string a(chipName ? chipName : ""), b(m_chipName.GetString());
  if (!prj_stat::NamesEqual(a.substr(0, 5).c_str(), b.substr(0, 5).c_str())) {
    C_CUString lib;
    if (!m_pBuilder || !m_pBuilder->LookupBuildConfig(chipName, &lib)) lib.Clear();
    m_synthLibPath = lib.GetString();
  }
  m_chipName = a.c_str();
  HideMultiCode();
  RefreshControls();
  return 1;
}

// ---- builder page -----------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(C_BuildOptionK720Dlg, C_IDEBaseTabDlg)
  ON_BN_CLICKED(IDC_BLD_RELOAD_KERNEL, OnReloadClicked)
END_MESSAGE_MAP()

C_BuildOptionK720Dlg::C_BuildOptionK720Dlg(C_BuildOptionsK720* options, HWND parent)
    : C_IDEBaseTabDlg(&BuildOptionTemplate(), parent),
      m_bKernelDisclosure(options->m_bBuildWithKSFKernelDisclosure),
      m_bReloadKernel(options->m_bReloadKSFKernelFromTemplate),
      m_pOptions(options) {}

void C_BuildOptionK720Dlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Check(pDX, IDC_BLD_KERNEL_DISCLOSURE, m_bKernelDisclosure);
  DDX_Check(pDX, IDC_BLD_RELOAD_KERNEL, m_bReloadKernel);
}

BOOL C_BuildOptionK720Dlg::OnInitDialog() {
  C_IDEBaseTabDlg::OnInitDialog();
  UpdateDisclosureState();
  return TRUE;
}

// The disclosure box can be changed only while reload is on, which matches DetectChanges, where a
// disclosure change counts only with reload set.
void C_BuildOptionK720Dlg::UpdateDisclosureState() { Enable(this, IDC_BLD_KERNEL_DISCLOSURE, m_bReloadKernel == 1); }

void C_BuildOptionK720Dlg::OnReloadClicked() {
  // The clicked state must reach m_bReloadKernel first, since UpdateDisclosureState reads the
  // field and not the box.
  UpdateData(TRUE);
  UpdateDisclosureState();
}

int C_BuildOptionK720Dlg::Apply() {
  UpdateData(TRUE);
  m_pOptions->m_bBuildWithKSFKernelDisclosure = m_bKernelDisclosure;
  m_pOptions->m_bReloadKSFKernelFromTemplate = m_bReloadKernel;
  return 1;
}

// ---- check list -------------------------------------------------------------------------------
C_ProjectCheckItemsK720Dlg::C_ProjectCheckItemsK720Dlg() : CDialog(&ProjectCheckItemsTemplate()) {}

void C_ProjectCheckItemsK720Dlg::DoDataExchange(CDataExchange* pDX) {
  // Relies on the four item ids being consecutive: i runs from 0 to 3, giving IDC_CHECK_ITEM1 to
  // IDC_CHECK_ITEM4.
  for (int i = 0; i < 4; ++i) DDX_Control(pDX, IDC_CHECK_ITEM1 + i, m_items[i]);
}

BOOL C_ProjectCheckItemsK720Dlg::OnInitDialog() {
  CDialog::OnInitDialog();
  for (CColorStaticST& s : m_items) s.SetTextColor(RGB(240, 0, 0));
  return TRUE;
}
