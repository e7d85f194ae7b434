// The shell's small text objects that the project wrapper fills or reads: a text list (add one C
// text per call), a text holder (set one C text) and a list of texts (count, text by index).
#pragma once

class I_SvTextList {
 public:
  virtual void AddText(const char* text) = 0;  // 0
 protected:
  virtual ~I_SvTextList() = default;
};

class I_SvTextHolder {
 public:
  virtual void SetText(const char* text) = 0;  // 0
 protected:
  virtual ~I_SvTextHolder() = default;
};

class I_SvTextArray {
 public:
  virtual int GetCount() = 0;                // 0
  virtual const char* GetAt(int index) = 0;  // 1: may be null
 protected:
  virtual ~I_SvTextArray() = default;
};
