// Stand-in of the format-information module Korvath.dll: the resource formats the converters know, each with
// its type id and its converter module, from one table. Calls are logged to $KORVATH_LOG.
#include <strings.h>

#include <string>

#include "interfaces/korvath.h"
#include "outside/resmods/standin_log.h"
#include "platform/core/wintypes.h"

namespace {

class C_Format final : public I_ResFormatRecord {
 public:
  C_Format(const char* name, const char* ext, int type, const char* module)
      : m_name(name), m_ext(ext), m_type(type), m_module(module) {}
  ~C_Format() override = default;
  int GetType() override { return m_type; }
  const char* GetModuleName() override { return m_module; }
  const char* m_name;
  const char* m_ext;
  int m_type;
  const char* m_module;
};

C_Format g_formats[] = {
    {"APM", ".apm", 5, "CSnd722x.dll"},
    {"SRC", ".src", 5, "CSnd722x.dll"},
    {"WAV", ".wav", 5, "CSnd722x.dll"},
    // The effect editor's files: a WAVE sound with curves and events, for the speech channels.
    {"WIO", ".wio", 5, "CSnd722x.dll"},
    {"MPM", ".mpm", 6, "CSnd722x.dll"},
    {"PC8", ".pc8", 8, "CSnd722x.dll"},
    {"P10", ".p10", 12, "CSnd722x.dll"},
    {"MID", ".mid", 9, "T744x.dll"},
    {"INS", ".ins", 10, "CIns744x.dll"},
    {"SIL", ".sil", 11, "CSnd722x.dll"},
    {"PCM", ".20p", 44, "CSnd722x.dll"},
};
// The format name "MID" names the MIDI-information module.
C_Format g_midiInfo{"MID", ".mid", 9, "Melvask.dll"};

class C_FormatInfo final : public I_ResFormatInfo {
 public:
  void Release() override {
    AppendLog("KORVATH_LOG", "Release");
    delete this;
  }
  I_ResFormatRecord* FindByName(const char* name) override {
    AppendLog("KORVATH_LOG", "FindByName %s", name ? name : "");
    return name && strcasecmp(name, "MID") == 0 ? &g_midiInfo : nullptr;
  }
  I_ResFormatRecord* FindByExtension(const char* ext) override {
    AppendLog("KORVATH_LOG", "FindByExtension %s", ext ? ext : "");
    for (C_Format& f : g_formats)
      if (ext && strcasecmp(ext, f.m_ext) == 0) return &f;
    return nullptr;
  }
  I_ResFormatRecord* FindByType(int typeId) override {
    AppendLog("KORVATH_LOG", "FindByType %d", typeId);
    for (C_Format& f : g_formats)
      if (f.m_type == typeId) return &f;
    return nullptr;
  }

 private:
  ~C_FormatInfo() override = default;
};

}  // namespace

TOOLSET_EXPORT I_ResFormatInfo* CreateInstance() {
  AppendLog("KORVATH_LOG", "CreateInstance");
  return new C_FormatInfo;
}
