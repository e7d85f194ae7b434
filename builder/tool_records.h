// Parameter records handed by address to the outside tool modules (assembler, linker, packer). The
// fields keep the order and the text sizes of the modules' records; addresses are native pointers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/core/wintypes.h"

struct tagLinkSettings;

// Assembler exports "RunAsm", "CollectResourceInfo", "AddHeadTail" (and the mask-option module's
// "NeedSetMask", which reads the first three fields).
struct tagToolParam {
  HWND hOutputWnd;
  char chip[64];
  char projectFile[256];
  char source[256];
  char output[256];
  char* includeFolders;  // joined with ','; null when there is none
  int32_t errorsAllowed;
  int32_t warningsAllowed;
  int32_t errorsFound;    // written by the module
  int32_t warningsFound;  // written by the module
  int32_t toolValue;
  uint8_t reserved[524];
  void* extension;  // the mask-option buffer, or the family's assembler block
  int32_t targetType;
};

// The family's part of the link record.
struct tagLinkFamilyPart {
  int32_t mapFile;
  int32_t targetType;
  tagLinkSettings* linkSettings;
  uint8_t reserved[272 - 8 - sizeof(void*)];
};
static_assert(sizeof(tagLinkFamilyPart) == 272, "the family part keeps its size");

// Linker exports "RunLink" and "RunLib".
struct tagLinkParam {
  HWND hOutputWnd;
  char chip[64];
  char* inputFiles;  // multi-string; null when empty
  int32_t inputCount;
  char* linkedName;      // multi-string holding the linked file's name
  char* libraryFolders;  // joined with ','; null when empty
  int32_t errorsAllowed;
  int32_t warningsAllowed;
  tagLinkFamilyPart family;
};

// The packer's "DoPack".
struct tagPackParam {
  HWND hOutputWnd;
  char chip[64];
  char projectFile[256];
  char* linkedFile;
  uint32_t reserved;
  char* targetFile;
  int32_t errorsAllowed;
  int32_t warningsAllowed;
  int32_t* familyBlock;  // null, or four ints: mask word, system clock, library version, 0
};

// Field order as the modules read it.
static_assert(offsetof(tagToolParam, chip) < offsetof(tagToolParam, projectFile));
static_assert(offsetof(tagToolParam, output) + 256 <= offsetof(tagToolParam, includeFolders));
static_assert(offsetof(tagToolParam, toolValue) + 4 + 524 <= offsetof(tagToolParam, extension));
static_assert(offsetof(tagLinkParam, warningsAllowed) + 4 <= offsetof(tagLinkParam, family));
static_assert(offsetof(tagPackParam, warningsAllowed) + 4 <= offsetof(tagPackParam, familyBlock));

// Text limits of the records: assembling, and the head/tail and mask-option calls.
constexpr size_t kToolChipAsm = 62;
constexpr size_t kToolChipShort = 19;
constexpr size_t kToolPathAsm = 254;
constexpr size_t kToolPathShort = 255;
