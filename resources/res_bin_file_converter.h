// Resource binary writers: a .rbf cut into one section per address range, as an object or assembler text.
#pragma once

#include <cstdio>
#include <string>

#include "base/cu_string.h"
#include "base/cu_string_list.h"
#include "interfaces/cins744x.h"
#include "platform/core/wintypes.h"
#include "project/module_stat_info_interfaces.h"
#include "resources/convert_to_file.h"

class C_ResBinFileConverter {
 public:
  explicit C_ResBinFileConverter(HWND host) : m_host(host) {}
  virtual ~C_ResBinFileConverter() = default;

  virtual int WriteAsmFromRbf(I_PrjStatResInfo* record, const char* rbf, const char* out, const char* chip);
  virtual int ConvertResourceToAsm(I_PrjStatResInfo* record, const char* outFolder, const char* rbfExt,
                                   const char* outExt, const char* checkExt, const char* chip);
  virtual int ConvertAllToAsm(I_ModuleStatInfoMgr* mgr, const char* outFolder, const char* rbfExt, const char* outExt,
                              const char* checkExt, const char* chip);
  virtual int WriteObjectFromRbfFile(I_PrjStatResInfo* record, const char* rbf, const char* obj, const char* chip);
  virtual int ConvertRbfToObject(I_PrjStatResInfo* record, const char* outFolder, const char* rbfExt,
                                 const char* objExt, const char* chip);
  virtual int ConvertAllResources(I_ModuleStatInfoMgr* mgr, const char* outFolder, const char* rbfExt,
                                  const char* objExt, const char* chip);
  virtual C_CUString GetSymbolName(const char* path);
  virtual C_CUString GetEndSymbolName(const char* path);
  virtual int WriteResource(I_PrjStatResInfo* record, FILE* file, C_ConvertToFile* writer, const char* chip);
  virtual int WriteRangeLabelFirst(FILE* file, C_ConvertToFile* writer, I_PrjStatAddrRange* range, const char* label);
  virtual int WriteRangeLabelLast(FILE* file, C_ConvertToFile* writer, I_PrjStatAddrRange* range, const char* label);
  virtual int GetRangeSize(I_PrjStatAddrRange* range);

  // The K744 converter's object of a whole .rbf: one range AUDIO_DATA over the file.
  int WriteObjectFromRbf(const char* resPath, const char* rbf, const char* obj);
  // The section names of an up-to-date resource's ranges, as WriteResource gives them when it writes the
  // object: what a build reports must not depend on whether it made the object again.
  void PublishResourceSymbol(I_PrjStatResInfo* record, const char* chip);

 protected:
  // Output base: outFolder + the file name with extension of the record's name.
  static std::string OutputBase(const char* outFolder, const char* name);
  int ReadRange(FILE* file, C_ConvertToFile* writer, int size);
  // The section of the first range, opened with the resource's start label.
  int OpenSectionWithLabel(C_ConvertToFile* writer, I_PrjStatAddrRange* range, const char* label);
  // A range's section and its bytes, the label (if any) before them.
  int WriteSectionData(FILE* file, C_ConvertToFile* writer, I_PrjStatAddrRange* range, const char* label);
  // The last range's section and its bytes, the label (if any) after them.
  int WriteSectionDataEnd(FILE* file, C_ConvertToFile* writer, I_PrjStatAddrRange* range, const char* label);

  HWND m_host;
  bool m_eof = false;
};

class C_ResBinFileConverterK720 : public C_ResBinFileConverter {
 public:
  using C_ResBinFileConverter::C_ResBinFileConverter;
  int ConvertRbfToObject(I_PrjStatResInfo* record, const char* outFolder, const char* rbfExt, const char* objExt,
                         const char* chip) override;
  int WriteResource(I_PrjStatResInfo* record, FILE* file, C_ConvertToFile* writer, const char* chip) override;
  int GetRangeSize(I_PrjStatAddrRange* range) override;
};

// The instrument information of one .ins file through CIns744x.dll.
class C_InsInfoAgent {
 public:
  explicit C_InsInfoAgent(HWND host) : m_host(host) {}
  ~C_InsInfoAgent();
  C_InsInfoAgent(const C_InsInfoAgent&) = delete;
  C_InsInfoAgent& operator=(const C_InsInfoAgent&) = delete;

  int LoadInsInfo(const char* path);
  bool IsWaveTable() const { return m_kind == kInsKindWaveTable; }
  bool CollectPublicNames(C_CUStringList& list);
  bool CollectEquateLines(C_CUStringList& list);
  const char* GetChipName() const { return m_chip.c_str(); }
  I_InsInfo* Info() { return m_info; }

 private:
  HWND m_host;
  HMODULE m_module = nullptr;
  T_GetInsInfo m_get = nullptr;
  I_InsInfo* m_info = nullptr;
  std::string m_path;
  std::string m_chip;
  int m_value = 0;
  int m_kind = 0;
};

class C_ResBinFileConverterK744 : public C_ResBinFileConverter {
 public:
  using C_ResBinFileConverter::C_ResBinFileConverter;
  C_CUString GetSymbolName(const char* path) override;
  int WriteResource(I_PrjStatResInfo* record, FILE* file, C_ConvertToFile* writer, const char* chip) override;
};

// True when the chip name begins with "K720" or "Q720" (without case).
bool IsK720Family(const char* chip);
