// Placement of resources and equation tables: sizes in ROM words, areas handed out from the top down.
#include "resources/resource_locator.h"

#include <strings.h>

#include <cstring>

#include "audio/resource_type.h"
#include "base/chip_info_loader.h"
#include "base/cu_path.h"
#include "project/kestrul_info_mgr.h"
#include "project/synth_lib_config_info_mgr.h"

namespace {

constexpr int kKindSilence = 11;
// PlaceResources treats this kind as unsplittable, so such a record has to fit in one piece.
constexpr int kKindPicture = 129;

// Occurrences of a text, the next search 32 characters after the start of a hit.
int CountFormats(const char* text, const char* what) {
  if (!text) return 0;
  int n = 0;
  size_t len = std::strlen(text);
  for (size_t at = 0; at < len;) {
    const char* hit = std::strstr(text + at, what);
    if (!hit) break;
    ++n;
    // With hits at 0 and 40, the search resumes at 32, finds the second hit and goes on at 72. A
    // hit that starts fewer than 32 characters after a counted one is not counted. The jump may
    // pass the end of the text, so the loop condition must be tested before text + at is formed
    // again.
    at = static_cast<size_t>(hit - text) + 32;
  }
  return n;
}
}  // namespace

// Each output is optional and skipped when null. This agent has a single linear area, so both
// banks are reported as 0.
void C_ResLocLinearBtUpMemoryAgent::GetAgentState(int* bank, int* next, int* lowerBank, int* top) {
  if (bank) *bank = 0;
  if (next) *next = m_next;
  if (lowerBank) *lowerBank = 0;
  if (top) *top = m_top;
}

// The bank arguments are ignored, since this agent works without banks.
void C_ResLocLinearBtUpMemoryAgent::SetAgentState(int, int next, int, int top) {
  m_next = next;
  m_top = top;
}

bool C_ResLocLinearBtUpMemoryAgent::Take(int size, C_ResLocAddrRange* range) {
  // A negative size would move the next address up and hand out an inverted range.
  if (size < 0 || GetFreeSpace() < size) return false;
  if (range) {
    range->endBank = 0;
    range->endAddress = m_next - 1;
  }
  // The end must be read before this step and the start after it, because both derive from m_next.
  // With m_next at 100 and a size of 10, the range is 90 to 99, both ends included, and m_next
  // becomes 90.
  m_next -= size;
  if (range) {
    range->startBank = 0;
    range->startAddress = m_next;
  }
  return true;
}

// Returns 1 when space was taken, 0 when there is no room or the requested check fails, and -1
// when the agent cannot take the size at its present position. In the -1 case got is already set
// although nothing was taken, so it must be ignored.
int C_ResLocMemoryAgent::Allocate(int size, bool splittable, int* got, C_ResLocAddrRange* range, bool check, int v1,
                                  int v2) {
  if (check && !CheckFit(v1, v2, size)) return 0;
  for (;;) {
    int free = GetFreeSpace();
    if (free <= 0) return 0;
    if (free < size) {
      if (!splittable) {
        // The rest of the area is given up.
        Take(free, nullptr);
        continue;
      }
      // With 30 free and 50 wanted, a splittable item gets 30 now and the caller asks again for
      // the other 20. An unsplittable one instead uses up the 30 and looks at the free space anew.
      size = free;
    }
    break;
  }
  if (got) *got = size;
  if (!CanTake(size)) return -1;
  return Take(size, range) ? 1 : 0;
}

C_ResourceLocator::~C_ResourceLocator() { DeleteAgents(); }

// Clearing the pointers makes repeated calls harmless. The agents outlive a placement run so that
// the memory state can still be queried, and go at the start of the next run or in the destructor.
void C_ResourceLocator::DeleteAgents() {
  delete m_internal;
  m_internal = nullptr;
  delete m_external;
  m_external = nullptr;
}

// Returns 1 for kLocNoError and 0 for other codes, so callers can set the state and return their
// result in one statement. A null name is replaced by an empty one before it reaches %s.
int C_ResourceLocator::SetError(int code, const char* name, int number) {
  m_errorCode = code;
  switch (code) {
    case kLocNoError: m_errorText.Assign("No error."); break;
    case kLocNoMemory: m_errorText.Assign("Insufficient memory!!"); break;
    case kLocInternalOverflow: m_errorText.Assign("Internal memory overflow!!"); break;
    case kLocExternalOverflow: m_errorText.Assign("External memory overflow!!"); break;
    case kLocOverflow: m_errorText.Assign("Memory overflow!!"); break;
    case kLocInconsistent: m_errorText.Assign("Inconsistent resource address location!!"); break;
    case 6: m_errorText.Format("Number of loops in '%s' exceed allowed value (%d)!!", name ? name : "", number); break;
    case 7: m_errorText.Format("Loop size in '%s' exceed allowed value (%d)!!", name ? name : "", number); break;
    case 8: m_errorText.Format("Instrument size in '%s' exceed allowed value (%d)!!", name ? name : "", number); break;
    case kLocTooShort:
      m_errorText.Format("Resource binary of '%s' is too short (%d bytes)!!", name ? name : "", number);
      break;
    case kLocBadSize:
      m_errorText.Format("Resource binary of '%s' has a bad size (%d bytes)!!", name ? name : "", number);
      break;
    default: m_errorText.Assign("Unknown error!!"); break;
  }
  return code == kLocNoError ? 1 : 0;
}

// Without an agent the outputs are left untouched, so callers should initialise them.
void C_ResourceLocator::GetMemoryState(int* bank, int* next, int* lowerBank, int* top) {
  if (m_internal) m_internal->GetAgentState(bank, next, lowerBank, top);
}

void C_ResourceLocator::GetExternalMemoryState(int* bank, int* next, int* lowerBank, int* top) {
  if (m_external) m_external->GetAgentState(bank, next, lowerBank, top);
}

// Expects a size of zero or more, which PlaceResource ensures. Zero yields an empty list and
// success. A size of 100 served as 60 and then 40 gives two ranges with ids 1 and 2.
int C_ResourceLocator::AllocateRanges(int size, bool splittable, C_ResLocMemoryAgent* agent,
                                      std::vector<C_ResLocAddrRange>& list) {
  int remaining = size;
  int nextId = 1;
  while (remaining != 0) {
    C_ResLocAddrRange range;
    int got = 0;
    int r = agent->Allocate(remaining, splittable, &got, &range, false, 0, 0);
    if (r == 0) return SetError(kLocOverflow);
    if (r == -1) {
      // The pieces collected so far are dropped and the item starts again at its full size in the
      // next bank, so the list never mixes ranges from before and after the switch.
      remaining = size;
      list.clear();
      nextId = 1;
      agent->NextBank();
      continue;
    }
    range.id = nextId++;
    list.push_back(range);
    remaining -= got;
  }
  return SetError(kLocNoError);
}

int C_ResourceLocator::RecordRanges(I_PrjStatResUIDInfo* common, const char* name,
                                    const std::vector<C_ResLocAddrRange>& list, bool backwards) {
  bool external = common->GetValue1() == 1;
  // k counts from 1 because it goes into the range name. Backwards, a list A, B, C is recorded as
  // C, B, A; for an agent handing out addresses downwards this puts the lowest range first.
  for (size_t k = 1; k <= list.size(); ++k) {
    const C_ResLocAddrRange& r = backwards ? list[list.size() - k] : list[k - 1];
    // This condition must match the one in PlaceResource that clears the old ranges. In a
    // check-only run internal ranges are kept and compared, while external ones are cleared and
    // written afresh.
    if (!m_checkOnly || external) {
      C_CUString rangeName;
      rangeName.Format("_%s_@%d@_", name, static_cast<int>(k));
      if (!common->AddAddrRange(rangeName.GetString(), r.startBank, r.startAddress, r.endBank, r.endAddress))
        return SetError(kLocNoMemory);
    } else {
      I_CUList<I_PrjStatAddrRange>* have = common->GetAddrRangeList();
      I_PrjStatAddrRange* old = have ? have->GetAt(static_cast<int>(k - 1)) : nullptr;
      int sb = 0, sa = 0, eb = 0, ea = 0;
      if (old) {
        old->GetStart(&sb, &sa);
        old->GetEnd(&eb, &ea);
      }
      // A missing stored range counts as a mismatch, just like a differing bank or address.
      if (!old || sb != r.startBank || sa != r.startAddress || eb != r.endBank || ea != r.endAddress)
        return SetError(kLocInconsistent);
    }
  }
  return SetError(kLocNoError);
}

int C_ResourceLocator::PlaceResource(I_PrjStatResUIDInfo* common, int size, bool splittable,
                                     C_ResLocMemoryAgent* internal, C_ResLocMemoryAgent* external, const char* name) {
  bool ext = common->GetValue1() == 1;
  C_ResLocMemoryAgent* agent = ext ? external : internal;
  int overflow = ext ? kLocExternalOverflow : kLocInternalOverflow;
  if (size < 0) return SetError(kLocBadSize, name, size);
  // A locator that passes no external agent reports external overflow for a record whose value1 is
  // 1.
  if (!agent) return SetError(overflow);
  if (!m_checkOnly || ext) common->RemoveAllAddrRanges();
  std::vector<C_ResLocAddrRange> list;
  if (!AllocateRanges(size, splittable, agent, list)) {
    // AllocateRanges knows just a general overflow; here it is narrowed to the memory the record
    // belongs to.
    if (m_errorCode == kLocOverflow) SetError(overflow);
    return 0;
  }
  return RecordRanges(common, name, list, agent->GetDirection() == 0);
}

int C_ResourceLocator::PlaceEquations(C_ResLocMemoryAgent* internal, C_ResLocMemoryAgent* external, int selector) {
  // The zeros matter: the K720 geometry leaves the last value unset, so QM4 formats add nothing
  // there.
  int base = 0, extra = 0, entrySize = 0, qm4EntrySize = 0;
  GetEquationGeometry(&base, &extra, &entrySize, &qm4EntrySize);
  bool mdr = false, qm4 = false;
  int mdrWidth = 0;  // the synthesis-library configuration keeps no MDR width: narrow entries
  void* part = nullptr;
  if (m_mgr->QueryPart(kPartSynthLibConfig, &part) && part) {
    auto* config = static_cast<I_SynthLibConfigInfoMgr*>(part);
    for (int c = 0; c < config->GetChannelNum(); ++c) {
      I_CUElementList<E_ResType>* formats = config->GetSpeechFormats(c);
      for (int i = 0; formats && i < formats->GetCount(); ++i) {
        E_ResType f{};
        if (!formats->GetAt(i, &f)) continue;
        if (f == 48) mdr = true;
        if (f == 50 || f == 52) qm4 = true;
      }
    }
  }
  I_PrjStatAudioEquInfoList* list = m_mgr->GetAudioEquInfoList();
  for (int i = 0; list && i < list->GetCount(); ++i) {
    I_PrjStatAudioEquInfo* equ = list->GetAt(i);
    if (!equ || !AcceptEquation(equ)) continue;
    void* p = nullptr;
    if (!equ->QueryInfo(kStatInfo, &p) || !p) continue;
    auto* common = static_cast<I_PrjStatResUIDInfo*>(p);
    if (common->GetValue5() != selector) continue;
    int count = selector == 1 ? common->GetValue3() : common->GetValue4();
    int m = mdr ? CountFormats(equ->GetName(), "FORMAT=MDR") : 0;
    int n = qm4 ? CountFormats(equ->GetName(), "FORMAT=QM4") : 0;
    // With the short K720 geometry, a count of 4 gives 4 * 5 + 1 + 0 = 21. Two MDR formats then
    // add 3 each, making 27.
    int size = count * entrySize + extra + base;
    if (m > 0) size += (mdrWidth ? 4 : 3) * m;
    if (n > 0) size += n * qm4EntrySize;
    C_CUString name;
    name.Format("%s_EQU", equ->GetEquation());
    // Equation tables are never split. The first failure ends the pass, and tables placed before
    // it keep their ranges.
    if (!PlaceResource(common, size, false, internal, external, name.GetString())) return 0;
  }
  return SetError(kLocNoError);
}

int C_ResourceLocator::PlaceResources(C_ResLocMemoryAgent* internal, C_ResLocMemoryAgent* external, int selector,
                                      DWORD filter, int excludedKind, bool wholeFilter) {
  I_PrjStatResInfoList* list = m_mgr->GetResInfoList();
  for (int i = 0; list && i < list->GetCount(); ++i) {
    I_PrjStatResInfo* record = list->GetAt(i);
    if (!record) continue;
    DWORD kind = static_cast<DWORD>(record->GetType());
    // A zero filter takes all kinds. Otherwise a category bit or the kind itself must match:
    // filter 0x181 matches kind 129 when just the low byte is compared, but not when the whole
    // filter is.
    bool takes = filter == 0 || (filter & GetResourceCategory(kind)) != 0 ||
                 kind == (wholeFilter ? filter : (filter & 0xFF));
    if (!takes || static_cast<int>(kind) == excludedKind || !AcceptResource(record)) continue;
    void* p = nullptr;
    if (!record->QueryInfo(kStatInfo, &p) || !p) continue;
    auto* common = static_cast<I_PrjStatResUIDInfo*>(p);
    if (common->GetValue5() != selector) continue;
    C_CUString name;
    name.Format("%s_RES", C_CUPath(record->GetName()).GetFileNameWithExt().GetString());
    int size = selector == 1 ? common->GetValue3() : common->GetValue4();
    // Skipping here leaves the stored ranges alone, which PlaceResource could clear. It also keeps
    // an empty sound from becoming (0 - 6) / 2 = -3 on the K720.
    if (size == 0) continue;
    if (!PlaceResource(common, size, kind != kKindPicture, internal, external, name.GetString())) return 0;
  }
  return SetError(kLocNoError);
}

int C_ResourceLocator::PlaceAllResources(C_ResLocMemoryAgent* internal, C_ResLocMemoryAgent* external, int selector,
                                         DWORD filter) {
  return PlaceResources(internal, external, selector, filter, -1, true);
}

int C_ResourceLocator::LocateWithTwoAgents(I_ModuleStatInfoMgr* mgr, int internalTop, int externalTop, DWORD filter,
                                           bool withEquations) {
  DeleteAgents();
  if (!mgr) return 0;
  m_mgr = mgr;
  m_internal = CreateInternalAgent(0, internalTop);
  m_external = CreateExternalAgent(0, externalTop);
  if (!m_internal || !m_external) return SetError(kLocNoMemory);
  // Both rounds share the same agents, so records with selector 1 continue where those with
  // selector 0 ended. Within a round equations go before resources.
  for (int selector : {0, 1}) {
    if (withEquations && !PlaceEquations(m_internal, m_external, selector)) return 0;
    if (!PlaceAllResources(m_internal, m_external, selector, filter)) return 0;
  }
  return 1;
}

C_ResLocMemoryAgent* C_ResourceLocatorK720::CreateInternalAgent(int, int top) {
  return new C_ResLocLinearBtUpMemoryAgent(top);
}

void C_ResourceLocatorK720::GetEquationGeometry(int* base, int* extra, int* entrySize, int*) {
  *base = 0;
  *extra = 1;
  *entrySize = m_longEntries ? 8 : 5;
}

// Converts resource sizes from bytes to words before the common placement; a record that does not
// answer kStatResource keeps its size as given. The sign is tested before the division because -1
// / 2 truncates to 0 and would pass as an empty item.
int C_ResourceLocatorK720::PlaceResource(I_PrjStatResUIDInfo* common, int size, bool splittable,
                                         C_ResLocMemoryAgent* internal, C_ResLocMemoryAgent* external,
                                         const char* name) {
  // A negative size is a damaged record, not a lack of room.
  if (size < 0) return SetError(kLocBadSize, name, size);
  void* p = nullptr;
  if (common->QueryInfo(kStatResource, &p) && p) {
    int kind = static_cast<I_PrjStatResInfo*>(p)->GetType();
    if (kind == kKindSilence || GetResourceCategory(static_cast<DWORD>(kind)) == RES_CAT_SOUND) {
      // Below its 6 header bytes a sound has no data: placing it would record an inverted range.
      if (size > 0 && size < 6) return SetError(kLocTooShort, name, size);
      // The header is not placed: 106 bytes give 50 words, where another kind of resource would
      // give 53. Exactly 6 bytes give 0 words, which succeeds without a range.
      size = (size - 6) / 2;
    } else {
      size /= 2;
    }
  }
  return C_ResourceLocator::PlaceResource(common, size, splittable, internal, external, name);
}

void C_ResourceLocatorK720::DetectLongEquationEntries() {
  // Reset first, so that each early return below means short entries, also when an earlier run had
  // found long ones.
  m_longEntries = false;
  void* part = nullptr;
  if (!m_mgr->QueryPart(kPartKestrulInfo, &part) || !part) return;
  const char* library = static_cast<I_KestrulInfoMgr*>(part)->GetSynthesisLibrary();
  if (!library || !*library) return;
  void* cfg = nullptr;
  if (!m_mgr->QueryPart(kPartSynthLibConfig, &cfg) || !cfg) return;
  auto* config = static_cast<I_SynthLibConfigInfoMgr*>(cfg);
  C_ChipInfoLoader loader;
  I_ChipInfoService* service = loader.GetService();
  if (!service) return;
  I_ChipInfoObject* info = service->GetInfoObject(C_CUPath(library).GetFileNameWithExt().GetString());
  if (!info) return;
  // The count is read before Release(), after which the object must not be touched.
  int count = info->GetCount();
  info->Release();
  // Stops at the smaller of the two channel counts: with 2 on the chip and 4 configured, just
  // channels 0 and 1 are examined. One matching format is enough for long entries.
  for (int c = 0; c < count && c < config->GetChannelNum(); ++c) {
    I_CUElementList<E_ResType>* formats = config->GetSpeechFormats(c);
    for (int i = 0; formats && i < formats->GetCount(); ++i) {
      E_ResType f{};
      if (formats->GetAt(i, &f) && (f == 49 || f == 58)) {
        m_longEntries = true;
        return;
      }
    }
  }
}

int C_ResourceLocatorK720::LocateResources(I_ModuleStatInfoMgr* mgr, int top, DWORD filter, bool withEquations,
                                           int excludedKind) {
  DeleteAgents();
  if (!mgr) return 0;
  m_mgr = mgr;
  // Needs m_mgr and must run before PlaceEquations, whose table sizes depend on the result.
  DetectLongEquationEntries();
  m_internal = CreateInternalAgent(0, top);
  if (!m_internal) return SetError(kLocNoMemory);
  // Equations are placed first and so get the highest addresses below top. There is no external
  // agent, and just records with selector 1 take part.
  if (withEquations && !PlaceEquations(m_internal, nullptr, 1)) return 0;
  return PlaceResources(m_internal, nullptr, 1, filter, excludedKind, false);
}
