// CAboutDlg: the about box with the version read from "Lumetra.ini" beside the program.
#pragma once

#include "platform/fw/fw.h"

#define LMT_INI_FILE "Lumetra.ini"

class CAboutDlg : public CDialog {
 public:
  CAboutDlg();

 protected:
  BOOL OnInitDialog() override;
};
