// The resource type table and the lookups over it. The table names every format's opener and writer, so it
// lives with the formats; the sound library's top declares it (audio/resource_type.h).
#include "audio/resource_type.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include <initializer_list>
#include <string>

#include "audio/formats/apm_file.h"
#include "audio/formats/chip_sound_writer.h"
#include "audio/formats/cp_file.h"
#include "audio/formats/e2a_file.h"
#include "audio/formats/eam_file.h"
#include "audio/formats/emm_file.h"
#include "audio/formats/k720_mpm_file.h"
#include "audio/formats/kam_file.h"
#include "audio/formats/klp_file.h"
#include "audio/formats/kmd_file.h"
#include "audio/formats/md4_file.h"
#include "audio/formats/md4s_file.h"
#include "audio/formats/mdm_file.h"
#include "audio/formats/mpm_file.h"
#include "audio/formats/pam_file.h"
#include "audio/formats/pc8_file.h"
#include "audio/formats/q720_md4_file.h"
#include "audio/formats/sam_file.h"
#include "audio/formats/src_file.h"
#include "audio/formats/wav_file.h"
#include "base/cu_string.h"
#include "base/cu_string_list.h"
#include "base/mb_text.h"
#include "base/path_text.h"
#include "base/text_utils.h"
#include "platform/fs/fs.h"
#include "platform/profile/profile.h"

namespace {

// Holds one constant row per resource type and answers lookups by id, extension or leading bytes.
// Openers and writers are copied into slots that can be replaced at run time under a lock, while
// the rows stay fixed; the order in which formats are probed is worked out from the rows at
// compile time. On top of the table sit the extension lists of a chip: a few chip families have
// fixed lists, and the others are filtered from a replaceable source or from item information. The
// version stamp reader at the end uses only the hex parser, not the table.
constexpr DWORD S = RES_CAT_SOUND, M = RES_CAT_MELODY, I = RES_CAT_INSTRUMENT, P = RES_CAT_PICTURE,
                B = RES_CAT_BINARY;
constexpr DWORD PCM = RES_FAMILY_PCM, AD = RES_FAMILY_ADPCM, MD = RES_FAMILY_MDPCM, P10 = RES_FAMILY_PCM10;
using chip_sound::WriteWith;

// Ids 11, 54 and 55 are unused. The magics "KADM" (5), "KMdM" (15) and "OSBC" (28) are the
// type's recognised leading bytes as given, although those formats' own writers use others;
// the factory's probes decide on content, this table only answers the cheap magic query.
constexpr S_ResourceType kTypes[] = {
    {1, "SRC", S, PCM, nullptr, {".SRC"}, {1, 0}, &MakeSrcFile, &WriteSrcFile},
    {2, "WAV", S, PCM, nullptr, {".WAV", ".WIO", ".KAX"}, {3, 0}, &MakeWavFile, &WriteWavFile},
    {3, "KAM", S, AD, nullptr, {".KAM"}, {4, 0}, &MakeKamFile, &WriteWith<C_KamFile>},
    {4, "KMD", S, MD, nullptr, {".KMD"}, {5, 0}, &MakeKmdFile, &WriteWith<C_KmdFile>},
    {5, "APM", S, AD, "KADM", {".APM"}, {7, 8}, &MakeNewApmFile, &WriteWith<C_NewApmFile>},
    {6, "MPM", S, MD, "KMPM", {".MPM"}, {9, 0}, &MakeMpmFile, &WriteWith<C_MpmFile>},
    {7, "KM5", S, MD, nullptr, {".KM5"}, {6, 0}, &MakeK784KmdFile, &WriteWith<C_K784KmdFile>},
    {8, "PC8", S, 0, "KPC8", {".PC8"}, {10, 0}, &MakePc8, &WriteWith<C_Pc8File>},
    {9, "MID", M, 0, nullptr, {".MID", ".KAR"}, {}, nullptr, nullptr},
    {10, "INS", I, 0, nullptr, {".INS"}, {}, nullptr, nullptr},
    {12, "P10", S, P10, "KP10", {".P10"}, {12, 0}, &MakeP10, &WriteWith<C_P10File>},
    {13, "SRC", S, PCM, nullptr, {".SRC"}, {2, 0}, &MakeSrcFile, &WriteEnSrcFile},
    {14, "AP6", S, AD, "KAP6", {".AP6"}, {13, 0}, &MakeApm6BitFile, &WriteWith<C_Apm6BitFile>},
    {15, "MDM", S, MD, "KMdM", {".MDM"}, {14, 0}, &MakeMdm, &WriteWith<C_MdmFile>},
    {16, "CP3", S, 0, "KCP3", {".CP3"}, {19, 0}, &MakeClp3, &WriteWith<C_Clp3File>},
    {17, "MD6", S, MD, "KMD6", {".MD6"}, {16, 0}, &MakeMd6, &WriteWith<C_Mdm6BitFile>},
    {18, "EAM", S, AD, "KEAM", {".EAM"}, {20, 0}, &MakeEamFile, &WriteWith<C_EamFile>},
    {19, "MD5", S, MD, "KEMM", {".MD5"}, {21, 0}, &MakeEmm, &WriteWith<C_EmmFile>},
    {20, "AD4", S, AD, "KE2A", {".AD4"}, {22, 0}, &MakeE2aFile, &WriteWith<C_E2aFile>},
    {21, "LP8", S, 0, "KLP8", {".LP8"}, {11, 0}, &MakeLp8, &WriteWith<C_Lp8File>},
    {22, "CP1", S, 0, "KCP1", {".CP1"}, {17, 0}, &MakeClp1, &WriteWith<C_Clp1File>},
    {23, "CP2", S, 0, "KCP2", {".CP2"}, {18, 0}, &MakeClp2, &WriteWith<C_Clp2File>},
    {24, "PAM", S, AD, "KPAM", {".PAM"}, {23, 0}, &MakePamFile, &WriteWith<C_PamFile>},
    {25, "WAV", I, 0, nullptr, {".WAV"}, {}, nullptr, nullptr},
    {26, "WAV", I, 0, nullptr, {".WAV"}, {}, nullptr, nullptr},
    {27, "MCP", S, 0, "KMCP", {".MCP"}, {24, 0}, &MakeMclp, &WriteWith<C_MclpFile>},
    {28, "SBD", S, 0, "OSBC", {".SBD"}, {25, 0}, &MakeSbd, &WriteWith<C_SbdFile>},
    {29, "KLP", S, 0, "KLPC", {".KLP"}, {26, 0}, &MakeKlpc, &WriteWith<C_KlpcFile>},
    {30, "P16", S, 0, "KP16", {".P16"}, {27, 0}, &MakeP16, &WriteWith<C_P16File>},
    {31, "MP3", S, 0, nullptr, {".MP3"}, {}, nullptr, nullptr},
    {32, "IMF", M, 0, nullptr, {".IMF"}, {}, nullptr, nullptr},
    {33, "CMF", M, 0, nullptr, {".CMF"}, {}, nullptr, nullptr},
    {34, "MBN", M, 0, nullptr, {".MBN"}, {}, nullptr, nullptr},
    {35, "CBN", M, 0, nullptr, {".CBN"}, {}, nullptr, nullptr},
    {36, "XMF", M, 0, nullptr, {".XMF"}, {}, nullptr, nullptr},
    {37, "ESB", S, 0, nullptr, {".ESB"}, {28, 0}, &MakeEsb, &WriteWith<C_EsbFile>},
    {38, "WAV", I, 0, nullptr, {".KAX"}, {}, nullptr, nullptr},
    {39, "S08", S, 0, "KS08", {".S08"}, {29, 0}, &MakeS08, &WriteWith<C_S08File>},
    {40, "S16", S, 0, "KS16", {".S16"}, {30, 0}, &MakeS16, &WriteWith<C_S16File>},
    {41, "SAM", S, AD, "KSAM", {".SAM"}, {31, 0}, &MakeSamFile, &WriteWith<C_SamFile>},
    {42, "SMM", S, MD, "KSMM", {".SMM"}, {32, 0}, &MakeSmm, &WriteWith<C_SmmFile>},
    {43, "MPM", S, MD, "K20M", {".20M"}, {33, 0}, &MakeK720MpmFile, &WriteWith<C_K720MpmFile>},
    {44, "PCM", S, 0, "K20P", {".20P"}, {34, 0}, &MakeK720PcmFile, &WriteWith<C_K720PcmFile>},
    {45, "WAV", S, PCM, "KEVO", {".WIO"}, {}, nullptr, nullptr},
    {46, "MVC", S, 0, "KMVP", {".MVC"}, {35, 0}, &MakeMvclp, &WriteWith<C_MvclpFile>},
    {47, "MD4", S, MD, "KMD4", {".MD4"}, {15, 0}, &MakeMd4, &WriteWith<C_Md4File>},
    {48, "MDR", S, MD, "QMDR", {".MDR"}, {36, 0}, &MakeMdr, &WriteWith<C_MdrFile>},
    {49, "PCR", S, 0, "K20R", {".20R"}, {37, 0}, &MakeK720PcrFile, &WriteWith<C_K720PcrFile>},
    {50, "QM4", S, MD, "KQM4", {".QM4"}, {38, 0}, &MakeQm4, &WriteWith<C_QM4File>},
    {51, "MD4S", S, MD, "MD4S", {".M4S"}, {39, 0}, &MakeMd4sFile, &WriteWith<C_MD4SFile>},
    {52, "QM4S", S, MD, "QM4S", {".Q4S"}, {40, 0}, &MakeQm4sFile, &WriteWith<C_QM4SFile>},
    {53, "MPM", S, MD, "K20D", {".20D"}, {41, 0}, &MakeQ720Md4File, &WriteWith<C_Q720Md4File>},
    {56, "QM4", S, MD, "K20N", {".20N"}, {42, 0}, &MakeQ720QM4File, &WriteWith<C_Q720QM4File>},
    {57, "PCM", S, MD, "Q20P", {".Q20P"}, {43, 0}, &MakeQ720HPcmFile, &WriteWith<C_Q720HPcmFile>},
    {58, "PCR", S, MD, "Q20R", {".Q20R"}, {44, 0}, &MakeQ720HPcrFile, &WriteWith<C_Q720HPcrFile>},
    {59, "EVO", S, MD, "20EV", {".20EV"}, {}, nullptr, nullptr},
    {129, "LFM", P, 0, nullptr, {".LFM"}, {}, nullptr, nullptr},
    {130, "BMP", P, 0, nullptr, {".BMP"}, {}, nullptr, nullptr},
    {161, "BIN", B, 0, nullptr, {".BIN"}, {}, nullptr, nullptr},
};
constexpr size_t kTypeCount = sizeof(kTypes) / sizeof(kTypes[0]);

// The probe order: each rank names its place, 1 first; the ranks are 1..n, each once.
constexpr size_t CountProbes() {
  // Rank 0 is an unused place. A type may be probed twice, as APM is with ranks 7 and 8.
  size_t n = 0;
  for (const S_ResourceType& t : kTypes)
    for (BYTE r : t.probeRanks) n += r != 0;
  return n;
}
constexpr size_t kProbeCount = CountProbes();

// Puts the type with rank r at index r - 1: id 1 has rank 1 and comes first, id 13 has rank 2 and
// comes second. A rank above the number of ranks makes at() throw, which stops the build because
// the result is constexpr.
constexpr std::array<DWORD, kProbeCount> MakeProbeOrder() {
  std::array<DWORD, kProbeCount> order{};
  for (const S_ResourceType& t : kTypes)
    for (BYTE r : t.probeRanks)
      if (r) order.at(r - 1u) = order.at(r - 1u) ? 0 : t.id;  // a rank given twice leaves a hole
  return order;
}
constexpr std::array<DWORD, kProbeCount> kProbeOrder = MakeProbeOrder();

// There are as many places as ranks, so a repeated or skipped rank must leave a zero in some
// place. This works because no row has id 0.
constexpr bool ProbeRanksAreDense() {
  for (DWORD id : kProbeOrder)
    if (!id) return false;
  return true;
}
static_assert(ProbeRanksAreDense(), "every probe rank 1..n is given by exactly one row");

// The replaceable part of a row. Null means the type has no opener or no writer, as in the melody
// rows.
struct S_Slots {
  T_WavFileMaker maker = nullptr;
  T_SoundWriter writer = nullptr;
};

// Slots parallel to kTypes; they start as the rows' opener and writer.
std::mutex& SlotMutex() {
  static std::mutex m;
  return m;
}
S_Slots* Slots() {
  // The initialiser runs once, on the first call, so later calls do not undo a replaced slot. C++
  // also makes threads that arrive together wait until it is done.
  static S_Slots* slots = [] {
    static S_Slots rows[kTypeCount];
    for (size_t i = 0; i < kTypeCount; ++i) rows[i] = {kTypes[i].opener, kTypes[i].writer};
    return rows;
  }();
  return slots;
}

// Gives the index shared by kTypes and the slots, or -1 for an unknown id. The ids have gaps, so
// an id cannot serve as an index: id 12 sits in row 10.
int RowOf(DWORD id) {
  for (size_t i = 0; i < kTypeCount; ++i)
    if (kTypes[i].id == id) return static_cast<int>(i);
  return -1;
}

// One slot of a type's row, read or replaced under the slots' lock.
template <class T>
bool SetSlot(DWORD id, T S_Slots::*slot, T value) {
  // The search needs no lock, since kTypes is constant; only the slots can change.
  const int r = RowOf(id);
  if (r < 0) return false;
  std::lock_guard<std::mutex> lock(SlotMutex());
  // The member pointer picks maker or writer, so one function serves both kinds of slot.
  Slots()[r].*slot = value;
  return true;
}

template <class T>
T GetSlot(DWORD id, T S_Slots::*slot) {
  const int r = RowOf(id);
  // Null therefore means either an unknown id or an empty slot.
  if (r < 0) return nullptr;
  std::lock_guard<std::mutex> lock(SlotMutex());
  return Slots()[r].*slot;
}

// Null equals nothing, not even another null, so the unused extension places of a row never match.
bool SameExt(const char* a, const char* b) { return a && b && cu_mb::CompareNoCase(a, b) == 0; }

// The first row wins where types share an extension, so the row order matters: .SRC gives id 1 and
// not 13, and .WAV, .WIO and .KAX give id 2 although later rows list them too.
const S_ResourceType* RowByExt(LPCSTR ext) {
  if (!ext) return nullptr;
  for (const S_ResourceType& t : kTypes)
    for (const char* e : t.extensions)
      if (SameExt(e, ext)) return &t;
  return nullptr;
}


}  // namespace

// The rows hold the openers and writers a type starts with. Replaced ones are seen only through
// GetResourceTypeOpener and GetResourceTypeWriter.
const S_ResourceType* GetResourceTypeTable(size_t* count) {
  if (count) *count = kTypeCount;
  return kTypes;
}

const S_ResourceType* FindResourceType(DWORD id) {
  int r = RowOf(id);
  return r < 0 ? nullptr : &kTypes[r];
}

std::span<const DWORD> GetResourceProbeOrder() { return kProbeOrder; }

bool SetResourceTypeOpener(DWORD id, T_WavFileMaker maker) { return SetSlot(id, &S_Slots::maker, maker); }

T_WavFileMaker GetResourceTypeOpener(DWORD id) { return GetSlot(id, &S_Slots::maker); }

bool SetResourceTypeWriter(DWORD id, T_SoundWriter writer) { return SetSlot(id, &S_Slots::writer, writer); }

T_SoundWriter GetResourceTypeWriter(DWORD id) { return GetSlot(id, &S_Slots::writer); }

DWORD GetResourceTypeByExt(LPCSTR ext) {
  const S_ResourceType* t = RowByExt(ext);
  // No row has id 0, so 0 can stand for an unknown extension.
  return t ? t->id : 0;
}

DWORD GetResourceTypeByMagic(LPCSTR path) {
  if (!path) return 0;
  FILE* f = pfs::OpenFile(path, "rb");  // case-blind, and never a FIFO that would block
  if (!f) return 0;
  // Four bytes are read; the fifth stays 0 and ends the string for the comparison.
  char head[5] = {0, 0, 0, 0, 0};
  size_t got = std::fread(head, 1, 4, f);
  std::fclose(f);
  // A file of fewer than four bytes has no type, even if its bytes begin a known magic.
  if (got < 4) return 0;
  // The comparison ignores case, so a file that starts with KMDM matches the row with "KMdM". Rows
  // without a magic, such as WAV, cannot be found this way.
  for (const S_ResourceType& t : kTypes)
    if (t.magic && cu_mb::CompareNoCase(t.magic, head) == 0) return t.id;
  return 0;
}

DWORD GetResourceCategory(DWORD id) {
  const S_ResourceType* t = FindResourceType(id);
  return t ? t->category : 0;
}

DWORD GetCodecFamily(DWORD id) {
  const S_ResourceType* t = FindResourceType(id);
  // 0 means either an unknown id or a type without a family, such as PC8.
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

bool IsPlainPcmType(DWORD id) { return GetCodecFamily(id) == RES_FAMILY_PCM; }
bool IsSoundExt(LPCSTR ext) { return GetResourceCategoryByExt(ext) == RES_CAT_SOUND; }
bool IsMelodyType(DWORD id) { return GetResourceCategory(id) == RES_CAT_MELODY; }
bool IsMelodyExt(LPCSTR ext) { return GetResourceCategoryByExt(ext) == RES_CAT_MELODY; }
bool IsInstrumentType(DWORD id) { return GetResourceCategory(id) == RES_CAT_INSTRUMENT; }

void GetExtOfType(DWORD id, C_CUString& text) {
  const S_ResourceType* t = FindResourceType(id);
  // Only the first extension counts, so type 2 gives .WAV. For an unknown id the text keeps its
  // old content, and the caller is not told.
  if (t && t->extensions[0]) text.Assign(t->extensions[0]);
}

// Names are not unique: ids 6, 43 and 53 are all called MPM, so a name cannot be turned back into
// an id.
bool GetFormatNameOfType(DWORD id, C_CUString& text) {
  const S_ResourceType* t = FindResourceType(id);
  if (!t || !t->name) return false;
  text.Assign(t->name);
  return true;
}

bool ParseHexWord(LPCSTR text, DWORD* value) {
  // Starting from all ones fills the missing high digits with F: "1F" gives 0xFFFFFF1F. Null or
  // empty text succeeds with 0xFFFFFFFF.
  DWORD acc = 0xFFFFFFFFu;
  if (text) {
    for (const char* p = text; *p; ++p) {
      char c = *p;
      DWORD digit;
      // Only upper-case letters are accepted, so callers have to convert the text first; any other
      // character fails the parse and leaves *value alone.
      if (c >= '0' && c <= '9')
        digit = static_cast<DWORD>(c - '0');
      else if (c >= 'A' && c <= 'F')
        digit = static_cast<DWORD>(c - 'A' + 10);
      else
        return false;
      // Each digit pushes out the top four bits, so of more than eight digits only the last eight
      // count.
      acc = (acc << 4) + digit;
    }
  }
  if (value) *value = acc;
  return true;
}

// ---------------------------------------------------------------------------
// Extension lists

namespace {

void AddSplit(I_CUStringList* list, const char* commaSeparated) {
  std::string all = commaSeparated;
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find(',', start);
    // With no comma left, end is the size, so start becomes size + 1 and the loop ends after this
    // piece.
    if (end == std::string::npos) end = all.size();
    std::string one = all.substr(start, end - start);
    // Empty pieces, as between two commas, are dropped.
    if (!one.empty()) list->Add(one.c_str());
    start = end + 1;
  }
}

bool NonEmpty(I_CUStringList* list) { return list->GetCount() > 0; }

// Filters with a single meaning: 0 (all), a category flag, or a type id in the low byte.
bool IsTypeIdFilter(DWORD filter) { return filter != 0 && filter <= RES_FILTER_TYPE_MASK; }

// An id outside the set adds nothing, yet the callers below still return true, so for a type
// filter their result does not show whether the chip takes the type.
void AddIfIn(DWORD id, std::initializer_list<DWORD> ids, I_CUStringList* list) {
  for (DWORD x : ids)
    if (x == id) {
      AddExtOfType(id, list);
      return;
    }
}

std::mutex& SourceMutex() {
  static std::mutex m;
  return m;
}
// Every deliverable that links the audio library gets the chip path; tests may replace it.
T_ChipExtensionSource& Source() {
  static T_ChipExtensionSource source = &ChipInfoExtensionSource;
  return source;
}

// The fixed lists of the small-chip families differ only in their ADPCM/MDPCM member.
bool SmallChipList(DWORD filter, I_CUStringList* list, const char* codecExt, DWORD codecFamily, DWORD codecId) {
  if (!list) return false;
  // Both filters give the same list, because these families have no melody or picture entries.
  if (filter == 0 || filter == RES_CAT_SOUND) {
    list->Add(codecExt);
    AddSplit(list, ".SRC,.WAV");
    return true;
  }
  if (IsTypeIdFilter(filter)) {
    AddIfIn(filter, {1, 2, codecId}, list);
    return true;
  }
  // A filter with the top bit set adds nothing here; the result only tells whether the list
  // already had entries.
  if (filter & 0x80000000u) return NonEmpty(list);
  if (filter & RES_FAMILY_PCM) AddSplit(list, ".SRC,.WAV");
  if (filter & codecFamily) list->Add(codecExt);
  // The caller's list may arrive with entries, so true means that it is not empty, not that this
  // call added something.
  return NonEmpty(list);
}

}  // namespace

// An unknown id adds nothing. AppendFilteredExtensions relies on this when the low byte of its
// filter is 0.
void AddExtOfType(DWORD id, I_CUStringList* list) {
  if (!list) return;
  const S_ResourceType* t = FindResourceType(id);
  if (t && t->extensions[0] && t->extensions[0][0]) list->Add(t->extensions[0]);
}

bool GetExtensionsOfKamChips(DWORD filter, I_CUStringList* list) {
  return SmallChipList(filter, list, ".KAM", RES_FAMILY_ADPCM, 3);
}

bool GetExtensionsOfKmdChips(DWORD filter, I_CUStringList* list) {
  return SmallChipList(filter, list, ".KMD", RES_FAMILY_MDPCM, 4);
}

bool GetExtensionsOfK744Chips(DWORD filter, I_CUStringList* list) {
  if (!list) return false;
  if (filter == 0) {
    AddSplit(list, ".APM,.MPM,.PC8,.p10,.MID,.WAV,.SRC");
    return true;
  }
  if (filter == RES_CAT_SOUND) {
    AddSplit(list, ".APM,.MPM,.PC8,.p10,.WAV,.SRC");
    return true;
  }
  if (filter == RES_CAT_MELODY) {
    list->Add(".MID");
    return true;
  }
  if (IsTypeIdFilter(filter)) {
    // Type 10, .INS, can only be reached through its id; the fixed lists leave it out.
    AddIfIn(filter, {1, 2, 5, 6, 8, 9, 10, 12}, list);
    return true;
  }
  if (filter & 0x80000000u) return NonEmpty(list);
  // The family bits are tested one by one and may be combined. PCM with ADPCM passes .WAV and .SRC
  // to the list twice, once from each branch.
  if (filter & RES_FAMILY_PCM) AddSplit(list, ".PC8,.WAV,.SRC");
  if (filter & RES_FAMILY_PCM10) AddSplit(list, ".P10,.WAV,.SRC");
  if (filter & RES_FAMILY_ADPCM) AddSplit(list, ".APM,.WAV,.SRC");
  if (filter & RES_FAMILY_MDPCM) AddSplit(list, ".MPM,.WAV,.SRC");
  return NonEmpty(list);
}

// A null source is accepted, and GetExtensionsFromChipInfo then fails for every chip until another
// one is set.
void SetChipExtensionSource(T_ChipExtensionSource source) {
  std::lock_guard<std::mutex> lock(SourceMutex());
  Source() = source;
}

// The filter may carry category flags, a type id in the low byte and family flags together; each
// part adds its extensions independently of the others.
bool AppendFilteredExtensions(DWORD filter, I_CUStringList* sound, I_CUStringList* melody, I_CUStringList* picture,
                              I_CUStringList* list) {
  if (!list) return false;
  if (filter == 0) {
    list->Append(sound);
    list->Append(melody);
    list->Append(picture);
  } else {
    if (filter & RES_CAT_SOUND) list->Append(sound);
    if (filter & RES_CAT_MELODY) list->Append(melody);
    if (filter & RES_CAT_PICTURE) list->Append(picture);
  }
  AddExtOfType(filter & RES_FILTER_TYPE_MASK, list);
  // Family flags choose from the chip's own sound list, so they bring in no extension the chip
  // lacks. With RES_FAMILY_ADPCM, .APM passes, while .PC8 has family 0 and does not.
  if ((filter & RES_FILTER_FAMILY_MASK) && sound) {
    for (int i = 0; i < sound->GetCount(); ++i) {
      const char* ext = sound->GetAt(i);
      if (ext && (GetCodecFamilyByExt(ext) & filter)) list->Add(ext);
    }
  }
  return NonEmpty(list);
}

bool GetExtensionsFromChipInfo(LPCSTR chipName, DWORD filter, I_CUStringList* list, const void* itemInfo) {
  if (!chipName || !list) return false;
  T_ChipExtensionSource source;
  {
    // Only the pointer is copied under the lock. The source runs after it is released, so it may
    // call SetChipExtensionSource itself without a deadlock.
    std::lock_guard<std::mutex> lock(SourceMutex());
    source = Source();
  }
  S_ChipExtensionLists lists;
  // After a failure release is not called, so a source that returns false has to free its own
  // lists.
  if (!source || !source(chipName, itemInfo, &lists)) return false;
  bool ok = AppendFilteredExtensions(filter, lists.sound, lists.melody, lists.picture, list);
  // Comes after the appending, because the lists belong to the source and are given back here.
  if (lists.release) lists.release(lists.context);
  return ok;
}

bool GetSupportedExtensions(LPCSTR chipName, DWORD filter, I_CUStringList* list, const void* itemInfo) {
  if (!chipName || !list) return false;
  if (cu_text::StartsWithNoCase(chipName, "K719") || cu_text::StartsWithNoCase(chipName, "K712"))
    return GetExtensionsOfKamChips(filter, list);
  // K728C also begins with K728, so it has to be excluded here; it goes on to the chip information
  // instead.
  if (!cu_text::StartsWithNoCase(chipName, "K728C") &&
      (cu_text::StartsWithNoCase(chipName, "K718") || cu_text::StartsWithNoCase(chipName, "K728")))
    return GetExtensionsOfKmdChips(filter, list);
  if (cu_text::StartsWithNoCase(chipName, "K744")) return GetExtensionsOfK744Chips(filter, list);
  return GetExtensionsFromChipInfo(chipName, filter, list, itemInfo);
}

bool GetSupportedExtensionsForItem(LPCSTR chipName, DWORD filter, I_CUStringList* list, I_SoundItemInfo* itemInfo,
                                   int itemIndex) {
  if (!chipName || !list) return false;
  if (cu_text::StartsWithNoCase(chipName, "K719") || cu_text::StartsWithNoCase(chipName, "K712"))
    return GetExtensionsOfKamChips(filter, list);
  bool kmd = !cu_text::StartsWithNoCase(chipName, "K728C") &&
             (cu_text::StartsWithNoCase(chipName, "K718") || cu_text::StartsWithNoCase(chipName, "K728"));
  if (kmd) return GetExtensionsOfKmdChips(filter, list);
  if (cu_text::StartsWithNoCase(chipName, "K744")) return GetExtensionsOfK744Chips(filter, list);
  if (!itemInfo) return GetExtensionsFromChipInfo(chipName, filter, list, nullptr);

  // The sound list of the item: its own type ids in order (type 2 brings ".WIO" and ".KAX"
  // first), or the general sound list when the item has none; no list for a negative index.
  C_CUStringList itemSound;
  I_CUStringList* sound = nullptr;
  if (itemIndex >= 0) {
    DWORD ids[256];
    int count = 256;
    // count goes in as the size of the array and is then used as the number of ids; the loop also
    // stops at 256, whatever count comes back.
    if (itemInfo->GetItemTypeIds(itemIndex, ids, &count)) {
      for (int i = 0; i < count && i < 256; ++i) {
        if (ids[i] == 2) {
          itemSound.Add(".WIO");
          itemSound.Add(".KAX");
        }
        AddExtOfType(ids[i], &itemSound);
      }
      // Used even when the call succeeds with no ids: the item then has an empty sound list, not
      // the general one.
      sound = &itemSound;
    } else {
      sound = itemInfo->GetSoundExtensions();
    }
  }
  // sound may point to the local itemSound, so the filtering has to finish before this function
  // returns.
  return AppendFilteredExtensions(filter, sound, itemInfo->GetMelodyExtensions(), itemInfo->GetPictureExtensions(),
                                  list);
}

// ---------------------------------------------------------------------------
// Version stamp

bool ReadVersionStamp(LPCSTR iniPath, LPCSTR section, LPCSTR key, DWORD* first, DWORD* second, DWORD* third) {
  if (!iniPath || !pfs::FileExists(iniPath)) return false;
  char buffer[128] = {0};
  GetPrivateProfileString(section, key, "", buffer, sizeof(buffer), iniPath);
  // A missing key and an empty value look the same here, because the default is an empty string.
  if (buffer[0] == 0) return false;
  std::string value = buffer;
  // ParseHexWord takes upper-case digits only. Four words of eight digits with single separators
  // need 35 characters, so the first 40 are enough.
  std::string head = value.substr(0, 40);
  cu_mb::MakeUpper(head);
  value.replace(0, head.size(), head);
  DWORD v[4] = {0, 0, 0, 0};
  // GetToken is asked for tokens 1 to 4, and all four must be present and parse as hex.
  for (int n = 1; n <= 4; ++n) {
    C_CUString token = GetToken(value.c_str(), n);
    if (token.IsEmpty() || !ParseHexWord(token.GetString(), &v[n - 1])) return false;
  }
  // The fourth word serves as a check: the low byte of the sum must be 0. For FE, FD, FC and 09
  // the low bytes add up to 0x300, so the stamp is accepted.
  if (((v[0] + v[1] + v[2] + v[3]) & 0xFF) != 0) return false;
  // The words are stored inverted, which fits the F filling of ParseHexWord: FE is read as
  // 0xFFFFFFFE and comes out as 1. The outputs are set only after every check has passed, and the
  // check word is not returned.
  if (first) *first = ~v[0];
  if (second) *second = ~v[1];
  if (third) *third = ~v[2];
  return true;
}
