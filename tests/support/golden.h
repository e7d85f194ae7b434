// Golden files of the tests: a capture or a text compared with the copy kept in the tree.
// TOOLSET_UPDATE_GOLDEN set (to anything) writes the golden copy first. On a difference, or when the
// golden copy is missing, what the test got is written beside it as <name>.actual.<ext> and the test
// fails; a match removes a stale one.
#pragma once

#include <source_location>
#include <string>

#include "platform/core/wintypes.h"

namespace gdi {
class Surface;
}

namespace testsupport {

// The path of a file of the source tree, e.g. SourcePath("base/tests/testdata/box.png").
std::string SourcePath(const std::string& relative);
// Where the image or text got is written beside golden: "a/b.png" -> "a/b.actual.png".
std::string ActualPath(const std::string& golden);

// Compares an image with the PNG file golden, pixel for pixel.
void ExpectGoldenImage(const gdi::Surface& shot, const std::string& golden,
                       std::source_location where = std::source_location::current());
// Captures the window with its children and compares the picture with the PNG file golden.
void ExpectGoldenWindow(HWND window, const std::string& golden,
                        std::source_location where = std::source_location::current());
// Compares bytes (a report, an include file, menu states) with the file golden.
void ExpectGoldenText(const std::string& got, const std::string& golden,
                      std::source_location where = std::source_location::current());

}  // namespace testsupport
