// The K720-family request form: head, mask options by IO pin count, shared sections and the closing block.
#include "backend/packer/request_form_k720.h"

#include <strings.h>

#include <cstring>

#include "backend/packer/request_form_features.h"
#include "backend/packer/request_form_shared.h"
#include "base/chip_info_loader.h"
#include "base/chip_prop_loader.h"
#include "base/path_text.h"
#include "platform/fs/fs.h"
#include "platform/msg/msg.h"

namespace {

// A prefix test that ignores case, used to sort chip items into families.
bool Starts(const std::string& text, const char* prefix) {
  return strncasecmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

// A dot before the last separator belongs to a folder, so "a.b/form" is returned unchanged.
std::string WithoutExtension(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
  return path.substr(0, dot);
}

std::string FileName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The 8 stands whenever the chip, its service or its port interface is not available, and the form
// is then written as for an 8-pin chip.
int IoPinCount(const std::string& chipItem) {
  C_ChipInfoLoader loader;
  int count = 8;
  if (loader.Load(nullptr, PackerFolder().c_str()))
    if (I_ChipInfoService* service = loader.GetService())
      if (I_ChipObject* chip = service->GetChip(chipItem.c_str())) {
        if (I_ChipPortInfo* ports = C_ChipInfoLoader::GetChipInterface3(chip)) count = ports->GetIoPinCount();
        chip->Release();
      }
  return count;
}

// A set bit means pull-high for an input and CMOS for an output; a clear one means floating and
// open-drain.
std::string PortLine(int port, bool input, bool set) {
  if (input) return FormFormat("               BP%d Input Type : %s\n", port, set ? "Pull High 450K ohm" : "Floating");
  return FormFormat("               BP%d Output Type : %s\n", port, set ? "CMOS" : "Open-Drain");
}

}  // namespace

// Opens up to four forms. "rom.frm" gets "rom_AP065.frm", "rom_AP017.frm" and one named after the
// attached chip beside it; an empty path marks a form that is not wanted.
bool C_RequestFormFiles::Open(const std::string& formPath, bool ap065, bool ap017, const std::string& attached) {
  const std::string base = WithoutExtension(formPath);
  // The position in this array is the bit number that WriteTo tests, so the order must agree with
  // the output masks.
  const std::string paths[4] = {formPath, ap065 ? base + "_AP065.frm" : "", ap017 ? base + "_AP017.frm" : "",
                                attached.empty() ? "" : base + "_" + attached + ".frm"};
  for (int i = 0; i < 4; ++i) {
    if (paths[i].empty()) continue;
    m_used[i] = true;
    if (!m_files[i].Open(paths[i], "wt", pfs::Durability::Regenerable)) {
      // Without the main form there is nothing to write, so the caller stops at once. Failure of
      // another form is only noted here, and Close then turns the whole set down.
      if (i == 0) return false;
      m_failed = true;
    }
  }
  return true;
}

// Bit i of outputs selects file i. Forms that are not open are passed over, so callers may name
// them freely; a failed write is remembered for Close instead of being reported here.
void C_RequestFormFiles::WriteTo(const std::string& line, int outputs) {
  for (int i = 0; i < 4; ++i)
    if ((outputs & (1 << i)) && m_files[i].File() && std::fputs(line.c_str(), m_files[i].File()) < 0) m_failed = true;
}

bool C_RequestFormFiles::Close() {
  // One failed open or write discards all the forms, so that no incomplete set is committed.
  if (m_failed) {
    Abort();
    return false;
  }
  bool ok = true;
  // A failed commit does not stop the others; it only makes the result false.
  for (int i = 0; i < 4; ++i)
    if (m_used[i] && !m_files[i].Commit()) ok = false;
  return ok;
}

// Runs over all four outputs, including those never opened.
void C_RequestFormFiles::Abort() {
  for (cu_file::C_AtomicOutput& f : m_files) f.Abort();
}

// Returns 1 only when every form was committed. Once Open has succeeded, each early return must
// call Abort first.
int WriteRequestFormK720(PackedForm& form, const char* formPath, I_ModuleStatInfoMgr* info, int multiCode) {
  if (!formPath || !*formPath) return 0;
  const uint8_t* header = form.id.GetHeader();
  // The chip item comes from the id in the packed file's header, and an id without an item ends
  // the run before a form is opened.
  const std::string item = FindChipItemByID(form.id.GetHeaderChipID());
  if (item.empty()) return 0;
  const int n = form.imageLength;
  // An image of up to 393216 bytes gets the AP065 form, and one of up to 98304 the AP017 form as
  // well: 0x20000 bytes give AP065 alone. Q720L items get neither.
  const bool ap065 = !Starts(item, "Q720L") && n <= 0x60000;
  const bool ap017 = ap065 && n <= 0x18000;
  // The attached chip: a text, or the first of a list of items (its Name, else the item's own name; its form
  // is named after its AppendName, else after that text).
  std::string attached, suffix;
  if (I_ItemProperty* p = GetChipItemProperty(item.c_str())) {
    int count = 0;
    I_ItemProperty** items = p->GetItemArray("Attached_Chip", &count);
    if (items && count > 0 && items[0]) {
      // attached is printed in the form's head, while suffix only names its file.
      const char* name = items[0]->GetString("Name");
      attached = name ? name : items[0]->GetName();
      const char* append = items[0]->GetString("AppendName");
      suffix = append ? append : attached;
    } else if (const char* a = p->GetString("Attached_Chip")) {
      attached = suffix = a;
    }
  }
  C_RequestFormFiles files;
  if (!files.Open(formPath, ap065, ap017, suffix)) return 0;
  using F = C_RequestFormFiles;
  const auto all = [&files](const std::string& l) { files.WriteAll(l); };
  // Byte 0 is the low byte of word 0, so bit(1, 2) is bit 10 of that word. Shifting keeps this
  // independent of the machine's byte order.
  const auto bit = [&form](int byte, int b) { return ((form.extra.word[byte / 4] >> (8 * (byte % 4) + b)) & 1u) != 0; };

  all("            ***********************************************************\n");
  all("            **        Sarvek Vocarro : K720 Request Form        **\n");
  all("            ***********************************************************\n\n");
  const std::string select = FormFormat("            Select K720 IC Project: %s  \n\n", item.c_str());
  if (multiCode) {
    // A chip without a multi-code part still gets the line, with the name left empty.
    const char* part = GetMultiCodePartName(item.c_str());
    files.WriteTo(FormFormat("            K720 Multi-Code IC: %s   CUSTOMER CODE:_______________\n", part ? part : ""),
                  F::kMain);
    files.WriteTo(select, F::kMain);
  } else {
    files.WriteTo(FormFormat("            K720 IC: %s           CUSTOMER CODE:_______________\n\n", item.c_str()), F::kMain);
  }
  // The heads are written without asking which forms exist, because WriteTo drops lines for a form
  // that is not open.
  files.WriteTo("            K720     OTP    IC: K720AP065   CUSTOMER CODE:_______________\n", F::kAP065);
  files.WriteTo(select, F::kAP065);
  files.WriteTo("            K720     OTP    IC: K720AP017   CUSTOMER CODE:_______________\n", F::kAP017);
  files.WriteTo(select, F::kAP017);
  files.WriteTo(FormFormat("            K720     OTP    IC: %s   CUSTOMER CODE:_______________\n", attached.c_str()),
                F::kAttached);
  files.WriteTo(select, F::kAttached);
  all(FormFormat("            CUSTOMER:__________________        FILE NAME: %s\n\n", FileName(form.path).c_str()));
  all("            MASK OPTION LIST:                                               \n");

  const std::string rule = "               ;------------------------------------\n";
  const FeatureParts parts = GetFeatureParts(info);
  // Word 1 holds the system clock. With bit 6 set that is half the oscillator, so 4000000 is shown
  // as OSC/2 with an oscillator of 8000KHz.
  const unsigned long osc = bit(0, 6) ? 2ul * form.extra.word[1] : form.extra.word[1];
  if (!Starts(item, "K720C")) {
    all(bit(0, 6) ? "               System Clock : OSC/2\n" : "               System Clock : OSC/1\n");
    all(FormFormat("                   (User's Oscillator Clock (OSC): %luKHz)\n", osc / 1000));
    all(bit(0, 0) ? "               Watch Dog Timer : Enable\n" : "               Watch Dog Timer : Disable\n");
    if (bit(0, 5))
      all(std::string("               Low Voltage Reset : Enable\n") +
          "                   Reset Voltage : 1.9+/-0.2V\n"
          "                   (i.e., LVR voltage is related to the internal booster output, 3V or 4V, not for the "
          "external battery voltage level)\n");
    else
      all("               Low Voltage Reset : Disable\n");
    // With PWM output the DAC current does not matter, and the form says so.
    if (parts.script && parts.script->GetSpeakerTypeValue() == 0)
      all(bit(0, 2) ? "               DAC Current : 5mA    (don't care)\n" : "               DAC Current : 3mA    (don't care)\n");
    else
      all(bit(0, 2) ? "               DAC Current : 5mA\n" : "               DAC Current : 3mA\n");
    // Ports 0 and 1 go into every open form; the higher ports depend on the pin count below.
    all(PortLine(0, true, bit(0, 7)));
    all(PortLine(0, false, bit(1, 0)));
    all(PortLine(1, true, bit(1, 1)));
    all(PortLine(1, false, bit(1, 2)));
    // The pin count decides which of ports 2 to 4 each form lists, and whether their values come
    // from the mask bits.
    const int k = IoPinCount(item);
    // Fills in a port that the OTP form lists but a chip with this few pins does not use. The
    // values are fixed at pull-high and CMOS, whatever the mask bits say.
    const auto ignored = [&](int pins, int port, int outputs) {
      files.WriteTo(rule, outputs);
      files.WriteTo(FormFormat("               ; Ignore For I/O pins <= %d \n", pins), outputs);
      files.WriteTo(rule, outputs);
      files.WriteTo(PortLine(port, true, true), outputs);
      files.WriteTo(PortLine(port, false, true), outputs);
    };
    const auto fromBits = [&](int port, int outputs) {
      // Indexed by port, then input or output, giving byte and bit for the bit lambda: port 3
      // reads bits 5 and 6 of byte 1. The table ends at port 4.
      static const int kBits[5][2][2] = {{{0, 7}, {1, 0}}, {{1, 1}, {1, 2}}, {{1, 3}, {1, 4}}, {{1, 5}, {1, 6}},
                                         {{2, 0}, {2, 1}}};
      files.WriteTo(PortLine(port, true, bit(kBits[port][0][0], kBits[port][0][1])), outputs);
      files.WriteTo(PortLine(port, false, bit(kBits[port][1][0], kBits[port][1][1])), outputs);
    };
    if (k == 8) {
      // The main and attached forms end at port 1 here. AP065 lists ports 2 and 3 as ignored,
      // AP017 only port 2.
      ignored(8, 2, F::kAP065 | F::kAP017);
      ignored(12, 3, F::kAP065);
    } else if (k == 12) {
      // Port 2 is real on 12 pins, so only the AP065 form needs an ignored block, for port 3.
      fromBits(2, F::kAll);
      ignored(12, 3, F::kAP065);
    } else if (k == 16) {
      fromBits(2, F::kMain | F::kAP065 | F::kAttached);
      fromBits(3, F::kMain | F::kAP065 | F::kAttached);
    } else if (k == 20) {
      // With 20 pins ports 2 to 4 all come from the mask bits, and only the main and attached
      // forms receive them.
      for (int port = 2; port <= 4; ++port) fromBits(port, F::kMain | F::kAttached);
    } else {
      MessageBox(nullptr, FormFormat("Packer Error : WriteRequestForm() get wrong IO number : %d", k).c_str(), "pack",
                 MB_OK);
      // The heads are already written at this point, so the forms are dropped and not committed
      // half done.
      files.Abort();
      return 0;
    }
    // This bit works the other way round: set means disabled. Carrier and modulation are listed
    // only when the output is enabled.
    if (bit(0, 4))
      all("               IR Output on BP03 : Disable\n");
    else
      all(std::string("               IR Output on BP03 : Enable\n") +
          (bit(0, 1) ? "               IR carrier : 38KHZ\n" : "               IR carrier : 56KHZ\n") +
          (bit(0, 3) ? "               IR modulation : High\n" : "               IR modulation : Low\n"));
    const char* three[] = {"Q720L080", "Q720L120", "Q720L020", "Q720L030", "Q720L040"};
    const char* four[] = {"Q720L081", "Q720L031", "Q720L041", "Q720L061", "Q720L121"};
    // The whole item name must match, ignoring case; an item in neither list gets no booster line.
    for (const char* c : three)
      if (strcasecmp(item.c_str(), c) == 0) files.WriteTo("               Booster Voltage : 3.0V\n", F::kMain);
    for (const char* c : four)
      if (strcasecmp(item.c_str(), c) == 0) {
        files.WriteTo("               Booster Voltage : 4.0V\n", F::kMain);
        // Either of bits 24 and 25 of word 0 means two batteries, neither means one.
        files.WriteTo((form.extra.word[0] >> 24) & 3 ? "               Battery Number : 2\n"
                                                     : "               Battery Number : 1\n",
                      F::kMain);
      }
  } else {
    // The labels are rounded and the comparison is exact: 3584000, 4096000 and 8192000 are the
    // values recognised.
    const unsigned long clock = form.extra.word[1];
    // A clock other than the three has no line of its own.
    if (clock == 0x36B000) all("               System Clock : 3.58M\n");
    else if (clock == 0x3E8000) all("               System Clock : 4M\n");
    else if (clock == 0x7D0000) all("               System Clock : 8M\n");
    // This is bit 15 of word 0, which the branch for the other chips does not read.
    all(bit(1, 7) ? "               Discharge resistance : Enable\n" : "               Discharge resistance : Disable\n");
    // Ports 0 to 3 of the AP065 form are all marked as ignored for K720C, so they get fixed values
    // and no mask bit is read for them.
    files.WriteTo("\n" + rule, F::kAP065);
    files.WriteTo("               ; Ignore For K720C \n", F::kAP065);
    files.WriteTo(rule, F::kAP065);
    for (int port = 0; port <= 1; ++port) {
      files.WriteTo(PortLine(port, true, true), F::kAP065);
      files.WriteTo(PortLine(port, false, true), F::kAP065);
    }
    // 8 pins go with port 2 and 12 pins with port 3, the same pairs as in the 8-pin case above.
    for (int pins : {8, 12}) {
      files.WriteTo(rule, F::kAP065);
      files.WriteTo(FormFormat("               ; Ignore For I/O pins <= %d \n", pins), F::kAP065);
      files.WriteTo(rule, F::kAP065);
      files.WriteTo(PortLine(pins == 8 ? 2 : 3, true, true), F::kAP065);
      files.WriteTo(PortLine(pins == 8 ? 2 : 3, false, true), F::kAP065);
    }
  }
  (void)header;
  WriteChecksumSections(form, all);
  const bool abq = Starts(item, "K720A") || Starts(item, "K720B") || Starts(item, "Q720L");
  if (info) {
    // Raised just before each item is written, so the numbers stay consecutive whichever items are
    // left out.
    int number = 0;
    bool script = false;
    // Without a script part the flags are 0, and the items that depend on them read "Disable" or
    // "Off".
    const int flags = parts.script ? parts.script->GetOptionalFunctionFlag() : 0;
    if (parts.script) {
      all("            User Feature Option\n");
      if (abq) all(FormFormat("            %d. Oscillator Clock (OSC): %luKHz\n", ++number, osc / 1000));
      // Also sets script, which QueryAvailableRam needs further down; without a script part it
      // stays false.
      WriteProjectTypeItem(form, ++number, script, all);
      const int kind = parts.script->GetSpeakerTypeValue();
      all(FormFormat("            %d. Audio Output: %s\n", ++number, kind == 1 ? "DAC" : kind == 0 ? "PWM" : "Unknown"));
      if (parts.pins) WriteIoPortItem(parts.pins, ++number, all);
    }
    if (parts.light) WriteLumetraItem(parts.light, ++number, all);
    // K720B and K720C never count as dual tone, whatever the library configuration says; for them
    // the item below reads "Off".
    const bool dualTone = parts.synth && !Starts(item, "K720B") && !Starts(item, "K720C") &&
                          parts.synth->GetDualToneDisabled() == 0;
    if (parts.synth) {
      WriteSpeechChannelItem(parts.synth, ++number, all);
      if (abq || Starts(item, "K720C"))
        all(FormFormat("            %d. Midi Dual Tone: %s\n", ++number, dualTone ? "On" : "Off"));
    }
    all(FormFormat("            %d. External Notes: %s\n", ++number, flags & 0x10 ? "Enable" : "Disable"));
    // The range is shown with dual tone on, or for chips other than K720B and K720C when there is
    // no synthesis-library part; otherwise the item reads "NONE".
    if (parts.notes)
      all(FormFormat("            %d. Notes Pitch Range: %s\n", ++number,
                     dualTone || (!parts.synth && !Starts(item, "K720B") && !Starts(item, "K720C"))
                         ? PitchRange(parts.notes).c_str()
                         : "NONE"));
    all(FormFormat("            %d. Libaray Option:\n", ++number));
    all(flags & 1 ? "               User Timer: On\n" : "               User Timer: Off\n");
    if (abq) all(flags & 0x1000 ? "               FW IR: On\n" : "               FW IR: Off\n");
    int freeWorking = 0, freeNormal = 0;
    const int ram = QueryAvailableRam("GenRamVar720.dll", info, item, script, freeWorking, freeNormal);
    // A module that does not load fails the whole form, while a result of 0 only leaves out the
    // RAM line.
    if (ram < 0) {
      files.Abort();
      return 0;
    }
    // The module reports free bytes and the form shows used ones: a total of 96 with 20 free
    // prints 76/96. The fallback total is 16 for K720C and 96 for the rest.
    const int total = NormalRamTotal(item, Starts(item, "K720C") ? 16 : 96);
    if (ram > 0)
      all(FormFormat("               Used WRAM/Total WRAM: %d/32     Used RAM/Total RAM: %d/%d\n", 32 - freeWorking,
                     total - freeNormal, total));
  }
  WriteRomLine(form, item, all);
  // The notice needs PWM output and a SpeechSRCheck.txt in the packed file's folder, which is not
  // necessarily the form's folder.
  if (parts.script && parts.script->GetSpeakerTypeValue() == 0 &&
      pfs::FileExists(cu_path::FolderWithSeparatorOf(form.path) + "SpeechSRCheck.txt")) {
    const std::string stars =
        "            ********************************************************************************\n";
    all(stars);
    all("                                      Correlation check between\n");
    all("                       sampling rate of speech and system clock of target chip\n");
    all(stars);
    all("            In PWM output, it will make sound better to reference suggested SR.\n");
    all("            PWM not alignment, please reference SpeechSRCheck.txt\n\n");
  }
  if (info) WriteResourceSizes(info, all);
  WriteSoftwareLine(form, all);
  WriteWorkingVoltage(item, all);
  WriteClosingBlock(all);
  // Write errors noted along the way surface only here, so the result of Close decides the return
  // value.
  return files.Close() ? 1 : 0;
}
