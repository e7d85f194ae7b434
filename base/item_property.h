// I_ItemProperty and C_ItemProperty: a read-only, typed and cached view of one section of an ini
// store, with inheritance through "ISA", "{...}" lists and "[Item]" references.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/cu_ini_file.h"

// Gives callers one ini section as typed values. A query reads the key as text, from the section
// itself or from the items its "ISA" names, and then converts it. Texts, arrays and items are kept
// in the item's caches, so pointers handed out stay good until the item is released. Items reached
// through another item belong to it and share its store. The caches fill during queries without a
// lock, so threads must not query one item at the same time.
class I_ItemProperty {
 public:
  virtual void Release() = 0;
  virtual I_ItemProperty* Clone() = 0;
  virtual bool Exists() = 0;
  virtual const char* GetName() = 0;
  virtual bool IsA(const char* itemName) = 0;
  virtual const char** GetStringArray(const char* key, int* count) = 0;
  virtual const char* GetString(const char* key) = 0;
  virtual const int* GetBoolArray(const char* key, int* count) = 0;
  virtual bool GetBool(const char* key) = 0;
  virtual const int* GetIntArray(const char* key, int* count) = 0;
  virtual int GetInt(const char* key) = 0;
  virtual I_ItemProperty** GetItemArray(const char* key, int* count) = 0;
  virtual I_ItemProperty* GetItem(const char* key) = 0;
  virtual bool GetBool(const char* key, bool* found) = 0;
  virtual int GetInt(const char* key, int* success) = 0;

  // Names some callers use for the same queries.
  const char* GetText(const char* key) { return GetString(key); }
  const char** GetTextList(const char* key, int* count) { return GetStringArray(key, count); }
  I_ItemProperty** GetItemList(const char* key, int* count) { return GetItemArray(key, count); }

 protected:
  // Protected, so that callers cannot delete through the interface and have to use Release.
  virtual ~I_ItemProperty() = default;
};

class C_ItemProperty : public I_ItemProperty {
 public:
  // The empty item: no store, no name.
  C_ItemProperty();
  // The store is borrowed and must outlive this item and the items reached through it.
  C_ItemProperty(I_CUIniFile* store, const char* itemName);
  // Loads the file into a store of its own, which the items reached through this one borrow.
  C_ItemProperty(const char* filePath, const char* itemName);
  ~C_ItemProperty() override;
  C_ItemProperty(const C_ItemProperty&) = delete;
  C_ItemProperty& operator=(const C_ItemProperty&) = delete;

  // May be called only on an object made with new that the caller holds. Items from GetItem or
  // GetItemArray are deleted by their parent, and releasing them would delete them twice.
  void Release() override { delete this; }
  I_ItemProperty* Clone() override;
  bool Exists() override;
  const char* GetName() override { return m_name.c_str(); }
  bool IsA(const char* itemName) override;
  const char** GetStringArray(const char* key, int* count) override;
  const char* GetString(const char* key) override;
  const int* GetBoolArray(const char* key, int* count) override;
  bool GetBool(const char* key) override;
  const int* GetIntArray(const char* key, int* count) override;
  int GetInt(const char* key) override;
  I_ItemProperty** GetItemArray(const char* key, int* count) override;
  I_ItemProperty* GetItem(const char* key) override;
  bool GetBool(const char* key, bool* found) override;
  int GetInt(const char* key, int* success) override;

  void ResolveBases();
  C_ItemProperty* GetEmptyItem();
  // True once a lookup met an "ISA" chain that leads back to an item on it.
  bool HasCycle() const { return m_bCycle; }

 private:
  C_ItemProperty* SubItem(const std::string& name);
  const std::vector<std::string>* ListElements(const char* key);

  std::map<std::string, std::string> m_strings;
  // The pointers are not owned here; the objects live in m_subItems.
  std::vector<std::pair<std::string, C_ItemProperty*>> m_bases;
  bool m_bBasesResolved = false;
  // Points into m_subItems or to m_emptyItem, and owns neither.
  std::map<std::string, I_ItemProperty*> m_items;
  std::unique_ptr<C_ItemProperty> m_emptyItem;
  std::map<std::string, std::vector<int>> m_intArrays;
  std::map<std::string, std::vector<const char*>> m_stringArrays;
  std::map<std::string, std::vector<I_ItemProperty*>> m_itemArrays;
  std::map<std::string, std::vector<int>> m_boolArrays;
  std::map<std::string, std::unique_ptr<C_ItemProperty>> m_subItems;
  // Holds the text that the pointers in m_stringArrays refer to, so it may only grow.
  std::deque<std::string> m_tokens;
  std::map<std::string, std::vector<std::string>> m_listCache;
  std::string m_name;
  // Either the caller's store or m_embedded; null in the empty item.
  I_CUIniFile* m_pStore = nullptr;
  std::unique_ptr<C_CUIniFile> m_embedded;
  // Once set it stays set, and items that inherit from this one take it over during their lookups.
  bool m_bCycle = false;
};
