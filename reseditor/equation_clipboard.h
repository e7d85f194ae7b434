// The equation clipboard block (copied equations with their entries and resources) and the drag
// text that dragged list items publish for the script editor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kEquClipEntrySize = 560;
constexpr size_t kEquClipPathOffset = 44;
constexpr size_t kEquClipPathMax = 258;  // characters kept of a path

struct S_EquClipEntry {
  int32_t type = 0;  // 1 silence, 0 any other resource
  int32_t silenceMs = 0;
  int32_t repeat = 1;
  int32_t volume = 0;
  int32_t channel = 0;
  int32_t rate = 0;
  int32_t location = 0;
  int32_t reservedSize = 0;
  int32_t format = 0;
  int32_t nscOn = 0;
  int32_t nscLevel = 0;
  std::string path;
};

struct S_EquClipEquation {
  int32_t location = 0;
  std::vector<S_EquClipEntry> entries;
};

// The block: E, then per equation N, location and N entry records of 560 bytes.
std::vector<uint8_t> EncodeEquationBlock(const std::vector<S_EquClipEquation>& equations);
// Reads a block that any process may have written: counts must match the size exactly and every
// path must end within its field; false (and nothing in *out) otherwise.
bool DecodeEquationBlock(const uint8_t* data, size_t size, std::vector<S_EquClipEquation>* out);

// One line per dragged item; names are cut before their first "." and the text ends in one NUL.
enum class DragList { Equations, Sounds, Lcd };
struct S_DragItem {
  std::string name;
  int format = 0;  // LCD images: 129 draws a frame
};
std::string BuildDragText(DragList list, int playStyle, const std::vector<S_DragItem>& items);
// The name of the drag mapping the script editor opens.
const char* DragMappingName();
