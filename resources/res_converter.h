// Resource converters: one resource through its converter module into a chip binary, per chip family.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/cu_string.h"
#include "interfaces/korvath.h"
#include "platform/core/wintypes.h"
#include "project/module_stat_info_interfaces.h"

// Holds the per-process format-information object (Korvath.dll) while any holder lives.
class C_ResFormatInfoReader {
 public:
  C_ResFormatInfoReader();
  ~C_ResFormatInfoReader();
  C_ResFormatInfoReader(const C_ResFormatInfoReader&) = delete;
  C_ResFormatInfoReader& operator=(const C_ResFormatInfoReader&) = delete;
  // The object; loaded on first use; null when the module or its export is missing.
  static I_ResFormatInfo* GetFormatInfo(HWND host);
  static int UseCount();
};

// The converter modules one converter has used, each loaded on first use and freed with the holder:
// a build's conversion loads a module once, not once for every resource.
class C_ConverterModules {
 public:
  C_ConverterModules() = default;
  ~C_ConverterModules();
  C_ConverterModules(const C_ConverterModules&) = delete;
  C_ConverterModules& operator=(const C_ConverterModules&) = delete;
  // The module at path, loaded now when not yet; null (reported under caption) when it cannot be.
  HMODULE Get(const std::string& path, const char* caption, HWND owner);
  size_t Count() const { return m_loaded.size(); }

 private:
  std::vector<std::pair<std::string, HMODULE>> m_loaded;
};

enum : int { kOutputModeApp = 1, kOutputModeRbf = 2 };
enum : int { kCallFormRecord = 2, kCallFormBlock = 3 };

class C_ResConverter {
 public:
  C_ResConverter(const char* chip, HWND host, I_ModuleStatInfoMgr* mgr);
  virtual ~C_ResConverter() = default;
  C_ResConverter(const C_ResConverter&) = delete;
  C_ResConverter& operator=(const C_ResConverter&) = delete;

  // outPath holds the output folder on entry and the output file on return.
  virtual bool ConvertToApp(const char* resPath, C_CUString& outPath, const char* source, int kind,
                            I_PrjStatResInfo* record);
  virtual bool ConvertToBinary(const char* resPath, C_CUString& outPath, const char* source, int kind, void* extra,
                               I_PrjStatResInfo* record);
  virtual bool ConvertToObject(const char*, const char*, const char*, int, I_PrjStatResInfo*) { return false; }
  virtual bool IsFiltered(const char* resPath);
  virtual const char* GetAppExportName(int kind);
  virtual bool NeedsConversion(const char* src, const char* dst, int kind);
  virtual void AppendOutputExtension(std::string& path);
  virtual void ReportNotFiltered(const char* resPath);
  virtual void RecordOutputSize(const char*, const char*, const char*, int) {}
  virtual void SetResourceKind(I_PrjStatResInfo* record, int kind, int typeId);
  virtual int CallConverterModule(const char* src, const char* dst, I_PrjStatResInfo* record, const char* exportName,
                                  int callForm, void* extra);

  bool ConvertToRbf(const char* resPath, C_CUString& outPath, const char* source, int kind, I_PrjStatResInfo* record);
  const char* GetChip() const { return m_chip.GetString(); }

 protected:
  bool Convert(const char* resPath, C_CUString& outPath, const char* source, int kind, const char* exportName,
               int callForm, void* extra, I_PrjStatResInfo* record);
  bool GetResourceEventInfo(const char* resPath, const char* source);
  // Whether the resource's converter module answers "GetResourceEventInfo".
  bool HasEventInfo(const char* resPath);
  void ListResourceEvents(I_PrjStatResInfo* record);
  // The converter module of a resource: by the record's kind when set, else by the file's extension.
  std::string ModulePathFor(const char* src, int kind);
  // The module a format names; for melodies of the K720 family the system's own melody word converter.
  std::string ModuleNameOf(I_ResFormatRecord* format);
  I_ResFormatRecord* FindFormat(const char* path);
  void Send(int kind, const std::string& text);

  I_ModuleStatInfoMgr* m_mgr;
  C_ResFormatInfoReader m_holder;
  C_ConverterModules m_modules;
  HWND m_host;
  C_CUString m_chip;
  int m_mode = 0;
};

class C_ResConverterK722 : public C_ResConverter {
 public:
  using C_ResConverter::C_ResConverter;
  bool NeedsConversion(const char* src, const char* dst, int kind) override;
  void ReportNotFiltered(const char*) override {}
  void RecordOutputSize(const char* src, const char* dst, const char* source, int kind) override;
  int CallConverterModule(const char* src, const char* dst, I_PrjStatResInfo* record, const char* exportName,
                          int callForm, void* extra) override;
};

class C_ResConverterK782 final : public C_ResConverterK722 {
 public:
  using C_ResConverterK722::C_ResConverterK722;
};

class C_ResConverterK744 final : public C_ResConverter {
 public:
  using C_ResConverter::C_ResConverter;
  bool ConvertToApp(const char* resPath, C_CUString& outPath, const char* source, int kind,
                    I_PrjStatResInfo* record) override;
  bool ConvertToObject(const char* resPath, const char* objPath, const char* source, int kind,
                       I_PrjStatResInfo* record) override;
  const char* GetAppExportName(int) override { return "ConvertResourceByChipItem"; }
  bool NeedsConversion(const char* src, const char* dst, int kind) override;
  void SetResourceKind(I_PrjStatResInfo* record, int kind, int typeId) override;
};

class C_ResConverterMgr {
 public:
  virtual ~C_ResConverterMgr() = default;
  // K744, the K782 group (K782, K785, Q785, K786) or K722 behaviour by the first four characters.
  static C_ResConverter* CreateConverter(const char* chip, HWND host, I_ModuleStatInfoMgr* mgr);
};
