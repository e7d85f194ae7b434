// The outside equation parser modules ("CreateInstance", "GetCompleteEquation"), by operation number.
#pragma once

// Declares the binary contract with a parser module loaded at run time. A creator function yields
// a parser, which takes settings and a chip name, parses a text and hands out a results object,
// whose entries are then read by index. Calls are bound by vtable position, so the declaration
// order here must match the module's.
class I_EquationItemList;

// One parsed entry of an equation.
class I_EquParsedEntry {
 public:
  virtual int Reserved0() { return 0; }
  // Compare only the low byte: 0x0201 & 0xFF is 1, so that value is a silence entry too.
  virtual int GetKind() = 0;                // 1: low byte 1 = silence entry
  virtual const char* GetName() = 0;        // 2
  virtual int GetRepeatCount() = 0;         // 3
  virtual const char* GetChannel() = 0;     // 4
  virtual int GetLeftVolume() = 0;          // 5
  virtual int GetRightVolume() = 0;         // 6
  virtual int GetSampleRate() = 0;          // 7
  virtual int GetSilenceLength() = 0;       // 8
  virtual int GetFormat() = 0;              // 9
  virtual int GetLeftPan() = 0;             // 10
  virtual int GetRightPan() = 0;            // 11
  virtual int GetVolume() = 0;              // 12
  virtual int GetValue13() = 0;             // 13
  virtual int GetValue14() = 0;             // 14
  virtual int Reserved15() { return 0; }
  virtual int Reserved16() { return 0; }
  virtual int GetTempo() = 0;               // 17

 protected:
  // Protected, so callers cannot delete an entry; with no Release here either, they only borrow
  // it. Declared last because a virtual destructor takes vtable space and would shift the numbered
  // operations.
  virtual ~I_EquParsedEntry() = default;
};

class I_EquParseResults {
 public:
  virtual void Release() = 0;                        // 0
  virtual int GetCount() = 0;                        // 1
  virtual I_EquParsedEntry* GetEntry(int index) = 0;  // 2

 protected:
  virtual ~I_EquParseResults() = default;
};

class I_EquParser {
 public:
  virtual void Release() = 0;                         // 0
  virtual unsigned char Parse(const char* text) = 0;  // 1: nonzero on success
  virtual void SetSetting2(int v) = 0;                // 2
  virtual void SetSetting3(int v) = 0;                // 3
  // Holds slot 4; without it SetSetting5 would move from slot 5 to 4 and calls would reach the
  // wrong operation.
  virtual int Reserved4() { return 0; }
  virtual void SetSetting5(int v) = 0;                // 5
  virtual void SetSetting6(int v) = 0;                // 6
  virtual int Reserved7() { return 0; }
  virtual int Reserved8() { return 0; }
  virtual int Reserved9() { return 0; }
  virtual int Reserved10() { return 0; }
  virtual int Reserved11() { return 0; }
  virtual I_EquParseResults* GetResults() = 0;  // 12: the caller releases it
  virtual int Reserved13() { return 0; }
  virtual int Reserved14() { return 0; }
  virtual void SetChipName(const char* chip) = 0;  // 15

 protected:
  virtual ~I_EquParser() = default;
};

typedef I_EquParser* (*T_CreateEquParser)();
typedef int (*T_GetCompleteEquation)(I_EquationItemList* list);
