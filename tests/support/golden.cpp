// Golden image and text comparison shared by every suite.
#include "tests/support/golden.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "platform/gdi/surface.h"
#include "platform/ui/capture.h"
#include "platform/ui/text_fit.h"
#include "tests/support/temp_folder.h"

namespace testsupport {

namespace {

// Only the variable's presence counts, so TOOLSET_UPDATE_GOLDEN=0 or an empty value turns updating
// on too.
bool Updating() { return getenv("TOOLSET_UPDATE_GOLDEN") != nullptr; }

}  // namespace

std::string SourcePath(const std::string& relative) { return std::string(TOOLSET_SOURCE_DIR) + "/" + relative; }

std::string ActualPath(const std::string& golden) {
  const size_t slash = golden.find_last_of('/');
  const size_t dot = golden.find_last_of('.');
  // A dot before the last slash belongs to a folder, not to an extension: "a.b/c" has its slash at
  // 3 and its dot at 1, so it gives "a.b/c.actual" and the folder name stays whole.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return golden + ".actual";
  return golden.substr(0, dot) + ".actual" + golden.substr(dot);
}

// Failures are reported at where, which the default argument in the header sets to the caller's
// line, so they point into the test and not into this helper.
void ExpectGoldenImage(const gdi::Surface& shot, const std::string& golden, std::source_location where) {
  std::string error;
  // An update does not end the check: the file just written is read back and compared below, so an
  // image that does not survive the PNG round trip still fails.
  if (Updating() && !gdi::WritePng(shot, golden, &error)) {
    ADD_FAILURE_AT(where.file_name(), where.line()) << "cannot write " << golden << ": " << error;
    return;
  }
  const std::string actual = ActualPath(golden);
  gdi::Surface expected;
  const bool read = gdi::ReadPng(golden, &expected, &error);
  if (read && expected == shot) {
    std::remove(actual.c_str());
    return;
  }
  // No error pointer is passed here, so error keeps the reason ReadPng gave for the message below.
  gdi::WritePng(shot, actual);
  if (!read)
    ADD_FAILURE_AT(where.file_name(), where.line())
        << "no golden image " << golden << " (" << error << "); the image made is " << actual;
  else
    ADD_FAILURE_AT(where.file_name(), where.line())
        << "capture differs from " << golden << "; the image made is " << actual;
}

// Whether the golden's file name is listed in text_fit_known.txt.
bool KnownToCutTexts(const std::string& golden) {
  // Built on the first call and kept for the rest of the process. Lines are matched whole, so a
  // trailing space would make an entry miss.
  static const std::set<std::string> known = [] {
    std::set<std::string> names;
    std::istringstream in(ReadFile(std::string(TOOLSET_SOURCE_DIR) + "/tests/support/text_fit_known.txt"));
    for (std::string line; std::getline(in, line);)
      if (!line.empty() && line[0] != '#') names.insert(line);
    return names;
  }();
  // The folder is dropped before the lookup, so one entry "b.png" covers both "x/b.png" and
  // "y/b.png".
  return known.count(std::filesystem::path(golden).filename().string()) != 0;
}

void ExpectGoldenWindow(HWND window, const std::string& golden, std::source_location where) {
  gdi::Surface shot;
  std::string error;
  if (!ui::CaptureWindow(window, &shot, &error)) {
    ADD_FAILURE_AT(where.file_name(), where.line()) << "cannot capture the window for " << golden << ": " << error;
    return;
  }
  // A picture with a cut text is no golden: every text of the window must fit its control, but for the
  // windows still listed in text_fit_known.txt.
  std::string cut;
  for (const std::string& fault : ui::text_fit_faults(window)) cut += "\n  " + fault;
  // This failure does not return, so the picture is still compared and one run can report both
  // problems.
  if (!cut.empty() && !KnownToCutTexts(golden))
    ADD_FAILURE_AT(where.file_name(), where.line()) << "texts that do not fit in " << golden << ":" << cut;
  ExpectGoldenImage(shot, golden, where);
}

void ExpectGoldenText(const std::string& got, const std::string& golden, std::source_location where) {
  if (Updating() && !WriteFile(golden, got)) {
    ADD_FAILURE_AT(where.file_name(), where.line()) << "cannot write " << golden;
    return;
  }
  const std::string actual = ActualPath(golden);
  // Asked separately because the string read carries no sign of a missing file: an empty text must
  // not pass against a golden that is not there.
  const bool present = std::filesystem::exists(golden);
  const std::string expected = ReadFile(golden);
  if (present && expected == got) {
    std::remove(actual.c_str());
    return;
  }
  WriteFile(actual, got);
  ADD_FAILURE_AT(where.file_name(), where.line()) << (present ? "text differs from " : "no golden file ") << golden
                                                  << "; the text made is " << actual << "\n--- golden\n"
                                                  << expected << "\n--- got\n"
                                                  << got;
}

}  // namespace testsupport
