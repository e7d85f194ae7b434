// The project's features as both request forms and the options file list them.
#pragma once

#include <string>
#include <vector>

#include "backend/packer/request_form_shared.h"
#include "project/kestrul_extend_info_mgr.h"
#include "project/kestrul_info_mgr.h"
#include "project/lumetra_pin_map_info_mgr.h"
#include "project/module_stat_info_interfaces.h"
#include "project/synth_lib_config_info_mgr.h"

// The parts of the project information the features come from; any may be missing.
struct FeatureParts {
  I_KestrulInfoMgr2* script = nullptr;   // part 3
  I_KestrulInfoMgr2* pins = nullptr;     // part 6
  I_SynthLibConfigInfoMgr* synth = nullptr;  // part 7
  I_LumetraPinMapInfoMgr* light = nullptr;   // part 8
  I_KestrulExtendInfoMgr* notes = nullptr;   // part 256
};
FeatureParts GetFeatureParts(I_ModuleStatInfoMgr* info);

// Pin names of the script project's direct triggers, key-matrix rows and columns and outputs.
struct ScriptPins {
  std::vector<std::string> triggers, rows, columns, outputs;
};
ScriptPins GetScriptPins(I_KestrulInfoMgr2* pins);
std::string JoinNames(const std::vector<std::string>& names);
// "%d*%d -> "-style key-matrix text after the counts: rows, " * ", a break past 8 pins, columns.
std::string KeyMatrixPins(const ScriptPins& p);
// The light/IO pins of a PWM kind (0 no PWM, 2 firmware PWM); unmapped pins are skipped.
std::vector<std::string> LumetraPins(I_LumetraPinMapInfoMgr* light, int kind);
// "%s%d ~ %s%d" of the lowest and highest note, "NONE" when both are unset.
std::string PitchRange(I_KestrulExtendInfoMgr* notes);
// Speech-channel parts of the form: the configured formats other than "Unknown", at most six sample rates.
std::string ConfiguredFormats(I_SynthLibConfigInfoMgr* synth);
std::string ConfiguredSampleRates(I_SynthLibConfigInfoMgr* synth);

// GetAvailableRam of the RAM-variable generator module beside the library, which stays loaded: -1 when the
// module does not load, 0 when it gives no figures (no export, or the layout failed), 1 with the figures.
int QueryAvailableRam(const char* module, I_ModuleStatInfoMgr* info, const std::string& chip, bool script,
                       int& freeWorking, int& freeNormal);
// Speech, MIDI and instrument resource sizes in words.
void ResourceSizes(I_ModuleStatInfoMgr* info, int& speech, int& midi, int& instrument);
// The chip's RAM size through its chip object (0 when it has none).
int ChipRamSize(const std::string& chip);
// Normal RAM beside the 32 working bytes: the chip's own when it tells, else the fallback. The free figure
// covers every bank, so the total must too.
int NormalRamTotal(const std::string& chip, int fallback);
// The speech-channel text of a request form already written: the count, then the next line.
bool SpeechChannelFromForm(const char* formPath, std::string& value);

// Feature items both forms word alike; each takes its item number.
void WriteProjectTypeItem(const PackedForm& form, int number, bool& script, const FormWriter& all);
void WriteIoPortItem(I_KestrulInfoMgr2* pins, int number, const FormWriter& all);
void WriteLumetraItem(I_LumetraPinMapInfoMgr* light, int number, const FormWriter& all);
void WriteSpeechChannelItem(I_SynthLibConfigInfoMgr* synth, int number, const FormWriter& all);
void WriteResourceSizes(I_ModuleStatInfoMgr* info, const FormWriter& all);
