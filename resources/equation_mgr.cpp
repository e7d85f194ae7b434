// The equation manager: parser module per chip family, chip defaults, list building (plain or resolving).
#include "resources/equation_mgr.h"

#include <strings.h>

#include <cstdarg>
#include <cstring>
#include <new>

#include "base/chip_info_loader.h"
#include "base/file_helpers.h"
#include "base/messages.h"
#include "base/module_helpers.h"
#include "base/path_text.h"
#include "interfaces/equ_parser.h"
#include "platform/msg/msg.h"

namespace {

// Turns the text of a sound equation into an item list, using a parser loaded at run time from the
// module that fits the chip. Run does the work in a fixed order: load the module, create the
// parser, configure it from the chip's values and then the manager's own, parse, and fill the list
// class that CreateList picks. A stage that fails gives a null result and a code that Report looks
// up in this table.
const tagErrorTableEntry kMgrTable[] = {
    {0, "No error."},
    {2, "Chip item %s not support"},
    {3, "Load parser failed!"},
    {4, "Get 'CreateInstance' procedure address failed!"},
    {5, "Create parser instance failed !"},
    {6, "Insufficient memory!"},
    {7, "Parser parse equation fail!"},
};

constexpr const char* kCaption = "Equation Manager";

}  // namespace

C_EquationMgr::~C_EquationMgr() { FreeParser(); }

// Safe to repeat, as the handle is nulled. A parser's code lives in the module, so its instance
// must be released before this call.
void C_EquationMgr::FreeParser() {
  if (m_module) FreeLibrary(m_module);
  m_module = nullptr;
}

// Does nothing without a handler. The extra arguments must fit the row's text: only code 2 has a
// %s, so it needs one string.
void C_EquationMgr::Report(int code, ...) {
  if (!m_errors) return;
  va_list args;
  va_start(args, code);
  m_errors->AddFromTableV(kMgrTable, static_cast<int>(sizeof kMgrTable / sizeof kMgrTable[0]), code, args);
  va_end(args);
}

// Matches by prefix, ignoring case. K728C is taken out of the plain group although it begins with
// K728, so it fails the K744 test too and ends with the KSF list, like any other chip. The result
// is null when memory runs out.
C_EquationItemList* C_EquationMgr::CreateList(const char* chip) {
  if ((cu_text::StartsWithNoCase(chip, "K719") || cu_text::StartsWithNoCase(chip, "K718") ||
       cu_text::StartsWithNoCase(chip, "K712") || cu_text::StartsWithNoCase(chip, "K728")) &&
      !cu_text::StartsWithNoCase(chip, "K728C"))
    return new (std::nothrow) C_EquationItemList(chip);
  if (cu_text::StartsWithNoCase(chip, "K744")) return new (std::nothrow) C_K744EquationItemList(chip);
  return new (std::nothrow) C_KSFEquationItemList(chip);
}

I_EquationItemList* C_EquationMgr::Run(HWND owner, const char* chip, const char* text, I_CUStringList* searchDirs,
                                       bool resolve) {
  if (m_errors) m_errors->Clear();
  // Drops the module of the previous call, which stays loaded after a successful parse until this
  // point or the destructor.
  FreeParser();
  std::string file = EquationParserModuleOf(chip);
  if (file.empty()) {
    Report(kEquMgrChipNotSupported, chip ? chip : "");
    return nullptr;
  }
  C_CUString path = GetModuleDirectory(1);
  // The name is appended without a separator, so the directory must already end in one.
  path.str() += file;
  m_module = LoadLibraryWithMessage(path.GetString(), kCaption, owner, 1);
  if (!m_module) {
    Report(kEquMgrLoadFailed);
    return nullptr;
  }
  auto create = reinterpret_cast<T_CreateEquParser>(GetProcAddressWithMessage(m_module, "CreateInstance", kCaption, owner, 1));
  if (!create) {
    Report(kEquMgrNoCreateInstance);
    return nullptr;
  }
  I_EquParser* parser = create();
  if (!parser) {
    ShowMessage(owner, kCaption, "Create parser instance failed !", MB_OK | MB_ICONERROR);
    Report(kEquMgrCreateFailed);
    return nullptr;
  }
  parser->SetChipName(chip);
  C_ChipInfoLoader loader;
  I_ChipInfoService* service = loader.GetService();
  I_ChipObject* object = service ? service->GetChip(chip) : nullptr;
  I_ChipFeatureInfo* equ = object ? C_ChipInfoLoader::GetChipInterface4(object) : nullptr;
  if (equ) {
    // One chip value feeds settings 2, 3 and 6. Setting 5 gets nothing from the chip, only from
    // the manager.
    int value = equ->GetEquationValue();
    parser->SetSetting2(value);
    parser->SetSetting3(value);
    parser->SetSetting6(value);
  }
  // These come after the chip's value so that they win; -1 means not set and leaves the chip's
  // value in place.
  if (m_setting2 != -1) parser->SetSetting2(m_setting2);
  if (m_setting3 != -1) parser->SetSetting3(m_setting3);
  if (m_setting5 != -1) parser->SetSetting5(m_setting5);
  if (m_setting6 != -1) parser->SetSetting6(m_setting6);
  C_CUString speech = m_speech, midi = m_midi, event = m_event;
  // The manager's channel comes first and the chip's default only fills an empty one.
  if (speech.IsEmpty() && equ && equ->GetDefaultSpeechChannel()) speech.Assign(equ->GetDefaultSpeechChannel());
  if (midi.IsEmpty() && equ && equ->GetDefaultMidiChannel()) midi.Assign(equ->GetDefaultMidiChannel());
  if (event.IsEmpty() && object)
    if (I_ChipEventInfo* ev = C_ChipInfoLoader::GetChipInterface7(object))
      if (ev->GetDefaultEventChannel()) event.Assign(ev->GetDefaultEventChannel());
  // Release waits until here because equ and the default channel texts are obtained through the
  // object.
  if (object) object->Release();

  if (!parser->Parse(text ? text : "")) {
    Report(kEquMgrParseFailed);
    parser->Release();
    FreeParser();
    return nullptr;
  }
  I_EquParseResults* results = parser->GetResults();
  C_EquationItemList* list = CreateList(chip);
  bool ok = list != nullptr;
  if (!list) Report(kEquMgrNoMemory);
  if (list) {
    list->SetErrorHandler(m_errors);
    list->SetDefaultChannels(speech.GetString(), midi.GetString(), event.GetString());
    list->DeleteAll();
    // Missing results count as zero entries, which gives an empty list and not null.
    int count = results ? results->GetCount() : 0;
    for (int i = 0; i < count; ++i) {
      I_EquParsedEntry* entry = results->GetEntry(i);
      if (!entry) continue;
      // Without resolving, an entry becomes one item as parsed, and only an empty channel is
      // filled in.
      if (!resolve) {
        C_EquationItem* item = new C_EquationItem(entry);
        if (!*item->GetChannel()) item->SetChannel(list->DefaultSpeechChannel());
        list->Append(item);
      } else if ((entry->GetKind() & 0xFF) == 1) {
        // Only the low byte of the kind decides, so 0x101 comes here as well. The list builds the
        // items itself, since one entry may be split into several. A failure does not stop the
        // loop, but it discards the whole list afterwards.
        if (!list->AddItem(entry)) ok = false;
      } else {
        C_EquationItem* item = new C_EquationItem(entry);
        if (list->ResolveItem(item, searchDirs, m_project)) {
          list->Append(item);
        } else {
          // The list has not taken a rejected item, so it is freed here.
          delete item;
          ok = false;
        }
      }
    }
    if (!ok) {
      list->Release();
      list = nullptr;
    }
  }
  if (list) {
    for (C_EquationItem* item : list->Elements()) {
      // Zero means the equation gave no rate. With a default of 8000, an item at 0 becomes 8000
      // and one at 16000 keeps its own. This runs after resolving, so ResolveItem still sees the
      // zero.
      if (m_sampleRate != -1 && item->GetSampleRate() == 0) item->SetSampleRate(m_sampleRate);
      if (m_tempo != -1 && item->GetTempo() == 0) item->SetTempo(m_tempo);
    }
  }
  if (results) results->Release();
  parser->Release();
  return list;
}
