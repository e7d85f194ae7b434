/*
 * Turns a chip's port description and a project's stored user-defined pins into plain vectors and
 * tab-separated grid text, without any window. CollectAllChipPins flattens the port lists through
 * AddList and AddRange and drops repeats. PrepareIoPageTables first takes the candidate pins from
 * an already initialised page object and then adds the stored key matrix, triggers and outputs,
 * naming their pins through the register map.
 */
#include "wizard/pages/io_page_tables.h"

#include <algorithm>

#include <strings.h>

#include "base/chip_info_loader.h"
#include "interfaces/partlore.h"
#include "project/kestrul_info_mgr.h"
#include "wizard/pages/pin_mapping_checks.h"
#include "wizard/pages/pin_mapping_dlg.h"

namespace {

void AddRange(I_ChipPortRange* r, std::vector<std::string>& pins) {
  if (!r || !r->GetName()) return;
  // Both ends count: a port PA with bits 0 to 3 gives PA.0, PA.1, PA.2 and PA.3. A range whose
  // last bit lies below its first adds nothing.
  for (unsigned bit = r->GetFirstBit(); bit <= r->GetLastBit(); ++bit) pins.push_back(r->GetName() + ("." + std::to_string(bit)));
}

void AddList(I_ChipPortList* list, std::vector<std::string>& pins) {
  if (!list) return;
  for (int i = 0; i < list->GetCount(); ++i) AddRange(list->GetAt(i), pins);
}

std::string Pin(const std::map<std::string, int>& registerMap, int port, int bit) {
  std::string text;
  pinmap::PortPinName(registerMap, port, bit, text);
  return text;
}

}  // namespace

int CollectAllChipPins(const char*, I_ChipObject* chip, std::vector<std::string>& pins) {
  pins.clear();
  I_ChipFeatureInfo* features = chip ? C_ChipInfoLoader::GetChipInterface4(chip) : nullptr;
  if (!features) return 0;
  AddList(features->GetAdcPorts(), pins);
  AddList(features->GetKeyInputPorts(), pins);
  AddList(features->GetKeyOutputPorts(), pins);
  AddList(features->GetOutputPorts(), pins);
  AddList(features->GetTriggerPorts(), pins);
  AddRange(features->GetIrTxPort(), pins);
  std::stable_sort(pins.begin(), pins.end());
  std::vector<std::string> unique;
  for (const std::string& p : pins) {
    // The sort is case-sensitive, so two spellings of a pin need not be neighbours and the whole
    // result is searched. Of PA.0 and pa.0 the upper-case one sorts first and is kept.
    const bool seen = std::any_of(unique.begin(), unique.end(),
                                  [&p](const std::string& u) { return strcasecmp(u.c_str(), p.c_str()) == 0; });
    if (!seen) unique.push_back(p);
  }
  pins.swap(unique);
  return static_cast<int>(pins.size());
}

void PrepareIoPageTables(C_TFWPinMappingPropertyPage720& page, const std::map<std::string, int>& registerMap,
                         I_KestrulInfoMgr2* info, IoPageTables& t) {
  page.BuildCandidateLists(&t.pinCount, &t.portNames);
  const auto append = [](std::vector<std::string>& to, const std::vector<std::string>& from) {
    to.insert(to.end(), from.begin(), from.end());
  };
  append(t.keyInputChoices, page.KeyInputCandidates());
  append(t.keyOutputChoices, page.KeyOutputCandidates());
  append(t.triggerChoices, page.TriggerCandidates());
  append(t.outputChoices, page.OutputCandidates());
  t.initValueChoices = {"0", "1"};
  if (t.pinCount < 1) {
    // The last output port runs from a higher to a lower bit, which gives no count of its own: the
    // grid then has a row for every bit a candidate uses.
    for (const auto* list : {&t.keyInputChoices, &t.keyOutputChoices, &t.triggerChoices, &t.outputChoices})
      for (const std::string& pin : *list) t.pinCount = std::max(t.pinCount, pinmap::SplitPin(pin).bit + 1);
  }
  // Without project information the choices, port names and pin count are still filled; only the
  // list texts stay empty.
  if (!info) return;

  const int inputs = info->GetKeyMatrixInputPinNum(), outputs = info->GetKeyMatrixOutputPinNum();
  std::string keys = "Out\\In\t";
  for (int j = 0; j < inputs; ++j) {
    int key = 0, port = 0, bit = 0;
    // Port and bit are packed words. The low 16 bits name the key's input pin, so the first
    // output's keys are enough to title every column.
    info->GetUserDefinedKeyMatrixInfo(j, &key, &port, &bit);
    keys += Pin(registerMap, port & 0xFFFF, bit & 0xFFFF) + "\t";
  }
  keys += "\n";
  for (int i = 0; i < outputs; ++i) {
    int key = 0, port = 0, bit = 0;
    // Keys are stored output by output: with 4 inputs, row 2 starts at index 8. The high 16 bits
    // name the output pin that the whole row shares.
    info->GetUserDefinedKeyMatrixInfo(i * inputs, &key, &port, &bit);
    keys += Pin(registerMap, (port >> 16) & 0xFFFF, (bit >> 16) & 0xFFFF);
    for (int j = 0; j < inputs; ++j) {
      info->GetUserDefinedKeyMatrixInfo(j + i * inputs, &key, &port, &bit);
      keys += "\tKEY" + std::to_string(key);
    }
    keys += "\n";
  }
  t.keyText = t.keyCopy = keys;

  const std::vector<std::string>& triggers = page.TriggerCandidates();
  for (int n = 0; n < info->GetDirectTriggerNum(); ++n) {
    int port = 0, bit = 0;
    std::string pin;
    if (info->GetUserDefinedDirectTriggerInfo(n, &port, &bit)) pin = Pin(registerMap, port, bit);
    // A stored trigger pin that the page does not offer is shown blank. Output pins below are
    // shown without this test.
    const bool candidate = !pin.empty() && std::find(triggers.begin(), triggers.end(), pin) != triggers.end();
    t.triggerText += "TG" + std::to_string(n + 1) + "\t" + (candidate ? pin : "") + "\n";
  }
  for (int k = 0; k < info->GetOutputPinNum(); ++k) {
    int flag = 0, port = 0, bit = 0;
    std::string pin;
    if (info->GetUserDefinedOutputPinInfoWithKeyOrder(k, &flag, &port, &bit)) pin = Pin(registerMap, port, bit);
    // The initial value is the inverse of the flag: 1 shows as "0", and 0 shows as "1".
    t.outputText += "OUT" + std::to_string(k + 1) + "\t" + pin + "\t" + (flag != 1 ? "1" : "0") + "\n";
  }
}
