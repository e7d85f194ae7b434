// The auto-naming rule and its profile values.
#include "reseditor/auto_naming.h"

#include <cstdio>
#include <cstdlib>

#include "platform/fw/fw.h"

namespace {
// Builds names from a prefix, a zero-padded index and a postfix, steps the index until a name is
// free, and keeps the rule in the application's profile. The search formats each candidate anew
// and leaves the judgement to the caller's function. Reading and writing share this section and
// must use the same keys, or saved values would not be found again.
constexpr const char kSection[] = "AutoNaming";
}

// With prefix "EQU", an empty postfix and indexChars 4, index 7 gives "EQU0007" and -7 gives
// "EQU_0007"; with indexChars 0, -7 gives "EQU_7".
std::string FormatAutoName(const std::string& prefix, const std::string& postfix, int indexChars, int index) {
  char format[32];
  const bool negative = index < 0;
  // Each %% becomes a single % here, so 4 yields "%s%.4d%s". The precision pads with zeros but
  // never cuts a longer index.
  if (indexChars > 0) std::snprintf(format, sizeof format, negative ? "%%s_%%.%dd%%s" : "%%s%%.%dd%%s", indexChars);
  else std::snprintf(format, sizeof format, "%s", negative ? "%s_%d%s" : "%s%d%s");
  // Widened before negating, because the smallest int has no positive int counterpart; the result
  // is capped at 0x7fffffff below.
  long long value = negative ? -static_cast<long long>(index) : index;
  char name[512];
  std::snprintf(name, sizeof name, format, prefix.c_str(), static_cast<int>(value > 0x7fffffff ? 0x7fffffff : value),
                postfix.c_str());
  return name;
}

// On return *index belongs to the returned name: with EQU0000 and EQU0001 taken, 0 becomes 2. The
// loop ends only when taken answers false.
std::string NextFreeAutoName(const S_AutoNaming& rule, int* index, const std::function<bool(const std::string&)>& taken) {
  std::string name = FormatAutoName(rule.prefix, rule.postfix, rule.indexChars, *index);
  while (taken(name)) {
    *index += rule.ascending ? 1 : -1;
    name = FormatAutoName(rule.prefix, rule.postfix, rule.indexChars, *index);
  }
  return name;
}

S_AutoNaming ReadAutoNaming() {
  S_AutoNaming rule;
  CWinApp* app = AfxGetApp();
  // Without an application object the rule keeps its constructed values.
  if (!app) return rule;
  rule.prefix = static_cast<const char*>(app->GetProfileString(kSection, "Prefix", "EQU"));
  rule.postfix = static_cast<const char*>(app->GetProfileString(kSection, "Postfix", ""));
  // The direction is stored under "Accent"; non-zero means counting up.
  rule.ascending = app->GetProfileInt(kSection, "Accent", 1);
  rule.indexChars = app->GetProfileInt(kSection, "IndexChars", 4);
  rule.startIndex = app->GetProfileInt(kSection, "StartIndex", 0);
  return rule;
}

void WriteAutoNaming(const S_AutoNaming& rule) {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  app->WriteProfileString(kSection, "Prefix", rule.prefix.c_str());
  app->WriteProfileString(kSection, "Postfix", rule.postfix.c_str());
  app->WriteProfileInt(kSection, "Accent", rule.ascending);
  app->WriteProfileInt(kSection, "IndexChars", rule.indexChars);
  app->WriteProfileInt(kSection, "StartIndex", rule.startIndex);
}
