// The wizard's extended script-project information and its keys in section "KestrulInfo".
#include "wizard/service/wizard_extend_info.h"

#include <cstring>

#include "base/chip_prop_loader.h"
#include "base/cu_msg_handler.h"

namespace tfwizard {

namespace {
// Holds the wizard's extended project settings and exchanges some of them with an ini store. Save
// and Load cover the envelope file names, the octave and the note range; the option record,
// project value, storage pointer and chip name stay in memory. The chip name must be set before an
// option record, because it decides which bits are kept.
constexpr char kSection[] = "KestrulInfo";
}  // namespace

int C_KestrulExtendInfoMgr::QueryExtend(int id, void** out) {
  if (!out) return 0;
  // The cast matters: with two base classes the interface pointer can differ from this, and the
  // caller gets it back as a bare void pointer.
  if (id == 256) {
    *out = static_cast<I_KestrulExtendInfoMgr*>(this);
    return 1;
  }
  // Succeeds even while no storage settings were set, so the caller has to test the pointer as
  // well.
  if (id == 257) {
    *out = m_pStorageSettings;
    return 1;
  }
  *out = nullptr;
  return 0;
}

const char* C_KestrulExtendInfoMgr::GetEvpFile(unsigned index) {
  return index < m_evpFiles.size() ? m_evpFiles[index].GetString() : nullptr;
}

void C_KestrulExtendInfoMgr::SetEvpFile(unsigned index, const char* name) {
  if (index < m_evpFiles.size()) m_evpFiles[index].Assign(name);
}

// A null record still changes the project value and leaves the previous option bytes in place.
void C_KestrulExtendInfoMgr::SetProjectValueAndOptions(int value, const unsigned char* record) {
  m_projectValue = value;
  SetOptionRecord(record);
}

void C_KestrulExtendInfoMgr::SetOptionRecord(const unsigned char* record) {
  if (!record) return;
  // Without a chip name, or with an item that is not found, the K720 layout applies.
  I_ItemProperty* item = m_chipName.IsEmpty() ? nullptr : GetChipItemProperty(m_chipName.GetString());
  if (item && item->IsA("Q720")) {
    std::memcpy(m_optionRecord.data(), record, m_optionRecord.size());
    return;
  }
  // The K720 layout: byte 2 holds only LVRLvl (bit 7), byte 3 the pull strengths and PWMCK (bits
  // 2 to 6); the other bits of both are reserved and always 0.
  m_optionRecord.fill(0);
  m_optionRecord[0] = record[0];
  m_optionRecord[1] = record[1];
  m_optionRecord[2] = record[2] & 0x80;
  m_optionRecord[3] = record[3] & 0x7C;
  // Fills bytes 4 to 7; byte 8 stays 0, so this layout reads only 8 bytes of record where Q720
  // reads 9.
  std::memcpy(m_optionRecord.data() + 4, record + 4, 4);
}

// Stops at the first failed write, and the keys written before it are not undone.
int C_KestrulExtendInfoMgr::Save(I_CUIniFile* store) {
  if (!store) return 0;
  for (unsigned i = 0; i < m_evpFiles.size(); ++i) {
    C_CUString key;
    key.Format("EvpFile%02u", i);
    if (!store->SetString(kSection, key.GetString(), m_evpFiles[i].GetString(), 1, 0)) return 0;
  }
  if (!store->SetInt(kSection, "MiddleCOctave", m_middleCOctave, 1)) return 0;
  if (!store->SetInt(kSection, "MinNote", m_minNote, 1)) return 0;
  if (!store->SetInt(kSection, "MaxNote", m_maxNote, 1)) return 0;
  return 1;
}

int C_KestrulExtendInfoMgr::Load(I_CUIniFile* store) {
  // No store counts as success and keeps the current values, unlike in Save.
  if (!store) return 1;
  for (unsigned i = 0; i < m_evpFiles.size(); ++i) {
    C_CUString key;
    key.Format("EvpFile%02u", i);
    const char* value = store->GetString(kSection, key.GetString(), 1, kChannelOutputWindow);
    // A missing key empties the slot, so no name from an earlier project remains.
    m_evpFiles[i].Assign(value ? value : "");
  }
  m_middleCOctave = store->GetInt(kSection, "MiddleCOctave", 0);
  m_minNote = store->GetInt(kSection, "MinNote", -1);
  m_maxNote = store->GetInt(kSection, "MaxNote", -1);
  return 1;
}

}  // namespace tfwizard
