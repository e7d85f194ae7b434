// The curve payload: the byte image of the curve agent's pins, curves and colour groups ("WIO" header, pin table, blocks, groups).
#pragma once

#include <cstddef>
#include <cstdint>

#include "lumetra/model/curves/lmt_ctrl_curve_agent.h"

#define LMT_PAYLOAD_HEADER_SIZE 32
#define LMT_PAYLOAD_PIN_HEADER_SIZE 3
#define LMT_PAYLOAD_VERSION 1
// Shown when a pin table entry or a block points outside the payload.
#define LMT_PAYLOAD_ABNORMAL_TEXT "Detect file data position abnormal."

enum {
  LMT_PAYLOAD_OK = 0,
  LMT_PAYLOAD_NO_MEMORY = 1,
  LMT_PAYLOAD_BAD_ARGUMENT = 2,
  LMT_PAYLOAD_REJECTED = 6,
};

// Which curves a payload holds. The document form ("WIOD") holds every pin and curve and always
// declares 32 pin blocks; the clipboard form holds only the blocks it writes.
struct S_LMTPayloadFilter {
  bool documentForm = false;
  bool selectedCurvesOnly = false;
  bool selectedPinsOnly = false;
  bool asPointLists = false;  // each pin becomes one point-list curve of its rendered levels over first..last
  int64_t first = 0;
  int64_t last = 0;

  static S_LMTPayloadFilter Document() {
    S_LMTPayloadFilter f;
    f.documentForm = true;
    return f;
  }
};

// Total payload size, or 0 when no pin has a block (then nothing is written). Keeps the layout in the agent.
uint32_t ComputeLayout(C_LMTCtrlCurveAgent& agent, const S_LMTPayloadFilter& filter);
// Writes the payload into a zero-filled buffer of the size ComputeLayout gave for the same filter;
// 0, 2 when the buffer is too small, 1 when memory runs out.
int Serialize(C_LMTCtrlCurveAgent& agent, uint8_t* buffer, uint32_t size, const S_LMTPayloadFilter& filter);
// Appends the payload's groups and curves to the agent (pins keep what they hold) and re-renders the pins
// with curves. No byte past `length` is read: a table entry or block outside the payload shows the
// abnormal-position box and ends the reading of pins (result 0, *abnormal set). A payload shorter than
// its header gives 6; a refused curve or group ends the reading with the record reader's code.
int Deserialize(C_LMTCtrlCurveAgent& agent, const uint8_t* payload, bool markPinsSelected, bool scale, double f,
                uint32_t length, bool* abnormal = nullptr);
