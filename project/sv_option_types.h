// Records exchanged with the shell's option-tab module: the option item record, the memory-usage
// table, edit styles and the message numbers of the option manager.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/core/wintypes.h"

// Message 1124 carries output records (wParam 0) and the notifications below.
constexpr UINT kOptionHostMessage = 0x0400 + 100;
// Message 1128 to the builder's host window (wParam 5: run the option-setting dialog).
constexpr UINT kOptionSettingMessage = 0x0400 + 104;
// Command the option manager sends to the builder's host window (command 8).
constexpr UINT kOptionShellCommand = 32825;

enum : WPARAM {
  kNotifyOutputRecord = 0,
  kNotifyOptionsChanged = 4,
  kNotifyRefreshPage = 19,
  kNotifyForwardCommand = 20,
  kNotifyChipChangedNoDialog = 21,
  kNotifyMemoryTable = 22,
  kNotifyAskChipReadOnly = 23,
};

// Output-record kinds of the adjustment report (no prefix is added for them).
enum : int { kReportGroupA = 20, kReportGroupB = 21 };

// Edit styles of an item.
enum : int {
  kStyleReadOnly = 0,
  kStyleHeading = 1,
  kStyleDropList = 2,
  kStyleDropEdit = 3,
  kStyleNumber = 4,
  kStyleEnvelopeFile = 6,
  kStyleCheck = 7,
  kStyleChipItems = 8,
  kStyleModules = 9,
  kStyleTextList = 10,
  kStyleFolders = 11,
  kStyleOutputFile = 12,
};

constexpr COLORREF kGridHeaderColour = 14671839;  // light grey (223, 223, 223)
constexpr int kItemValueBufferSize = 8192;        // value texts: at most 8191 characters

#pragma pack(push, 1)
// The item record. The first four fields are also the item key. The three text buffers keep
// their order after the fixed part but hold native pointers, so they start at 696, 704 and 712.
struct tagOptionItemInfo {
  int32_t style;
  int32_t page;
  int32_t item;
  int32_t column;
  char label[259];
  char pad0;
  int32_t errorFlag;
  int32_t noteFlag;
  int32_t browseKind;
  int32_t colourFlag;
  int32_t colour;
  char reserved[400];
  char* value;
  char* error;
  char* note;
};

// One cell of the memory-usage table.
struct tagMemoryUsageCell {
  int32_t kind;  // 1 colour square, 2 text, 3 usage bar, 4 summary
  char text[64];
  int32_t column;
  int32_t row;
  int32_t width;
  int32_t height;
  int32_t percentage;
  int32_t textColour;
  int32_t usedColour;
  int32_t freeColour;
  int32_t group;
  char reserved[116];
};

struct tagMemoryUsageTable {
  int32_t cellCount;
  int32_t rowCount;
  char reserved[64];
  tagMemoryUsageCell cells[20];
};
#pragma pack(pop)

static_assert(offsetof(tagOptionItemInfo, label) == 16);
static_assert(offsetof(tagOptionItemInfo, errorFlag) == 276);
static_assert(offsetof(tagOptionItemInfo, colour) == 292);
static_assert(offsetof(tagOptionItemInfo, value) == 696);
static_assert(sizeof(tagOptionItemInfo) == 720);
static_assert(sizeof(tagMemoryUsageCell) == 220);
static_assert(offsetof(tagMemoryUsageTable, cells) == 72);
static_assert(sizeof(tagMemoryUsageTable) == 4472);

// Cell kinds and colours of the memory-usage table.
enum : int { kCellSquare = 1, kCellText = 2, kCellBar = 3, kCellSummary = 4 };
constexpr int32_t kColourRed = 255;
constexpr int32_t kColourBlue = 16711680;
constexpr int32_t kColourUsed = 13806335;
constexpr int32_t kColourFree = 11861860;
constexpr int32_t kColourBlack = 0;
