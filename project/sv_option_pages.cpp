// C_SvOptionMgr pages 1 (general), 2 (build), 4 (speech and MIDI) and 5 (script functions, IR):
// what each item shows, its choices and what edited text changes.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <algorithm>

#include "base/chip_prop_loader.h"
#include "base/mb_text.h"
#include "base/messages.h"
#include "base/path_text.h"
#include "base/text_utils.h"
#include "platform/msg/msg.h"
#include "project/kestrul_extend_info_mgr.h"
#include "project/sv_option_mgr.h"

namespace {

constexpr char kChecked[] = "Checked";
constexpr char kUnChecked[] = "UnChecked";

// Only the word "Checked", in either letter case, counts as on. Null, empty text and anything else
// read as off, so a misspelt value clears a check box and raises no error.
bool IsChecked(const char* text) { return text && cu_mb::CompareNoCase(text, kChecked) == 0; }
const char* CheckText(bool on) { return on ? kChecked : kUnChecked; }

void Label(tagOptionItemInfo* rec, const char* text) { std::snprintf(rec->label, sizeof rec->label, "%s", text); }

// The part of a path after its last folder separator.
std::string FileNameOf(const char* path) {
  // Null gives an empty name, and so does a path that ends in a separator. Both slash kinds count:
  // "lib\sub/x.lic" gives "x.lic".
  std::string p = path ? path : "";
  size_t at = p.find_last_of("\\/");
  return at == std::string::npos ? p : p.substr(at + 1);
}

std::string Joined(I_CUStringList* list) {
  // The first call, with a null buffer, only asks for the size; the second fills a buffer of
  // exactly that size. The result ends at the first zero character, so the joined text must be
  // terminated.
  int size = JoinStringList(list, nullptr);
  if (size <= 0) return std::string();
  std::vector<char> buffer(static_cast<size_t>(size));
  JoinStringList(list, buffer.data());
  return std::string(buffer.data());
}

// Optional-function bits shown as check boxes.
struct FlagItem {
  int item;
  int bit;
};
// Maps page 4 check box items to bits of the optional-function word. SetPage4 reads this table,
// while GetInfoPage4 names the same bits as literals, so a change has to be made in both places.
constexpr FlagItem kPage4Flags[] = {{701, 0x2000}, {712, 0x20}, {713, 0x40}, {720, 0x100},
                                    {721, 0x200},  {722, 0x80}, {723, 0x10}};
// These bits live in the same word as those of kPage4Flags. No bit appears in both tables, and a
// new entry must keep it that way or two check boxes would switch each other.
constexpr FlagItem kPage5Flags[] = {{602, 0x800}, {603, 0x400}, {614, 0x1},  {615, 0x2},
                                    {616, 0x4000}, {618, 0x4},  {619, 0x8},  {624, 0x1000}};

int BitOf(const FlagItem* table, size_t n, int item) {
  for (size_t i = 0; i < n; ++i) {
    if (table[i].item == item) return table[i].bit;
  }
  // Zero means that the item is not a flag check box. Callers branch on it, so no table entry may
  // have a zero bit.
  return 0;
}

// Multi-code is allowed unless the chip is a Q720 chip, one of the single-code K720 chips, a
// K720C or a Q720L chip (the rule of the linker option page).
bool AllowsMultiCode(const char* chip) {
  // These names are compared as a whole, so a longer name that merely begins with one of them is
  // not caught here. The K720C and Q720L families are matched by their first five characters
  // instead.
  static const char* const kSingleCode[] = {"K720A151", "K720A171", "K720A191", "K720A300", "K720A340",
                                            "K720B150", "K720B170", "K720B190", "K720B300", "K720B340"};
  if (!chip) return false;
  for (const char* c : kSingleCode) {
    if (cu_mb::CompareNoCase(chip, c) == 0) return false;
  }
  // The minimum keeps names shorter than five characters valid: "K720" stays "K720" and matches
  // neither family.
  std::string head(chip, std::min<size_t>(5, std::strlen(chip)));
  if (cu_mb::CompareNoCase(head.c_str(), "K720C") == 0 || cu_mb::CompareNoCase(head.c_str(), "Q720L") == 0) return false;
  // An empty name is not looked up. Without a property record the chip cannot be recognised as a
  // Q720, and multi-code counts as allowed.
  I_ItemProperty* item = *chip ? GetChipItemProperty(chip) : nullptr;
  return !(item && item->IsA("Q720"));
}

}  // namespace

// ---- Page 1: general ----

void C_SvOptionMgr::ApplyAudioOutputRule(C_CUString& value, int& style) {
  // On these chips merely showing the item can change the project: a stored speaker type other
  // than 0 is set to 0 and reported. The next call finds 0 and stays silent, so the adjustment is
  // reported once.
  if (IsChipK720C() || ChipBegins("Q720L")) {
    style = kStyleReadOnly;
    value = "PWM";
    if (m_pBuilder->GetSpeakerTypeValue() != 0) {
      m_pBuilder->SetSpeakerTypeValue(0);
      ReportAutoAdjust("Audio Output", "DAC", "PWM", 0, 0);
    }
    return;
  }
  style = kStyleDropList;
  int speaker = m_pBuilder->GetSpeakerTypeValue();
  value = speaker == 1 ? "DAC" : speaker == 0 ? "PWM" : "Unknown";
}

int C_SvOptionMgr::GetInfoPage1(int item, tagOptionItemInfo* rec, C_CUString& value, C_CUString& error) {
  // Items that the chip does not offer still get their label and value before 0 is returned. Only
  // a missing builder or an unknown item leaves the record as it came.
  if (!m_pBuilder) return 0;
  switch (item) {
    case 0: {
      Label(rec, "Project Name");
      C_CUString path;
      m_pBuilder->GetProjectFilePath(path);
      value = FileNameOf(path.GetString());
      return 1;
    }
    case 1:
      Label(rec, "Project File");
      m_pBuilder->GetProjectFilePath(value);
      return 1;
    case 2:
      Label(rec, "Project Output");
      rec->style = kStyleOutputFile;
      rec->browseKind = 8;
      m_pBuilder->GetTargetFileName(value);
      return 1;
    case 3: {
      Label(rec, "Chip Item");
      int readOnly = 0;
      HWND w = GetNotifyWindow();
      // SendMessage returns only after the window has handled the message, so the address of a
      // local variable can be passed for the answer; a posted message would outlive it. With no
      // window the value stays 0 and the chip list is offered.
      if (w) SendMessage(w, kOptionHostMessage, kNotifyAskChipReadOnly, reinterpret_cast<LPARAM>(&readOnly));
      rec->style = readOnly == 1 ? kStyleReadOnly : kStyleChipItems;
      value = ChipName();
      return 1;
    }
    case 4: {
      Label(rec, "Oscillator Clock (OSC)");
      tagClockChoices clock;
      // With a null list only the current values are worked out; ChoicesPage1 passes m_choices to
      // the same method to get the list as well.
      BuildClockChoices(nullptr, clock);
      rec->style = clock.freeEntry ? kStyleDropEdit : kStyleDropList;
      value = clock.current;
      // The limits are in Hz and both are allowed. The text divides by 1000 and drops the rest, so
      // 12000000 reads as 12000 KHz and 999999 as 999 KHz. The item still returns 1, with the
      // error beside its value.
      if (clock.clock < 1000000 || clock.clock > 10000000) {
        rec->errorFlag = 1;
        error.Format("Error: Oscillator Frequency %d KHz is out of range (%d KHz ~ %d KHz).", clock.clock / 1000, 1000,
                     10000);
      }
      return 1;
    }
    case 5: {
      Label(rec, "System Clock");
      tagClockChoices clock;
      BuildClockChoices(nullptr, clock);
      value = clock.systemClock;
      return IsChipK720C() ? 0 : 1;
    }
    case 6:
      Label(rec, "Ring Resistor");
      value = FormatRingResistor(m_pBuilder->GetSysClockFreq(), MaskBit(0, 6));
      return IsChipK720C() ? 0 : 1;
    case 7: {
      Label(rec, "Audio Output");
      int style = kStyleDropList;
      ApplyAudioOutputRule(value, style);
      rec->style = style;
      return 1;
    }
    case 8:
      Label(rec, "Speech Channel");
      value = "1";
      return 1;
    case 9:
      Label(rec, "MIDI Channel");
      if (IsChipK720C() || ChipBegins("K720B")) {
        value = "None";
        return 0;
      }
      rec->style = kStyleDropList;
      value = m_pBuilder->IsMidiSupported() ? "Dual-Tone" : "None";
      return 1;
    default:
      return 0;
  }
}

int C_SvOptionMgr::ChoicesPage1(tagOptionItemInfo* key) {
  switch (key->item) {
    case 3:
      // Without a host service there is no source of chip names, and the answer is 0 with no
      // choices added.
      return m_pHostService && m_pHostService->GetChipItems(&m_choices) ? 1 : 0;
    case 4: {
      tagClockChoices clock;
      BuildClockChoices(&m_choices, clock);
      // The style is written back into the caller's key because the rules decide whether an
      // oscillator value may be typed or only picked, as in GetInfoPage1.
      key->style = clock.freeEntry ? kStyleDropEdit : kStyleDropList;
      return 1;
    }
    case 7:
      m_choices.Add("DAC");
      m_choices.Add("PWM");
      return 1;
    case 8:
      m_choices.Add("None");
      m_choices.Add("1");
      return 1;
    case 9:
      // "None" is offered for every chip, "Dual-Tone" only for these two families.
      if (ChipBegins("K720A") || ChipBegins("Q720L")) m_choices.Add("Dual-Tone");
      m_choices.Add("None");
      return 1;
    default:
      return 0;
  }
}

int C_SvOptionMgr::SetPage1(int item, const char* text) {
  switch (item) {
    case 3:
      return ChangeChipItem(text);
    case 4:
      return EditOscillator(text);
    case 7: {
      // Any text other than "PWM" is taken as DAC, speaker type 1.
      int speaker = cu_mb::CompareNoCase(text, "PWM") == 0 ? 0 : 1;
      if (speaker == m_pBuilder->GetSpeakerTypeValue()) return 0;
      m_pBuilder->SetSpeakerTypeValue(speaker);
      // The Volume item of page 4 is available only with speaker type 0, so that page has to be
      // refreshed after a change.
      NotifyHost(4);
      return 1;
    }
    case 9:
      return EditMidiChannel(text);
    default:
      return 0;
  }
}

int C_SvOptionMgr::ChangeChipItem(const char* text) {
  // The old name is copied first, because both the report and the host's change call need it after
  // the project already holds the new chip.
  C_CUString old = ChipName();
  if (cu_text::EqualNoCase(old.GetString(), text)) return 0;
  // This is a heading without immediate sending, so it waits for a detail such as the synthesis
  // library line below.
  ReportAutoAdjust("Chip Item", old.GetString(), text, 1, 0);
  C_CUString library;
  // Read before the new chip name is set, so that the later comparison is against the library the
  // project had with the old chip.
  m_pBuilder->GetSynthesisLibrary(library);
  m_pBuilder->SetChipItemName(text);
  if (m_pHostService) m_pHostService->OnChipItemChanged(old.GetString(), m_pHostService->GetChipChangeValue());
  NotifyHost(0);
  // The member is tested here, not GetNotifyWindow. With an attached window the mask options are
  // committed at once: a positive answer sets the mask-option flag, and only the answer 1 marks
  // the project as modified. Otherwise a message is posted to whatever window GetNotifyWindow
  // gives, without waiting for it.
  if (m_hNotifyWindow) {
    int answer = m_pBuilder->CommitMaskOption(1, text);
    m_pBuilder->SetMaskOptionFlag(answer > 0);
    if (answer == 1) m_pBuilder->MarkProjectModified();
  } else {
    HWND w = GetNotifyWindow();
    if (w) PostMessage(w, kOptionHostMessage, kNotifyChipChangedNoDialog, 0);
  }
  C_CUString path;
  m_pBuilder->ReadSynthLibInfo(text, path);
  // The linker setting keeps the full path and is written in any case. The synthesis library
  // setting keeps only the file name, and is written and reported only when that name differs,
  // ignoring case.
  m_pBuilder->SetLnkSynthLibFile(path.GetString());
  std::string file = FileNameOf(path.GetString());
  if (!cu_text::EqualNoCase(file.c_str(), library.GetString())) {
    ReportAutoAdjust("Synthesis Library", library.GetString(), file.c_str(), 0, 0);
    m_pBuilder->SetSynthesisLibrary(file.c_str());
  }
  ShowMemoryUsage(1, 0);
  return 1;
}

// ---- Page 2: build ----

void C_SvOptionMgr::RefreshSynthesisLibrary(bool reportPath) {
  // The two modes compare different things. With reportPath the full paths count, and equal paths
  // leave the project untouched. Without it the linker path is always stored and only a new file
  // name is reported. A library moved from a\x.lic to b\x.lic is therefore reported in the first
  // mode and stored silently in the second.
  C_CUString path, stored, library;
  m_pBuilder->ReadSynthLibInfo(ChipName().GetString(), path);
  m_pBuilder->GetLnkSynthLibFile(stored);
  m_pBuilder->GetSynthesisLibrary(library);
  std::string file = FileNameOf(path.GetString());
  if (reportPath) {
    if (cu_text::EqualNoCase(path.GetString(), stored.GetString())) return;
    ReportAutoAdjust("Synthesis Library", stored.GetString(), path.GetString(), 0, 0);
    m_pBuilder->SetLnkSynthLibFile(path.GetString());
    m_pBuilder->SetSynthesisLibrary(file.c_str());
    return;
  }
  m_pBuilder->SetLnkSynthLibFile(path.GetString());
  if (!cu_text::EqualNoCase(file.c_str(), library.GetString())) {
    ReportAutoAdjust("Synthesis Library", library.GetString(), file.c_str(), 0, 0);
    m_pBuilder->SetSynthesisLibrary(file.c_str());
  }
}

int C_SvOptionMgr::GetInfoPage2(int item, tagOptionItemInfo* rec, C_CUString& value) {
  if (!m_pBuilder) return 0;
  auto heading = [&](const char* label) {
    Label(rec, label);
    rec->style = kStyleHeading;
    value = " ";
    return 1;
  };
  auto check = [&](const char* label, E_BuildFlag flag) {
    Label(rec, label);
    rec->style = kStyleCheck;
    value = CheckText(m_pBuilder->GetBuildFlag(flag) != 0);
  };
  switch (item) {
    case 200:
      return heading("Include");
    case 201: {
      Label(rec, "Path Folders");
      rec->style = kStyleFolders;
      C_CUStringList folders;
      m_pBuilder->GetIncludeFolders(folders);
      value = Joined(&folders);
      return 1;
    }
    case 250:
      return heading("Compiler");
    case 251:
    case 252:
      Label(rec, item == 251 ? "Max Error" : "Max Warning");
      rec->style = kStyleNumber;
      value.Format("%d", item == 251 ? m_pBuilder->GetMaxErrorCount() : m_pBuilder->GetMaxWarningCount());
      return 1;
    case 253: {
      Label(rec, "Preprocessor Definitions");
      rec->style = kStyleTextList;
      // The stored list also holds the definitions derived from the chip's mask options, which
      // SetPage2 puts in front. They are taken out again by exact, case-sensitive comparison: with
      // X=1 and Y=2 stored and X=1 derived, only Y=2 is shown. A definition typed by the user that
      // equals a derived one is hidden too.
      C_CUStringList all, chip, own;
      m_pBuilder->GetAsmVariables(all);
      m_pBuilder->AddOptionSymbolDefines(chip, m_pBuilder->GetMaskOptionBytes());
      for (int i = 0; i < all.GetCount(); ++i) {
        const char* d = all.GetAt(i);
        bool isChip = false;
        for (int j = 0; j < chip.GetCount() && !isChip; ++j) isChip = std::strcmp(d, chip.GetAt(j)) == 0;
        if (!isChip) own.Add(d);
      }
      value = Joined(&own);
      return 1;
    }
    case 254:
      // The list file is always made: a check box shown checked that cannot be changed.
      Label(rec, "List File");
      rec->style = kStyleCheck;
      value = kChecked;
      return 0;
    case 255:
      check("Cross-reference Table", E_BuildFlag::AsmListFileWithRefTable);
      return 1;
    case 300:
      return heading("Linker");
    case 301: {
      check("K720AM Multi-Code", E_BuildFlag::EnableMultiCode);
      // The check box is filled in for every chip; only the return value tells whether the chip
      // allows the option.
      return AllowsMultiCode(ChipName().GetString()) ? 1 : 0;
    }
    case 302:
      check("Generate Map File", E_BuildFlag::LnkMapFile);
      return 1;
    case 303:
      check("Global Symbols Cross-reference Table", E_BuildFlag::LnkMapFileWithRefTable);
      // The cross-reference table is part of the map file, so it depends on item 302, whose change
      // makes SetPage2 refresh this page.
      return m_pBuilder->GetBuildFlag(E_BuildFlag::LnkMapFile) ? 1 : 0;
    case 304: {
      Label(rec, "Link Other Modules");
      rec->style = kStyleModules;
      C_CUStringList modules;
      m_pBuilder->GetLnkLibraryNames(modules);
      value = Joined(&modules);
      return 1;
    }
    case 305:
      Label(rec, "Synthesis Library");
      // Must run before the value is read: it can store and report a new library path, so showing
      // this item can change the project.
      RefreshSynthesisLibrary(true);
      m_pBuilder->GetLnkSynthLibFile(value);
      return 1;
    default:
      return 0;
  }
}

int C_SvOptionMgr::ChoicesPage2(int item) {
  if (item == 304) {
    // For the file items the single choice is a file dialog filter, description and patterns split
    // by bars and closed by two, not a value to pick.
    m_choices.Add("Module Files (*.lic;*.oc)|*.lic;*.oc||");
    return 1;
  }
  if (item == 305) {
    m_choices.Add("Synthesis Library (*.lic)|*.lic||");
    return 1;
  }
  return 0;
}

int C_SvOptionMgr::SetPage2(int item, const char* text) {
  // Returns 1 only when the flag really changes. The stored value is reduced to 0 or 1 first, so
  // another nonzero value is not mistaken for a change.
  auto setFlag = [&](E_BuildFlag flag) {
    int on = IsChecked(text) ? 1 : 0;
    if (on == (m_pBuilder->GetBuildFlag(flag) ? 1 : 0)) return 0;
    m_pBuilder->SetBuildFlag(flag, on);
    return 1;
  };
  switch (item) {
    case 201: {
      C_CUStringList folders;
      SplitToStringList(text, folders);
      // No comparison with the stored list is made, so entering the same folders again also counts
      // as a change.
      m_pBuilder->SetIncludeFolders(&folders);
      return 1;
    }
    case 251:
    case 252: {
      // Only whole numbers within the announced range are taken; anything else keeps the limit.
      const char* name = item == 251 ? "Max Error" : "Max Warning";
      C_CUString trimmed(GetToken(text, 0));
      int value = 0;
      // Both ends are allowed: 1 and 1000 are stored, 0 and 1001 are refused with a message that
      // quotes the text as typed. The value is tested only after parsing has succeeded.
      if (!ParseDecimal(trimmed.GetString(), value) || value < 1 || value > 1000) {
        C_CUString message;
        message.Format("%s '%s' is out of range (%d ~ %d).", name, text, 1, 1000);
        SendRecord(kOutputError, message.GetString());
        return 0;
      }
      int current = item == 251 ? m_pBuilder->GetMaxErrorCount() : m_pBuilder->GetMaxWarningCount();
      if (value == current) return 0;
      if (item == 251) {
        m_pBuilder->SetMaxErrorCount(value);
      } else {
        m_pBuilder->SetMaxWarningCount(value);
      }
      return 1;
    }
    case 253: {
      C_CUStringList entered, all;
      SplitToStringList(text, entered);
      // The derived definitions come first and the entered ones are appended. The full list is
      // stored as the assembler variables, while the pending definitions get only what the user
      // typed. GetInfoPage2 relies on this when it removes the derived part.
      m_pBuilder->AddOptionSymbolDefines(all, m_pBuilder->GetMaskOptionBytes());
      all.Append(&entered);
      m_pBuilder->SetAsmVariables(&all);
      m_pBuilder->SetPendingDefines(&entered);
      return 1;
    }
    case 255:
      return setFlag(E_BuildFlag::AsmListFileWithRefTable);
    case 301:
      return setFlag(E_BuildFlag::EnableMultiCode);
    case 302: {
      int changed = setFlag(E_BuildFlag::LnkMapFile);
      if (changed) NotifyHost(2);
      return changed;
    }
    case 303:
      return setFlag(E_BuildFlag::LnkMapFileWithRefTable);
    case 304: {
      C_CUStringList modules;
      SplitToStringList(text, modules);
      m_pBuilder->SetLnkLibraryNames(&modules);
      return 1;
    }
    case 305: {
      C_CUString stored;
      m_pBuilder->GetLnkSynthLibFile(stored);
      // The comparison ignores case, so a path that differs only in letter case is not stored.
      if (cu_text::EqualNoCase(stored.GetString(), text)) return 0;
      m_pBuilder->SetLnkSynthLibFile(text);
      return 1;
    }
    default:
      return 0;
  }
}

// ---- Page 4: speech and MIDI ----

int C_SvOptionMgr::GetInfoPage4(int item, tagOptionItemInfo* rec, C_CUString& value, C_CUString& note) {
  if (!m_pBuilder) return 0;
  const bool k720c = IsChipK720C();
  const int flags = m_pBuilder->GetOptionalFunctionFlag();
  // Without MIDI support these items return before the record is touched, so not even a label is
  // set. SetPage4 refuses the same items.
  if (item >= 717 && item <= 750 && !m_pBuilder->IsMidiSupported()) return 0;
  auto check = [&](const char* label, int bit) {
    Label(rec, label);
    rec->style = kStyleCheck;
    value = CheckText((flags & bit) != 0);
  };
  I_KestrulExtendInfoMgr* extend = m_pBuilder->GetExtendInfo();
  switch (item) {
    case 700:
    case 717:
    case 734:
      Label(rec, item == 700 ? "Speech" : item == 717 ? "MIDI" : "Envelop");
      rec->style = kStyleHeading;
      return 1;
    case 701:
      check("Play Backwards", 0x2000);
      return k720c ? 0 : 1;
    case 702: {
      C_CUString label;
      label.Format("Channel%d supported format:", 1);
      Label(rec, label.GetString());
      // Bit 0x2000 is Play Backwards, which adds .20R to the list. A K720C shows .20M alone,
      // whatever the bit says.
      value = k720c ? ".20M" : (flags & 0x2000) ? ".20M,.20P,.20R" : ".20M,.20P";
      return 1;
    }
    case 710:
      Label(rec, "Volume");
      value = "Enable Adjustment";
      note = "Volume Adjustment";
      rec->noteFlag = 1;
      // Available only with PWM output, speaker type 0, on a chip other than a K720C.
      return !k720c && m_pBuilder->GetSpeakerTypeValue() == 0 ? 1 : 0;
    case 711:
      Label(rec, "Silence Condition");
      value = "PCM:0,Duration:10";
      return 1;
    case 712:
      check("Global SR", 0x20);
      return 1;
    case 713:
      check("Global Volume", 0x40);
      return k720c ? 0 : 1;
    case 718:
      Label(rec, "Middle-C");
      rec->style = kStyleDropList;
      // Without the extended information the item falls back to C3.
      value = extend && extend->GetMiddleCOctave() == 1 ? "C4" : "C3";
      return 1;
    case 720:
      check("Change Tempo", 0x100);
      return 1;
    case 721:
      check("Global Tempo", 0x200);
      // Global Tempo has a meaning only while Change Tempo is on; SetPage4 keeps the two bits in
      // step when Change Tempo is switched off.
      return (flags & 0x100) ? 1 : 0;
    case 722:
      check("Global Instrument", 0x80);
      return 1;
    case 723:
      check("External MIDI Note", 0x10);
      return 1;
    case 724:
      Label(rec, "MIDI Channel");
      value = "1~16";
      return 1;
    default:
      // Items 735 to 750 are the envelope slots 0 to 15, so item 737 is labelled "2" and reads
      // slot 2. A slot without a file shows empty text.
      if (item >= 735 && item <= 750) {
        C_CUString label;
        label.Format("%d", item - 735);
        Label(rec, label.GetString());
        rec->style = kStyleEnvelopeFile;
        const char* file = extend ? extend->GetEvpFile(static_cast<unsigned>(item - 735)) : nullptr;
        value = file ? file : "";
        return 1;
      }
      return 0;
  }
}

int C_SvOptionMgr::ChoicesPage4(int item) {
  if (item == 718) {
    m_choices.Add("C3");
    m_choices.Add("C4");
    return 1;
  }
  if (item >= 735 && item <= 750) {
    m_choices.Add("Envelop Files (*.evp;*.evx)|*.evp;*.evx||");
    return 1;
  }
  return 0;
}

void C_SvOptionMgr::RebuildSpeechFormats() {
  // Rebuilds format list 0 so that it holds format 49 exactly once with Play Backwards on and not
  // at all with it off. The other formats keep their order. With the option on, {1, 2, 38} becomes
  // {1, 49, 2, 38} and {1, 3} becomes {1, 3, 49}; with it off, {49, 2} becomes {2}.
  C_CUElementList<unsigned long> old;
  m_pBuilder->GetSpeechFormats(0, old);
  const bool backwards = (m_pBuilder->GetOptionalFunctionFlag() & 0x2000) != 0;
  C_CUElementList<unsigned long> rebuilt;
  bool added = false;
  for (int i = 0; i < old.GetCount(); ++i) {
    unsigned long f = 0;
    old.GetAt(i, &f);
    // An existing 49 is never copied as it stands: it keeps its place only if none has been added
    // yet, which also removes duplicates.
    if (f == 49) {
      if (backwards && !added) {
        rebuilt.Add(49);
        added = true;
      }
      continue;
    }
    // Format 49 goes in front of the first 2 or 38. The added mark stops a second insertion when
    // both are present.
    if (backwards && !added && (f == 2 || f == 38)) {
      rebuilt.Add(49);
      added = true;
    }
    rebuilt.Add(f);
  }
  // Reached when the list, possibly empty, held none of 49, 2 and 38.
  if (backwards && !added) rebuilt.Add(49);
  m_pBuilder->SetSpeechFormats(0, &rebuilt);
}

int C_SvOptionMgr::SetPage4(int item, const char* text) {
  int bit = BitOf(kPage4Flags, std::size(kPage4Flags), item);
  if (bit) {
    if (item >= 717 && !m_pBuilder->IsMidiSupported()) return 0;
    int flags = m_pBuilder->GetOptionalFunctionFlag();
    bool on = IsChecked(text);
    // Leaving here when nothing changes also avoids a report and a page refresh.
    if (on == ((flags & bit) != 0)) return 0;
    // Global Tempo cannot stay on without Change Tempo, so both are cleared together. Flags 0x300
    // become 0x100 here, and the general step below clears 0x100 to leave 0. The Change Tempo line
    // is the heading and must come before its detail.
    if (item == 720 && !on) {
      ReportAutoAdjust("Change Tempo", "Enable", "Disable", 1, 0);
      if (flags & 0x200) {
        ReportAutoAdjust("Global Tempo", "Enable", "Disable", 0, 0);
        flags &= ~0x200;
      }
    }
    // Sent as a heading before RefreshSynthesisLibrary runs, so that a library change it reports
    // appears as a detail of this switch.
    if (item == 701) ReportAutoAdjust("Play Backwards", on ? "Disable" : "Enable", on ? "Enable" : "Disable", 1, 0);
    flags = on ? (flags | bit) : (flags & ~bit);
    // The new flags must be stored before the calls below, since RebuildSpeechFormats reads the
    // Play Backwards bit back from the project.
    m_pBuilder->SetOptionalFunctionFlag(flags);
    if (item == 701) {
      RefreshSynthesisLibrary(false);
      RebuildSpeechFormats();
      NotifyHost(2);
    }
    // Other items of this page depend on these two: the supported formats on Play Backwards, and
    // Global Tempo on Change Tempo.
    if (item == 701 || item == 720) NotifyHost(4);
    return 1;
  }
  I_KestrulExtendInfoMgr* extend = m_pBuilder->GetExtendInfo();
  if (!extend) return 0;
  if (item == 718) {
    if (!m_pBuilder->IsMidiSupported()) return 0;
    // Any text other than "C4" is taken as C3, stored as 0.
    int c4 = cu_mb::CompareNoCase(text, "C4") == 0 ? 1 : 0;
    if (c4 == extend->GetMiddleCOctave()) return 0;
    extend->SetMiddleCOctave(c4);
    return 1;
  }
  if (item >= 735 && item <= 750) {
    if (!m_pBuilder->IsMidiSupported()) return 0;
    unsigned index = static_cast<unsigned>(item - 735);
    if (cu_text::EqualNoCase(extend->GetEvpFile(index), text)) return 0;
    extend->SetEvpFile(index, text);
    return 1;
  }
  return 0;
}

// ---- Page 5: script functions and IR ----

int C_SvOptionMgr::GetInfoPage5(int item, tagOptionItemInfo* rec, C_CUString& value, C_CUString& error,
                                C_CUString& note) {
  if (!m_pBuilder) return 0;
  const bool script = GetProjectType() == 2;
  const int flags = m_pBuilder->GetOptionalFunctionFlag();
  if (item >= 629 && item <= 643) {
    C_CUString group;
    // The IR options fill in these items themselves. Their group text is passed on as the note,
    // with the note flag set only when there is text. On a K720C the record is still filled but
    // the answer is 0.
    int shown = m_pIROptions->GetItem(item, rec, value, error, group);
    if (!group.IsEmpty()) {
      note = group;
      rec->noteFlag = 1;
    }
    return IsChipK720C() ? 0 : shown;
  }
  auto check = [&](const char* label, int bit) {
    Label(rec, label);
    rec->style = kStyleCheck;
    value = CheckText((flags & bit) != 0);
  };
  switch (item) {
    case 600:
      Label(rec, "General");
      rec->style = kStyleHeading;
      return 1;
    case 602:
      check("LMT Pin Control", 0x800);
      return 1;
    case 603:
      check("LMT Event Control", 0x400);
      return 1;
    case 612:
      Label(rec, "Kestrul");
      rec->style = kStyleHeading;
      // The items of this group are available only in projects of type 2.
      return script ? 1 : 0;
    case 614:
      check("User Timer", 0x1);
      return script ? 1 : 0;
    case 615:
      check("Sleep Timer", 0x2);
      return script ? 1 : 0;
    case 616:
      check("Share Timer", 0x4000);
      return script ? 1 : 0;
    case 618:
      check("Delay", 0x4);
      return script ? 1 : 0;
    case 619:
      check("Random", 0x8);
      return script && !IsChipK720C() ? 1 : 0;
    default:
      return 0;
  }
}

int C_SvOptionMgr::SetPage5(int item, const char* text) {
  // The IR items are handed over before the table lookup, because they have no entry in it and
  // would otherwise be refused as unknown.
  if (item >= 629 && item <= 643) return m_pIROptions->OnItemChanged(item, text);
  int bit = BitOf(kPage5Flags, std::size(kPage5Flags), item);
  if (!bit) return 0;
  int flags = m_pBuilder->GetOptionalFunctionFlag();
  bool on = IsChecked(text);
  if (on == ((flags & bit) != 0)) return 0;
  // Only the item's own bit is changed, as the word also carries the page 4 settings.
  m_pBuilder->SetOptionalFunctionFlag(on ? (flags | bit) : (flags & ~bit));
  if (item == 624) NotifyHost(5);
  return 1;
}
