// Stand-in of the chip-information module Partlore.dll: the chip-information service, chip objects
// with their interfaces 3, 4 and 7 read from "Partlore.cfg", and chip item properties read from
// "ChipProperty.cfg". Every call is appended to the file named by $PARTLORE_LOG when it is set.
#include <strings.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/chip_prop_loader.h"
#include "base/cu_ini_file.h"
#include "base/cu_string_list.h"
#include "base/item_property.h"
#include "base/path_text.h"
#include "base/text_utils.h"
#include "interfaces/partlore.h"
#include "platform/module/module.h"
#include "project/kestrul_info_mgr.h"
#include "project/module_stat_info_interfaces.h"

namespace {

// Answers questions about chips from configuration files through a set of interfaces.
// GetServiceInstance hands out shared objects kept in module-wide maps, while
// CreateServiceInstance makes a service that its caller initializes and releases. A Service loads
// one file and makes Chip objects from its sections; a Chip builds its port, feature and event
// interfaces on first request, and these read the chip's own property object, so they end with the
// chip. Objects with a Release method that deletes them belong to the caller, other returned
// pointers to the object that gave them. The mutex guards the shared maps while GetServiceInstance
// searches or fills them.
std::mutex g_mutex;

// Opens and closes the file on every call, so a line is handed over before the call goes on. It
// must not lock g_mutex, since GetServiceInstance calls it with that mutex held. Callers replace
// null strings before passing them for %s.
void Log(const char* format, ...) {
  const char* path = std::getenv("PARTLORE_LOG");
  if (!path || !*path) return;
  FILE* f = std::fopen(path, "a");
  if (!f) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(f, format, args);
  va_end(args);
  std::fputc('\n', f);
  std::fclose(f);
}

// A snapshot of one port item: everything is copied in the constructor, so the getters do not go
// back to the property.
class PortRange final : public I_ChipPortRange {
 public:
  // Without a "Name" value the item's own name is used. The casts keep only the low 8 bits of the
  // bit numbers and the low 16 bits of the pin numbers, so the figures must fit those widths.
  explicit PortRange(I_ItemProperty* p)
      : m_name(p->GetString("Name") ? p->GetString("Name") : p->GetName()),
        m_firstBit(static_cast<BYTE>(p->GetInt("FirstBit"))),
        m_lastBit(static_cast<BYTE>(p->GetInt("LastBit"))),
        m_firstPin(static_cast<WORD>(p->GetInt("FirstPin"))),
        m_lastPin(static_cast<WORD>(p->GetInt("LastPin"))),
        m_preferred(p->GetBool("Preferred") ? 1 : 0) {}
  ~PortRange() override = default;
  const char* GetName() override { return m_name.c_str(); }
  BYTE GetFirstBit() override { return m_firstBit; }
  BYTE GetLastBit() override { return m_lastBit; }
  WORD GetFirstPin() override { return m_firstPin; }
  WORD GetLastPin() override { return m_lastPin; }
  int IsPreferred() override { return m_preferred; }

 private:
  std::string m_name;
  BYTE m_firstBit, m_lastBit;
  WORD m_firstPin, m_lastPin;
  int m_preferred;
};

// Owns its ranges, which FeatureInfo::Ports appends directly to the public vector. Since the
// vector holds pointers, the address of a range stays the same when the vector grows.
class PortList final : public I_ChipPortList {
 public:
  int GetCount() override { return static_cast<int>(m_ranges.size()); }
  I_ChipPortRange* GetAt(int index) override {
    // An index outside the list gives null, so callers can walk until null or use the count.
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_ranges[static_cast<size_t>(index)].get();
  }
  ~PortList() override = default;
  std::vector<std::unique_ptr<PortRange>> m_ranges;
};

// Copies its values once, like PortRange, but a missing name becomes an empty string, not the
// item's name.
class OptionalFunction final : public I_ChipOptionalFunction {
 public:
  explicit OptionalFunction(I_ItemProperty* p)
      : m_name(p->GetString("Name") ? p->GetString("Name") : ""),
        m_mask(static_cast<DWORD>(p->GetInt("Mask"))),
        m_ram(p->GetInt("RamSize")),
        m_kind(p->GetInt("Kind")) {}
  ~OptionalFunction() override = default;
  const char* GetName() override { return m_name.c_str(); }
  DWORD GetMask() override { return m_mask; }
  int GetRamSize() override { return m_ram; }
  int GetKind() override { return m_kind; }

 private:
  std::string m_name;
  DWORD m_mask;
  int m_ram, m_kind;
};

// Replaces the contents of the list instead of adding to them, so it can be called again on the
// same list. The count starts at 0, so the loop is skipped if the lookup sets none.
void FillList(I_ItemProperty* p, const char* key, C_CUStringList& list) {
  list.RemoveAll();
  int n = 0;
  const char** items = p->GetStringArray(key, &n);
  for (int i = 0; i < n; ++i) list.Add(items[i]);
}

// Made anew for each GetSynthesisLibrary call and owned by the caller. The private destructor
// leaves Release as the way to end it, and the name and output list it returned end with it.
class SynthesisLibrary final : public I_ChipSynthesisLibrary {
 public:
  explicit SynthesisLibrary(I_ItemProperty* p) : m_name(p->GetString("Name") ? p->GetString("Name") : "") {
    FillList(p, "AudioOutputs", m_outputs);
  }
  void Release() override { delete this; }
  const char* GetName() override { return m_name.c_str(); }
  I_CUStringList* GetAudioOutputs() override { return &m_outputs; }

 private:
  ~SynthesisLibrary() override = default;
  std::string m_name;
  C_CUStringList m_outputs;
};

// A library's own extension list where it gives one, else the chip's.
void FillLibraryList(I_ItemProperty* library, I_ItemProperty* chip, const char* key, C_CUStringList& list) {
  // The chip's list goes in first and is replaced as a whole when the library has at least one
  // entry; the two are never merged. A chip list of two extensions and a library list of one leave
  // just the library's one.
  FillList(chip, key, list);
  int n = 0;
  if (library && library->GetStringArray(key, &n) && n > 0) FillList(library, key, list);
}

// The limits of the project's library on the chip; as item information they answer the library's
// extension lists and, from "ChannelTypes" ({"5|2", ...} by speech channel), each channel's type ids.
class SynthesisLimits final : public I_ChipSynthesisLimits {
 public:
  // The channel counts come from the chip even when a library is given; only the event count is
  // raised to at least 0. With a null library the extension lists are the chip's and the channel
  // types stay empty.
  SynthesisLimits(I_ItemProperty* chip, I_ItemProperty* library)
      : m_speech(chip->GetInt("SpeechChannelCount")),
        m_midi(chip->GetInt("MidiChannelCount")),
        m_event(std::max(0, chip->GetInt("EventChannelCount"))) {
    FillLibraryList(library, chip, "SoundExts", m_sound);
    FillLibraryList(library, chip, "MelodyExts", m_melody);
    FillLibraryList(library, chip, "PictureExts", m_picture);
    if (library) FillList(library, "ChannelTypes", m_channelTypes);
  }
  ~SynthesisLimits() override = default;
  int GetSpeechChannelCount() override { return m_speech; }
  int GetMidiChannelCount() override { return m_midi; }
  // On entry *count is the room in ids, on success the number written. "5|2" with room for 4 gives
  // 5 and 2 and a count of 2; with room for 1 it gives 5 and a count of 1. When it returns 0,
  // neither ids nor *count has been changed.
  int GetChannelTypeIds(int channel, DWORD* ids, int* count) override {
    const char* text = m_channelTypes.GetAt(channel);
    if (!text || !ids || !count) return 0;
    int used = 0;
    for (const char* p = text; *p && used < *count;) {
      char* end = nullptr;
      // Base 0 lets the prefix choose the notation: "0x10" is 16 and "010" is 8.
      const long id = std::strtol(p, &end, 0);
      // Text with no number at this point ends the list; without this stop the loop would stay on
      // the same character. "5,2" therefore gives only 5.
      if (end == p) break;
      ids[used++] = static_cast<DWORD>(id);
      p = *end == '|' ? end + 1 : end;
    }
    *count = used;
    return 1;
  }
  I_CUStringList* GetSoundExtensions() override { return &m_sound; }
  I_CUStringList* GetMelodyExtensions() override { return &m_melody; }
  I_CUStringList* GetPictureExtensions() override { return &m_picture; }
  int GetEventChannelCount() override { return m_event; }

 private:
  int m_speech, m_midi, m_event;
  C_CUStringList m_sound, m_melody, m_picture, m_channelTypes;
};

// Keeps three lists of its own, filled from the ones passed in. GetItemView passes lists that are
// local to its call, so the view must not hold references to them. The caller ends it with
// Release.
class ItemView final : public I_ChipItemView {
 public:
  ItemView(C_CUStringList& s, C_CUStringList& m, C_CUStringList& p) {
    m_sound.CopyFrom(&s);
    m_melody.CopyFrom(&m);
    m_picture.CopyFrom(&p);
  }
  void Release() override { delete this; }
  I_CUStringList* GetSoundExtensions() override { return &m_sound; }
  I_CUStringList* GetMelodyExtensions() override { return &m_melody; }
  I_CUStringList* GetPictureExtensions() override { return &m_picture; }

 private:
  ~ItemView() override = default;
  C_CUStringList m_sound, m_melody, m_picture;
};

// Reads the property on every call and stores nothing but the pointer to it, which it does not
// own. FeatureInfo keeps these objects, so callers do not release them.
class LibraryInfo final : public I_ChipLibraryInfo {
 public:
  explicit LibraryInfo(I_ItemProperty* p) : m_p(p) {}
  ~LibraryInfo() override = default;
  const char* GetName() override { return Text("Name"); }
  int GetSpeechChannelNum() override { return Int("SpeechChannelNum"); }
  int GetMelodyPolyphonyNum() override { return Int("MelodyPolyphonyNum"); }
  const char* GetAliasName() override { return Text("AliasName"); }
  int GetFlags() override { return Int("Flags"); }
  int GetProjectRam() override { return Int("ProjectRam"); }
  int GetRamSize() override { return Int("RamSize"); }
  int GetStackRam() override { return Int("StackRam"); }

 private:
  // Callers get an empty string in place of null, so the text getters can be used without a check.
  const char* Text(const char* key) {
    const char* v = m_p->GetString(key);
    return v ? v : "";
  }
  // Negative figures are reported as 0, so sums of RAM sizes are not lowered by them.
  int Int(const char* key) {
    int v = m_p->GetInt(key);
    return v < 0 ? 0 : v;
  }
  I_ItemProperty* m_p;
};

class RamBank final : public I_ChipRamBank {
 public:
  explicit RamBank(I_ItemProperty* p) : m_id(p->GetInt("Id")), m_first(p->GetInt("First")), m_last(p->GetInt("Last")) {}
  ~RamBank() override = default;
  int GetId() override { return m_id; }
  int GetFirst() override { return m_first; }
  int GetLast() override { return m_last; }

 private:
  int m_id, m_first, m_last;
};

// Built the same way as PortList: it owns the banks, is filled directly by GetRamLocationTable,
// and answers null outside its range.
class RamBankList final : public I_ChipRamBankList {
 public:
  ~RamBankList() override = default;
  int GetCount() override { return static_cast<int>(m_banks.size()); }
  I_ChipRamBank* GetAt(int index) override {
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_banks[static_cast<size_t>(index)].get();
  }
  std::vector<std::unique_ptr<RamBank>> m_banks;
};

class Chip;

// The pin counts, keypad sizes and debounce texts are read once in the constructor, while the
// other figures are looked up in the property on every call. The property is the Chip's and must
// outlive this object.
class PortInfo final : public I_ChipPortInfo {
 public:
  explicit PortInfo(I_ItemProperty* p) : m_p(p) {
    int n = 0;
    const int* counts = p->GetIntArray("PortPinCounts", &n);
    // Always fills all three counts: a list of 16 and 8 gives 16, 8 and 0, and entries after the
    // third are ignored.
    for (int i = 0; i < 3; ++i) m_counts[i] = i < n ? counts[i] : 0;
    const char** sizes = p->GetStringArray("KeypadSizes", &n);
    for (int i = 0; i < n; ++i) {
      int a = 0, b = 0;
      // "4x8" becomes 4 inputs and 8 outputs. An entry that does not give two numbers is left out,
      // so the keypad index counts only the entries that were understood.
      if (std::sscanf(sizes[i], "%dx%d", &a, &b) == 2) m_keypads.emplace_back(a, b);
    }
    FillList(p, "KeyDebounce", m_keyDebounce);
    FillList(p, "Debounce", m_debounce);
  }
  ~PortInfo() override = default;
  int GetPortPinCount0() override { return m_counts[0]; }
  int GetPortPinCount1() override { return m_counts[1]; }
  int GetPortPinCount2() override { return m_counts[2]; }
  int GetGroupSize() override { return m_p->GetInt("GroupSize"); }
  int GetOutputGroupSize() override { return m_p->GetInt("OutputGroupSize"); }
  int GetIoPinCount() override { return m_p->GetInt("IoPinCount"); }
  int GetMaxKeyInputs() override { return m_p->GetInt("MaxKeyInputs"); }
  int GetMaxKeyOutputs() override { return m_p->GetInt("MaxKeyOutputs"); }
  int HasKeypadSizeList() override { return m_keypads.empty() ? 0 : 1; }
  int GetKeypadSizeCount() override { return static_cast<int>(m_keypads.size()); }
  // Either output pointer may be null. With a bad index both are left as they were.
  int GetKeypadSize(int index, int* inputs, int* outputs) override {
    if (index < 0 || index >= GetKeypadSizeCount()) return 0;
    if (inputs) *inputs = m_keypads[static_cast<size_t>(index)].first;
    if (outputs) *outputs = m_keypads[static_cast<size_t>(index)].second;
    return 1;
  }
  int GetKeyDebounceCount() override { return m_keyDebounce.GetCount(); }
  int GetKeyDebounce(int index, const char** text) override { return Choice(m_keyDebounce, index, text); }
  int GetDebounceCount() override { return m_debounce.GetCount(); }
  int GetDebounce(int index, const char** text) override { return Choice(m_debounce, index, text); }

 private:
  // Shared by both debounce lists. The text still belongs to the list, and *text is written only
  // when the entry exists.
  static int Choice(C_CUStringList& l, int index, const char** text) {
    const char* t = l.GetAt(index);
    if (!t) return 0;
    if (text) *text = t;
    return 1;
  }
  I_ItemProperty* m_p;
  int m_counts[3];
  std::vector<std::pair<int, int>> m_keypads;
  C_CUStringList m_keyDebounce, m_debounce;
};

// Serves most of a chip's figures and lists. Fixed lists are filled in the constructor; port
// lists, limits, library records and RAM banks are built on first use and then kept, so the
// pointers to them stay valid as long as this object. GetItemView and GetSynthesisLibrary are
// different: they return new objects that the caller must release.
class FeatureInfo final : public I_ChipFeatureInfo {
 public:
  explicit FeatureInfo(I_ItemProperty* p) : m_p(p) {
    FillList(p, "SoundExts", m_sound);
    FillList(p, "MelodyExts", m_melody);
    FillList(p, "PictureExts", m_picture);
    FillList(p, "AudioOutputs", m_audio);
    FillList(p, "ResourceFileTypes", m_types);
    FillList(p, "SpeechChannels", m_speech);
    FillList(p, "MidiChannels", m_midi);
    int n = 0;
    I_ItemProperty** libs = p->GetItemArray("SynthesisLibraries", &n);
    // A library without a name still adds an empty entry, so positions in this list match those in
    // "SynthesisLibraries".
    for (int i = 0; i < n; ++i) m_libraries.Add(libs[i]->GetString("Name") ? libs[i]->GetString("Name") : "");
    I_ItemProperty** funcs = p->GetItemArray("OptionalFunctions", &n);
    for (int i = 0; i < n; ++i) m_functions.emplace_back(new OptionalFunction(funcs[i]));
  }
  ~FeatureInfo() override = default;

  int GetRamSize() override { return m_p->GetInt("RamSize"); }
  int GetDefaultEventCount() override { return m_p->GetInt("DefaultEventCount"); }
  int GetMaxEventCount() override { return m_p->GetInt("MaxEventCount"); }
  // Read as text so that a missing value, reported as -1, can be told from a written 0.
  int GetDefaultInstrumentCount() override {
    const char* v = m_p->GetString("DefaultInstrumentCount");
    return v ? std::atoi(v) : -1;
  }
  int GetMaxInstrumentCount() override { return m_p->GetInt("MaxInstrumentCount"); }
  // Passes the property's answer on as it is, so unlike the getters built on Text it can give
  // null.
  const char* GetModePinText() override { return m_p->GetString("ModePinText"); }
  I_CUStringList* GetSoundExtensions() override { return &m_sound; }
  I_CUStringList* GetMelodyExtensions() override { return &m_melody; }
  I_CUStringList* GetPictureExtensions() override { return &m_picture; }
  // The item information names a synthesis library: its own lists, where it gives them.
  I_ChipItemView* GetItemView(void* itemInformation) override {
    // The untyped pointer is read as a C string, so callers must pass a library name or null. Null
    // gives a view of the chip's own lists, and a name the chip does not list gives no view.
    const char* name = static_cast<const char*>(itemInformation);
    if (!name) return new ItemView(m_sound, m_melody, m_picture);
    I_ItemProperty* library = LibraryItem(name);
    if (!library) return nullptr;
    C_CUStringList sound, melody, picture;
    FillLibraryList(library, m_p, "SoundExts", sound);
    FillLibraryList(library, m_p, "MelodyExts", melody);
    FillLibraryList(library, m_p, "PictureExts", picture);
    return new ItemView(sound, melody, picture);
  }
  int GetEquationValue() override { return m_p->GetInt("EquationValue"); }
  int GetVolumeRange(int* minimum, int* maximum) override {
    if (minimum) *minimum = m_p->GetInt("VolumeMin");
    if (maximum) *maximum = m_p->GetInt("VolumeMax");
    return 1;
  }
  I_ChipPortList* GetKeyMatrixPorts() override { return Ports("KeyMatrixPorts"); }
  I_ChipPortList* GetInputPorts() override { return Ports("InputPorts"); }
  // Null when the chip has no such item. Otherwise the range is made once and the same pointer is
  // returned on later calls.
  I_ChipPortRange* GetIrTxPort() override {
    I_ItemProperty* item = m_p->GetItem("IrTxPort");
    if (!item->Exists()) return nullptr;
    if (!m_irTx) m_irTx.reset(new PortRange(item));
    return m_irTx.get();
  }
  I_ChipPortList* GetKeyInputPorts() override { return Ports("KeyInputPorts"); }
  I_ChipPortList* GetKeyOutputPorts() override { return Ports("KeyOutputPorts"); }
  I_ChipPortList* GetAdcPorts() override { return Ports("AdcPorts"); }
  I_ChipPortList* GetTriggerPorts() override { return Ports("TriggerPorts"); }
  I_ChipPortList* GetOutputPorts() override { return Ports("OutputPorts"); }
  I_ChipPortList* GetIoPortRanges() override { return Ports("IoPortRanges"); }
  I_CUStringList* GetSynthesisLibraries() override { return &m_libraries; }
  // The name must match exactly, including case, whereas LibraryItem ignores case.
  I_ChipSynthesisLibrary* GetSynthesisLibrary(const char* name) override {
    int n = 0;
    I_ItemProperty** libs = m_p->GetItemArray("SynthesisLibraries", &n);
    for (int i = 0; i < n; ++i) {
      const char* ln = libs[i]->GetString("Name");
      if (ln && name && std::string(ln) == name) return new SynthesisLibrary(libs[i]);
    }
    return nullptr;
  }
  I_CUStringList* GetAudioOutputs() override { return &m_audio; }
  // The position of the name in "AudioOutputs" picks the entry of "AudioOutputValues": with values
  // 3 and 7, the second output gives 7. A name that is not found, or one beyond the end of the
  // values, returns 0 and leaves *value alone.
  int GetAudioOutputValue(const char* name, int* value) override {
    int index = FindInStringList(name, &m_audio);
    int n = 0;
    const int* values = m_p->GetIntArray("AudioOutputValues", &n);
    if (index < 0 || index >= n) return 0;
    if (value) *value = values[index];
    return 1;
  }
  int GetOptionalFunctionCount() override { return static_cast<int>(m_functions.size()); }
  I_ChipOptionalFunction* GetOptionalFunction(int index) override {
    if (index < 0 || index >= GetOptionalFunctionCount()) return nullptr;
    return m_functions[static_cast<size_t>(index)].get();
  }
  I_CUStringList* GetResourceFileTypes() override { return &m_types; }
  DWORD GetBankSwitchValue() override { return static_cast<DWORD>(m_p->GetInt("BankSwitchValue")); }
  I_CUStringList* GetSpeechChannels() override { return &m_speech; }
  I_CUStringList* GetMidiChannels() override { return &m_midi; }
  // The limits of the project's library (its script information's library, else the chip's
  // "ProjectLibrary"); a library the chip does not list gives the chip's own lists.
  I_ChipSynthesisLimits* GetSynthesisLimits(void* projectStatistics) override {
    // The project's library is asked for first; the chip's "ProjectLibrary" is used only when the
    // project is null, has no such part or names no library.
    std::string name;
    void* part = nullptr;
    auto* project = static_cast<I_ModuleStatInfoMgr*>(projectStatistics);
    if (project && project->QueryPart(kPartKestrulInfo, &part) && part)
      if (const char* library = static_cast<I_KestrulInfoMgr*>(part)->GetSynthesisLibrary()) name = library;
    if (name.empty()) name = Text("ProjectLibrary");
    // One set of limits is kept per name as spelled, with the empty name standing for the chip's
    // own lists. The returned pointer stays good when other names are added later.
    auto& kept = m_limits[name];
    if (!kept) kept.reset(new SynthesisLimits(m_p, name.empty() ? nullptr : LibraryItem(name.c_str())));
    return kept.get();
  }
  const char* GetDefaultSpeechChannel() override { return Text("DefaultSpeechChannel"); }
  const char* GetDefaultMidiChannel() override { return Text("DefaultMidiChannel"); }
  const char* GetEquationParserFile() override { return Text("EquationParser"); }
  I_ChipPortList* GetLibraryPinRanges() override { return PortsOrNull("LibraryPinRanges"); }
  I_ChipPortList* GetFixedPinRanges() override { return PortsOrNull("FixedPinRanges"); }
  I_ChipPortList* GetProjectPinRanges() override { return PortsOrNull("ProjectPinRanges"); }

  int GetRandomRangeRam() override { return Figure("RandomRangeRam"); }
  // Compares with case, like GetSynthesisLibrary, but the result is a kept object that the caller
  // must not release.
  I_ChipLibraryInfo* FindLibrary(const char* name) override {
    if (!name) return nullptr;
    int n = 0;
    I_ItemProperty** libs = m_p->GetItemArray("SynthesisLibraries", &n);
    for (int i = 0; i < n; ++i) {
      const char* ln = libs[i]->GetString("Name");
      if (ln && std::string(ln) == name) return Library(libs[i]);
    }
    return nullptr;
  }
  // The table is built on the first call. A chip without banks gives null, and nothing is kept for
  // it.
  I_ChipRamBankList* GetRamLocationTable() override {
    if (!m_banks) {
      int n = 0;
      I_ItemProperty** items = m_p->GetItemArray("RamBanks", &n);
      if (n <= 0) return nullptr;
      m_banks.reset(new RamBankList);
      for (int i = 0; i < n; ++i) m_banks->m_banks.emplace_back(new RamBank(items[i]));
    }
    return m_banks.get();
  }
  // Both outputs are written even on failure, with 0 for a missing part: a list holding only 3
  // gives bank 3, address 0 and the result 0.
  int GetStackLocation(int* bank, int* address) override {
    int n = 0;
    const int* v = m_p->GetIntArray("StackLocation", &n);
    if (bank) *bank = n > 0 ? v[0] : 0;
    if (address) *address = n > 1 ? v[1] : 0;
    return n >= 2 ? 1 : 0;
  }
  // A negative "TotalRam" counts as not given, and "RamSize" takes its place; a written 0 is kept.
  int GetTotalRam() override {
    int v = m_p->GetInt("TotalRam");
    return v >= 0 ? v : m_p->GetInt("RamSize");
  }
  int GetPinBaseRam() override { return Figure("PinBaseRam"); }
  int GetPinTriggerRam() override { return Figure("PinTriggerRam"); }
  int GetKeyInputPortTriggerRam() override { return Figure("KeyInputPortTriggerRam"); }
  int GetKeyOutputPortTriggerRam() override { return Figure("KeyOutputPortTriggerRam"); }
  int GetKeyMatrixRam() override { return Figure("KeyMatrixRam"); }
  int GetKeyOutputRam() override { return Figure("KeyOutputRam"); }
  // The stand-in does not read the project: the project's library is the one the chip names.
  I_ChipLibraryInfo* GetProjectLibrary(void* projectInformation) override {
    (void)projectInformation;
    const char* name = m_p->GetString("ProjectLibrary");
    return name && *name ? FindLibrary(name) : nullptr;
  }
  const char* GetKeyNamePrefix() override { return Text("KeyNamePrefix"); }
  const char* GetTriggerNamePrefix() override { return Text("TriggerNamePrefix"); }
  const char* GetModeNamePrefix() override { return Text("ModeNamePrefix"); }
  const char* GetOutputNamePrefix() override { return Text("OutputNamePrefix"); }
  const char* GetSpeakerTypeName(int type) override {
    // The list is emptied and refilled on each call, so treat the returned text as valid only
    // until the next one.
    FillList(m_p, "SpeakerTypeNames", m_speakerTypes);
    const char* v = m_speakerTypes.GetAt(type);
    return v ? v : "";
  }
  int GetVolumeLevelRange(int* first, int* last) override {
    int n = 0;
    const int* v = m_p->GetIntArray("VolumeLevelRange", &n);
    // Both ends are needed. With fewer than two values nothing is written, while GetVolumeRange
    // writes its outputs and returns 1 every time.
    if (n < 2) return 0;
    if (first) *first = v[0];
    if (last) *last = v[1];
    return 1;
  }

 private:
  const char* Text(const char* key) {
    const char* v = m_p->GetString(key);
    return v ? v : "";
  }
  // Builds the list for a key once and keeps it, even when it is empty, so the result is never
  // null. PortsOrNull is for getters whose callers expect null for an empty list.
  PortList* Ports(const char* key) {
    auto it = m_ports.find(key);
    if (it != m_ports.end()) return it->second.get();
    auto* list = new PortList;
    int n = 0;
    I_ItemProperty** items = m_p->GetItemArray(key, &n);
    for (int i = 0; i < n; ++i) list->m_ranges.emplace_back(new PortRange(items[i]));
    // From here the map owns the list; the plain pointer returned below is only borrowed.
    m_ports[key].reset(list);
    return list;
  }
  // Turns a negative figure into 0, so these RAM getters never report a negative size.
  int Figure(const char* key) {
    int v = m_p->GetInt(key);
    return v < 0 ? 0 : v;
  }
  LibraryInfo* Library(I_ItemProperty* item) {
    // Keyed by the item's address, so repeated searches for one library share a record as long as
    // the property returns the same item objects.
    auto& kept = m_libraryInfos[item];
    if (!kept) kept.reset(new LibraryInfo(item));
    return kept.get();
  }
  // The library item of that name (its file name, without regard to case).
  I_ItemProperty* LibraryItem(const char* name) {
    int n = 0;
    I_ItemProperty** libs = m_p->GetItemArray("SynthesisLibraries", &n);
    for (int i = 0; i < n; ++i) {
      const char* ln = libs[i]->GetString("Name");
      // The first match in file order wins when two libraries differ only in case.
      if (ln && strcasecmp(ln, name) == 0) return libs[i];
    }
    return nullptr;
  }
  I_ChipPortList* PortsOrNull(const char* key) {
    PortList* l = Ports(key);
    return l->GetCount() ? l : nullptr;
  }
  // Points to the property inside the owning Chip and is not deleted here.
  I_ItemProperty* m_p;
  C_CUStringList m_sound, m_melody, m_picture, m_audio, m_types, m_speech, m_midi, m_libraries;
  std::vector<std::unique_ptr<OptionalFunction>> m_functions;
  std::map<std::string, std::unique_ptr<PortList>> m_ports;
  std::unique_ptr<PortRange> m_irTx;
  std::map<std::string, std::unique_ptr<SynthesisLimits>> m_limits;
  std::map<I_ItemProperty*, std::unique_ptr<LibraryInfo>> m_libraryInfos;
  std::unique_ptr<RamBankList> m_banks;
  C_CUStringList m_speakerTypes;
};

// Only the channel list is read in advance; the two texts are looked up on each call and come back
// empty, not null, when missing.
class EventInfo final : public I_ChipEventInfo {
 public:
  explicit EventInfo(I_ItemProperty* p) : m_p(p) { FillList(p, "EventChannels", m_channels); }
  ~EventInfo() override = default;
  const char* GetText() override {
    const char* v = m_p->GetString("EventText");
    return v ? v : "";
  }
  I_CUStringList* GetEventChannels() override { return &m_channels; }
  const char* GetDefaultEventChannel() override {
    const char* v = m_p->GetString("DefaultEventChannel");
    return v ? v : "";
  }

 private:
  I_ItemProperty* m_p;
  C_CUStringList m_channels;
};

// One chip section of the configuration. It owns its property and the three interfaces built on
// it, but not the store, which belongs to the Service that made the chip; release the chip before
// that service goes or loads another file.
class Chip final : public I_ChipObject {
 public:
  Chip(I_CUIniFile* store, const char* name) : m_prop(store, name), m_name(name) {}
  void Release() override {
    // Logged before the delete, because the name is gone afterwards. Any interface obtained from
    // QueryInterface becomes invalid here too.
    Log("chip release %s", m_name.c_str());
    delete this;
  }
  // Interfaces are not reference counted: asking twice returns the same object, and there is
  // nothing to release. An unknown id returns 0 with *out set to null.
  int QueryInterface(int id, void** out) override {
    if (!out) return 0;
    *out = nullptr;
    switch (id) {
      case kChipPortInfo:
        // Built on first request. The result is cast to the interface type before it is stored as
        // an untyped pointer, so that the caller's cast back from void* reaches the right base.
        if (!m_port) m_port.reset(new PortInfo(&m_prop));
        *out = static_cast<I_ChipPortInfo*>(m_port.get());
        return 1;
      case kChipFeatureInfo:
        if (!m_feature) m_feature.reset(new FeatureInfo(&m_prop));
        *out = static_cast<I_ChipFeatureInfo*>(m_feature.get());
        return 1;
      case kChipEventInfo:
        if (!m_event) m_event.reset(new EventInfo(&m_prop));
        *out = static_cast<I_ChipEventInfo*>(m_event.get());
        return 1;
      default:
        return 0;
    }
  }
  const char* GetName() override { return m_name.c_str(); }
  // Follows the same rule as GetStackLocation: missing parts are written as 0, and 1 is returned
  // only when both are present.
  int GetProgramStart(int* bank, int* offset) override {
    int n = 0;
    const int* v = m_prop.GetIntArray("ProgramStart", &n);
    if (bank) *bank = n > 0 ? v[0] : 0;
    if (offset) *offset = n > 1 ? v[1] : 0;
    return n >= 2 ? 1 : 0;
  }
  int HasExternalFolder() override { return m_prop.GetBool("ExternalFolder") ? 1 : 0; }
  int GetChipId() override { return m_prop.GetInt("ChipItemID"); }
  int GetRomSize() override { return m_prop.GetInt("RomSize"); }

 private:
  ~Chip() override = default;
  // Declared before the interfaces because members are destroyed in reverse order, so the objects
  // holding its address go first.
  C_ItemProperty m_prop;
  std::string m_name;
  std::unique_ptr<PortInfo> m_port;
  std::unique_ptr<FeatureInfo> m_feature;
  std::unique_ptr<EventInfo> m_event;
};

// "[Info:<name>]": Count, and for a synthesis library Polyphony, Formats (format names separated by
// commas), RamBefore, RamAfter, Stack and Capability.
class InfoObject final : public I_ChipInfoObject {
 public:
  // Missing figures default to 0, so a section with just a Count is complete. Everything is
  // copied, so the object no longer needs the store once built.
  InfoObject(C_CUIniFile* store, const char* section)
      : m_count(store->GetInt(section, "Count", 0)),
        m_polyphony(store->GetInt(section, "Polyphony", 0)),
        m_ramBefore(store->GetInt(section, "RamBefore", 0)),
        m_ramAfter(store->GetInt(section, "RamAfter", 0)),
        m_stack(store->GetInt(section, "Stack", 0)),
        m_capability(store->GetInt(section, "Capability", 0)) {
    const char* formats = store->GetString(section, "Formats", 0, 0);
    std::string all = formats ? formats : "";
    size_t at = 0;
    // Splits at commas, trims each name and drops blank ones: "a, b,,c" gives a, b and c. The
    // position may equal the length after a trailing comma, where substr still works and gives an
    // empty name.
    while (at <= all.size() && !all.empty()) {
      size_t comma = all.find(',', at);
      const std::string name =
          cu_text::Trimmed(all.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
      if (!name.empty()) m_formats.Add(name.c_str());
      if (comma == std::string::npos) break;
      at = comma + 1;
    }
  }
  int GetCount() override { return m_count; }
  void Release() override { delete this; }
  // Null instead of an empty list tells the caller that no formats were given.
  I_CUStringList* GetFormatNames() override { return m_formats.GetCount() ? &m_formats : nullptr; }
  int GetRamBeforeUser() override { return m_ramBefore; }
  int GetRamAfterUser() override { return m_ramAfter; }
  int GetStackRam() override { return m_stack; }
  int GetCapability() override { return m_capability; }
  int GetPolyphony() override { return m_polyphony; }

 private:
  ~InfoObject() override = default;
  int m_count, m_polyphony, m_ramBefore, m_ramAfter, m_stack, m_capability;
  C_CUStringList m_formats;
};

// The same class serves two lifetimes. A service from CreateServiceInstance deletes itself on
// Release; one from GetServiceInstance is owned by g_services, so its Release only writes a log
// line and the pointer stays usable for other callers.
class Service final : public I_ChipInfoService {
 public:
  explicit Service(bool created) : m_created(created) {}
  int GetVersion() override { return 1; }
  void Release() override {
    Log("service release");
    if (m_created) delete this;
  }
  int Initialize(const char* configPath) override {
    Log("service initialize %s", configPath ? configPath : "");
    // Replaces any earlier store, so chips made from the old one must be released first.
    m_store.reset(new C_CUIniFile(configPath));
    return m_store->Load() ? 1 : 0;
  }
  I_ChipObject* GetChip(const char* chipName) override {
    Log("chip %s", chipName ? chipName : "");
    // A section without keys counts as an unknown chip, as does any name before Initialize has
    // been called.
    if (!m_store || !chipName || m_store->GetKeyCount(chipName) <= 0) return nullptr;
    return new Chip(m_store.get(), chipName);
  }
  // "CompatibleChips<kind>": the chip's list of chips of that kind.
  int GetCompatibleChips(const char* chipName, int kind, I_CUStringList* out) override {
    Log("compatible %s %d", chipName ? chipName : "", kind);
    if (!m_store || !chipName || !out || m_store->GetKeyCount(chipName) <= 0) return 0;
    // A temporary property is enough here, because the names go into the caller's list before it
    // ends.
    C_ItemProperty chip(m_store.get(), chipName);
    C_CUStringList names;
    // Kind 2 reads the key "CompatibleChips2". A known chip without that list still returns 1 and
    // adds no names.
    FillList(&chip, ("CompatibleChips" + std::to_string(kind)).c_str(), names);
    out->Append(&names);
    return 1;
  }
  I_ChipInfoObject* GetInfoObject(const char* name) override {
    if (!m_store || !name) return nullptr;
    std::string section = std::string("Info:") + name;
    // The section is checked first, so a null result means the name is unknown; otherwise the
    // caller gets a new object to release.
    if (m_store->GetKeyCount(section.c_str()) <= 0) return nullptr;
    return new InfoObject(m_store.get(), section.c_str());
  }
  ~Service() override = default;

 private:
  bool m_created;
  std::unique_ptr<C_CUIniFile> m_store;
};

// Kind 10: part numbers of a chip group from "[ChipGroup:<group>] Parts", and the body of a part
// from "[Part:<part>] Body", both read from the "Partlore.cfg" beside the module.
class ChipSelectService final : public I_ChipSelectService {
 public:
  // Must succeed before the other methods are used, since they read the store without checking for
  // it. GetServiceInstance keeps the service only after that.
  bool Load() {
    std::string folder = sys::ModuleFolder(sys::CurrentModule());
    m_store.reset(new C_CUIniFile((folder + "/" + kChipInfoConfigName).c_str()));
    return m_store->Load();
  }
  const char** GetPartNumbers(const char* groupName, int* count) override {
    Log("select parts %s", groupName ? groupName : "");
    // Set first, so that every early return leaves the count at 0.
    if (count) *count = 0;
    if (!groupName) return nullptr;
    std::string section = std::string("ChipGroup:") + groupName;
    if (m_store->GetKeyCount(section.c_str()) <= 0) return nullptr;
    // Reached only for sections that exist, so unknown groups do not fill the map. The returned
    // array belongs to the property kept here, which is why it is not a local.
    auto& prop = m_groups[section];
    if (!prop) prop.reset(new C_ItemProperty(m_store.get(), section.c_str()));
    int n = 0;
    const char** parts = prop->GetStringArray("Parts", &n);
    if (count) *count = n;
    return n > 0 ? parts : nullptr;
  }
  const char* GetBodyName(const char* partNumber) override {
    Log("select body %s", partNumber ? partNumber : "");
    if (!partNumber) return nullptr;
    std::string section = std::string("Part:") + partNumber;
    if (m_store->GetKeyCount(section.c_str()) <= 0) return nullptr;
    const char* body = m_store->GetString(section.c_str(), "Body", 0, 0);
    if (!body) return nullptr;
    // The text is copied into the map so that the returned pointer does not depend on the store's
    // own buffer; map entries keep their address when others are added.
    std::string& kept = m_bodies[partNumber];
    kept = body;
    return kept.c_str();
  }
  // The reverse of GetBodyName: walks the sections in order and returns the first part whose body
  // equals the text without regard to case.
  const char* GetPartName(const char* chipText) override {
    Log("select part %s", chipText ? chipText : "");
    if (!chipText) return nullptr;
    for (int i = 0; i < m_store->GetSectionCount(); ++i) {
      const char* section = m_store->GetSectionName(i);
      if (!section || std::strncmp(section, "Part:", 5) != 0) continue;
      const char* body = m_store->GetString(section, "Body", 0, 0);
      if (body && strcasecmp(body, chipText) == 0) {
        std::string& kept = m_parts[chipText];
        // Skips the 5 characters of "Part:", so "Part:X100" gives "X100".
        kept = section + 5;
        return kept.c_str();
      }
    }
    return nullptr;
  }
  ~ChipSelectService() override = default;

 private:
  std::map<std::string, std::string> m_parts;
  // Declared before m_groups so that the properties built on the store are destroyed before it.
  std::unique_ptr<C_CUIniFile> m_store;
  std::map<std::string, std::unique_ptr<C_ItemProperty>> m_groups;
  std::map<std::string, std::string> m_bodies;
};

// Objects handed out by GetServiceInstance belong to the module and live until it is unloaded.
std::map<std::string, std::unique_ptr<Service>> g_services;
// One loaded file per path, shared by all items read from it. It stands before g_items so that the
// items are destroyed first at unload.
std::map<std::string, std::unique_ptr<C_CUIniFile>> g_propertyFiles;
// Keyed by path, "|" and item name, so items of the same name in different files stay apart.
std::map<std::string, std::unique_ptr<C_ItemProperty>> g_items;
std::unique_ptr<ChipSelectService> g_chipSelect;

}  // namespace

// Returns 1 with *out set, or 0 with *out null. The pointers remain the module's, so the caller
// does not delete them. A kind that is not handled, or the item kind without a name, ends in the
// final return 0.
TOOLSET_EXPORT int GetServiceInstance(int kind, const char* configPath, const char* name, void** out) {
  // No exception may leave an exported function, whose callers see only the 0 or 1 result.
  try {
    if (!out) return 0;
    *out = nullptr;
    std::lock_guard<std::mutex> lock(g_mutex);
    std::string path = configPath ? configPath : "";
    Log("GetServiceInstance %d %s %s", kind, path.c_str(), name ? name : "(null)");
    if (kind == kServiceChipInfo) {
      // The variable only has to exist; even an empty value makes this kind fail.
      if (std::getenv("PARTLORE_REFUSE_KIND8")) return 0;
      // One service per path as spelled, so a second call with the same path gets the loaded one
      // back without reading the file again.
      auto& s = g_services[path];
      if (!s) {
        s.reset(new Service(false));
        if (!s->Initialize(path.c_str())) {
          // The lookup above has already added an empty entry; removing it lets a later call try
          // again. The reference s is dead from here on.
          g_services.erase(path);
          return 0;
        }
      }
      *out = static_cast<I_ChipInfoService*>(s.get());
      return 1;
    }
    if (kind == kServiceChipSelect) {
      if (!g_chipSelect) {
        // Held locally until the load succeeds, so a failure leaves g_chipSelect empty and the
        // next call retries. The path argument plays no part for this kind.
        std::unique_ptr<ChipSelectService> service(new ChipSelectService);
        if (!service->Load()) return 0;
        g_chipSelect = std::move(service);
      }
      *out = static_cast<I_ChipSelectService*>(g_chipSelect.get());
      return 1;
    }
    if (kind == kServiceItemProperty && name) {
      auto& file = g_propertyFiles[path];
      if (!file) {
        file.reset(new C_CUIniFile(path.c_str()));
        if (!file->Load()) {
          // As with the services, a file that failed to load leaves no entry behind.
          g_propertyFiles.erase(path);
          return 0;
        }
      }
      std::string key = path + "|" + name;
      auto& item = g_items[key];
      if (!item) item.reset(new C_ItemProperty(file.get(), name));
      // A missing item stays in the map, but this test runs on every call, so it is never handed
      // out.
      if (!item->Exists()) return 0;
      *out = static_cast<I_ItemProperty*>(item.get());
      return 1;
    }
    return 0;
  } catch (...) {
    return 0;
  }
}

// The new service has no store yet: the caller must call Initialize before GetChip gives anything,
// and Release when done. No lock is taken, because the shared maps are not touched.
TOOLSET_EXPORT int CreateServiceInstance(int kind, void** out) {
  try {
    if (!out) return 0;
    *out = nullptr;
    Log("CreateServiceInstance %d", kind);
    if (kind != kCreateChipInfoService) return 0;
    *out = static_cast<I_ChipInfoService*>(new Service(true));
    return 1;
  } catch (...) {
    return 0;
  }
}
