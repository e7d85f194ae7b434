// I_CUStringList and C_CUStringList: an owning list of narrow texts with element IDs.
#pragma once

#include <string>

#include "base/cu_list.h"

// Offers a list of texts through a cursor interface and implements it on top of C_CUList. Cursor
// and index calls go to m_list, and Text turns the record found into a plain pointer, so the end
// of a walk and a bad index both give null. Call MoveFirst before the first GetNext. A returned
// pointer belongs to the list and is valid only while its record lives unchanged.
class I_CUStringList {
 public:
  virtual int GetCount() = 0;
  virtual void MoveFirst() = 0;
  virtual int MoveLast() = 0;
  virtual const char* GetNext() = 0;
  virtual const char* GetPrev() = 0;
  virtual const char* GetAt(int index) = 0;
  virtual bool Add(const char* text) = 0;
  virtual void Append(I_CUStringList* other) = 0;
  virtual ~I_CUStringList() = default;
  virtual const char* operator[](int index) = 0;
};

class C_CUStringList : public I_CUStringList {
 public:
  // The member named ID is what CU_ListIDTraits finds, so m_list stores the element's number
  // there.
  struct _String {
    int ID = 0;
    std::string text;
    C_CUStringList* owner = nullptr;
  };

  C_CUStringList() = default;
  explicit C_CUStringList(I_CUStringList* other) { Append(other); }
  // The cursor calls are not const, hence the cast. Copying moves the source's cursor, so don't
  // copy a list in the middle of a walk over it.
  C_CUStringList(const C_CUStringList& other) : I_CUStringList() { Append(const_cast<C_CUStringList*>(&other)); }
  C_CUStringList& operator=(const C_CUStringList& other) {
    if (this != &other) CopyFrom(const_cast<C_CUStringList*>(&other));
    return *this;
  }
  ~C_CUStringList() override { RemoveAll(); }

  int GetCount() override { return m_list.GetCount(); }
  void MoveFirst() override { m_list.MoveFirst(); }
  int MoveLast() override { return m_list.MoveLast(); }
  const char* GetNext() override { return Text(m_list.GetNext()); }
  const char* GetPrev() override { return Text(m_list.GetPrev()); }
  const char* GetAt(int index) override { return Text(m_list.GetAt(index)); }
  bool Add(const char* text) override;
  void Append(I_CUStringList* other) override;
  const char* operator[](int index) override { return GetAt(index); }

  // Same as MoveFirst: the next GetNext returns the first text.
  void Reset() { MoveFirst(); }
  void RemoveAll();
  C_CUStringList& CopyFrom(I_CUStringList* other);
  bool InsertAt(int index, const char* text);
  // Removes and frees the text at a zero-based index; false outside the list.
  bool RemoveAt(int index);
  void Sort(bool ascending, bool removeDuplicates);
  void RemoveDuplicates();
  int GetIDAt(int index);

 private:
  static const char* Text(_String* s) { return s ? s->text.c_str() : nullptr; }

  // Flag 0 means m_list doesn't delete records, so code here that drops one must delete it.
  C_CUList<_String, _String, 0> m_list;
};
