// I_LumetraPinMapInfoMgr and C_LumetraPinMapInfoMgr: light/IO channels of the effect editor mapped to chip pins.
#pragma once

#include <cstdint>

#include "base/cu_ini_file.h"
#include "platform/core/wintypes.h"

#pragma pack(push, 1)
// Holds, for 32 channels, the chip port and pin a channel is mapped to, its PWM settings and a
// curve made of control points, together with figures that belong to the whole build, such as RAM
// use and PWM frequency. Callers work through the abstract interface: SetPinMap takes the settings
// and curve of one channel, and GetPinMap mirrors it with out parameters and a returned curve
// record. Save and Load exchange the state with an INI store. The build-wide figures are plain set
// and get pairs that do not affect one another, while the inline per-channel accessors check the
// channel number first.
struct tagLMTCurveCtrlPointInfo {
  int32_t x;
  uint8_t y;
};
// Curve record of one channel, handed out by pointer; the 32 records lie back to back.
struct tagLumetraPinCurveInfo {
  uint8_t mapEventIndex;
  uint16_t xResolution;
  uint8_t yResolution;
  uint8_t level;
  uint32_t pointCount;
  tagLMTCurveCtrlPointInfo* points;
};
#pragma pack(pop)
static_assert(sizeof(tagLMTCurveCtrlPointInfo) == 5, "control point is 5 bytes");
// Packing removes the padding, so the fields before the pointer take 1 + 2 + 1 + 1 + 4 = 9 bytes.
// The record is therefore 13 bytes with a 4-byte pointer and 17 with an 8-byte one, and a new
// field has to be counted here too.
static_assert(sizeof(tagLumetraPinCurveInfo) == 9 + sizeof(void*), "curve record: 14 bytes with 32-bit pointers");

// On the common C++ ABIs virtual slots follow the order of declaration. Moving or inserting a
// method shifts the later slots, so callers and implementations must be rebuilt together after
// such a change.
class I_LumetraPinMapInfoMgr {
 public:
  virtual int Save(I_CUIniFile* store) = 0;
  virtual int Load(I_CUIniFile* store) = 0;
  virtual int SetPinMap(int channel, WORD portIndex, BYTE portPinIndex, BYTE pwmType, BYTE stopValue, BYTE keepLevel,
                        int64_t multiPinValue, const tagLumetraPinCurveInfo* curve) = 0;
  virtual int SetPinMapByte(int channel, WORD portIndex, BYTE portPinIndex, BYTE pwmType, BYTE stopValue,
                            BYTE keepLevel, BYTE multiPinValue, const tagLumetraPinCurveInfo* curve) = 0;
  virtual tagLumetraPinCurveInfo* GetPinMap(int channel, WORD* portIndex, BYTE* portPinIndex, BYTE* pwmType,
                                            BYTE* stopValue, BYTE* keepLevel, int64_t* multiPinValue) = 0;
  virtual tagLumetraPinCurveInfo* GetPinMapByte(int channel, WORD* portIndex, BYTE* portPinIndex, BYTE* pwmType,
                                                BYTE* stopValue, BYTE* keepLevel, BYTE* multiPinValue) = 0;
  virtual tagLumetraPinCurveInfo* UpdateLevels() = 0;
  virtual void SetFirmwarePWMTimer(const char* text) = 0;
  virtual const char* GetFirmwarePWMTimer() = 0;
  virtual void SetFirmwarePWMFrequency(int v) = 0;
  virtual int GetFirmwarePWMFrequency() = 0;
  virtual void SetUsedRAMSize(WORD v) = 0;
  virtual WORD GetUsedRAMSize() = 0;
  virtual void SetUsedStackSize(WORD v) = 0;
  virtual WORD GetUsedStackSize() = 0;
  virtual void SetRuntimeValueF(int v) = 0;
  virtual int GetRuntimeValueF() = 0;
  virtual void SetRuntimeValueH(int v) = 0;
  virtual int GetRuntimeValueH() = 0;
  virtual void SetRuntimeValueI(int v) = 0;
  virtual int GetRuntimeValueI() = 0;
  virtual void SetRuntimeValueJ(int v) = 0;
  virtual int GetRuntimeValueJ() = 0;
  virtual void SetChannelValue(int channel, int v) = 0;
  virtual int GetChannelValue(int channel) = 0;
  virtual void SetRuntimeValueG(int v) = 0;
  virtual int GetRuntimeValueG() = 0;
  virtual void SetRuntimeValueK(int v) = 0;
  virtual int GetRuntimeValueK() = 0;
  virtual void SetRuntimeValueL(int v) = 0;
  virtual int GetRuntimeValueL() = 0;
  virtual void SetRuntimeValueM(int v) = 0;
  virtual int GetRuntimeValueM() = 0;
  virtual int GetConvertMethod() = 0;
  virtual void SetConvertMethod(int v) = 0;
  virtual void SetHWPwmClockSource(int v) = 0;
  virtual int GetHWPwmClockSource() = 0;
  virtual ~I_LumetraPinMapInfoMgr() = default;
  // A channel's "Pin%d_Convert" switch (0 for a channel outside 0..31).
  virtual int GetPinConvert(int channel) = 0;
  virtual void SetPinConvert(int channel, int on) = 0;
};

class C_LumetraPinMapInfoMgr final : public I_LumetraPinMapInfoMgr {
 public:
  // Sizes both per-channel arrays and is the upper bound in the inline range checks, so valid
  // channel numbers are 0 to 31.
  static constexpr int kChannels = 32;

  C_LumetraPinMapInfoMgr();
  ~C_LumetraPinMapInfoMgr() override;
  // A member-wise copy would duplicate the raw points pointers in m_curves and leave two managers
  // sharing the same control points.
  C_LumetraPinMapInfoMgr(const C_LumetraPinMapInfoMgr&) = delete;
  C_LumetraPinMapInfoMgr& operator=(const C_LumetraPinMapInfoMgr&) = delete;

  int Save(I_CUIniFile* store) override;
  int Load(I_CUIniFile* store) override;
  int SetPinMap(int channel, WORD portIndex, BYTE portPinIndex, BYTE pwmType, BYTE stopValue, BYTE keepLevel,
                int64_t multiPinValue, const tagLumetraPinCurveInfo* curve) override;
  int SetPinMapByte(int channel, WORD portIndex, BYTE portPinIndex, BYTE pwmType, BYTE stopValue, BYTE keepLevel,
                    BYTE multiPinValue, const tagLumetraPinCurveInfo* curve) override {
    // BYTE is unsigned, so the widening keeps the value: 200 arrives as 200 and 0xFF as 255, not
    // as a negative number. Both forms thus share one storing path.
    return SetPinMap(channel, portIndex, portPinIndex, pwmType, stopValue, keepLevel, static_cast<int64_t>(multiPinValue),
                     curve);
  }
  tagLumetraPinCurveInfo* GetPinMap(int channel, WORD* portIndex, BYTE* portPinIndex, BYTE* pwmType, BYTE* stopValue,
                                    BYTE* keepLevel, int64_t* multiPinValue) override;
  tagLumetraPinCurveInfo* GetPinMapByte(int channel, WORD* portIndex, BYTE* portPinIndex, BYTE* pwmType,
                                        BYTE* stopValue, BYTE* keepLevel, BYTE* multiPinValue) override;
  tagLumetraPinCurveInfo* UpdateLevels() override;
  void SetFirmwarePWMTimer(const char* text) override { m_pwmTimer.Assign(text); }
  // The pointer comes from m_pwmTimer, so a caller that needs the text beyond the next
  // SetFirmwarePWMTimer should take a copy.
  const char* GetFirmwarePWMTimer() override { return m_pwmTimer.GetString(); }
  void SetFirmwarePWMFrequency(int v) override { m_pwmFrequency = v; }
  int GetFirmwarePWMFrequency() override { return m_pwmFrequency; }
  // A WORD holds 0 to 65535. A larger int is reduced modulo 65536 at the call, so 65536 would be
  // stored as 0.
  void SetUsedRAMSize(WORD v) override { m_usedRam = v; }
  WORD GetUsedRAMSize() override { return m_usedRam; }
  void SetUsedStackSize(WORD v) override { m_usedStack = v; }
  WORD GetUsedStackSize() override { return m_usedStack; }
  void SetRuntimeValueF(int v) override { m_f = v; }
  int GetRuntimeValueF() override { return m_f; }
  void SetRuntimeValueH(int v) override { m_h = v; }
  int GetRuntimeValueH() override { return m_h; }
  void SetRuntimeValueI(int v) override { m_i = v; }
  int GetRuntimeValueI() override { return m_i; }
  void SetRuntimeValueJ(int v) override { m_j = v; }
  int GetRuntimeValueJ() override { return m_j; }
  void SetChannelValue(int channel, int v) override {
    // A channel outside 0..31 is ignored without any report to the caller.
    if (channel >= 0 && channel < kChannels) m_channels[channel].value = v;
  }
  int GetChannelValue(int channel) override {
    // An out-of-range channel reads as 0, which is also the initial value, so the result cannot
    // tell a bad channel number from an unset one.
    return channel >= 0 && channel < kChannels ? m_channels[channel].value : 0;
  }
  int GetPinConvert(int channel) override {
    return channel >= 0 && channel < kChannels ? m_channels[channel].convert : 0;
  }
  void SetPinConvert(int channel, int on) override {
    // Any non-zero input is stored as 1. Without this step the narrowing to BYTE would turn an
    // input such as 256 into 0 and switch the channel off.
    if (channel >= 0 && channel < kChannels) m_channels[channel].convert = on ? 1 : 0;
  }
  void SetRuntimeValueG(int v) override { m_g = v; }
  int GetRuntimeValueG() override { return m_g; }
  void SetRuntimeValueK(int v) override { m_k = v; }
  int GetRuntimeValueK() override { return m_k; }
  void SetRuntimeValueL(int v) override { m_l = v; }
  int GetRuntimeValueL() override { return m_l; }
  void SetRuntimeValueM(int v) override { m_m = v; }
  int GetRuntimeValueM() override { return m_m; }
  int GetConvertMethod() override { return m_convertMethod; }
  void SetConvertMethod(int v) override { m_convertMethod = v; }
  void SetHWPwmClockSource(int v) override { m_hwPwmClockSource = v; }
  int GetHWPwmClockSource() override { return m_hwPwmClockSource; }

 private:
  struct Channel {
    BYTE convert = 0;
    // 0xFFFF here and 255 below are the largest values their types hold, so a channel with its
    // initial values does not read as port 0, pin 0.
    WORD portIndex = 0xFFFF;
    BYTE portPinIndex = 255;
    BYTE pwmType = 0;
    BYTE stopValue = 0;
    BYTE keepLevel = 0;
    // Kept at the full 64 bits for SetPinMap; a value set through SetPinMapByte occupies just the
    // low 8 bits.
    int64_t multiPinValue = 0;
    int value = 0;
  };
  void SetPoints(int channel, const tagLMTCurveCtrlPointInfo* points, uint32_t count);

  Channel m_channels[kChannels];
  // Unlike Channel, the curve record has no default member values, so the constructor has to give
  // these entries their first contents, pointers included.
  tagLumetraPinCurveInfo m_curves[kChannels];
  C_CUString m_pwmTimer;
  int m_pwmFrequency = 50;
  WORD m_usedRam = 0, m_usedStack = 0;
  // Not all of these start at 0: m_g and m_l begin at 1 and m_m at 2, so a getter can return a
  // non-zero value before its setter was ever called.
  int m_f = 0, m_g = 1, m_h = 0, m_i = 0, m_j = 0, m_k = 0, m_l = 1, m_m = 2;
  int m_convertMethod = 1;
  int m_hwPwmClockSource = 3;
};
