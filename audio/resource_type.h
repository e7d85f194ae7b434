// The resource type id space: one table of every type with its extensions, magic, name,
// category and codec family, the lookups over it, and the per-type opener and writer slots.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/core/wintypes.h"

class C_CUString;
class I_CUStringList;
class C_WavData;
class I_WavFile;

// Category flags.
constexpr DWORD RES_CAT_SOUND = 0x1000000;
constexpr DWORD RES_CAT_MELODY = 0x2000000;
constexpr DWORD RES_CAT_INSTRUMENT = 0x4000000;
constexpr DWORD RES_CAT_PICTURE = 0x10000000;
constexpr DWORD RES_CAT_BINARY = 0x80000000;

// Codec-family flags.
constexpr DWORD RES_FAMILY_PCM = 0x100;
constexpr DWORD RES_FAMILY_ADPCM = 0x200;
constexpr DWORD RES_FAMILY_MDPCM = 0x400;
constexpr DWORD RES_FAMILY_PCM10 = 0x1000;

// Masks of an extension-list filter word.
constexpr DWORD RES_FILTER_FAMILY_MASK = 0xFFFF00;
constexpr DWORD RES_FILTER_TYPE_MASK = 0xFF;

// Makes an empty file object of one format (its constructor arguments built in).
typedef I_WavFile* (*T_WavFileMaker)();
// Writes a sound as a file of one format; returns the format writer's result (0 = failure).
typedef int (*T_SoundWriter)(C_WavData* sound, LPCSTR path);

// One row per type id, in ascending id order, holding all a format needs to be found, probed,
// opened and written. Extension lookups scan rows in this order and take the first match, which
// is the lowest id carrying the extension; the first extension of a row is the one the type reports.
struct S_ResourceType {
  DWORD id;
  const char* name;       // short format name; never null
  DWORD category;
  DWORD family;
  const char* magic;      // first four bytes of the file, or null when the format has no fixed magic
  std::array<const char*, 3> extensions;  // with the leading dot, upper case; unused slots null
  // Places in the factory's probe order (1 = tried first); 0 = not probed. Only type 5 has a
  // second place, the probe of its older layout.
  std::array<BYTE, 2> probeRanks;
  T_WavFileMaker opener;  // null when the factory cannot open the type
  T_SoundWriter writer;   // null when C_WavData::ExportAs cannot write it
};

const S_ResourceType* GetResourceTypeTable(size_t* count);
const S_ResourceType* FindResourceType(DWORD id);

// The factory's probe order, derived from the rows' probe ranks: type ids in trial order (type 5
// has two probes, new and old layout).
std::span<const DWORD> GetResourceProbeOrder();

// The opener and writer the factory and C_WavData::ExportAs use; they start as the row's and may
// be replaced (tests put stand-ins in).
bool SetResourceTypeOpener(DWORD id, T_WavFileMaker maker);
T_WavFileMaker GetResourceTypeOpener(DWORD id);
bool SetResourceTypeWriter(DWORD id, T_SoundWriter writer);
T_SoundWriter GetResourceTypeWriter(DWORD id);

DWORD GetResourceTypeByExt(LPCSTR ext);
DWORD GetResourceTypeByMagic(LPCSTR path);
DWORD GetResourceCategory(DWORD id);
DWORD GetCodecFamily(DWORD id);
DWORD GetResourceCategoryByExt(LPCSTR ext);
DWORD GetCodecFamilyByExt(LPCSTR ext);
bool IsPlainPcmType(DWORD id);
bool IsSoundExt(LPCSTR ext);
bool IsMelodyType(DWORD id);
bool IsMelodyExt(LPCSTR ext);
bool IsInstrumentType(DWORD id);
void GetExtOfType(DWORD id, C_CUString& text);
void AddExtOfType(DWORD id, I_CUStringList* list);
bool GetFormatNameOfType(DWORD id, C_CUString& text);

// Per-chip lists of accepted extensions; every call appends to the list and answers whether
// the list is non-empty afterwards (the fixed lists answer true for 0, category and type ids).
bool GetExtensionsOfKamChips(DWORD filter, I_CUStringList* list);
bool GetExtensionsOfKmdChips(DWORD filter, I_CUStringList* list);
bool GetExtensionsOfK744Chips(DWORD filter, I_CUStringList* list);

// The resource code's item information: the type ids listed for an item and its three lists.
class I_SoundItemInfo {
 public:
  // False when the item has no list of its own.
  virtual bool GetItemTypeIds(int itemIndex, DWORD* ids, int* count) = 0;  // count: in capacity, out used
  virtual I_CUStringList* GetSoundExtensions() = 0;
  virtual I_CUStringList* GetMelodyExtensions() = 0;
  virtual I_CUStringList* GetPictureExtensions() = 0;

 protected:
  virtual ~I_SoundItemInfo() = default;
};

// The chip-information service's three extension lists of a chip (or of its per-item view of
// the item information when one is given: the synthesis library's file name as text). The lists
// belong to the source and stay valid until release is called; false when the service, the chip
// or the view is missing.
struct S_ChipExtensionLists {
  I_CUStringList* sound = nullptr;
  I_CUStringList* melody = nullptr;
  I_CUStringList* picture = nullptr;
  void (*release)(void* context) = nullptr;
  void* context = nullptr;
};
typedef bool (*T_ChipExtensionSource)(LPCSTR chipName, const void* itemInfo, S_ChipExtensionLists* out);
// The chip-information service's lists (the source in place from the start).
bool ChipInfoExtensionSource(LPCSTR chipName, const void* itemInfo, S_ChipExtensionLists* out);
// Replaces the source; with none the chip path lists nothing.
void SetChipExtensionSource(T_ChipExtensionSource source);

// Steps shared by the chip-information paths: the lists chosen by the filter, the type id's
// extension, and the sound extensions of the filter's codec families.
bool AppendFilteredExtensions(DWORD filter, I_CUStringList* sound, I_CUStringList* melody,
                              I_CUStringList* picture, I_CUStringList* list);
bool GetExtensionsFromChipInfo(LPCSTR chipName, DWORD filter, I_CUStringList* list, const void* itemInfo);
// The item information of the chip-information path is the synthesis library's file name (or null).
bool GetSupportedExtensions(LPCSTR chipName, DWORD filter, I_CUStringList* list, const void* itemInfo);
bool GetSupportedExtensionsForItem(LPCSTR chipName, DWORD filter, I_CUStringList* list, I_SoundItemInfo* itemInfo,
                                   int itemIndex);

// The development system's version stamp ("OVXVersion" and the like).
bool ParseHexWord(LPCSTR text, DWORD* value);
bool ReadVersionStamp(LPCSTR iniPath, LPCSTR section, LPCSTR key, DWORD* first, DWORD* second, DWORD* third);
