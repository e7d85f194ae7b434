// A project whose information holds every part the request forms and the options file read.
#pragma once

#include "audio/resource_type.h"
#include "base/cu_element_list.h"
#include "project/kestrul_extend_info_mgr.h"
#include "project/kestrul_info_mgr.h"
#include "project/lumetra_pin_map_info_mgr.h"
#include "project/module_stat_info_mgr.h"
#include "project/synth_lib_config_info_mgr.h"

struct FeatureProject {
  C_ModuleStatInfoMgr mgr;
  C_KestrulExtendInfoMgr extend;
  I_KestrulInfoMgr2* script = nullptr;
  I_SynthLibConfigInfoMgr* synth = nullptr;
  I_LumetraPinMapInfoMgr* light = nullptr;
  tagLumetraPinCurveInfo curve{};

  FeatureProject() {
    mgr.SetExtendInfoAgent(&extend);
    void* p = nullptr;
    mgr.QueryPart(kPartKestrulInfo, &p);
    script = static_cast<I_KestrulInfoMgr2*>(p);
    mgr.QueryPart(kPartSynthLibConfig, &p);
    synth = static_cast<I_SynthLibConfigInfoMgr*>(p);
    mgr.QueryPart(kPartLumetraPinMap, &p);
    light = static_cast<I_LumetraPinMapInfoMgr*>(p);

    script->SetSpeakerTypeValue(0);             // PWM
    script->SetOptionalFunctionFlag(0x1011);    // user timer, external notes, FW IR
    script->SetSystemClockFrequency(4096000);
    script->SetUserDefinedPinInfo(1);  // the pins below are the user's own: the RAM generator keeps them
    C_CUElementList<unsigned long> ports, bits, orders;
    script->SetDirectTriggerNum(2);
    ports.Add(0), ports.Add(1), bits.Add(0), bits.Add(3);
    script->SetUserDefinedDirectTriggerInfo(&ports, &bits);
    // 4 rows on BP2.0-BP2.3, 5 columns on BP3.0-BP3.3 and BP4.0: pair c*4+r holds row r and column c.
    script->SetKeyMatrixInputPinNum(4);
    script->SetKeyMatrixOutputPinNum(5);
    ports.RemoveAll(), bits.RemoveAll();
    for (unsigned long k = 0; k < 20; ++k) {
      const unsigned long row = k % 4, column = k / 4;
      orders.Add(k);
      ports.Add(((column < 4 ? 3ul : 4ul) << 16) | 2ul);
      bits.Add(((column < 4 ? column : 0ul) << 16) | row);
    }
    script->SetUserDefinedKeyMatrixInfo(&orders, &ports, &bits);
    script->SetOutputPinNum(1);
    ports.RemoveAll(), bits.RemoveAll();
    ports.Add(5), bits.Add(1);
    script->SetUserDefinedOutputPinInfo(&ports, &bits);

    synth->SetChannelNum(2);
    for (const char* f : {"PCM", "Unknown", "ADPCM"}) synth->GetConfiguredFormatList()->Add(f);
    for (const char* r : {"6000", "8000", "10000", "12000", "16000", "20000", "22050", "24000"})
      synth->GetConfiguredSampleRateList()->Add(r);

    light->SetPinMap(0, 1, 2, 0, 0, 0, 0, &curve);  // no PWM
    light->SetPinMap(3, 2, 0, 2, 0, 0, 0, &curve);  // firmware PWM
    light->SetPinMap(5, 1, 3, 1, 0, 0, 0, &curve);  // hardware PWM: listed nowhere
    light->SetPinMap(6, 0, 1, 0, 0, 0, 0, &curve);
    for (int channel : {0, 3, 5, 6}) light->SetPinConvert(channel, 1);

    extend.SetMinNote(48);  // C5
    extend.SetMaxNote(83);  // B7

    AddResource("Hello", GetResourceTypeByExt(".WAV"), 100);
    AddResource("Bye", GetResourceTypeByExt(".WAV"), 20);
    AddResource("Tune", GetResourceTypeByExt(".MID"), 300);
  }
  ~FeatureProject() { mgr.TakeExtendInfoAgent(); }
  void AddResource(const char* name, DWORD type, int words) {
    I_PrjStatResInfo* r = mgr.AddResInfo(name, "Demo.asm", 1);
    r->SetType(static_cast<int>(type));
    r->SetRomSize(words);
  }
};
