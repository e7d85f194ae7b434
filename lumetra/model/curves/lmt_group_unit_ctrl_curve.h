// Colour groups: what the three pins of one colour light share (pins, range, colour entries, invert).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/cu_list.h"
#include "lumetra/model/curves/lmt_color_entry.h"

enum {
  LMT_GROUP_UNKNOWN = 0,
  LMT_GROUP_COLOR_FLYER = 1,
  LMT_GROUP_COLOR_ENVELOP = 2,
};

// The index among the first three pins that a pin has none.
#define LMT_NO_PIN_INDEX 255

class C_LMTGroupUnitCtrlCurve {
 public:
  C_LMTGroupUnitCtrlCurve(uint32_t startSample, uint32_t endSample) : start(startSample), end(endSample) {}
  C_LMTGroupUnitCtrlCurve(const C_LMTGroupUnitCtrlCurve&) = delete;
  C_LMTGroupUnitCtrlCurve& operator=(const C_LMTGroupUnitCtrlCurve&) = delete;
  virtual ~C_LMTGroupUnitCtrlCurve() = default;

  virtual int GetKind() const = 0;
  virtual void Clone(C_LMTGroupUnitCtrlCurve** out) const = 0;
  virtual void SetStart(uint32_t value) { start = value; }
  virtual void SetEnd(uint32_t value) { end = value; }
  virtual void Scale(double f);
  // Colour groups map their entry positions from one span onto another; 0 when a span is too short.
  virtual int RescaleColors(uint32_t, uint32_t, uint32_t, uint32_t) { return 0; }
  // Colour groups move to newStart, held to the limit; 0 when newStart is not below the limit.
  virtual int MoveTo(uint32_t, uint32_t) { return 0; }

  int GetPinIndex(uint8_t pin) const;
  void SetPins(int count, const uint8_t* pinNumbers);
  uint8_t GetPin(int index) const { return index >= 0 && index < 16 ? pins[index] : 0; }
  uint32_t GetStart() const { return start; }
  uint32_t GetEnd() const { return end; }
  uint8_t GetInvert() const { return invert; }
  void SetInvert(uint8_t value) { invert = value ? 1 : 0; }

  int32_t id = 0;
  uint8_t pinCount = 1;
  uint8_t pins[16] = {};

 protected:
  void CopyGroupTo(C_LMTGroupUnitCtrlCurve& other) const;

  uint32_t start;
  uint32_t end;
  uint8_t invert = 0;
};

template <>
struct CU_ListIDTraits<C_LMTGroupUnitCtrlCurve> {
  static int Get(const C_LMTGroupUnitCtrlCurve* g) { return g->id; }
  static void Set(C_LMTGroupUnitCtrlCurve* g, int value) { g->id = value; }
};

// What the colour-flyer and colour-envelope groups share: their colour entries.
class C_LMTGroupColorCtrlCurve : public C_LMTGroupUnitCtrlCurve {
 public:
  C_LMTGroupColorCtrlCurve(uint32_t start, uint32_t end) : C_LMTGroupUnitCtrlCurve(start, end) { pinCount = 3; }
  void Scale(double f) override;
  int RescaleColors(uint32_t oldFirst, uint32_t oldLast, uint32_t newFirst, uint32_t newLast) override;

  // Replaces the entries by a copy.
  void SetColors(int count, const tagLMTColorEntry* entries);
  const tagLMTColorEntry* GetColors(uint32_t* count) const {
    if (count) *count = static_cast<uint32_t>(m_colors.size());
    return m_colors.empty() ? nullptr : m_colors.data();
  }
  uint32_t GetColorCount() const { return static_cast<uint32_t>(m_colors.size()); }
  const std::vector<tagLMTColorEntry>& Colors() const { return m_colors; }

 protected:
  std::vector<tagLMTColorEntry> m_colors;
};

class C_LMTGroupColorFlyerCtrlCurve final : public C_LMTGroupColorCtrlCurve {
 public:
  C_LMTGroupColorFlyerCtrlCurve(uint32_t start, uint32_t end) : C_LMTGroupColorCtrlCurve(start, end) {}
  int GetKind() const override { return LMT_GROUP_COLOR_FLYER; }
  // A copy when the group has at least two entries, else none.
  void Clone(C_LMTGroupUnitCtrlCurve** out) const override;
  // Cuts the entries at the limit, interpolating the one that passes it.
  int MoveTo(uint32_t newStart, uint32_t limit) override;
};

class C_LMTGroupColorEnvelopCtrlCurve final : public C_LMTGroupColorCtrlCurve {
 public:
  C_LMTGroupColorEnvelopCtrlCurve(uint32_t start, uint32_t end) : C_LMTGroupColorCtrlCurve(start, end) {}
  int GetKind() const override { return LMT_GROUP_COLOR_ENVELOP; }
  void Clone(C_LMTGroupUnitCtrlCurve** out) const override;
  // Squeezes the entries into the range left below the limit.
  int MoveTo(uint32_t newStart, uint32_t limit) override;
};

// Stands in for a group record of an unknown kind so that later groups keep their indices.
class C_LMTGroupUnknownCtrlCurve final : public C_LMTGroupUnitCtrlCurve {
 public:
  C_LMTGroupUnknownCtrlCurve(uint32_t start, uint32_t end) : C_LMTGroupUnitCtrlCurve(start, end) {}
  int GetKind() const override { return LMT_GROUP_UNKNOWN; }
  void Clone(C_LMTGroupUnitCtrlCurve** out) const override;
};
