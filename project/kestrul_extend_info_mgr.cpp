// C_KestrulExtendInfoMgr: envelope files, note range, option-byte copy and IR agent items.
#include "project/kestrul_extend_info_mgr.h"

#include <cstring>

#include "base/chip_prop_loader.h"
#include "base/cu_msg_handler.h"

namespace {
constexpr char kSection[] = "KestrulInfo";
// "IR Output On BP03" is bit 4 of option byte 0: set means the IR output is off.
constexpr unsigned char kIrOutputOffBit = 0x10;
}  // namespace

C_KestrulExtendInfoMgr::C_KestrulExtendInfoMgr() {
  uint32_t one = 1;
  // Bytes 4 to 7 start as a 32-bit 1 in the machine's byte order, and the other bytes stay zero.
  // memcpy avoids writing an integer through a byte pointer.
  std::memcpy(m_optionBytes.data() + 4, &one, sizeof one);
}

// The class has several base interfaces, each at its own address inside the object. The cast to
// the exact interface must come before the pointer becomes void*, and the caller must cast back to
// that same interface.
int C_KestrulExtendInfoMgr::QueryExtend(int id, void** out) {
  if (!out) return 0;
  if (id == kExtendPartInfo) {
    *out = static_cast<I_KestrulExtendInfoMgr*>(this);
    return 1;
  }
  if (id == kExtendPartAgent) {
    *out = static_cast<I_SvExtendInfoAgent*>(this);
    return 1;
  }
  *out = nullptr;
  return 0;
}

const char* C_KestrulExtendInfoMgr::GetEvpFile(unsigned index) {
  return index < kEvpFileCount ? m_evpFiles[index].GetString() : nullptr;
}

void C_KestrulExtendInfoMgr::SetEvpFile(unsigned index, const char* name) {
  if (index < kEvpFileCount) m_evpFiles[index].Assign(name);
}

// The store value is taken even when bytes is null; in that case the option bytes keep their old
// content.
void C_KestrulExtendInfoMgr::SetMaskOption(uint32_t store, const unsigned char* bytes) {
  m_maskOptionStore = store;
  SetOptionBytes(bytes);
}

void C_KestrulExtendInfoMgr::SetOptionBytes(const unsigned char* bytes) {
  if (!bytes) return;
  // The chip name decides how the bytes are copied, so SetChipName has to come first. With no
  // name, or a chip that is not found, the masked copy below is used.
  I_ItemProperty* chip = m_chipName.IsEmpty() ? nullptr : GetChipItemProperty(m_chipName.GetString());
  if (chip && chip->IsA("Q720")) {
    // This path reads nine bytes from the caller, while the masked copy reads only bytes 0 to 7.
    std::memcpy(m_optionBytes.data(), bytes, kOptionByteCount);
    return;
  }
  // Byte 8 is not copied below, so this clearing is what sets it to 0.
  m_optionBytes.fill(0);
  m_optionBytes[0] = bytes[0];
  m_optionBytes[1] = bytes[1];
  // Drops the top bit here and keeps just the low two bits of byte 3: 0xFF is stored as 0x7F and
  // 0x03.
  m_optionBytes[2] = bytes[2] & 0x7F;
  m_optionBytes[3] = bytes[3] & 0x03;
  std::memcpy(m_optionBytes.data() + 4, bytes + 4, 4);
}

int C_KestrulExtendInfoMgr::Save(I_CUIniFile* store) {
  if (!store) return 0;
  for (unsigned i = 0; i < kEvpFileCount; ++i) {
    C_CUString key;
    key.Format("EvpFile%02u", i);
    // The keys run from EvpFile00 to EvpFile15. A failed write ends the save, and keys written
    // before it stay in the store.
    if (!store->SetString(kSection, key.GetString(), m_evpFiles[i].GetString(), 1, 0)) return 0;
  }
  if (!store->SetInt(kSection, "MiddleCOctave", m_nMiddleCOctave, 1)) return 0;
  if (!store->SetInt(kSection, "MinNote", m_nMinNote, 1)) return 0;
  if (!store->SetInt(kSection, "MaxNote", m_nMaxNote, 1)) return 0;
  return 1;
}

int C_KestrulExtendInfoMgr::Load(I_CUIniFile* store) {
  if (!store) return 0;
  for (unsigned i = 0; i < kEvpFileCount; ++i) {
    C_CUString key;
    key.Format("EvpFile%02u", i);
    const char* value = store->GetString(kSection, key.GetString(), 1, kChannelOutputWindow);
    m_evpFiles[i].Assign(value ? value : "");
  }
  m_nMiddleCOctave = store->GetInt(kSection, "MiddleCOctave", 0);
  m_nMinNote = store->GetInt(kSection, "MinNote", -1);
  m_nMaxNote = store->GetInt(kSection, "MaxNote", -1);
  int subType = store->GetInt("Project", "ProjectSubType", 0);
  // Uses the current option bytes, so they must be set before Load. A set off bit wins over the
  // store; otherwise the IR output is on, except that sub-type 2 follows bit 0x1000 of
  // OptionalFunctionFlag. With sub-type 2, a flag value of 0x1800 gives 1 and 0x0800 gives 0.
  if (m_optionBytes[0] & kIrOutputOffBit) {
    m_bIrTransmitter = 0;
  } else if (subType != 2) {
    m_bIrTransmitter = 1;
  } else {
    m_bIrTransmitter = (store->GetInt(kSection, "OptionalFunctionFlag", 0) & 0x1000) ? 1 : 0;
  }
  // Each load switches the receiver off, so a caller that wants it on must call SetValue
  // afterwards. The receiver pin is left as it was.
  m_bIrReceiver = 0;
  return 1;
}

int C_KestrulExtendInfoMgr::GetValue(int item, int* out, int, int) {
  if (!out) return 0;
  switch (item) {
    case kAgentIrTransmitter:
      *out = m_bIrTransmitter;
      return 1;
    case kAgentIrReceiver:
      *out = m_bIrReceiver;
      return 1;
    case kAgentIrReceiverPin:
      *out = m_nIrReceiverPin;
      return 1;
    default:
      // An unhandled item leaves *out untouched, so the result must be tested before the value is
      // used.
      return 0;
  }
}

int C_KestrulExtendInfoMgr::SetValue(int item, int value, int) {
  switch (item) {
    case kAgentIrTransmitter:
      m_bIrTransmitter = value;
      return 1;
    case kAgentIrReceiver:
      m_bIrReceiver = value;
      return 1;
    case kAgentIrReceiverPin:
      m_nIrReceiverPin = value;
      return 1;
    default:
      return 0;
  }
}

void C_KestrulExtendInfoMgr::CopyExtendInfoItems(const C_KestrulExtendInfoMgr& other) {
  // GetValue is not const in the interface, hence the cast; it only reads the source.
  auto& source = const_cast<C_KestrulExtendInfoMgr&>(other);
  // Only these three items are copied. Envelope files, note range, option bytes and chip name stay
  // as they are in this object.
  for (int item : {kAgentIrTransmitter, kAgentIrReceiver, kAgentIrReceiverPin}) {
    int v = 0;
    if (source.GetValue(item, &v, 0, 0)) SetValue(item, v, 0);
  }
}
