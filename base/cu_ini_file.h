// I_CUIniFile and C_CUIniFile: the ini store behind every configuration and description file.
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/cu_string.h"
#include "base/cu_string_list.h"
#include "base/symbol_tab.h"

namespace cu_ini {
class KeyArena;
}

// Error codes of the store.
enum : int { kIniOk = 0, kIniNoSection = 1, kIniNoKey = 2, kIniNotFile = 3, kIniNotDirectory = 4 };

class I_CUIniFile {
 public:
  virtual const char* GetFileName() = 0;
  virtual const char* GetString(const char* section, const char* key, int checkKind, int channel) = 0;
  virtual I_CUStringList* GetStringList(const char* section, const char* prefix, int checkKind, int channel) = 0;
  virtual int GetInt(const char* section, const char* key, int defaultValue) = 0;
  virtual double GetDouble(const char* section, const char* key, double defaultValue) = 0;
  virtual bool SetString(const char* section, const char* key, const char* value, int create, int relative,
                         int unused = 0) = 0;
  virtual bool SetStringList(const char* section, const char* prefix, I_CUStringList* list, int create, int relative,
                             int unused = 0) = 0;
  virtual bool SetInt(const char* section, const char* key, int value, int create) = 0;
  virtual bool SetDouble(const char* section, const char* key, double value, int create) = 0;
  virtual int GetLastError() = 0;
  virtual const char* GetErrorText() = 0;
  virtual int GetSectionCount() = 0;
  virtual const char* GetSectionName(int index) = 0;
  virtual bool DeleteKey(const char* section, const char* key) = 0;
  virtual bool DeleteSection(const char* section) = 0;
  virtual const char* GetKeyName(const char* section, int index) = 0;
  virtual ~I_CUIniFile() = default;
};

class C_CUIniFile : public I_CUIniFile {
 public:
  C_CUIniFile();
  explicit C_CUIniFile(const char* fileName);
  ~C_CUIniFile() override;
  C_CUIniFile(const C_CUIniFile&) = delete;
  C_CUIniFile& operator=(const C_CUIniFile&) = delete;

  const char* GetFileName() override { return m_fileName.GetString(); }
  const char* GetString(const char* section, const char* key, int checkKind, int channel) override;
  I_CUStringList* GetStringList(const char* section, const char* prefix, int checkKind, int channel) override;
  int GetInt(const char* section, const char* key, int defaultValue) override;
  double GetDouble(const char* section, const char* key, double defaultValue) override;
  bool SetString(const char* section, const char* key, const char* value, int create, int relative,
                 int unused = 0) override;
  bool SetStringList(const char* section, const char* prefix, I_CUStringList* list, int create, int relative,
                     int unused = 0) override;
  bool SetInt(const char* section, const char* key, int value, int create) override;
  bool SetDouble(const char* section, const char* key, double value, int create) override;
  int GetLastError() override { return m_nError; }
  const char* GetErrorText() override;
  int GetSectionCount() override { return static_cast<int>(m_sections.size()); }
  const char* GetSectionName(int index) override;
  bool DeleteKey(const char* section, const char* key) override;
  bool DeleteSection(const char* section) override;
  const char* GetKeyName(const char* section, int index) override;

  bool Load();
  bool Load(const char* path);
  bool Save();
  void Clear();
  int AddSection(const char* name);
  int FindSection(const char* name);
  int GetKeyCount(const char* section);
  tagSymbolEntry* FindKey(int sectionIndex, const char* key);
  bool GetValue(const char* section, const char* key, C_CUString& out, int checkKind, int channel);
  bool ReadNumberedKeys(const char* section, const char* prefix, C_CUStringList& list, int checkKind = 0,
                        int channel = 0);
  // The section's keys in the order they came into the store, read or set (GetKeyName lists them in
  // the table's order); empty when there is no such section.
  std::vector<tagSymbolEntry*> KeysInOrderAdded(const char* section);
  bool SetValueAt(int sectionIndex, const char* key, const char* value, int create, int relative);
  // One logical line of an open text file; false at its end.
  static bool ReadLine(FILE* file, C_CUString& out);
  bool IsFromEncipheredFile() const { return m_bEnciphered != 0; }

 private:
  struct Section;
  void SetError(int code, const char* section, const char* key, const char* value = nullptr);
  // The lines of a file's bytes as they are on disk (CR LF or LF), in one pass; new keys go to the
  // arena when there is one.
  bool LoadFromBytes(const std::string& bytes, cu_ini::KeyArena* arena);
  // A cleaned line into the store: a section header makes `current` that section, a key line sets its key.
  void TakeLine(const char* line, size_t length, int& current, cu_ini::KeyArena* arena);

  int m_nError = kIniOk;
  C_CUString m_errorText;
  C_CUString m_errorSection, m_errorKey, m_errorValue;
  C_CUString m_fileName;
  std::vector<Section*> m_sections;
  std::map<std::string, Section*> m_sectionIndex;
  std::unique_ptr<cu_ini::KeyArena> m_arena;  // the keys and values loads bring in
  C_CUString m_value;
  C_CUStringList m_list;
  int m_bEnciphered = 0;
  C_CUString m_tempFileName;  // unused: enciphered files are deciphered in memory
};

bool ReadIniPathList(const char* iniPath, const char* section, const char* prefix, I_CUStringList* list,
                     int checkKind = 0, int channel = 0);
