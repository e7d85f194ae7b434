// UTF-16 text (paths handed in by the host) in the process's narrow code page.
#pragma once

#include <string>

// False when a character has no form in the code page (1252, UTF-8, or ASCII for the others) or
// the text is not valid UTF-16; such a path would name another file.
bool Utf16ToAnsi(const char16_t* text, std::string* out);
