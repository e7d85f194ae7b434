// The instrument-information object of the outside module CIns744x.dll ("GetInsInfo"), by operation number.
#pragma once

// Block kinds the module reports; the tests of operations 6 and 7 decide, not these values.
enum : int { kInsBlockCode = 1, kInsBlockAudio = 2 };
// Instrument kind of a wave table.
constexpr int kInsKindWaveTable = 2;
// Every name, label and equate line is read into a buffer of this size.
constexpr int kInsTextBufferSize = 64;

class I_InsInfo {
 public:
  virtual int Reserved0() { return 0; }
  virtual int Reserved1() { return 0; }
  virtual int Reserved2() { return 0; }
  // 3: equate line i into the buffer (64 bytes); the two middle values are the list selector.
  virtual int GetEquateLine(int index, int selector0, int selector1, char* buffer) = 0;
  virtual int Reserved4() { return 0; }
  virtual int Reserved5() { return 0; }
  virtual int IsCodeBlock(int kind) = 0;   // 6
  virtual int IsAudioBlock(int kind) = 0;  // 7
  virtual int Reserved8() { return 0; }
  virtual int Reserved9() { return 0; }
  virtual int Reserved10() { return 0; }
  virtual int Reserved11() { return 0; }
  virtual int Reserved12() { return 0; }
  virtual int Reserved13() { return 0; }
  virtual int Reserved14() { return 0; }
  virtual int Reserved15() { return 0; }
  virtual int Reserved16() { return 0; }
  virtual int Reserved17() { return 0; }
  virtual int Reserved18() { return 0; }
  virtual int Reserved19() { return 0; }
  virtual int Reserved20() { return 0; }
  virtual int GetValue() = 0;                             // 21
  virtual int GetKind() = 0;                              // 22: 2 = wave table
  virtual int GetChipName(char* buffer, int size) = 0;    // 23
  virtual int GetBlockCount() = 0;                        // 24
  virtual int Reserved25() { return 0; }
  virtual int Reserved26() { return 0; }
  // 27: block i: label into the buffer (64 bytes), a value and the size; answers the block's kind.
  virtual int GetBlock(int index, char* label, int* value, int* size) = 0;
  virtual int Reserved28() { return 0; }
  virtual int GetNameCount(int selector0, int selector1) = 0;  // 29: (1, 1) public names, (0, 1) equates
  virtual int GetName(int index, char* buffer, int selector0, int selector1) = 0;  // 30
  virtual void Release() = 0;                                                       // 31

 protected:
  virtual ~I_InsInfo() = default;
};

typedef int (*T_GetInsInfo)(const char* path, I_InsInfo** out);
