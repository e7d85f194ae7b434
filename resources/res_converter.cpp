// Resource conversion through converter modules: output names, up-to-date rules, module calls, event lists.
#include "resources/res_converter.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "audio/resource_type.h"
#include "base/cu_path.h"
#include "base/file_helpers.h"
#include "base/messages.h"
#include "base/module_helpers.h"
#include "base/path_text.h"
#include "project/prj_stat_res_info.h"
#include "resources/res_bin_file_converter.h"

namespace {

// Converts resources by calling converter modules that are loaded at run time and picked by file
// extension or resource kind. The public conversions set m_mode and pass an export name to
// Convert, which builds the output name, asks NeedsConversion, calls the module and then fills the
// statistics record. Chip families differ by overriding steps such as NeedsConversion,
// SetResourceKind and CallConverterModule. The format information that maps extensions to modules
// is shared by the whole process and lives until the last C_ResFormatInfoReader is destroyed.
constexpr int kKindInstrument = 10;
constexpr int kKindSilence = 11;

// The per-process format information and the number of holders alive.
int g_uses = 0;
HMODULE g_module = nullptr;
I_ResFormatInfo* g_info = nullptr;
bool g_tried = false;

I_PrjStatResUIDInfo* CommonOf(I_PrjStatResInfo* record) {
  void* p = nullptr;
  return record && record->QueryInfo(kStatInfo, &p) ? static_cast<I_PrjStatResUIDInfo*>(p) : nullptr;
}

std::string Padded(size_t n) { return std::string(n, ' '); }

}  // namespace

C_ConverterModules::~C_ConverterModules() {
  for (auto& m : m_loaded) FreeLibrary(m.second);
}

// The cache owns the handles and frees them in its destructor, so callers must not free them.
// Entries are matched by the exact path text.
HMODULE C_ConverterModules::Get(const std::string& path, const char* caption, HWND owner) {
  for (auto& m : m_loaded)
    if (m.first == path) return m.second;
  // A module that cannot be loaded is tried (and reported) again on the next use, as each use stands alone.
  HMODULE module = LoadLibraryWithMessage(path.c_str(), caption, owner, 1);
  if (module) m_loaded.emplace_back(path, module);
  return module;
}

C_ResFormatInfoReader::C_ResFormatInfoReader() { ++g_uses; }

// The last holder releases the information before the module that contains its code. Clearing
// g_tried lets a later holder load everything again.
C_ResFormatInfoReader::~C_ResFormatInfoReader() {
  if (--g_uses > 0) return;
  if (g_info) g_info->Release();
  g_info = nullptr;
  if (g_module) FreeLibrary(g_module);
  g_module = nullptr;
  g_tried = false;
}

int C_ResFormatInfoReader::UseCount() { return g_uses; }

// Makes one attempt while holders exist. After a failure g_tried is true and g_info null, so later
// calls return null at once and the load message does not appear again.
I_ResFormatInfo* C_ResFormatInfoReader::GetFormatInfo(HWND host) {
  if (g_info || g_tried) return g_info;
  g_tried = true;
  C_CUString path = GetModuleDirectory(1);
  path.str() += "Korvath.dll";
  g_module = LoadLibraryWithMessage(path.GetString(), "ResFormatInfo Reader", host, 1);
  if (!g_module) return nullptr;
  auto create = reinterpret_cast<T_CreateFormatInfo>(GetProcAddress(g_module, "CreateInstance"));
  g_info = create ? create() : nullptr;
  return g_info;
}

C_ResConverter::C_ResConverter(const char* chip, HWND host, I_ModuleStatInfoMgr* mgr)
    : m_mgr(mgr), m_host(host), m_chip(chip) {
  C_ResFormatInfoReader::GetFormatInfo(host);
}

// The first matching prefix wins, and a name that matches none gets the K722 converter. The caller
// owns the result, which is null when memory runs out.
C_ResConverter* C_ResConverterMgr::CreateConverter(const char* chip, HWND host, I_ModuleStatInfoMgr* mgr) {
  if (cu_text::StartsWithNoCase(chip, "K744")) return new (std::nothrow) C_ResConverterK744(chip, host, mgr);
  for (const char* p : {"K782", "K785", "Q785", "K786"})
    if (cu_text::StartsWithNoCase(chip, p)) return new (std::nothrow) C_ResConverterK782(chip, host, mgr);
  return new (std::nothrow) C_ResConverterK722(chip, host, mgr);
}

void C_ResConverter::Send(int kind, const std::string& text) {
  if (m_host) PostToMessageWindow(m_host, kind, text.c_str(), nullptr, 0);
}

I_ResFormatRecord* C_ResConverter::FindFormat(const char* path) {
  I_ResFormatInfo* info = C_ResFormatInfoReader::GetFormatInfo(m_host);
  if (!info) return nullptr;
  C_CUString ext = C_CUPath(path).GetExt();
  return info->FindByExtension(ext.GetString());
}

std::string C_ResConverter::ModuleNameOf(I_ResFormatRecord* format) {
  if (!format) return std::string();
  // The format module cannot tell chips apart: melodies of the K720 family go to the system's own
  // melody word converter, every other family keeps the module the format names.
  if (format->GetType() == 9 && IsK720Family(m_chip.GetString())) return "Tunewright.dll";
  const char* name = format->GetModuleName();
  return name ? name : "";
}

// A kind other than 0 decides alone, and the extension counts only for kind 0. CallConverterModule
// passes the record's type, so what SetResourceKind stored there also selects the module, while
// the filter and event queries pass 0 and go by extension.
std::string C_ResConverter::ModulePathFor(const char* src, int kind) {
  I_ResFormatRecord* format = nullptr;
  if (kind != 0) {
    if (I_ResFormatInfo* info = C_ResFormatInfoReader::GetFormatInfo(m_host)) format = info->FindByType(kind);
  } else {
    format = FindFormat(src);
  }
  if (!format) return std::string();
  C_CUString dir = GetModuleDirectory(1);
  return dir.str() + ModuleNameOf(format);
}

void C_ResConverter::AppendOutputExtension(std::string& path) {
  if (m_mode == kOutputModeApp) path += ".app";
  if (m_mode == kOutputModeRbf) path += ".rbf";
}

const char* C_ResConverter::GetAppExportName(int) { return "ConvertResourceToBinaryByChipItem"; }

bool C_ResConverter::NeedsConversion(const char* src, const char* dst, int) { return IsFileNewer(src, dst); }

void C_ResConverter::ReportNotFiltered(const char* resPath) { Send(kOutputWarning, std::string(resPath) + " is not filtered!"); }

void C_ResConverter::SetResourceKind(I_PrjStatResInfo* record, int kind, int) { record->SetType(kind); }

bool C_ResConverter::ConvertToApp(const char* resPath, C_CUString& outPath, const char* source, int kind,
                                  I_PrjStatResInfo* record) {
  m_mode = kOutputModeApp;
  return Convert(resPath, outPath, source, kind, GetAppExportName(kind), kCallFormRecord, nullptr, record);
}

// Asks for the block form, the only one that carries extra to the module. CallConverterModule
// falls back to the plain export when the module lacks this one, and extra is then not passed.
bool C_ResConverter::ConvertToBinary(const char* resPath, C_CUString& outPath, const char* source, int kind,
                                     void* extra, I_PrjStatResInfo* record) {
  m_mode = kOutputModeRbf;
  return Convert(resPath, outPath, source, kind, "ConvertResourceToBinaryByChipItemEx", kCallFormBlock, extra, record);
}

bool C_ResConverter::ConvertToRbf(const char* resPath, C_CUString& outPath, const char* source, int kind,
                                  I_PrjStatResInfo* record) {
  m_mode = kOutputModeRbf;
  return Convert(resPath, outPath, source, kind, "ConvertResourceToBinaryByChipItem", kCallFormRecord, nullptr,
                 record);
}

// A module that does not load, or has no IsFiltered export, counts as not filtered.
bool C_ResConverter::IsFiltered(const char* resPath) {
  std::string path = ModulePathFor(resPath, 0);
  HMODULE module = m_modules.Get(path, "Resource Converter", m_host);
  if (!module) return false;
  auto fn = reinterpret_cast<T_IsFiltered>(GetProcAddressWithMessage(module, "IsFiltered", "Resource converter", m_host, 1));
  return fn && fn(m_host, resPath) != 0;
}

bool C_ResConverter::HasEventInfo(const char* resPath) {
  std::string path = ModulePathFor(resPath, 0);
  HMODULE module = m_modules.Get(path, "Resource converter", m_host);
  // A module that does not load was reported; the call that needs it fails on its own.
  if (!module) return true;
  return GetProcAddress(module, "GetResourceEventInfo") != nullptr;
}

// The record's old events and instruments are cleared before the module is asked. A module result
// of 0 only warns and still returns true, 1 is success, and other values return false. Without a
// manager the module gets a null record.
bool C_ResConverter::GetResourceEventInfo(const char* resPath, const char* source) {
  std::string path = ModulePathFor(resPath, 0);
  HMODULE module = m_modules.Get(path, "Resource converter", m_host);
  if (!module) return false;
  // A module without event information (the melody word converter has none) leaves the record as it is.
  auto fn = reinterpret_cast<T_GetResourceEventInfo>(GetProcAddress(module, "GetResourceEventInfo"));
  if (!fn) return true;
  I_PrjStatResInfo* record = nullptr;
  if (m_mgr) {
    record = m_mgr->FindResInfo(resPath);
    if (record)
      record->ClearEventsAndInstruments();
    else
      record = m_mgr->AddResInfo(resPath, source, 0);
  }
  int r = fn(m_host, resPath, record);
  if (r == 0) {
    Send(kOutputWarning, std::string("Cannot get resource information of ") + resPath + "!");
    return true;
  }
  return r == 1;
}

// Returns the module's own result, or 0 when the module or export is missing; Convert accepts only
// 1 as success.
int C_ResConverter::CallConverterModule(const char* src, const char* dst, I_PrjStatResInfo* record,
                                        const char* exportName, int callForm, void* extra) {
  std::string path = ModulePathFor(src, record ? record->GetType() : 0);
  HMODULE module = m_modules.Get(path, "Resource converter", m_host);
  if (!module) return 0;
  T_ConvertResource fn = nullptr;
  if (callForm == kCallFormBlock) {
    fn = reinterpret_cast<T_ConvertResource>(GetProcAddress(module, exportName));
    if (fn) {
      // The block starts zeroed, so slots not filled here are null. It lives on the stack and is
      // valid only during the call.
      void* block[kCallBlockSize] = {};
      block[kCallBlockRecord] = record;
      block[kCallBlockExtraWord] = extra;
      return fn(m_host, m_chip.GetString(), src, dst, block);
    }
    exportName = "ConvertResourceToBinaryByChipItem";
  }
  fn = reinterpret_cast<T_ConvertResource>(GetProcAddressWithMessage(module, exportName, "Resource converter", m_host, 1));
  return fn ? fn(m_host, m_chip.GetString(), src, dst, record) : 0;
}

// An up-to-date output only has its statistics refreshed; otherwise the old output is deleted, the
// module is called and the result is checked. An extension without a known type fails before any
// file is touched.
bool C_ResConverter::Convert(const char* resPath, C_CUString& outPath, const char* source, int kind,
                             const char* exportName, int callForm, void* extra, I_PrjStatResInfo* record) {
  I_ResFormatRecord* format = FindFormat(resPath);
  int typeId = format ? format->GetType() : 0;
  if (typeId == 0) {
    Send(kOutputError, std::string("File extension of ") + resPath + " is not supported!");
    return false;
  }
  if (IsMelodyType(static_cast<DWORD>(typeId)) && !IsFiltered(resPath) && m_host) ReportNotFiltered(resPath);

  // outPath supplies only the folder: for a.wav in .rbf mode the output there is a.wav.rbf. The
  // caller gets this name back even when nothing is converted or the conversion fails.
  std::string output = C_CUPath(outPath.GetString()).GetFolder().str();
  output += C_CUPath(resPath).GetFileNameWithExt().str();
  AppendOutputExtension(output);
  outPath.Assign(output.c_str());

  if (!NeedsConversion(resPath, output.c_str(), kind)) {
    if (!m_mgr) return true;
    RecordOutputSize(resPath, output.c_str(), source, kind);
    if (typeId == kKindInstrument || typeId == kKindSilence) return true;
    if (HasEventInfo(resPath)) return GetResourceEventInfo(resPath, source);
    // The module tells events and instruments only while converting: it converts into a scratch file
    // beside the output, which stays as it is. A build's statistics (and its report) must not depend
    // on what the build had to redo.
    I_PrjStatResInfo* info = m_mgr->FindResInfo(resPath);
    if (info)
      info->ClearEventsAndInstruments();
    else
      info = m_mgr->AddResInfo(resPath, source, 0);
    if (!info) return true;
    SetResourceKind(info, kind, typeId);
    // For a.wav.rbf the scratch file is a.wav.rbf.info. It is deleted whatever the module returns,
    // and a failure only warns, because the real output is still valid.
    const std::string scratch = output + ".info";
    int r = CallConverterModule(resPath, scratch.c_str(), info, exportName, callForm, extra);
    DeleteFileIfExists(scratch.c_str());
    if (r != 1) Send(kOutputWarning, std::string("Warning: Cannot get resource information of ") + resPath + "!");
    return true;
  }

  // The record comes from the caller, from the manager, or from a temporary that is destroyed on
  // return. The flag is taken before record is reassigned, since afterwards the first two cases
  // look the same.
  const bool given = record != nullptr;
  std::unique_ptr<C_PrjStatResInfo> temporary;
  if (record) {
    record->ClearEventsAndInstruments();
  } else if (m_mgr) {
    record = m_mgr->FindResInfo(resPath);
    if (record)
      record->ClearEventsAndInstruments();
    else
      record = m_mgr->AddResInfo(resPath, source, 0);
  } else {
    temporary = std::make_unique<C_PrjStatResInfo>(resPath, nullptr);
    record = temporary.get();
  }
  int result = 0;
  if (record) {
    SetResourceKind(record, kind, typeId);
    Send(kOutputInfo, std::string("Process ") + resPath + " .....");
    // The output must come from this call: an older one never stands for a conversion that did not happen.
    DeleteFileIfExists(output.c_str());
    result = CallConverterModule(resPath, output.c_str(), record, exportName, callForm, extra);
  }
  // Without a statistics record the conversion fails instead of passing for done.
  const bool listEvents = true;  // the pin-map information keeps no switch of its own: listing stays on
  // The module's 1 is not enough; the output file must exist as well.
  if (result == 1 && FileExists(output.c_str())) {
    // A caller's own record is only listed, so no size is stored in the manager for it. A
    // temporary record is neither listed nor stored.
    if (given) {
      if (listEvents) ListResourceEvents(record);
    } else if (!temporary) {
      RecordOutputSize(resPath, output.c_str(), source, kind);
      // The events come from where an up-to-date resource takes them, so a build's report does not depend
      // on whether it converted the resource (a module may tell them only when asked).
      // Instruments and silences carry no events: an up-to-date one is not asked either, and a silence
      // has no file the module could read (it would warn on every build).
      if (typeId != kKindInstrument && typeId != kKindSilence && HasEventInfo(resPath))
        GetResourceEventInfo(resPath, source);
      if (listEvents) ListResourceEvents(record);
    }
    return true;
  }
  // Whatever the failed module left behind is no output a later build may take as up to date.
  DeleteFileIfExists(output.c_str());
  Send(kOutputError, std::string("Convert ") + resPath + " failed!!");
  return false;
}

// Events with a main index above 127 are left out. The first pass looks for at least one that
// remains, so the heading is not sent without entries.
void C_ResConverter::ListResourceEvents(I_PrjStatResInfo* record) {
  if (!record || !m_host) return;
  if (C_ActionEventMgr* events = record->GetEventMgr()) {
    C_ActionEventList* list = events->GetEventList();
    bool any = false;
    for (int i = 0; list && i < list->GetCount(); ++i)
      if (list->GetAt(i) && list->GetAt(i)->GetMainIndex() < 128) any = true;
    if (any) {
      std::string line = "--> Event(s) defined: ";
      int n = 0;
      for (int i = 0; i < list->GetCount(); ++i) {
        I_ActionEvent* e = list->GetAt(i);
        if (!e || e->GetMainIndex() > 127) continue;
        char entry[32];
        std::snprintf(entry, sizeof entry, "%03d-%03d ", e->GetMainIndex(), e->GetSubIndex());
        line += entry;
        if (++n % 7 == 0) {
          Send(kOutputInfo, line);
          // 22 is the length of the heading, so continuation lines start under the first entry.
          // The 24 and 18 further down do the same for their headings.
          line = Padded(22);
        }
      }
      Send(kOutputInfo, line);
    }
  }
  I_CUElementList<unsigned long>* instruments = record->GetInstrumentList();
  if (!instruments || instruments->GetCount() == 0) return;
  std::string line = "--> Instrument(s) used: ";
  size_t lineStart = line.size();
  int n = 0, i = 0;
  const int count = instruments->GetCount();
  unsigned long v = 0;
  for (; i < count; ++i) {
    if (!instruments->GetAt(i, &v)) continue;
    // The first value of 128 or more ends the instruments, and i stays on it for the drum loop.
    // This relies on the list holding its instruments before its drums.
    if (v >= 128) break;
    char entry[16];
    std::snprintf(entry, sizeof entry, "%03lu ", v);
    line += entry;
    if (++n % 14 == 0) {
      Send(kOutputInfo, line);
      line = Padded(24);
    }
  }
  // Sends only a partly filled line: 16 instruments give 14 in the loop and 2 here, while 14 leave
  // nothing to send. The size test keeps back a bare heading when the list starts with drums.
  if (line.size() > lineStart && n % 14 != 0) Send(kOutputInfo, line);
  if (i >= count) return;
  line = "--> Drum(s) used: ";
  n = 0;
  for (; i < count; ++i) {
    if (!instruments->GetAt(i, &v)) continue;
    char entry[16];
    // Drums are stored with 128 added, so 163 is printed as 035.
    std::snprintf(entry, sizeof entry, "%03lu ", v - 128);
    line += entry;
    if (++n % 15 == 0) {
      Send(kOutputInfo, line);
      line = Padded(18);
    }
  }
  if (n % 15 != 0) Send(kOutputInfo, line);
}

// A silence is converted only when its output is missing. For the other kinds the output's magic
// must match the wanted kind before file times are compared, so an output of another kind is made
// again even if it is new.
bool C_ResConverterK722::NeedsConversion(const char* src, const char* dst, int kind) {
  if (kind == kKindSilence) return !FileExists(dst);
  const int found = static_cast<int>(GetResourceTypeByMagic(dst));
  // A melody's word binary begins with no magic: only its time tells whether it is stale, or every
  // build would convert it again.
  const bool melodyWords = found == 0 && IsMelodyType(static_cast<DWORD>(kind)) && FileExists(dst);
  if (found != kind && !melodyWords) return true;
  return IsFileNewer(src, dst);
}

void C_ResConverterK722::RecordOutputSize(const char* src, const char* dst, const char* source, int) {
  if (!FileExists(dst) || !m_mgr) return;
  int length = GetFileLength(dst);
  I_PrjStatResInfo* record = m_mgr->FindResInfo(src);
  if (!record) record = m_mgr->AddResInfo(src, source, 0);
  if (I_PrjStatResUIDInfo* common = CommonOf(record)) common->SetValue3(length);
}

// A pin map travels only in the block form, and only when the manager has one. If the module lacks
// the pin map export, the lookup stays silent and the base method tries the Ex export and then the
// plain one, without the pin map.
int C_ResConverterK722::CallConverterModule(const char* src, const char* dst, I_PrjStatResInfo* record,
                                            const char* exportName, int callForm, void* extra) {
  void* pinMap = nullptr;
  if (callForm == kCallFormBlock && m_mgr && m_mgr->QueryPart(kPartLumetraPinMap, &pinMap) && pinMap) {
    std::string path = ModulePathFor(src, record ? record->GetType() : 0);
    HMODULE module = m_modules.Get(path, "Resource converter", m_host);
    if (!module) return 0;
    auto fn = reinterpret_cast<T_ConvertResource>(GetProcAddress(module, "ConvertResourceToBinaryByChipItemLMT"));
    if (fn) {
      void* block[kCallBlockSize] = {};
      block[kCallBlockRecord] = record;
      block[kCallBlockPinMap] = pinMap;
      block[kCallBlockExtraWord] = extra;
      return fn(m_host, m_chip.GetString(), src, dst, block);
    }
  }
  return C_ResConverter::CallConverterModule(src, dst, record, exportName, callForm, extra);
}

// The time is compared with the object, not with dst: a.wav.rbf is judged by a.wav.oc. The .rbf is
// only an intermediate that ConvertToApp and ConvertToObject delete, so its absence says nothing.
bool C_ResConverterK744::NeedsConversion(const char* src, const char* dst, int) {
  std::string obj = C_CUPath(dst).GetPathWithoutExtension().str() + ".oc";
  return IsFileNewer(src, obj.c_str());
}

// An unset kind takes the type found by extension, and then 1 and 2 become 6: kind 0 with type 2
// is stored as 6. The order matters, since a type taken over from the extension must be mapped
// too.
void C_ResConverterK744::SetResourceKind(I_PrjStatResInfo* record, int kind, int typeId) {
  if (kind == 0) kind = typeId;
  if (kind == 1 || kind == 2) kind = 6;
  record->SetType(kind);
}

// Instruments are converted straight to .app by the module. Other kinds go through an .rbf, which
// is written out as assembler text and then deleted, whether or not the writing worked.
bool C_ResConverterK744::ConvertToApp(const char* resPath, C_CUString& outPath, const char* source, int kind,
                                      I_PrjStatResInfo* record) {
  if (kind == kKindInstrument) return C_ResConverter::ConvertToApp(resPath, outPath, source, kind, record);
  C_CUString rbf = outPath;
  if (!ConvertToRbf(resPath, rbf, source, kind, record)) return false;
  // ConvertToRbf also returns true without a file when the object is up to date. There is nothing
  // to write then, and outPath keeps its old value.
  if (!FileExists(rbf.GetString())) return true;
  std::unique_ptr<C_PrjStatResInfo> temporary;
  I_PrjStatResInfo* use = record;
  if (!use) {
    temporary = std::make_unique<C_PrjStatResInfo>(resPath, nullptr);
    // Without a caller's record, one range over the whole file stands in, so all its bytes go into
    // a single AUDIO_DATA section.
    temporary->AddAddrRange("AUDIO_DATA", 0, 0, 0, GetFileLength(rbf.GetString()) - 1);
    use = temporary.get();
  }
  // Convert has put the real output name into rbf, so the last four characters are .rbf: a.wav.rbf
  // becomes a.wav.app.
  std::string app = rbf.str().substr(0, rbf.GetLength() - 4) + ".app";
  outPath.Assign(app.c_str());
  C_ResBinFileConverterK744 writer(m_host);
  int r = writer.WriteAsmFromRbf(use, rbf.GetString(), app.c_str(), "65816");
  DeleteFileIfExists(rbf.GetString());
  return r == 1;
}

// The .rbf is made beside the resource, because Convert takes the folder from the path passed in.
// It is deleted after the object is written or has failed.
bool C_ResConverterK744::ConvertToObject(const char* resPath, const char* objPath, const char* source, int kind,
                                         I_PrjStatResInfo* record) {
  C_CUString rbf(resPath);
  rbf.str() += ".rbf";
  if (!ConvertToRbf(resPath, rbf, source, kind, record)) return false;
  C_ResBinFileConverterK744 writer(m_host);
  int r = writer.WriteObjectFromRbf(resPath, rbf.GetString(), objPath);
  DeleteFileIfExists(rbf.GetString());
  return r == 1;
}
