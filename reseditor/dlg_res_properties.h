// C_DlgResProperties: the "Properties" dialog (template 143) for the common values of the
// selected equation entries; only the values the user changed are applied afterwards.
#pragma once

#include <cstdint>

#include "platform/fw/fw.h"

constexpr UINT IDD_RES_PROPERTIES = 143;
constexpr int IDC_RP_VOLUME = 1023;
constexpr int IDC_RP_REPEAT = 1024;
constexpr int IDC_RP_SAMPLE_RATE = 1025;
constexpr int IDC_RP_CHANNEL = 1026;
constexpr int IDC_RP_SILENCE = 1027;
constexpr int IDC_RP_TEMPO = 1034;
constexpr int IDC_RP_VOLUME_SPIN = 1041;
constexpr int IDC_RP_REPEAT_SPIN = 1042;

// One value of the selection: present when an entry has it, mixed when entries disagree.
struct S_ValueSlot {
  int present = 0;
  int mixed = 0;
  int changed = 0;
  int32_t value = 0;
  void Add(int32_t v) {
    if (!present) {
      present = 1;
      value = v;
    } else if (v != value) {
      mixed = 1;
    }
  }
};

class C_DlgResProperties : public CDialog {
 public:
  explicit C_DlgResProperties(CWnd* parent = nullptr);

  S_ValueSlot m_volume, m_sampleRate, m_repeat, m_channel, m_silence, m_tempo;
  int m_channelCount = 4;
  int m_volumeMin = 0, m_volumeMax = 8;
  int m_repeatMax = 100;

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  int m_checkMin = 0;  // the volume check's minimum: 0 when silences are selected
  bool m_volumeSpun = false, m_repeatSpun = false;
  int m_shownChannel = 0;
};
