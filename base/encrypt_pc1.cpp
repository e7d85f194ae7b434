// C_EncryptPC1: the PC1 stream cipher over buffers and files (older untagged layout).
#include "base/encrypt_pc1.h"

#include <cstring>
#include <memory>

#include "base/cipher_settings.h"
#include "base/path_text.h"
#include "base/safe_file.h"
#include "platform/fs/fs.h"

// ---------------------------------------------------------------------------------------------
// The stream

void C_PC1Stream::Init(const char* keyText) {
  const auto& table = CU_CipherKeyTable();
  uint8_t x = 0;
  // The key text is folded by XOR into one byte, which then changes all 16 table bytes: "ab" gives
  // 0x61 ^ 0x62 = 0x03. A null key text counts as empty.
  for (const char* p = keyText ? keyText : ""; *p; ++p) x ^= static_cast<uint8_t>(*p);
  for (int j = 0; j < 16; ++j) m_key[j] = table[static_cast<size_t>(j)] ^ x;
  // Both directions must start from this same state, or the masks would differ from the first byte
  // on.
  m_si = 0;
  m_x1a2 = 0;
  std::memset(m_x1a0, 0, sizeof(m_x1a0));
}

// Derives a 16-bit mask from the eight key words and steps the state once. Between calls only
// m_key, m_si and m_x1a2 carry information, since each m_x1a0 entry is set again before it is
// used.
uint16_t C_PC1Stream::NextMask() {
  uint16_t w[8];
  for (int j = 0; j < 8; ++j) {
    // Both key bytes count as signed: stored files depend on it.
    int hi = static_cast<int8_t>(m_key[2 * j]);
    int lo = static_cast<int8_t>(m_key[2 * j + 1]);
    // A negative low byte borrows from the high one: bytes 0x01 and 0xFF give 256 - 1 = 0x00FF,
    // not 0x01FF.
    w[j] = static_cast<uint16_t>(hi * 256 + lo);
  }
  auto code = [this](int i) -> uint16_t {
    // The order in this step matters: the old m_si is saved before it is replaced, and the new one
    // uses m_x1a0[i] before that entry advances. The casts keep the low 16 bits of each result.
    uint16_t t = m_si;
    m_si = static_cast<uint16_t>(346u * m_x1a0[i]);
    uint16_t d = static_cast<uint16_t>(m_x1a2 + i);
    m_x1a2 = static_cast<uint16_t>(t + 20021u * d + m_si);
    m_x1a0[i] = static_cast<uint16_t>(20021u * m_x1a0[i] + 1u);
    return static_cast<uint16_t>(m_x1a0[i] ^ m_x1a2);
  };
  m_x1a0[0] = w[0];
  uint16_t inter = code(0);
  for (int i = 1; i < 8; ++i) {
    // Uses the previous entry as code() left it, so the eight steps form a chain and cannot be
    // reordered.
    m_x1a0[i] = static_cast<uint16_t>(m_x1a0[i - 1] ^ w[i]);
    inter = static_cast<uint16_t>(inter ^ code(i));
  }
  return inter;
}

uint8_t C_PC1Stream::Encipher(uint8_t plain) {
  uint16_t inter = NextMask();
  // The plain byte is mixed into the key after the mask is made, so each mask depends on all
  // earlier plain bytes. Data must be processed in order from its first byte.
  for (uint8_t& k : m_key) k ^= plain;
  return static_cast<uint8_t>(plain ^ ((inter >> 8) ^ (inter & 0xFF)));
}

uint8_t C_PC1Stream::Decipher(uint8_t cipher) {
  uint16_t inter = NextMask();
  // The two mask bytes are folded into one, for example 0x1234 to 0x26. The plain byte must be
  // recovered before the key update, which has to repeat the one in Encipher.
  uint8_t plain = static_cast<uint8_t>(cipher ^ ((inter >> 8) ^ (inter & 0xFF)));
  for (uint8_t& k : m_key) k ^= plain;
  return plain;
}

// ---------------------------------------------------------------------------------------------
// Helpers

namespace {
struct FileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

FilePtr OpenRead(const char* path) {
  // A null or empty path gives an empty pointer, which callers report like a file that does not
  // open.
  if (!path || !*path) return FilePtr();
  return FilePtr(pfs::OpenFile(path, "rb"));
}

bool ReadWord(FILE* f, uint16_t& w) {
  uint8_t b[2];
  if (std::fread(b, 1, 2, f) != 2) return false;
  // Low byte first whatever the host's byte order: 0x34, 0x12 reads as 0x1234.
  w = static_cast<uint16_t>(b[0] | (b[1] << 8));
  return true;
}

bool WriteWord(FILE* f, uint16_t w) {
  uint8_t b[2] = {static_cast<uint8_t>(w & 0xFF), static_cast<uint8_t>(w >> 8)};
  return std::fwrite(b, 1, 2, f) == 2;
}

// Turns byte counts into percent calls. Finish has to be called explicitly, as nothing else calls
// End.
class ProgressTracker {
 public:
  ProgressTracker(I_CUProgress* p, long total) : m_p(p), m_total(total) {
    if (m_p) m_p->Begin();
  }
  void Step(long done) {
    if (!m_p || m_total <= 0) return;
    int pct = static_cast<int>((static_cast<double>(done) * 100.0) / static_cast<double>(m_total));
    // Step runs for every byte, so a call goes out only when the whole percentage rises. With 1000
    // bytes the first one comes at byte 10.
    if (pct > m_last) {
      m_last = pct;
      m_p->Progress(pct);
    }
  }
  void Finish() {
    if (!m_p) return;
    m_p->Progress(100);
    m_p->End();
  }

 private:
  I_CUProgress* m_p;
  long m_total;
  int m_last = 0;
};

// Gives the bytes from the current position to the end and returns to that position; after
// ReadHeader this is the data size. A failed seek gives 0, which only mutes the steps in
// ProgressTracker.
long RemainingBytes(FILE* f) {
  long here = std::ftell(f);
  if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) return 0;
  long end = std::ftell(f);
  std::fseek(f, here, SEEK_SET);
  return end > here ? end - here : 0;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// C_EncryptPC1

C_EncryptPC1::C_EncryptPC1() {
  std::memset(m_szKey, 0, sizeof(m_szKey));
  const std::string& k = CU_CipherDefaultKey();
  // At most 255 bytes are copied into the zeroed array, so the key text always ends in a zero
  // byte.
  std::memcpy(m_szKey, k.data(), k.size() < 255 ? k.size() : 255);
}

void C_EncryptPC1::EncryptBuffer(const BYTE* source, BYTE* dest, int length) {
  if (!source || !dest || length <= 0) return;
  // Restarting makes each buffer independent of the others. It also discards the state of any file
  // being ciphered, so header work must be finished before the data stream is set up.
  m_stream.Init(m_szKey);
  for (int i = 0; i < length; ++i) dest[i] = m_stream.Encipher(source[i]);
}

void C_EncryptPC1::DecryptBuffer(const BYTE* source, BYTE* dest, int length) {
  if (!source || !dest || length <= 0) return;
  m_stream.Init(m_szKey);
  for (int i = 0; i < length; ++i) dest[i] = m_stream.Decipher(source[i]);
}

std::string C_EncryptPC1::DataKey() const {
  // A header without names was written under the default key.
  return m_names.empty() ? CU_CipherDefaultKey() : m_names.front();
}

int C_EncryptPC1::CheckName(const char* name) const {
  // A file that lists no names is open to every caller, even with a null name.
  if (m_names.empty()) return kEncOk;
  if (!name) return kEncNameRefused;
  for (const std::string& n : m_names)
    if (n == name) return kEncOk;
  return kEncNameRefused;
}

bool C_EncryptPC1::WriteNameCount(FILE* file, int count) {
  return WriteWord(file, static_cast<uint16_t>(count ^ CU_CipherWordMask()));
}

bool C_EncryptPC1::WriteName(FILE* file, const char* name) {
  size_t len = std::strlen(name);
  if (len > kEncMaxName) return false;
  std::string enc(len, '\0');
  EncryptBuffer(reinterpret_cast<const BYTE*>(name), reinterpret_cast<BYTE*>(enc.data()), static_cast<int>(len));
  return WriteWord(file, static_cast<uint16_t>(len ^ CU_CipherWordMask())) &&
         std::fwrite(enc.data(), 1, len, file) == len;
}

bool C_EncryptPC1::WriteHeader(FILE* file) {
  if (!WriteNameCount(file, static_cast<int>(m_names.size()))) return false;
  for (const std::string& n : m_names)
    if (!WriteName(file, n.c_str())) return false;
  return true;
}

bool C_EncryptPC1::ReadHeader(FILE* file) {
  // After a failure the list may hold the names read so far; after success the stream stands at
  // the first data byte.
  m_names.clear();
  uint16_t w = 0;
  if (!ReadWord(file, w)) return false;
  unsigned count = static_cast<uint16_t>(w ^ CU_CipherWordMask());
  // The untagged layout has no mark, so bound what a stray file can make us read.
  if (count > 256) return false;
  for (unsigned i = 0; i < count; ++i) {
    if (!ReadWord(file, w)) return false;
    size_t len = static_cast<uint16_t>(w ^ CU_CipherWordMask());
    if (len > kEncMaxName) return false;
    std::string enc(len, '\0'), name(len, '\0');
    if (std::fread(enc.data(), 1, len, file) != len) return false;
    // Names are enciphered under m_szKey and not under the data key, which is itself one of these
    // names.
    DecryptBuffer(reinterpret_cast<const BYTE*>(enc.data()), reinterpret_cast<BYTE*>(name.data()), static_cast<int>(len));
    m_names.push_back(name);
  }
  return true;
}

bool C_EncryptPC1::IsEncryptedFile(const char* path, WORD* nameCount, int* namesSize) {
  FilePtr f = OpenRead(path);
  if (!f) return false;
  // Every readable file passes as the untagged layout; the names come from a sound header only.
  if (!ReadHeader(f.get())) m_names.clear();
  int size = 2;
  for (const std::string& n : m_names) size += static_cast<int>(n.size()) + 1;
  if (nameCount) *nameCount = static_cast<WORD>(m_names.size());
  if (namesSize) *namesSize = size;
  return true;
}

int C_EncryptPC1::GetNames(const char* path, char* buffer) {
  FilePtr f = OpenRead(path);
  if (!f) return kEncCannotOpen;
  if (!ReadHeader(f.get())) return kEncNotEnciphered;
  if (buffer) {
    char* p = buffer;
    for (const std::string& n : m_names) {
      // The names follow each other with their terminators and an extra zero closes the list: "ab"
      // and "c" fill 6 bytes. An empty list is written as two zeros.
      std::memcpy(p, n.c_str(), n.size() + 1);
      p += n.size() + 1;
    }
    *p++ = '\0';
    if (m_names.empty()) *p = '\0';
  }
  return kEncOk;
}

void C_EncryptPC1::MakeOutputName(const char* source, const char* requested, std::string& out) {
  (void)requested;
  std::string src = source ? source : "";
  std::string folder = cu_path::FolderOrEmptyOf(src);
  std::string base = cu_file::BaseNameOf(src);
  // Only the last extension is replaced, so "a.b.kif" becomes "a.b.kmd".
  size_t dot = base.find_last_of('.');
  if (dot != std::string::npos) base.resize(dot);
  out = (folder.empty() ? std::string() : folder + "/") + base + ".kmd";
}

// The caller must have set up m_stream with the data key. Its state lives on between blocks, so
// the block size has no effect on the result. A read error ends the loop just like the end of the
// file, which is why callers test ferror afterwards.
void C_EncryptPC1::CipherStream(FILE* in, FILE* out, bool encipher, long dataBytes, I_CUProgress* progress) {
  ProgressTracker tracker(progress, dataBytes);
  unsigned char buf[65536];
  long done = 0;
  size_t n;
  while ((n = std::fread(buf, 1, sizeof(buf), in)) > 0) {
    for (size_t i = 0; i < n; ++i) {
      buf[i] = encipher ? m_stream.Encipher(buf[i]) : m_stream.Decipher(buf[i]);
      tracker.Step(++done);
    }
    std::fwrite(buf, 1, n, out);
  }
  tracker.Finish();
}

int C_EncryptPC1::EncryptFile(const char* source, const char* output, const char* name, I_CUProgress* progress) {
  // Set before the header is written because the tagged layout stores this name.
  m_sourceName = source ? source : "";
  FilePtr in = OpenRead(source);
  if (!in) return kEncCannotOpen;
  if (name && std::strlen(name) > kEncMaxName) return kEncNameRefused;
  if (!output || !*output) return kEncCannotCreate;
  cu_file::C_AtomicOutput out;
  if (!out.Open(output, "wb")) return kEncCannotCreate;
  m_names.clear();
  if (name) m_names.push_back(name);
  long size = RemainingBytes(in.get());
  // Has to precede WriteHeader, which records the length in the tagged layout.
  m_dataLength = static_cast<int>(size);
  if (!WriteHeader(out.File())) return kEncCannotCreate;
  // Must follow WriteHeader, since enciphering the names uses the same m_stream.
  m_stream.Init(DataKey().c_str());
  CipherStream(in.get(), out.File(), true, size, progress);
  if (std::ferror(in.get())) return kEncCannotOpen;
  return out.Commit() ? kEncOk : kEncCannotCreate;
}

// Expects the file at its first data byte, just after ReadHeader. The result goes to out if that
// is given, otherwise it is appended to plain, which then must not be null. The return value is
// always kEncOk, so read errors are left for the caller to test.
int C_EncryptPC1::DecryptOpened(FILE* in, const std::string& key, std::string* plain, FILE* out,
                                I_CUProgress* progress) {
  m_stream.Init(key.c_str());
  if (out) {
    CipherStream(in, out, false, RemainingBytes(in), progress);
    return kEncOk;
  }
  ProgressTracker tracker(progress, RemainingBytes(in));
  unsigned char buf[65536];
  long done = 0;
  size_t n;
  while ((n = std::fread(buf, 1, sizeof(buf), in)) > 0) {
    for (size_t i = 0; i < n; ++i) {
      buf[i] = m_stream.Decipher(buf[i]);
      tracker.Step(++done);
    }
    plain->append(reinterpret_cast<const char*>(buf), n);
  }
  tracker.Finish();
  return kEncOk;
}

int C_EncryptPC1::DecryptFile(const char* source, char* output, const char* name, I_CUProgress* progress) {
  FilePtr in = OpenRead(source);
  if (!in) return kEncCannotOpen;
  if (!ReadHeader(in.get())) return kEncNotEnciphered;
  std::string outPath;
  // Needs the header first, because the tagged layout builds the path from the stored file name.
  MakeOutputName(source, output, outPath);
  int rc = CheckName(name);
  // A refused name returns here, before the output is opened.
  if (rc != kEncOk) return rc;
  if (outPath.empty()) return kEncCannotCreate;
  cu_file::C_AtomicOutput out;
  if (!out.Open(outPath, "wb")) return kEncCannotCreate;
  DecryptOpened(in.get(), DataKey(), nullptr, out.File(), progress);
  // Tested before Commit, so a partly read source is not committed as a result.
  if (std::ferror(in.get())) return kEncCannotOpen;
  if (!out.Commit()) return kEncCannotCreate;
  m_sourceName = outPath;
  if (output && outPath != output) {
    // strncpy adds no terminator when the path fills the space, hence the explicit zero below.
    std::strncpy(output, outPath.c_str(), MAX_PATH - 1);
    output[MAX_PATH - 1] = '\0';
  }
  return kEncOk;
}

int C_EncryptPC1::DecryptToMemory(const char* source, const char* name, std::string& plain) {
  plain.clear();
  FilePtr in = OpenRead(source);
  if (!in) return kEncCannotOpen;
  if (!ReadHeader(in.get())) return kEncNotEnciphered;
  int rc = CheckName(name);
  if (rc != kEncOk) return rc;
  DecryptOpened(in.get(), DataKey(), &plain, nullptr, nullptr);
  return std::ferror(in.get()) ? kEncCannotOpen : kEncOk;
}

int C_EncryptPC1::RewriteHeader(const char* path) {
  FilePtr in = OpenRead(path);
  if (!in) return kEncCannotOpen;
  // ReadHeader replaces m_names with the list in the file, so the wanted list is kept aside and
  // put back. In the tagged layout it also reloads the source name and data length, which are then
  // written back unchanged. The first name must be the same as in the file, since the data is
  // copied as it is.
  std::vector<std::string> wanted = m_names;
  if (!ReadHeader(in.get())) return kEncNotEnciphered;  // positions the stream at the data
  m_names = wanted;
  cu_file::C_AtomicOutput out;
  if (!out.Open(path, "wb")) return kEncTempFailed;
  if (!WriteHeader(out.File())) return kEncTempFailed;
  unsigned char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof(buf), in.get())) > 0) std::fwrite(buf, 1, n, out.File());
  // The source is closed before Commit because the output has the same path, and Windows can
  // refuse to replace a file that is still open.
  in.reset();
  return out.Commit() ? kEncOk : kEncTempFailed;
}

int C_EncryptPC1::ReencipherWithName(const char* path, const char* newName) {
  std::string plain;
  // The null name passes CheckName only because the file lists no names, which AddName makes sure
  // of before calling.
  int rc = DecryptToMemory(path, nullptr, plain);
  if (rc != kEncOk) return rc;
  cu_file::C_AtomicOutput out;
  if (!out.Open(path, "wb")) return kEncTempFailed;
  // The first name changes the data key from the default to newName, so the data has to be
  // enciphered anew and not merely copied. Setting it earlier would be undone by DecryptToMemory,
  // which reads the list from the file.
  m_names.assign(1, newName);
  m_dataLength = static_cast<int>(plain.size());
  if (!WriteHeader(out.File())) return kEncTempFailed;
  m_stream.Init(DataKey().c_str());
  for (char& c : plain) c = static_cast<char>(m_stream.Encipher(static_cast<uint8_t>(c)));
  std::fwrite(plain.data(), 1, plain.size(), out.File());
  return out.Commit() ? kEncOk : kEncTempFailed;
}

int C_EncryptPC1::AddName(const char* path, const char* owner, const char* newName) {
  FilePtr in = OpenRead(path);
  if (!in) return kEncCannotOpen;
  if (!ReadHeader(in.get())) return kEncNotEnciphered;
  // Closed here because both ways of changing the file open the path again.
  in.reset();
  if (!newName || !*newName || std::strlen(newName) > kEncMaxName) return kEncNameRefused;
  if (m_names.empty()) return ReencipherWithName(path, newName);
  // Only the holder of the first name may add others.
  if (!owner || m_names.front() != owner) return kEncNameRefused;
  for (const std::string& n : m_names)
    if (n == newName) return kEncCannotOpen;
  // Appending keeps the first name, and with it the data key, in place.
  m_names.push_back(newName);
  return RewriteHeader(path);
}

int C_EncryptPC1::RemoveName(const char* path, const char* owner, const char* name) {
  FilePtr in = OpenRead(path);
  if (!in) return kEncCannotOpen;
  if (!ReadHeader(in.get())) return kEncNotEnciphered;
  in.reset();
  if (m_names.empty()) return kEncOk;
  if (!owner || m_names.front() != owner) return kEncNameRefused;
  // Starts at 1 because the first name keys the data; asking to remove it gives kEncNameNotListed,
  // as does a null name.
  for (size_t i = 1; i < m_names.size(); ++i) {
    if (name && m_names[i] == name) {
      m_names.erase(m_names.begin() + static_cast<long>(i));
      return RewriteHeader(path);
    }
  }
  return kEncNameNotListed;
}
