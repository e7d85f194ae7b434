// Curve and colour-group records: sizes, writers, and readers that accept the older, shorter records.
#pragma once

#include <cstddef>
#include <cstdint>

#include "audio/byte_order.h"
#include "lumetra/model/curves/lmt_group_pin_ctrl_curve.h"
#include "lumetra/model/curves/lmt_pwm_pin_ctrl_curve.h"
#include "lumetra/model/curves/lmt_unit_ctrl_curve.h"

enum {
  LMT_RECORD_OK = 0,
  LMT_RECORD_REFUSED = 1,    // the pin's add operation refused the curve, or memory ran out
  LMT_RECORD_TRUNCATED = 3,  // the record's size is impossible or reaches past the bytes given
};

#define LMT_SHORT_HEADER_SIZE 12
#define LMT_LONG_HEADER_SIZE 32

// What a reader needs to know of the sound the records are read into.
struct S_LMTRecordContext {
  uint32_t sampleCount = 0;
  uint32_t sampleRate = 0;
  const int16_t* samples = nullptr;
  bool scale = false;
  double factor = 1.0;
  C_LMTGroupPinCtrlCurve* groups = nullptr;
  int pin = 0;  // the number of the pin the records are read into (colour curves keep it)
};

// The record size of a curve the program made; an unknown kind throws std::logic_error
// ("Unknow Curve Type : %d(%s:%d)").
uint32_t GetCurveRecordSize(const C_LMTUnitCtrlCurve& curve);
// Appends the curve's record (GetCurveRecordSize bytes).
void WriteCurveRecord(const C_LMTUnitCtrlCurve& curve, LeWriter& out);
// Reads the record at `record` (at most `available` bytes) and appends its curve to the pin.
// *consumed is the record size (0 when truncated). Out-of-range and unknown records are skipped with 0.
int ReadCurveRecord(C_LMTPwmPinCtrlCurve& pin, const uint8_t* record, size_t available,
                    const S_LMTRecordContext& context, size_t* consumed);

// 8n + 18 for colour groups; an unknown group is kept as an 18-byte record of kind 0 without entries.
uint32_t GetGroupRecordSize(const C_LMTGroupUnitCtrlCurve& group);
void WriteGroupRecord(const C_LMTGroupUnitCtrlCurve& group, LeWriter& out);
int ReadGroupRecord(C_LMTGroupPinCtrlCurve& groups, const uint8_t* record, size_t available,
                    const S_LMTRecordContext& context, size_t* consumed);
