// The curve payload chunk "WIOD" and the cipher shared by the editor's enciphered chunks.
#include "lumetra/model/lmt_info_file.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "base/encrypt_pc1.h"
#include "lumetra/model/curves/lmt_curve_payload.h"

// Turns the agent's curves into an enciphered chunk and back, and supplies the cipher that the
// wizard and pin map chunks also use. Writing serializes the document form into a plain buffer and
// enciphers that into the caller's; reading deciphers into a scratch buffer and checks tag and
// version before the version handler touches a curve. Each cipher takes its key from one text,
// fixed at first use, so a later change of the environment variable has no effect in the running
// process.
const std::string& LMT_WioFileKey() {
  static const std::string key = [] {
    const char* v = std::getenv("TOOLSET_WIO_KEY");
    std::string k = (v && *v) ? v : "GaFeRuS TxQoMeL";
    if (k.size() > 255) k.resize(255);
    return k;
  }();
  return key;
}

namespace {
void SetKey(C_EncryptPC1& cipher) {
  // The field is cleared first, so the bytes behind a shorter key are the same when writing and
  // when reading.
  std::memset(cipher.m_szKey, 0, sizeof cipher.m_szKey);
  const std::string& key = LMT_WioFileKey();
  std::memcpy(cipher.m_szKey, key.data(), key.size());
}
}  // namespace

void LMT_EncipherChunk(const uint8_t* plain, uint8_t* out, uint32_t length) {
  if (!plain || !out || length == 0) return;
  C_EncryptPC1 cipher;
  SetKey(cipher);
  cipher.EncryptBuffer(plain, out, static_cast<int>(length));
}

void LMT_DecipherChunk(const uint8_t* data, uint8_t* out, uint32_t length) {
  if (!data || !out || length == 0) return;
  C_EncryptPC1 cipher;
  SetKey(cipher);
  cipher.DecryptBuffer(data, out, static_cast<int>(length));
}

// Seven bytes are needed because the version sits at 5 and 6, low byte first: 01 00 passes, 00 01
// does not.
bool LMT_IsVersion1(const uint8_t* content, uint32_t length, const char* tag) {
  return content && length >= 7 && std::memcmp(content, tag, 3) == 0 && content[5] == 1 && content[6] == 0;
}

int C_LMTInfoFileDataV1_00::Write(uint8_t* plain, uint32_t length) {
  return Serialize(*m_agent, plain, length, S_LMTPayloadFilter::Document());
}

int C_LMTInfoFileDataV1_00::Read(const uint8_t* plain, uint32_t length, bool scale, double f, bool* abnormal) {
  return Deserialize(*m_agent, plain, false, scale, f, length, abnormal);
}

uint32_t C_LMTInfoFile::GetSize() { return m_agent ? ComputeLayout(*m_agent, S_LMTPayloadFilter::Document()) : 0; }

int C_LMTInfoFile::Write(uint8_t* out, uint32_t length) {
  if (!m_agent || !out || length == 0) return LMT_PAYLOAD_BAD_ARGUMENT;
  try {
    // A scratch buffer takes the plain bytes, so a failure code from the handler leaves out
    // untouched.
    std::vector<uint8_t> plain(length, 0);
    C_LMTInfoFileDataV1_00 handler(m_agent);
    int code = handler.Write(plain.data(), length);
    if (code) return code;
    LMT_EncipherChunk(plain.data(), out, length);
    return 0;
  } catch (const std::bad_alloc&) {
    return LMT_PAYLOAD_NO_MEMORY;
  }
}

int C_LMTInfoFile::Read(const uint8_t* data, uint32_t length, bool scale, double f, bool* abnormal) {
  if (abnormal) *abnormal = false;
  if (!m_agent || !data) return LMT_PAYLOAD_BAD_ARGUMENT;
  try {
    std::vector<uint8_t> plain(length, 0);
    LMT_DecipherChunk(data, plain.data(), length);
    if (length < LMT_PAYLOAD_HEADER_SIZE || !LMT_IsVersion1(plain.data(), length, "WIO")) return LMT_PAYLOAD_REJECTED;
    std::unique_ptr<C_LMTInfoFileData> handler = std::make_unique<C_LMTInfoFileDataV1_00>(m_agent);
    return handler->Read(plain.data(), length, scale, f, abnormal);
  } catch (const std::bad_alloc&) {
    return LMT_PAYLOAD_NO_MEMORY;
  }
}
