// Services of the "IO Mapping Setting" page that the "IO Settings" page uses without that page's
// window: every pin of the chip, and the texts and choices of the page's pin lists built from the
// stored user-defined pins.
#pragma once

#include <map>
#include <string>
#include <vector>

class I_ChipObject;
class I_KestrulInfoMgr2;
class C_TFWPinMappingPropertyPage720;

// Every "<port>.<bit>" of the chip's ADC, key-input, key-output, output, trigger and IR-transmitter
// ports, sorted, each pin once whatever its case. Returns the count.
int CollectAllChipPins(const char* chipName, I_ChipObject* chip, std::vector<std::string>& pins);

struct IoPageTables {
  std::string keyText, keyCopy;  // key name list and key debounce list content
  std::vector<std::string> keyInputChoices, keyOutputChoices;
  std::string triggerText;
  std::vector<std::string> triggerChoices;
  std::string outputText;
  std::vector<std::string> outputChoices, initValueChoices;
  std::vector<std::string> portNames;
  int pinCount = 0;
};
// Candidate lists of the page object (initialised, without window) and the list texts from the
// wizard's script-project information.
void PrepareIoPageTables(C_TFWPinMappingPropertyPage720& page, const std::map<std::string, int>& registerMap,
                         I_KestrulInfoMgr2* wizardInfo, IoPageTables& tables);
