// The auto-naming rule of new and pasted equations: a prefix, an index of a least number of
// digits, a postfix, kept in the profile section "AutoNaming".
#pragma once

#include <functional>
#include <string>

struct S_AutoNaming {
  std::string prefix = "EQU";
  std::string postfix;
  int ascending = 1;
  int indexChars = 4;
  int startIndex = 0;
};

// A negative index is written as "_" and its absolute value.
std::string FormatAutoName(const std::string& prefix, const std::string& postfix, int indexChars, int index);
// The rule's name at *index, moved on in the rule's direction until `taken` does not hold it; *index is
// left at the name's index.
std::string NextFreeAutoName(const S_AutoNaming& rule, int* index, const std::function<bool(const std::string&)>& taken);
S_AutoNaming ReadAutoNaming();
void WriteAutoNaming(const S_AutoNaming& rule);
