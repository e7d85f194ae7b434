// C_LMTLevelCtrlCurve: every sample at the one level.
#include "lumetra/model/curves/lmt_level_ctrl_curve.h"

#include <new>

// Fills GetLength() values with the one value Out makes of the level; a clone is null when memory
// runs out.
void C_LMTLevelCtrlCurve::Generate(uint16_t* out) {
  uint32_t n = GetLength();
  uint16_t v = Out(m_level);
  for (uint32_t i = 0; i < n; ++i) out[i] = v;
}

void C_LMTLevelCtrlCurve::Clone(C_LMTUnitCtrlCurve** out) const {
  if (!out) return;
  auto* c = new (std::nothrow) C_LMTLevelCtrlCurve(start, end, m_level);
  if (c) CopyBaseTo(*c);
  *out = c;
}
