// C_SymbolTab and C_IniSymbolTab: key/value tables over the chained hash table.
#include "base/symbol_tab.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/path_text.h"

namespace {
// Stores pairs of texts as heap entries that the hash table owns. Insert copies both texts, while
// Lookup and Remove wrap the key in a temporary entry on the stack, because the table hashes and
// compares whole entries. FreeEntry releases an entry wherever it ends: after a failed insert, on
// removal, or in the base destructor. Texts are copied with malloc and a null one is stored as
// empty, so a null copy means that memory ran out.
char* Dup(const char* s) {
  s = s ? s : "";
  size_t n = std::strlen(s) + 1;
  char* p = static_cast<char*>(std::malloc(n));
  if (p) std::memcpy(p, s, n);
  return p;
}

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

// Asking for 1000 buckets gives 1024, and the load factor of 2 lets the table hold over 2048
// entries before it first doubles.
C_SymbolTab::C_SymbolTab() : C_StLHashT(1000, 2, &C_SymbolTab::FreeEntry) {
  CompareWholeChains();  // keys hash by their case but compare without it
}

// An entry and its key are one block (the key never changes); the value is its own, as SetValue
// replaces it.
static tagSymbolEntry* NewEntry(const char* key, const char* value) {
  key = key ? key : "";
  const size_t n = std::strlen(key) + 1;
  auto* e = static_cast<tagSymbolEntry*>(std::malloc(sizeof(tagSymbolEntry) + n));
  if (!e) return nullptr;
  // The key text starts right behind the struct, so it must not be freed or replaced by itself.
  e->key = reinterpret_cast<char*>(e + 1);
  std::memcpy(e->key, key, n);
  e->value = Dup(value);
  return e;
}

// Also takes an entry whose value could not be copied, since freeing null does nothing.
void C_SymbolTab::FreeEntry(void* item) {
  auto* e = static_cast<tagSymbolEntry*>(item);
  if (!e) return;
  std::free(e->value);
  std::free(e);
}

uint32_t C_SymbolTab::HashItem(const void* item) { return HashStringElf(static_cast<const tagSymbolEntry*>(item)->key); }

bool C_SymbolTab::ItemsEqual(const void* a, const void* b) {
  return cu_text::EqualNoCase(static_cast<const tagSymbolEntry*>(a)->key, static_cast<const tagSymbolEntry*>(b)->key);
}

// An existing key is not looked for: inserting the same spelling twice keeps both entries, and
// Lookup finds the newer one.
bool C_SymbolTab::Insert(const char* key, const char* value) {
  tagSymbolEntry* e = NewEntry(key, value);
  if (!e) return false;
  // The value is checked first, so only a complete entry reaches the table; on either failure the
  // table does not hold it and it must be freed here.
  if (!e->value || InsertItem(e) == 0) {
    FreeEntry(e);
    return false;
  }
  ++m_nInserted;
  return true;
}

tagSymbolEntry* C_SymbolTab::Lookup(const char* key) {
  // The cast only satisfies the field's type: hashing and comparing read the key and ignore the
  // null value.
  tagSymbolEntry probe{const_cast<char*>(key ? key : ""), nullptr};
  return static_cast<tagSymbolEntry*>(Find(&probe));
}

// The new text is copied before the old one is freed, so a failure keeps the old value and the
// argument may even be the entry's own value. Pointers to the old text become invalid.
bool C_SymbolTab::SetValue(tagSymbolEntry* entry, const char* value) {
  char* v = Dup(value);
  if (!v) return false;
  std::free(entry->value);
  entry->value = v;
  return true;
}

bool C_SymbolTab::Remove(const char* key) {
  tagSymbolEntry probe{const_cast<char*>(key ? key : ""), nullptr};
  // RemoveItem only unlinks the entry, which leaves freeing it to this method.
  void* item = RemoveItem(&probe);
  if (!item) return false;
  FreeEntry(item);
  --m_nInserted;
  return true;
}

// Changes all three arguments in place and reads them many times, so they must be plain variables,
// and unsigned ones for the right shifts to bring in zeros.
#define CU_LOOKUP2_MIX(a, b, c) \
  {                             \
    a -= b;                     \
    a -= c;                     \
    a ^= (c >> 13);             \
    b -= c;                     \
    b -= a;                     \
    b ^= (a << 8);              \
    c -= a;                     \
    c -= b;                     \
    c ^= (b >> 13);             \
    a -= b;                     \
    a -= c;                     \
    a ^= (c >> 12);             \
    b -= c;                     \
    b -= a;                     \
    b ^= (a << 16);             \
    c -= a;                     \
    c -= b;                     \
    c ^= (b >> 5);              \
    a -= b;                     \
    a -= c;                     \
    a ^= (c >> 3);              \
    b -= c;                     \
    b -= a;                     \
    b ^= (a << 10);             \
    c -= a;                     \
    c -= b;                     \
    c ^= (b >> 15);             \
  }

uint32_t HashLookup2(const unsigned char* k, uint32_t length, uint32_t initval) {
  // Each byte is sign-extended before it is shifted and added, as the stored tables expect.
  auto B = [k](uint32_t i) -> uint32_t { return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(k[i]))); };
  uint32_t a = 0x9e3779b9u, b = 0x9e3779b9u, c = initval;
  uint32_t len = length;
  uint32_t off = 0;
  while (len >= 12) {
    // Words are put together byte by byte, lowest first, so the result depends on neither the
    // machine's byte order nor the alignment of k.
    a += B(off + 0) + (B(off + 1) << 8) + (B(off + 2) << 16) + (B(off + 3) << 24);
    b += B(off + 4) + (B(off + 5) << 8) + (B(off + 6) << 16) + (B(off + 7) << 24);
    c += B(off + 8) + (B(off + 9) << 8) + (B(off + 10) << 16) + (B(off + 11) << 24);
    CU_LOOKUP2_MIX(a, b, c);
    off += 12;
    len -= 12;
  }
  // The length goes into the low byte of c, which is why the leftover bytes for c start at a shift
  // of 8. With 14 bytes, one round takes 12 and cases 2 and 1 add the last two to a.
  c += length;
  switch (len) {
    case 11: c += B(off + 10) << 24; [[fallthrough]];
    case 10: c += B(off + 9) << 16; [[fallthrough]];
    case 9: c += B(off + 8) << 8; [[fallthrough]];
    case 8: b += B(off + 7) << 24; [[fallthrough]];
    case 7: b += B(off + 6) << 16; [[fallthrough]];
    case 6: b += B(off + 5) << 8; [[fallthrough]];
    case 5: b += B(off + 4); [[fallthrough]];
    case 4: a += B(off + 3) << 24; [[fallthrough]];
    case 3: a += B(off + 2) << 16; [[fallthrough]];
    case 2: a += B(off + 1) << 8; [[fallthrough]];
    case 1: a += B(off + 0); break;
    default: break;
  }
  CU_LOOKUP2_MIX(a, b, c);
  return c;
}

uint32_t C_IniSymbolTab::HashItem(const void* item) {
  const char* key = static_cast<const tagSymbolEntry*>(item)->key;
  std::string upper(key ? key : "");
  // Works on a copy, so the stored key keeps its case, while "Level" and "LEVEL" now hash alike.
  // Bytes outside a to z stay as they are.
  for (char& ch : upper) ch = UpperAscii(ch);
  return HashLookup2(reinterpret_cast<const unsigned char*>(upper.data()), static_cast<uint32_t>(upper.size()),
                     305419896u);
}
