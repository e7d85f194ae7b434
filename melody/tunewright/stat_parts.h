// A part of the builder's statistics manager, looked up apart from the headers that cannot meet it.
#pragma once

// The part's object as QueryPart hands it out, null when the manager is null or has no such part.
void* QueryStatManagerPart(void* manager, int part);

constexpr int kKestrulExtendPart = 256;
