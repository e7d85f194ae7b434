// MIPS-First PWM conversion: level events merged into one record per position, others passed through.
#include "audio/codecs/mf_pwm_handler.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "audio/byte_order.h"

namespace {

constexpr const char* kSourceName = "MFPwmHandler";
constexpr const char* kReservedText1 =
    "Error converting MIPS-First PWM. %d is a reserved number. \tCurrently it was not used. Please Check!(%s:%d)";
constexpr const char* kReservedText2 =
    "Error converting MIPS-First PWM. %d is a reserved number. \t\t\t\t\t\t\t\t\t\tCurrently it was not used. "
    "Please Check!(%s:%d)";

// The line is a number fixed at each call and serves only the message; snprintf cuts a text longer
// than the buffer.
[[noreturn]] void ThrowReserved(const char* format, int code, int line) {
  char text[512];
  std::snprintf(text, sizeof text, format, code, kSourceName, line);
  throw C_MFPwmError(text, code);
}

}  // namespace

// Derives the flags and both record bytes afresh from a and b, so it has to run after each change
// to either. A lone level sits in byte 5 whichever it is, and onlyB tells the two cases apart:
// with b = 40 alone byte 5 is 40; once a = 100 arrives, byte 5 becomes 100 and 40 moves to byte 4.
void C_MFPwmHandler::RewriteBytes(S_PwmRecordInfo& info) {
  info.bothSet = (info.aSet && info.bSet) ? 1 : 0;
  info.onlyB = (info.bSet && !info.aSet) ? 1 : 0;
  if (info.aSet && info.bSet) {
    info.record.byte5 = info.a;
    info.record.byte4 = info.b;
  } else if (info.aSet) {
    info.record.byte5 = info.a;
    info.record.byte4 = 0;
  } else if (info.bSet) {
    info.record.byte5 = info.b;
    info.record.byte4 = 0;
  }
}

std::vector<S_PwmRecord> C_MFPwmHandler::ConvertToRecords(I_CUList<I_ActionEvent>* events) {
  std::vector<S_PwmRecord> out;
  if (!events || events->GetCount() <= 0) return out;

  // Records in creation order, each described by its entry in m_info (entries of earlier calls are
  // overwritten index by index).
  std::vector<int> order;
  std::map<DWORD, int> byPosition;  // position records of this call
  auto create = [&](int kind, DWORD position, BYTE b4, BYTE b5) -> S_PwmRecordInfo& {
    const int index = static_cast<int>(order.size());
    S_PwmRecordInfo info;
    info.kind = kind;
    info.record = {position, b4, b5};
    m_info[index] = info;
    order.push_back(index);
    return m_info[index];
  };
  // Records 0 and 1 exist for any list with events, even when no code sets them; the cases below
  // rely on their being m_info[0] and m_info[1].
  create(0, 0, 0, 0);
  create(1, 0, 0, 0);
  BYTE runningA = 0, runningB = 0;

  events->MoveFirst();
  while (I_ActionEvent* ev = events->GetNext()) {
    const int code = ev->GetMainIndex();
    const BYTE value = static_cast<BYTE>(ev->GetSubIndex());
    const DWORD position = ev->GetPosition();
    // Such an event is not entered in byPosition, so a toggle at the same position still makes a
    // separate record.
    if (code < 32 || code > 255) {
      create(2, position, static_cast<BYTE>(code), value);
      continue;
    }
    switch (code) {
      case kRecord0A:
      case kRecord0B: {
        S_PwmRecordInfo& r0 = m_info[0];
        if (code == kRecord0A) {
          r0.a = value;
          r0.aSet = 1;
        } else {
          r0.b = value;
          r0.bSet = 1;
        }
        RewriteBytes(r0);
        break;
      }
      case 253:
      case 252:
        ThrowReserved(kReservedText1, code, 85);
      case kRecord1A:
      case kRecord1B: {
        S_PwmRecordInfo& r1 = m_info[1];
        if (code == kRecord1A) {
          // The running level starts over from this value; later toggles build on it, while
          // position records already made keep theirs.
          r1.a = runningA = value;
          r1.aSet = 1;
        } else {
          r1.b = runningB = value;
          r1.bSet = 1;
        }
        RewriteBytes(r1);
        break;
      }
      case 249:
      case 248:
        ThrowReserved(kReservedText2, code, 107);
      case kToggleA:
      case kToggleB: {
        // A and B toggles at one position share a record, which stands where the first of them
        // came in the list.
        auto found = byPosition.find(position);
        int index;
        if (found == byPosition.end()) {
          index = static_cast<int>(order.size());
          create(1, position, 0, 0);
          byPosition[position] = index;
        } else {
          index = found->second;
        }
        S_PwmRecordInfo& r = m_info[index];
        if (code == kToggleA) {
          // The value is a mask of bits to flip, not a level: after 100, a value of 5 gives 97,
          // and a second 5 returns to 100.
          runningA = static_cast<BYTE>(runningA ^ value);
          r.a = runningA;
          r.aSet = 1;
        } else {
          runningB = static_cast<BYTE>(runningB ^ value);
          r.b = runningB;
          r.bSet = 1;
        }
        RewriteBytes(r);
        break;
      }
      default:
        break;  // 32..245 carry nothing in this form
    }
  }
  out.reserve(order.size());
  // Records are copied only now because later events can still change those made earlier.
  for (int index : order) out.push_back(m_info[index].record);
  return out;
}

BYTE* C_MFPwmHandler::ConvertEvents(I_CUList<I_ActionEvent>* events, DWORD* count) {
  if (count) *count = 0;
  // Converting before allocating means a reserved code throws with no block to free and count
  // already 0.
  const std::vector<S_PwmRecord> records = ConvertToRecords(events);
  if (records.empty()) return nullptr;
  BYTE* block = new BYTE[records.size() * kMpmEventRecordSize];
  BYTE* p = block;
  for (const S_PwmRecord& r : records) {
    LeWriter::U32To(p, r.position);
    p[4] = r.byte4;
    p[5] = r.byte5;
    p += kMpmEventRecordSize;
  }
  if (count) *count = static_cast<DWORD>(records.size());
  return block;
}
