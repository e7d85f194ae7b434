// Light/IO pin map: per-channel pin, PWM and curve values in "LumetraPinMapInfo".
#include "project/lumetra_pin_map_info_mgr.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Keeps pin, PWM and curve settings for a fixed number of light channels and stores them as
// numbered keys in one ini section. Each channel has an entry in two parallel arrays, one for pin
// values and one for the curve, whose point array is owned here and replaced through SetPoints.
// Save writes the full set only for channels flagged for conversion, while Load reads every
// channel and falls back to defaults. A curve's level is not stored, so UpdateLevels has to run
// after Load for it to match the PWM types.
const char kSection[] = "LumetraPinMapInfo";

// Save and Load both build their key names here, which keeps them in step: channel 3 with
// "XResolution" gives "Pin3_XResolution". After a change of format, values in existing stores are
// no longer found.
C_CUString PinKey(const char* name, int channel) {
  C_CUString k;
  k.Format("Pin%d_%s", channel, name);
  return k;
}

C_CUString PointKey(int channel, int point, const char* axis) {
  C_CUString k;
  k.Format("Pin%d_AdjustCurveCtrlPoint%d_%s", channel, point, axis);
  return k;
}

}  // namespace

C_LumetraPinMapInfoMgr::C_LumetraPinMapInfoMgr() {
  // Zeroing leaves every points pointer null, which SetPoints and the destructor rely on when they
  // call delete[]. The level of 1 is the one UpdateLevels gives to pwmType 0.
  std::memset(m_curves, 0, sizeof m_curves);
  for (auto& c : m_curves) c.level = 1;
}

C_LumetraPinMapInfoMgr::~C_LumetraPinMapInfoMgr() {
  for (auto& c : m_curves) delete[] c.points;
}

void C_LumetraPinMapInfoMgr::SetPoints(int channel, const tagLMTCurveCtrlPointInfo* points, uint32_t count) {
  tagLumetraPinCurveInfo& c = m_curves[channel];
  // The old array is released before the new one is filled, so points must not refer to this
  // channel's own array. Clearing the pointer at once keeps it from dangling if the allocation
  // throws.
  delete[] c.points;
  c.points = nullptr;
  c.pointCount = count;
  if (count == 0) return;
  c.points = new tagLMTCurveCtrlPointInfo[count];
  if (points)
    std::memcpy(c.points, points, sizeof(tagLMTCurveCtrlPointInfo) * count);
  else
    std::memset(c.points, 0, sizeof(tagLMTCurveCtrlPointInfo) * count);
}

int C_LumetraPinMapInfoMgr::SetPinMap(int channel, WORD portIndex, BYTE portPinIndex, BYTE pwmType, BYTE stopValue,
                                      BYTE keepLevel, int64_t multiPinValue, const tagLumetraPinCurveInfo* curve) {
  // A rejected call changes nothing, as the checks come before the first write.
  if (channel < 0 || channel >= kChannels || !curve) return 0;
  Channel& ch = m_channels[channel];
  ch.portIndex = portIndex;
  ch.portPinIndex = portPinIndex;
  ch.pwmType = pwmType;
  ch.stopValue = stopValue;
  ch.keepLevel = keepLevel;
  ch.multiPinValue = multiPinValue;
  tagLumetraPinCurveInfo& c = m_curves[channel];
  // Fields are copied one at a time because assigning the whole struct would overwrite c.points,
  // losing the owned array and sharing the caller's.
  c.mapEventIndex = curve->mapEventIndex;
  c.xResolution = curve->xResolution;
  c.yResolution = curve->yResolution;
  c.level = curve->level;
  // A count without points gives zeroed points rather than a read through a null pointer.
  SetPoints(channel, curve->points, curve->points ? curve->pointCount : 0);
  return 1;
}

// The result points into m_curves, not to a copy. Its points array is freed by the next SetPinMap
// or Load that reaches this channel, so callers must not keep that pointer.
tagLumetraPinCurveInfo* C_LumetraPinMapInfoMgr::GetPinMap(int channel, WORD* portIndex, BYTE* portPinIndex,
                                                          BYTE* pwmType, BYTE* stopValue, BYTE* keepLevel,
                                                          int64_t* multiPinValue) {
  if (channel < 0 || channel >= kChannels) return nullptr;
  const Channel& ch = m_channels[channel];
  if (portIndex) *portIndex = ch.portIndex;
  if (portPinIndex) *portPinIndex = ch.portPinIndex;
  if (pwmType) *pwmType = ch.pwmType;
  if (stopValue) *stopValue = ch.stopValue;
  if (keepLevel) *keepLevel = ch.keepLevel;
  if (multiPinValue) *multiPinValue = ch.multiPinValue;
  return &m_curves[channel];
}

tagLumetraPinCurveInfo* C_LumetraPinMapInfoMgr::GetPinMapByte(int channel, WORD* portIndex, BYTE* portPinIndex,
                                                              BYTE* pwmType, BYTE* stopValue, BYTE* keepLevel,
                                                              BYTE* multiPinValue) {
  int64_t v = 0;
  tagLumetraPinCurveInfo* r = GetPinMap(channel, portIndex, portPinIndex, pwmType, stopValue, keepLevel, &v);
  // Only the low byte survives: 300 (0x12C) comes out as 44 (0x2C).
  if (r && multiPinValue) *multiPinValue = static_cast<BYTE>(v & 0xFF);
  return r;
}

tagLumetraPinCurveInfo* C_LumetraPinMapInfoMgr::UpdateLevels() {
  // Channels of pwmType 2 share one level, the highest yResolution among them: with 10 and 64,
  // both get 64. The maximum must be known before a level is written, hence the separate first
  // pass.
  BYTE m = 0;
  for (int i = 0; i < kChannels; ++i)
    if (m_channels[i].pwmType == 2 && m_curves[i].yResolution > m) m = m_curves[i].yResolution;
  for (int i = 0; i < kChannels; ++i) {
    switch (m_channels[i].pwmType) {
      case 0: m_curves[i].level = 1; break;
      case 1: m_curves[i].level = 255; break;
      case 2: m_curves[i].level = m; break;
      default: break;
    }
  }
  return &m_curves[0];
}

// Stops at the first refused write and returns 0; keys already written are not taken back.
int C_LumetraPinMapInfoMgr::Save(I_CUIniFile* s) {
  if (!s) return 0;
  const char* sec = kSection;
  auto put = [&](const C_CUString& key, int v) { return s->SetInt(sec, key.GetString(), v, 1); };
  for (int i = 0; i < kChannels; ++i) {
    const Channel& ch = m_channels[i];
    const tagLumetraPinCurveInfo& c = m_curves[i];
    if (!put(PinKey("Convert", i), ch.convert)) return 0;
    // An unconverted channel writes its flag alone. Keys left in the same store by an earlier save
    // are not erased here, and Load still reads them.
    if (!ch.convert) continue;
    // The value is 64 bits wide and goes out as text, since put takes an int. The longest result,
    // -9223372036854775808, needs 20 characters and the terminator.
    char multi[32];
    std::snprintf(multi, sizeof multi, "%" PRId64, ch.multiPinValue);
    if (!put(PinKey("OutPortIndex", i), ch.portIndex) || !put(PinKey("OutPortPinIndex", i), ch.portPinIndex) ||
        !put(PinKey("OutPinPWMType", i), ch.pwmType) || !put(PinKey("OutPinStopValue", i), ch.stopValue) ||
        !put(PinKey("OutPinKeepLevel", i), ch.keepLevel) ||
        !s->SetString(sec, PinKey("OutPinMultiPinValue", i).GetString(), multi, 1, 0) ||
        !put(PinKey("MapEventIndex", i), c.mapEventIndex) || !put(PinKey("XResolution", i), c.xResolution) ||
        !put(PinKey("YResolution", i), c.yResolution) ||
        !put(PinKey("AdjustCurveCtrlPointNum", i), static_cast<int>(c.pointCount)))
      return 0;
    for (uint32_t j = 0; j < c.pointCount && c.points; ++j)
      if (!put(PointKey(i, static_cast<int>(j), "X"), c.points[j].x) ||
          !put(PointKey(i, static_cast<int>(j), "Y"), c.points[j].y))
        return 0;
  }
  if (!s->SetString(sec, "FirmwarePWMTimer", m_pwmTimer.GetString(), 1, 0)) return 0;
  if (!s->SetInt(sec, "FirmwarePWMFrequency", m_pwmFrequency, 1) || !s->SetInt(sec, "UsedRAMSize", m_usedRam, 1) ||
      !s->SetInt(sec, "UsedStackSize", m_usedStack, 1) || !s->SetInt(sec, "LMTConvertMethod", m_convertMethod, 1) ||
      !s->SetInt(sec, "HWPwmClockSource", m_hwPwmClockSource, 1))
    return 0;
  return 1;
}

int C_LumetraPinMapInfoMgr::Load(I_CUIniFile* s) {
  if (!s) return 0;
  const char* sec = kSection;
  auto get = [&](const C_CUString& key, int def) { return s->GetInt(sec, key.GetString(), def); };
  for (int i = 0; i < kChannels; ++i) {
    Channel& ch = m_channels[i];
    tagLumetraPinCurveInfo& c = m_curves[i];
    ch.convert = static_cast<BYTE>(get(PinKey("Convert", i), 0));
    ch.portIndex = static_cast<WORD>(get(PinKey("OutPortIndex", i), 0));
    ch.portPinIndex = static_cast<BYTE>(get(PinKey("OutPortPinIndex", i), 0));
    ch.pwmType = static_cast<BYTE>(get(PinKey("OutPinPWMType", i), 0));
    ch.stopValue = static_cast<BYTE>(get(PinKey("OutPinStopValue", i), 0));
    ch.keepLevel = static_cast<BYTE>(get(PinKey("OutPinKeepLevel", i), 0));
    const char* multi = s->GetString(sec, PinKey("OutPinMultiPinValue", i).GetString(), 0, 0);
    ch.multiPinValue = multi ? std::strtoll(multi, nullptr, 10) : 0;
    c.mapEventIndex = static_cast<BYTE>(get(PinKey("MapEventIndex", i), 0));
    c.xResolution = static_cast<WORD>(get(PinKey("XResolution", i), 0));
    c.yResolution = static_cast<BYTE>(get(PinKey("YResolution", i), 0));
    // The count is read as 16-bit unsigned, which also bounds what a damaged store can ask for.
    uint32_t count = static_cast<WORD>(get(PinKey("AdjustCurveCtrlPointNum", i), 0));
    // A null source gives count zeroed points, so the loop below can write each index without a
    // null check.
    SetPoints(i, nullptr, count);
    for (uint32_t j = 0; j < count; ++j) {
      c.points[j].x = get(PointKey(i, static_cast<int>(j), "X"), 0);
      c.points[j].y = static_cast<uint8_t>(get(PointKey(i, static_cast<int>(j), "Y"), 0));
    }
  }
  const char* timer = s->GetString(sec, "FirmwarePWMTimer", 0, 0);
  m_pwmTimer.Assign(timer ? timer : "");
  // A store without these keys gives 50 for the frequency, 1 for the convert method and 3 for the
  // clock source, while the RAM and stack sizes fall back to 0.
  m_pwmFrequency = s->GetInt(sec, "FirmwarePWMFrequency", 50);
  m_usedRam = static_cast<WORD>(s->GetInt(sec, "UsedRAMSize", 0));
  m_usedStack = static_cast<WORD>(s->GetInt(sec, "UsedStackSize", 0));
  m_convertMethod = s->GetInt(sec, "LMTConvertMethod", 1);
  m_hwPwmClockSource = s->GetInt(sec, "HWPwmClockSource", 3);
  return 1;
}
