// C_BuildUtil::FillSynthConfigFromChip: channels, polyphony, RAM, capability and the channels' speech
// formats of a synthesis library, as the chip information describes it.
#include <strings.h>

#include "audio/resource_type.h"
#include "base/chip_info_loader.h"
#include "builder/build_util.h"
#include "project/synth_lib_config_info_mgr.h"

namespace {

// The first type of the table with the format name (the table is in ascending type order).
bool TypeOfFormatName(const char* name, E_ResType* out) {
  size_t count = 0;
  const S_ResourceType* table = GetResourceTypeTable(&count);
  for (size_t i = 0; name && table && i < count; ++i)
    if (strcasecmp(table[i].name, name) == 0) {
      *out = static_cast<E_ResType>(table[i].id);
      return true;
    }
  return false;
}

}  // namespace

int C_BuildUtil::FillSynthConfigFromChip(I_SynthLibConfigInfoMgr* config, const char* library) {
  if (!config || !library || !*library) return 0;
  C_ChipInfoLoader loader;
  loader.LoadFromModuleDirectory(m_hOwner);
  I_ChipInfoService* service = loader.GetService();
  I_ChipInfoObject* description = service ? service->GetInfoObject(library) : nullptr;
  if (!description) return 0;
  config->SetCapability(description->GetCapability());
  config->SetLibUsedRAM(static_cast<WORD>(description->GetRamBeforeUser()),
                        static_cast<WORD>(description->GetRamAfterUser()));
  config->SetStackUsedRAM(static_cast<WORD>(description->GetStackRam()));
  config->SetPolyphonyNum(static_cast<WORD>(description->GetPolyphony()));
  int channels = description->GetCount();
  config->SetChannelNum(static_cast<WORD>(channels));
  I_CUStringList* names = description->GetFormatNames();
  for (int c = 0; c < channels; ++c) {
    config->ClearSpeechFormats(c);
    for (int i = 0; names && i < names->GetCount(); ++i) {
      E_ResType type{};
      // A name the type table does not know adds nothing.
      if (TypeOfFormatName(names->GetAt(i), &type)) config->AddSpeechFormat(c, type);
    }
  }
  description->Release();
  return 1;
}
