// Project features for the request forms and the options file.
#include "backend/packer/request_form_features.h"

#include <cstdio>
#include <cstdlib>

#include "audio/resource_type.h"
#include "backend/packer/packer_base.h"
#include "backend/packer/request_form_shared.h"
#include "base/chip_info_loader.h"
#include "base/path_text.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"

// Turns a project's module information into the pin names, lists, sizes and worded items that a
// request form prints. The parts are fetched first as typed pointers, any of which may be null;
// the reading helpers then build plain text from them, and the Write functions pass finished lines
// to the caller's FormWriter. The caller picks the item numbers and decides where the lines go.
// GetScriptPins, LumetraPins and ResourceSizes accept null, while the pitch, format, sample-rate,
// I/O port and speech-channel functions use their pointer at once, so the caller must test it. RAM
// totals come from the chip object, free RAM from a separately loaded module.
FeatureParts GetFeatureParts(I_ModuleStatInfoMgr* info) {
  FeatureParts f;
  f.script = Part<I_KestrulInfoMgr2>(info, kPartKestrulInfo);
  f.pins = Part<I_KestrulInfoMgr2>(info, kPartKestrulInfo2);
  f.synth = Part<I_SynthLibConfigInfoMgr>(info, kPartSynthLibConfig);
  f.light = Part<I_LumetraPinMapInfoMgr>(info, kPartLumetraPinMap);
  f.notes = Part<I_KestrulExtendInfoMgr>(info, kPartKestrulExtendInfo);
  return f;
}

// A failed lookup still adds "Unknown", so each list is as long as the count the project reports
// and positions stay aligned.
ScriptPins GetScriptPins(I_KestrulInfoMgr2* k) {
  ScriptPins p;
  if (!k) return p;
  int port = 0, bit = 0, order = 0;
  for (int i = 0; i < k->GetDirectTriggerNum(); ++i)
    p.triggers.push_back(k->GetUserDefinedDirectTriggerInfo(i, &port, &bit) ? GetBPPinName(port, bit) : "Unknown");
  const int rows = k->GetKeyMatrixInputPinNum(), columns = k->GetKeyMatrixOutputPinNum();
  // A pair holds the column pin in its high 16 bits and the row pin in its low 16 bits.
  for (int j = 0; j < rows; ++j)
    p.rows.push_back(k->GetUserDefinedKeyMatrixInfo(j, &order, &port, &bit)
                         ? GetBPPinName(port & 0xFFFF, bit & 0xFFFF)
                         : "Unknown");
  // Pairs are numbered row by row within a column, so the first pair of each column is a multiple
  // of the row count: with 3 rows, pairs 0, 1 and 2 name the rows and pairs 0, 3 and 6 the
  // columns.
  for (int c = 0; c < columns; ++c)
    p.columns.push_back(k->GetUserDefinedKeyMatrixInfo(c * rows, &order, &port, &bit)
                            ? GetBPPinName((port >> 16) & 0xFFFF, (bit >> 16) & 0xFFFF)
                            : "Unknown");
  for (int i = 0; i < k->GetOutputPinNum(); ++i)
    p.outputs.push_back(k->GetUserDefinedOutputPinInfo(i, &port, &bit) ? GetBPPinName(port, bit) : "Unknown");
  return p;
}

std::string JoinNames(const std::vector<std::string>& names) {
  std::string s;
  for (size_t i = 0; i < names.size(); ++i) s += (i ? "," : "") + names[i];
  return s;
}

std::string KeyMatrixPins(const ScriptPins& p) {
  // A matrix needs both sides; with one of them empty no pins are listed at all.
  if (p.rows.empty() || p.columns.empty()) return std::string();
  std::string s = JoinNames(p.rows) + " * ";
  // Five rows and four columns make 9 pins and break the line before the columns; 8 pins stay on
  // one line. The 32 blanks indent the continued line.
  if (p.rows.size() + p.columns.size() > 8) s += "\n" + std::string(32, ' ');
  return s + JoinNames(p.columns);
}

// Walks the 32 channels in order and keeps the pins whose type equals kind, so the result follows
// channel order and not pin order.
std::vector<std::string> LumetraPins(I_LumetraPinMapInfoMgr* light, int kind) {
  std::vector<std::string> pins;
  if (!light) return pins;
  for (int i = 0; i < 32; ++i) {
    WORD port = 0;
    BYTE bit = 0, type = 0;
    if (!light->GetPinMap(i, &port, &bit, &type, nullptr, nullptr, nullptr)) continue;
    // A channel that is not converted drives no pin: a loaded project gives it port 0 and pin 0.
    if (!light->GetPinConvert(i) || port == 0xFFFF || bit == 255 || type != kind) continue;
    pins.push_back(GetBPPinName(port, bit));
  }
  return pins;
}

std::string PitchRange(I_KestrulExtendInfoMgr* notes) {
  const int low = notes->GetMinNote(), high = notes->GetMaxNote();
  // Both limits must be negative for "NONE"; one set note is enough to go on to the range.
  if (low < 0 && high < 0) return "NONE";
  // Note 60 prints as the name of note 0 followed by 6, since 60 % 12 is 0 and 60 / 12 + 1 is 6.
  return FormFormat("%s%d ~ %s%d", GetNoteName(low % 12), low / 12 + 1, GetNoteName(high % 12), high / 12 + 1);
}

std::string ConfiguredFormats(I_SynthLibConfigInfoMgr* synth) {
  std::string s;
  I_CUStringList* list = synth->GetConfiguredFormatList();
  for (int i = 0; list && i < list->GetCount(); ++i) {
    const char* f = list->GetAt(i);
    if (!f || std::string(f) == "Unknown") continue;
    // The comma depends on the text so far and not on the index, so a skipped first entry leaves
    // no leading comma.
    s += (s.empty() ? "" : ",") + std::string(f);
  }
  return s;
}

std::string ConfiguredSampleRates(I_SynthLibConfigInfoMgr* synth) {
  std::string s;
  I_CUStringList* list = synth->GetConfiguredSampleRateList();
  // The cap counts list positions, and a null entry keeps its position as an empty text between
  // commas.
  for (int i = 0; list && i < list->GetCount() && i < 6; ++i) {
    const char* r = list->GetAt(i);
    s += (i ? "," : "") + std::string(r ? r : "");
  }
  return s;
}

// The two free figures count only when the result is 1. WriteRequestFormK720 gives up the whole
// form on -1 and just leaves the RAM line out on 0.
int QueryAvailableRam(const char* module, I_ModuleStatInfoMgr* info, const std::string& chip, bool script,
                      int& freeWorking, int& freeNormal) {
  // Loaded once and kept for the life of the process, like the builder's other plug-ins.
  HMODULE h = LoadLibrary((PackerFolder() + module).c_str());
  if (!h) return -1;
  using Fn = int (*)(void*, const char*, int*, int*, int, int);
  // The cast fixes the export's signature; Fn must match the module's function exactly, as nothing
  // checks it.
  auto get = reinterpret_cast<Fn>(GetProcAddress(h, "GetAvailableRam"));
  return get && get(info, chip.c_str(), &freeWorking, &freeNormal, 1, script ? 1 : 0) ? 1 : 0;
}

// A chip with 160 bytes gives 128. A size of 32 or less, including the 0 of an unknown chip, gives
// the fallback.
int NormalRamTotal(const std::string& chip, int fallback) {
  const int ram = ChipRamSize(chip);
  return ram > 32 ? ram - 32 : fallback;
}

void ResourceSizes(I_ModuleStatInfoMgr* info, int& speech, int& midi, int& instrument) {
  // Cleared first, so null information or an empty list reports zeros.
  speech = midi = instrument = 0;
  I_PrjStatResInfoList* res = info ? info->GetResInfoList() : nullptr;
  for (int i = 0; res && i < res->GetCount(); ++i) {
    I_PrjStatResInfo* r = res->GetAt(i);
    if (!r) continue;
    const DWORD cat = GetResourceCategory(static_cast<DWORD>(r->GetType()));
    // The categories are tested as bits in a fixed order, so a resource with more than one of them
    // is counted once, under the first match.
    if (cat & RES_CAT_SOUND)
      speech += r->GetRomSize();
    else if (cat & RES_CAT_MELODY)
      midi += r->GetRomSize();
    else if (cat & RES_CAT_INSTRUMENT)
      instrument += r->GetRomSize();
  }
}

int ChipRamSize(const std::string& chip) {
  int size = 0;
  C_ChipInfoLoader loader;
  if (loader.Load(nullptr, PackerFolder().c_str()))
    if (I_ChipInfoService* service = loader.GetService())
      if (I_ChipObject* object = service->GetChip(chip.c_str())) {
        // A chip object without this interface leaves the size at 0 and must still be released.
        if (auto* four = C_ChipInfoLoader::GetChipInterface4(object)) size = four->GetRamSize();
        object->Release();
      }
  return size;
}

// Reads back what WriteSpeechChannelItem wrote. Without the label value stays untouched; a label
// with nothing after it empties value and returns false.
bool SpeechChannelFromForm(const char* formPath, std::string& value) {
  FILE* f = formPath && *formPath ? pfs::OpenFile(formPath, "rt") : nullptr;
  if (!f) return false;
  std::string line;
  bool found = false;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, f)) {
    line = buf;
    const size_t at = line.find("Speech Channel:");
    if (at == std::string::npos) continue;
    const char* seps = " \t:.;\r\n";
    // 15 is the length of "Speech Channel:".
    const std::string rest = line.substr(at + 15);
    const size_t b = rest.find_first_not_of(seps);
    const std::string token = b == std::string::npos ? "" : rest.substr(b, rest.find_first_of(seps, b) - b);
    value = token;
    found = !token.empty();
    // With a count other than 0 the next line, holding formats and sample rates, is added; if the
    // file ends here the count stands alone.
    if (found && std::atoi(token.c_str()) != 0 && std::fgets(buf, sizeof buf, f)) {
      std::string next = cu_text::Trimmed(buf);
      const size_t sr = next.find("Sample Rate:");
      // Splits "Format: A    Sample Rate: 8000" in two before "Sample Rate:".
      if (sr != std::string::npos) next.insert(sr, "\n");
      value += "\n" + next;
    }
    // Only the first line with the label is used.
    break;
  }
  std::fclose(f);
  return found;
}

// Sets script as well as writing the line: sub-type 2 of either family means a script project, and
// the caller passes that on to QueryAvailableRam.
void WriteProjectTypeItem(const PackedForm& form, int number, bool& script, const FormWriter& all) {
  const uint32_t code = form.id.GetChipCode();
  const char* type = "Unknown";
  script = false;
  if (code == 0x1400 || code == 0x1500) type = "Assembly";
  if (code == 0x1402 || code == 0x1502) {
    type = "Kestrul";
    script = true;
  }
  all(FormFormat("            %d. Project Type: %s\n", number, type));
}

// pins must not be null here: GetScriptPins would accept it, but the matrix counts are read from
// it directly.
void WriteIoPortItem(I_KestrulInfoMgr2* pins, int number, const FormWriter& all) {
  const ScriptPins p = GetScriptPins(pins);
  all(FormFormat("            %d. I/O Port:\n", number));
  all(FormFormat("               Direct Trigger: %d ", static_cast<int>(p.triggers.size())) + JoinNames(p.triggers) + "\n");
  all(FormFormat("               Key Matrix: %d*%d ", pins->GetKeyMatrixInputPinNum(), pins->GetKeyMatrixOutputPinNum()) +
      KeyMatrixPins(p) + "\n");
  all(FormFormat("               Output Pin: %d ", static_cast<int>(p.outputs.size())) + JoinNames(p.outputs) + "\n");
}

void WriteLumetraItem(I_LumetraPinMapInfoMgr* light, int number, const FormWriter& all) {
  const std::vector<std::string> none = LumetraPins(light, 0), firmware = LumetraPins(light, 2);
  // "Off" means that neither kind 0 nor kind 2 has a pin; channels of other kinds are not
  // reported.
  all(FormFormat("            %d. Lumetra Option%s", number, none.empty() && firmware.empty() ? ": Off\n" : "\n"));
  if (!none.empty()) all("               No PWM: " + JoinNames(none) + "\n");
  if (!firmware.empty()) all("               F/W PWM: " + JoinNames(firmware) + "\n");
}

// SpeechChannelFromForm searches for "Speech Channel:" and expects the formats and "Sample Rate:"
// on the very next line, so a change of wording or layout here has to be made there too.
void WriteSpeechChannelItem(I_SynthLibConfigInfoMgr* synth, int number, const FormWriter& all) {
  all(FormFormat("            %d. Speech Channel: %d\n", number, static_cast<int>(synth->GetChannelNum())) +
      "               Format: " + ConfiguredFormats(synth) + "    Sample Rate: " + ConfiguredSampleRates(synth) + "\n");
}

void WriteResourceSizes(I_ModuleStatInfoMgr* info, const FormWriter& all) {
  int speech = 0, midi = 0, instrument = 0;
  ResourceSizes(info, speech, midi, instrument);
  // The form lists instruments first, so the arguments run in the reverse order of the
  // ResourceSizes outputs.
  all(FormFormat("            Instrument files used total ROM Size: %d(words)\n"
                 "            Midi files used total ROM Size: %d(words)\n"
                 "            Speech files used total ROM Size: %d(words)\n\n",
                 instrument, midi, speech));
}
