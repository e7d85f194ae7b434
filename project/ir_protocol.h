// C_IRProtocol: one IR protocol description read from a ".ir" file, with its option checks.
#pragma once

#include <cstdint>
#include <vector>

#include "base/cu_string.h"
#include "project/sv_ir_options_ex_info_mgr.h"

// Timer codes: timer group in the high 16 bits.
enum : int32_t {
  // The low 16 bits number a timer within its group, so eTIMER_TMG1 (0x10001) is entry 1 of group
  // 1. For the FXF codes that number is a plain position 0, 1, 2, not the number in the name.
  eTIMER_TM0 = 0,
  eTIMER_TM1 = 1,
  eTIMER_TMG0 = 0x10000,
  eTIMER_TMG1 = 0x10001,
  eTIMER_FXF10 = 0x20000,
  eTIMER_FXF13 = 0x20001,
  eTIMER_FXF15 = 0x20002,
};

// Option list numbers.
enum : int {
  // These values index the m_options and m_defaults arrays of C_IRProtocol, so they must run from
  // 0 without gaps. A new list goes before kIROptListCount, which sizes both arrays and has to
  // grow with it.
  kIROptCarrierFreq = 0,
  kIROptTimerSelection = 1,
  kIROptModulation = 2,
  kIROptDataBit = 3,
  kIROptParityMethod = 4,
  kIROptCarrierTimerSelection = 5,
  kIROptTimerFrequency = 6,
  kIROptDeviation = 7,
  kIROptListCount = 8,
};

// Flags of UpdateTimerOptions and CheckBitFormat.
enum : int {
  // The two methods share this enum but not one bit space: 0x02 is both kIRTimerListChanged and
  // kIRBitAmbiguous. A result can only be read by knowing which method returned it.
  kIRTimerListChanged = 0x02,
  kIRFrequencyListChanged = 0x40,
  // Each CheckBitFormat flag is a single bit, so several findings fit in one result: 0x14 is
  // kIRBitShortOff with kIRBitHeaderTooShort.
  kIRBitUnknownCoding = 0x01,
  kIRBitAmbiguous = 0x02,
  kIRBitShortOff = 0x04,
  kIRBitTailerTooShort = 0x08,
  kIRBitHeaderTooShort = 0x10,
};

class I_IRProtocol {
 public:
  virtual void Release() = 0;
  virtual int Load(const char* path) = 0;
  virtual int ValidateOptions(IROptionsExRecord* record, int fix) = 0;
  virtual C_CUString GetFilePath() = 0;
  virtual int GetProtocolNumber() = 0;
  virtual int GetImplementationNumber() = 0;
  virtual C_CUString GetName() = 0;
  virtual uint16_t GetOptionCount(int list) = 0;
  virtual int GetOptionItem(int list, uint16_t item, C_CUString* text) = 0;
  virtual uint16_t GetDefaultOptionIndex(int list) = 0;
  // Returns nothing, so a caller gets no sign of whether the part was accepted.
  virtual void GetBitFormat(int part, uint32_t* carrierOn, uint32_t* carrierOff) = 0;
  virtual int SupportsCustomer(int customerId) = 0;
  virtual int UpdateTimerOptions(uint32_t clock, IROptionsExRecord* record) = 0;
  virtual int GetIsBitFormatEditable() = 0;
  virtual int CheckBitFormat(uint32_t clock, IROptionsExRecord* record) = 0;
  virtual int HasOptionValue(int value, int list) = 0;
  virtual int GetBitCodingType() = 0;
  virtual uint16_t GetPinCount(int list) = 0;
  virtual int GetPinItem(int list, uint16_t item, int* port, int* pin, C_CUString* text) = 0;
  virtual int GetDefaultPinItem(int list, int* port, int* pin, C_CUString* text) = 0;
  virtual ~I_IRProtocol() = default;
};

class C_IRProtocol final : public I_IRProtocol {
 public:
  struct OptionItem {
    int32_t value = 0;
    C_CUString text;
  };
  struct PinItem {
    int32_t port = 0, pin = 0;
    C_CUString text;
  };

  C_IRProtocol() = default;

  // The object deletes itself, so it must come from new, and the pointer is dead after the call.
  // Protocols obtained from C_IRProtocolInfoMgr belong to that manager, which makes this call
  // itself.
  void Release() override { delete this; }
  // The manager keeps a description only when this returns nonzero; after a zero result the object
  // is released.
  int Load(const char* path) override;
  int ValidateOptions(IROptionsExRecord* record, int fix) override;
  C_CUString GetFilePath() override { return m_filePath; }
  int GetProtocolNumber() override { return m_protocolNumber; }
  int GetImplementationNumber() override { return m_implementationNumber; }
  C_CUString GetName() override { return m_name; }
  uint16_t GetOptionCount(int list) override;
  int GetOptionItem(int list, uint16_t item, C_CUString* text) override;
  uint16_t GetDefaultOptionIndex(int list) override;
  void GetBitFormat(int part, uint32_t* carrierOn, uint32_t* carrierOff) override;
  int SupportsCustomer(int customerId) override;
  int UpdateTimerOptions(uint32_t clock, IROptionsExRecord* record) override;
  int GetIsBitFormatEditable() override { return m_bitFormatEditable; }
  int CheckBitFormat(uint32_t clock, IROptionsExRecord* record) override;
  int HasOptionValue(int value, int list) override;
  int GetBitCodingType() override { return m_bitCodingType; }
  uint16_t GetPinCount(int list) override;
  int GetPinItem(int list, uint16_t item, int* port, int* pin, C_CUString* text) override;
  int GetDefaultPinItem(int list, int* port, int* pin, C_CUString* text) override;

  // Frequency of a fast timer for a clock: clock / divisor when it divides evenly, else 0 (also for other timers).
  static uint32_t FastTimerFrequency(int32_t timer, uint32_t clock);

 private:
  int m_protocolNumber = 0;
  int m_implementationNumber = 0;
  C_CUString m_name;
  C_CUString m_filePath;
  std::vector<int32_t> m_customers;
  // One item list per option list number; m_defaults runs parallel to it and holds an item index,
  // not an item value.
  std::vector<OptionItem> m_options[kIROptListCount];
  uint16_t m_defaults[kIROptListCount] = {};
  // Pins have two lists of their own, so a pin list number is 0 or 1 and is unrelated to the
  // kIROpt numbers.
  std::vector<PinItem> m_pins[2];
  uint16_t m_defaultPins[2] = {};
  uint32_t m_bitFormat[4][2] = {};
  int m_bitFormatEditable = 0;
  std::vector<OptionItem> m_masterTimers;
  std::vector<OptionItem> m_freqTxOnly;
  std::vector<OptionItem> m_freqRxEnabled;
  // Both start at 0, which selects the first item of a list that has any.
  uint16_t m_defaultFreqTxOnly = 0, m_defaultFreqRxEnabled = 0;
  int m_bitCodingType = 0;
};
