// C_CapSensorDlg: the modal "Cap Sensor Setting" dialog with its embedded touch-key list
// C_TouchKeysDlg: one row per touch-capable pin, checked when the pad is used, with its
// sensitivity. Also the mask-option bits that make every port with a used pad a floating input.
#pragma once

#include <string>
#include <vector>

#include "platform/fw/fw.h"
#include "project/color_static_st.h"
#include "wizard/pages/sv_enh_list_ctrl.h"

class I_SynthLibConfigInfoMgr;

enum : int {
  IDD_CAP_SENSOR = 3019,
  IDC_CAP_NOTE1 = 3235,
  IDC_CAP_NOTE2 = 3236,
  IDD_TOUCH_KEYS = 5120,
  IDC_TOUCH_LIST = 1003,
};

// The touch keys of 0 to 23 thresholds the configuration keeps.
constexpr int kTouchKeyCount = 24;

// The chip item's touch pins: the set bits of "TouchKeyMask" in rising order (key k is the k-th),
// with the port layout to name them.
struct TouchPins {
  bool hasMask = false;        // the item names a mask
  std::vector<int> pins;       // pin numbers across ports, one per key
  int pinPerPort = 0;
  std::vector<std::string> portNames;
  int defaultThreshold = 0;
  std::string Name(size_t key) const;  // "<port>.<bit>"
  int Port(size_t key) const;          // -1 without a usable layout
};
TouchPins ReadTouchPins(const char* chipName);

// Sets the ports 0 to 3 that carry a used pad to floating input (input type, pull and pull
// strength cleared) in the mask-option bytes; other bits stay.
void FloatCapPadPorts(const TouchPins& pins, I_SynthLibConfigInfoMgr* config, unsigned char* buffer);
// Byte 8 of the mask-option bytes: one bit per port (0 to 7) with a used pad.
void BuildCapPadPortMask(const TouchPins& pins, I_SynthLibConfigInfoMgr* config, unsigned char* buffer);

class C_TouchKeysDlg : public CDialog {
 public:
  explicit C_TouchKeysDlg(const char* chipName);

  int GetKeyCount();  // -2 when the chip item names no touch pins
  void SetKeyValue(int index, int value);
  int GetKeyValue(int index) const;  // -1 outside the keys
  int CollectValues();
  BOOL CreateChild(CWnd* parent);
  C_SvEnhListCtrl& List() { return m_list; }

  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  C_SvEnhListCtrl m_list;
  std::string m_chipName;
  std::vector<int> m_values;
  int m_keyCount = -1;
  int m_ready = 0;
  TouchPins m_pins;
};

class C_CapSensorDlg : public CDialogEx {
 public:
  C_CapSensorDlg(I_SynthLibConfigInfoMgr* config, const char* chipName, CWnd* parent = nullptr);
  ~C_CapSensorDlg() override;
  C_TouchKeysDlg* TouchKeys() { return m_pTouchKeys; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  C_TouchKeysDlg* m_pTouchKeys = nullptr;
  std::string m_chipName;
  I_SynthLibConfigInfoMgr* m_pConfig;
  CColorStaticST m_note1, m_note2;
};
