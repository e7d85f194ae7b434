// Stand-in of the lexer module Ostrel.dll: one lexer for assembly (".asm", ".inc") and one for the
// script language (".ksf"); other extensions get none.
#include <strings.h>

#include "interfaces/ostrel.h"
#include "platform/core/wintypes.h"

namespace {
int g_resets = 0;

class C_OstrelLexer final : public I_SvLexer {
 public:
  explicit C_OstrelLexer(const char* language) : m_language(language) {}
  const char* GetLanguage() override { return m_language; }
  int GetResetCount() override { return g_resets; }
  ~C_OstrelLexer() override = default;

 private:
  const char* m_language;
};

C_OstrelLexer g_asm("Assembly");
C_OstrelLexer g_script("Kestrul");
}  // namespace

TOOLSET_EXPORT int GetLexer(I_SvProject*, void*, const char* extension, I_SvLexer** out) {
  if (!out || !extension) return 0;
  if (strcasecmp(extension, ".asm") == 0 || strcasecmp(extension, ".inc") == 0) {
    *out = &g_asm;
    return 1;
  }
  if (strcasecmp(extension, ".ksf") == 0) {
    *out = &g_script;
    return 1;
  }
  return 0;
}

TOOLSET_EXPORT void ResetLexer() { ++g_resets; }
