// C_GenRamVarQ720H::WriteRamFile: the RAM include text with its public, declaration and optional-function
// companions, and the overflow questions.
#include <cstring>

#include "backend/ramvars/gen_ram_var.h"
#include "backend/ramvars/text_files.h"
#include "backend/ramvars/text_format.h"
#include "base/chip_prop_loader.h"
#include "base/cu_ini_file.h"
#include "base/cu_path.h"
#include "base/sv_logger.h"
#include "platform/msg/msg.h"
#include "project/kestrul_extend_info_mgr.h"
#include "project/kestrul_info_mgr.h"
#include "project/lumetra_pin_map_info_mgr.h"
#include "project/synth_lib_config_info_mgr.h"

using ramvars::Format;

namespace {

// Turns a finished layout into the RAM include and its companion texts. WriteRamFile first looks
// at the Develop.ini switch and at the shortages the allocators remember; only a layout with
// nothing refused reaches BuildRamTexts and the disk. BuildRamTexts fills four strings side by
// side: a line given to P lands in the include and in its public mirror, while a direct append to
// M, D or O reaches that text alone. The pairs below link a chip's optional functions to their
// #DEFINE symbols.
struct DefineSymbol {
  const char* name;
  const char* symbol;
};
constexpr DefineSymbol kDefineSymbols[] = {
    {"UserTimer", "_ksf_user_timer_"},
    {"SleepTimer", "_ksf_sleep_timer_"},
    {"Delay", "_ksf_delay_"},
    {"Random", "_ksf_random_"},
    {"ExternalMIDINote", "_ksf_external_midi_note_"},
    {"GlobalSR", "_ksf_global_sr_"},
    {"GlobalVolume", "_ksf_global_volume_"},
    {"GlobalInstrument", "_ksf_global_instrument_"},
    {"ChangeTempo", "_ksf_change_tempo_"},
    {"GlobalTempo", "_ksf_global_tempo_"},
    {"LMTEventControl", "_ksf_lmt_event_control_"},
    {"LMTPinControl", "_ksf_lmt_pin_control_"},
    {"PlayBackwards", "_ksf_play_backwards_"},
    {"ShareTimer", "_ksf_share_timer_"},
    {"SynchronizerSync", "_ksf_synchronizer_sync_"},
};

std::string ModuleCaption() { return SvLogSite::OfThisModule().moduleName; }

// A companion rewritten only when its text changed; true when the file holds the text.
bool RewriteWhenChanged(const std::string& path, const std::string& text) {
  std::string previous;
  // A file that cannot be read counts as changed. An unchanged one is not touched and keeps its
  // modification time.
  if (ramvars::ReadTextLines(path, previous) && previous == text) return true;
  return ramvars::WriteTextFiles({{path, text}});
}

}  // namespace

// Cuts at the first "equ": "iIR\tequ 1" becomes a PUBLIC line for iIR, and a line without "equ" is
// copied whole. A symbol passed here must therefore not contain "equ" in its own name.
void C_GenRamVarQ720H::MirrorPublicLine(const std::string& line, std::string& main, std::string& pub) {
  main += line;
  size_t equ = line.find("equ");
  if (equ == std::string::npos)
    pub += line;
  else
    pub += "\tPUBLIC\t" + line.substr(0, equ) + "\n";
}

void C_GenRamVarQ720H::BuildRamTexts(RamTexts& t) {
  std::string& M = t.main;
  std::string& pub = t.pub;
  std::string& D = t.declarations;
  std::string& O = t.options;
  M.clear();
  pub.clear();
  D.clear();
  O.clear();
  auto P = [&](const std::string& line) { MirrorPublicLine(line, M, pub); };

  const unsigned flags = static_cast<unsigned>(m_pScript->GetOptionalFunctionFlag());
  const unsigned clk = static_cast<unsigned>(m_pScript->GetSystemClockFrequency());
  const unsigned char* options = m_pExtend->GetOptionBytes();
  const unsigned char o = options ? options[0] : 0;
  // Bit 0x40 of the first option byte doubles the clock before the comparison: 4096000 gives
  // FOURMHZ 1, but with the bit set it becomes 8192000 and gives 0.
  const unsigned clock = (o & 0x40) ? clk * 2u : clk;
  const int fourMhz = clock < 6144000u ? 1 : 0;

  P(";****************************\n");
  P(";         system clock        \n");
  M += ";****************************\n";
  P(Format("FOURMHZ\t\tequ %02XH\n", fourMhz));
  M += ";**********************\n;       Working RAM\n;**********************\n";
  // The listings bypass P because BuildPublicList supplies their public names. Each call clears
  // its argument, so one string serves all four.
  std::string listing;
  m_workingRam.BuildListing(listing);
  M += listing;
  M += ";**********************\n;       Normal RAM\n;**********************\n";
  m_normalRam.BuildListing(listing);
  M += listing;
  m_workingRam.BuildPublicList(listing);
  pub += listing;
  m_normalRam.BuildPublicList(listing);
  pub += listing;

  // The heading must come before both groups of Define lines. The normal RAM group is appended
  // much later, but nothing else writes to D in between.
  if (m_pAppWizard && (!m_wizardWorking.empty() || !m_wizardNormal.empty())) D += "[Declaration]\n";
  for (const auto& v : m_wizardWorking) D += Format("Define\t%s\t%s\n", v.first.c_str(), v.second.c_str());

  // Bit 16 selects 2 or 0; bit 17 is inverted, so a set bit gives iIRProtocol 0.
  P(Format("iRBank_Synthesis\t\tequ %02XH\n", (flags >> 16) & 1u ? 2 : 0));
  P(Format("iIRProtocol\t\tequ %02XH\n", (flags >> 17) & 1u ? 0 : 1));
  const tagRAMBlock* scanner = m_normalRam.FindBlock("TG/Key NRAM");
  if (scanner && scanner->allocated > 0) M += "Matrix_FUNC\tequ 1\n";
  if (m_pScript->GetKeyMatrixInputPinNum() && m_pScript->GetKeyMatrixOutputPinNum())
    for (int j = 1; j <= m_nKeyGroups; ++j) M += Format("iKM_IN_PORT_%d\t\tequ 1\n", j);
  P(";----- for Synthesis Library ------\n");
  P("iCFG_SCON1_IREN\tequ 0h\n");
  P(Format("iCFG_SCON1_SPDR\tequ %d\n", m_pScript->GetSpeakerTypeValue()));
  M += ";----- for Optional Function ------\n";
  O += "[Declaration]\n";
  for (int i = 0; i < m_nOptionalFunctions; ++i) {
    I_ChipOptionalFunction* f = m_pChip4->GetOptionalFunction(i);
    if (!f) continue;
    std::string name = ramvars::StripBlanks(f->GetName());
    const int sel = (f->GetMask() & flags) ? 1 : 0;
    for (const DefineSymbol& d : kDefineSymbols)
      if (strcasecmp(name.c_str(), d.name) == 0) O += Format("#DEFINE %s\t%d\n", d.symbol, sel);
    // Renamed only after the symbol search, which needs the chip's own name; renaming earlier
    // would lose the _ksf_external_midi_note_ line.
    if (strcasecmp(name.c_str(), "ExternalMIDINote") == 0) name = "ExternalNote";
    // Written whatever its kind and with a second symbol of the same value; other functions need
    // kind 2.
    if (strcasecmp(name.c_str(), "SynchronizerSync") == 0) {
      P(Format("%s\tequ %d\n", ("i" + name).c_str(), sel));
      P(sel ? "iSynchroizerSync equ 1\n" : "iSynchroizerSync equ 0\n");
    } else if (f->GetKind() == 2) {
      P(Format("%s\tequ %d\n", ("i" + name).c_str(), sel));
    }
  }
  // The mask covers bits 17 and 18, and either one is enough.
  const int irOn = (flags & 0x60000u) ? 1 : 0;
  P(Format("%s\tequ %d\n", "iIR", irOn));
  O += Format("#DEFINE _ksf_ir_\t%d\n", irOn);
  O += (flags & ((1u << 19) | (1u << 21))) ? "#DEFINE _ksf_ir_tx_\t1\n" : "#DEFINE _ksf_ir_tx_\t0\n";
  O += (flags & ((1u << 20) | (1u << 22))) ? "#DEFINE _ksf_ir_rx_\t1\n" : "#DEFINE _ksf_ir_rx_\t0\n";
  I_ItemProperty* item = GetChipItemProperty(m_chipName.GetString());
  const bool midi = m_pSynth->GetMultiMidiNums() == 0 && item && item->GetBool("IsSupportMIDI");
  P(Format("iMIDISupport\tequ %d\n", midi ? 1 : 0));
  P(Format("iMiddleCOctave   equ  %d\n", m_pExtend->GetMiddleCOctave() == 1 ? 1 : 0));
  P(Format("iSpeakerSwitchSupport\tequ %d\n", m_pSynth->GetSpeakerSwitch() == 1 ? 1 : 0));
  P(Format("iSupport_LMT_Mode\tequ %d\n", 0));
  const unsigned evoNums = m_pSynth->GetEVONums(), evoSr = m_pSynth->GetEVOSR();
  P(Format("iEVO\tequ %d\n", evoNums > 0 ? 1 : 0));
  if (evoNums && evoSr) {
    // The quotient is capped at 511 and split into nibbles, lowest first. A rate of 8000 gives
    // 128, or 80H, so the three values are 0, 8 and 0, the same as the fallback below; a rate of
    // 1000 gives 1024, capped to 1FFH, so F, F and 1.
    unsigned v = (1024000u / evoSr) & 0xFFFFu;
    if (v > 511) v = 511;
    P(Format("iEVO_TMV0\tequ %02XH\n", v & 15));
    P(Format("iEVO_TMV1\tequ %02XH\n", (v >> 4) & 15));
    P(Format("iEVO_TMV2\tequ %02XH\n", (v >> 8) & 15));
  } else {
    P("iEVO_TMV0\tequ 0H\n");
    P("iEVO_TMV1\tequ 8H\n");
    P("iEVO_TMV2\tequ 0H\n");
  }
  for (const char* line :
       {"mGLOBAL_SR\t   equ GlobalSR_FUNC + 0 \n", "mGLOBAL_VOL   equ GlobalVolume_FUNC + 0 \n",
        "mGLOBAL_INS_0   equ GlobalInstrument_FUNC + 0 \n", "mGLOBAL_INS_1   equ GlobalInstrument_FUNC + 1 \n",
        "mDEC_AMOUNT_FRAC   equ  ChangeTempo_FUNC + 0 \n", "mDEC_AMOUNT   equ  ChangeTempo_FUNC +1 \n",
        "mGLOBAL_DEC_AMOUNT_FRAC   equ GlobalTempo_FUNC + 0 \n", "mGLOBAL_DEC_AMOUNT   equ  GlobalTempo_FUNC + 1 \n",
        "mCOMMON_STATUS_4   equ PlayBackwards_FUNC + 0 \n", "mPCR_PRE_STATUS\tequ  PlayBackwards_FUNC + 1 \n"})
    P(line);
  M += ";----- For Touch Key Function ------\n";
  P(Format("WITH_FW_CAP_SENSOR_KEYS\tequ %d\n", m_pSynth->CountTouchKeys(0)));
  if (m_pAppWizard) M += ";----- For App Wizard Functions ------\n";
  for (const auto& v : m_wizardNormal) D += Format("Define\t%s\t%s\n", v.first.c_str(), v.second.c_str());

  if (m_pLog) {
    auto summary = [&](C_RAMAlloc& ram, const char* total) {
      for (tagRAMBlock* b = ram.GetFirstBlock(); b; b = ram.GetNextBlock())
        m_pLog->Log("Block:%s, Bank:%d, Allocated:%d", SVLOG_INFO, b->name.c_str(), b->bank, b->allocated);
      int sum = 0;
      for (int bank = 0; bank < ram.GetBankCount(); ++bank) {
        m_pLog->Log("====RBank=%d Used Ram:%d====", SVLOG_INFO, bank, ram.GetAllocated(bank));
        sum += ram.GetAllocated(bank);
      }
      // The total text is itself the format string and must hold one %d for the sum.
      m_pLog->Log(total, SVLOG_INFO, sum);
    };
    summary(m_normalRam, "====Total Used Normal RAM:%d====");
    summary(m_workingRam, "====Total Used Working RAM:%d====");
  }

  P("\n\n");
  P(";****************************\n");
  P(";           User Ram         \n");
  P(";****************************\n");
  const int A = m_workingRam.GetAllocated(0);
  // These names and addresses must match the ICE IO map and the keyword files, which number the
  // free registers by the same rule.
  for (int n = 0; A + n < 32; ++n) P(Format("WR%d\t    equ %02XH\n", n, A + n));
  for (int bank = 0; bank < 2 && bank < m_normalRam.GetBankCount(); ++bank) {
    const int base = m_normalRam.GetBankBase(bank), size = m_normalRam.GetBankSize(bank);
    // First free address of the bank: base 0x80 with 120 of 128 bytes allocated gives 0xF8, so R0
    // to R7 end at 0xFF.
    const int V = base + m_normalRam.GetAllocated(bank);
    for (int n = 0; V + n < base + size; ++n) P(Format("%s%d\t    equ %02XH\n", bank == 0 ? "R" : "RA", n, V + n));
  }
  M += ";****************************\n;         Constants\n;****************************\n";
  M += Format("CHIP_IO_NO\t    equ %02XH\n", m_pChip3->GetIoPinCount());
  M += ";****************************\n;         for mips-first pwm constants\n;****************************\n";
  for (int k = 0; k < 32; ++k) {
    int64_t value = 0;
    if (!m_pLightIo->GetPinMap(k, nullptr, nullptr, nullptr, nullptr, nullptr, &value) || !m_pLightIo->GetPinConvert(k))
      continue;
    // The low byte is dropped and the rest is read in nibbles: 0x2100 gives nibble 0 as 1 and
    // nibble 1 as 2.
    const uint64_t m = static_cast<uint64_t>(value) >> 8;
    auto nibble = [&](int i) { return static_cast<unsigned>((m >> (4 * i)) & 15u); };
    // Without EVO, each curve gets four lines, zeros included. Otherwise bit 11 must be set and
    // only the first nonzero nibble is written: 0x2100 on curve 3 gives port 0 with pins 01H.
    if (evoNums == 0) {
      for (int i = 0; i < 4; ++i) P(Format("iLMT_BP%d_OnCurv%d\t    equ %02XH\n", i, k, nibble(i)));
    } else if (flags & (1u << 11)) {
      for (int i = 0; i < 4; ++i) {
        if (!nibble(i)) continue;
        P(Format("iLMT_CURVE_MASK_%d\t    equ mEVO_MASK_PORT_%d\n", k, i));
        P(Format("iLMT_CURVE_PINS_%d\t    equ %02XH\n", k, nibble(i)));
        break;
      }
    }
  }
  M += ";****************************\n;         for kernel         \n;****************************\nPOLL_OUT_LOW_ALL MACRO\n";
  for (int port = 0; port < 6; ++port) {
    // Starts with all bits set, so a port whose pattern is left unfilled inverts to 0 and adds no
    // code to the macro.
    BYTE b = 0xFF;
    C_CUString text, name;
    BuildKeyOutputBitPattern(port, &b, text, 1, 0, 0);
    const unsigned p = static_cast<BYTE>(~b) & 15u;
    // The pattern is of the port at this place of the key-output port list: the name comes from there too.
    I_ChipPortList* outputs = m_pChip4->GetKeyOutputPorts();
    I_ChipPortRange* range = outputs ? outputs->GetAt(port) : nullptr;
    if (range)
      name.Assign(range->GetName());
    else
      GetPortName(port, -1, name);
    // The set bits of p are the outputs to pull low. With p 15 the port is simply stored as 0;
    // otherwise the other bits are kept by reading and masking: pattern 0xFA gives p 5 and ANDI
    // -6, which clears bits 0 and 2.
    if (p == 15)
      M += Format("\tLDAI 0\n\tSTAR %s\n", name.GetString());
    else if (p >= 1)
      M += Format("\tLDAR %s\n\tANDI %d\n\tSTAR %s\n", name.GetString(), ~static_cast<int>(p), name.GetString());
  }
  M += "ENDM\n";
}

int C_GenRamVarQ720H::WriteRamFile(const char* path) {
  // The folder is joined without a separator, so it must end with one.
  C_CUIniFile develop((m_moduleFolder + "Develop.ini").c_str());
  develop.Load();
  // The default of 1 keeps generation on when the key is missing; 0 skips it and still reports
  // success.
  if (develop.GetInt("Codegen", "GenRamVar", 1) == 0) return 1;

  const std::string caption = ModuleCaption();
  // The answer only decides whether the refusals are shown; the result is 0 either way.
  if (m_workingRam.GetLack(0) > 0) {
    std::string question =
        Format("Working RAM is overflow. It lacks %d RAM(s). Would you like to show more detail?", m_workingRam.GetLack(0));
    if (MessageBox(nullptr, question.c_str(), caption.c_str(), MB_YESNO) == IDYES)
      MessageBox(nullptr, m_workingRam.GetMessages().c_str(), caption.c_str(), MB_OK);
    return 0;
  }
  // Each short bank gets its own question before the function gives up. The messages belong to the
  // allocator, so the details cover both banks.
  bool reported = false;
  for (int bank = 0; bank < m_normalRam.GetBankCount(); ++bank) {
    if (m_normalRam.GetLack(bank) <= 0) continue;
    reported = true;
    std::string question = Format("Normal RAM is overflow. It lacks %d RAM(s). Would you like to show more detail?",
                                  m_normalRam.GetLack(bank));
    if (MessageBox(nullptr, question.c_str(), caption.c_str(), MB_YESNO) == IDYES)
      MessageBox(nullptr, m_normalRam.GetMessages().c_str(), caption.c_str(), MB_OK);
  }
  if (reported) return 0;
  // Tested after the shortages, so a call without a path still reports them.
  if (!path) return 1;

  RamTexts texts;
  BuildRamTexts(texts);
  std::string drive, dir, name, ext;
  cu_path::SplitDriveDirNameExt(path, &drive, &dir, &name, &ext);
  // The companions go beside the include. Parts are joined as they come, so ext must bring its own
  // dot.
  const std::string folder = drive + dir;
  // The main file and its public mirror are written together; the main file is renamed last, so a
  // public file that cannot be replaced leaves the previous include as it was.
  if (!ramvars::WriteTextFiles({{folder + "RamVar_Public" + ext, texts.pub}, {path, texts.main}})) return 0;
  // A failure from here on returns 0 although the include and its public mirror are already
  // replaced.
  if (!RewriteWhenChanged(folder + "AppWizardRAMVar" + ext, texts.declarations)) return 0;
  if (!RewriteWhenChanged(folder + "KSFLibConfig.inc", texts.options)) return 0;
  return 1;
}
