// The curve payload: layout, writer and a bounded reader over the curve and group records.
#include "lumetra/model/curves/lmt_curve_payload.h"

#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

#include "lumetra/model/curves/lmt_curve_record.h"
#include "platform/msg/msg.h"

namespace {

// Sizing and writing both ask this question for each curve. The two passes have to get the same
// answers, or the byte count found by ComputeLayout no longer fits what Serialize writes.
bool Counts(C_LMTUnitCtrlCurve* c, const S_LMTPayloadFilter& filter) {
  return !filter.selectedCurvesOnly || c->IsSelected();
}

bool PinTaken(C_LMTPwmPinCtrlCurve* pin, const S_LMTPayloadFilter& filter) {
  return !(filter.selectedPinsOnly && !pin->pinSelected);
}

// The pin's block size (header included), or 0 when the pin has no block.
uint32_t PinBlockSize(C_LMTCtrlCurveAgent& agent, C_LMTPwmPinCtrlCurve* pin, const S_LMTPayloadFilter& filter) {
  // A pin left out by the filter gets neither a block nor a table entry, which differs from the
  // empty block below.
  if (!PinTaken(pin, filter)) return 0;
  if (pin->GetCount() == 0) {
    // The document form declares 32 blocks, so an empty pin still gets an empty block.
    return filter.documentForm ? LMT_PAYLOAD_PIN_HEADER_SIZE : 0;
  }
  // Summed in 64 bits so that the limit test below sees the true size and not a wrapped one.
  uint64_t sum = 0;
  if (filter.asPointLists) {
    // PointListFromPin hands over a new curve, so the unique_ptr frees it after measuring.
    // Serialize builds the list again when it writes the pin.
    std::unique_ptr<C_LMTUnitCtrlCurve> list(agent.PointListFromPin(pin, filter.first, filter.last));
    if (!list) return 0;
    sum = GetCurveRecordSize(*list);
  } else {
    for (int i = 0; i < pin->GetCount(); ++i) {
      C_LMTUnitCtrlCurve* c = pin->At(i);
      if (Counts(c, filter)) sum += GetCurveRecordSize(*c);
    }
  }
  if (sum == 0) return filter.documentForm ? LMT_PAYLOAD_PIN_HEADER_SIZE : 0;
  // A pin with one level and one ramp curve gives 14 + 19 + 3 = 36 bytes.
  sum += LMT_PAYLOAD_PIN_HEADER_SIZE;
  // ComputeLayout catches this and returns 0, which Serialize turns into LMT_PAYLOAD_BAD_ARGUMENT.
  if (sum > 0x7FFFFFFFu) throw std::length_error("pin block too large");
  return static_cast<uint32_t>(sum);
}

void ShowAbnormal(bool* abnormal) {
  if (abnormal) *abnormal = true;
  MessageBox(nullptr, LMT_PAYLOAD_ABNORMAL_TEXT, "Message", MB_OK | MB_ICONINFORMATION);
}

}  // namespace

// Adds up the four parts in file order: header, pin table, pin blocks, group records. One level
// curve on one pin and no groups gives 32 + 4 + 17 = 53 bytes in the clipboard form. The document
// form gives 32 + 128 + 31 * 3 + 17 = 270, because the other 31 pins get empty blocks.
uint32_t ComputeLayout(C_LMTCtrlCurveAgent& agent, const S_LMTPayloadFilter& filter) {
  try {
    uint64_t f = 0;
    uint32_t n = 0;
    bool anyCurve = false;
    for (int p = 0; p < LMT_PIN_COUNT; ++p) {
      uint32_t size = PinBlockSize(agent, agent.GetPinCurve(p), filter);
      if (size) {
        f += size;
        ++n;
        // An empty block is exactly the header size, so only a larger one proves that a curve is
        // present.
        if (size > LMT_PAYLOAD_PIN_HEADER_SIZE) anyCurve = true;
      }
    }
    // Without this test a document with no curves would still produce 32 empty blocks. The layout
    // fields in the agent keep their earlier values on this return.
    if (!anyCurve) return 0;
    C_LMTGroupPinCtrlCurve* groups = agent.GetGroupList();
    uint64_t g = 0;
    // The filter is not applied to groups: colour curves store a group's index, and leaving one
    // out would shift the indices of those behind it.
    for (int i = 0; i < groups->GetCount(); ++i) g += GetGroupRecordSize(*groups->At(i));
    const uint32_t declared = filter.documentForm ? LMT_PIN_COUNT : n;
    agent.m_pinBlockCount = static_cast<uint8_t>(declared);
    agent.m_groupCount = static_cast<uint16_t>(groups->GetCount());
    agent.m_pinTableOffset = LMT_PAYLOAD_HEADER_SIZE;
    agent.m_firstPinBlockOffset = LMT_PAYLOAD_HEADER_SIZE + 4 * n;
    agent.m_pinBlockCursor = agent.m_firstPinBlockOffset;
    uint64_t total = LMT_PAYLOAD_HEADER_SIZE + 4ull * n + f + g;
    // The layout fields above have already changed when this returns 0, so callers must go by the
    // result and not by the fields.
    if (total > 0x7FFFFFFFu || groups->GetCount() > 0xFFFF) return 0;
    agent.m_pinBlocksEnd = static_cast<uint32_t>(LMT_PAYLOAD_HEADER_SIZE + 4ull * n + f);
    agent.m_groupRecordsOffset = agent.m_pinBlocksEnd;
    return static_cast<uint32_t>(total);
  } catch (const std::exception&) {
    return 0;
  }
}

// Builds the whole payload in a local writer and copies it out as the last step, so every failure
// leaves the caller's buffer as it was.
int Serialize(C_LMTCtrlCurveAgent& agent, uint8_t* buffer, uint32_t size, const S_LMTPayloadFilter& filter) {
  if (!buffer) return LMT_PAYLOAD_BAD_ARGUMENT;
  try {
    const uint32_t total = ComputeLayout(agent, filter);
    // The buffer may be larger than needed; only `total` bytes are written.
    if (total == 0 || total > size) return LMT_PAYLOAD_BAD_ARGUMENT;
    LeWriter out(total);
    // Deserialize reads the header at fixed offsets: block count at 8, table offset at 9, group
    // count at 18, group offset at 20, format bytes at 30 and 31. Adding or resizing a field here
    // moves all that follow.
    for (char c : {'W', 'I', 'O'}) out.U8(static_cast<uint8_t>(c));
    out.U16(LMT_PAYLOAD_HEADER_SIZE);
    out.U16(LMT_PAYLOAD_VERSION);
    out.U8(0);
    out.U8(agent.m_pinBlockCount);
    out.U32(agent.m_pinTableOffset);
    out.U8(0);
    // Offset 14 follows the declared count; in the document form every pin has a block, so it
    // equals the real first block.
    out.U32(LMT_PAYLOAD_HEADER_SIZE + 4u * agent.m_pinBlockCount);
    out.U16(agent.m_groupCount);
    out.U32(agent.m_groupRecordsOffset);
    out.Zeros(6);
    out.U8(4);
    out.U8(1);

    const size_t tableAt = out.Size();
    const uint32_t blocks = (agent.m_firstPinBlockOffset - LMT_PAYLOAD_HEADER_SIZE) / 4;
    // Reserves the table with zeros, since a block's offset is known only when the writer reaches
    // it; each entry is patched at that moment.
    out.Zeros(4u * blocks);
    uint32_t entry = 0;
    for (int p = 0; p < LMT_PIN_COUNT; ++p) {
      C_LMTPwmPinCtrlCurve* pin = agent.GetPinCurve(p);
      // Skips exactly the pins ComputeLayout gave no room, which keeps table entries and blocks in
      // step.
      if (PinBlockSize(agent, pin, filter) == 0) continue;
      if (entry >= blocks) return LMT_PAYLOAD_BAD_ARGUMENT;
      out.PatchU32(tableAt + 4u * entry++, static_cast<uint32_t>(out.Size()));
      // The top bit means disabled, so an enabled pin 5 is stored as 0x05 and a disabled one as
      // 0x85.
      out.U8(static_cast<uint8_t>(p | (pin->enabled ? 0 : 0x80)));
      if (filter.asPointLists) {
        std::unique_ptr<C_LMTUnitCtrlCurve> list(agent.PointListFromPin(pin, filter.first, filter.last));
        out.U16(list ? 1 : 0);
        if (list) WriteCurveRecord(*list, out);
      } else {
        const size_t countAt = out.Size();
        // Placeholder for the record count, known only after the filter has run over the curves.
        out.U16(0);
        uint16_t count = 0;
        for (int i = 0; i < pin->GetCount(); ++i) {
          C_LMTUnitCtrlCurve* c = pin->At(i);
          if (!Counts(c, filter)) continue;
          WriteCurveRecord(*c, out);
          ++count;
        }
        // The address is formed from the saved index only now, so it does not depend on the
        // writer's storage staying in place while records were added.
        LeWriter::U16To(out.Data().data() + countAt, count);
      }
    }
    agent.m_pinBlockCursor = static_cast<uint32_t>(out.Size());
    C_LMTGroupPinCtrlCurve* groups = agent.GetGroupList();
    // List order is the index that colour curves store, so groups must be written in this order.
    for (int i = 0; i < groups->GetCount(); ++i) WriteGroupRecord(*groups->At(i), out);
    // Catches a size function and its write function that disagree, before a byte reaches the
    // caller.
    if (out.Size() != total) return LMT_PAYLOAD_BAD_ARGUMENT;
    std::memcpy(buffer, out.Data().data(), total);
    return LMT_PAYLOAD_OK;
  } catch (const std::bad_alloc&) {
    return LMT_PAYLOAD_NO_MEMORY;
  } catch (const std::exception&) {
    return LMT_PAYLOAD_BAD_ARGUMENT;
  }
}

int Deserialize(C_LMTCtrlCurveAgent& agent, const uint8_t* payload, bool markPinsSelected, bool scale, double f,
                uint32_t length, bool* abnormal) {
  if (abnormal) *abnormal = false;
  // The fixed-offset reads below need the full 32 bytes.
  if (!payload || length < LMT_PAYLOAD_HEADER_SIZE) return LMT_PAYLOAD_REJECTED;
  try {
    const uint8_t blockCount = payload[8];
    const uint32_t tableOffset = LeReader::U32At(payload + 9);
    const uint16_t groupCount = LeReader::U16At(payload + 18);
    const uint32_t groupOffset = LeReader::U32At(payload + 20);
    agent.m_formatBytes[0] = payload[30];
    agent.m_formatBytes[1] = payload[31];

    S_LMTRecordContext ctx;
    const int64_t n = agent.GetSoundSampleCount();
    ctx.sampleCount = n > 0 ? static_cast<uint32_t>(n) : 0;
    ctx.sampleRate = agent.GetSoundSampleRate();
    ctx.samples = agent.GetSoundSamples();
    ctx.scale = scale;
    ctx.factor = f;
    ctx.groups = agent.GetGroupList();

    // Groups first: colour curves refer to them by index.
    uint64_t at = groupOffset;
    for (uint16_t g = 0; g < groupCount; ++g) {
      // Also keeps the unsigned subtraction in the next call from wrapping.
      if (at >= length) {
        ShowAbnormal(abnormal);
        break;
      }
      size_t used = 0;
      int code = ReadGroupRecord(*agent.GetGroupList(), payload + at, length - static_cast<size_t>(at), ctx, &used);
      // A record that consumed nothing would be read again at the same place, so it counts as
      // damage.
      if (code == LMT_RECORD_TRUNCATED || used == 0) {
        ShowAbnormal(abnormal);
        break;
      }
      // Groups added before a refusal stay in the agent; the same holds for curves further down.
      // This return also skips the rendering at the end.
      if (code) return code;
      at += used;
    }

    bool stop = abnormal && *abnormal;
    for (uint32_t i = 0; i < blockCount && !stop; ++i) {
      // Computed in 64 bits, so a table offset near the 32-bit limit cannot wrap round to a valid
      // position.
      const uint64_t entryAt = static_cast<uint64_t>(tableOffset) + 4ull * i;
      if (entryAt + 4 > length) {
        ShowAbnormal(abnormal);
        break;
      }
      const uint32_t blockAt = LeReader::U32At(payload + entryAt);
      if (static_cast<uint64_t>(blockAt) + LMT_PAYLOAD_PIN_HEADER_SIZE > length) {
        ShowAbnormal(abnormal);
        break;
      }
      const uint8_t head = payload[blockAt];
      const int pinNumber = head & 0x7F;
      // An impossible pin number ends the loop without a message; pins already read are still
      // rendered and the result is 0.
      if (pinNumber >= LMT_PIN_COUNT) break;
      C_LMTPwmPinCtrlCurve* pin = agent.GetPinCurve(pinNumber);
      // Colour curve records do not hold their pin, so the record reader takes it from here.
      ctx.pin = pinNumber;
      const uint16_t records = LeReader::U16At(payload + blockAt + 1);
      uint64_t cursor = static_cast<uint64_t>(blockAt) + LMT_PAYLOAD_PIN_HEADER_SIZE;
      for (uint16_t r = 0; r < records; ++r) {
        size_t used = 0;
        int code = cursor < length ? ReadCurveRecord(*pin, payload + cursor, length - static_cast<size_t>(cursor),
                                                     ctx, &used)
                                   : LMT_RECORD_TRUNCATED;
        if (code == LMT_RECORD_TRUNCATED || (code == 0 && used == 0)) {
          ShowAbnormal(abnormal);
          stop = true;
          break;
        }
        if (code) return code;
        cursor += used;
      }
      if (stop) break;
      // Reached only when all the block's records were read; after a cut-off block the pin keeps
      // its old flags, along with the curves read so far.
      pin->enabled = (head & 0x80) ? 0 : 1;
      pin->pinSelected = markPinsSelected ? 1 : 0;
    }

    // Runs after an abnormal stop too, so whatever was loaded gets rendered.
    for (int p = 0; p < LMT_PIN_COUNT; ++p)
      if (agent.GetPinCurve(p)->GetCount() > 0) agent.RerenderPin(p);
    return LMT_PAYLOAD_OK;
  } catch (const std::bad_alloc&) {
    return LMT_PAYLOAD_NO_MEMORY;
  } catch (const std::exception&) {
    return LMT_PAYLOAD_NO_MEMORY;
  }
}
