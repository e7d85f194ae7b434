// The IO register map file ("IOMap.ini"): port numbers and register offsets of a chip's ports.
#pragma once

#include <map>
#include <string>

// Replaces map with the file's ports: the port's position in the "IOPort" list in the high 16 bits, its
// address minus the first port's in the low 16 bits. A port without a readable address takes the one
// read before it (for the first: firstRegister as it was). An empty list leaves the map empty and
// firstRegister unchanged. A file without its section is reported once per path in a run, however
// often pages and models read it.
void ReadRegisterMapFile(const char* path, std::map<std::string, int>& map, int& firstRegister);
