// C_GenSentenceListK720: sentence entries (sounds, silences, MIDI melodies) and the EVP address table.
#include "builder/gen_sentence_list.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <set>

#include "audio/resource_type.h"
#include "base/chip_info_loader.h"
#include "base/chip_prop_loader.h"
#include "base/messages.h"
#include "base/module_helpers.h"
#include "builder/build_base.h"
#include "builder/build_util.h"
#include "project/kestrul_extend_info_mgr.h"
#include "project/kestrul_info_mgr.h"
#include "project/module_stat_info_interfaces.h"
#include "project/synth_lib_config_info_mgr.h"
#include "resources/convert_to_file.h"
#include "resources/equation_mgr.h"

namespace {

// Builds the sentence-list object: each sentence becomes a section whose entries hold play
// settings and address bytes of the resource to play, followed by one closing word.
// GenerateSentenceList first parses the sentences and checks their items against the project
// statistics, then starts a new writer and lets WriteSentence parse again and pick WriteSoundEntry
// or WriteMidiEntry by resource type. Init sets m_endAddress beforehand, which fixes the entry
// length at 5 or 8 words and so the offset of each later address. Both passes take their labels
// from NameItem and SentenceLabel. WriteEvpAddrTable works apart from this, on a writer its caller
// supplies.
typedef int (*PFN_VIdaGetMidiInfo)(const char* file, int* record);

// The cast to unsigned char matters: std::toupper is undefined for negative values other than EOF,
// and a plain char may be negative above 0x7F.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

I_PrjStatResUIDInfo* InfoOf(I_PrjStatResInfo* r) {
  void* p = nullptr;
  return r && r->QueryInfo(kStatInfo, &p) ? static_cast<I_PrjStatResUIDInfo*>(p) : nullptr;
}

// One 16-bit word, low byte first.
int PutWord(C_ConvertToFile* w, unsigned value) {
  uint8_t b[2] = {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF)};
  return w->WriteData(b, 2, 2);
}

// A word whose low byte the linker fills with one byte of a label's address.
int PutAddressWord(C_ConvertToFile* w, const char* section, const std::string& label, int part, int offset) {
  // The address byte has to go out before the zero, since it is the low half of the word. The
  // offset counts words from the start of the section, not bytes.
  if (!w->WriteAddressByte(section, label.c_str(), part, static_cast<uint32_t>(offset))) return 0;
  const uint8_t zero = 0;
  return w->WriteData(&zero, 1, 1);
}

// The comparison is exact, so texts that differ only in case are both kept. A null list is
// ignored.
void AddUnique(I_CUStringList* list, const std::string& text) {
  if (!list) return;
  for (int i = 0; i < list->GetCount(); ++i)
    if (list->GetAt(i) && text == list->GetAt(i)) return;
  list->Add(text.c_str());
}

// Types 9 and 11 are left out because WriteSentence handles them by their own tests; 45 is left
// out too, so it gets no entry there.
bool IsSoundListType(int t) {
  switch (t) {
    case 43: case 44: case 49: case 53: case 56: case 57: case 58: case 59:
      return true;
    default:
      return false;
  }
}

// Null means that no format name is recorded. Type 59 counts as a sound but has no name here, so
// only its rate and channel reach the configuration.
const char* FormatNameOfType(int t) {
  switch (t) {
    case 0: return "Unknown";
    case 43: case 53: return "MPM";
    case 44: case 57: return "PCM";
    case 45: return "EVO";
    case 49: case 58: return "PCR";
    case 56: return "QM4";
    default: return nullptr;
  }
}

// Parsed lists are given back through Release, not delete. Holding them in ItemListPtr covers the
// early returns in the writing methods.
struct ItemListRelease {
  void operator()(I_EquationItemList* l) const {
    if (l) l->Release();
  }
};
using ItemListPtr = std::unique_ptr<I_EquationItemList, ItemListRelease>;

}  // namespace

// Definitions and references have to agree on this spelling: "Hello.wav" gives "_HELLO.WAV", and
// its end label is then "_END_HELLO.WAV".
std::string SentenceLabel(const std::string& labelText) { return "_" + Upper(labelText); }

C_GenSentenceListK720::C_GenSentenceListK720(I_ModuleStatInfoMgr* mgr) : m_mgr(mgr) { Init(); }

// Decides the entry layout for the object's whole life. Each early return leaves m_endAddress at
// 0, so without a library name, its configuration or chip information the entries stay 5 words
// long.
void C_GenSentenceListK720::Init() {
  m_endAddress = 0;
  if (!m_mgr) return;
  void* io = nullptr;
  void* synth = nullptr;
  m_mgr->QueryPart(kPartKestrulInfo, &io);
  m_mgr->QueryPart(kPartSynthLibConfig, &synth);
  auto* info = static_cast<I_KestrulInfoMgr*>(io);
  auto* lib = static_cast<I_SynthLibConfigInfoMgr*>(synth);
  const char* name = info ? info->GetSynthesisLibrary() : nullptr;
  if (!name || !*name || !lib) return;
  C_ChipInfoLoader loader;
  if (!loader.LoadFromModuleDirectory(nullptr) || !loader.GetService()) return;
  // The chip information is searched by file name alone, so the folder part of the configured
  // library path is dropped first.
  I_ChipInfoObject* known = loader.GetService()->GetInfoObject(FileNameAndExtOf(name).c_str());
  if (!known) return;
  int n = known->GetCount();
  for (int i = 0; i < n; ++i) {
    I_CUElementList<E_ResType>* formats = lib->GetSpeechFormats(i);
    for (int j = 0; formats && j < formats->GetCount(); ++j) {
      E_ResType f{};
      // One format 49 or 58 at any index is enough: the longer layout then applies to all entries,
      // not just to sounds of these formats.
      if (formats->GetAt(j, &f) && (static_cast<int>(f) == 49 || static_cast<int>(f) == 58)) m_endAddress = 1;
    }
  }
}

// The void pointer must come from a kStatInfo query, because it is cast back without a check. An
// absent or empty range list gives null.
I_PrjStatAddrRange* C_GenSentenceListK720::GetFirstDefinition(void* part) {
  auto* info = static_cast<I_PrjStatResUIDInfo*>(part);
  I_CUList<I_PrjStatAddrRange>* list = info ? info->GetAddrRangeList() : nullptr;
  return list && list->GetCount() > 0 ? list->GetAt(0) : nullptr;
}

I_PrjStatAddrRange* C_GenSentenceListK720::GetSentenceDefinition(I_PrjStatAudioEquInfo* sentence) {
  void* p = nullptr;
  if (!sentence || !sentence->QueryInfo(kStatInfo, &p)) return nullptr;
  return GetFirstDefinition(p);
}

// Despite its name this only reads: it returns the first address range and changes nothing in the
// resource.
I_PrjStatAddrRange* C_GenSentenceListK720::TouchResourceDefinition(I_PrjStatResInfo* resource) {
  return GetFirstDefinition(InfoOf(resource));
}

// Turns an item into the key for FindResInfoByName and the text for SentenceLabel. The two differ:
// the key is a title, the label text a file name with extension. A silence of length 500 gives
// "{500}" and "{500}.sil".
void C_GenSentenceListK720::NameItem(I_EquationItem* item, std::string& key, std::string& labelText) {
  if (item->IsSilence()) {
    key = "{" + std::to_string(item->GetSilenceLength()) + "}";
    labelText = key + ".sil";
    return;
  }
  key = item->GetResourceName() ? item->GetResourceName() : "";
  labelText = key;
  I_PrjStatResInfoList* list = m_mgr ? m_mgr->GetResInfoList() : nullptr;
  for (int i = 0; list && i < list->GetCount(); ++i) {
    I_PrjStatResInfo* r = list->GetAt(i);
    if (!r || !r->GetName()) continue;
    // The match ignores case, then key and label take the spelling of the statistics. Without a
    // match both stay as the sentence wrote them, and the later lookup decides.
    if (strcasecmp(FileTitleOf(r->GetName()).c_str(), key.c_str()) == 0) {
      key = FileTitleOf(r->GetName());
      labelText = FileNameAndExtOf(r->GetName());
      break;
    }
  }
}

// Example: 1.25 has whole part 1 and 0.25 * 16 + 0.5 = 4.5, cut to 4, which gives 0x14. Negative
// ratios count as 0.
unsigned char C_GenSentenceListK720::TempoRatioByte(double ratio) {
  if (ratio < 0) ratio = 0;
  unsigned whole = static_cast<unsigned>(ratio);
  unsigned frac = static_cast<unsigned>((ratio - whole) * 16 + 0.5) & 0x0F;
  return static_cast<unsigned char>((whole * 16 + frac) & 0xFF);
}

// Both divisions drop the remainder: 4096000 / 4 = 1024000, and at rate 11025 the result is 92.
// Rate 2000 would give 512 and is capped.
unsigned C_GenSentenceListK720::RateDivider(unsigned clock, unsigned rate) {
  if (rate == 0) return 0;
  unsigned d = (clock / 4) / rate;
  return d > 511 ? 511 : d;
}

// The module is loaded and freed on each call, so no pointer into it may be kept. The record needs
// room for three ints, as WriteMidiEntry provides.
bool C_GenSentenceListK720::GetMidiInfo(const char* file, int* record) {
  if (!file || !*file || !record) return false;
  std::string path = BuilderFolder() + "/VIda720.Dll";
  HMODULE module = LoadLibraryWithMessage(path.c_str(), "Midi Convert", nullptr, 1);
  if (!module) return false;
  bool ok = false;
  auto get = reinterpret_cast<PFN_VIdaGetMidiInfo>(
      GetProcAddressWithMessage(module, "GetMidiInfo", "Audio Equation Checker", nullptr, 1));
  if (get) ok = get(file, record) == 1;
  FreeLibrary(module);
  return ok;
}

// Writes repeat and code, divider, three address words and, with m_endAddress, three end address
// words. That makes 5 or 8 words and must match the step of h in WriteSentence. A 0 after the
// first word leaves a partial entry in the writer, so the caller has to drop the object.
int C_GenSentenceListK720::WriteSoundEntry(const char* chip, int type, const char* section, const char* label,
                                           int h, int clock, I_EquationItem* item, C_ConvertToFile* writer) {
  int code = -1;
  unsigned d = 0;
  // A negative rate would become a huge unsigned number; as 0 it is caught by the test on d below.
  unsigned rate = item->GetSampleRate() > 0 ? static_cast<unsigned>(item->GetSampleRate()) : 0;
  switch (type) {
    case 11:
      // Type 11 ignores the item's sample rate and uses 4000. Only the first five letters of the
      // chip name count, in any case, and a null chip gets code 9.
      code = chip && strncasecmp(chip, "K720C", 5) == 0 ? 8 : 9;
      d = 4000;
      break;
    case 43: case 53: case 56: code = 0; d = rate; break;
    case 44: case 57: code = 1; d = rate; break;
    case 49: case 58: code = 4; d = rate; break;
    case 59: {
      // The rate for type 59 comes from the synthesis configuration, not the item. Without that
      // part d stays 0 and the entry is refused.
      code = 5;
      void* synth = nullptr;
      if (m_mgr && m_mgr->QueryPart(kPartSynthLibConfig, &synth) && synth)
        d = static_cast<I_SynthLibConfigInfoMgr*>(synth)->GetEVOSR();
      break;
    }
    default:
      return 0;
  }
  // A play rate that is not set cannot give a divider.
  if (d == 0) return 0;
  I_ItemProperty* prop = chip ? GetChipItemProperty(chip) : nullptr;
  // For a Q720 chip the clock argument is ignored in favour of this fixed value.
  unsigned c = prop && prop->IsA("Q720") ? 4096000u : static_cast<unsigned>(clock);
  unsigned divider = RateDivider(c, d);
  // Example: repeat count 2 and code 1 give 0x21; volume 3 adds 2 in bits 8 and 9, so the word is
  // 0x0221. Repeat counts above 15 keep only their low four bits.
  unsigned w0 = ((static_cast<unsigned>(item->GetRepeatCount()) & 0x0F) * 16 + static_cast<unsigned>(code)) & 0xFF;
  w0 |= ((static_cast<unsigned>(item->GetVolume() - 1) & 3) << 8);
  std::string lab = label;
  if (!PutWord(writer, w0) || !PutWord(writer, divider)) return 0;
  // Two words precede the addresses, hence h + 2; the end address follows these three words, hence
  // h + 5.
  for (int part = 0; part < 3; ++part)
    if (!PutAddressWord(writer, section, lab, part, h + 2 + part)) return 0;
  if (m_endAddress) {
    std::string end = "_END" + lab;
    for (int part = 0; part < 3; ++part)
      if (!PutAddressWord(writer, section, end, part, h + 5 + part)) return 0;
  }
  return 1;
}

// Has the same length as a sound entry, but with two address words, the tempo ratio and a zero
// word. A MIDI silence differs by code 10 instead of 2 and keeps ratio 1.0 without opening the
// file.
int C_GenSentenceListK720::WriteMidiEntry(int type, const char* section, const char* label, int h,
                                          I_EquationItem* item, C_ConvertToFile* writer, int midiSilence) {
  if (type != 9) return 0;
  double ratio = 1.0;
  if (!midiSilence) {
    int record[3] = {0, 0, 0};
    if (GetMidiInfo(item->GetFilePath(), record) && record[2] > 0) {
      // Example: 500000 microseconds per quarter are 120 beats per minute; an item tempo of 150
      // then gives ratio 1.25. If the file cannot be read, the ratio stays 1.0.
      int bpm = static_cast<int>(60000000.0 / record[2]);
      // A tempo that is not set (0 or -1) plays the file at its own tempo.
      if (bpm > 0 && item->GetTempo() > 0) ratio = static_cast<float>(item->GetTempo()) / static_cast<float>(bpm);
    }
  }
  unsigned w0 = ((static_cast<unsigned>(item->GetRepeatCount()) & 0x0F) * 16 + (midiSilence ? 10u : 2u)) & 0xFF;
  w0 |= ((static_cast<unsigned>(item->GetVolume() - 1) & 3) << 8);
  std::string lab = label;
  if (!PutWord(writer, w0)) return 0;
  if (!PutAddressWord(writer, section, lab, 0, h + 1) || !PutAddressWord(writer, section, lab, 1, h + 2)) return 0;
  if (!PutWord(writer, TempoRatioByte(ratio)) || !PutWord(writer, 0)) return 0;
  // These zero words stand where a sound has its end address, so that all entries are 8 words
  // long.
  if (m_endAddress)
    for (int i = 0; i < 3; ++i)
      if (!PutWord(writer, 0)) return 0;
  return 1;
}

// Returns 0 at once when writing or parsing fails, but goes on after an undefined instrument so
// that further ones are reported too. The sentence must not be null; a sentence without a
// definition gets an empty section name.
int C_GenSentenceListK720::WriteSentence(const char* chip, HWND window, int clock, I_PrjStatAudioEquInfo* sentence,
                                         C_ConvertToFile* writer) {
  I_PrjStatAddrRange* def = GetSentenceDefinition(sentence);
  std::string section = Upper(def && def->GetName() ? def->GetName() : "");
  std::string label = Upper(sentence->GetEquation() ? sentence->GetEquation() : "");
  if (!writer->AddSection(section.c_str()) || !writer->AddLabel(label.c_str())) return 0;
  C_EquationMgr parser(nullptr);
  ItemListPtr items(parser.Parse(window, chip, sentence->GetName()));
  if (!items) return 0;
  int h = 0;
  int result = 1;
  void* extendPart = nullptr;
  if (m_mgr) m_mgr->QueryPart(kPartKestrulExtendInfo, &extendPart);
  auto* extend = static_cast<I_KestrulExtendInfoMgr*>(extendPart);
  void* synthPart = nullptr;
  if (m_mgr) m_mgr->QueryPart(kPartSynthLibConfig, &synthPart);
  auto* synth = static_cast<I_SynthLibConfigInfoMgr*>(synthPart);
  for (int i = 0; i < items->GetCount(); ++i) {
    I_EquationItem* item = items->GetAt(i);
    if (!item) continue;
    std::string key, labelText;
    NameItem(item, key, labelText);
    I_PrjStatResInfo* q = m_mgr ? m_mgr->FindResInfoByName(key.c_str()) : nullptr;
    // Has to come before WriteMidiEntry, which reads the tempo from the item's file path.
    if (q) item->SetFilePath(q->GetName());
    std::string itemLabel = SentenceLabel(labelText);
    if (!writer->AddExtern(itemLabel.c_str()) || !writer->AddExtern(("_END" + itemLabel).c_str())) return 0;
    // An item unknown to the statistics gets type -1: nothing is written for it and h does not
    // move.
    int type = q ? q->GetType() : -1;
    bool written = false;
    if (type == 9) {
      // MIDI silences are known by this prefix, in exactly this case, and need no instrument
      // check.
      bool silence = StartsWith(key, "_MIDI_SIL");
      if (!silence) {
        I_CUElementList<unsigned long>* used = q->GetInstrumentList();
        unsigned long j = 0;
        if (used) used->MoveFirst();
        while (used && used->GetNext(&j)) {
          const char* evp = extend ? extend->GetEvpFile(static_cast<unsigned>(j)) : nullptr;
          if (!evp || !*evp) {
            char text[64];
            std::snprintf(text, sizeof text, "Used Instrument Index = %lu not defined", j);
            PostToMessageWindow(window, kOutputError, text, q->GetName(), 0);
            result = 0;
          }
        }
      }
      if (!WriteMidiEntry(type, section.c_str(), itemLabel.c_str(), h, item, writer, silence ? 1 : 0)) return 0;
      written = true;
    } else if (type == 11 || IsSoundListType(type)) {
      // Types 11 and 59 are exempt because their rate does not come from the item. WriteSoundEntry
      // would refuse a missing rate as well, but without a message.
      if (type != 11 && type != 59 && item->GetSampleRate() <= 0) {
        // No divider comes from a rate that is not set.
        std::string text = "Play sample rate of " + key + " is not set";
        PostToMessageWindow(window, kOutputError, text.c_str(), q->GetName(), 0);
        return 0;
      }
      if (!WriteSoundEntry(chip, type, section.c_str(), itemLabel.c_str(), h, clock, item, writer)) return 0;
      written = true;
    }
    // Counts words, and only for entries really written; a wrong step would shift the address
    // offsets of all later entries.
    if (written) h += m_endAddress ? 8 : 5;
  }
  if (!PutWord(writer, 0x000F)) return 0;
  if (synth) {
    for (int i = 0; i < items->GetCount(); ++i) {
      I_EquationItem* item = items->GetAt(i);
      if (!item) continue;
      // The lists are filled from the item's own format, not from the resource type used above.
      // AddUnique keeps values shared by several sentences single.
      int t = item->GetFormat();
      if (IsSoundListType(t)) {
        AddUnique(synth->GetResourceIndexList(), std::to_string(item->GetSampleRate()));
        AddUnique(synth->GetResourceNameList(), item->GetChannel() ? item->GetChannel() : "");
      }
      if (const char* name = FormatNameOfType(t)) AddUnique(synth->GetResourceFormatList(), name);
    }
  }
  return result;
}

// The first pass only checks and reports, so that one build shows the problems of many sentences;
// a sentence that cannot be parsed ends it at once. Without a manager or sentences both loops are
// skipped and an object without sections is finished.
int C_GenSentenceListK720::GenerateSentenceList(const char* chip, HWND window, int clock, const char* path) {
  I_PrjStatAudioEquInfoList* sentences = m_mgr ? m_mgr->GetAudioEquInfoList() : nullptr;
  // Finish is not called on this writer; it serves the checking pass only.
  C_ConvertToObjFile writer(path, 0);
  C_EquationMgr parser(nullptr);
  int result = 1;
  for (int s = 0; sentences && s < sentences->GetCount(); ++s) {
    I_PrjStatAudioEquInfo* sentence = sentences->GetAt(s);
    if (!sentence) continue;
    I_PrjStatAddrRange* def = GetSentenceDefinition(sentence);
    writer.AddSection(Upper(def && def->GetName() ? def->GetName() : "").c_str());
    writer.AddLabel(Upper(sentence->GetEquation() ? sentence->GetEquation() : "").c_str());
    ItemListPtr items(parser.Parse(window, chip, sentence->GetName()));
    if (!items) {
      PostToMessageWindow(window, kOutputError, "The project build fail.", nullptr, 0);
      return 0;
    }
    for (int i = 0; i < items->GetCount(); ++i) {
      I_EquationItem* item = items->GetAt(i);
      if (!item) continue;
      std::string key, labelText;
      NameItem(item, key, labelText);
      // m_mgr needs no test here, since without it there is no sentence list and the loop does not
      // run. Silences must be found in the statistics as well, under their "{len}" key.
      I_PrjStatResInfo* q = m_mgr->FindResInfoByName(key.c_str());
      if (q) {
        if (q->GetType() == 10) {
          std::string text = "The project used resource file [" + key + "] may be conflict or damaged!";
          PostToMessageWindow(window, kOutputError, text.c_str(), nullptr, 0);
          result = 0;
        }
        std::string label = SentenceLabel(labelText);
        writer.AddExtern(label.c_str());
        writer.AddExtern(("_END" + label).c_str());
      } else {
        PostToMessageWindow(window, kOutputError, "The project build fail, please rebuild all the project.", nullptr,
                            0);
        result = 0;
      }
    }
  }
  if (result == 1) {
    // The second pass writes into a fresh object so that the sections hold only their entries.
    C_ConvertToObjFile out(path, 0);
    // A failed sentence does not stop the loop, so the messages of the following ones still
    // appear.
    for (int s = 0; sentences && s < sentences->GetCount(); ++s)
      if (I_PrjStatAudioEquInfo* sentence = sentences->GetAt(s))
        if (!WriteSentence(chip, window, clock, sentence, &out)) result = 0;
    // An object written after errors would carry a fresh time and be linked later without being
    // made again, so it is written only for a clean list.
    if (result == 1 && !out.Finish()) result = 0;
  }
  return result;
}

// The table has two words for each of 16 instrument slots and one closing word, 33 in all.
// Finishing the writer is left to the caller.
int C_GenSentenceListK720::WriteEvpAddrTable(const char* chip, C_ConvertToFile* writer) {
  void* extendPart = nullptr;
  void* synthPart = nullptr;
  if (m_mgr) {
    m_mgr->QueryPart(kPartKestrulExtendInfo, &extendPart);
    m_mgr->QueryPart(kPartSynthLibConfig, &synthPart);
  }
  auto* extend = static_cast<I_KestrulExtendInfoMgr*>(extendPart);
  auto* synth = static_cast<I_SynthLibConfigInfoMgr*>(synthPart);
  I_ItemProperty* prop = chip ? GetChipItemProperty(chip) : nullptr;
  // Without MIDI support, or with a nonzero multi-MIDI count, only the section, the label and the
  // externs are written, and that counts as success.
  bool table = prop && prop->GetInt("IsSupportMIDI") == 1 && synth && synth->GetMultiMidiNums() == 0;
  if (!writer->AddSection("CODE") || !writer->AddLabel("EVP_ADDR_TABLE")) return 0;
  std::string labels[16];
  for (unsigned i = 0; i < 16; ++i) {
    const char* name = extend ? extend->GetEvpFile(i) : nullptr;
    I_PrjStatResInfo* r = name && *name && m_mgr ? m_mgr->FindResInfo(name) : nullptr;
    if (!r) continue;
    // A label starts with "_" and so is not empty, which lets the empty string mark a slot without
    // a resource below.
    labels[i] = SentenceLabel(FileNameAndExtOf(r->GetName()));
    if (!writer->AddExtern(labels[i].c_str())) return 0;
  }
  if (!table) return 1;
  for (int i = 0; i < 16; ++i) {
    // The filler also takes two words, so that slot i keeps its place at word 2 * i.
    if (labels[i].empty()) {
      // An empty slot, or a name the statistics do not know: no address can be referenced.
      if (!PutWord(writer, 0x0100) || !PutWord(writer, 0x0100)) return 0;
      continue;
    }
    if (!writer->AddExtern(labels[i].c_str())) return 0;
    // Example: slot 3 has its address words at offsets 6 and 7.
    if (!PutAddressWord(writer, "CODE", labels[i], 0, 2 * i) ||
        !PutAddressWord(writer, "CODE", labels[i], 1, 2 * i + 1))
      return 0;
  }
  return PutWord(writer, 0x0300);
}
