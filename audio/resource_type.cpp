// The resource type table and the lookups over it.
#include "audio/resource_type.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "base/cu_string.h"
#include "base/mb_text.h"

namespace {

// Answers what is known about a resource type, given its id, its file extension or its leading
// bytes. Each lookup scans one constant table and returns a field of the row it finds, with 0,
// null or false when there is none. Beside the table lies an array of slots in which formats
// register the functions that make and write their files; it shares the table's row numbers and is
// guarded by a mutex. The sound-file factory reads its probe order and most of its makers from
// here.
constexpr DWORD S = RES_CAT_SOUND, M = RES_CAT_MELODY, I = RES_CAT_INSTRUMENT, P = RES_CAT_PICTURE,
                B = RES_CAT_BINARY;
constexpr DWORD PCM = RES_FAMILY_PCM, AD = RES_FAMILY_ADPCM, MD = RES_FAMILY_MDPCM, P10 = RES_FAMILY_PCM10;

// Ids 11, 54 and 55 are unused. The magics "KADM" (5), "KMdM" (15) and "OSBC" (28) are the
// type's recognised leading bytes as given, although those formats' own writers use others;
// the factory's probes decide on content, this table only answers the cheap magic query.
constexpr S_ResourceType kTypes[] = {
    {1, "SRC", S, PCM, nullptr, {".SRC"}},
    {2, "WAV", S, PCM, nullptr, {".WAV", ".WIO", ".KAX"}},
    {3, "KAM", S, AD, nullptr, {".KAM"}},
    {4, "KMD", S, MD, nullptr, {".KMD"}},
    {5, "APM", S, AD, "KADM", {".APM"}},
    {6, "MPM", S, MD, "KMPM", {".MPM"}},
    {7, "KM5", S, MD, nullptr, {".KM5"}},
    {8, "PC8", S, 0, "KPC8", {".PC8"}},
    {9, "MID", M, 0, nullptr, {".MID", ".KAR"}},
    {10, "INS", I, 0, nullptr, {".INS"}},
    {12, "P10", S, P10, "KP10", {".P10"}},
    {13, "SRC", S, PCM, nullptr, {".SRC"}},
    {14, "AP6", S, AD, "KAP6", {".AP6"}},
    {15, "MDM", S, MD, "KMdM", {".MDM"}},
    {16, "CP3", S, 0, "KCP3", {".CP3"}},
    {17, "MD6", S, MD, "KMD6", {".MD6"}},
    {18, "EAM", S, AD, "KEAM", {".EAM"}},
    {19, "MD5", S, MD, "KEMM", {".MD5"}},
    {20, "AD4", S, AD, "KE2A", {".AD4"}},
    {21, "LP8", S, 0, "KLP8", {".LP8"}},
    {22, "CP1", S, 0, "KCP1", {".CP1"}},
    {23, "CP2", S, 0, "KCP2", {".CP2"}},
    {24, "PAM", S, AD, "KPAM", {".PAM"}},
    {25, "WAV", I, 0, nullptr, {".WAV"}},
    {26, "WAV", I, 0, nullptr, {".WAV"}},
    {27, "MCP", S, 0, "KMCP", {".MCP"}},
    {28, "SBD", S, 0, "OSBC", {".SBD"}},
    {29, "KLP", S, 0, "KLPC", {".KLP"}},
    {30, "P16", S, 0, "KP16", {".P16"}},
    {31, "MP3", S, 0, nullptr, {".MP3"}},
    {32, "IMF", M, 0, nullptr, {".IMF"}},
    {33, "CMF", M, 0, nullptr, {".CMF"}},
    {34, "MBN", M, 0, nullptr, {".MBN"}},
    {35, "CBN", M, 0, nullptr, {".CBN"}},
    {36, "XMF", M, 0, nullptr, {".XMF"}},
    {37, "ESB", S, 0, nullptr, {".ESB"}},
    {38, "WAV", I, 0, nullptr, {".KAX"}},
    {39, "S08", S, 0, "KS08", {".S08"}},
    {40, "S16", S, 0, "KS16", {".S16"}},
    {41, "SAM", S, AD, "KSAM", {".SAM"}},
    {42, "SMM", S, MD, "KSMM", {".SMM"}},
    {43, "MPM", S, MD, "K20M", {".20M"}},
    {44, "PCM", S, 0, "K20P", {".20P"}},
    {45, "WAV", S, PCM, "KEVO", {".WIO"}},
    {46, "MVC", S, 0, "KMVP", {".MVC"}},
    {47, "MD4", S, MD, "KMD4", {".MD4"}},
    {48, "MDR", S, MD, "QMDR", {".MDR"}},
    {49, "PCR", S, 0, "K20R", {".20R"}},
    {50, "QM4", S, MD, "KQM4", {".QM4"}},
    {51, "MD4S", S, MD, "MD4S", {".M4S"}},
    {52, "QM4S", S, MD, "QM4S", {".Q4S"}},
    {53, "MPM", S, MD, "K20D", {".20D"}},
    {56, "QM4", S, MD, "K20N", {".20N"}},
    {57, "PCM", S, MD, "Q20P", {".Q20P"}},
    {58, "PCR", S, MD, "Q20R", {".Q20R"}},
    {59, "EVO", S, MD, "20EV", {".20EV"}},
    {129, "LFM", P, 0, nullptr, {".LFM"}},
    {130, "BMP", P, 0, nullptr, {".BMP"}},
    {161, "BIN", B, 0, nullptr, {".BIN"}},
};
constexpr size_t kTypeCount = sizeof(kTypes) / sizeof(kTypes[0]);

// Both adjacent 5s are needed: the factory tries a different APM class for the second. Sound types
// 31, 45 and 59 are not listed, so no probe reports them.
constexpr std::array<DWORD, 44> kProbeOrder = {1,  13, 2,  3,  4,  7,  5,  5,  6,  8,  21, 12, 14, 15, 47,
                                               17, 22, 23, 16, 18, 19, 20, 24, 27, 28, 29, 30, 37, 39, 40,
                                               41, 42, 43, 44, 46, 48, 49, 50, 51, 52, 53, 56, 57, 58};

// A null member means that nothing has been registered for that type.
struct S_Slots {
  T_WavFileMaker maker = nullptr;
  T_SoundWriter writer = nullptr;
};

// Slots parallel to kTypes; filled during static initialisation by the formats, read later.
std::mutex& SlotMutex() {
  // Being local statics, the mutex and the slots are built on first use, so a format may register
  // during static initialisation whatever the order of the source files.
  static std::mutex m;
  return m;
}
S_Slots* Slots() {
  static S_Slots slots[kTypeCount];
  return slots;
}

// Ids have gaps and can't serve as indexes: 10 is at row 9, but 12 is at row 10. The result also
// indexes Slots().
int RowOf(DWORD id) {
  for (size_t i = 0; i < kTypeCount; ++i)
    if (kTypes[i].id == id) return static_cast<int>(i);
  return -1;
}

// The null test matters because unused extension entries in a row are null. The leading dot is
// part of the text, so "WAV" does not match ".WAV".
bool SameExt(const char* a, const char* b) { return a && b && cu_mb::CompareNoCase(a, b) == 0; }

// The earliest row wins when types share an extension: ".WAV" gives type 2, never 25, 26 or 38,
// and ".WIO" gives 2 rather than 45.
const S_ResourceType* RowByExt(LPCSTR ext) {
  if (!ext) return nullptr;
  for (const S_ResourceType& t : kTypes)
    for (const char* e : t.extensions)
      if (SameExt(e, ext)) return &t;
  return nullptr;
}


}  // namespace

const S_ResourceType* GetResourceTypeTable(size_t* count) {
  if (count) *count = kTypeCount;
  return kTypes;
}

const S_ResourceType* FindResourceType(DWORD id) {
  int r = RowOf(id);
  return r < 0 ? nullptr : &kTypes[r];
}

const std::array<DWORD, 44>& GetResourceProbeOrder() { return kProbeOrder; }

// The row is looked up before locking because the table is constant; only the slots change.
// Registering again replaces the earlier maker.
bool SetResourceTypeOpener(DWORD id, T_WavFileMaker maker) {
  int r = RowOf(id);
  if (r < 0) return false;
  std::lock_guard<std::mutex> lock(SlotMutex());
  Slots()[r].maker = maker;
  return true;
}

// Null stands both for an unknown id and for a type with no maker, so callers can't tell the two
// apart.
T_WavFileMaker GetResourceTypeOpener(DWORD id) {
  int r = RowOf(id);
  if (r < 0) return nullptr;
  std::lock_guard<std::mutex> lock(SlotMutex());
  return Slots()[r].maker;
}

bool SetResourceTypeWriter(DWORD id, T_SoundWriter writer) {
  int r = RowOf(id);
  if (r < 0) return false;
  std::lock_guard<std::mutex> lock(SlotMutex());
  Slots()[r].writer = writer;
  return true;
}

T_SoundWriter GetResourceTypeWriter(DWORD id) {
  int r = RowOf(id);
  if (r < 0) return nullptr;
  std::lock_guard<std::mutex> lock(SlotMutex());
  return Slots()[r].writer;
}

DWORD GetResourceTypeByExt(LPCSTR ext) {
  const S_ResourceType* t = RowByExt(ext);
  return t ? t->id : 0;
}

DWORD GetResourceTypeByMagic(LPCSTR path) {
  if (!path) return 0;
  FILE* f = std::fopen(path, "rb");
  if (!f) return 0;
  // The fifth byte stays zero and ends the four bytes read as a string.
  char head[5] = {0, 0, 0, 0, 0};
  size_t got = std::fread(head, 1, 4, f);
  std::fclose(f);
  // A file shorter than four bytes can't hold a magic and would leave a partial string to compare.
  if (got < 4) return 0;
  // Case is ignored, so a file starting with "KMDM" matches "KMdM" and gives 15. Rows without a
  // magic are passed over: type 2 is never reported here.
  for (const S_ResourceType& t : kTypes)
    if (t.magic && cu_mb::CompareNoCase(t.magic, head) == 0) return t.id;
  return 0;
}

DWORD GetResourceCategory(DWORD id) {
  const S_ResourceType* t = FindResourceType(id);
  return t ? t->category : 0;
}

// A result of 0 does not prove the id unknown, since rows such as 8 carry 0 as their family.
DWORD GetCodecFamily(DWORD id) {
  const S_ResourceType* t = FindResourceType(id);
  return t ? t->family : 0;
}

DWORD GetResourceCategoryByExt(LPCSTR ext) {
  const S_ResourceType* t = RowByExt(ext);
  return t ? t->category : 0;
}

DWORD GetCodecFamilyByExt(LPCSTR ext) {
  const S_ResourceType* t = RowByExt(ext);
  return t ? t->family : 0;
}

// The family column decides, not the name: type 57 is named "PCM" but belongs to the MDPCM family.
bool IsPlainPcmType(DWORD id) { return GetCodecFamily(id) == RES_FAMILY_PCM; }
// Judges by the first row with the extension, so ".WAV" counts as sound although types 25 and 26
// are instruments.
bool IsSoundExt(LPCSTR ext) { return GetResourceCategoryByExt(ext) == RES_CAT_SOUND; }
bool IsMelodyType(DWORD id) { return GetResourceCategory(id) == RES_CAT_MELODY; }
bool IsMelodyExt(LPCSTR ext) { return GetResourceCategoryByExt(ext) == RES_CAT_MELODY; }
bool IsInstrumentType(DWORD id) { return GetResourceCategory(id) == RES_CAT_INSTRUMENT; }

// Gives the row's first extension with its dot, ".WAV" for type 2. The text is left as it was when
// the id is unknown, and nothing reports that.
void GetExtOfType(DWORD id, C_CUString& text) {
  const S_ResourceType* t = FindResourceType(id);
  if (t && t->extensions[0]) text.Assign(t->extensions[0]);
}

// Names are not unique, so one can't be turned back into an id: 2, 25, 26, 38 and 45 all give
// "WAV".
bool GetFormatNameOfType(DWORD id, C_CUString& text) {
  const S_ResourceType* t = FindResourceType(id);
  if (!t || !t->name) return false;
  text.Assign(t->name);
  return true;
}

// Accepts only digits and capital A to F; a lower-case letter, a space or a "0x" prefix makes it
// return false with the caller's value untouched.
bool ParseHexWord(LPCSTR text, DWORD* value) {
  DWORD acc = 0xFFFFFFFFu;
  if (text) {
    for (const char* p = text; *p; ++p) {
      char c = *p;
      DWORD digit;
      if (c >= '0' && c <= '9')
        digit = static_cast<DWORD>(c - '0');
      else if (c >= 'A' && c <= 'F')
        digit = static_cast<DWORD>(c - 'A' + 10);
      else
        return false;
      // The shift clears the low four bits, so the addition can't carry. Digits beyond eight push
      // out the oldest: "123456789" ends as 0x23456789.
      acc = (acc << 4) + digit;
    }
  }
  if (value) *value = acc;
  return true;
}
