// The import options dialog.
#include "lumetra/app/import_option_dlg.h"

#include "lumetra/app/lumetra_resource.h"

namespace {
// Offers the import options as check boxes, limited to those whose bits are set in m_nEnableMask.
// Barred options are cleared before the boxes are loaded and then greyed out.
struct Box {
  int id;
  int bit;
};
// Keep this order in step with the field array in OnInitDialog.
const Box kBoxes[] = {{IDC_SCALE_CURVES, LMT_IMPORT_SCALE_CURVES},
                      {IDC_APPEND_EVENTS, LMT_IMPORT_APPEND_EVENTS},
                      {IDC_SCALE_EVENTS, LMT_IMPORT_SCALE_EVENTS},
                      {IDC_APPEND_REGIONS, LMT_IMPORT_APPEND_REGIONS},
                      {IDC_SCALE_REGIONS, LMT_IMPORT_SCALE_REGIONS}};
}  // namespace

C_ImportOptionDlg::C_ImportOptionDlg(CWnd* parent) : CDialog(IDD_IMPORT_OPTION, parent) {}

void C_ImportOptionDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Check(pDX, IDC_SCALE_CURVES, m_bScaleCurves);
  DDX_Check(pDX, IDC_APPEND_EVENTS, m_bAppendEvents);
  DDX_Check(pDX, IDC_SCALE_EVENTS, m_bScaleEvents);
  DDX_Check(pDX, IDC_APPEND_REGIONS, m_bAppendRegions);
  DDX_Check(pDX, IDC_SCALE_REGIONS, m_bScaleRegions);
}

BOOL C_ImportOptionDlg::OnInitDialog() {
  // Options the mask leaves out are never chosen.
  for (const Box& b : kBoxes)
    if (!(m_nEnableMask & b.bit)) {
      // The row's offset in kBoxes picks the field: IDC_SCALE_EVENTS is row 2, so m_bScaleEvents
      // is cleared.
      int* field[] = {&m_bScaleCurves, &m_bAppendEvents, &m_bScaleEvents, &m_bAppendRegions, &m_bScaleRegions};
      *field[&b - kBoxes] = 0;
    }
  // The base call loads the boxes through DoDataExchange, so the clearing must come first.
  BOOL r = CDialog::OnInitDialog();
  for (const Box& b : kBoxes)
    if (CWnd* w = GetDlgItem(b.id)) w->EnableWindow((m_nEnableMask & b.bit) != 0);
  return r;
}
