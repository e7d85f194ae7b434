// The record I_SvProject::GetInfo 5125 fills: the file path of a document id in the first buffer,
// its tag in the third; each buffer comes with its size, and a text that does not fit is not copied.
#pragma once

#include <cstddef>

struct S_SvDocumentLookup {
  char* path;
  size_t pathSize;
  char* tag;
  size_t tagSize;
};

// GetInfo kinds.
enum : unsigned {
  kSvInfoTargetText = 5120,
  kSvInfoIndexerFolder = 5124,
  kSvInfoDocumentLookup = 5125,
  kSvInfoFindDocuments = 5126,
};
