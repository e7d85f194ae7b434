// Stand-in of the sound converter module CSnd722x.dll: a sound (WAVE or any format the sound-file factory
// reads) becomes the chip format the statistics record's kind names (APM, MPM, PC8 or P10 by the source's
// extension when the kind names no sound writer), through the audio library. An effect file (.wio) gives
// its sound with its user events and the pin levels of its enabled pins' curves as events, which the
// chip format writes as event words in its stream. A silence resource "{N}.sil"
// (no file on disk) becomes N ms of silence at 8000 Hz. Calls are logged to $CSND722X_LOG.
#include <strings.h>

#include <cstdlib>
#include <cstring>

#include <string>

#include "audio/formats/wav_file_format.h"
#include "audio/resource_type.h"
#include "audio/wav_data.h"
#include "interfaces/korvath.h"
#include "outside/resmods/standin_log.h"
#include "outside/resmods/wio_events.h"
#include "platform/core/wintypes.h"
#include "platform/fs/fs.h"
#include "project/prj_stat_interfaces.h"

namespace {

DWORD TargetType(I_PrjStatResInfo* record, const char* src) {
  if (record) {
    DWORD kind = static_cast<DWORD>(record->GetType());
    if (GetResourceCategory(kind) == RES_CAT_SOUND && GetResourceTypeWriter(kind)) return kind;
  }
  std::string path = src ? src : "";
  size_t dot = path.find_last_of('.');
  std::string ext = dot == std::string::npos ? "" : path.substr(dot);
  if (strcasecmp(ext.c_str(), ".mpm") == 0) return 6;
  if (strcasecmp(ext.c_str(), ".pc8") == 0) return 8;
  if (strcasecmp(ext.c_str(), ".p10") == 0) return 12;
  return 5;
}

// "{N}.sil": the silence length in ms.
bool SilenceLength(const char* src, unsigned long* ms) {
  std::string path = src;
  size_t sep = path.find_last_of("\\/");
  std::string name = sep == std::string::npos ? path : path.substr(sep + 1);
  if (name.size() < 7 || strcasecmp(name.c_str() + name.size() - 4, ".sil") != 0 || name[0] != '{') return false;
  char* end = nullptr;
  *ms = std::strtoul(name.c_str() + 1, &end, 10);
  return end && *end == '}' && *ms <= 600000;
}

bool IsWio(const char* src) {
  size_t n = std::strlen(src);
  return n > 4 && strcasecmp(src + n - 4, ".wio") == 0;
}

// Exports into a private file beside the target and renames it over the target: complete or nothing.
int Convert(const char* how, const char* chip, const char* src, const char* dst, I_PrjStatResInfo* record) {
  AppendLog("CSND722X_LOG", "%s %s %s %s", how, chip ? chip : "", src ? src : "", dst ? dst : "");
  if (!src || !dst) return 0;
  std::string folder = dst;
  size_t sep = folder.find_last_of("\\/");
  folder = sep == std::string::npos ? "." : folder.substr(0, sep);
  std::string temp;
  if (!pfs::MakePrivateTempFile(folder, ".csnd", ".tmp", temp)) return 0;
  int ok = 0;
  unsigned long ms = 0;
  if (SilenceLength(src, &ms)) {
    C_WavData* silence = new C_WavData();
    DWORD bytes = static_cast<DWORD>(ms * 8000 / 1000 * 2);
    silence->SetFormat(8000, bytes, 1, 16, 16, TRUE);
    if (BYTE* p = silence->SetSize(bytes)) std::memset(p, 0, bytes);
    ok = silence->ExportAs(TargetType(record, src), temp.c_str()) != 0;
    silence->Release();
  } else if (IsWio(src)) {
    // An effect file: its sound with its user events and the pin levels of its curves as events.
    if (C_WavData* sound = LoadWioWithPinEvents(src)) {
      ok = sound->ExportAs(TargetType(record, src), temp.c_str()) != 0;
      sound->Release();
    }
  } else {
    C_WavFileFormat factory;
    if (I_WavFile* file = factory.Open(src, 1, 1)) {
      ok = file->ExportAs(TargetType(record, src), temp.c_str()) != 0;
      file->Release();
    }
  }
  ok = ok && MoveFileEx(temp.c_str(), dst, MOVEFILE_REPLACE_EXISTING);
  if (!ok) DeleteFile(temp.c_str());
  return ok ? 1 : 0;
}

I_PrjStatResInfo* RecordOf(void* block) {
  return block ? static_cast<I_PrjStatResInfo*>(static_cast<void**>(block)[kCallBlockRecord]) : nullptr;
}

}  // namespace

TOOLSET_EXPORT int ConvertResourceToBinaryByChipItem(HWND, const char* chip, const char* src, const char* dst,
                                                     void* record) {
  return Convert("ConvertResourceToBinaryByChipItem", chip, src, dst, static_cast<I_PrjStatResInfo*>(record));
}

TOOLSET_EXPORT int ConvertResourceToBinaryByChipItemEx(HWND, const char* chip, const char* src, const char* dst,
                                                       void* block) {
  return Convert("ConvertResourceToBinaryByChipItemEx", chip, src, dst, RecordOf(block));
}

TOOLSET_EXPORT int ConvertResourceToBinaryByChipItemLMT(HWND, const char* chip, const char* src, const char* dst,
                                                        void* block) {
  void* pinMap = block ? static_cast<void**>(block)[kCallBlockPinMap] : nullptr;
  AppendLog("CSND722X_LOG", "pin map %s", pinMap ? "given" : "missing");
  return Convert("ConvertResourceToBinaryByChipItemLMT", chip, src, dst, RecordOf(block));
}

TOOLSET_EXPORT int IsFiltered(HWND, const char* path) {
  AppendLog("CSND722X_LOG", "IsFiltered %s", path ? path : "");
  return 1;
}

// The sound's action events become the record's events; 0 when the file cannot be read.
TOOLSET_EXPORT int GetResourceEventInfo(HWND, const char* path, void* record) {
  AppendLog("CSND722X_LOG", "GetResourceEventInfo %s", path ? path : "");
  C_WavFileFormat factory;
  I_WavFile* file = path ? factory.Open(path, 1, 1) : nullptr;
  if (!file) return 0;
  auto* r = static_cast<I_PrjStatResInfo*>(record);
  C_WavData* data = file->GetData();
  if (r && data && r->GetEventMgr()) {
    C_ActionEventList* events = data->GetEventMgr()->GetEventList();
    for (int i = 0; events && i < events->GetCount(); ++i)
      if (I_ActionEvent* e = events->GetAt(i)) r->GetEventMgr()->AddEvent(e->GetMainIndex(), 0, nullptr, e->GetSubIndex());
  }
  file->Release();
  return 1;
}
