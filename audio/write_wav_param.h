// The settings that format writers read when a sound is saved.
#pragma once

#include <cstdint>

#include "platform/core/wintypes.h"

// Carries save settings as plain values that are stored without range checks and copied with the
// object. The target format and the silence setting have flags telling whether they were set; the
// other settings just hold their defaults until changed. Reset returns the object to the state of
// a new one.
class C_WriteWavParam {
 public:
  C_WriteWavParam() = default;
  C_WriteWavParam(const C_WriteWavParam&) = default;
  C_WriteWavParam& operator=(const C_WriteWavParam&) = default;
  virtual ~C_WriteWavParam() = default;

  // Assigning a new object restores the member initializers, flags included, so a new field needs
  // only its initializer to take part.
  virtual void Reset() { *this = C_WriteWavParam(); }
  virtual void SetTargetFormat(WORD bits, WORD containerBits, BOOL isSigned);
  // Stays true after SetTargetFormat until Reset, even when the values set were zeros.
  virtual BOOL HasTargetFormat() const { return m_targetFormatSet; }
  virtual void GetTargetFormat(WORD* bits, WORD* containerBits, BOOL* isSigned) const;
  virtual void SetAdpcmFlags(DWORD flags) { m_adpcmFlags = flags; }
  virtual DWORD GetAdpcmFlags() const { return m_adpcmFlags; }
  virtual void SetSilenceSetting(DWORD minimumLength, DWORD threshold);
  // Tells a chosen setting of 0 and 0 apart from none at all.
  virtual BOOL HasSilenceSetting() const { return m_silenceSet; }
  virtual void GetSilenceSetting(DWORD* minimumLength, DWORD* threshold) const;
  virtual void SetCodecMode(DWORD mode) { m_codecMode = mode; }
  virtual DWORD GetCodecMode() const { return m_codecMode; }
  virtual void SetNscSwitch(DWORD value) { m_nscSwitch = value; }
  virtual DWORD GetNscSwitch() const { return m_nscSwitch; }
  virtual void SetNscSettingA(DWORD value) { m_nscSettingA = value; }
  virtual DWORD GetNscSettingA() const { return m_nscSettingA; }
  virtual void SetReservedValue(DWORD value) { m_reserved = value; }
  virtual DWORD GetReservedValue() const { return m_reserved; }
  // Keeps only the low 8 bits: 0x101 is stored as 1.
  virtual void SetNveMode(DWORD value) { m_nveMode = static_cast<BYTE>(value); }
  virtual BYTE GetNveMode() const { return m_nveMode; }
  // Keeps only the low 16 bits, as the next two setters do: 70000 is stored as 4464.
  virtual void SetNveResult1(DWORD value) { m_nveResult[0] = static_cast<WORD>(value); }
  virtual WORD GetNveResult1() const { return m_nveResult[0]; }
  virtual void SetNveResult2(DWORD value) { m_nveResult[1] = static_cast<WORD>(value); }
  virtual WORD GetNveResult2() const { return m_nveResult[1]; }
  virtual void SetNveResult3(DWORD value) { m_nveResult[2] = static_cast<WORD>(value); }
  virtual WORD GetNveResult3() const { return m_nveResult[2]; }
  virtual void SetNscSettingB(DWORD value) { m_nscSettingB = value; }
  virtual DWORD GetNscSettingB() const { return m_nscSettingB; }
  virtual void SetEventMethod(DWORD method) { m_eventMethod = method; }
  virtual DWORD GetEventMethod() const { return m_eventMethod; }

 private:
  // These three are set together and count as chosen only while m_targetFormatSet is 1.
  WORD m_targetBits = 0;
  WORD m_targetContainerBits = 0;
  BOOL m_targetSigned = 0;
  DWORD m_adpcmFlags = 0;
  DWORD m_silenceMinLength = 0;
  DWORD m_silenceThreshold = 0;
  DWORD m_codecMode = 0;
  BOOL m_targetFormatSet = 0;
  BOOL m_silenceSet = 0;
  DWORD m_nscSwitch = 0;
  DWORD m_nscSettingA = 0;
  DWORD m_reserved = 0;
  BYTE m_nveMode = 0;
  // Starts at 100 rather than 0, so a zero here was set by a caller.
  WORD m_nveResult[3] = {100, 100, 100};
  DWORD m_nscSettingB = 0;
  // Starts at 1, unlike the other DWORD settings, which start at 0.
  DWORD m_eventMethod = 1;
};
