// Pin allocation: every requested pin function gets a concrete pin, by the family's group rules.
#include <algorithm>
#include <vector>

#include "wizard/model/pin_mapping.h"

// Hands out chip pins to the functions a project asks for by writing usage bits into m_usage.
// AllocatePins or AllocatePinsCompact clears the maps, lets Prepare mark reserved and fixed pins,
// then runs the stages: ADC, mode, keys and triggers, and last outputs with meters. Stages walk
// the port ranges of their kind and, where group rules apply, take a pin only if its group holds
// compatible uses; the ordinary searches may then fall back on fixed pins. Stages see each other
// only through m_usage, so their order decides who gets a contested pin, and a failure leaves
// earlier marks in place.
int C_TFPinMapping::IsGroupCompatible(int pin, int g, int mask) {
  if (g < 1) return 0;
  // Groups are aligned blocks of g pins: pin 6 with g = 4 belongs to pins 4 to 7. The block is cut
  // off at the last pin of the chip.
  int start = pin - (pin % g);
  for (int p = start; p < start + g && p < GetPinCount(); ++p) {
    int u = m_usage[static_cast<size_t>(p)];
    // One shared bit is enough to be compatible. kUseFixed is in neither class mask, so a group
    // that still holds a fixed pin is refused to inputs and outputs alike.
    if (u != 0 && !(u & mask)) return 0;
  }
  return 1;
}

int C_TFPinMapping::IsGroupEmpty(int pin, int g) {
  if (g < 1) return 0;
  int start = pin - (pin % g);
  for (int p = start; p < start + g && p < GetPinCount(); ++p)
    if (m_usage[static_cast<size_t>(p)] != 0) return 0;
  return 1;
}

// Ports are matched by name, ignoring case, not by pin index. Strict mode answers 0 because fixed
// pins are not to be used then.
int C_TFPinMapping::IsFixedPort(I_ChipPortRange* range) {
  if (m_strict || !range || !m_pIo) return 0;
  I_ChipPortList* fixed = m_pIo->GetFixedPinRanges();
  if (!fixed) return 0;
  C_CUString name(range->GetName());
  for (int i = 0; i < fixed->GetCount(); ++i) {
    I_ChipPortRange* f = fixed->GetAt(i);
    if (f && name.CompareNoCase(f->GetName()) == 0) return 1;
  }
  return 0;
}

// For the families named here the result depends only on the range, so callers can feed the
// returned size back in for the next range; other chips keep g unchanged.
int C_TFPinMapping::AdjustGroupSize(int g, int firstPin, int lastPin) {
  int lo = std::min(firstPin, lastPin), hi = std::max(firstPin, lastPin);
  bool high = lo > 23 && hi < 32;
  // Q722L has to be tested before the shorter prefix Q722, which would match it too.
  if (PrefixIs("Q745") || PrefixIs("Q722L")) return high ? 2 : 4;
  if (PrefixIs("Q722")) {
    if (high) return 2;
    // Plain Q722 groups by four only in ranges inside pins 16 to 23; a range of pins 8 to 15 gets
    // size 1, so each pin stands alone.
    if (lo < 16 || hi > 23) return 1;
    return 4;
  }
  return g;
}

// Fixed pins given out as a last resort on the position-rule families: positions 0 and 1 always,
// position 2 when the next pin has a neighbour usage, position 3 when the previous one has.
int C_TFPinMapping::PositionAllows(int pin, int nextMask, int prevMask, bool pos2Free) {
  // Position 2 looks up and position 3 looks down, so the two upper pins of a block vouch for each
  // other: pin 6 checks pin 7, and pin 7 checks pin 6.
  int pos = pin % 4;
  if (pos == 0 || pos == 1) return 1;
  if (pos == 2) return pos2Free || (pin + 1 < GetPinCount() && (GetUsage(pin + 1) & nextMask)) ? 1 : 0;
  return pin > 0 && (GetUsage(pin - 1) & prevMask) ? 1 : 0;
}

int C_TFPinMapping::AllocatePins(int, int, int strict, int keysFirst) {
  // Must be set before Prepare, which marks fixed pins only when strict is off, and before the
  // stages, which read it to decide on their fallback.
  m_strict = strict;
  std::fill(m_usage.begin(), m_usage.end(), 0);
  std::fill(m_lock.begin(), m_lock.end(), 0);
  // Group sizes below 1 would break the pin % g arithmetic of the stages. A model without a chip
  // also ends here, before m_pIo is used.
  if (m_usage.empty() || !m_pPorts || m_pPorts->GetGroupSize() < 1 || m_pPorts->GetOutputGroupSize() < 1) return 0;
  Prepare();
  if (!AllocateAdcPins()) return 0;
  if (!AllocateModePins(1)) return 0;
  // Whichever of keys and triggers runs first gets the first choice of input pins, and of the
  // fixed pins as well.
  if (keysFirst) {
    if (!AllocateKeyInputs() || !AllocateKeyOutputs() || !AllocateTriggers(0, 1)) return 0;
  } else {
    if (!AllocateTriggers(0, 1) || !AllocateKeyInputs() || !AllocateKeyOutputs()) return 0;
  }
  return AllocateOutputPins();
}

// With keysFirst set, the compact key searches run for every chip family; without it this is plain
// AllocatePins.
int C_TFPinMapping::AllocatePinsCompact(int a, int b, int strict, int keysFirst) {
  if (!keysFirst) return AllocatePins(a, b, strict, keysFirst);
  m_strict = strict;
  std::fill(m_usage.begin(), m_usage.end(), 0);
  std::fill(m_lock.begin(), m_lock.end(), 0);
  if (m_usage.empty() || !m_pPorts || m_pPorts->GetGroupSize() < 1 || m_pPorts->GetOutputGroupSize() < 1) return 0;
  Prepare();
  if (!AllocateAdcPins() || !AllocateModePins(1)) return 0;
  if (!AllocateCompactKeyInputs() || !AllocateCompactKeyOutputs() || !AllocateTriggers(0, 1)) return 0;
  return AllocateOutputPins();
}

int C_TFPinMapping::AllocateAdcPins() {
  int n = Adcs();
  I_ChipPortList* list = m_pIo->GetAdcPorts();
  for (int i = 0; list && n > 0 && i < list->GetCount(); ++i) {
    C_TFPinRangeWalk w(list->GetAt(i));
    for (int k = 0; k < w.Count() && n > 0; ++k) {
      int pin = w.Pin(k);
      // Only reserved pins are refused. ADC pins may therefore take over a fixed pin even in the
      // first walk, and no group test is made.
      if (GetUsage(pin) != kUseReserved) {
        SetUsage(pin, kUseAdc);
        --n;
      }
    }
  }
  return n <= 0 ? 1 : 0;
}

// Lowers n by the pins it places. A result of 1 does not mean that all were placed, so callers
// must look at n; 0 is returned only for triggers on a position-rule family.
int C_TFPinMapping::ModeOrTriggerPass(bool preferredOnly, int usage, int& n) {
  I_ChipPortList* list = m_pIo->GetTriggerPorts();
  if (!list) return 1;
  int g = m_pPorts->GetGroupSize();
  auto inPass = [&](I_ChipPortRange* r) { return r && (!preferredOnly || r->IsPreferred() == 1); };
  for (int i = 0; i < list->GetCount() && n > 0; ++i) {
    I_ChipPortRange* r = list->GetAt(i);
    if (!inPass(r)) continue;
    g = AdjustGroupSize(g, r->GetFirstPin(), r->GetLastPin());
    int fixedPort = usage == kUseTrigger ? IsFixedPort(r) : 0;
    C_TFPinRangeWalk w(r);
    for (int k = 0; k < w.Count() && n > 0; ++k) {
      int pin = w.Pin(k);
      if (GetUsage(pin) != 0) continue;
      if (usage == kUseMode) {
        // A mode pin has to be the first of its group; the remaining pins may be free or hold key
        // input, trigger or ADC uses.
        if (pin % g != 0) continue;
        bool ok = true;
        for (int p = pin + 1; p < pin + g && p < GetPinCount(); ++p) {
          int u = GetUsage(p);
          if (u != 0 && !(u & kModeGroupMask)) ok = false;
        }
        if (!ok) continue;
        SetUsage(pin, kUseMode);
        --n;
      } else {
        if (!IsGroupCompatible(pin, g, kInputClass)) continue;
        int target = pin;
        // The last trigger would otherwise open an empty group for a single pin. On a port that
        // also has fixed pins it goes to the first fixed pin instead, or stays here if none is
        // left.
        if (fixedPort && n == 1 && pin % g == 0 && IsGroupEmpty(pin, g)) {
          for (int p = 0; p < GetPinCount(); ++p)
            if (GetUsage(p) == kUseFixed) {
              target = p;
              break;
            }
        }
        SetUsage(target, kUseTrigger);
        --n;
      }
    }
  }
  if (m_strict) return 1;
  // For a mode pin, another mode pin does not count as a suitable neighbour; for a trigger it
  // does.
  int nextMask = usage == kUseMode ? (kUseKeyInput | kUseTrigger | kUseFixed)
                                   : (kUseKeyInput | kUseMode | kUseTrigger | kUseFixed);
  // The ranges only decide whether and how often the scan runs: it covers all fixed pins of the
  // chip, inside the range or not.
  for (int i = 0; i < list->GetCount() && n > 0; ++i) {
    if (!inPass(list->GetAt(i))) continue;
    for (int pin = 0; pin < GetPinCount() && n > 0; ++pin) {
      if (GetUsage(pin) != kUseFixed) continue;
      if (IsPositionRuleFamily()) {
        // More than four triggers left over fail at once, and AllocateTriggers then gives up
        // without trying its second pass.
        if (usage == kUseTrigger && n > 4) return 0;
        if (!PositionAllows(pin, nextMask, nextMask, false)) continue;
      }
      SetUsage(pin, usage);
      --n;
    }
  }
  return 1;
}

int C_TFPinMapping::AllocateModePins(int preferredFirst) {
  int n = Modes();
  if (n <= 0) return 1;
  // The pass result can be ignored because it is always 1 for modes; n carries the outcome. Fixed
  // pins are already used in the preferred pass, before other ranges get their turn.
  if (preferredFirst) ModeOrTriggerPass(true, kUseMode, n);
  if (n > 0) ModeOrTriggerPass(false, kUseMode, n);
  return n <= 0 ? 1 : 0;
}

int C_TFPinMapping::AllocateTriggers(int, int preferredFirst) {
  int n = Triggers();
  if (n <= 0) return 1;
  if (preferredFirst && !ModeOrTriggerPass(true, kUseTrigger, n)) return 0;
  if (n > 0 && !ModeOrTriggerPass(false, kUseTrigger, n)) return 0;
  return n <= 0 ? 1 : 0;
}

int C_TFPinMapping::AllocateKeyInputs() {
  int n = Inputs();
  if (n <= 0) return 1;
  if (IsK720Family(true)) return AllocateCompactKeyInputs();
  I_ChipPortList* list = m_pIo->GetKeyInputPorts();
  int g = m_pPorts->GetGroupSize();
  for (int i = 0; list && i < list->GetCount() && n > 0; ++i) {
    I_ChipPortRange* r = list->GetAt(i);
    if (!r) continue;
    int fixedPort = IsFixedPort(r);
    g = AdjustGroupSize(g, r->GetFirstPin(), r->GetLastPin());
    C_TFPinRangeWalk w(r);
    for (int k = 0; k < w.Count() && n > 0; ++k) {
      int pin = w.Pin(k);
      if (GetUsage(pin) != 0 || !IsGroupCompatible(pin, g, kInputClass)) continue;
      int target = pin;
      // Same rule as for triggers: a single remaining input does not open an empty group while a
      // fixed pin can take it.
      if (fixedPort && n == 1 && pin % g == 0 && IsGroupEmpty(pin, g)) {
        for (int p = 0; p < GetPinCount(); ++p)
          if (GetUsage(p) == kUseFixed) {
            target = p;
            break;
          }
      }
      SetUsage(target, kUseKeyInput);
      --n;
    }
  }
  if (m_strict || n <= 0) return n <= 0 ? 1 : 0;
  return PlaceKeysOnFixedPins(n, kUseKeyInput, kUseKeyInput | kUseMode | kUseTrigger);
}

int C_TFPinMapping::AllocateKeyOutputs() {
  int n = Outputs();
  if (n <= 0) return 1;
  if (IsK720Family(true)) return AllocateCompactKeyOutputs();
  I_ChipPortList* list = m_pIo->GetKeyOutputPorts();
  int g = m_pPorts->GetGroupSize();
  for (int i = 0; list && i < list->GetCount() && n > 0; ++i) {
    I_ChipPortRange* r = list->GetAt(i);
    if (!r) continue;
    g = AdjustGroupSize(g, r->GetFirstPin(), r->GetLastPin());
    C_TFPinRangeWalk w(r);
    for (int k = 0; k < w.Count() && n > 0; ++k) {
      int pin = w.Pin(k);
      // The output class includes reserved pins, so a key output may share a group with a pin
      // reserved for a chip function, which a key input may not.
      if (GetUsage(pin) != 0 || !IsGroupCompatible(pin, g, kOutputClass)) continue;
      SetUsage(pin, kUseKeyOutput);
      --n;
    }
  }
  if (m_strict || n <= 0) return n <= 0 ? 1 : 0;
  return PlaceKeysOnFixedPins(n, kUseKeyOutput, kUseKeyOutput | kUseOutput | kUseFixed);
}

int C_TFPinMapping::PlaceKeysOnFixedPins(int n, int usage, int near) {
  if (!IsPositionRuleFamily()) {
    for (int pin = 0; pin < GetPinCount() && n > 0; ++pin)
      if (GetUsage(pin) == kUseFixed) {
        SetUsage(pin, usage);
        --n;
      }
    return n <= 0 ? 1 : 0;
  }
  if (n > 4) return 0;
  // A single key may take position 2 without a neighbour; position 3 still needs a near pin below
  // it.
  if (n == 1) {
    for (int pin = 0; pin < GetPinCount() && n > 0; ++pin) {
      if (GetUsage(pin) != kUseFixed || !PositionAllows(pin, 0, near, true)) continue;
      SetUsage(pin, usage);
      --n;
    }
  } else {
    // Several go downwards from the top, each beside a pin of its kind or another fixed pin.
    for (int pin = GetPinCount() - 1; pin >= 0 && n > 0; --pin) {
      // With fixed pins 4 to 7 and n = 2, pin 7 is accepted because pin 6 is fixed, then pin 6
      // because pin 7 now holds the same kind of key.
      if (GetUsage(pin) != kUseFixed || !PositionAllows(pin, near | kUseFixed, near | kUseFixed, false)) continue;
      SetUsage(pin, usage);
      --n;
    }
  }
  return n <= 0 ? 1 : 0;
}

int C_TFPinMapping::AllocateOutputPins() {
  int outputs = OutputPins(), meters = Meters();
  if (outputs <= 0 && meters <= 0) return 1;
  int g = m_pPorts->GetOutputGroupSize();
  I_ChipPortList* list = m_pIo->GetOutputPorts();
  for (int i = 0; list && i < list->GetCount() && (outputs > 0 || meters > 0); ++i) {
    C_TFPinRangeWalk w(list->GetAt(i));
    for (int k = 0; k < w.Count() && (outputs > 0 || meters > 0); ++k) {
      int pin = w.Pin(k);
      if (GetUsage(pin) != 0 || !IsGroupCompatible(pin, g, kOutputClass)) continue;
      // Meters start only when the outputs are done and carry on in the same walk: 3 outputs and 2
      // meters on free pins 8 to 12 give outputs on 8 to 10 and meters on 11 and 12.
      if (outputs > 0) {
        SetUsage(pin, kUseOutput);
        --outputs;
      } else {
        SetUsage(pin, kUseVolumeMeter);
        --meters;
      }
    }
  }
  if (outputs <= 0 && meters <= 0) return 1;
  if (m_strict) return 0;
  const int near = kUseKeyOutput | kUseOutput | kUseFixed;
  for (int pin = 0; pin < GetPinCount() && (outputs > 0 || meters > 0); ++pin) {
    if (GetUsage(pin) != kUseFixed) continue;
    if (IsPositionRuleFamily()) {
      if (outputs > 4) return 0;
      // On these families meters never go to fixed pins, so any meter still open makes the stage
      // fail.
      if (outputs <= 0) break;
      if (!PositionAllows(pin, near, near, false)) continue;
      SetUsage(pin, kUseOutput);
      --outputs;
    } else if (outputs > 0) {
      SetUsage(pin, kUseOutput);
      --outputs;
    } else {
      SetUsage(pin, kUseVolumeMeter);
      --meters;
    }
  }
  return outputs <= 0 && meters <= 0 ? 1 : 0;
}

// Looks for the set of ranges that holds all n inputs with the fewest free pins left over, and
// marks pins only after the search, so a failed search changes nothing.
int C_TFPinMapping::AllocateCompactKeyInputs() {
  int n = Inputs();
  if (n <= 0) return 1;
  I_ChipPortList* list = m_pIo->GetKeyInputPorts();
  int count = list ? std::min(list->GetCount(), 256) : 0;
  // Per-range counts in bytes, candidate sets in two 256-entry arrays.
  unsigned char freePins[256] = {0};
  for (int i = 0; i < count; ++i) {
    C_TFPinRangeWalk w(list->GetAt(i));
    int f = 0;
    bool hasOutput = false;
    for (int k = 0; k < w.Count(); ++k) {
      if (GetUsage(w.Pin(k)) == 0) ++f;
      if (GetUsage(w.Pin(k)) == kUseKeyOutput) hasOutput = true;
    }
    // A range that already has a key output counts as empty, which keeps it out of every set. The
    // cap keeps the count within a byte.
    freePins[i] = static_cast<unsigned char>(hasOutput ? 0 : std::min(f, 255));
  }
  int best = 4096;
  int bestSet[256], bestCount = 0;
  int set[256];
  for (int start = 0; start < count && best != 0; ++start) {
    int setCount = 0, need = n, i = start;
    for (;;) {
      bool found = false;
      for (; i < count; ++i) {
        if (freePins[i] == 0) continue;
        set[setCount++] = i;
        if (freePins[i] >= need) {
          int spare = freePins[i] - need;
          // Strictly less, so the earliest set wins a tie; a spare of 0 cannot be beaten and ends
          // the outer loop.
          if (spare < best) {
            best = spare;
            bestCount = setCount;
            std::copy(set, set + setCount, bestSet);
          }
          found = true;
          break;
        }
        need -= freePins[i];
      }
      if (!found || setCount < 2) break;
      // Retry with the first range kept and the second replaced by a later one. For n = 6 and free
      // counts 4, 8, 2, the set 4 + 8 spares 6, then 4 + 2 spares 0 and wins.
      i = set[1] + 1;
      setCount = 1;
      need = n - freePins[set[0]];
    }
  }
  int placed = 0;
  for (int s = 0; s < bestCount && placed < n; ++s) {
    C_TFPinRangeWalk w(list->GetAt(bestSet[s]));
    for (int k = 0; k < w.Count() && placed < n; ++k)
      if (GetUsage(w.Pin(k)) == 0) {
        SetUsage(w.Pin(k), kUseKeyInput);
        ++placed;
      }
  }
  return placed == n ? 1 : 0;
}

// Fills one range per round until no outputs remain. Each round places at least one pin, so the
// loop ends; if no range qualifies, the result is 0 and pins already placed stay marked.
int C_TFPinMapping::AllocateCompactKeyOutputs() {
  int n = Outputs();
  if (n <= 0) return 1;
  I_ChipPortList* list = m_pIo->GetKeyOutputPorts();
  if (!list) return 0;
  int g = m_pPorts->GetGroupSize();
  // Whenever a range is taken, lastLeft becomes the number still open after it, so it equals
  // remaining at the start of each round.
  int remaining = n, lastLeft = n;
  auto usable = [&](int pin) { return GetUsage(pin) == 0 && IsGroupCompatible(pin, g, kOutputClass); };
  while (remaining > 0) {
    // Starting at 4 rules out a range that would keep more than four usable pins unused.
    int bestLeft = 4;
    I_ChipPortRange* best = nullptr;
    for (int i = 0; i < list->GetCount(); ++i) {
      I_ChipPortRange* r = list->GetAt(i);
      C_TFPinRangeWalk w(r);
      bool hasInput = false;
      int use = 0;
      for (int k = 0; k < w.Count(); ++k) {
        if (GetUsage(w.Pin(k)) == kUseKeyInput) hasInput = true;
        if (usable(w.Pin(k))) ++use;
      }
      if (!r || hasInput || use == 0) continue;
      int placeable = std::min(use, remaining), left = use - placeable, after = remaining - placeable;
      bool take = false;
      // Once a candidate exists, a smaller surplus wins only if it finishes the job; on equal
      // surplus the range that places more wins. For 6 outputs and ranges of 4, 8 and 2 usable
      // pins, the rounds take 4, then 2.
      if (left < bestLeft) {
        if (bestLeft < 4) {
          if (after == 0) {
            take = true;
            lastLeft = 0;
          }
        } else {
          take = true;
          lastLeft = after;
        }
      } else if (left == bestLeft && after < lastLeft) {
        take = true;
        lastLeft = after;
      }
      if (take) {
        best = r;
        bestLeft = left;
      }
    }
    if (!best) break;
    C_TFPinRangeWalk w(best);
    for (int k = 0; k < w.Count() && remaining > 0; ++k)
      if (usable(w.Pin(k))) {
        SetUsage(w.Pin(k), kUseKeyOutput);
        --remaining;
      }
  }
  return remaining == 0 ? 1 : 0;
}
