// Source-file index: per source file, the statistics records it mentions by kind.
#pragma once

#include "project/prj_stat_interfaces.h"
#include "project/stat_name_table.h"

// Maps each source file to the records that mention it, in five lists ordered by record name.
// Registering finds or creates the file's entry and places the record in the list of its kind;
// unlinking takes the record out and deletes the entry once its five lists are empty. The entry
// holds plain pointers and does not delete the records. The file list and its name table refer to
// the same entries, so an entry must leave both before it is deleted.
class C_PrjStatSrcFileInfo : public C_CUItem, public I_PrjStatSrcFileInfo {
 public:
  explicit C_PrjStatSrcFileInfo(const char* name) : m_name(name) {}
  C_PrjStatSrcFileInfo(const C_PrjStatSrcFileInfo&) = delete;
  C_PrjStatSrcFileInfo& operator=(const C_PrjStatSrcFileInfo&) = delete;

  const char* GetName() override { return m_name.GetString(); }
  I_CUElementList<I_PrjStatResInfo*>* GetResInfoList() override { return &m_res; }
  I_CUElementList<I_PrjStatAudioEquInfo*>* GetAudioEquInfoList() override { return &m_equ; }
  C_CUElementList<I_PrjStatLabelCallInfo*>* GetLabelCallInfoList() { return &m_label; }
  C_CUElementList<I_PrjStatSectionInfo*>* GetSectionInfoList() { return &m_section; }
  C_CUElementList<I_PrjStatRamAllocateInfo*>* GetRamAllocateInfoList() { return &m_ram; }

  // Null is ignored, and a record already in the list is not added twice, so registering again for
  // another line of the same file is harmless.
  void AddResRef(I_PrjStatResInfo* r) { Place(m_res, r); }
  void AddAudioEquRef(I_PrjStatAudioEquInfo* r) { Place(m_equ, r); }
  void AddLabelCallRef(I_PrjStatLabelCallInfo* r) { Place(m_label, r); }
  void AddSectionRef(I_PrjStatSectionInfo* r) { Place(m_section, r); }
  void AddRamAllocateRef(I_PrjStatRamAllocateInfo* r) { Place(m_ram, r); }
  // Returns 1 whether or not the record was listed.
  int RemoveResRef(I_PrjStatResInfo* r) { return Take(m_res, r); }
  int RemoveAudioEquRef(I_PrjStatAudioEquInfo* r) { return Take(m_equ, r); }
  int RemoveLabelCallRef(I_PrjStatLabelCallInfo* r) { return Take(m_label, r); }
  int RemoveSectionRef(I_PrjStatSectionInfo* r) { return Take(m_section, r); }
  int RemoveRamAllocateRef(I_PrjStatRamAllocateInfo* r) { return Take(m_ram, r); }

  // Strips this file's lines from every resource, equation, label-call and section record it lists.
  int DetachAll();

  // True when no record of any kind refers to the file any more.
  bool IsUnreferenced() {
    // An entry listed only by a RAM allocation still counts as referenced.
    return m_res.GetCount() == 0 && m_equ.GetCount() == 0 && m_label.GetCount() == 0 && m_section.GetCount() == 0 &&
           m_ram.GetCount() == 0;
  }

 private:
  // Halves the list down to the first name not before the new one. With "a" and "c" stored, "b"
  // ends at index 1 and goes between them.
  template <class I>
  void Place(C_CUElementList<I*>& list, I* r);
  // Compares pointers from the front and ignores names, so it also finds an equation renamed since
  // it was placed.
  template <class I>
  int Take(C_CUElementList<I*>& list, I* r);

  C_CUElementList<I_PrjStatResInfo*> m_res;
  C_CUElementList<I_PrjStatAudioEquInfo*> m_equ;
  C_CUElementList<I_PrjStatLabelCallInfo*> m_label;
  C_CUElementList<I_PrjStatSectionInfo*> m_section;
  C_CUElementList<I_PrjStatRamAllocateInfo*> m_ram;
  C_CUString m_name;
};

class C_PrjStatSrcFileInfoList : public C_CUList<C_PrjStatSrcFileInfo, I_PrjStatSrcFileInfo, 1> {
 public:
  C_PrjStatSrcFileInfoList() = default;

  // Returns null for a null or unknown name and never creates an entry.
  C_PrjStatSrcFileInfo* FindFile(const char* name);

  int RegisterResInfo(const char* file, I_PrjStatResInfo* r) { return Register(file, r); }
  int RegisterAudioEquInfo(const char* file, I_PrjStatAudioEquInfo* r) { return Register(file, r); }
  int RegisterLabelCallInfo(const char* file, I_PrjStatLabelCallInfo* r) { return Register(file, r); }
  int RegisterSectionInfo(const char* file, I_PrjStatSectionInfo* r) { return Register(file, r); }
  int RegisterRamAllocateInfo(const char* file, I_PrjStatRamAllocateInfo* r) { return Register(file, r); }
  int UnlinkResInfo(const char* file, I_PrjStatResInfo* r) { return Unlink(file, r); }
  int UnlinkAudioEquInfo(const char* file, I_PrjStatAudioEquInfo* r) { return Unlink(file, r); }
  int UnlinkLabelCallInfo(const char* file, I_PrjStatLabelCallInfo* r) { return Unlink(file, r); }
  int UnlinkSectionInfo(const char* file, I_PrjStatSectionInfo* r) { return Unlink(file, r); }
  int UnlinkRamAllocateInfo(const char* file, I_PrjStatRamAllocateInfo* r) { return Unlink(file, r); }

  // One overload per kind, so the record template registers itself by its own type.
  int Register(const char* file, I_PrjStatResInfo* r);
  int Register(const char* file, I_PrjStatAudioEquInfo* r);
  int Register(const char* file, I_PrjStatLabelCallInfo* r);
  int Register(const char* file, I_PrjStatSectionInfo* r);
  int Register(const char* file, I_PrjStatRamAllocateInfo* r);
  // Returns 1 for a file without an entry, as there is nothing to undo. Otherwise the entry may be
  // deleted by this call, so pointers to it must not be kept.
  int Unlink(const char* file, I_PrjStatResInfo* r);
  int Unlink(const char* file, I_PrjStatAudioEquInfo* r);
  int Unlink(const char* file, I_PrjStatLabelCallInfo* r);
  int Unlink(const char* file, I_PrjStatSectionInfo* r);
  int Unlink(const char* file, I_PrjStatRamAllocateInfo* r);

  // Strips the file's lines from records before the entry goes; an unknown file also returns 1.
  int RemoveFile(const char* name);

 private:
  C_PrjStatSrcFileInfo* FindOrMake(const char* file);
  // Returns 0 only when an unreferenced entry cannot be taken out of the list; the entry is then
  // kept.
  int DropIfUnreferenced(C_PrjStatSrcFileInfo* entry);

  // Must be updated together with the list: a new entry is added to both.
  C_StatNameTable<C_PrjStatSrcFileInfo> m_byName;
};
