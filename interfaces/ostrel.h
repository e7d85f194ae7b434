// Interface of the outside lexer module Ostrel.dll as the project wrapper calls it. The lexer object
// is opaque to the wrapper; the stand-in's answers its language name.
#pragma once

class I_SvProject;

class I_SvLexer {
 public:
  virtual const char* GetLanguage() = 0;  // 0
  virtual int GetResetCount() = 0;         // 1: ResetLexer calls seen by the module
 protected:
  virtual ~I_SvLexer() = default;
};

typedef int (*PFN_GetLexer)(I_SvProject* project, void* helpInfo, const char* extension, I_SvLexer** out);
typedef void (*PFN_ResetLexer)();
