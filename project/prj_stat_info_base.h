// C_PrjStatInfoBase: the common state and operations of every statistics record kind.
#pragma once

#include "project/prj_stat_addr_range.h"
#include "project/prj_stat_src_file_info.h"

// Holds the values, source lines and address ranges of one record and keeps them in step with a
// file index that belongs to the owner. Adding a line stores it here and then registers the record
// under that file; removing the last line of a file unlinks it again. Callers reach the two
// interfaces through QueryInfo.
template <class IKind, class IInfo, int KindCode>
class C_PrjStatInfoBase : public C_CUItem, public IInfo, public IKind {
 public:
  explicit C_PrjStatInfoBase(C_PrjStatSrcFileInfoList* owner) : m_pOwner(owner) {}
  // The copy shares the owner, but its lines are not registered there; the false flag makes
  // AddSrcLine register even for a file it already lists. It does not take over the ID or the base
  // name.
  C_PrjStatInfoBase(const C_PrjStatInfoBase& o)
      : C_CUItem(), IInfo(), IKind(), m_nValue1(o.m_nValue1), m_nValue2(o.m_nValue2), m_nValue3(o.m_nValue3),
        m_nValue4(o.m_nValue4), m_nValue5(o.m_nValue5), m_nValue6(o.m_nValue6), m_nValue7(o.m_nValue7),
        m_srcLines(o.m_srcLines), m_pOwner(o.m_pOwner), m_bLinesIndexed(false) {
    // Ranges are cloned one by one so that the two records never share one. The cast is needed
    // only because Elements() is not const.
    auto& ranges = const_cast<C_PrjStatAddrRangeList&>(o.m_ranges).Elements();
    for (C_PrjStatAddrRange* r : ranges) m_ranges.Add(new C_PrjStatAddrRange(*r));
  }
  C_PrjStatInfoBase& operator=(const C_PrjStatInfoBase&) = delete;

  // The file index knows a record by this pointer. Under multiple inheritance it can differ from
  // the record's own address, so Register and Unlink must both be given this form.
  IKind* Kind() { return static_cast<IKind*>(this); }
  IInfo* Info() { return static_cast<IInfo*>(this); }

  // The result passes through a void pointer, so the caller must cast it back to exactly the
  // interface asked for. An unknown type stores null and returns 0.
  int QueryInfo(int type, void** out) {
    if (!out) return 0;
    if (type == kStatInfo) {
      *out = static_cast<IInfo*>(this);
      return 1;
    }
    if (type == KindCode) {
      *out = static_cast<IKind*>(this);
      return 1;
    }
    *out = nullptr;
    return 0;
  }
  int GetValue6() { return m_nValue6; }
  void SetValue6(int v) { m_nValue6 = v; }
  int GetValue1() { return m_nValue1; }
  void SetValue1(int v) { m_nValue1 = v; }
  int GetValue2() { return m_nValue2; }
  void SetValue2(int v) { m_nValue2 = v; }
  int GetValue3() { return m_nValue3; }
  void SetValue3(int v) { m_nValue3 = v; }
  int GetValue4() { return m_nValue4; }
  void SetValue4(int v) { m_nValue4 = v; }
  int GetValue5() { return m_nValue5; }
  void SetValue5(int v) { m_nValue5 = v; }
  void RemoveAllAddrRanges() { m_ranges.DeleteAll(); }
  int AddAddrRange(const char* name, int startBank, int startAddr, int endBank, int endAddr) {
    return m_ranges.Add(new C_PrjStatAddrRange(name, startBank, startAddr, endBank, endAddr)) ? 1 : 0;
  }
  I_CUList<I_PrjStatAddrRange>* GetAddrRangeList() { return &m_ranges; }
  const char* GetBaseName() { return m_baseName.GetString(); }
  void SetBaseName(const char* text) { m_baseName.Assign(text); }

  // The further operations (in the kind's interface or the extended info interface).
  int GetSrcFileCount() { return m_pOwner ? m_pOwner->GetCount() : 0; }
  int GetID() { return m_nID; }
  void SetValue7(int v) { m_nValue7 = v; }
  int GetValue7() { return m_nValue7; }
  C_SrcFileLineList* GetSrcLineList() { return &m_srcLines; }
  C_PrjStatSrcFileInfoList* GetOwner() { return m_pOwner; }

  // Returns 1 for the shortcut, else the result of Register, or that of AddLine when there is no
  // owner or no file.
  int AddSrcLine(const char* file, int line) {
    bool fileKnown = false;
    int r = m_srcLines.AddLine(file, line, 1, &fileKnown);
    // A record is in a file's index exactly while it lists a line of that file, so a further line
    // of a known file needs no registration. Not so for copies (their lines came unregistered) and
    // RAM records (removing a file leaves their lines).
    if (fileKnown && m_bLinesIndexed && KindCode != kStatRamAllocate) return 1;
    if (m_pOwner && file) return m_pOwner->Register(file, Kind());
    return r;
  }
  int RemoveSrcLine(const char* file, int line) {
    if (!m_srcLines.RemoveLine(file, line)) return 0;
    if (m_srcLines.HasFile(file)) return 1;
    if (m_pOwner) return m_pOwner->Unlink(file, Kind());
    return 0;
  }
  int RemoveAllSrcLines() {
    if (m_pOwner) {
      // Unlinking needs the file names held by the lines, so it comes before they are deleted. If
      // it fails, the lines stay and 0 tells the caller not to delete the record.
      for (C_SrcFileLine* l : m_srcLines.Elements())
        if (!m_pOwner->Unlink(l->GetFileName(), Kind())) return 0;
    }
    m_srcLines.DeleteAll();
    return 1;
  }

 protected:
  int m_nValue1 = 0, m_nValue2 = 1, m_nValue3 = 0, m_nValue4 = 0, m_nValue5 = 0;
  C_CUString m_baseName;
  int m_nValue6 = 0, m_nValue7 = 0;
  C_SrcFileLineList m_srcLines;
  C_PrjStatAddrRangeList m_ranges;
  // May be null, in which case no file index is kept; the record never deletes it.
  C_PrjStatSrcFileInfoList* m_pOwner;
  bool m_bLinesIndexed = true;
};
