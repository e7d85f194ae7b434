// C_ImportOptionDlg: the import options (scale curves, append or scale events and regions), enabled by a mask.
#pragma once

#include "platform/fw/fw.h"

enum { LMT_IMPORT_SCALE_CURVES = 1, LMT_IMPORT_APPEND_EVENTS = 2, LMT_IMPORT_SCALE_EVENTS = 4,
       LMT_IMPORT_APPEND_REGIONS = 8, LMT_IMPORT_SCALE_REGIONS = 16 };

class C_ImportOptionDlg : public CDialog {
 public:
  explicit C_ImportOptionDlg(CWnd* parent = nullptr);
  // Which of the five check boxes can be changed (the others stay unchecked and grey).
  int m_nEnableMask = 0;
  int m_bScaleCurves = 0;
  int m_bAppendEvents = 0;
  int m_bScaleEvents = 0;
  int m_bAppendRegions = 0;
  int m_bScaleRegions = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
};
