// Equation items and lists: project lookup and file search, chip channels, silence splitting, complete texts.
#include "resources/equation_item.h"

#include <strings.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "audio/resource_type.h"
#include "base/chip_info_loader.h"
#include "base/cu_path.h"
#include "base/file_helpers.h"
#include "base/module_helpers.h"
#include "base/path_text.h"
#include "interfaces/equ_parser.h"
#include "interfaces/partlore.h"
#include "project/kestrul_info_mgr.h"
#include "project/module_stat_info_interfaces.h"

namespace {

// Turns parsed equation entries into list items, finds the resource file of an item and writes a
// list back as equation text. The base list looks in the project first and then searches by the
// chip's extensions. The K744 list settles the channel before that, since it decides which
// extensions count, and cuts silence into bounded chunks. Failures go through Report with a code
// from this table and come back as false. The complete text is either one already stored in
// m_complete, one built from the items, or, for the KSF list, one made by the chip's parser
// module.
const tagErrorTableEntry kListTable[] = {
    {1, "Project internal error! Plase check synthesis library or chip configuration file."},
    {6, "Insufficient memory!"},
    {8, "Unable to find file path of resource '%s'!"},
    {9, "Channel (%d) of resource '%s' out of range!"},
    {10, "Channel (%s) of resource '%s' not support!"},
    {11, "It is not allowed to set sample rate of resource '%s'!"},
    {12, "It is not allowed to set tempo of resource '%s'!"},
};

// One silence item thus covers at most 4000 * 255 = 1020000 msec; AddSilence makes further items
// for the rest.
constexpr int kSilenceChunk = 4000;
constexpr int kMaxRepeat = 255;

// An empty text is not a number, so an unset channel is looked up by name and not passed to atoi.
bool AllDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The list position of a name (without case), -1 when absent.
int IndexIn(I_CUStringList& list, const std::string& name) {
  // Null entries are passed over, and the first match wins.
  for (int i = 0; i < list.GetCount(); ++i)
    if (const char* t = list.GetAt(i))
      if (strcasecmp(t, name.c_str()) == 0) return i;
  return -1;
}

// Clears the target first, so a null source leaves an empty list and not the old one.
void CopyList(I_CUStringList* from, C_CUStringList& to) {
  to.RemoveAll();
  if (from) to.Append(from);
}

}  // namespace

// Takes over the entry's values, so e must not be null. The low byte of the kind is kept: 0x102
// becomes 2.
C_EquationItem::C_EquationItem(I_EquParsedEntry* e)
    : m_kind(e->GetKind() & 0xFF),
      m_repeat(e->GetRepeatCount()),
      m_channel(e->GetChannel()),
      m_leftVolume(e->GetLeftVolume()),
      m_rightVolume(e->GetRightVolume()),
      m_sampleRate(e->GetSampleRate()),
      m_tempo(e->GetTempo()),
      m_silenceLength(e->GetSilenceLength()),
      m_volume(e->GetVolume()),
      m_value13(e->GetValue13()),
      m_value14(e->GetValue14()),
      m_name(e->GetName()),
      m_format(e->GetFormat()),
      m_leftPan(e->GetLeftPan()),
      m_rightPan(e->GetRightPan()) {}

namespace {

// Each extension once, with its leading dot: chip descriptions may list them bare ("wav").
bool Normalised(C_CUStringList& raw, C_CUStringList& out) {
  out.RemoveAll();
  for (int i = 0; i < raw.GetCount(); ++i) {
    const char* e = raw.GetAt(i);
    if (!e || !*e) continue;
    std::string ext = e[0] == '.' ? std::string(e) : "." + std::string(e);
    // The check ignores case and keeps the first spelling: "wav", ".WAV" and "mid" give ".wav" and
    // ".mid". Null and empty entries are dropped above.
    if (IndexIn(out, ext) < 0) out.Add(ext.c_str());
  }
  return out.GetCount() > 0;
}

// The limits object of the project's library as the audio library's item information.
class C_LimitsItemInfo final : public I_SoundItemInfo {
 public:
  // Borrows the limits object without taking it over, so the limits must outlive this adapter.
  // GetChipExtensionsForChannel keeps it on the stack for one call.
  explicit C_LimitsItemInfo(I_ChipSynthesisLimits* limits) : m_limits(limits) {}
  bool GetItemTypeIds(int itemIndex, DWORD* ids, int* count) override {
    return m_limits->GetChannelTypeIds(itemIndex, ids, count) != 0;
  }
  I_CUStringList* GetSoundExtensions() override { return m_limits->GetSoundExtensions(); }
  I_CUStringList* GetMelodyExtensions() override { return m_limits->GetMelodyExtensions(); }
  I_CUStringList* GetPictureExtensions() override { return m_limits->GetPictureExtensions(); }

 private:
  I_ChipSynthesisLimits* m_limits;
};

}  // namespace

// False means that no usable extension was found, in which case out is empty. Earlier contents of
// out are dropped.
bool GetChipExtensions(const char* chip, unsigned long filter, C_CUStringList& out, const char* library) {
  C_CUStringList raw;
  GetSupportedExtensions(chip, static_cast<DWORD>(filter), &raw, library);
  return Normalised(raw, out);
}

bool GetChipExtensionsForChannel(const char* chip, unsigned long filter, I_ChipSynthesisLimits* limits,
                                 int speechIndex, C_CUStringList& out) {
  C_CUStringList raw;
  // Without limits the lookup gets a null item information and has to go by the chip, the filter
  // and the index.
  if (limits) {
    C_LimitsItemInfo info(limits);
    GetSupportedExtensionsForItem(chip, static_cast<DWORD>(filter), &raw, &info, speechIndex);
  } else {
    GetSupportedExtensionsForItem(chip, static_cast<DWORD>(filter), &raw, nullptr, speechIndex);
  }
  return Normalised(raw, out);
}

// The row count is optional; Report needs it to pass the table on.
const tagErrorTableEntry* EquationListErrorTable(int* rows) {
  if (rows) *rows = static_cast<int>(sizeof kListTable / sizeof kListTable[0]);
  return kListTable;
}

std::string EquationParserModuleOf(const char* chip) {
  if (!chip) return std::string();
  // Prefixes decide first, without loading chip data. "K728A" stops here, while "K728C" is
  // excepted and goes on to the chip information lookup. An empty answer means that no parser
  // module is known.
  if ((cu_text::StartsWithNoCase(chip, "K719") || cu_text::StartsWithNoCase(chip, "K718") ||
       cu_text::StartsWithNoCase(chip, "K712") || cu_text::StartsWithNoCase(chip, "K728")) &&
      !cu_text::StartsWithNoCase(chip, "K728C"))
    return "KSSndEquParser.dll";
  if (cu_text::StartsWithNoCase(chip, "K744")) return "K744AudEquParser.dll";
  C_ChipInfoLoader loader;
  I_ChipInfoService* service = loader.GetService();
  I_ChipObject* object = service ? service->GetChip(chip) : nullptr;
  if (!object) return std::string();
  std::string file;
  if (I_ChipFeatureInfo* equ = C_ChipInfoLoader::GetChipInterface4(object))
    if (const char* name = equ->GetEquationParserFile()) file = name;
  object->Release();
  return file;
}

void C_EquationItemList::SetDefaultChannels(const char* speech, const char* midi, const char* event) {
  m_defaultSpeech.Assign(speech);
  m_defaultMidi.Assign(midi);
  m_defaultEvent.Assign(event);
}

// The arguments go straight to the format text of the row, so they must match its placeholders in
// number, type and order: code 9 takes an int and then a text. Without an error list the message
// is dropped.
void C_EquationItemList::Report(int code, ...) {
  if (!m_errors) return;
  va_list args;
  va_start(args, code);
  int rows = 0;
  const tagErrorTableEntry* table = EquationListErrorTable(&rows);
  m_errors->AddFromTableV(table, rows, code, args);
  va_end(args);
}

bool C_EquationItemList::FindResourceFile(const char* name, unsigned long category, I_CUStringList* searchDirs,
                                          C_CUString& out, const char* library) {
  C_CUStringList exts;
  GetChipExtensions(m_chip.GetString(), category, exts, library);
  return ::FindFile(name, searchDirs, &exts, out);
}

// Asks for the extensions with the same chip, category and library as FindResourceFile, so the
// message lists the names that search used. The two calls must stay in step.
void C_EquationItemList::ReportNotFound(const char* name, unsigned long category, const char* library) {
  C_CUStringList exts;
  GetChipExtensions(m_chip.GetString(), category, exts, library);
  std::string text;
  int n = exts.GetCount();
  if (n == 0) text = name;
  // "HELLO.E1, HELLO.E2, or HELLO.E3".
  for (int i = 0; i < n; ++i) {
    if (i + 1 == n) text += "or ";
    text += name;
    text += exts.GetAt(i);
    if (i + 1 < n) text += ", ";
  }
  Report(kEquListNoFile, text.c_str());
}

bool C_EquationItemList::ResolveItem(C_EquationItem* item, I_CUStringList* searchDirs, I_ModuleStatInfoMgr* project) {
  const char* name = item->GetResourceName();
  const char* library = nullptr;
  if (project) {
    // A resource known to the project wins, and its recorded name becomes the file path without a
    // search.
    if (I_PrjStatResInfo* record = project->FindResInfoByName(name)) {
      item->SetFilePath(record->GetName());
      return true;
    }
    void* part = nullptr;
    // With a project its library decides the extensions, so a missing part is an error and not a
    // reason to fall back on the chip alone.
    if (!project->QueryPart(kPartKestrulInfo, &part) || !part) {
      Report(kEquListProjectError);
      return false;
    }
    library = static_cast<I_KestrulInfoMgr*>(part)->GetSynthesisLibrary();
    if (library && !*library) library = nullptr;  // none named
  }
  C_CUString path;
  // Without a project, library is still null here and the chip name alone leads the search.
  if (FindResourceFile(name, 0, searchDirs, path, library)) {
    item->SetFilePath(path.GetString());
    return true;
  }
  ReportNotFound(name, 0, library);
  return false;
}

bool C_EquationItemList::AddItem(I_EquParsedEntry* entry) {
  // The nothrow form gives null when the item's memory cannot be had, which is reported as false
  // like the other failures.
  C_EquationItem* item = new (std::nothrow) C_EquationItem(entry);
  if (!item) {
    Report(kEquListNoMemory);
    return false;
  }
  return Add(item);
}

C_K744EquationItemList::C_K744EquationItemList(const char* chip) : C_EquationItemList(chip) {
  C_ChipInfoLoader loader;
  I_ChipInfoService* service = loader.GetService();
  // The chip object is kept until the destructor because m_equ is taken from it and ResolveItem
  // uses it later. For an unknown chip the channel lists stay empty, so no channel name can be
  // found in them.
  m_chipObject = service && chip ? service->GetChip(chip) : nullptr;
  if (!m_chipObject) return;
  m_equ = C_ChipInfoLoader::GetChipInterface4(m_chipObject);
  if (m_equ) {
    CopyList(m_equ->GetSpeechChannels(), m_speech);
    CopyList(m_equ->GetMidiChannels(), m_midi);
  }
  if (I_ChipEventInfo* events = C_ChipInfoLoader::GetChipInterface7(m_chipObject))
    CopyList(events->GetEventChannels(), m_event);
}

C_K744EquationItemList::~C_K744EquationItemList() {
  m_speech.RemoveAll();
  m_midi.RemoveAll();
  // Gives back the object taken in the constructor; m_equ must not be used after this.
  if (m_chipObject) m_chipObject->Release();
}

// Answers the format with a bit added for each channel kind that fits; the format's category
// limits which kinds are tried. Format 0 tries all three. An answer of 0 means no channel fits,
// which can happen only for formats 0 and 45, since other formats start out non-zero.
unsigned long C_K744EquationItemList::ResolveChannels(int format, const std::string& speech, int speechIndex,
                                                      const std::string& midi, int midiIndex,
                                                      const std::string& event, int speechCount, int midiCount,
                                                      int eventCount) {
  bool useSpeech = false, useMidi = false, useEvent = false;
  unsigned long result = static_cast<unsigned long>(format);
  DWORD category = GetResourceCategory(static_cast<DWORD>(format));
  if (format == 45) {
    useEvent = true;
    // Format 45 is not itself part of the answer, so the event bit alone tells whether the channel
    // was found.
    result = 0;
  } else if (category == RES_CAT_MELODY) {
    useMidi = true;
  } else if (category == RES_CAT_SOUND) {
    useSpeech = true;
  } else if (format != 0) {
    useSpeech = useMidi = true;
  } else {
    useSpeech = useMidi = useEvent = true;
  }
  if (useSpeech) {
    // A numeric channel goes by position, otherwise the name is looked up. Either way the position
    // must be below the count: with a count of 2, positions 0 and 1 pass. The count may come from
    // the project's library, so a name the chip knows can still be refused.
    int at = speechIndex >= 0 ? speechIndex : IndexIn(m_speech, speech);
    if (at >= 0 && at < speechCount) result |= RES_CAT_SOUND;
  }
  if (useMidi) {
    int at = midiIndex >= 0 ? midiIndex : IndexIn(m_midi, midi);
    if (at >= 0 && at < midiCount) result |= RES_CAT_MELODY;
  }
  if (useEvent) {
    // Events have no numeric form here: a channel "2" must stand in the event list under that
    // name.
    int at = IndexIn(m_event, event);
    if (at >= 0 && at < eventCount) result |= 0x100;
  }
  return result;
}

bool C_K744EquationItemList::ResolveItem(C_EquationItem* item, I_CUStringList* searchDirs,
                                         I_ModuleStatInfoMgr* project) {
  // Silence has no resource file, so there is nothing to find or check.
  if (item->IsSilence() == 1) return true;
  const char* name = item->GetResourceName();
  std::string channel = item->GetChannel();
  // One channel text serves all kinds, as its kind is not known yet. When it is empty, speech and
  // midi take their own defaults.
  std::string speech = channel.empty() ? m_defaultSpeech.GetString() : channel;
  std::string midi = channel.empty() ? m_defaultMidi.GetString() : channel;
  std::string event = channel;
  // -1 means not given as a number, which makes later steps look the name up.
  int speechIndex = -1, midiIndex = -1;
  if (AllDigits(speech)) {
    // Channels are written from 1 and kept from 0: "3" becomes 2, and "0" becomes -1 and is
    // refused here, before -1 could be taken for a name.
    speechIndex = std::atoi(speech.c_str()) - 1;
    if (speechIndex < 0) {
      Report(kEquListChannelRange, speechIndex, name);
      return false;
    }
  }
  if (AllDigits(midi)) {
    midiIndex = std::atoi(midi.c_str()) - 1;
    if (midiIndex < 0) {
      Report(kEquListChannelRange, midiIndex, name);
      return false;
    }
  }
  C_CUString path;
  bool found = false;
  if (project) {
    // A project record skips the channel and extension steps, but the sample rate and tempo checks
    // further down still apply.
    if (I_PrjStatResInfo* record = project->FindResInfoByName(name)) {
      path.Assign(record->GetName());
      found = true;
    }
  }
  if (!found) {
    // The chip's own counts hold without a project; with one, the limits of its library replace
    // them.
    int speechCount = m_speech.GetCount(), midiCount = m_midi.GetCount(), eventCount = m_event.GetCount();
    I_ChipSynthesisLimits* limits = nullptr;
    if (project) {
      void* part = nullptr;
      // The order matters: m_equ is tested before it is used, and limits is set inside the
      // condition. After this block limits is non-null exactly when there is a project.
      if (!project->QueryPart(kPartKestrulInfo, &part) || !part || !m_equ ||
          !(limits = m_equ->GetSynthesisLimits(project))) {
        Report(kEquListProjectError);
        return false;
      }
      speechCount = limits->GetSpeechChannelCount();
      midiCount = limits->GetMidiChannelCount();
      eventCount = limits->GetEventChannelCount();
    }
    unsigned long bits = ResolveChannels(item->GetFormat(), speech, speechIndex, midi, midiIndex, event, speechCount,
                                         midiCount, eventCount);
    // Neither kind fitted, so there is one message for the speech reading and one for the midi
    // reading, by number or by name as it was given.
    if (bits == 0) {
      if (speechIndex >= 0)
        Report(kEquListChannelRange, speechIndex, name);
      else
        Report(kEquListChannelName, speech.c_str(), name);
      if (midiIndex >= 0)
        Report(kEquListChannelRange, midiIndex, name);
      else
        Report(kEquListChannelName, midi.c_str(), name);
      return false;
    }
    bool ok;
    // The event bit goes first: even if sound or melody bits are set too, the search uses just
    // these three extensions.
    if (bits & 0x100) {
      C_CUStringList exts;
      for (const char* e : {".WIO", ".WAV", ".SRC"}) exts.Add(e);
      ok = ::FindFile(name, searchDirs, &exts, path);
    } else if (limits) {
      // The extensions the project's library takes on the channel found (an event resource has none).
      int at = item->GetFormat() == 45 ? 0 : speechIndex >= 0 ? speechIndex : IndexIn(m_speech, speech);
      C_CUStringList exts;
      // The bits found serve as the filter, so the search takes extensions for the kinds of
      // channel that fitted, at the position among the speech channels.
      GetChipExtensionsForChannel(m_chip.GetString(), bits, limits, at, exts);
      ok = ::FindFile(name, searchDirs, &exts, path);
    } else {
      // Without a project there are no limits to ask, so the chip's extensions for these bits are
      // used.
      ok = FindResourceFile(name, bits, searchDirs, path);
    }
    if (!ok) {
      Report(kEquListNoFile, name);
      return false;
    }
  }
  // The file found, not the format, decides which settings are allowed. A sound file with tempo
  // 120 and no sample rate is refused, and a melody with a sample rate and no tempo likewise; with
  // both set, either passes.
  C_CUString ext = C_CUPath(path.GetString()).GetExt();
  if (IsSoundExt(ext.GetString())) {
    if (item->GetSampleRate() <= 0 && item->GetTempo() > 0) {
      Report(kEquListNoTempo, path.GetString());
      return false;
    }
    // Writes the settled channel back, so a default shows up in the item and in the text ItemText
    // makes from it.
    item->SetChannel(speech.c_str());
  } else if (IsMelodyExt(ext.GetString())) {
    if (item->GetTempo() <= 0 && item->GetSampleRate() > 0) {
      Report(kEquListNoSampleRate, path.GetString());
      return false;
    }
    item->SetChannel(midi.c_str());
  }
  // Set last, so an item that failed a check above does not get a path here.
  item->SetFilePath(path.GetString());
  return true;
}

bool C_K744EquationItemList::AddSilence(const C_EquationItem& entry) {
  C_EquationItem copy(entry);
  // Multiplied in 64 bits, since length times repeat can exceed an int. A length of 3000 repeated
  // 3 times is 9000: one item of 4000 repeated twice, then one of 1000.
  long long total = static_cast<long long>(copy.GetSilenceLength()) * copy.GetRepeatCount();
  long long chunks = total / kSilenceChunk;
  while (chunks > 0) {
    // Repeats are capped at 255, so 600 chunks become items with 255, 255 and 90.
    int n = static_cast<int>(std::min<long long>(chunks, kMaxRepeat));
    // Copies the entry so that its other settings carry over; length and repeat are replaced
    // below. If memory runs out midway, items already added stay in the list.
    C_EquationItem* item = new (std::nothrow) C_EquationItem(entry);
    if (!item) {
      Report(kEquListNoMemory);
      return false;
    }
    item->SetSilenceLength(kSilenceChunk);
    item->SetRepeatCount(n);
    Add(item);
    chunks -= n;
  }
  // The rest is shorter than a chunk and goes last, with a repeat of 1. An exact multiple of 4000
  // has none.
  if (total % kSilenceChunk > 0) {
    C_EquationItem* item = new (std::nothrow) C_EquationItem(entry);
    if (!item) {
      Report(kEquListNoMemory);
      return false;
    }
    item->SetSilenceLength(static_cast<int>(total % kSilenceChunk));
    item->SetRepeatCount(1);
    Add(item);
  }
  return true;
}

bool C_K744EquationItemList::AddItem(I_EquParsedEntry* entry) { return AddSilence(C_EquationItem(entry)); }

// A repeat of 2 gives "2*HELLO<1,100,100,8000>", or "2*HELLO<1,8000>" in the K722 form, which
// leaves out the two volumes. Silence is "[500msec]", in round brackets for K722. A repeat of 1 is
// not written.
std::string C_K744EquationItemList::ItemText(I_EquationItem* item, bool k722Form) {
  std::string t;
  if (item->GetRepeatCount() != 1) t += std::to_string(item->GetRepeatCount()) + "*";
  if (item->IsSilence()) {
    std::string s = "[" + std::to_string(item->GetSilenceLength()) + "msec]";
    t += k722Form ? "(" + s + ")" : s;
  } else if (k722Form) {
    t += std::string(item->GetResourceName()) + "<" + item->GetChannel() + "," +
         std::to_string(item->GetSampleRate()) + ">";
  } else {
    t += std::string(item->GetResourceName()) + "<" + item->GetChannel() + "," +
         std::to_string(item->GetLeftVolume()) + "," + std::to_string(item->GetRightVolume()) + "," +
         std::to_string(item->GetSampleRate()) + ">";
  }
  return t;
}

// Items are joined in list order, as in "2*[4000msec]+[1000msec]"; an empty list gives an empty
// text.
std::string C_K744EquationItemList::ListText(bool k722Form) {
  std::string text;
  for (C_EquationItem* item : m_elements) {
    if (!text.empty()) text += "+";
    text += ItemText(item, k722Form);
  }
  return text;
}

const char* C_K744EquationItemList::GetCompleteEquation() {
  // A stored text wins over the items. Otherwise the text is rebuilt on each call, so it follows
  // changes to the list, and the pointer is good until the next call changes m_text.
  if (!m_complete.IsEmpty()) return m_complete.GetString();
  m_text = ListText(false);
  return m_text.c_str();
}

const char* C_K722EquationItemList::GetCompleteEquation() {
  if (!m_complete.IsEmpty()) return m_complete.GetString();
  // Differs from the K744 list in the item form alone.
  m_text = ListText(true);
  return m_text.c_str();
}

// Unlike the two lists above, this one can answer null: when the chip has no parser module, or the
// module or its function cannot be loaded, or the call answers 0.
const char* C_KSFEquationItemList::GetCompleteEquation() {
  if (!m_complete.IsEmpty()) return m_complete.GetString();
  std::string file = EquationParserModuleOf(m_chip.GetString());
  if (file.empty()) return nullptr;
  C_CUString path = GetModuleDirectory(1);
  // The file name is added without a separator, so the directory text has to end with one.
  path.str() += file;
  HMODULE module = LoadLibraryWithMessage(path.GetString(), "Equation Parser", nullptr, 1);
  if (!module) return nullptr;
  auto get = reinterpret_cast<T_GetCompleteEquation>(
      GetProcAddressWithMessage(module, "GetCompleteEquation", "Equation Parser", nullptr, 1));
  // The function gets this list, and its result is read from m_complete, not from the return
  // value. Once that is filled, later calls return at the top without loading the module.
  int r = get ? get(this) : 0;
  // Unloaded on success and failure alike. The text returned is the list's own member, so the
  // pointer does not lead into the module.
  FreeLibrary(module);
  return r ? m_complete.GetString() : nullptr;
}
