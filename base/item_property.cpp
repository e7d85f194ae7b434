// C_ItemProperty: a typed, cached view of one section of an ini store with "ISA" inheritance.
#include "base/item_property.h"

#include <cstring>

#include "base/path_text.h"
#include "base/text_utils.h"
#include "platform/sys/text.h"

namespace {
// Items being looked up on this thread, outermost first: an "ISA" chain that comes back to
// one of them is a cycle and ends the lookup there.
thread_local std::vector<std::string> t_chain;
// Limits how deep lookups may nest on one thread, so that a very long "ISA" chain ends as a cycle
// does instead of using up the stack. With 64 names on the chain, the next is refused.
constexpr size_t kMaxDepth = 64;

// Keeps a name on the thread's chain for the length of one lookup. Guards are locals and nest
// strictly, so the name popped is the one pushed. A refused name was not pushed and must not be
// popped, or an outer lookup would lose its entry.
class ChainGuard {
 public:
  explicit ChainGuard(const std::string& name) {
    for (const std::string& n : t_chain)
      if (n == name) m_cycle = true;
    if (t_chain.size() >= kMaxDepth) m_cycle = true;
    if (!m_cycle) t_chain.push_back(name);
  }
  ~ChainGuard() {
    if (!m_cycle) t_chain.pop_back();
  }
  bool cycle() const { return m_cycle; }

 private:
  bool m_cycle = false;
};

// Commas and blanks both separate, and runs of them make no empty elements: "a, b,,c" gives a, b
// and c.
std::vector<std::string> SplitBody(const std::string& body) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : body) {
    if (c == ',' || c == ' ' || c == '\t') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

bool ItemRef(const std::string& s, std::string& name) {
  if (s.size() < 2 || s.front() != '[' || s.back() != ']') return false;
  name = s.substr(1, s.size() - 2);
  return true;
}

}  // namespace

C_ItemProperty::C_ItemProperty() = default;

C_ItemProperty::C_ItemProperty(I_CUIniFile* store, const char* itemName)
    : m_name(itemName ? itemName : ""), m_pStore(store) {}

C_ItemProperty::C_ItemProperty(const char* filePath, const char* itemName)
    : m_name(itemName ? itemName : ""), m_embedded(new C_CUIniFile(filePath)) {
  m_embedded->Load();
  m_pStore = m_embedded.get();
}

C_ItemProperty::~C_ItemProperty() = default;

I_ItemProperty* C_ItemProperty::Clone() {
  // An item that owns its store is cloned by loading the file again, so the clone does not depend
  // on this object. Otherwise the clone shares the store pointer, and the store must outlive it.
  if (m_embedded && *m_embedded->GetFileName()) return new C_ItemProperty(m_embedded->GetFileName(), m_name.c_str());
  return new C_ItemProperty(m_pStore, m_name.c_str());
}

bool C_ItemProperty::Exists() { return m_pStore && m_pStore->GetKeyName(m_name.c_str(), 0) != nullptr; }

C_ItemProperty* C_ItemProperty::GetEmptyItem() {
  if (!m_emptyItem) m_emptyItem.reset(new C_ItemProperty());
  return m_emptyItem.get();
}

C_ItemProperty* C_ItemProperty::SubItem(const std::string& name) {
  // There is one object per name, so an "ISA" base and a reference to the same name share one item
  // and its caches. This item owns it.
  auto it = m_subItems.find(name);
  if (it != m_subItems.end()) return it->second.get();
  C_ItemProperty* p = new C_ItemProperty(m_pStore, name.c_str());
  m_subItems[name].reset(p);
  return p;
}

void C_ItemProperty::ResolveBases() {
  if (m_bBasesResolved) return;
  // Set before the work, so a section without "ISA" is not asked again on each query.
  m_bBasesResolved = true;
  if (!m_pStore) return;
  const char* isa = m_pStore->GetString(m_name.c_str(), "ISA", 0, 0);
  if (!isa) return;
  for (const std::string& element : SplitBody(isa)) {
    std::string name;
    if (ItemRef(element, name)) m_bases.emplace_back(name, SubItem(name));
  }
}

bool C_ItemProperty::IsA(const char* itemName) {
  if (!m_pStore || !itemName) return false;
  // An item counts as itself. The comparison is case-sensitive and comes before the guard, so a
  // name can still match where the chain closes.
  if (m_name == itemName) return true;
  ChainGuard guard(m_name);
  if (guard.cycle()) {
    m_bCycle = true;
    return false;
  }
  ResolveBases();
  for (auto& b : m_bases) {
    if (b.second->IsA(itemName)) return true;
    if (b.second->HasCycle()) m_bCycle = true;
  }
  return false;
}

const char* C_ItemProperty::GetString(const char* key) {
  if (!m_pStore || !key) return nullptr;
  ChainGuard guard(m_name);
  if (guard.cycle()) {
    m_bCycle = true;
    return nullptr;
  }
  ResolveBases();
  // Own values are cached on first read, and later changes to them in the store are not seen. Map
  // entries do not move when others are added, so the returned text stays valid while the item
  // lives.
  auto it = m_strings.find(key);
  if (it != m_strings.end()) return it->second.c_str();
  if (const char* v = m_pStore->GetString(m_name.c_str(), key, 0, 0)) {
    auto ins = m_strings.emplace(key, v);
    return ins.first->second.c_str();
  }
  // Bases are asked in "ISA" order, each with its own bases included: for "[A] [B]", a value A
  // inherits wins over one in B. The pointer belongs to the base's cache, which lives as long as
  // this item.
  for (auto& b : m_bases) {
    const char* v = b.second->GetString(key);
    if (b.second->HasCycle()) m_bCycle = true;
    if (v) return v;
  }
  return nullptr;
}

const std::vector<std::string>* C_ItemProperty::ListElements(const char* key) {
  auto it = m_listCache.find(key);
  if (it != m_listCache.end()) return &it->second;
  std::vector<std::string> elements;
  const char* v = GetString(key);
  std::string value = v ? cu_text::Trimmed(v) : "";
  // Only text in braces is a list: "{1, 2}" gives two elements, plain "1, 2" none. The empty
  // result is cached as well.
  if (value.size() >= 2 && value.front() == '{' && value.back() == '}')
    elements = SplitBody(value.substr(1, value.size() - 2));
  return &m_listCache.emplace(key, std::move(elements)).first->second;
}

const char** C_ItemProperty::GetStringArray(const char* key, int* count) {
  if (count) *count = 0;
  if (!key) return nullptr;
  auto it = m_stringArrays.find(key);
  if (it == m_stringArrays.end()) {
    std::vector<const char*> arr;
    for (const std::string& e : *ListElements(key)) {
      // Adding at the end of a deque moves no element, so pointers taken earlier, also for other
      // keys, stay valid. In a vector, growth could move the strings and leave those pointers
      // dangling.
      m_tokens.push_back(e);
      arr.push_back(m_tokens.back().c_str());
    }
    it = m_stringArrays.emplace(key, std::move(arr)).first;
  }
  if (it->second.empty()) return nullptr;
  if (count) *count = static_cast<int>(it->second.size());
  return it->second.data();
}

const int* C_ItemProperty::GetBoolArray(const char* key, int* count) {
  if (count) *count = 0;
  if (!key) return nullptr;
  auto it = m_boolArrays.find(key);
  if (it == m_boolArrays.end()) {
    std::vector<int> arr;
    // Anything but "0" and "false" in any case is true, so "no" and "00" both give 1.
    for (const std::string& e : *ListElements(key)) arr.push_back((e == "0" || sys::EqualNoCase(e, "false")) ? 0 : 1);
    it = m_boolArrays.emplace(key, std::move(arr)).first;
  }
  if (it->second.empty()) return nullptr;
  if (count) *count = static_cast<int>(it->second.size());
  return it->second.data();
}

const int* C_ItemProperty::GetIntArray(const char* key, int* count) {
  if (count) *count = 0;
  if (!key) return nullptr;
  auto it = m_intArrays.find(key);
  if (it == m_intArrays.end()) {
    std::vector<int> arr;
    for (const std::string& e : *ListElements(key)) {
      int v = 0;
      // Elements that are not numbers are left out, so later ones move up: "{1, x, 3}" gives 1 and
      // 3 with a count of 2.
      if (ParseNumber(e.c_str(), v)) arr.push_back(v);
    }
    it = m_intArrays.emplace(key, std::move(arr)).first;
  }
  if (it->second.empty()) return nullptr;
  if (count) *count = static_cast<int>(it->second.size());
  return it->second.data();
}

I_ItemProperty** C_ItemProperty::GetItemArray(const char* key, int* count) {
  if (count) *count = 0;
  if (!key) return nullptr;
  auto it = m_itemArrays.find(key);
  if (it == m_itemArrays.end()) {
    std::vector<I_ItemProperty*> arr;
    for (const std::string& e : *ListElements(key)) {
      std::string name;
      if (ItemRef(e, name)) arr.push_back(SubItem(name));
    }
    it = m_itemArrays.emplace(key, std::move(arr)).first;
  }
  if (it->second.empty()) return nullptr;
  if (count) *count = static_cast<int>(it->second.size());
  return it->second.data();
}

I_ItemProperty* C_ItemProperty::GetItem(const char* key) {
  if (!key) return GetEmptyItem();
  auto it = m_items.find(key);
  if (it != m_items.end()) return it->second;
  // The result is not null even for a missing key or a value that is no "[Item]" reference;
  // callers then get the empty item, whose lookups find nothing.
  I_ItemProperty* result = GetEmptyItem();
  const char* v = GetString(key);
  std::string name;
  if (v && ItemRef(cu_text::Trimmed(v), name)) result = SubItem(name);
  m_items[key] = result;
  return result;
}

bool C_ItemProperty::GetBool(const char* key, bool* found) {
  const char* v = GetString(key);
  bool has = v && *v;
  if (found) *found = has;
  if (!has) return false;
  return !(std::strcmp(v, "0") == 0 || sys::EqualNoCase(v, "FALSE"));
}

bool C_ItemProperty::GetBool(const char* key) { return GetBool(key, nullptr); }

int C_ItemProperty::GetInt(const char* key, int* success) {
  if (success) *success = 0;
  const char* v = GetString(key);
  // A stored -1 would look the same as this failure, so a caller that must tell them apart has to
  // pass success.
  if (!v || !*v) return -1;
  int value = 0;
  if (!ParseNumber(v, value)) return -1;
  if (success) *success = 1;
  return value;
}

int C_ItemProperty::GetInt(const char* key) { return GetInt(key, nullptr); }
