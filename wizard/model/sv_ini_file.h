// C_SvIniFile: the project's settings file of the code generators, read and written key by key.
#pragma once

#include <string>

class C_SvIniFile {
 public:
  explicit C_SvIniFile(const char* path) : m_path(path ? path : "") {}
  virtual ~C_SvIniFile() = default;
  virtual std::string GetPath() const { return m_path; }
  virtual int Reserved() { return 0; }

  // The value up to its first semicolon, trimmed; true when that is not empty (out untouched when
  // the key is missing or empty).
  bool ReadString(const char* section, const char* key, std::string& out) const;
  // True when the key holds a value, whatever the number (a stored -1 is a value like any other).
  bool ReadInt(const char* section, const char* key, int& out) const;
  bool WriteInt(const char* section, const char* key, int value) const;
  // key+"LO" and key+"HI"; true only when both are present.
  bool ReadInt64(const char* section, const char* key, int& low, int& high) const;
  bool WriteInt64(const char* section, const char* key, int low, int high) const;
  // key+"D" (number) and key+"S" (text); true when both are read.
  bool ReadIntString(const char* section, const char* key, int& outInt, std::string& outText) const;
  // The text is written only when not blank; a skipped text counts as a failed write.
  bool WriteIntString(const char* section, const char* key, int value, const std::string& text) const;
  bool WriteString(const char* section, const char* key, const char* value) const;
  // Removes the whole section.
  bool DeleteSection(const char* section) const;

 private:
  std::string m_path;
};

// Whole text of a file, every line ended by "\n", trimmed; false when it cannot be opened.
bool ReadTextFile(const char* path, std::string& out);
// Copies an existing file to path + ".bak"; the copy's result, 0 without a file.
int BackupFile(const char* path);
// Backs up the previous file, then writes the text (CR LF line ends) through a temporary file renamed
// over the target: 1 when the new file is in place, 0 when anything failed (the previous file stays).
int WriteTextFile(const std::string& text, const char* path);
