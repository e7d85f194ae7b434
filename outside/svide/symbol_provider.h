// The shell's symbol provider, attached to a project's information as part 11: its item lists by
// kind and sub-kind (kind 3, sub-kind 2: the names the wizard's pages offer and take as reserved).
#pragma once

class I_SymbolItem {
 public:
  virtual const char* GetText() = 0;  // 0

 protected:
  virtual ~I_SymbolItem() = default;
};

// Belongs to the provider.
class I_SymbolList {
 public:
  virtual I_SymbolItem* First() = 0;  // 0: null when empty
  virtual I_SymbolItem* Next() = 0;   // 1: null after the last
  virtual int GetCount() = 0;           // 2

 protected:
  virtual ~I_SymbolList() = default;
};

class I_SymbolProvider {
 public:
  virtual I_SymbolList* QueryItems(int kind, int subKind) = 0;  // 0: null for a list it has not

 protected:
  virtual ~I_SymbolProvider() = default;
};
