// Where the font files come from: named sans faces map to Liberation Sans where it is installed,
// the rest (and sans without it) to the DejaVu families of the Debian font package.
#pragma once

#include <string>

namespace gdi {

inline constexpr const char* kSansFile = "DejaVuSans.ttf";

enum class FontFamily { Sans, Serif, Mono };

// "Arial", "Tahoma", "MS Shell Dlg" and unknown names are Sans; "Courier New" and fixed pitch are Mono.
FontFamily FamilyFor(const char* faceName, int pitchAndFamily);
// The advance, as a fraction of the em, of a named monospace face narrower than the installed ones
// ("Consolas"); 0 for the others, which keep the installed face's widths.
double MonoAdvanceOf(const char* faceName);
// Full path of the file for a family and style; empty when it is not installed.
std::string FontFilePath(FontFamily family, bool bold, bool italic);
// Empty when DejaVuSans.ttf was found (TOOLSET_FONT_DIR, then the Debian folders); else why not.
const std::string& FontError();

}  // namespace gdi
