// IROptionsExRecord and C_SvIROptionsExInfoMgr: the extended IR options of a script project and their tick conversions.
#pragma once

#include <cstdint>

#include "base/cu_ini_file.h"

// 23 signed 32-bit values, copied as one block; the field order is shared with the protocol checks.
struct IROptionsExRecord {
  int32_t dataBit;
  int32_t timerSelection;
  int32_t carrierFreq;
  int32_t parityMethod;
  // The load default 3 sets both bits, while a new manager starts at 0 with neither used.
  int32_t transceiver;  // bit 0 transmitter used, bit 1 receiver used
  int32_t carrierTimerSelection;
  int32_t modulation;
  // On and off times are in microseconds, the unit UsToTicks expects; the four pairs from here to
  // the tailer are handled alike.
  int32_t headOn, headOff;
  int32_t data0On, data0Off;
  int32_t data1On, data1Off;
  int32_t tailerOn, tailerOff;
  int32_t protocolNumber;
  int32_t implementationNumber;
  // In hertz. While it is 0, the tick results are 0 too, because each time is multiplied by it.
  int32_t timerFrequency;
  // 20 gives the factors 1.2 and 0.8 in Scaled; the constructor's 100 gives 2.0 and 0.0, so the
  // minimum ticks become 0.
  int32_t deviation;  // percent
  // Both pin pairs are -1 after construction and 0 after loading a store without their keys, so
  // the two cases can be told apart.
  int32_t txPort, txPin;
  int32_t rxPort, rxPin;
};
// Catches a field that is added, removed or widened, but not two fields swapped: the order has to
// be kept by hand because it is shared.
static_assert(sizeof(IROptionsExRecord) == 23 * 4, "23 signed 32-bit values");

// Access to the extended IR options without the concrete class. The order of the virtual methods
// fixes their vtable slots, so callers must be rebuilt after a method is inserted or moved. The
// public virtual destructor lets an owner delete the object through this interface.
class I_SvIROptionsExInfoMgr {
 public:
  virtual void Assign(const IROptionsExRecord* source) = 0;
  virtual void Load(I_CUIniFile* store) = 0;
  virtual void Save(I_CUIniFile* store) = 0;
  virtual void CopyTo(IROptionsExRecord* destination) = 0;
  virtual void CopyFrom(const IROptionsExRecord* source) = 0;
  virtual int IsTransmitterUsed() = 0;
  virtual int IsReceiverUsed() = 0;
  virtual int GetDataBit() = 0;
  virtual int GetTimerSelection() = 0;
  virtual int GetCarrierFreq() = 0;
  virtual int GetProtocolNumber() = 0;
  virtual int GetImplementationNumber() = 0;
  virtual int GetParityMethod() = 0;
  virtual int GetCarrierTimerSelection() = 0;
  virtual int GetModulation() = 0;
  // The GetBitFormat group gives the stored microseconds; the Ticks methods further down give the
  // same pairs converted with the timer frequency.
  virtual void GetBitFormatHead(int* on, int* off) = 0;
  virtual void GetBitFormatData0(int* on, int* off) = 0;
  virtual void GetBitFormatData1(int* on, int* off) = 0;
  virtual void GetBitFormatTailer(int* on, int* off) = 0;
  virtual int GetTimerFrequency() = 0;
  virtual int GetBitFormatDeviation() = 0;
  virtual void GetTxPin(int* port, int* pin) = 0;
  virtual void GetRxPin(int* port, int* pin) = 0;
  virtual void GetHeadTicks(int* on, int* off) = 0;
  virtual void GetData0Ticks(int* on, int* off) = 0;
  virtual void GetData1Ticks(int* on, int* off) = 0;
  virtual void GetTailerTicks(int* on, int* off) = 0;
  // The Max and Min methods widen or narrow the ticks by the deviation and also return the scaled
  // length of on and off together, so a caller can test the parts or the whole.
  virtual int GetHeadTicksMax(int* on, int* off) = 0;
  virtual int GetHeadTicksMin(int* on, int* off) = 0;
  virtual int GetData0TicksMax(int* on, int* off) = 0;
  virtual int GetData0TicksMin(int* on, int* off) = 0;
  virtual int GetData1TicksMax(int* on, int* off) = 0;
  virtual int GetData1TicksMin(int* on, int* off) = 0;
  virtual int GetTailerTicksMax(int* on, int* off) = 0;
  virtual int GetTailerTicksMin(int* on, int* off) = 0;
  virtual ~I_SvIROptionsExInfoMgr() = default;
};

// Holds one record by value and answers from it, so a copy taken with CopyTo does not change when
// the manager is loaded again. The getters pass the values on without range checks; -1 and 0 reach
// the caller as they are stored.
class C_SvIROptionsExInfoMgr final : public I_SvIROptionsExInfoMgr {
 public:
  C_SvIROptionsExInfoMgr();

  // Microseconds to ticks at frequency hz, rounded; the product is formed in 64 bits.
  static int UsToTicks(int us, int hz);

  // Does the same as CopyFrom, including ignoring a null source.
  void Assign(const IROptionsExRecord* source) override { CopyFrom(source); }
  void Load(I_CUIniFile* store) override;
  void Save(I_CUIniFile* store) override;
  // Copies the whole block at once; a null destination is skipped.
  void CopyTo(IROptionsExRecord* destination) override {
    if (destination) *destination = m_rec;
  }
  // Replaces the whole record, pins and timer frequency included, so later tick results use the
  // new values. A null source keeps the old record.
  void CopyFrom(const IROptionsExRecord* source) override {
    if (source) m_rec = *source;
  }
  int IsTransmitterUsed() override { return m_rec.transceiver & 1; }
  // The shift brings bit 1 down so that the result is 0 or 1: a transceiver value of 2 gives 1
  // here and 0 for the transmitter.
  int IsReceiverUsed() override { return (m_rec.transceiver >> 1) & 1; }
  int GetDataBit() override { return m_rec.dataBit; }
  int GetTimerSelection() override { return m_rec.timerSelection; }
  int GetCarrierFreq() override { return m_rec.carrierFreq; }
  int GetProtocolNumber() override { return m_rec.protocolNumber; }
  int GetImplementationNumber() override { return m_rec.implementationNumber; }
  int GetParityMethod() override { return m_rec.parityMethod; }
  int GetCarrierTimerSelection() override { return m_rec.carrierTimerSelection; }
  int GetModulation() override { return m_rec.modulation; }
  void GetBitFormatHead(int* on, int* off) override { Pair(m_rec.headOn, m_rec.headOff, on, off); }
  void GetBitFormatData0(int* on, int* off) override { Pair(m_rec.data0On, m_rec.data0Off, on, off); }
  void GetBitFormatData1(int* on, int* off) override { Pair(m_rec.data1On, m_rec.data1Off, on, off); }
  void GetBitFormatTailer(int* on, int* off) override { Pair(m_rec.tailerOn, m_rec.tailerOff, on, off); }
  int GetTimerFrequency() override { return m_rec.timerFrequency; }
  int GetBitFormatDeviation() override { return m_rec.deviation; }
  void GetTxPin(int* port, int* pin) override { Pair(m_rec.txPort, m_rec.txPin, port, pin); }
  void GetRxPin(int* port, int* pin) override { Pair(m_rec.rxPort, m_rec.rxPin, port, pin); }
  void GetHeadTicks(int* on, int* off) override { Ticks(m_rec.headOn, m_rec.headOff, on, off); }
  void GetData0Ticks(int* on, int* off) override { Ticks(m_rec.data0On, m_rec.data0Off, on, off); }
  void GetData1Ticks(int* on, int* off) override { Ticks(m_rec.data1On, m_rec.data1Off, on, off); }
  void GetTailerTicks(int* on, int* off) override { Ticks(m_rec.tailerOn, m_rec.tailerOff, on, off); }
  int GetHeadTicksMax(int* on, int* off) override { return Scaled(m_rec.headOn, m_rec.headOff, true, on, off); }
  int GetHeadTicksMin(int* on, int* off) override { return Scaled(m_rec.headOn, m_rec.headOff, false, on, off); }
  int GetData0TicksMax(int* on, int* off) override { return Scaled(m_rec.data0On, m_rec.data0Off, true, on, off); }
  int GetData0TicksMin(int* on, int* off) override { return Scaled(m_rec.data0On, m_rec.data0Off, false, on, off); }
  int GetData1TicksMax(int* on, int* off) override { return Scaled(m_rec.data1On, m_rec.data1Off, true, on, off); }
  int GetData1TicksMin(int* on, int* off) override { return Scaled(m_rec.data1On, m_rec.data1Off, false, on, off); }
  int GetTailerTicksMax(int* on, int* off) override {
    return Scaled(m_rec.tailerOn, m_rec.tailerOff, true, on, off);
  }
  int GetTailerTicksMin(int* on, int* off) override {
    return Scaled(m_rec.tailerOn, m_rec.tailerOff, false, on, off);
  }

 private:
  // Either pointer may be null, so a caller can ask for just one half of a pair.
  static void Pair(int a, int b, int* outA, int* outB) {
    if (outA) *outA = a;
    if (outB) *outB = b;
  }
  // On and off are rounded separately, so their sum can differ from the rounded whole. At 38000
  // Hz, 560 us and 560 us give 21 + 21 = 42, while 1120 us alone gives 43.
  void Ticks(int on, int off, int* outOn, int* outOff) const {
    Pair(UsToTicks(on, m_rec.timerFrequency), UsToTicks(off, m_rec.timerFrequency), outOn, outOff);
  }
  int Scaled(int on, int off, bool max, int* outOn, int* outOff) const;

  // The only state of the class; tick values are not cached, so nothing has to be refreshed when
  // it changes.
  IROptionsExRecord m_rec;
};
