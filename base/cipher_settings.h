// Settings of the file cipher and of the enciphered ini files: keys move out of the code into
// environment settings whose defaults are the program's own fixed values.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// "TOOLSET_PC1_KEY": the default key text of the buffer cipher ("KoRtElMaVuPiX").
const std::string& CU_CipherDefaultKey();
// "TOOLSET_PC1_KEY_TABLE": 32 hexadecimal digits, the 16-byte key table.
const std::array<uint8_t, 16>& CU_CipherKeyTable();
// "TOOLSET_PC1_WORD_MASK": the 16-bit mask of name counts and lengths (decimal or 0x hex).
uint16_t CU_CipherWordMask();
// "TOOLSET_INI_PASSPHRASE": the pass phrase the ini store deciphers with ("QPL40723").
const std::string& CU_IniPassPhrase();
