// The registrar: a server's registry script (key tree with 's' and 'd' values, NoRemove, ForceRemove,
// Delete, %NAME% replacements) run in register or unregister mode against the emulated registry.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/wintypes.h"

namespace com {

struct RegValue {
  std::string name;  // empty: the key's default value
  bool isNumber = false;
  std::string text;
  DWORD number = 0;
};

struct RegKeyNode {
  std::string name;
  bool noRemove = false;
  bool forceRemove = false;
  bool deleteKey = false;  // "Delete": the key goes at registration
  bool hasDefault = false;
  RegValue defaultValue;
  std::vector<RegValue> values;  // "val name = ..."
  std::vector<RegKeyNode> children;
};

struct RegRoot {
  HKEY root = nullptr;
  std::vector<RegKeyNode> keys;
};

using Replacements = std::vector<std::pair<std::string, std::string>>;

// Parses the script after replacing every %NAME% by its text ("%%" is one "%"). False with a
// message naming the problem for an unknown root, an unknown or missing replacement, an unclosed
// quote or brace, or a stray token.
bool ParseRegistrarScript(const std::string& script, const Replacements& replacements, std::vector<RegRoot>* out,
                          std::string* error = nullptr);

// Register: ForceRemove keys are removed with everything below them first; keys are made and
// their values set. Unregister: keys not marked NoRemove go (ForceRemove ones with their whole
// tree, others once their own script children are gone and no other sub-key is left); NoRemove
// keys stay while the script's keys below them go. S_OK, or SELFREG_E_CLASS (parse error or a
// registry call that failed).
HRESULT RunRegistrarScript(const std::string& script, const Replacements& replacements, bool doRegister,
                           std::string* error = nullptr);

}  // namespace com
