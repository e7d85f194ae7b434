// C_OpenMidiDlg: the MIDI settings (default or chosen IDT file, channel, .wio export, waveform update).
#pragma once

#include "platform/fw/fw.h"

class C_OpenMidiDlg : public CDialog {
 public:
  explicit C_OpenMidiDlg(CWnd* parent = nullptr);
  int m_bUseDefaultIDT = 1;
  CString m_strIDTPath;
  int m_nChannel = 1;
  int m_bExportWio = 0;
  int m_bUpdateWave = 0;
  int m_bExportUEToWio = 0;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void EnableBrowse();
  void ShowExportUE();
  void OnBrowse();
  int ChannelFromCombo();
};
