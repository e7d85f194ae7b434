// The Q720 request form with its macro lines, the engineering-build notice and the attached-chip forms.
#include "backend/packer/request_form_q720.h"

#include <strings.h>

#include <cctype>
#include <cstdarg>
#include <cstring>

#include "backend/packer/chip_service_holder.h"
#include "backend/packer/request_form_features.h"
#include "backend/packer/request_form_shared.h"
#include "base/chip_info_loader.h"
#include "base/chip_prop_loader.h"
#include "base/cu_ini_file.h"
#include "base/path_text.h"
#include "platform/fs/fs.h"
#include "platform/sys/environment.h"

namespace {

// The maker's domain when "QIDE.cfg" names none.
constexpr const char* kDefaultMakerDomain = "sarvek.com";


// Only a dot after the last slash counts as an extension, so "out.d/form" comes back whole, while
// "out.d/form.frm" loses ".frm".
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

// The cast matters because isalnum has no defined result for a negative char, which a non-ASCII
// byte can be.
bool IsMacroChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Adds up the port ranges, whose first and last bits both count: bits 0 to 3 give 4 pins. If the
// loader, the service, the chip or its feature interface is not there, the count stays 0 and the
// form prints "0 I/O".
int CountIOPins(const std::string& chip) {
  C_ChipInfoLoader loader;
  int count = 0;
  if (loader.Load(nullptr, PackerFolder().c_str()))
    if (I_ChipInfoService* service = loader.GetService())
      if (I_ChipObject* object = service->GetChip(chip.c_str())) {
        if (I_ChipFeatureInfo* info = C_ChipInfoLoader::GetChipInterface4(object))
          if (I_ChipPortList* ranges = info->GetIoPortRanges())
            for (int i = 0; i < ranges->GetCount(); ++i)
              if (I_ChipPortRange* r = ranges->GetAt(i)) count += r->GetLastBit() - r->GetFirstBit() + 1;
        object->Release();
      }
  return count;
}

}  // namespace

// A failed open is remembered in m_failed instead of being reported here, so a set with such an
// output cannot commit later.
C_TextOutput::C_TextOutput(const std::string& name, const std::string& path) : m_name(name) {
  m_failed = !m_file.Open(path, "wt", pfs::Durability::Regenerable);
}

// m_failed is never cleared, so one lost line is enough to make Commit refuse the file, even when
// later writes succeed.
bool C_TextOutput::Write(const std::string& text) {
  if (m_file.File() && std::fputs(text.c_str(), m_file.File()) >= 0) return true;
  m_failed = true;
  return false;
}

// The outputs are held by pointer, so the returned reference stays good when a later AddOutput
// makes the vector grow. The form writer relies on this while it fills the macros.
C_TextOutput& C_TextOutputSet::AddOutput(const std::string& name, const std::string& path) {
  m_outputs.push_back(std::make_unique<C_TextOutput>(name, path));
  return *m_outputs.back();
}

// Each output expands its own copy, since the values differ between forms. An output that lacks
// one of the line's macros skips the whole line; this is how lines are kept out of a form without
// any condition at the call.
void C_TextOutputSet::Put(const std::string& text) {
  for (auto& out : m_outputs) {
    std::string copy = text;
    if (ExpandMacros(copy, *out)) out->Write(copy);
  }
}

// The first vsnprintf only measures, and it uses up args, so the second pass needs the copy made
// beforehand. The finished text still goes through Put, so macros in the format are expanded for
// each output.
void C_TextOutputSet::Printf(const char* format, ...) {
  va_list args, again;
  va_start(args, format);
  va_copy(again, args);
  // Sized to the text, so a long file name is never cut.
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  // The extra 1 is room for the terminating zero, which lands on the string's own terminator.
  if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  Put(text);
}

// All outputs are checked before the first one is committed, so a form known to be incomplete
// drops the whole set while the old files are still in place.
bool C_TextOutputSet::Commit() {
  for (auto& out : m_outputs)
    if (out->Failed()) {
      for (auto& o : m_outputs) o->Abort();
      return false;
    }
  bool ok = true;
  // The call stands left of && so that an earlier failure does not skip the commits of the
  // remaining outputs.
  for (auto& out : m_outputs) ok = out->Commit() && ok;
  return ok;
}

// Works from right to left. In "a $(X) $(Y)" it replaces $(Y) at 7 first, sets limit to 7, then
// finds $(X) at 2. Positions before the replaced macro do not move, and the inserted value lies
// behind the limit. On false the text may be partly expanded, so the caller must discard it.
bool ExpandMacros(std::string& text, const C_TextOutput& output) {
  // A macro ends before this position: on the first line, then before the macro last expanded.
  size_t limit = text.find('\n');
  if (limit == std::string::npos) limit = text.size();
  for (;;) {
    size_t found = std::string::npos, close = 0;
    for (size_t p = text.rfind("$(", limit); p != std::string::npos;) {
      size_t q = p + 2;
      while (q < limit && IsMacroChar(text[q])) ++q;
      // Needs at least one name character and a closing parenthesis before the limit; "$()" or an
      // unclosed "$(" stays as plain text and the search moves further left.
      if (q > p + 2 && q < limit && text[q] == ')') {
        found = p;
        close = q;
        break;
      }
      // At position 0, p - 1 would wrap round to the largest value and restart the search from the
      // limit, without end.
      if (p == 0) break;
      p = text.rfind("$(", p - 1);
    }
    if (found == std::string::npos) return true;
    const std::string name = text.substr(found + 2, close - found - 2);
    if (!output.HasMacro(name)) return false;
    text.replace(found, close - found + 1, output.GetMacro(name));
    limit = found;
  }
}

// A missing file or key falls back to the default domain, but a key that is present and blank
// leaves maker empty and matches nobody. Case does not matter in the comparison.
bool IsMakerDomainUser() {
  C_CUIniFile ini((PackerFolder() + "QIDE.cfg").c_str());
  const char* setting = ini.Load() ? ini.GetString("IDESystem", "MakerDomain", 0, 0) : nullptr;
  const std::string maker = setting ? cu_text::Trimmed(setting) : std::string(kDefaultMakerDomain);
  char domain[256] = {};
  const DWORD n = GetEnvironmentVariable("USERDNSDOMAIN", domain, sizeof domain);
  // A length of 0 or one that does not fit the buffer counts as having no domain.
  return n > 0 && n < sizeof domain && !maker.empty() && strcasecmp(cu_text::Trimmed(domain).c_str(), maker.c_str()) == 0;
}

// Returns 1 only after a commit and 0 otherwise. The early returns come before Commit, so they
// leave the old forms as they were.
int WriteRequestFormQ720(PackedForm& form, const char* formPath, I_ModuleStatInfoMgr* info) {
  if (!formPath || !*formPath) return 0;
  const uint8_t* header = form.id.GetHeader();
  const std::string customer = cu_text::Trimmed(std::string(reinterpret_cast<const char*>(header) + 160, 8));
  // For a user outside the maker's domain, a customer code other than "0" together with a third
  // version above 255 gets the notice in place of the form, and no attached forms are written.
  if (!IsMakerDomainUser() && customer != "0" && form.id.GetThirdVersion() > 255) {
    cu_file::C_AtomicOutput f;
    if (f.Open(formPath, "wt", pfs::Durability::Regenerable)) {
      std::fputs(
          "This version is only for internal engineering developing. \n"
          "Please use formal release version to generate form file.",
          f.File());
      return f.Commit() ? 1 : 0;
    }
  }
  const std::string part = cu_text::Trimmed(std::string(reinterpret_cast<const char*>(header) + 196, 16));
  std::string chip;
  if (I_ChipSelectService* service = packer::GetChipInfoService())
    if (const char* body = part.empty() ? nullptr : service->GetBodyName(part.c_str())) chip = body;
  I_ItemProperty* item = chip.empty() ? nullptr : GetChipItemProperty(chip.c_str());
  if (!item) return 0;

  C_TextOutputSet set;
  C_TextOutput& main = set.AddOutput(chip, formPath);
  if (!main.IsOpen()) return 0;
  // The macros set here choose the lines: an OTP part has no ROMChip value, so its form drops the
  // "Q720 IC" line, and any other part drops the OTP and project lines.
  if (item->GetInt("IsOTP") > 0) {
    main.Macro("OTPChip") = part;
    main.Macro("SelectChip") = part;
  } else {
    main.Macro("ROMChip") = part;
  }
  // Without a PackageForm entry both package lines vanish; for "Die Form" only the "Is Package
  // Form : No" line remains.
  if (const char* package = item->GetString("PackageForm")) {
    if (strcasecmp(package, "Die Form") != 0) {
      main.Macro("IsPackageForm") = "Yes";
      main.Macro("PackageForm") = FormFormat("%s, %d I/O", package, CountIOPins(chip));
    } else {
      main.Macro("IsPackageForm") = "No";
    }
  }
  int attachedCount = 0;
  if (I_ItemProperty** attached = item->GetItemArray("Attached_Chip", &attachedCount))
    for (int i = 0; i < attachedCount; ++i) {
      if (!attached[i]) continue;
      const char* name = attached[i]->GetString("Name");
      const char* append = attached[i]->GetString("AppendName");
      if (!name || !append) continue;
      // With form "a/b.frm" and AppendName "X" this writes "a/b_X.frm". An open failure is not
      // tested here; it shows up in the set's Commit. These outputs get no package macros, so
      // their forms have no package lines.
      C_TextOutput& out = set.AddOutput(name, WithoutExtension(formPath) + "_" + append + ".frm");
      out.Macro("OTPChip") = name;
      out.Macro("SelectChip") = part;
    }
  // Lets the shared section writers, which know only a line callback, write to every output of the
  // set.
  const auto all = [&set](const std::string& line) { set.Put(line); };
  // Addresses an option by byte and bit, with byte 0 lowest in the word: bit(2, 7) tests bit 23 of
  // word 0.
  const auto bit = [&form](int byte, int b) { return ((form.extra.word[byte / 4] >> (8 * (byte % 4) + b)) & 1u) != 0; };

  set.Put("            ***********************************************************\n");
  set.Put("            **        Sarvek Vocarro : Q720 Request Form        **\n");
  set.Put("            ***********************************************************\n\n");
  set.Put("            Q720 IC: $(ROMChip)           CUSTOMER CODE:_______________\n\n");
  set.Put("            Q720     OTP    IC: $(OTPChip)   CUSTOMER CODE:_______________\n");
  set.Put("            Select Q720 IC Project: $(SelectChip)  \n\n");
  set.Put("            Is Package Form : $(IsPackageForm)\n\n");
  set.Put("            Package Form : $(PackageForm)\n\n");
  set.Printf("            CUSTOMER:__________________        FILE NAME: %s\n\n", FileName(form.path).c_str());
  set.Put("            MASK OPTION LIST:                                               \n");
  set.Printf("               Watch Dog Timer Enable/Disable : %s\n", bit(0, 0) ? "Enable" : "Disable");
  if (bit(0, 5)) {
    set.Put("               Low Voltage Reset Enable/Disable : Enable\n");
    set.Printf("\t\t\t\t\tLow Voltage Reset Level : %s\n", bit(2, 7) ? "1.9V" : "1.7V");
  } else {
    set.Put("               Low Voltage Reset Enable/Disable : Disable\n");
    set.Put("\t\t\t\t\tLow Voltage Reset Level : Ignored\n");
  }
  // One row per port, each with the byte and bit of three options: non-floating input, pull
  // direction and pull resistance.
  static const int kBits[4][3][2] = {{{0, 7}, {1, 0}, {3, 2}}, {{1, 1}, {1, 2}, {3, 3}}, {{1, 3}, {1, 4}, {3, 4}},
                                     {{1, 5}, {1, 6}, {3, 5}}};
  int ports = item->GetInt("PortNumber");
  // The table has four rows, so a larger port count must be cut before it is used as an index.
  if (ports > 4) ports = 4;
  for (int n = 0; n < ports; ++n) {
    const bool input = bit(kBits[n][0][0], kBits[n][0][1]);
    set.Printf("               BP%d input Non_floating/Floating : %s\n", n, input ? "Non_floating" : "Floating");
    // A floating input has no pull, so its two option bits are not read, but the lines are still
    // printed to keep the layout the same.
    if (!input) {
      set.Printf("\t\t\t\t\tBP%d pull high/low : Ignored\n", n);
      set.Printf("\t\t\t\t\tBP%d pull 1M ohm/150K ohm : Ignored\n", n);
    } else {
      set.Printf("\t\t\t\t\tBP%d pull high/low : %s\n", n, bit(kBits[n][1][0], kBits[n][1][1]) ? "Pull High" : "Pull Low");
      set.Printf("\t\t\t\t\tBP%d pull 1M ohm/150K ohm : %s\n", n,
                 bit(kBits[n][2][0], kBits[n][2][1]) ? "Pull 1M ohm" : "Pull 150K ohm");
    }
  }
  // This bit is inverted compared with the watch dog bit: set means the carrier is disabled.
  if (bit(0, 4)) {
    set.Put("               IR carrier Enable/Disable : Disable\n");
    set.Put("\t\t\t\t\tIR carrier frequency 38KHz/56KHz : Ignored\n");
    set.Put("\t\t\t\t\tIR High/Low modulated  : Ignored\n");
  } else {
    set.Put("               IR carrier Enable/Disable : Enable\n");
    set.Printf("\t\t\t\t\tIR carrier frequency 38KHz/56KHz : %s\n", bit(0, 1) ? "38KHZ" : "56KHZ");
    set.Printf("\t\t\t\t\tIR High/Low modulated  : %s\n", bit(0, 3) ? "High" : "Low");
  }
  WriteChecksumSections(form, all);
  const FeatureParts parts = GetFeatureParts(info);
  // Raised just before each item is written, so items that are left out cause no gaps in the
  // numbering.
  int number = 0;
  if (info) {
    bool script = false;
    const int flags = parts.script ? parts.script->GetOptionalFunctionFlag() : 0;
    if (parts.script) {
      WriteProjectTypeItem(form, ++number, script, all);
      set.Printf("            %d. Audio Output: PWM\n", ++number);
      if (parts.pins) WriteIoPortItem(parts.pins, ++number, all);
    }
    if (parts.light) WriteLumetraItem(parts.light, ++number, all);
    // The pitch range goes with the dual tone: only a chip with MIDI and the dual tone on has one.
    const bool midi = item->GetBool("IsSupportMIDI");
    // Without synth information the chip's MIDI support alone decides.
    const bool dualTone = midi && !(parts.synth && parts.synth->GetDualToneDisabled());
    if (parts.synth) {
      WriteSpeechChannelItem(parts.synth, ++number, all);
      set.Printf("            %d. Midi Dual Tone: %s\n", ++number, dualTone ? "On" : "Off");
    }
    set.Printf("            %d. External Notes: %s\n", ++number, flags & 0x10 ? "Enable" : "Disable");
    if (parts.notes)
      set.Printf("            %d. Notes Pitch Range: %s\n", ++number, dualTone ? PitchRange(parts.notes).c_str() : "NONE");
    set.Printf("            %d. Library Option:\n", ++number);
    set.Put(flags & 1 ? "               User Timer: On\n" : "               User Timer: Off\n");
    set.Put(flags & 0x1000 ? "               FW IR: On\n" : "               FW IR: Off\n");
    int freeWorking = 0, freeNormal = 0;
    const int got = QueryAvailableRam("GenRamVarQ720H.dll", info, chip, script, freeWorking, freeNormal);
    // A negative result gives up all forms before the commit, while 0 only leaves out the RAM
    // line.
    if (got < 0) return 0;
    const int ram = ChipRamSize(chip);
    // The 32 of working RAM are counted apart from the rest. With ram 256, freeWorking 10 and
    // freeNormal 100 the line reads 22/32 and 124/224.
    if (got > 0)
      set.Printf("               Used WRAM/Total WRAM: %d/32     Used RAM/Total RAM: %d/%d\n", 32 - freeWorking,
                 ram - freeNormal - 32, ram - 32);
  }
  WriteRomLine(form, chip, all);
  // Without the script information the clock is not known; the line still ends.
  const char* clock = "\n\n";
  if (parts.script) clock = parts.script->GetSystemClockFrequency() == 4096000 ? "4MHz\n\n" : "8MHz\n\n";
  set.Printf("            %d. System Clock: %s", ++number, clock);
  if (info) WriteResourceSizes(info, all);
  WriteSoftwareLine(form, all);
  WriteWorkingVoltage(chip, all);
  WriteClosingBlock(all);
  return set.Commit() ? 1 : 0;
}
