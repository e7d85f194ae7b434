// C_HostSymbolProvider: the shell's symbol provider over texts a test sets per kind and sub-kind.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "interfaces/svide.h"

// Hands out symbol texts stored under a (kind, subKind) pair. QueryItems returns the list itself,
// whose cursor is shared by all its users; First rewinds it and Next advances it until null marks
// the end.
class C_HostSymbolProvider final : public I_SymbolProvider {
 public:
  // Replaces the texts but leaves the cursor, so a walk should begin again with First.
  void Set(int kind, int subKind, std::vector<std::string> texts) { m_lists[{kind, subKind}].texts = std::move(texts); }
  I_SymbolList* QueryItems(int kind, int subKind) override {
    auto it = m_lists.find({kind, subKind});
    return it == m_lists.end() ? nullptr : &it->second;
  }

 private:
  class Item final : public I_SymbolItem {
   public:
    const char* GetText() override { return text.c_str(); }
    std::string text;
  };
  class List final : public I_SymbolList {
   public:
    I_SymbolItem* First() override {
      at = 0;
      return Current();
    }
    I_SymbolItem* Next() override {
      ++at;
      return Current();
    }
    int GetCount() override { return static_cast<int>(texts.size()); }
    std::vector<std::string> texts;

   private:
    I_SymbolItem* Current() {
      if (at >= texts.size()) return nullptr;
      // One Item serves the whole list, so the next step overwrites the text of the item returned
      // before.
      item.text = texts[at];
      return &item;
    }
    size_t at = 0;
    Item item;
  };
  std::map<std::pair<int, int>, List> m_lists;
};
