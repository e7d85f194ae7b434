// C_BuildK720's resource steps: resource information from the resource manager with its automatic
// adjustments, the resource-manager list synchronisation, the resource compile with its link inputs, the
// play-equation tables, the speech sample-rate check and the resource share of the ROM.
#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "audio/formats/wav_file.h"
#include "audio/formats/wav_file_format.h"
#include "audio/resource_type.h"
#include "audio/wav_info.h"
#include "base/chip_info_loader.h"
#include "base/chip_prop_loader.h"
#include "base/file_helpers.h"
#include "base/messages.h"
#include "base/path_text.h"
#include "base/text_utils.h"
#include "builder/build_k720.h"
#include "builder/build_res_mgr.h"
#include "interfaces/svresmgr.h"
#include "platform/fs/durable_write.h"
#include "platform/fs/fs.h"
#include "project/kestrul_extend_info_mgr.h"
#include "project/kestrul_info_mgr.h"
#include "project/synth_lib_config_info_mgr.h"
#include "resources/audio_equ_checker.h"
#include "resources/res_systematizer.h"

namespace {

// Carries the resource side of a build, from the resource manager's equations and resources to the
// objects handed to the linker. The statistics owner's records are the shared state:
// GenerateResourceInfo rebuilds them, SyncResourceManager copies them back into the manager, and
// MarkUsedResources sets the bit that the conversion in CompileResources and the object list in
// IsLinkNeeded go by. GenerateResourceInfo also fills the extra include folders that the
// play-equation tables and the sample-rate check search later, so it has to run before them.
// LoadResourcesToManager follows a path of its own, converting named files through the snapshot's
// statistics to measure their size.
constexpr const char kAsterisks[] = "********************************************************************************";

// Declared separately to carry the attribute, which lets the compiler check the arguments against
// the format text.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  // Text beyond 1023 characters is cut off, so long paths can shorten a message.
  char buffer[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

// Null stands for both a missing record and one without UID information; callers test the result
// before using it.
I_PrjStatResUIDInfo* InfoOf(I_PrjStatResInfo* r) {
  void* p = nullptr;
  return r && r->QueryInfo(kStatInfo, &p) ? static_cast<I_PrjStatResUIDInfo*>(p) : nullptr;
}

// The same lookup for equation records, so both kinds can go through the same marking code.
I_PrjStatResUIDInfo* InfoOf(I_PrjStatAudioEquInfo* e) {
  void* p = nullptr;
  return e && e->QueryInfo(kStatInfo, &p) ? static_cast<I_PrjStatResUIDInfo*>(p) : nullptr;
}

// An empty folder stays empty: adding a separator would turn it into the root directory.
std::string WithSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += "/";
  return folder;
}

// The sound-setting record behind the power figures: the int and the float follow the three figures.
void StoreSoundSettings(I_PrjStatResInfo* record, int nscOn, int nscLevel, int vel, int v3, int v4, int v5, int value,
                        float boost) {
  // A record without power information is left as it is.
  tagPrjStatPowerInfo* p = record ? record->GetPowerInfo() : nullptr;
  if (!p) return;
  p->nscSwitch = nscOn;
  // The casts narrow to the field widths of the record, so the arguments must already fit them.
  p->nscLevel = static_cast<int16_t>(nscLevel);
  p->velLevel = static_cast<uint8_t>(vel);
  p->powerRatio = static_cast<uint16_t>(v3);
  p->spcEfficiency = static_cast<uint16_t>(v4);
  p->spcThird = static_cast<uint16_t>(v5);
  // The integer takes reserved bytes 0 to 3 and the float bytes 8 to 11; bytes 4 to 7 are not
  // touched. LoadResourcesToManager writes the same offsets, so change both together.
  std::memcpy(p->reserved, &value, 4);
  std::memcpy(p->reserved + 8, &boost, 4);
}

// A missing path counts as not MIDI, which puts such an item on the "other" side of the wait
// table.
bool IsMidFile(const char* path) { return path && strcasecmp(ExtensionOf(path).c_str(), ".MID") == 0; }

}  // namespace

// Builds the assembler source of the play index: external names, the count, then the low-address,
// high-address and wait tables. All tables are indexed by position, so names and waits must be in
// the same order. Each wait is a finished line, tab and newline included.
std::string PlayEquationText(const std::vector<std::string>& names, const std::vector<std::string>& waits,
                             bool complete) {
  // Symbols are written in upper case, so "Play1" appears as PLAY1 both in its EXTERN line and in
  // the tables. The cast to unsigned char is needed because toupper is undefined for negative
  // characters.
  auto upper = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  std::string out = "\tCODE: SECTION\n";
  for (const std::string& n : names) out += "\tEXTERN " + upper(n) + "\n";
  out += "\n\n";
  out +=
      "\tPUBLIC PLAYEQU_ADDR_L_TABLE\n\tPUBLIC PLAYEQU_ADDR_H_TABLE\n\tPUBLIC PLAYEQU_TOTAL_NUMBER\n"
      "\tPUBLIC PLAYEQU_WAIT_IF_BUSY_TABLE\n";
  // The count comes from the names, so it matches the address tables even when the wait table was
  // cut short.
  out += Format("PLAYEQU_TOTAL_NUMBER\tEQU\t%d", static_cast<int>(names.size())) + "\n\n";
  out += "PLAYEQU_ADDR_L_TABLE:\n";
  for (const std::string& n : names) out += "\tDW .LOW." + upper(n) + "\n";
  out += "\n\n";
  out += "PLAYEQU_ADDR_H_TABLE:\n";
  for (const std::string& n : names) out += "\tDW .HIGH." + upper(n) + "\n";
  out += "PLAYEQU_WAIT_IF_BUSY_TABLE:\n";
  for (const std::string& w : waits) out += w;
  // ENDS is left out when a check stopped the list early, which marks the text as unfinished.
  if (complete) out += "\tENDS\n";
  return out;
}

std::vector<unsigned> SuggestedPlayRates(unsigned clock, const char* chip) {
  // The Q720 family's PWM output runs from 8192000 Hz whatever the system clock.
  if (chip && std::strstr(chip, "Q720")) clock = 8192000;
  // At 8192000 Hz the base is 64000, and the divisors 2 to 16 give 15 rates: 32000, 21333 and so
  // on down to 4000. Divisor 17 would give 3764 and ends the loop. A clock below 1024000 Hz yields
  // no rate at all, since even half the base is under 4000.
  unsigned base = clock / 128;
  std::vector<unsigned> rates;
  for (unsigned n = 2; base / n >= 4000; ++n) rates.push_back(base / n);
  return rates;
}

// Callers append file names directly, so the host's folder has to end with a separator. Without a
// host the text is empty and the paths become relative.
std::string C_K720Resources::OutputFolderText() {
  char folder[MAX_PATH + 1] = {};
  if (m_builder.m_pHost) m_builder.m_pHost->GetOutputFolder(folder, 0);
  return folder;
}

// The compile step, the link step and the clean-up before a rebuild all take the two paths from
// here, so they agree on the files.
void C_K720Resources::GetSentenceObjectPaths(C_CUString& sentenceList, C_CUString& evpTable) {
  std::string folder = OutputFolderText();
  const char* suffix = m_builder.m_pNode0 ? m_builder.m_pNode0->GetOutputExtension() : ".oc";
  sentenceList = folder + "SentenceList" + suffix;
  evpTable = folder + "EvpAddrTable" + suffix;
}

// The shell counts only records with a source, so the builder counts its own warnings.
void C_K720Resources::Warn(const std::string& text) {
  PostToMessageWindow(m_builder.m_hOutputWnd, kOutputWarning, text.c_str(), "", 0);
  int kind = kOutputWarning;
  m_builder.CountMessage(&kind);
}

// The order is the search order: project folder, then the settings' folders, then the tool's.
// Missing settings just leave their part out.
void C_K720Resources::SearchFoldersBase(C_CUStringList& out) {
  out.Add(m_builder.m_projectFolder.GetString());
  if (m_builder.m_pSettings) {
    m_builder.m_pSettings->AddIncludeFolders(&out);
    m_builder.m_pSettings->AddIncludeFolders2(&out);
  }
  if (m_builder.m_pToolSettings) {
    C_CUStringList tools;
    // The tool keeps its folders as one multi-string, which is split into entries before it is
    // appended.
    MultiStringToList(m_builder.m_pToolSettings->GetIncludeFolders(), tools);
    out.Append(&tools);
  }
}

// The resource manager must hold the active file: one it could not open (a folder, an empty, cut or foreign
// file) would build as a project without resources and fail only at link.
bool C_K720Resources::ActiveResourceFileOpen() {
  if (!m_builder.m_pResourceMgr) return true;
  // A file the manager holds is left alone (it may carry the resource editor's unsaved edits).
  const char* open = m_builder.m_pResourceMgr->GetFileName();
  // The manager is asked to open the file just when it reports no name of its own, thanks to the
  // short circuit.
  if ((open && *open) || m_builder.m_pResourceMgr->Open(m_builder.m_activeFile.GetString())) return true;
  m_builder.PostText(kOutputError,
                     Format("%s : cannot be opened as a resource file (missing, empty, damaged or of another kind)",
                            FileNameAndExtOf(m_builder.m_activeFile.GetString()).c_str())
                         .c_str());
  return false;
}

// Rebuilds the statistics from the resource manager: the old records go, then equations in use are
// entered, then speech and melody resources, and finally the systematizer resolves the items of
// each equation. Settings the chip does not allow are corrected on the way, in the manager as well
// as in the record. Returns 0 just when the active file cannot be opened; a project without
// resource files is a success.
int C_K720Resources::GenerateResourceInfo(int, int* generated) {
  std::string folder = OutputFolderText();
  if (!folder.empty()) EnsureDirectoryExists(folder.c_str());
  // Cleared first so that the early returns report that nothing was generated.
  if (generated) *generated = 0;
  if (!m_builder.m_pNode1 || !m_builder.m_pNode1->HasFiles() || m_builder.m_activeFile.IsEmpty()) return 1;
  if (!ActiveResourceFileOpen()) return 0;
  C_CUString uid;
  GetUidFilePath(uid);
  PostToMessageWindow(m_builder.m_hOutputWnd, kOutputInfo, "Generating resource information ....", "", 0);
  // The resource manager's change poll belongs to the resource editor, so the build does not take it.
  if (m_builder.m_pStatOwner) m_builder.m_pStatOwner->FindSrcFileInfo(uid.GetString());
  if (m_builder.m_pResourceMgr && !m_builder.m_pResourceMgr->IsModified() && m_builder.m_pView)
    m_builder.m_pView->IsRebuildPending();
  // 4. The resource-information output of the resource-file node.
  char resolved[MAX_PATH + 1] = {};
  // Fills in the path of the previous output, which is deleted further down before the new
  // information is gathered.
  m_builder.ResolveSourcePath(m_builder.m_pNode1, uid.GetString(), m_builder.m_pNode1->GetOutputExtension(), resolved);
  if (generated) *generated = 1;
  PostToMessageWindow(m_builder.m_hOutputWnd, kOutputInfo, FileNameAndExtOf(m_builder.m_activeFile.GetString()).c_str(),
                      "", 0);
  if (m_builder.m_pHost)
    m_builder.m_pHost->CollectFile(m_builder.m_activeFile.GetString(), m_builder.m_pNode1->GetOutputExtension(), 5, 0);
  // 6. Search folders; the resource manager's folders go first, last one foremost.
  C_CUStringList search;
  if (m_builder.m_pResourceMgr) {
    // Filled afresh on each run. The list outlives this call because later steps search the same
    // folders.
    m_extraIncludeFolders.RemoveAll();
    if (!m_builder.m_pResourceMgr->IsSingleFolder()) {
      for (int i = 0; i < m_builder.m_pResourceMgr->GetDirectoryCount(); ++i)
        if (const char* d = m_builder.m_pResourceMgr->GetDirectory(i))
          m_extraIncludeFolders.Add(WithSeparator(d).c_str());
    } else if (const char* d = m_builder.m_pResourceMgr->GetSingleFolder()) {
      m_extraIncludeFolders.Add(d);
    }
    // Inserting at the front reverses the order: folders A and B end up as B, A, followed by the
    // ".uid" folder and the base folders.
    for (int i = 0; i < m_extraIncludeFolders.GetCount(); ++i) search.InsertAt(0, m_extraIncludeFolders.GetAt(i));
  }
  search.Add(cu_path::FolderWithSeparatorOf(uid.GetString()).c_str());
  SearchFoldersBase(search);
  if (*resolved) DeleteFile(resolved);
  // Without a statistics owner there is nowhere to put records, so the step ends here as a
  // success.
  if (!m_builder.m_pStatOwner) return 1;
  // 8. The old statistics go.
  I_PrjStatResInfoList* resources = m_builder.m_pStatOwner->GetResInfoList();
  // Takes the first entry each time because the list shrinks. The break on a failed removal keeps
  // the loop from running forever on the same entry.
  while (resources && resources->GetCount() > 0) {
    I_PrjStatResInfo* first = resources->GetAt(0);
    if (!first || !m_builder.m_pStatOwner->RemoveResInfo(first->GetName())) break;
  }
  m_builder.m_pStatOwner->RemoveSrcFileInfo(uid.GetString());
  I_PrjStatAudioEquInfoList* equations = m_builder.m_pStatOwner->GetAudioEquInfoList();
  while (equations && equations->GetCount() > 0) {
    I_PrjStatAudioEquInfo* first = equations->GetAt(0);
    if (!first) break;
    first->RemoveAllSrcLines();
    // The name is copied so that it stays valid while its record is being removed.
    std::string name = first->GetName() ? first->GetName() : "";
    if (!m_builder.m_pStatOwner->RemoveAudioEquInfo(name.c_str())) break;
  }
  tagResMgrCapabilities* caps = m_builder.m_pResourceMgr ? m_builder.m_pResourceMgr->GetCapabilities() : nullptr;
  // Missing capabilities count as "not allowed" here, so all three settings are switched off.
  // SyncResourceManager and LoadResourcesToManager do the opposite and leave them alone.
  bool externalAllowed = caps && caps->externalAllowed;
  bool nscAllowed = caps && caps->nscAllowed;
  bool velAllowed = caps && caps->velAllowed;
  if (m_builder.m_pResourceMgr) {
    // 9. Equations in use.
    void* hub2Part = nullptr;
    m_builder.m_pStatOwner->QueryPart(kPartHub2, &hub2Part);
    auto* hub2 = static_cast<I_ModuleStatInfoMgr2*>(hub2Part);
    auto* list = static_cast<I_EquList*>(m_builder.m_pResourceMgr->GetEquations());
    list->Reset();
    // Without the second interface no equation can be entered here; the systematizer pass below
    // still runs.
    while (hub2) {
      I_Equation* e = list->Next();
      if (!e) break;
      if (!e->IsEnabled()) continue;
      int location = e->IsExternal();
      // Corrected in the equation too, so that the manager and the record keep the same location.
      if (!externalAllowed && location) {
        Warn(Format("Equation (%s) auto adjusted location from \"External\" to \"Internal\"", e->GetName()));
        e->SetExternal(0);
        location = 0;
      }
      std::string text = m_builder.m_pResourceMgr->GetDefiningFile(e->GetName())
                             ? m_builder.m_pResourceMgr->GetDefiningFile(e->GetName())
                             : "";
      // An equation with no defining file has no text to record and is passed over.
      if (text.empty()) continue;
      I_PrjStatAudioEquInfo* entry = hub2->AddAudioEquInfoWithEquation(text.c_str(), e->GetName(), uid.GetString(), -1);
      if (!entry) continue;
      if (I_PrjStatResUIDInfo* info = InfoOf(entry)) {
        info->SetValue2(1);
        info->SetValue1(location);
        info->SetValue5(1);
        // A provisional count, replaced below by the number of items the systematizer really
        // resolves.
        info->SetValue3(e->GetEntryCount());
      }
      entry->SetValue7(1);
    }
    // 10. Resources of speech and melody kind.
    auto* res = static_cast<I_ResList*>(m_builder.m_pResourceMgr->GetResources());
    res->Reset();
    while (I_Resource* r = res->Next()) {
      // Clears the flag on resources of every kind, before the kind test. SyncResourceManager sets
      // it again from the records.
      if (r->GetFlag(1)) r->SetFlag(1, 0);
      int kind = r->GetKind();
      if (kind != kResSpeech && kind != kResMelody) continue;
      I_ResFile* file = r->GetFile();
      const char* path = file ? file->GetPath() : nullptr;
      // A resource without a file path cannot be converted, so it gets no record.
      if (!path || !*path) continue;
      std::string name = FileNameAndExtOf(path);
      I_PrjStatResInfo* entry = m_builder.m_pStatOwner->AddResInfo(path, uid.GetString(), -1);
      if (!entry) continue;
      entry->SetType(file->GetFormat());
      entry->SetValue7(1);
      I_PrjStatResUIDInfo* info = InfoOf(entry);
      if (info) info->SetValue2(1);
      // The location is read once and corrected before it is stored, so the record never holds a
      // forbidden one.
      int location = r->GetLocation();
      if (!externalAllowed && location) {
        Warn(Format("Resource (%s) auto adjusted location from \"External\" to \"Internal\"", name.c_str()));
        r->SetLocation(0);
        location = 0;
      }
      if (info) {
        info->SetValue1(location);
        info->SetValue4(r->GetReservedSize());
      }
      if (kind == kResSpeech) {
        // A speech resource without settings is stored with zeros throughout.
        I_ResSettings* s = r->GetSettings();
        int nscOn = s ? s->IsNscOn() : 0;
        int nscLevel = s ? s->GetLevel(1) : 0;
        int vel = s ? s->GetLevel(2) : 0;
        int v3 = s ? s->GetLevel(3) : 0, v4 = s ? s->GetLevel(4) : 0, v5 = s ? s->GetLevel(5) : 0;
        int value = s ? s->GetResampleRate() : 0;
        float boost = s ? s->GetVolumeBoost() : 0.0f;
        // The warning comes before the level is cleared, since it quotes the old one. Local values
        // and resource settings change together, so what is stored below matches what the manager
        // shows.
        if (!nscAllowed && nscOn) {
          Warn(Format("Resource (%s) auto adjusted NSC from \"Level%d\" to \"Off\"", name.c_str(), nscLevel));
          nscOn = 0;
          nscLevel = 0;
          if (s) {
            s->SetNscOn(0);
            s->SetLevel(1, 0);
          }
        }
        // Switching VEL off also puts the three figures that go with it back to 100, not to 0.
        if (!velAllowed && vel != 0) {
          Warn(Format("Resource (%s) auto adjusted VEL from \"Level%d\" to \"Off\"", name.c_str(), vel));
          vel = 0;
          v3 = v4 = v5 = 100;
          if (s) {
            s->SetLevel(2, 0);
            s->SetLevel(3, 100);
            s->SetLevel(4, 100);
            s->SetLevel(5, 100);
          }
        }
        StoreSoundSettings(entry, nscOn, nscLevel, vel, v3, v4, v5, value, boost);
      }
      if (info) info->SetValue5(1);
    }
    // 11. The systematizer resolves each equation's items into resource records.
    C_ResSystematizer systematizer(m_builder.m_pResourceMgr->GetReportWindow(), m_builder.m_chipName.GetString(),
                                   m_builder.m_pStatOwner);
    list->Reset();
    while (I_Equation* e = list->Next()) {
      if (!e->IsEnabled()) continue;
      // A new one for each equation, so nothing carries over from the equation before.
      C_ResInfo info = MakeResInfo();
      I_EquationItemList* out = nullptr;
      I_PrjStatAudioEquInfo* result = systematizer.AddEquation(e->GetName(), m_builder.m_activeFile.GetString(), -1,
                                                               &info, kUseSource, &search, &out, nullptr);
      if (result && out) {
        if (I_PrjStatResUIDInfo* c = InfoOf(result)) c->SetValue3(out->GetCount());
        // The record takes over the completed form of the equation as its name, so later lookups
        // by name have to use that form.
        if (out->GetCompleteEquation()) result->SetName(out->GetCompleteEquation());
      }
      // The item list is released even when no record came back.
      if (out) out->Release();
    }
  }
  // 12. The resource information carries no messages of its own.
  if (m_builder.m_pProject) m_builder.m_pProject->RecordCounts(uid.GetString(), 0, 0);
  // 13.
  ReportUidFiles(uid.GetString());
  // 14.
  m_builder.m_builtFlags |= 1;
  PostToMessageWindow(
      m_builder.m_hOutputWnd, kOutputInfo,
      Format("%s : %d error(s), %d warning(s)", FileNameAndExtOf(m_builder.m_activeFile.GetString()).c_str(),
             m_builder.m_errors, m_builder.m_warnings)
          .c_str(),
      "", 0);
  return 1;
}

// Copies the records into the resource manager's list: known resources get the record's settings
// and an event flag, unknown ones are added. A missing manager, active file or statistics owner
// makes it do nothing.
void C_K720Resources::SyncResourceManager() {
  if (!m_builder.m_pResourceMgr || m_builder.m_activeFile.IsEmpty() || !m_builder.m_pStatOwner) return;
  tagResMgrCapabilities* caps = m_builder.m_pResourceMgr->GetCapabilities();
  auto* list = static_cast<I_ResList*>(m_builder.m_pResourceMgr->GetResources());
  I_PrjStatResInfoList* records = m_builder.m_pStatOwner->GetResInfoList();
  C_CUStringList noEvents;
  // Corrects the record first and then copies it into the item, so both end up with the permitted
  // values. Without capabilities nothing is corrected, but the copying still happens.
  auto adjust = [&](I_PrjStatResInfo* record, I_PrjStatResUIDInfo* info, I_Resource* item, const std::string& title) {
    if (caps && !caps->externalAllowed && info && info->GetValue1() == kResLocationExternal) {
      Warn(Format("Resource (%s) auto adjusted LOCATION from \"External\" to \"Internal", title.c_str()));
      info->SetValue1(kResLocationInternal);
    }
    if (item->GetFile()) item->GetFile()->SetFormat(record->GetType());
    if (info) {
      item->SetLocation(info->GetValue1());
      item->SetReservedSize(info->GetValue4());
    }
    // Sound settings belong to speech; a melody is finished once its format, location and reserved
    // size are set.
    if (item->GetKind() != kResSpeech) return;
    tagPrjStatPowerInfo* p = record->GetPowerInfo();
    I_ResSettings* s = item->GetSettings();
    if (!p || !s) return;
    if (caps && !caps->nscAllowed && p->nscSwitch) {
      Warn(Format("Resource (%s) auto adjusted NSC from \"Level%d\" to \"Off", title.c_str(), p->nscLevel));
      p->nscSwitch = 0;
      p->nscLevel = 0;
    }
    if (caps && !caps->velAllowed && p->velLevel != 0) {
      Warn(Format("Resource (%s) auto adjusted VEL from \"Level%d\" to \"Off", title.c_str(), p->velLevel));
      p->velLevel = 0;
    }
    // Copies the values as they stand after the corrections above, so this must stay last.
    s->SetNscOn(p->nscSwitch);
    s->SetLevel(1, p->nscLevel);
    s->SetLevel(2, p->velLevel);
    s->SetLevel(3, p->powerRatio);
    s->SetLevel(4, p->spcEfficiency);
    s->SetLevel(5, p->spcThird);
  };
  for (int i = 0; records && i < records->GetCount(); ++i) {
    I_PrjStatResInfo* record = records->GetAt(i);
    if (!record || !record->GetName()) continue;
    I_PrjStatResUIDInfo* info = InfoOf(record);
    int type = record->GetType();
    std::string title = FileTitleOf(record->GetName());
    I_Resource* item = list->Find(record->GetName());
    if (item) {
      C_ActionEventMgr* events = record->GetEventMgr();
      C_ActionEventList* evl = events ? events->GetEventList() : nullptr;
      int count = evl ? evl->GetCount() : 0;
      // An event counts when its main index is not -1. No events, or a single one with -1, clears
      // the item's flag; one real event among several sets it. Two or more events that all have -1
      // leave the flag as it was.
      bool anyEvent = false;
      bool noEvent = count == 0;
      for (int k = 0; k < count; ++k) {
        I_ActionEvent* ev = evl->GetAt(k);
        if (ev && ev->GetMainIndex() != -1) anyEvent = true;
      }
      if (count == 1 && !anyEvent) noEvent = true;
      if (noEvent) {
        noEvents.Add(record->GetName());
        item->SetFlag(1, 0);
      } else if (anyEvent) {
        item->SetFlag(1, 1);
      }
      if (item->GetKind() == kResSpeech || item->GetKind() == kResMelody) adjust(record, info, item, title);
      continue;
    }
    // These types are not added to the manager's list. Type 10 is what AddEvpResources gives to
    // EVP files, and type 11 marks silences.
    if (type == 10 || type == 11 || type == 25 || type == 26) continue;
    // Silence melodies are made by the equation check, so they do not belong in the user's list.
    // The prefix is compared with regard to case here.
    if (type == 9 && title.rfind("_MIDI_SIL", 0) == 0) continue;
    item = list->Add(nullptr, record->GetName());
    if (!item) continue;
    // Stays 0 when the file's time cannot be read or lies before 1970.
    uint32_t seconds = 0;
    FILETIME t{};
    if (pfs::GetFileTimes(record->GetName(), nullptr, nullptr, &t)) {
      // The time comes as two 32-bit halves. A value of 116444736010000000 ticks is 10000000 past
      // the 1970 mark, which makes 1 second.
      uint64_t ticks = (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
      // 100-ns ticks since 1601 to seconds since 1970.
      if (ticks >= 116444736000000000ULL)
        seconds = static_cast<uint32_t>((ticks - 116444736000000000ULL) / 10000000ULL);
    }
    item->SetFileTime(seconds);
    if (item->GetKind() == kResSpeech || item->GetKind() == kResMelody) adjust(record, info, item, title);
    // A resource found by the build is added switched off but flagged. The size total in
    // LoadResourcesToManager accepts either, so it is still counted.
    item->SetEnabled(0);
    item->SetFlag(1, 1);
  }
  // The no-event records stay: removing them (the statistics' operation 26) before the conversion, which
  // is what fills the events, would take every resource out of the build. The item's flag carries it.
  I_PrjStatAudioEquInfoList* second = m_builder.m_pStatOwner->GetAudioEquInfoList();
  for (int i = 0; second && i < second->GetCount(); ++i)
    if (I_PrjStatResUIDInfo* c = InfoOf(second->GetAt(i))) c->SetValue5(1);
}

// Decides which records take part in the conversion and the link. All marks are cleared first, so
// a record that has dropped out of use does not keep the one from an earlier build.
void C_K720Resources::MarkUsedResources() {
  if (!m_builder.m_pStatOwner) return;
  I_PrjStatResInfoList* resources = m_builder.m_pStatOwner->GetResInfoList();
  I_PrjStatAudioEquInfoList* equations = m_builder.m_pStatOwner->GetAudioEquInfoList();
  // Changes just the one bit and keeps the rest of the value.
  auto clear = [](I_PrjStatResUIDInfo* c) {
    if (c) c->SetValue6(c->GetValue6() & ~2);
  };
  auto mark = [](I_PrjStatResUIDInfo* c) {
    if (c) c->SetValue6(c->GetValue6() | 2);
  };
  for (int i = 0; resources && i < resources->GetCount(); ++i) clear(InfoOf(resources->GetAt(i)));
  for (int i = 0; equations && i < equations->GetCount(); ++i) clear(InfoOf(equations->GetAt(i)));
  // With no resource file in the project the active file is dropped, and from then on every record
  // counts as used.
  if (m_builder.m_pNode1 && !m_builder.m_pNode1->HasFiles()) m_builder.m_activeFile.Clear();
  // Files exist but none is active: the marks stay cleared and no resource takes part.
  if (m_builder.m_pNode1 && m_builder.m_pNode1->HasFiles() && m_builder.m_activeFile.IsEmpty()) return;
  // A record is used when at least one reference comes from a file other than the active one.
  // Named just in "song.qres", the active file, it is not used; named in "main.c" as well, it is.
  // With a null or empty reference list the answer is no, unless there is no active file.
  auto used = [&](C_SrcFileLineList* refs) {
    if (m_builder.m_activeFile.IsEmpty()) return true;
    for (int k = 0; refs && k < refs->GetCount(); ++k) {
      I_SrcFileLine* line = refs->GetAt(k);
      if (line && line->GetFileName() && !pfs::SamePathNoCase(line->GetFileName(), m_builder.m_activeFile.str()))
        return true;
    }
    return false;
  };
  // Silences (type 11) and the silence melodies the equation check writes are named only by the
  // active file's equations, yet the sentence list plays them: they take part in any case.
  auto silenceMelody = [](I_PrjStatResInfo* r) {
    // The first nine characters are compared without regard to case.
    return r->GetType() == 9 && strncasecmp(FileTitleOf(r->GetName()).c_str(), "_MIDI_SIL", 9) == 0;
  };
  for (int i = 0; resources && i < resources->GetCount(); ++i) {
    I_PrjStatResInfo* r = resources->GetAt(i);
    if (r && (used(r->GetSrcLineList()) || r->GetType() == 11 || silenceMelody(r))) mark(InfoOf(r));
  }
  for (int i = 0; equations && i < equations->GetCount(); ++i) {
    I_PrjStatAudioEquInfo* e = equations->GetAt(i);
    if (e && used(e->GetSrcLineList())) mark(InfoOf(e));
  }
}

// Sets the bit on records of type 11 and keeps whatever other bits they carry.
void C_K720Resources::FlagSilenceResources() {
  I_PrjStatResInfoList* resources = m_builder.m_pStatOwner ? m_builder.m_pStatOwner->GetResInfoList() : nullptr;
  for (int i = 0; resources && i < resources->GetCount(); ++i) {
    I_PrjStatResInfo* r = resources->GetAt(i);
    if (r && r->GetType() == 11) r->SetValue6(r->GetValue6() | 2);
  }
}

// Marks the records in use, clears old results on a rebuild and runs the whole conversion. The
// result is that of ConvertResources, or 0 when there is no record list.
int C_K720Resources::CompileResources(int rebuild) {
  std::string folder = OutputFolderText();
  auto* info = static_cast<I_KestrulInfoMgr*>(m_builder.m_pIOSettings);
  // The clock comes from the I/O settings if there are any, otherwise from the build options.
  int clock = info ? info->GetSystemClockFrequency() : m_builder.m_buildOptions.m_nSysClockFreq;
  C_CUString sentenceList, evpTable;
  GetSentenceObjectPaths(sentenceList, evpTable);
  I_PrjStatResInfoList* resources = m_builder.m_pStatOwner ? m_builder.m_pStatOwner->GetResInfoList() : nullptr;
  if (!resources) return 0;
  // Has to come before the conversion, which skips records without the mark.
  MarkUsedResources();
  // Removes the files of all records, marked or not. With its binary gone, a resource counts as
  // changed in ConvertToBinary whatever its times say.
  if (rebuild) {
    for (int i = 0; i < resources->GetCount(); ++i) {
      I_PrjStatResInfo* r = resources->GetAt(i);
      if (!r) continue;
      std::string base = folder + FileNameAndExtOf(r->GetName());
      for (const char* ext : {".rbf", ".oc"})
        if (pfs::IsRegularFile(base + ext)) DeleteFile((base + ext).c_str());
    }
  }
  C_BuildResMgr converter;
  // EVP files are added just for a project that supports MIDI. The closing 0 means the sentence
  // lists are not skipped.
  return converter.ConvertResources(m_builder.m_chipName.GetString(), m_builder.m_hOutputWnd, m_builder.m_pStatOwner,
                                    clock, folder.c_str(), sentenceList.GetString(), evpTable.GetString(),
                                    m_builder.IsMidiSupported() ? 1 : 0, 0);
}

int C_K720Resources::CollectOutdatedSources(int force, svide::I_ProjectNode* node, C_CUStringList* list) {
  int result = m_builder.C_BuildBase::CollectOutdatedSources(force, node, list);
  // GenerateSentenceLists keeps an existing sentence list that is newer than all the objects.
  // Deleting both files here makes it build them again.
  if (result == 1) {
    C_CUString sentenceList, evpTable;
    GetSentenceObjectPaths(sentenceList, evpTable);
    for (const C_CUString* p : {&sentenceList, &evpTable})
      if (pfs::IsRegularFile(p->str())) DeleteFile(p->GetString());
  }
  return result;
}

// Deletes the resource step's own products from the output folder, then lets the base class handle
// the rest.
int C_K720Resources::CollectOutputFiles(int kind) {
  std::string folder = OutputFolderText();
  auto remove = [](const std::string& path) {
    if (pfs::IsRegularFile(path)) DeleteFile(path.c_str());
  };
  void* part = nullptr;
  // The EVP binaries and objects are found through the 16 slots of the extension part; without
  // that part this stage is skipped.
  if (m_builder.m_pStatOwner && m_builder.m_pStatOwner->QueryPart(kPartKestrulExtendInfo, &part) && part) {
    auto* extend = static_cast<I_KestrulExtendInfoMgr*>(part);
    for (unsigned i = 0; i < 16; ++i) {
      const char* name = extend->GetEvpFile(i);
      if (!name || !*name) continue;
      remove(folder + FileNameAndExtOf(name) + ".rbf");
      remove(folder + FileNameAndExtOf(name) + ".oc");
    }
  }
  remove(folder + "EvpAddrTable.oc");
  remove(folder + "SentenceList.oc");
  char target[MAX_PATH + 1] = {};
  m_builder.GetTargetFileName(target);
  // The image files are named after the target without its extension, with one of the three
  // endings added.
  std::string stem = ReplaceExtension(target, "");
  for (const char* form : {"_OTP", "_AP065", "_AP017"}) remove(stem + form + ".frm");
  return m_builder.C_BuildBase::CollectOutputFiles(kind);
}

// The chip's cap-sensor key library, for a program project that uses touch keys.
bool C_BuildK720::GetTouchKeyLibraryPath(C_CUString& out) {
  // Cleared first, so the caller gets an empty path whenever the answer is false.
  out.Clear();
  auto* synth = static_cast<I_SynthLibConfigInfoMgr*>(m_pSynthLib);
  // Requires project type 0 and at least one touch key; missing settings or a missing library
  // configuration also mean no.
  if (!m_pSettings || m_pSettings->GetProjectType() != 0 || !synth || synth->CountTouchKeys(0) <= 0) return false;
  C_CUString path;
  // Knowing the path is not enough: the file has to exist, or the linker would be given an object
  // it cannot open.
  if (!m_config.GetLibraryFilePath(m_chipName.GetString(), "CapSensorKeysLib.oc", path) || !pfs::IsRegularFile(path.str()))
    return false;
  out = path;
  return true;
}

// Adds this builder's objects to the base class's list and checks their times against the output.
// The result can be raised to 1 here but is not lowered again, so a link the base class asks for
// still takes place.
int C_K720Resources::IsLinkNeeded(int force, svide::I_ProjectNode* node, C_CUStringList* objects, const char* output,
                                  I_CUStringList* libraries) {
  int r = m_builder.C_BuildBase::IsLinkNeeded(force, node, objects, output, libraries);
  // Without an object list there is nothing to extend, and the base class's answer stands.
  if (!objects) return r;
  std::string folder = OutputFolderText();
  const char* suffix = node ? node->GetOutputExtension() : ".oc";
  C_CUStringList resourceObjects;
  I_PrjStatResInfoList* resources = m_builder.m_pStatOwner ? m_builder.m_pStatOwner->GetResInfoList() : nullptr;
  for (int i = 0; resources && i < resources->GetCount(); ++i) {
    I_PrjStatResInfo* res = resources->GetAt(i);
    I_PrjStatResUIDInfo* info = InfoOf(res);
    // Uses the same mark as the conversion, so the link asks just for objects the conversion was
    // told to make.
    if (info && (info->GetValue6() & 2))
      resourceObjects.Add((folder + FileNameAndExtOf(res->GetName()) + suffix).c_str());
  }
  // The sentence list and the EVP table join the link together with the resources. With no marked
  // resource, neither is linked.
  if (resourceObjects.GetCount() > 0) {
    C_CUString sentenceList, evpTable;
    GetSentenceObjectPaths(sentenceList, evpTable);
    resourceObjects.Add(sentenceList.GetString());
    resourceObjects.Add(evpTable.GetString());
    // Without an output path no times are compared, but the objects are still added.
    if (output && AnyFileNewer(&resourceObjects, output)) r = 1;
    objects->Append(&resourceObjects);
  }
  // The generated objects: the script kernel's in a script project, the key scan's and the light/IO
  // source's always; each when its source and its object exist (a source that is not made has no
  // object to link, and a stale object of a removed source is not linked).
  C_CUStringList generated;
  C_CUString keyScan, lightIO;
  m_builder.m_sources.GetKeyScanSourcePath(keyScan);
  m_builder.m_sources.GetLightIOSourcePath(lightIO);
  std::vector<std::string> sources;
  // The kernel source comes from a member set elsewhere; the empty test below covers a project
  // where it was not made.
  if (m_builder.IsScriptProject()) sources.push_back(m_builder.m_sources.m_kernelSource.str());
  sources.push_back(keyScan.str());
  sources.push_back(lightIO.str());
  for (const std::string& source : sources) {
    if (source.empty() || !pfs::IsRegularFile(source)) continue;
    C_CUString object;
    m_builder.m_sources.GetGeneratedObjectPath(source.c_str(), object);
    // The base class may already have listed the object, and linking it twice would define its
    // symbols twice. Paths are compared without regard to case.
    bool listed = false;
    for (int i = 0; i < objects->GetCount(); ++i)
      if (objects->GetAt(i) && strcasecmp(objects->GetAt(i), object.GetString()) == 0) listed = true;
    if (!listed && pfs::IsRegularFile(object.str())) generated.Add(object.GetString());
  }
  if (generated.GetCount() > 0) {
    if (output && AnyFileNewer(&generated, output)) r = 1;
    objects->Append(&generated);
  }
  C_CUString touchKeys;
  // The library is added without a time check, so a newer library alone does not cause a link.
  if (m_builder.GetTouchKeyLibraryPath(touchKeys)) objects->Add(touchKeys.GetString());
  // The play index object exists for builds with option flag 23, the same test that
  // WritePlayEquationTables makes.
  if (IsOptionFlag23Set()) {
    C_CUString playIndex;
    m_builder.m_sources.GetPlayIndexFileName(playIndex, 0);
    if (output && IsFileNewer(playIndex.GetString(), output)) r = 1;
    bool listed = false;
    for (int i = 0; i < objects->GetCount(); ++i)
      if (objects->GetAt(i) && strcasecmp(objects->GetAt(i), playIndex.GetString()) == 0) listed = true;
    if (!listed) objects->Add(playIndex.GetString());
  }
  return r;
}

// Writes the play-equation tables as assembler text, assembles them and removes the text again.
// Without option flag 23 there is nothing to do and the result is 1.
int C_K720Resources::WritePlayEquationTables() {
  if (!IsOptionFlag23Set()) return 1;
  C_CUString object, text;
  m_builder.m_sources.GetPlayIndexFileName(object, 0);
  m_builder.m_sources.GetPlayIndexFileName(text, 1);
  // The old object goes first, so a failure further on cannot leave a stale one for the link. The
  // read-only attribute is taken off because it can block the deletion.
  if (pfs::IsRegularFile(object.str())) {
    pfs::SetReadOnly(object.str(), false);
    DeleteFile(object.GetString());
  }
  std::vector<std::string> names;
  if (m_builder.m_pResourceMgr) {
    auto* list = static_cast<I_EquList*>(m_builder.m_pResourceMgr->GetEquations());
    list->Reset();
    // Keeps equations with location 0 that have a name. This order sets the index of each entry in
    // all the tables.
    while (I_Equation* e = list->Next())
      if (e->IsExternal() == 0 && e->GetName()) names.push_back(e->GetName());
  }
  // The search folders: the resource manager's first when it works with its own folder.
  C_CUStringList base;
  SearchFoldersBase(base);
  C_CUStringList search;
  if (m_extraIncludeFolders.GetCount() > 0) {
    bool extraFirst = m_builder.m_pResourceMgr && m_builder.m_pResourceMgr->IsSingleFolder();
    search.Append(extraFirst ? &m_extraIncludeFolders : &base);
    search.Append(extraFirst ? &base : &m_extraIncludeFolders);
  }
  std::vector<std::string> waits;
  bool failed = false;
  for (const std::string& name : names) {
    C_AudioEquChecker checker(m_builder.m_pStatOwner);
    C_EquInfo info;
    C_EquationDefaultInfo defaults;  // every default -1
    // One equation that fails its check stops the loop. Waits then holds entries just for the
    // equations before it, while names is still complete.
    if (!checker.CheckSynthLibEquations(m_builder.m_hOutputWnd, m_builder.m_chipName.GetString(), name.c_str(),
                                        m_builder.m_activeFile.GetString(), 0, &search, &defaults, &info)) {
      failed = true;
      break;
    }
    I_EquationItemList* items = info.GetList();
    // MIDI items alone give 02H, other items alone or no items at all give 01H, and a mixture
    // gives 08H. Two ".mid" files and one ".wav" file therefore give 08H.
    int mid = 0, other = 0;
    for (int i = 0; items && i < items->GetCount(); ++i) {
      I_EquationItem* item = items->GetAt(i);
      if (!item) continue;
      if (IsMidFile(item->GetFilePath()))
        ++mid;
      else
        ++other;
    }
    // An equation without items still takes its place in the table, so later indexes keep their entries.
    waits.push_back(mid && other ? "\tDW 08H\n" : mid ? "\tDW 02H\n" : "\tDW 01H\n");
  }
  std::string out = PlayEquationText(names, waits, !failed);
  if (failed) {
    // The text stays as far as it got; nothing is assembled.
    pfs::WriteTextFileAtomic(text.str(), out, pfs::Durability::Regenerable);
    return 0;
  }
  // If the text cannot be written there is nothing to assemble, and the build step fails.
  if (!pfs::WriteTextFileAtomic(text.str(), out, pfs::Durability::Regenerable)) return 0;
  tagToolParam record;
  int assembled = m_builder.AssembleFile(m_builder.m_pNode0, &record, text.GetString(), object.GetString(), 0);
  // The text is just a stepping stone and is removed whether or not the assembly worked.
  DeleteFile(text.GetString());
  // The old object is gone already: a failed assembly must fail the build.
  return assembled ? 1 : 0;
}

// Compares the play rate of each speech item with the rates the PWM output can reach, and writes a
// report. Returns 1 when all match or the check does not apply, 0 when at least one item is off.
int C_K720Resources::CheckSpeechSampleRates() {
  std::string folder = OutputFolderText();
  std::string report = folder + "SpeechSRCheck.txt";
  // An old report is removed before the early returns, so one left on disk belongs to the latest
  // check.
  if (pfs::IsRegularFile(report)) DeleteFile(report.c_str());
  auto* io = static_cast<I_KestrulInfoMgr*>(m_builder.m_pIOSettings);
  // The check concerns PWM output, which is speaker type 0. Without I/O settings it runs as if
  // that type were set.
  if (io && io->GetSpeakerTypeValue() != 0) return 1;
  if (!m_builder.m_pStatOwner) return 1;
  I_ResList* collection =
      m_builder.m_pResourceMgr ? static_cast<I_ResList*>(m_builder.m_pResourceMgr->GetResources()) : nullptr;
  void* part2 = nullptr;
  m_builder.m_pStatOwner->QueryPart(kPartResInfoManipulator, &part2);
  C_CUStringList search;
  search.Add(m_builder.m_projectFolder.GetString());
  search.Append(&m_extraIncludeFolders);
  // The owner's clock; the script information's when the owner has none.
  int systemClock = m_builder.m_pStatOwner->GetSysClockFreq();
  if (systemClock == 0 && io) systemClock = io->GetSystemClockFrequency();
  std::string text;
  auto line = [&](const std::string& l) { text += l + "\n"; };
  line(kAsterisks);
  line("                          Correlation check between");
  line("           sampling rate of speech and system clock of target chip");
  line(kAsterisks);
  line("Speaker Type: PWM");
  line("");
  line(Format("SystemClock = %d KHz", systemClock / 1000));
  line("In PWM mode, suggested sample rate");
  std::vector<unsigned> rates =
      SuggestedPlayRates(static_cast<unsigned>(systemClock), m_builder.m_chipName.GetString());
  // The set answers the lookups for each item, while the vector keeps the order for the numbered
  // list in the report.
  std::set<unsigned> suggested(rates.begin(), rates.end());
  for (size_t n = 0; n < rates.size(); ++n) line(Format("(%2d)\t%u", static_cast<int>(n + 1), rates[n]));
  line(kAsterisks);
  int passed = 1;
  I_PrjStatAudioEquInfoList* equations = m_builder.m_pStatOwner->GetAudioEquInfoList();
  for (int i = 0; equations && i < equations->GetCount(); ++i) {
    I_PrjStatAudioEquInfo* e = equations->GetAt(i);
    if (!e) continue;
    std::string name = e->GetName() ? e->GetName() : "";
    std::string label = e->GetEquation() ? e->GetEquation() : "";
    // A label containing both "_$" and "$_" is left out and the name stands alone; otherwise the
    // line reads "label:name".
    std::string labelText = label.find("_$") != std::string::npos && label.find("$_") != std::string::npos
                                ? "    " + name
                                : "    " + label + ":" + name;
    std::string header;
    bool inSource = false;
    std::string sourceFile;
    int sourceLine = 0;
    if (C_SrcFileLineList* defs = e->GetSrcLineList()) {
      header = label + " defined in resource editor";
      // Looks for a definition outside the resource files, passing over ".uid" and ".qres"
      // entries. With several such places the last one wins and is the one the report names.
      for (int k = 0; k < defs->GetCount(); ++k) {
        I_SrcFileLine* d = defs->GetAt(k);
        if (!d || !d->GetFileName()) continue;
        std::string ext = ExtensionOf(d->GetFileName());
        if (strcasecmp(ext.c_str(), ".uid") == 0 || strcasecmp(ext.c_str(), ".qres") == 0) continue;
        header = Format(" (%d) - Please reference suggested play sample rate", d->GetLineNo());
        inSource = true;
        sourceFile = d->GetFileName();
        sourceLine = d->GetLineNo();
      }
    }
    C_AudioEquChecker checker(m_builder.m_pStatOwner);
    I_EquationItemList* items = nullptr;
    bool ok = checker.CheckEquations(m_builder.m_hOutputWnd, m_builder.m_chipName.GetString(), name.c_str(), "", 0,
                                     &search, static_cast<I_ResInfoManipulator*>(part2), &items);
    // An equation that cannot be checked is passed over and does not make the result fail. Its
    // item list may still have been created, so it is released.
    if (!ok) {
      if (items) items->Release();
      continue;
    }
    bool headerWritten = false;
    for (int k = 0; items && k < items->GetCount(); ++k) {
      I_EquationItem* item = items->GetAt(k);
      if (!item) continue;
      I_Resource* resource = collection && item->GetFilePath() ? collection->Find(item->GetFilePath()) : nullptr;
      DWORD type = static_cast<DWORD>(item->GetFormat());
      // Melodies and other kinds have no sample rate to compare; types 50 and 52 are left out as
      // well.
      if (GetResourceCategory(type) != RES_CAT_SOUND || type == 50 || type == 52) continue;
      // A missing or negative rate becomes 0. As the suggested rates start at 4000, such an item
      // is reported.
      unsigned rate = item->GetSampleRate() > 0 ? static_cast<unsigned>(item->GetSampleRate()) : 0;
      // At 8192000 Hz, 8000 Hz passes because 64000 / 8 hits it exactly. 11025 Hz does not,
      // falling between 12800 and 10666.
      if (suggested.count(rate)) continue;
      passed = 0;
      // The heading is written once for each equation, ahead of its first bad item, so equations
      // without findings do not appear.
      if (!headerWritten) {
        line(inSource ? Format("%s: Warning: (%d) - Please reference suggested play sample rate", sourceFile.c_str(),
                               sourceLine)
                      : header);
        line(labelText);
        headerWritten = true;
      }
      // The recorded rate of the source file, used just for the message. When it is 0 the rate is
      // read from the WAV file and stored in the resource, so the file need not be opened again
      // for the next item.
      int source = resource && resource->GetSettings() ? resource->GetSettings()->GetSampleRate() : 0;
      if (source == 0) {
        C_WavFileFormat factory;
        if (I_WavFile* f = item->GetFilePath() ? factory.Open(item->GetFilePath(), 1, 1) : nullptr) {
          if (C_WavInfo* w = f->GetWavInfo()) source = static_cast<int>(w->GetSampleRate());
          f->Release();
        }
        if (resource && resource->GetSettings()) resource->GetSettings()->SetSampleRate(source);
      }
      const S_ResourceType* row = FindResourceType(type);
      // A type without a table entry is shown as "Unknown", cut to "Unkn" by the four-character
      // format below.
      const char* magic = row && row->magic ? row->magic : "Unknown";
      line(Format("    [WARNING] [(%.4s) %s (%dHz): play at %uHz]", magic,
                  item->GetResourceName() ? item->GetResourceName() : "", source, rate));
    }
    if (items) items->Release();
  }
  line(passed ? "(O) Correlation check has been passed" : "(X) Please reference above-mention warning message");
  line(kAsterisks);
  pfs::WriteTextFileAtomic(report, text, pfs::Durability::Regenerable);
  if (passed) {
    // A passed check leaves no report behind, so it is not listed among the generated files either.
    DeleteFile(report.c_str());
    return 1;
  }
  // Registered just on a failed check, when the report stays on disk.
  m_builder.m_generatedFiles.Add(report.c_str());
  for (const char* l : {kAsterisks, "                          Correlation check between",
                        "           sampling rate of speech and system clock of target chip", kAsterisks})
    PostToMessageWindow(m_builder.m_hOutputWnd, kOutputInfo, l, "", 0);
  PostToMessageWindow(m_builder.m_hOutputWnd, kOutputWarning,
                      " (1) - PWM not alignment - please check suggested play sample rate", report.c_str(), 1);
  if (m_builder.m_pProject) m_builder.m_pProject->AddFile(report.c_str(), -1, -1);
  return 0;
}

// Measures named resource files without a full build: it enters them in the snapshot's statistics,
// converts them, copies the sizes to the manager and updates the memory report. The parameter is a
// pointer to a string list passed as an integer, and a null one adds no names.
void C_K720Resources::LoadResourcesToManager(intptr_t fileNames) {
  if (!m_builder.m_pResourceMgr) return;
  auto* names = reinterpret_cast<I_CUStringList*>(fileNames);
  auto* collection = static_cast<I_ResList*>(m_builder.m_pResourceMgr->GetResources());
  I_ModuleStatInfoMgr* snapshot = &m_builder.m_snapshot.m_ownStats;
  for (int i = 0; names && i < names->GetCount(); ++i) {
    const char* name = names->GetAt(i);
    if (!name) continue;
    collection->Find(name);
    if (I_PrjStatResInfo* entry = snapshot->AddResInfo(name, "", 0))
      if (I_PrjStatResUIDInfo* info = InfoOf(entry)) info->SetValue5(1);
  }
  std::string folder = OutputFolderText();
  tagResMgrCapabilities* caps = m_builder.m_pResourceMgr->GetCapabilities();
  I_PrjStatResInfoList* entries = snapshot->GetResInfoList();
  for (int i = 0; entries && i < entries->GetCount(); ++i) {
    I_PrjStatResInfo* entry = entries->GetAt(i);
    if (!entry) continue;
    // Every snapshot entry is marked, since here the caller's list and not the sources decides
    // what is converted.
    entry->SetValue6(entry->GetValue6() | 2);
    std::string base = folder + FileNameAndExtOf(entry->GetName());
    for (const char* ext : {".rbf", ".oc"})
      if (pfs::IsRegularFile(base + ext)) DeleteFile((base + ext).c_str());
    // The manager is looked up for the file's format and sound settings. An entry it does not
    // know, or of another kind, keeps the values it was created with.
    I_Resource* r = collection->Find(entry->GetName());
    if (!r || (r->GetKind() != kResSpeech && r->GetKind() != kResMelody)) continue;
    if (r->GetFile()) entry->SetType(r->GetFile()->GetFormat());
    if (r->GetKind() != kResSpeech) continue;
    // The record follows what the chip plays; the resource itself stays as it is, without a warning.
    tagPrjStatPowerInfo* p = entry->GetPowerInfo();
    I_ResSettings* s = r->GetSettings();
    if (!p || !s) continue;
    if (caps && !caps->nscAllowed) {
      p->nscSwitch = 0;
      p->nscLevel = 0;
    }
    if (caps && !caps->velAllowed && p->velLevel != 0) p->velLevel = 0;
    int value = s->GetResampleRate();
    float boost = s->GetVolumeBoost();
    // These two offsets must match the ones StoreSoundSettings uses.
    std::memcpy(p->reserved, &value, 4);
    std::memcpy(p->reserved + 8, &boost, 4);
  }
  auto* io = static_cast<I_KestrulInfoMgr*>(m_builder.m_pIOSettings);
  int clock = io ? io->GetSystemClockFrequency() : m_builder.m_buildOptions.m_nSysClockFreq;
  C_CUString sentenceList, evpTable;
  GetSentenceObjectPaths(sentenceList, evpTable);
  C_BuildResMgr converter;
  // The 0 leaves out the EVP files and the 1 skips the sentence lists: the measurement needs the
  // sizes of the resources alone.
  converter.ConvertResources(m_builder.m_chipName.GetString(), m_builder.m_hOutputWnd, snapshot, clock, folder.c_str(),
                             sentenceList.GetString(), evpTable.GetString(), 0, 1);
  unsigned total = 0;
  for (int i = 0; entries && i < entries->GetCount(); ++i) {
    I_PrjStatResInfo* entry = entries->GetAt(i);
    I_PrjStatResUIDInfo* info = InfoOf(entry);
    if (!info) continue;
    int bytes = info->GetValue3();
    DWORD type = static_cast<DWORD>(entry->GetType());
    // Sound and type 11 entries carry 6 bytes that are not counted. An entry of 1006 bytes gives
    // 1000 and so 500 words; one of 5 bytes gives 0.
    bool headed = type == 11 || GetResourceCategory(type) == RES_CAT_SOUND;
    // An entry shorter than its header has no words.
    int body = headed ? bytes - 6 : bytes;
    if (I_Resource* r = collection->Find(entry->GetName())) r->SetEncodedSize(body > 0 ? body / 2 : 0);
  }
  // Counts over the manager's whole list and not just the files converted now, so the sizes found
  // by earlier runs are included.
  collection->Reset();
  while (I_Resource* r = collection->Next()) {
    int flagged = r->GetFlag(1), enabled = r->IsEnabled();
    r->FileExists();
    // Silence is left out; of the rest, a resource counts when it is flagged or enabled.
    if (r->GetKind() != kResSilence && (flagged || enabled)) total += static_cast<unsigned>(r->GetEncodedSize());
  }
  C_ChipInfoLoader loader;
  loader.LoadFromModuleDirectory(m_builder.m_hOutputWnd);
  if (I_ChipObject* chip =
          loader.GetService() ? loader.GetService()->GetChip(m_builder.m_chipName.GetString()) : nullptr) {
    int bank = 0, offset = 0;
    chip->GetProgramStart(&bank, &offset);
    // The room from the program start to the end of the ROM, in 64-bit arithmetic so that bank
    // times 65536 cannot overflow. A size of 0x20000 and a start at bank 0, offset 0x2000 leave
    // 122880 words; 12288 resource words are then a share of 10 percent.
    long long divisor = static_cast<long long>(chip->GetRomSize()) - (static_cast<long long>(bank) * 65536 + offset);
    chip->Release();
    // A chip without room behind its program start gets no share rather than a division by zero.
    if (divisor > 0)
      m_builder.m_pResourceMgr->SetResourceShare(static_cast<int>(total * 100u / static_cast<unsigned>(divisor)));
  }
  m_builder.m_report.m_summary.resourceWords = total;
  // Program words are taken as known from before and the new resource total is added.
  // TotalResourceWords works the other way round.
  m_builder.m_report.m_summary.usedMemory = m_builder.m_report.m_summary.programWords + total;
  m_builder.m_report.m_summary.stale = 1;
  // Empties the snapshot, so the next call does not convert these files again. As in
  // GenerateResourceInfo, a failed removal ends the loop.
  while (entries && entries->GetCount() > 0) {
    I_PrjStatResInfo* first = entries->GetAt(0);
    if (!first || !snapshot->RemoveResInfo(first->GetName())) break;
  }
  m_builder.m_report.ReportMemoryUsage();
}

void C_K720Resources::ReplaceUidInfoMgr() {
  // Destroys the old manager before the new one is built; a plain assignment would have both alive
  // for a moment.
  m_pUidInfo.reset();
  m_pUidInfo =
      std::make_unique<C_UIDInfoMgrK720>(m_builder.m_pStatOwner, m_builder.m_pSettings, m_builder.m_hOutputWnd);
}

// Reads the ".uid" file and tells the host about each file it lists. Without a UID manager or a
// host nothing is read.
void C_K720Resources::ReportUidFiles(const char* uidPath) {
  if (!m_pUidInfo || !m_builder.m_pHost) return;
  m_pUidInfo->ReadUidFiles(uidPath);
  C_CUStringList files;
  m_pUidInfo->GetList(&files);
  // The suffix goes as a one-entry multi-string.
  std::string suffix =
      m_builder.m_pNode0 && m_builder.m_pNode0->GetOutputExtension() ? m_builder.m_pNode0->GetOutputExtension() : "";
  // The added null and the string's own terminator form the double null that ends a multi-string.
  suffix.push_back('\0');
  int option = m_builder.GetNodeOption(m_builder.m_pNode0);
  for (int i = 0; i < files.GetCount(); ++i)
    m_builder.m_pHost->FileListNotice(files.GetAt(i), suffix.c_str(), 5, option);
}

// Works out the resource words after a build and splits the used memory into program and
// resources. A result of 0 changes nothing. A result other than 1 keeps the total at 0, so all
// used memory counts as program.
void C_K720Resources::TotalResourceWords(int result) {
  if (!result || !m_builder.m_pResourceMgr || !m_builder.m_pStatOwner) return;
  auto* collection = static_cast<I_ResList*>(m_builder.m_pResourceMgr->GetResources());
  unsigned total = 0;
  if (result == 1) {
    I_PrjStatResInfoList* resources = m_builder.m_pStatOwner->GetResInfoList();
    for (int i = 0; resources && i < resources->GetCount(); ++i) {
      I_PrjStatResInfo* r = resources->GetAt(i);
      I_PrjStatResUIDInfo* info = InfoOf(r);
      if (!info) continue;
      int bytes = info->GetValue3();
      DWORD type = static_cast<DWORD>(r->GetType());
      bool headed = type == 11 || GetResourceCategory(type) == RES_CAT_SOUND;
      // A headed entry shorter than its header has no words, not some two thousand million.
      int body = headed ? bytes - 6 : bytes;
      unsigned words = body > 0 ? static_cast<unsigned>(body) / 2 : 0;
      // The item in the manager gets its size here, before the chip lookup, so it is updated even
      // if the chip is unknown.
      if (I_Resource* item = collection->Find(r->GetName())) item->SetEncodedSize(static_cast<int>(words));
      total += words;
    }
  }
  C_ChipInfoLoader loader;
  loader.LoadFromModuleDirectory(m_builder.m_hOutputWnd);
  I_ChipObject* chip = loader.GetService() ? loader.GetService()->GetChip(m_builder.m_chipName.GetString()) : nullptr;
  // Without the chip the summary keeps its old figures.
  if (!chip) return;
  int bank = 0, offset = 0;
  chip->GetProgramStart(&bank, &offset);
  long long divisor = static_cast<long long>(chip->GetRomSize()) - (static_cast<long long>(bank) * 65536 + offset);
  chip->Release();
  m_builder.m_report.m_summary.resourceWords = total;
  // The used memory must already be known from the link, because the program's part is what
  // remains after the resources.
  m_builder.m_report.m_summary.programWords = m_builder.m_report.m_summary.usedMemory - total;
  if (divisor > 0)
    m_builder.m_pResourceMgr->SetResourceShare(
        static_cast<int>(static_cast<unsigned>(total) * 100u / static_cast<unsigned>(divisor)));
}

// The builder's parameters share the manager's status record: the parameter version 0xF0100
// overlays the format-45 and repeat-limit bytes.
void C_K720Resources::SetResourceManagerChip() {
  if (!m_builder.m_pResourceMgr) return;
  m_builder.m_pResourceMgr->SetChipName(m_builder.m_chipName.GetString());
  // The block belongs to the manager and is changed in place. GenerateResourceInfo,
  // SyncResourceManager and LoadResourcesToManager read these limits, so it must be filled in
  // before they run.
  tagResMgrCapabilities* block = m_builder.m_pResourceMgr->GetCapabilities();
  if (!block) return;
  auto* info = static_cast<I_KestrulInfoMgr2*>(m_builder.m_pIOSettings);
  // With NSC not allowed, GenerateResourceInfo switches it off in each speech resource that has it
  // on and gives a warning.
  block->nscAllowed = 0;
  block->melodyAllowed = m_builder.IsMidiSupported() ? 1 : 0;
  // This is what makes the build move external equations and resources to internal.
  block->externalAllowed = 0;
  block->format45Allowed = 0x00;
  block->repeatLimited = 0x01;
  block->repeatMax = 0x000F;
  block->projectFile = m_builder.m_projectFile.GetString();
  // VEL needs speaker type 0, assumed when there are no I/O settings, and a chip name without
  // "Q720L" in it.
  block->velAllowed =
      (!info || info->GetSpeakerTypeValue() == 0) && !std::strstr(m_builder.m_chipName.GetString(), "Q720L") ? 1 : 0;
  block->resampling = 1;
  block->volumeBoost = 1;
  block->boostLevels = m_resourceMgrText.GetString();
}

// Chooses the ".uid" path in one of three ways: in the manager's single folder, beside the active
// file, or, without a manager, as the first node gives it. If none applies the result is empty.
void C_K720Resources::GetUidFilePath(C_CUString& out) {
  out.Clear();
  if (m_builder.m_pResourceMgr) {
    if (m_builder.m_pResourceMgr->IsSingleFolder()) {
      std::string folder =
          m_builder.m_pResourceMgr->GetSingleFolder() ? m_builder.m_pResourceMgr->GetSingleFolder() : "";
      if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += "/";
      out = folder + FileTitleOf(m_builder.m_activeFile.GetString()) + ".uid";
    } else {
      // The file name is compared without regard to case; only the extension is replaced.
      std::string path = m_builder.m_activeFile.str();
      std::string ext = ExtensionOf(path.c_str());
      // The path "p/song.qres" becomes "p/song.uid", while "p/song.dat" keeps its extension and
      // becomes "p/song.dat.uid".
      if (strcasecmp(ext.c_str(), ".qres") == 0) path.erase(path.size() - ext.size());
      out = path + ".uid";
    }
  } else if (m_builder.m_pNode0 && m_builder.m_pNode0->GetUidPath()) {
    out = m_builder.m_pNode0->GetUidPath();
  }
}

bool C_K720Resources::IsOptionFlag23Set() {
  auto* info = static_cast<I_KestrulInfoMgr2*>(m_builder.m_pIOSettings);
  // Tests the bit of value 0x800000. Without I/O settings the option counts as off.
  return info && (info->GetOptionalFunctionFlag() >> 23) & 1;
}
