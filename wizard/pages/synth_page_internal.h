// What the "Audio Synthesizer" page's source files share: colours, texts and small helpers.
#pragma once

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/chip_prop_loader.h"
#include "base/item_property.h"
#include "base/module_helpers.h"
#include "base/text_utils.h"
#include "interfaces/lumetrautil.h"
#include "interfaces/partlore.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"
#include "platform/sys/console.h"
#include "platform/ui/scrollbar.h"
#include "project/build_option_templates.h"
#include "project/kestrul_info_mgr.h"
#include "project/lumetra_pin_map_info_mgr.h"
#include "project/synth_lib_config_info_mgr.h"
#include "wizard/pages/cap_sensor_dlg.h"
#include "wizard/pages/io_setting_dlg.h"
#include "wizard/pages/pin_mapping_dlg.h"
#include "wizard/pages/pin_page_helpers.h"
#include "wizard/pages/project_info_copy.h"
#include "wizard/pages/system_clock_dlg.h"
#include "wizard/pages/user_pin_merge.h"

namespace synthpage {

// COLORREF keeps its bytes as 0x00BBGGRR, so the low byte is red: 0x0000C0 is a dark red and
// 0x00C000 a dark green.
inline constexpr COLORREF kRed = 0x0000C0, kGreen = 0x00C000;
// kIrOffBit is inverted: the page takes IR as on while the bit is clear in the first option byte,
// so test it with == 0.
inline constexpr unsigned char kDividerBit = 0x40, kIrOffBit = 0x10;

// The RAM entries found by name are cast to the first two types without any check, so the
// parameters here must match the DLL's exports exactly.
typedef int (*PFN_GetAvailableRam)(void*, const char*, int*, int*, int, int);
typedef int (*PFN_GetAvailableRamEx)(void*, const char*, int*, int*, int*, int*, int, int);
typedef int (*PFN_SetOption)(HWND, const char*, unsigned char*);
typedef int (*PFN_CreateServiceInstance)(int, void**);

// Each rate is 64000 divided by 4, 5 and so on up to 13, with the fraction cut off: 64000 / 6
// gives 10666 and 64000 / 13 gives 4923.
inline const char* const kEvoRates[] = {"16000", "12800", "10666", "9142", "8000", "7111", "6400", "5818", "5333", "4923"};
// The page looks these up by their text in the list of optional functions, so a name spelled
// otherwise than the chip's leaves that entry untouched when MIDI goes off.
inline const char* const kMidiGroup[] = {"External MIDI Note", "Global Instrument", "Change Tempo", "Global Tempo",
                                  "Synchronizer Sync"};
inline const char kEvoNote[] =
    "Note: for EVO enable \r\n  1.\tSuggest to select 8192KHz CPU clock \r\n  2.\tNot support to play Midi and EVO "
    "simultaneously\r\n  3.\tNot support to play speech *.wio with Lumetra\r\n  4.\tThe EVO SR setting must be half SR "
    "of speech (ex: SR of Speech is 16KHz, the EVO will be set 8KHz)\r\n  5.\tThe limitation of play EVO equation list "
    "format:\r\n     - Format only \"Play n*EVO\"\r\n     - Not support \"Play EVO1+EVO2+EVO3\"\r\n     - Not include "
    "speech/midi (ex: not support Play EVO+Speech+Midi)";

inline I_KestrulInfoMgr2* Script(I_ModuleStatInfoMgr* mgr) { return Part<I_KestrulInfoMgr2>(mgr, kPartKestrulInfo); }
inline I_SynthLibConfigInfoMgr* Library(I_ModuleStatInfoMgr* mgr) {
  return Part<I_SynthLibConfigInfoMgr>(mgr, kPartSynthLibConfig);
}
inline I_LumetraPinMapInfoMgr* PinMap(I_ModuleStatInfoMgr* mgr) { return Part<I_LumetraPinMapInfoMgr>(mgr, kPartLumetraPinMap); }
inline I_KestrulExtendInfoMgr* ExtendOf(I_ModuleStatInfoMgr* mgr) {
  return Part<I_KestrulExtendInfoMgr>(mgr, kPartKestrulExtendInfo);
}
// Takes two steps: the storage part comes from the project, and the agent is then asked of that
// part.
inline I_SvExtendInfoAgent* IrAgent(I_ModuleStatInfoMgr* mgr) {
  return Part<I_SvExtendInfoAgent>(Part<I_ExtStorageInfoMgr>(mgr, kPartExtStorage), kPartSvExtendInfoAgent);
}

inline bool ItemIsA(const char* chip, const char* family) {
  // A null or empty name, or a chip without an item, gives false.
  I_ItemProperty* item = chip && *chip ? GetChipItemProperty(chip) : nullptr;
  return item && item->IsA(family);
}

inline int ItemInt(const char* chip, const char* key) {
  I_ItemProperty* item = chip && *chip ? GetChipItemProperty(chip) : nullptr;
  int found = 0;
  const int v = item ? item->GetInt(key, &found) : 0;
  // A missing chip, a missing key and a stored 0 all give 0, so a caller cannot tell them apart.
  return found ? v : 0;
}

inline unsigned long long TouchMask(const char* chip) {
  I_ItemProperty* item = chip && *chip ? GetChipItemProperty(chip) : nullptr;
  const char* text = item ? item->GetString("TouchKeyMask") : nullptr;
  // The text is read as hexadecimal, with or without a 0x prefix: "1F" gives 31, the lowest five
  // bits.
  return text && *text ? std::strtoull(text, nullptr, 16) : 0;
}

inline std::string Text(CWnd& w) {
  if (!w.m_hWnd) return "";
  CString t;
  w.GetWindowText(t);
  return t.GetString();
}

inline std::string SelectedText(CComboBox& c) {
  // GetCurSel returns a negative value when nothing is selected, and GetLBText must not get that
  // as its index.
  if (!c.m_hWnd || c.GetCurSel() < 0) return "";
  CString t;
  c.GetLBText(c.GetCurSel(), t);
  return t.GetString();
}

inline void Check(HWND page, int id, bool on) { ::CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED); }
// A button in the indeterminate state counts as not checked.
inline bool Checked(HWND page, int id) { return ::IsDlgButtonChecked(page, id) == BST_CHECKED; }
inline void Enable(HWND page, int id, bool on) {
  // A control that the dialog lacks is skipped, so callers need not know which controls exist.
  if (HWND h = ::GetDlgItem(page, id)) ::EnableWindow(h, on ? TRUE : FALSE);
}
inline void Show(HWND page, int id, bool on) {
  if (HWND h = ::GetDlgItem(page, id)) ::ShowWindow(h, on ? SW_SHOW : SW_HIDE);
}

// The page's dialog template (its address also names the module the page lives in).
const ui::DialogTemplate& SynthTemplate();

}  // namespace synthpage
