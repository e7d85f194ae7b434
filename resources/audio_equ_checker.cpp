// The audio-equation checker: parse and resolve, name and mix rules, silences as resources or melody files,
// item checks through the MIDI-information and audio-service modules, and the chip's limits.
#include "base/path_text.h"
#include "resources/audio_equ_checker.h"

#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "audio/resource_type.h"
#include "base/cu_err_handler.h"
#include "base/cu_path.h"
#include "base/file_helpers.h"
#include "base/messages.h"
#include "base/module_helpers.h"
#include "base/safe_file.h"
#include "platform/fs/fs.h"
#include "platform/msg/msg.h"
#include "project/kestrul_info_mgr.h"
#include "resources/equation_mgr.h"

namespace {

// Checks the text of an audio equation against the sound files it uses and the limits of a chip,
// and reports problems to a host window as output records. CheckEquations has the text parsed,
// then takes the items in order, fills in what the text left open and stores each resource in a
// repository. CheckSynthLibEquations is the shorter way for an equation known by name and hands
// its list to an equation-info object. Both first set the host, source, line and failure flag that
// Send and the item checks share, so one object can run only one check at a time.
constexpr const char* kCaption = "Audio Equation Checker";

// An empty string is no number, and neither is "-1", as a sign is not a digit; such a channel is
// looked up as a name.
bool AllDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

int IndexNoCase(I_CUStringList& list, const std::string& name) {
  for (int i = 0; i < list.GetCount(); ++i)
    if (list.GetAt(i) && strcasecmp(list.GetAt(i), name.c_str()) == 0) return i;
  return -1;
}

// Drops all leading letters a of either case: "A1" becomes "1" and "aab" becomes "b".
std::string StripLeadingA(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == 'a' || s[i] == 'A')) ++i;
  return s.substr(i);
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char buffer[2048];
  va_list args;
  va_start(args, format);
  // Longer text is cut to 2047 characters and still ends with a null.
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

std::string MagicText(int type) {
  C_CUString name;
  char magic[8] = {};
  const S_ResourceType* t = FindResourceType(static_cast<DWORD>(type));
  if (t && t->magic) {
    std::snprintf(magic, sizeof magic, "%s", t->magic);
    return magic;
  }
  return "Unknown";
}

bool IsMidiPath(const char* path) {
  C_CUString ext = C_CUPath(path).GetExt();
  return strcasecmp(ext.GetString(), ".MID") == 0;
}

// Gives null without a project or when the project lacks this part, so callers must test the
// result.
I_KestrulInfoMgr* KestrulOf(I_ModuleStatInfoMgr* project) {
  void* part = nullptr;
  if (!project || !project->QueryPart(kPartKestrulInfo, &part)) return nullptr;
  return static_cast<I_KestrulInfoMgr*>(part);
}

}  // namespace

// Value 5 holds the resource's format in this checker, and 0 there means that none is known yet.
C_ResInfo MakeResInfo() {
  C_ResInfo info;
  info.SetValue1(-1);
  info.SetValue2(-1);
  info.SetValue3(-1);
  info.SetValue4(-1);
  info.SetValue5(0);
  return info;
}

// Takes over the caller's reference and releases the list held before. The comparison keeps a list
// that is set twice from being released while still in use.
int C_EquInfo::SetList(I_EquationItemList* list) {
  if (m_list && m_list != list) m_list->Release();
  m_list = list;
  m_names.RemoveAll();
  if (!list) return 0;
  for (int i = 0; i < list->GetCount(); ++i) {
    I_EquationItem* item = list->GetAt(i);
    if (!item || !*item->GetChannel()) continue;
    C_CUString name(item->GetChannel());
    name.MakeUpper();
    // Channels "a1", "A1" and "b" give the names "A1" and "B": upper case, each once, in order of
    // first use.
    if (IndexNoCase(m_names, name.GetString()) < 0) m_names.Add(name.GetString());
  }
  return list->GetCount();
}

int C_EquInfo::GetChannelNames(C_CUStringList* out) {
  if (!out) return 0;
  out->RemoveAll();
  out->Append(&m_names);
  return out->GetCount();
}

C_AudioEquChecker::C_AudioEquChecker(I_ModuleStatInfoMgr* project) : m_project(project) {
  m_loader.LoadFromModuleDirectory(nullptr);
}

C_AudioEquChecker::~C_AudioEquChecker() {
  if (m_midiModule) FreeLibrary(m_midiModule);
}

void C_AudioEquChecker::Send(int kind, const std::string& text) {
  // Recorded before the host is tested, so a check without a window still fails on an error.
  if (kind == kOutputError) m_failed = true;
  if (!m_host) return;
  tagOutputRecord rec;
  std::memset(&rec, 0, sizeof rec);
  rec.kind = kind;
  std::snprintf(rec.source, sizeof rec.source, "%s", m_source.c_str());
  rec.value = m_line;
  std::snprintf(rec.text, sizeof rec.text, "(%d)%s", m_line, text.c_str());
  // The record lives on the stack, so it must be sent and not posted; SendMessage returns only
  // when the receiver is done with it.
  SendMessage(m_host, kOutputRecordMessage, 0, reinterpret_cast<LPARAM>(&rec));
}

// Loads the chip's volume range, channel names and channel counts into members that the later
// checks read. Gives false when the project has no synthesis part, the chip is not found, or the
// chip has no limits for the project's library.
bool C_AudioEquChecker::SetUpChip(const char* chip) {
  m_chip.Assign(chip);
  I_KestrulInfoMgr* kestrul = KestrulOf(m_project);
  I_ChipInfoService* service = m_loader.GetService();
  I_ChipObject* object = service && chip ? service->GetChip(chip) : nullptr;
  if (!kestrul || !object) {
    if (object) object->Release();
    return false;
  }
  I_ChipFeatureInfo* equ = C_ChipInfoLoader::GetChipInterface4(object);
  bool ok = false;
  if (equ) {
    equ->GetVolumeRange(&m_volumeMin, &m_volumeMax);
    I_ChipSynthesisLimits* limits = equ->GetSynthesisLimits(m_project);
    if (!limits) {
      Send(kOutputError, std::string("Not support current synthesis library ") + kestrul->GetSynthesisLibrary() +
                             ". Please check it.");
    } else {
      if (equ->GetDefaultSpeechChannel()) m_defaultSpeech.Assign(equ->GetDefaultSpeechChannel());
      if (equ->GetDefaultMidiChannel()) m_defaultMidi.Assign(equ->GetDefaultMidiChannel());
      m_equationValue = equ->GetEquationValue();
      m_midiCount = limits->GetMidiChannelCount();
      m_speechCount = limits->GetSpeechChannelCount();
      // The object can be used for one chip after another, so the old names are removed before the
      // new ones are appended.
      m_speechNames.RemoveAll();
      m_midiNames.RemoveAll();
      if (equ->GetSpeechChannels()) m_speechNames.Append(equ->GetSpeechChannels());
      if (equ->GetMidiChannels()) m_midiNames.Append(equ->GetMidiChannels());
      ok = true;
    }
  }
  object->Release();
  return ok;
}

// Gives true only if no error was sent. Once the text has parsed, the list goes to out even when
// an item fails, so the caller has to release it whatever the result; after a failed parse out
// stays null. Without a repository only the parsing is checked.
bool C_AudioEquChecker::CheckEquations(HWND host, const char* chip, const char* text, const char* source, int line,
                                       I_CUStringList* searchDirs, I_ResInfoManipulator* repo,
                                       I_EquationItemList** out) {
  if (out) *out = nullptr;
  m_host = host;
  m_source = source ? source : "";
  m_line = line;
  // Cleared before SetUpChip, because an error sent from there must still count in the final
  // result.
  m_failed = false;
  SetUpChip(chip);
  C_CUErrHandler errors;
  C_EquationMgr mgr(m_project);
  mgr.SetErrorHandler(&errors);
  // An empty channel and a rate or tempo of 0 are what CheckItem later replaces by the chip's
  // default channel and the file's own figures, so these defaults leave the values open.
  mgr.SetDefaultSpeechChannel("");
  mgr.SetDefaultMidiChannel("");
  mgr.SetParserSetting2(m_equationValue);
  mgr.SetParserSetting3(m_equationValue);
  mgr.SetParserSetting6(m_equationValue);
  mgr.SetParserSetting5(0);
  mgr.SetDefaultSampleRate(0);
  mgr.SetDefaultTempo(0);
  I_EquationItemList* list = mgr.ParseAndResolve(host, chip, text, searchDirs);
  // The errors gathered while parsing go out at Flush, so their source, line and target have to be
  // set first.
  errors.SetSource(m_source.c_str(), m_line);
  errors.SetOutput(kErrOutputEach, kOutputError, host);
  if (!list || errors.GetCount() > 0) {
    errors.Flush();
    if (list) list->Release();
    return false;
  }
  // Passes the list on or releases it, and must run exactly once on each way out. Without out the
  // items are gone afterwards, so messages that use an item are sent before it.
  auto handOut = [&]() {
    if (out)
      *out = list;
    else
      list->Release();
  };
  if (!repo || list->GetCount() == 0) {
    handOut();
    return !m_failed;
  }
  // A silence at the start of the equation is treated like one after speech, on channel "0".
  int prevKind = 2;
  std::string prevChannel = "0";
  bool eventSeen = false, melodySeen = false;
  for (int i = 0; i < list->GetCount(); ++i) {
    I_EquationItem* item = list->GetAt(i);
    if (!item) {
      Send(kOutputError, Format("Can't access equation item at index %d", i));
      handOut();
      return false;
    }
    std::string name = cu_text::Trimmed(item->GetResourceName());
    // Name errors do not end the loop, so one run can report several; m_failed still makes the
    // result false.
    if (name.find('.') != std::string::npos) Send(kOutputError, "syntax error: do not support extension");
    if (name.find_first_of(" ~`!#%^&()-=[],") != std::string::npos)
      Send(kOutputError, "parser fail, or sound file name invalid!");
    if (item->IsSilence()) {
      unsigned long ms = static_cast<unsigned long>(item->GetSilenceLength());
      C_ResInfo info = MakeResInfo();
      // After speech a silence stays a silence and no file is written. 250 ms becomes the resource
      // "{250}.sil" with a made-up path and format 11, on the channel of the item before it.
      if (prevKind == 2) {
        std::string silName = Format("{%lu}.sil", ms), silPath = Format("C:\\{%lu}.sil", ms);
        info.SetName(silName.c_str());
        info.SetSecondName(silPath.c_str());
        info.SetValue5(11);
        item->SetFilePath(silPath.c_str());
        item->SetChannel(prevChannel.c_str());
        C_ResInfo found = MakeResInfo();
        // found only serves to ask whether this length is stored already, so equal silences share
        // one resource.
        if (!repo->FillResInfo(Format("{%lu}", ms).c_str(), &found)) repo->StoreResInfo(&info, m_source.c_str(), m_line);
      } else if (prevKind == 45 || prevKind == 59) {
        Send(kOutputError, "Limitation: EVO can not be combined with a silence frame (EVO+ [silence]).");
      } else {
        // prevKind holds only 2, 9, 45 or 59, so this is a silence after a melody. It has to be a
        // melody file itself: 500 ms becomes _MIDI_SIL500.mid, and a file that the repository
        // already knows by that title is used again.
        std::string midName = Format("_MIDI_SIL%lu.mid", ms), title = Format("_MIDI_SIL%lu", ms);
        if (repo->FillResInfo(title.c_str(), &info)) {
          item->SetFilePath(info.GetSecondName());
        } else {
          // Without a search folder there is nowhere to put the file.
          const char* dir = searchDirs && searchDirs->GetCount() > 0 ? searchDirs->GetAt(0) : nullptr;
          std::string path = dir ? std::string(dir) : std::string();
          if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
          path += midName;
          info.SetName(midName.c_str());
          info.SetSecondName(path.c_str());
          info.SetValue5(9);
          item->SetFilePath(path.c_str());
          if (!dir || !WriteSilenceMidi(path.c_str(), ms)) {
            Send(kOutputError, Format("Can't generate a midi file for silence %s.", title.c_str()));
            handOut();
            return false;
          }
        }
        // From here on the item is an ordinary melody item with a name, a path and the channel of
        // the melody before it.
        item->SetResourceName(title.c_str());
        item->SetChannel(prevChannel.c_str());
        item->ClearSilence();
        // The length can be read only now, when the file is known to be written or was found in
        // the repository.
        info.SetValue3(GetFileLength(item->GetFilePath()));
        repo->StoreResInfo(&info, m_source.c_str(), m_line);
        prevKind = 9;
      }
      continue;
    }
    C_ResInfo found = MakeResInfo();
    std::string message;
    bool ok;
    if (repo->FillResInfo(item->GetResourceName(), &found)) {
      // A format of 0 means that the text gave none, which agrees with any stored format. A
      // conflict is reported, but the item is checked further.
      if (item->GetFormat() != 0 && item->GetFormat() != found.GetValue5())
        Send(kOutputError,
             Format("The same resource (%s) can not be specified different format in one project", item->GetResourceName()));
      // A known resource that is no instrument is checked with its stored path and keeps its
      // stored record. Instrument types are checked again with the path found for this item and
      // stored anew.
      if (!IsInstrumentType(static_cast<DWORD>(found.GetValue5()))) {
        ok = CheckItem(chip, item->GetResourceName(), found.GetSecondName(), item, &found, true, message);
      } else {
        C_ResInfo info = MakeResInfo();
        ok = CheckItem(chip, item->GetResourceName(), item->GetFilePath(), item, &info, false, message);
        if (ok) repo->StoreResInfo(&info, m_source.c_str(), m_line);
      }
    } else {
      C_ResInfo info = MakeResInfo();
      ok = CheckItem(chip, item->GetResourceName(), item->GetFilePath(), item, &info, false, message);
      if (ok) repo->StoreResInfo(&info, m_source.c_str(), m_line);
    }
    if (!ok) {
      // An empty message means that CheckLimits has already sent its own errors, so nothing is
      // added.
      if (!message.empty()) Send(kOutputError, message);
      handOut();
      return false;
    }
    int compressed = item->GetFormat();
    // Formats 9, 45 and 59 keep their number and all others count as 2. This value decides how a
    // following silence is made.
    prevKind = compressed == 9 || compressed == 45 || compressed == 59 ? compressed : 2;
    prevChannel = item->GetChannel();
    // Format 59 may occur once and not together with format 9, in either order: 9, 9 passes, while
    // 9, 59 and 59, 9 and 59, 59 fail.
    if (prevKind == 59) {
      if (eventSeen || melodySeen) {
        Send(kOutputError, eventSeen ? "Cannot play two EVO at same equation list."
                                     : "Cannot play EVO and MIDI at same equation list.");
        handOut();
        return false;
      }
      eventSeen = true;
    } else if (prevKind == 9) {
      if (eventSeen) {
        Send(kOutputError, "Cannot play EVO and MIDI at same equation list.");
        handOut();
        return false;
      }
      melodySeen = true;
    }
  }
  handOut();
  // Every error sent fails the check, also those after which the check went on.
  return !m_failed;
}

// Finds and loads the module on first use and keeps its function for later calls. In info, element
// 1 is the tick value and element 2 the tempo that the callers use.
bool C_AudioEquChecker::ReadMidiInfo(const char* path, int info[3]) {
  if (!m_getMidiInfo) {
    if (m_midiModuleName.empty()) {
      I_ResFormatInfo* formats = C_ResFormatInfoReader::GetFormatInfo(m_host);
      I_ResFormatRecord* mid = formats ? formats->FindByName("MID") : nullptr;
      if (mid && mid->GetModuleName()) m_midiModuleName = mid->GetModuleName();
    }
    if (m_midiModuleName.empty()) return false;
    // Frees a module left from an earlier call that loaded it but did not find the function.
    if (m_midiModule) FreeLibrary(m_midiModule);
    C_CUString modulePath = GetModuleDirectory(1);
    modulePath.str() += m_midiModuleName;
    m_midiModule = LoadLibraryWithMessage(modulePath.GetString(), kCaption, m_host, 1);
    if (!m_midiModule) return false;
    m_getMidiInfo = reinterpret_cast<T_GetMidiInfo>(GetProcAddressWithMessage(m_midiModule, "GetMidiInfo", kCaption, m_host, 1));
    if (!m_getMidiInfo) return false;
  }
  // Cleared first, so a figure that the module does not fill in reads as 0.
  info[0] = info[1] = info[2] = 0;
  return path && m_getMidiInfo(path, info) != 0;
}

// Sets rate only on success. A file of length 0 counts as unreadable, and the rate is taken while
// the file is still held.
bool C_AudioEquChecker::ReadSpeechInfo(const char* path, int* rate) {
  C_AudioServiceLoader* loader = m_audio.Loader();
  I_AudioFile* file = nullptr;
  I_AudioFormatInfo* format = loader && path ? loader->OpenFileInfo(path, &file) : nullptr;
  bool ok = format && file && file->GetLength() != 0;
  if (ok) *rate = format->GetSampleRate();
  if (file) file->Release();
  return ok;
}

// Gives the channel's index among the chip's speech names, or -1 if it is not listed or lies
// beyond the number of speech channels the library has.
int C_AudioEquChecker::SpeechPosition(const std::string& channel) {
  int at = IndexNoCase(m_speechNames, StripLeadingA(channel));
  return at >= 0 && at < m_speechCount ? at : -1;
}

std::string C_AudioEquChecker::ResolveSpeechChannel(const std::string& channel) {
  if (channel.empty()) return m_defaultSpeech.GetString();
  int at;
  // "1" means the first name, so "0" gives -1 and ends as an empty result. "A1" is not all digits
  // and is looked up as the name "1".
  if (AllDigits(channel))
    at = std::atoi(channel.c_str()) - 1;
  else
    at = IndexNoCase(m_speechNames, StripLeadingA(channel));
  // Any listed name is accepted here; whether the library has that many speech channels is tested
  // by SpeechPosition when the format is chosen.
  if (at < 0 || at >= m_speechNames.GetCount()) return std::string();
  return m_speechNames.GetAt(at);
}

std::string C_AudioEquChecker::ResolveMidiChannel(const std::string& channel) {
  if (channel.empty()) return m_defaultMidi.GetString();
  int at = AllDigits(channel) ? std::atoi(channel.c_str()) - 1 : IndexNoCase(m_midiNames, channel);
  // The position must lie within the library's channel count as well as the list: with a count of
  // 1, "2" gives an empty result even if two names are listed.
  if (at < 0 || at >= m_midiNames.GetCount() || at >= m_midiCount) return std::string();
  return m_midiNames.GetAt(at);
}

// Picks the format a sound is stored in, with 0 for none. Formats 45 and 59 stand as given, and a
// file that is not plain PCM keeps the type of its extension. For plain PCM the chip's list for
// the channel decides: a format given in the text must be in it, otherwise the first one is taken.
int C_AudioEquChecker::GetCompressedFormat(const char* path, I_EquationItem* item) {
  int format = item->GetFormat();
  if (format == 45 || format == 59) return format;
  C_CUString ext = C_CUPath(path).GetExt();
  int type = static_cast<int>(GetResourceTypeByExt(ext.GetString()));
  if (!IsPlainPcmType(static_cast<DWORD>(type))) return type;
  // Looks up the item's channel by name, so the channel has to be resolved before this call.
  const int position = SpeechPosition(item->GetChannel());
  if (position < 0) return 0;
  C_CUStringList exts;
  I_KestrulInfoMgr* kestrul = KestrulOf(m_project);
  const char* library = kestrul ? kestrul->GetSynthesisLibrary() : nullptr;
  I_ChipInfoService* service = library && *library ? m_loader.GetService() : nullptr;
  if (I_ChipObject* object = service ? service->GetChip(m_chip.GetString()) : nullptr) {
    // The formats the project's library takes on that channel.
    I_ChipFeatureInfo* equ = C_ChipInfoLoader::GetChipInterface4(object);
    // The limits come from the chip object, so it is released only after this call.
    GetChipExtensionsForChannel(m_chip.GetString(), 0, equ ? equ->GetSynthesisLimits(m_project) : nullptr, position,
                                exts);
    object->Release();
  } else {
    GetChipExtensions(m_chip.GetString(), 0, exts);
  }
  if (exts.GetCount() == 0) return 0;
  if (format != 0) {
    for (int i = 0; i < exts.GetCount(); ++i)
      if (static_cast<int>(GetResourceTypeByExt(exts.GetAt(i))) == format) return format;
    return 0;
  }
  int first = static_cast<int>(GetResourceTypeByExt(exts.GetAt(0)));
  // If the first listed extension is of no known type, the file's own type is used.
  return first != 0 ? first : type;
}

// Gives 0 if an error was sent during this call and 1 otherwise; warnings do not count. Without
// the project's synthesis part there is no clock to compare with, and the item passes.
int C_AudioEquChecker::CheckLimits(const char* chip, I_EquationItem* item, bool melody) {
  I_KestrulInfoMgr* kestrul = KestrulOf(m_project);
  if (!kestrul) return 1;
  // The flag is put aside and cleared to tell this call's errors from earlier ones; at the end
  // both are joined again, so no earlier error is lost.
  bool failedBefore = m_failed;
  m_failed = false;
  long clock = kestrul->GetSystemClockFrequency();
  const char* name = item->GetResourceName();
  unsigned long rate = static_cast<unsigned long>(static_cast<unsigned>(item->GetSampleRate()));
  // Compared as unsigned, a negative volume becomes very large and lies above the maximum, so -1
  // is reported too.
  auto outside = [&](int v) {
    return static_cast<unsigned>(v) > static_cast<unsigned>(m_volumeMax) ||
           static_cast<unsigned>(v) < static_cast<unsigned>(m_volumeMin);
  };
  if (cu_text::StartsWithNoCase(chip, "K720") || cu_text::StartsWithNoCase(chip, "Q720")) {
    // A clock of 16384000 Hz gives a lower limit of 8000 Hz, so speech at 6000 Hz is an error on
    // these chips.
    long limit = clock / 2048;
    if (!melody && rate < static_cast<unsigned long>(limit))
      Send(kOutputError, Format("%s sample rate %ldHz is too small (no less than %dHz in system clock %ldHz.)", name,
                                static_cast<long>(rate), static_cast<int>(limit), clock));
    if (outside(item->GetVolume()))
      Send(kOutputWarning, Format("%ld volume over range for %s %d-%d", static_cast<long>(item->GetVolume()), chip,
                                  m_volumeMin, m_volumeMax));
    int own = GetCompressedFormat(item->GetFilePath(), item);
    // Here the item still has the format given in the text, because CheckItem sets the final one
    // only after the limits have passed.
    if (item->GetFormat() != 0 && own != item->GetFormat())
      Send(kOutputError, Format("The resource %s has its own Format", name));
    if (cu_text::StartsWithNoCase(chip, "K720C") && (item->GetFormat() == 44 || own == 44))
      Send(kOutputError, Format("The Chip Series not support this format \"%s\".", MagicText(item->GetFormat()).c_str()));
  } else {
    bool highExempt = false;
    for (const char* p : {"K745", "K722", "Q745", "Q722", "K728C"}) highExempt |= cu_text::StartsWithNoCase(chip, p);
    if (!melody) {
      // A clock of 16000000 Hz gives about 44000 Hz. Going over it is only a warning, and chips
      // with the prefixes above are exempt.
      long high = static_cast<long>(clock * 0.00275);
      if (!highExempt && rate > static_cast<unsigned long>(high))
        Send(kOutputWarning, Format("%s sample rate over %ldHz in system clock %ldHz. ", name, high, clock));
      // A clock of 16384000 Hz gives a lower limit of 2000 Hz here, and a rate below it is an
      // error.
      if (cu_text::StartsWithNoCase(chip, "K742") && rate < static_cast<unsigned long>(clock / 8192))
        Send(kOutputError, Format("%s sample rate smaller %ldHz in system clock %ldHz. ", name, clock / 8192, clock));
      if (item->GetLeftPan() < 0 || item->GetLeftPan() > 31)
        Send(kOutputWarning, Format("%ld left pan over size for %s 0-31", static_cast<long>(item->GetLeftPan()), chip));
      if (item->GetRightPan() < 0 || item->GetRightPan() > 31)
        Send(kOutputWarning, Format("%ld right pan over size for %s 0-31", static_cast<long>(item->GetRightPan()), chip));
    }
    if (outside(item->GetLeftVolume()))
      Send(kOutputWarning, Format("%ld left volume over size for %s %d-%d", static_cast<long>(item->GetLeftVolume()),
                                  chip, m_volumeMin, m_volumeMax));
    if (outside(item->GetRightVolume()))
      Send(kOutputWarning, Format("%ld right volume over size for %s %d-%d", static_cast<long>(item->GetRightVolume()),
                                  chip, m_volumeMin, m_volumeMax));
    if (outside(item->GetVolume()))
      Send(kOutputWarning, Format("%ld volume over size for %s %d-%d", static_cast<long>(item->GetVolume()), chip,
                                  m_volumeMin, m_volumeMax));
  }
  bool failedHere = m_failed;
  m_failed = failedBefore || failedHere;
  return failedHere ? 0 : 1;
}

// Completes one item from its file and checks it. With known set, info is only read and supplies
// the format; otherwise name, path and format are written to it. On false, message holds the
// reason, or is empty when the errors were already sent.
bool C_AudioEquChecker::CheckItem(const char* chip, const char* name, const char* path, I_EquationItem* item,
                                  I_ResInfo* info, bool known, std::string& message) {
  int format = item->GetFormat();
  // These two formats are taken without reading the file, so rate, tempo, channel and chip limits
  // are not looked at.
  if (format == 45 || format == 59) {
    item->SetFilePath(path);
    if (known) return true;
    info->SetName(name);
    info->SetSecondName(path);
    int compressed = GetCompressedFormat(path, item);
    info->SetValue5(compressed);
    if (compressed == 0) {
      message = Format("Set compressed format fail. \"%s\"", MagicText(0).c_str());
      return false;
    }
    return true;
  }
  const bool melody = IsMidiPath(path);
  // A sound that is not there says so, with the file (or, when no file was found for it, the name).
  if (!path || !*path || !pfs::IsRegularFile(path)) {
    message = Format(" Get %s information fail. %s: no such file", melody ? "midi" : "speech",
                     path && *path ? pfs::FullPath(path).c_str()
                     : name        ? name
                                   : "");
    return false;
  }
  int midi[3] = {0, 0, 0};
  int rate = 0;
  if (melody) {
    if (!ReadMidiInfo(path, midi)) {
      message = path && *path ? Format(" Get midi information fail. %s", path) : " Get midi information fail.";
      return false;
    }
    bool deep = false;
    // Chips with these prefixes take melodies of more than 480 ticks.
    for (const char* p : {"K745D", "K745C", "K745J", "Q722L", "Q745"}) deep |= cu_text::StartsWithNoCase(chip, p);
    if (midi[1] > 480 && !deep) {
      message = Format("No support for tick value %d, it can't be over 480", midi[1]);
      return false;
    }
    // A tempo of 0 has no meaning (and would divide by zero).
    if (midi[2] <= 0 && (item->GetTempo() == 0 || item->GetTempo() == -1)) {
      message = Format(" Get midi information fail. %s", path);
      return false;
    }
  } else if (!ReadSpeechInfo(path, &rate)) {
    message = path && *path ? Format(" Get speech information fail. %s", path) : " Get speech information fail.";
    return false;
  }
  item->SetFilePath(path);
  // A MIDI file gives microseconds per quarter note: 500000 becomes 60000000 / 500000 = 120 beats
  // per minute. Both 0 and -1 mean that the text gave no tempo; any other value is kept.
  if (melody && (item->GetTempo() == 0 || item->GetTempo() == -1)) item->SetTempo(60000000 / midi[2]);
  if (!melody && (item->GetSampleRate() == 0 || item->GetSampleRate() == -1)) item->SetSampleRate(rate);
  std::string channel = melody ? ResolveMidiChannel(item->GetChannel()) : ResolveSpeechChannel(item->GetChannel());
  if (channel.empty()) {
    message = melody ? "Set midi channel" : "Set speech channel";
    return false;
  }
  // Must come before CheckLimits and GetCompressedFormat, which look up the speech position by the
  // resolved name.
  item->SetChannel(channel.c_str());
  if (!CheckLimits(chip, item, melody)) {
    message.clear();
    return false;
  }
  if (known) {
    item->SetFormat(info->GetValue5());
    return true;
  }
  info->SetName(name);
  info->SetSecondName(path);
  int compressed = GetCompressedFormat(path, item);
  if (compressed == 0) {
    message = "Set compressed format";
    return false;
  }
  info->SetValue5(compressed);
  item->SetFormat(compressed);
  return true;
}

// Does for CheckSynthLibEquations what CheckItem does for CheckEquations, but keeps no resource
// record and sends its messages itself.
bool C_AudioEquChecker::CheckSynthLibItem(const char* chip, const char* path, I_EquationItem* item,
                                          I_EquationItem* previous) {
  int format = item->GetFormat();
  if (format == 45 || format == 59) return true;
  if (item->IsSilence()) {
    // A silence takes the channel of the item before it. The first item, and any silence on a K744
    // chip, takes the default speech channel.
    if (!cu_text::StartsWithNoCase(chip, "K744") && previous)
      item->SetChannel(previous->GetChannel());
    else
      item->SetChannel(m_defaultSpeech.GetString());
    return true;
  }
  const bool melody = IsMidiPath(path);
  int midi[3] = {0, 0, 0};
  int rate = 0;
  if (melody) {
    if (!ReadMidiInfo(path, midi)) {
      Send(kOutputError, "Get midi information");
      return false;
    }
    bool deep = false;
    for (const char* p : {"K745D", "K745C", "K745J", "Q722L", "Q745"}) deep |= cu_text::StartsWithNoCase(chip, p);
    if (midi[1] > 480 && !deep) {
      Send(kOutputError, Format("No support for tick value %d, it can't be over 480", midi[1]));
      return false;
    }
    if (item->GetTempo() == 0 || item->GetTempo() == -1) {
      // The file's tempo matters only when the item has none, and it must be above 0 because it is
      // the divisor below.
      if (midi[2] <= 0) {
        Send(kOutputError, "Get midi information");
        return false;
      }
      item->SetTempo(60000000 / midi[2]);
    }
  } else {
    if (!ReadSpeechInfo(path, &rate)) return false;
    if (item->GetSampleRate() == 0 || item->GetSampleRate() == -1) item->SetSampleRate(rate);
  }
  std::string channel = melody ? ResolveMidiChannel(item->GetChannel()) : ResolveSpeechChannel(item->GetChannel());
  if (channel.empty()) return false;
  item->SetChannel(channel.c_str());
  return CheckLimits(chip, item, melody) == 1;
}

// Here a failed chip setup ends the check at once. On success the list goes to out, which then
// owns it; on failure out is left as it was.
bool C_AudioEquChecker::CheckSynthLibEquations(HWND host, const char* chip, const char* name, const char* source,
                                               int line, I_CUStringList* searchDirs, I_EquationDefaultInfo* defaults,
                                               I_EquInfo* out) {
  m_host = host;
  m_source = source ? source : "";
  m_line = line;
  m_failed = false;
  if (!SetUpChip(chip)) {
    Send(kOutputError, "Synthesis library error. Please check it.");
    return false;
  }
  std::string text = name ? name : "";
  // A project record for this name supplies the text to parse: its replacement if it has one, else
  // its own name. Without a record the given name is parsed as the equation.
  if (m_project) {
    if (I_PrjStatAudioEquInfo* equ = m_project->FindAudioEquInfoByEquation(name)) {
      const char* complete = equ->GetReplaceName();
      text = complete && *complete ? complete : equ->GetName();
    }
  }
  C_CUErrHandler errors;
  C_EquationMgr mgr(m_project);
  mgr.SetErrorHandler(&errors);
  if (defaults) {
    mgr.SetDefaultSpeechChannel(defaults->GetDefaultSpeechChannel());
    mgr.SetDefaultMidiChannel(defaults->GetDefaultMidiChannel());
    // A value of -1 means not set, so the equation manager keeps its own default for it.
    if (defaults->GetParserSetting6() != -1) mgr.SetParserSetting6(defaults->GetParserSetting6());
    if (defaults->GetParserSetting2() != -1) mgr.SetParserSetting2(defaults->GetParserSetting2());
    if (defaults->GetParserSetting3() != -1) mgr.SetParserSetting3(defaults->GetParserSetting3());
    if (defaults->GetParserSetting5() != -1) mgr.SetParserSetting5(defaults->GetParserSetting5());
    if (defaults->GetSampleRate() != -1) mgr.SetDefaultSampleRate(defaults->GetSampleRate());
    if (defaults->GetTempo() != -1) mgr.SetDefaultTempo(defaults->GetTempo());
  }
  I_EquationItemList* list = mgr.ParseAndResolve(host, chip, text.c_str(), searchDirs);
  errors.SetSource(m_source.c_str(), m_line);
  errors.SetOutput(kErrOutputEach, kOutputError, host);
  if (!list || errors.GetCount() > 0) {
    errors.Flush();
    if (list) list->Release();
    return false;
  }
  I_EquationItem* previous = nullptr;
  for (int i = 0; i < list->GetCount(); ++i) {
    I_EquationItem* item = list->GetAt(i);
    if (!item) continue;
    if (!CheckSynthLibItem(chip, item->GetFilePath(), item, previous)) {
      list->Release();
      return false;
    }
    // Only items that are present become the previous one, so a silence after a gap still takes
    // the channel of the last real item.
    previous = item;
  }
  if (out)
    out->SetList(list);
  else
    list->Release();
  return true;
}

// Builds the file from a template: its first 22 bytes, which are the file header and the start of
// the track, then a new delay, then everything from byte 24 on. The two bytes between are the
// template's own delay.
bool C_AudioEquChecker::WriteSilenceMidi(const char* path, unsigned long ms) {
  C_CUString templatePath = GetModuleDirectory(1);
  templatePath.str() += "Silence.mid";
  FILE* in = std::fopen(templatePath.GetString(), "rb");
  if (!in || !path) {
    if (in) std::fclose(in);
    return false;
  }
  std::vector<uint8_t> bytes;
  uint8_t buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(in);
  if (bytes.size() < 24) return false;
  std::vector<uint8_t> out(bytes.begin(), bytes.begin() + 22);
  // Counts 240 ticks a second: 1000 ms give 240 and 500 ms give 120. The wider type keeps the
  // product from overflowing where long has 32 bits.
  unsigned long delta = static_cast<unsigned long>(static_cast<unsigned long long>(ms) * 240 / 1000);
  uint8_t vlq[5];
  int n = 0;
  // MIDI stores the delay in groups of 7 bits, highest first, with the top bit set on all but the
  // last byte. The loop collects them lowest first and the next one writes them backwards: 240
  // becomes 0x81 0x70.
  do {
    vlq[n++] = static_cast<uint8_t>(delta & 0x7F);
    delta >>= 7;
  } while (delta && n < 5);
  for (int i = n - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(vlq[i] | (i ? 0x80 : 0)));
  out.insert(out.end(), bytes.begin() + 24, bytes.end());
  // The track length counts the n delay bytes and the seven bytes after them, 9 for a delay of
  // 240. This holds only for a template with exactly seven bytes from byte 24 on.
  uint32_t length = static_cast<uint32_t>(n + 7);
  // MIDI lengths are stored with the highest byte first; bytes 18 to 21 are the track's length
  // field.
  out[18] = static_cast<uint8_t>(length >> 24);
  out[19] = static_cast<uint8_t>(length >> 16);
  out[20] = static_cast<uint8_t>(length >> 8);
  out[21] = static_cast<uint8_t>(length);
  cu_file::C_AtomicOutput file;
  if (!file.Open(path, "wb", pfs::Durability::Regenerable)) return false;
  if (std::fwrite(out.data(), 1, out.size(), file.File()) != out.size()) {
    file.Abort();
    return false;
  }
  // The result of Commit is passed on, because success means that the finished file is in place
  // and not just that the bytes were written.
  return file.Commit();
}
