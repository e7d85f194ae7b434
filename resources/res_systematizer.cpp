// The resource systematizer: equation and resource records, their references, marks and locations by kind of
// use, the four repositories of the checks, and frame files through the frame reader.
#include "resources/res_systematizer.h"

#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "audio/resource_type.h"
#include "base/cu_path.h"
#include "base/file_helpers.h"
#include "base/messages.h"
#include "base/module_helpers.h"
#include "interfaces/quorvel.h"
#include "resources/audio_equ_checker.h"

namespace {

// AddResource hands records of this format to AddFrameResource, which also records the frames
// listed inside the file; the frames themselves carry kFormatFrame.
constexpr int kFormatFrameFile = 129;
constexpr int kFormatFrame = 130;
constexpr int kFormatInstrument = 10;
constexpr int kFormatSilence = 11;

// The part of a record that holds its location (value 1) and values 2 to 6. It is null for a null
// record and for one that does not answer kStatInfo.
I_PrjStatResUIDInfo* Common(I_PrjStatResInfo* r) {
  void* p = nullptr;
  return r && r->QueryInfo(kStatInfo, &p) ? static_cast<I_PrjStatResUIDInfo*>(p) : nullptr;
}

I_PrjStatResUIDInfo* Common(I_PrjStatAudioEquInfo* r) {
  void* p = nullptr;
  return r && r->QueryInfo(kStatInfo, &p) ? static_cast<I_PrjStatResUIDInfo*>(p) : nullptr;
}

// Bit 0 of value 7 is the used mark. Storing plain 1 also clears the other bits, which KeepMark
// sets.
void MarkUsed(I_PrjStatResInfo* r) { r->SetValue7(1); }
void MarkUsed(I_PrjStatAudioEquInfo* r) { r->SetValue7(1); }
// Keeps bit 0 as it is.
void KeepMark(I_PrjStatResInfo* r) { r->SetValue7(static_cast<int>(static_cast<unsigned>(r->GetValue7()) | 0xFFFFFFFEu)); }
// With bit 0 kept and the rest set, 0 becomes -2 and 1 becomes -1, so IsMarkedUsed gives the same
// answer before and after.
void KeepMark(I_PrjStatAudioEquInfo* r) {
  r->SetValue7(static_cast<int>(static_cast<unsigned>(r->GetValue7()) | 0xFFFFFFFEu));
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Text past 1023 characters is cut, so a very long equation or path shortens the message and not
// the stored record.
std::string Format(const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

// Either separator counts, so ResolvePath treats Windows and Unix style names alike. A null name
// has no folder.
bool HasFolder(const char* name) { return name && (std::strchr(name, '/') || std::strchr(name, '\\')); }

// State and flag of a kind of use (with the resource pre-scan where it applies).
struct S_State {
  // Passed on as the kind of AddResourceRecord and as the case of ApplyState; both switches share
  // these numbers.
  int state;
  // Asks for location 1. When it starts false, one used resource already at location 1 can raise
  // it.
  bool flag;
  // Read by AddEquation. It is the opposite of flag in each row of StateOf, which is why
  // AddFrameResource can test flag alone.
  bool prescan;
};

// For kUseSynthLib, value1 is the location the caller asks for: 1 gives state 3, 0 gives state 4,
// and anything else gives state 5, where the members decide. Callers pass -1 when they have no
// info, so that case also ends in state 5.
S_State StateOf(int kind, int value1) {
  switch (kind) {
    case kUseSynthLib:
      if (value1 == 1) return {3, true, false};
      if (value1 == 0) return {4, false, true};
      return {5, false, true};
    case kUseProjectList: return {7, true, false};
    case kUseSource: return {8, false, true};
    default: return {9, true, false};
  }
}

// Location (and value 5) of an equation or frame-file record by its state.
template <class R>
void ApplyState(R* record, I_PrjStatResUIDInfo* c, int state, bool flag) {
  // States 3, 4 and 5 come from kUseSynthLib and mark the record as used, which fixes its location
  // against later source uses. State 7, the project list, reaches the default and changes nothing.
  switch (state) {
    case 3:
      MarkUsed(record);
      c->SetValue1(1);
      break;
    case 4:
      MarkUsed(record);
      c->SetValue1(0);
      break;
    case 5:
      MarkUsed(record);
      c->SetValue1(flag ? 1 : 0);
      break;
    case 8:
      // A used record keeps its location here. An unused one takes it from flag, and value 5 drops
      // to 0 when that location is 1.
      if (!IsMarkedUsed(record)) {
        c->SetValue1(flag ? 1 : 0);
        if (c->GetValue1() == 1) c->SetValue5(0);
      }
      break;
    case 9:
      // Location 0 is kept; -1 (not yet placed) and 1 both end as 1.
      if (c->GetValue1() != 0) c->SetValue1(1);
      break;
    default: break;
  }
}

// The result is a kind for AddResourceRecord: 1 places the resource at location 0 and 2 at
// location 1, both marking it used. Zero means the use has no record of its own, and callers then
// give up with null.
int ResourceKindOf(int kind, I_ResInfo* info) {
  switch (kind) {
    case kUseSynthLib: return info && info->GetValue1() == 1 ? 2 : 1;
    case kUseSource: return 8;
    case kUseSourceFixed: return 9;
    default: return 0;
  }
}

// Equations from source are stored with their parentheses, so "A+B" is kept as "(A+B)". Lookups by
// text must build the same form or they miss the record.
std::string Parenthesised(const char* text, bool parens) { return parens ? std::string("(") + text + ")" : text; }

}  // namespace

bool IsMarkedUsed(I_PrjStatResInfo* record) { return record && (record->GetValue7() & 1); }
bool IsMarkedUsed(I_PrjStatAudioEquInfo* record) { return record && (record->GetValue7() & 1); }

// Compares without regard to case and answers false for a path already held, which lets
// StoreResInfo tell a first sighting from a repeat.
bool C_SysResInfoManipulatorBase::Remember(const char* path) {
  for (const std::string& p : m_paths)
    if (strcasecmp(p.c_str(), path) == 0) return false;
  m_paths.emplace_back(path);
  return true;
}

// Returns 1 when the resource is known and 0 when it is not. The info may be null: the record is
// still passed to OnFound and remembered. Values 1 to 3 read -1 when the record has no common
// part.
int C_SysResInfoManipulatorBase::FillResInfo(const char* title, I_ResInfo* info) {
  I_PrjStatResInfo* record = m_mgr ? m_mgr->FindResInfoByName(title) : nullptr;
  if (!record) return 0;
  I_PrjStatResUIDInfo* c = Common(record);
  if (info) {
    info->SetName(title);
    info->SetValue1(c ? c->GetValue1() : -1);
    info->SetValue2(c ? c->GetValue2() : -1);
    info->SetValue3(c ? c->GetValue3() : -1);
    info->SetValue5(record->GetType());
    info->SetSecondName(record->GetName());
  }
  OnFound(record);
  if (Remembers()) Remember(record->GetName());
  return 1;
}

int C_SysResInfoManipulatorBase::StoreResInfo(I_ResInfo* info, const char* file, int line) {
  // A repository that does not add still answers 1, the same value as a successful store.
  if (!Adds()) return 1;
  if (!m_mgr || !info) return 0;
  I_PrjStatResInfo* record = m_mgr->AddResInfo(info->GetSecondName(), file, line);
  I_PrjStatResUIDInfo* c = Common(record);
  if (!c) return 0;
  c->SetValue1(AddLocation());
  c->SetValue2(1);
  record->SetType(info->GetValue5());
  c->SetValue5(1);
  c->SetValue3(info->GetValue3());
  c->SetValue6(0);
  // Only a path first met here enters m_added; one that FillResInfo remembered earlier existed
  // before and stays out of it. ChangeEquation relies on this split when it undoes a failed
  // change.
  if (Remembers() && Remember(record->GetName())) m_added.emplace_back(record->GetName());
  return 1;
}

void C_ResSystematizer::Error(const std::string& text, const char* file, int line) {
  // Without a host window the message is dropped; callers still learn of the failure from the
  // return value.
  if (m_host) PostToMessageWindow(m_host, kOutputError, text.c_str(), file, line);
}

// AddEquation tries this lookup first with the text it was given, so an equation may be passed by
// its name as well as written out.
I_PrjStatAudioEquInfo* C_ResSystematizer::FindEquationByName(const char* name) {
  return m_mgr && name ? m_mgr->FindAudioEquInfoByEquation(name) : nullptr;
}

I_PrjStatAudioEquInfo* C_ResSystematizer::FindEquationByText(const char* text) {
  return m_mgr && text ? m_mgr->FindAudioEquInfo(text) : nullptr;
}

I_PrjStatResInfo* C_ResSystematizer::FindResourceByFileName(const char* name) {
  return m_mgr && name ? m_mgr->FindResInfoByName(name) : nullptr;
}

// The name lookup wins; FindResInfo, which AddResourceRecord uses for paths, is tried only after
// it misses. Callers can therefore pass either form.
I_PrjStatResInfo* C_ResSystematizer::FindResource(const char* name) {
  I_PrjStatResInfo* r = FindResourceByFileName(name);
  return r ? r : (m_mgr && name ? m_mgr->FindResInfo(name) : nullptr);
}

// Finds or creates the record for an equation text and adds the source line to it. Without the
// kPartHub2 part it returns null, even when a record with this text exists.
I_PrjStatAudioEquInfo* C_ResSystematizer::AddEquationRecord(const char* text, const char* file, int line, int kind,
                                                            const char* name) {
  void* part = nullptr;
  if (!m_mgr || !m_mgr->QueryPart(kPartHub2, &part) || !part) return nullptr;
  auto* hub2 = static_cast<I_ModuleStatInfoMgr2*>(part);
  I_PrjStatAudioEquInfo* record = FindEquationByText(text);
  // A new record starts at location -1, meaning not yet placed; the caller's ApplyState settles it
  // afterwards.
  auto create = [&](bool generatedName) {
    I_PrjStatAudioEquInfo* r = hub2->AddAudioEquInfoWithEquation(text, name ? name : "", nullptr, 0);
    I_PrjStatResUIDInfo* c = Common(r);
    if (!c) return r;
    c->SetValue2(1);
    c->SetValue1(-1);
    c->SetValue5(1);
    c->SetValue6(0);
    // The generated name is built from the record's own ID, so the record has to exist first. ID
    // 26 gives "_$0000001A$_".
    if (generatedName) r->SetEquation(Format("_$%08lX$_", static_cast<unsigned long>(r->GetID())).c_str());
    return r;
  };
  // Source uses bring no name, so one is generated for them. A library use whose name differs from
  // the existing record's gets a second record with the same text, so one text can be held under
  // two names.
  if (!record)
    record = create(kind == kUseSource || kind == kUseSourceFixed);
  else if (kind == kUseSynthLib && name && *name && strcasecmp(record->GetEquation(), name) != 0)
    record = create(false);
  if (!record) return nullptr;
  record->AddSrcLine(file, line);
  if (kind == kUseSynthLib)
    MarkUsed(record);
  else
    KeepMark(record);
  return record;
}

// Adds a reference to a resource and settles its location. Kinds 1 and 2 are explicit library
// placements and overrule what was there; the other kinds leave a used record where it is. For
// unused records location 0 is sticky: kinds 3, 5, 7, 8 and 9 change only a record that is not at
// 0.
I_PrjStatResInfo* C_ResSystematizer::AddResourceRecord(const char* path, const char* file, int line, int kind,
                                                       int format) {
  if (!m_mgr || !path) return nullptr;
  I_PrjStatResInfo* record = m_mgr->FindResInfo(path);
  if (record) {
    record->AddSrcLine(file, line);
  } else {
    record = m_mgr->AddResInfo(path, file, line);
    I_PrjStatResUIDInfo* c = Common(record);
    if (!c) return nullptr;
    c->SetValue2(1);
    c->SetValue1(-1);
    c->SetValue5(1);
    c->SetValue6(0);
    // The format is stored on creation only; a later call with another format leaves the type of
    // an existing record alone.
    record->SetType(format);
    if (kind == 1 || kind == 2)
      MarkUsed(record);
    else
      KeepMark(record);
  }
  I_PrjStatResUIDInfo* c = Common(record);
  int location = c->GetValue1();
  // Read before the switch, since kinds 1 and 2 set the mark inside it. A new record is at -1
  // here, so kind 9 takes it to 1, while kind 8 takes a frame to 0 and leaves other formats at -1.
  bool marked = IsMarkedUsed(record);
  switch (kind) {
    case 1:
      MarkUsed(record);
      location = 0;
      break;
    case 2:
      MarkUsed(record);
      location = 1;
      break;
    case 4:
      if (!marked) location = 0;
      break;
    case 5:
      if (!marked && location != 0) location = -1;
      break;
    case 8:
      if (!marked && location != 0) location = format == kFormatFrame ? 0 : -1;
      break;
    case 3:
    case 7:
    case 9:
      if (!marked && location != 0) location = 1;
      break;
    default: break;
  }
  c->SetValue1(location);
  // Location 0 was asked for, but the resource is in use at 1 and cannot move; value 5 goes to 0
  // instead.
  if (kind == 4 && location == 1 && marked) c->SetValue5(0);
  return record;
}

// Records one member of an equation or frame file, then corrects its location with the flag worked
// out for the whole group. AddResourceRecord does not know that flag, so this second step must
// follow it.
I_PrjStatResInfo* C_ResSystematizer::AddResourceWithState(const char* path, const char* file, int line, int state,
                                                          int format, bool flag) {
  I_PrjStatResInfo* record = AddResourceRecord(path, file, line, state, format);
  // A used record keeps the location AddResourceRecord left it with; the group's flag does not
  // move it.
  if (!record || IsMarkedUsed(record)) return record;
  I_PrjStatResUIDInfo* c = Common(record);
  if (state == 8)
    c->SetValue1(0);
  else if (state == 5 || state == 9)
    c->SetValue1(!flag ? 0 : (c->GetValue1() != 0 ? 1 : c->GetValue1()));
  else if (flag && c->GetValue1() != 0)
    c->SetValue1(1);
  return record;
}

// Checks the equation, records its member resources, then finds or creates the equation record and
// writes the result back into info. On success the item list goes to the caller through out, who
// must release it; on failure out stays null and the result is null.
I_PrjStatAudioEquInfo* C_ResSystematizer::AddEquation(const char* text, const char* file, int line, I_ResInfo* info,
                                                      int kind, I_CUStringList* dirs, I_EquationItemList** out,
                                                      const char* note) {
  if (out) *out = nullptr;
  C_AudioEquChecker checker(m_mgr);
  I_PrjStatAudioEquInfo* found = FindEquationByName(text);
  // A library entry with a different name must not reuse this record, so the match is dropped and
  // AddEquationRecord can create one under the new name.
  if (found && kind == kUseSynthLib && info && *info->GetName() && strcasecmp(info->GetName(), found->GetEquation()) != 0)
    found = nullptr;
  std::string checkText = text ? text : "";
  // A text set by ReplaceEquation takes precedence over the record's own, so the members checked
  // and recorded are those of the replacement.
  if (found) checkText = *found->GetReplaceName() ? found->GetReplaceName() : found->GetName();
  C_SystematizerResInfoManipulator repo(m_mgr);
  I_EquationItemList* list = nullptr;
  if (!checker.CheckEquations(m_host, m_chip.GetString(), checkText.c_str(), file, line, dirs, &repo, &list)) {
    // A failed check can still hand back a list, which has to be released here too.
    if (list) list->Release();
    return nullptr;
  }
  if (found && IsMarkedUsed(found)) found->AddSrcLine(file, line);
  const bool parens = kind == kUseSource || kind == kUseSourceFixed;
  const char* complete = list->GetCompleteEquation();
  std::string newText = found ? found->GetName() : Parenthesised(complete ? complete : checkText.c_str(), parens);
  S_State s = StateOf(kind, info ? info->GetValue1() : -1);
  // A silence has no file name of its own; a length of 500 is looked up as "{500}.Sil".
  auto resourceName = [](I_EquationItem* item) {
    return item->IsSilence() ? Format("{%lu}.Sil", static_cast<unsigned long>(item->GetSilenceLength()))
                             : std::string(item->GetResourceName());
  };
  // One used member at location 1 raises the flag for the whole equation. The scan finishes before
  // anything is recorded, so that all members are stored with the same flag and not only those
  // after the match.
  if (s.prescan) {
    for (int i = 0; i < list->GetCount() && !s.flag; ++i) {
      I_PrjStatResInfo* r = FindResource(resourceName(list->GetAt(i)).c_str());
      if (r && IsMarkedUsed(r) && Common(r)->GetValue1() == 1) s.flag = true;
    }
  }
  for (int i = 0; i < list->GetCount(); ++i) {
    I_EquationItem* item = list->GetAt(i);
    I_PrjStatResInfo* r = FindResource(resourceName(item).c_str());
    std::string path = r ? r->GetName() : item->GetFilePath();
    AddResourceWithState(path.c_str(), file, line, s.state, r ? r->GetType() : 0, s.flag);
  }
  I_PrjStatAudioEquInfo* record = found;
  if (!record) {
    record = AddEquationRecord(newText.c_str(), file, line, kind, kind == kUseSynthLib && info ? info->GetName() : nullptr);
    if (!record) {
      list->Release();
      return nullptr;
    }
    I_PrjStatResUIDInfo* c = Common(record);
    c->SetValue3(list->GetCount());
    if (kind == kUseSynthLib && info) {
      // AddEquationRecord may have returned an existing record, so the library's name is set again
      // here.
      if (*info->GetName()) record->SetEquation(info->GetName());
      c->SetValue1(info->GetValue1());
      // A value 3 of -1 means no count was given: an equation with four items then stores 4.
      c->SetValue4(info->GetValue3() == -1 ? list->GetCount() : info->GetValue3());
    } else {
      c->SetValue4(list->GetCount());
    }
  }
  I_PrjStatResUIDInfo* c = Common(record);
  ApplyState(record, c, s.state, s.flag);
  // Written back last, because the name and values 1 and 3 of info are inputs to the steps above.
  if (info) {
    info->SetValue1(c->GetValue1());
    info->SetValue4(c->GetValue5());
    info->SetSecondName(record->GetName());
    info->SetName(record->GetEquation());
  }
  if (out)
    *out = list;
  else
    list->Release();
  if (note) c->SetBaseName(note);
  return record;
}

// Takes away only the references made at this file and line; references from other places stay.
void C_ResSystematizer::RemoveReferences(const std::vector<std::string>& paths, const char* file, int line) {
  for (const std::string& p : paths) m_mgr->RemoveResInfoSrcLine(p.c_str(), file, line);
}

// The record keeps its own text and receives the new one as its replace name, which AddEquation
// then prefers. Old references go only after both checks pass, so an equation that does not parse
// leaves them in place.
I_PrjStatAudioEquInfo* C_ResSystematizer::ReplaceEquation(const char* name, const char* newText, const char* oldFile,
                                                          int oldLine, const char* newFile, int newLine,
                                                          I_CUStringList* dirs, I_EquationItemList** out) {
  if (out) *out = nullptr;
  I_PrjStatAudioEquInfo* record = FindEquationByName(name);
  if (!record) return nullptr;
  C_AudioEquChecker checker(m_mgr);
  C_DeleteResInfoManipulator oldRepo(m_mgr);
  I_EquationItemList* oldList = nullptr;
  bool ok = checker.CheckEquations(m_host, m_chip.GetString(), record->GetName(), oldFile, oldLine, dirs, &oldRepo,
                                   &oldList);
  if (oldList) oldList->Release();
  if (!ok) {
    Error(Format("Error! %s\tequation parsing fail.", record->GetName()), oldFile, oldLine);
    Error(Format("Error! %s\tequation parsing fail.", newText), newFile, newLine);
    return nullptr;
  }
  C_ReplaceResInfoManipulator newRepo(m_mgr, newFile, newLine);
  I_EquationItemList* list = nullptr;
  if (!checker.CheckEquations(m_host, m_chip.GetString(), newText, newFile, newLine, dirs, &newRepo, &list)) {
    if (list) list->Release();
    Error(Format("Error! %s\tequation parsing fail.", newText), newFile, newLine);
    // The failed check may already have touched some resources, so what its repository remembered
    // is removed at the new place.
    RemoveReferences(newRepo.Remembered(), newFile, newLine);
    return nullptr;
  }
  RemoveReferences(oldRepo.Remembered(), oldFile, oldLine);
  record->ClearReplaceName();
  // When the list has no complete equation, the replace name stays empty and the record's own text
  // counts again.
  if (const char* complete = list->GetCompleteEquation()) record->SetReplaceName(complete);
  if (out)
    *out = list;
  else
    list->Release();
  return record;
}

// Rewrites the record's text in place, so the record itself lives on under the new text. The new
// text is checked first, then the old one, and the record is looked up last; a failure at any of
// the three leaves its text unchanged.
I_PrjStatAudioEquInfo* C_ResSystematizer::ChangeEquation(const char* oldText, const char* newText, const char* file,
                                                         int line, int textForm, I_CUStringList* dirs,
                                                         I_EquationItemList** out, const char* note) {
  if (out) *out = nullptr;
  C_AudioEquChecker checker(m_mgr);
  C_UpdateResInfoManipulator updateRepo(m_mgr);
  C_DeleteResInfoManipulator deleteRepo(m_mgr);
  I_EquationItemList* newList = nullptr;
  I_EquationItemList* oldList = nullptr;
  I_PrjStatAudioEquInfo* record = nullptr;
  bool ok = checker.CheckEquations(m_host, m_chip.GetString(), newText, file, line, dirs, &updateRepo, &newList);
  if (!ok) Error(Format("Error! %s\tequation parsing fail.", newText), file, line);
  if (ok) {
    ok = checker.CheckEquations(m_host, m_chip.GetString(), oldText, file, line, dirs, &deleteRepo, &oldList);
    if (!ok) Error(Format("Error! %s\tequation parsing fail.", oldText), file, line);
  }
  if (ok) {
    const char* oldComplete = oldList->GetCompleteEquation();
    // Must match the stored form: with textForm 1 "A+B" is looked up as it is, with any other
    // value as "(A+B)".
    std::string key = Parenthesised(oldComplete ? oldComplete : oldText, textForm != 1);
    record = FindEquationByText(key.c_str());
    if (!record) {
      Error(Format("Error! %s\tequation not found.", oldText), file, line);
      ok = false;
    }
  }
  if (!ok) {
    // A change that fails leaves no new reference behind.
    RemoveReferences(updateRepo.AddedNew(), file, line);
    if (newList) newList->Release();
    if (oldList) oldList->Release();
    return nullptr;
  }
  const char* newComplete = newList->GetCompleteEquation();
  record->SetName(Parenthesised(newComplete ? newComplete : newText, textForm != 1).c_str());
  // Released only now because oldComplete points into it; the key above is a copy.
  oldList->Release();
  std::vector<std::string> dropped;
  // Old and new text share one file and line, so removing the reference of a path found in both
  // would cut one still needed. If the old equation uses a and b and the new one b and c, only a
  // is dropped.
  for (const std::string& p : deleteRepo.Remembered()) {
    bool kept = false;
    for (const std::string& q : updateRepo.Remembered()) kept |= strcasecmp(p.c_str(), q.c_str()) == 0;
    if (!kept) dropped.push_back(p);
  }
  RemoveReferences(dropped, file, line);
  if (note) Common(record)->SetBaseName(note);
  if (out)
    *out = newList;
  else
    newList->Release();
  return record;
}

// Checks the text to learn which resources it uses, then removes the references of the equation
// and of those resources at this place. An unknown equation returns before either removal.
bool C_ResSystematizer::DeleteEquation(const char* text, const char* file, int line, int textForm,
                                       I_CUStringList* dirs, I_EquationItemList** out) {
  if (out) *out = nullptr;
  C_AudioEquChecker checker(m_mgr);
  C_DeleteResInfoManipulator repo(m_mgr);
  I_EquationItemList* list = nullptr;
  if (!checker.CheckEquations(m_host, m_chip.GetString(), text, file, line, dirs, &repo, &list)) {
    if (list) list->Release();
    Error(Format("Error! %s\tequation parsing fail.", text), file, line);
    return false;
  }
  const char* complete = list->GetCompleteEquation();
  std::string key = Parenthesised(complete ? complete : text, textForm != 1);
  I_PrjStatAudioEquInfo* record = FindEquationByText(key.c_str());
  if (!record) {
    list->Release();
    Error(Format("Error! %s\tequation not found.", text), file, line);
    return false;
  }
  m_mgr->RemoveAudioEquInfoSrcLine(record->GetName(), file, line);
  RemoveReferences(repo.Remembered(), file, line);
  if (out)
    *out = list;
  else
    list->Release();
  return true;
}

// The chip and the flags choose the allowed extensions, so a file in the search folders with
// another extension is not a match.
bool C_ResSystematizer::FindResourceFile(const char* name, unsigned long flags, I_CUStringList* dirs, C_CUString& out) {
  C_CUStringList exts;
  GetChipExtensions(m_chip.GetString(), flags, exts);
  return ::FindFile(name, dirs, &exts, out);
}

// Gives the path of a resource, or an empty string after posting an error. A name with a folder is
// taken as it stands, without searching dirs or checking its extension; mayBeMissing waives only
// the existence test for such names.
std::string C_ResSystematizer::ResolvePath(const char* name, int format, const char* file, int line,
                                           I_CUStringList* dirs, bool mayBeMissing) {
  if (HasFolder(name)) {
    if (mayBeMissing || FileExists(name)) return name;
    Error(Format("Error! %s not found.", name), file, line);
    return std::string();
  }
  // Formats 0 to 255 get bit 0x100 added, so 10 becomes 0x10A. Larger values pass unchanged, and
  // so do negative ones, which are large once unsigned.
  unsigned long flags = static_cast<unsigned>(format) <= 255 ? (static_cast<unsigned>(format) | 0x100u)
                                                             : static_cast<unsigned>(format);
  C_CUString found;
  if (!FindResourceFile(name, flags, dirs, found)) {
    Error(Format("Error! %s not found, or format error", name), file, line);
    return std::string();
  }
  return found.str();
}

// Records one use of a resource file and reports its location and value 5 through info. Frame
// files take their own route, because their frames must be recorded as well.
I_PrjStatResInfo* C_ResSystematizer::AddResource(const char* name, const char* file, int line, I_ResInfo* info,
                                                 int kind, I_CUStringList* dirs, const char* note) {
  int format = info ? info->GetValue5() : 0;
  if (format == kFormatFrameFile) return AddFrameResource(name, file, line, info, kind, dirs, note);
  I_PrjStatResInfo* found = FindResource(name);
  std::string path;
  // A record of another type does not count as a match; the name is then searched for on disk
  // under the requested format.
  if (found && found->GetType() == format)
    path = found->GetName();
  else
    path = ResolvePath(name, format, file, line, dirs, false);
  if (path.empty()) return nullptr;
  // The project list only looks up: no record is created or changed, and the result is null when
  // none was found.
  if (kind == kUseProjectList) return found;
  int resourceKind = ResourceKindOf(kind, info);
  if (resourceKind == 0) return nullptr;
  I_PrjStatResInfo* record = AddResourceRecord(path.c_str(), file, line, resourceKind, format);
  if (!record) return nullptr;
  I_PrjStatResUIDInfo* c = Common(record);
  // Instruments follow the latest source use even when marked as used: from 1, kUseSource moves
  // them to 0, where they stay, since location 0 is skipped here.
  if (format == kFormatInstrument && c->GetValue1() != 0) {
    if (kind == kUseSource) c->SetValue1(0);
    if (kind == kUseSourceFixed) c->SetValue1(1);
  }
  if (info) {
    info->SetValue1(c->GetValue1());
    info->SetValue4(c->GetValue5());
    info->SetSecondName(record->GetName());
  }
  if (note) c->SetBaseName(note);
  return record;
}

void C_ResSystematizer::SetResourceValues(I_PrjStatResInfo* record, int format, int location, int value2, int value4,
                                          int size) {
  I_PrjStatResUIDInfo* c = Common(record);
  if (!c) return;
  record->SetType(format);
  c->SetValue1(location);
  c->SetValue2(value2);
  c->SetValue4(value4);
  // The size is kept as value 3, the same field that holds the item count in an equation record.
  c->SetValue3(size);
}

// Keeps the record under its old name and stores the new path as its replace name. A non-null
// result does not prove a change: the record also comes back untouched when the new file cannot be
// found.
I_PrjStatResInfo* C_ResSystematizer::UpdateResource(const char* name, const char* newName, const char* file, int line,
                                                    I_ResInfo* info, I_CUStringList* dirs) {
  I_PrjStatResInfo* record = FindResource(name);
  if (!record) return nullptr;
  std::string path = ResolvePath(newName, info ? info->GetValue5() : 0, file, line, dirs, false);
  if (path.empty()) return record;
  record->ClearReplaceName();
  record->SetReplaceName(path.c_str());
  return record;
}

// Moves the reference at this file and line from one resource to another. The new one is recorded
// before the old reference is removed, so a failure on the way leaves the old reference standing.
I_PrjStatResInfo* C_ResSystematizer::ReplaceResource(const char* oldName, const char* newName, const char* file,
                                                     int line, I_ResInfo* info, int kind, I_CUStringList* dirs,
                                                     const char* note) {
  I_PrjStatResInfo* old = FindResource(oldName);
  if (!old) {
    Error(Format("Error! %s not found, or format error", oldName), file, line);
    return nullptr;
  }
  int format = info ? info->GetValue5() : 0;
  // A silence has no file of its own.
  std::string path = ResolvePath(newName, format, file, line, dirs, format == kFormatSilence);
  if (path.empty()) return nullptr;
  int resourceKind = ResourceKindOf(kind, info);
  if (resourceKind == 0) return nullptr;
  std::string oldPath = old->GetName();
  I_PrjStatResInfo* record = AddResourceRecord(path.c_str(), file, line, resourceKind, format);
  if (!record) return nullptr;
  // When both names lead to the same path, the reference to remove would be the one just added.
  if (strcasecmp(oldPath.c_str(), path.c_str()) != 0) m_mgr->RemoveResInfoSrcLine(oldPath.c_str(), file, line);
  if (note) Common(record)->SetBaseName(note);
  return record;
}

bool C_ResSystematizer::RemoveResourceReference(const char* name, const char* file, int line) {
  I_PrjStatResInfo* record = FindResource(name);
  if (!record) {
    Error(Format("Error! %s not found, or format error", name), file, line);
    return false;
  }
  // The record's own name is used, since the caller may have passed a short name.
  m_mgr->RemoveResInfoSrcLine(record->GetName(), file, line);
  return true;
}

namespace {

// The frame reader module for one operation: loaded, created, released and freed.
class C_FrameReaderBinding {
 public:
  // Failure at any step leaves the reader null, with a message posted when there is a host. The
  // module may still be loaded by then; the destructor frees it.
  C_FrameReaderBinding(HWND host) {
    C_CUString path = GetModuleDirectory(1);
    path.str() += "Quorvel.Dll";
    m_module = LoadLibraryWithMessage(path.GetString(), "ResSystematizer", host, 1);
    if (!m_module) {
      if (host) PostToMessageWindow(host, kOutputError, "Quorvel.Dll not found !!", nullptr, 0);
      return;
    }
    auto create = reinterpret_cast<T_CreateFrameReader>(
        GetProcAddressWithMessage(m_module, "CreateFrameReader", "ResSystematizer", host, 1));
    if (!create) {
      if (host) PostToMessageWindow(host, kOutputError, "API CreateFrameReader of Quorvel.Dll not found !!", nullptr, 0);
      return;
    }
    // After a failed create the pointer is cleared, so the destructor does not release it.
    if (!create(&m_reader) || !m_reader) m_reader = nullptr;
  }
  // The reader's code lives in the module, so it must be released before the module is freed.
  ~C_FrameReaderBinding() {
    if (m_reader) m_reader->Release();
    if (m_module) FreeLibrary(m_module);
  }
  C_FrameReaderBinding(const C_FrameReaderBinding&) = delete;
  C_FrameReaderBinding& operator=(const C_FrameReaderBinding&) = delete;
  // Null when loading or creation failed. The reader ends with the binding, so neither it nor what
  // it hands out may be kept longer.
  I_FrameReader* Reader() { return m_reader; }

 private:
  HMODULE m_module = nullptr;
  I_FrameReader* m_reader = nullptr;
};

}  // namespace

// Records a frame file and the frames it lists. The frames are settled first, since a used frame
// at location 1 decides the location of the whole group; the record of the file itself follows.
I_PrjStatResInfo* C_ResSystematizer::AddFrameResource(const char* name, const char* file, int line, I_ResInfo* info,
                                                      int kind, I_CUStringList* dirs, const char* note) {
  int format = info ? info->GetValue5() : kFormatFrameFile;
  I_PrjStatResInfo* found = FindResource(name);
  // Follows a replacement set by UpdateResource. If the replacement has no record, found becomes
  // null and the name is resolved on disk instead.
  if (found && *found->GetReplaceName()) found = m_mgr->FindResInfo(found->GetReplaceName());
  if (found && found->GetType() != format) found = nullptr;
  std::string path;
  if (found) {
    found->AddSrcLine(file, line);
    path = found->GetName();
  } else {
    path = ResolvePath(name, format, file, line, dirs, false);
    if (path.empty()) {
      C_FrameReaderBinding binding(m_host);
      if (binding.Reader()) binding.Reader()->Open(name);
      return nullptr;
    }
  }
  if (kind == kUseProjectList) return found;
  int resourceKind = ResourceKindOf(kind, info);
  if (resourceKind == 0) return nullptr;
  S_State s = StateOf(kind, info ? info->GetValue1() : -1);
  // Has to stay alive to the end of the function, because the frames read below belong to the
  // reader.
  C_FrameReaderBinding binding(m_host);
  I_FrameReader* reader = binding.Reader();
  if (!reader || !reader->Open(path.c_str())) return nullptr;
  I_FrameList* frames = reader->GetFrames();
  const int count = frames ? frames->GetCount() : 0;
  if (!s.flag) {
    for (int i = 0; i < count; ++i) {
      I_Frame* frame = frames->GetFrame(i);
      const char* frameName = frame ? frame->GetFileName() : "";
      C_CUString found2;
      // Only the file name of the frame is used; a folder written in the frame file is ignored and
      // the search folders decide.
      if (!FindResourceFile(C_CUPath(frameName).GetFileName().GetString(), kFormatFrame, dirs, found2)) {
        Error(Format("Error! %s defined in %s not found in search path", frameName, path.c_str()), file, line);
        return nullptr;
      }
      frame->SetFilePath(found2.GetString());
      I_PrjStatResInfo* r = m_mgr->FindResInfo(found2.GetString());
      if (r && IsMarkedUsed(r) && Common(r)->GetValue1() == 1) {
        s.flag = true;
        // One match is enough. Frames after it have not been looked for yet; the next loop does
        // that for the full list.
        break;
      }
    }
  }
  // Every frame's file is found before any is recorded, so a missing one stores nothing.
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) {
    I_Frame* frame = frames->GetFrame(i);
    const char* frameName = frame ? frame->GetFileName() : "";
    C_CUString found2;
    if (!FindResourceFile(C_CUPath(frameName).GetFileName().GetString(), kFormatFrame, dirs, found2)) {
      Error(Format("Error! %s not found in %s", frameName, path.c_str()), file, line);
      return nullptr;
    }
    paths.push_back(found2.str());
  }
  for (const std::string& p : paths) AddResourceWithState(p.c_str(), file, line, s.state, kFormatFrame, s.flag);
  I_PrjStatResInfo* record = found;
  // An existing record already got its source line above, so only a new one goes through
  // AddResourceRecord. ApplyState then runs for both.
  if (!record) {
    record = AddResourceRecord(path.c_str(), file, line, resourceKind, format);
    if (!record) return nullptr;
    Common(record)->SetValue3(info ? info->GetValue3() : -1);
  }
  I_PrjStatResUIDInfo* c = Common(record);
  ApplyState(record, c, s.state, s.flag);
  if (info) {
    info->SetValue1(c->GetValue1());
    info->SetValue4(c->GetValue5());
    info->SetSecondName(record->GetName());
  }
  if (note) c->SetBaseName(note);
  return record;
}

// Empties the base names that earlier calls stored from their notes, for resources and equations
// alike. Bit 0 of value 7 comes through unchanged.
void C_ResSystematizer::ClearMarks() {
  if (!m_mgr) return;
  if (I_PrjStatResInfoList* list = m_mgr->GetResInfoList()) {
    for (int i = 0; i < list->GetCount(); ++i)
      if (I_PrjStatResInfo* r = list->GetAt(i)) {
        KeepMark(r);
        if (I_PrjStatResUIDInfo* c = Common(r)) c->SetBaseName("");
      }
  }
  if (I_PrjStatAudioEquInfoList* list = m_mgr->GetAudioEquInfoList()) {
    for (int i = 0; i < list->GetCount(); ++i)
      if (I_PrjStatAudioEquInfo* e = list->GetAt(i)) {
        KeepMark(e);
        if (I_PrjStatResUIDInfo* c = Common(e)) c->SetBaseName("");
      }
  }
}
