// Extended IR options: defaults, "SvIROptionsEx" keys and microsecond-to-tick conversions.
#include "project/sv_ir_options_ex_info_mgr.h"

#include <cstddef>

namespace {

// Keeps the extended IR record in step with an ini section and turns its microsecond times into
// timer ticks. Load and Save walk one table of keys and byte offsets, so a key added there is both
// read and written. The tick results are computed on demand from the record's timer frequency and
// deviation, so they follow the last Load or CopyFrom.
const char kSection[] = "SvIROptionsEx";

struct KeyDef {
  const char* key;
  size_t offset;
  int loadDefault;
};

#define IRX(key, field, def) {key, offsetof(IROptionsExRecord, field), def}
// In the order the store is read and written.
const KeyDef kKeys[] = {
    IRX("IRTransceiver", transceiver, 3),
    IRX("DataBit", dataBit, 0),
    IRX("TimerSelection", timerSelection, -1),
    IRX("CarrierFreq", carrierFreq, 0),
    IRX("ParityMethod", parityMethod, -1),
    IRX("Protocol_OVX", protocolNumber, 0),
    IRX("Protocol_Implementation", implementationNumber, -1),
    IRX("CarrierTimerSelection", carrierTimerSelection, -1),
    IRX("Modulation", modulation, 0),
    IRX("BitFormatHeadNsCarry", headOn, 0),
    IRX("BitFormatHeadNsNonCarry", headOff, 0),
    IRX("BitFormatData0NsCarry", data0On, 0),
    IRX("BitFormatData0NsNonCarry", data0Off, 0),
    IRX("BitFormatData1NsCarry", data1On, 0),
    IRX("BitFormatData1NsNonCarry", data1Off, 0),
    IRX("BitFormatTailerNsCarry", tailerOn, 0),
    IRX("BitFormatTailerNsNonCarry", tailerOff, 0),
    IRX("TimerFrequency", timerFrequency, 0),
    IRX("BitFormatDeviationPercentage", deviation, 0),
    IRX("TxPort", txPort, 0),
    IRX("TxPin", txPin, 0),
    IRX("RxPort", rxPort, 0),
    IRX("RxPin", rxPin, 0),
};
#undef IRX

// Reads the bytes at the offset as an int32_t, which holds only while each record member has that
// type.
int32_t& Field(IROptionsExRecord& r, size_t offset) {
  return *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(&r) + offset);
}

}  // namespace

// These are the values before a Load; a key missing in the store gives the table's default
// instead, for example deviation 0 rather than 100.
C_SvIROptionsExInfoMgr::C_SvIROptionsExInfoMgr() : m_rec{} {
  m_rec.timerSelection = -1;
  m_rec.parityMethod = -1;
  m_rec.carrierTimerSelection = -1;
  m_rec.implementationNumber = -1;
  m_rec.deviation = 100;
  m_rec.txPort = m_rec.txPin = m_rec.rxPort = m_rec.rxPin = -1;
}

int C_SvIROptionsExInfoMgr::UsToTicks(int us, int hz) {
  // The product is taken in 64 bits: in 32 bits a 120 ms time at 38 kHz already wraps.
  int64_t p = static_cast<int64_t>(us) * hz;
  // Adding 0.5 before the cut rounds non-negative times: 560 us at 38000 Hz is 21.28, so 21.
  return static_cast<int>(static_cast<double>(p) / 1000000.0 + 0.5);
}

// Each half is cut after scaling, but the returned total is scaled from the unscaled sum and can
// be one higher. With 342 and 171 ticks and deviation 20, the minimum gives 273 and 136 but
// returns 410.
int C_SvIROptionsExInfoMgr::Scaled(int on, int off, bool max, int* outOn, int* outOff) const {
  double p = static_cast<unsigned>(m_rec.deviation) / 100.0;
  double factor = max ? 1.0 + p : 1.0 - p;
  int a = UsToTicks(on, m_rec.timerFrequency), b = UsToTicks(off, m_rec.timerFrequency);
  Pair(static_cast<int>(a * factor), static_cast<int>(b * factor), outOn, outOff);
  return static_cast<int>((static_cast<double>(a) + b) * factor);
}

// A null store leaves the record as it was.
void C_SvIROptionsExInfoMgr::Load(I_CUIniFile* store) {
  if (!store) return;
  for (const KeyDef& k : kKeys) Field(m_rec, k.offset) = store->GetInt(kSection, k.key, k.loadDefault);
}

void C_SvIROptionsExInfoMgr::Save(I_CUIniFile* store) {
  if (!store) return;
  for (const KeyDef& k : kKeys) store->SetInt(kSection, k.key, Field(m_rec, k.offset), 1);
}
