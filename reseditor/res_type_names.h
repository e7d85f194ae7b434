// Resource type names as the editor's settings write them, and their type codes.
#pragma once

#include <cstdint>

struct S_ResTypeName {
  const char* name;
  int32_t code;
};

// The 57 names in their search order.
const S_ResTypeName* GetResTypeNames(int* count);
// The code of the first name equal to the text without regard to case; 0 when none matches.
int32_t LookUpResourceType(const char* name);
