// The builder's side of the option manager in tests.
#include "project/tests/options/option_builder_helpers.h"

#include <cstring>

#include "base/chip_prop_loader.h"
#include "platform/module/resources.h"
#include "platform/msg/msg.h"

namespace {
// The string table of this module, as the builder registers its own.
const sys::StringEntry kStrings[] = {{40960, "Error: "}, {40961, "Warning: "}};
// Built during static start-up, so both strings are registered before a test body creates a
// manager.
sys::ResourceRegistrar g_registrar(kStrings);
}  // namespace

// The hub gets its agent and the agent its chip name before the manager exists, because the
// manager receives this object as its host and reaches both through it.
C_OptionTestBuilder::C_OptionTestBuilder() {
  hub.SetExtendInfoAgent(&extend);
  extend.SetChipName(project.chipItem.c_str());
  manager = std::make_unique<C_SvOptionMgr>(this);
  manager->AttachHostService(&service);
  // No RAM generator unless a test hands in the fixture: the real one may sit beside the suite.
  manager->SetRamGeneratorPath(TOOLSET_BIN_DIR "/fixtures/absent/GenRamVar720.dll");
  SetClock(*this, 4096000);
}

C_OptionTestBuilder::~C_OptionTestBuilder() {
  // The manager goes first, while the hub still has its agent. The hub must then give up the
  // agent: extend is declared after hub, so it is destroyed earlier and the hub would be left
  // pointing at a dead member.
  manager.reset();
  hub.TakeExtendInfoAgent();
}

I_KestrulInfoMgr2* C_OptionTestBuilder::Script() {
  void* out = nullptr;
  // The part comes back as void*, so the cast holds only while the part constant and the interface
  // type match.
  hub.QueryPart(kPartKestrulInfo, &out);
  return static_cast<I_KestrulInfoMgr2*>(out);
}

I_SynthLibConfigInfoMgr* C_OptionTestBuilder::Synth() {
  void* out = nullptr;
  hub.QueryPart(kPartSynthLibConfig, &out);
  return static_cast<I_SynthLibConfigInfoMgr*>(out);
}

std::vector<std::string> C_OptionTestBuilder::Records() {
  // Records are posted, not sent, so they reach the host's list only once the queue is pumped.
  msg::pump_messages();
  std::vector<std::string> out;
  for (const auto& m : host.Messages()) {
    // Records and page notices share one message number; wParam 0 marks a record, and HostNotices
    // collects the rest.
    if (m.message != kOutputRecordMessage || m.wParam != 0) continue;
    // The length is bounded by the array, so a text that fills it without a terminator is still
    // read correctly. Kind 2 with text "x" becomes "2: x".
    out.push_back(std::to_string(m.record.kind) + ": " +
                  std::string(m.record.text, strnlen(m.record.text, sizeof m.record.text)));
  }
  return out;
}

std::vector<WPARAM> C_OptionTestBuilder::HostNotices() {
  msg::pump_messages();
  std::vector<WPARAM> out;
  for (const auto& m : host.Messages()) {
    if (m.message == kOutputRecordMessage && m.wParam != 0) out.push_back(m.wParam);
  }
  return out;
}

void C_OptionTestBuilder::ClearMessages() {
  // Pumping before clearing delivers what is still queued; otherwise it would turn up in the next
  // Records or HostNotices.
  msg::pump_messages();
  host.Clear();
  optionWindow.Clear();
  calls.clear();
}

C_OptionTestBuilder::Item C_OptionTestBuilder::Get(int page, int item, int column) {
  // The buffers start zero-filled, so a text the manager does not write reads as empty.
  std::vector<char> value(kItemValueBufferSize), error(kItemValueBufferSize), note(kItemValueBufferSize);
  tagOptionItemInfo rec{};
  rec.column = column;
  rec.value = value.data();
  rec.error = error.data();
  rec.note = note.data();
  Item out;
  // Page and item go in as arguments and only the column travels in the record, unlike the other
  // helpers, which put all three into a key.
  out.active = manager->GetItemInfo(page, item, &rec);
  out.style = rec.style;
  out.label = rec.label;
  out.value = value.data();
  out.errorFlag = rec.errorFlag;
  out.noteFlag = rec.noteFlag;
  // Error and note texts count only when their flag is 1; otherwise they are returned empty,
  // whatever the buffer holds.
  out.error = rec.errorFlag == 1 ? error.data() : "";
  out.note = rec.noteFlag == 1 ? note.data() : "";
  out.colourFlag = rec.colourFlag;
  out.colour = rec.colour;
  out.browseKind = rec.browseKind;
  return out;
}

std::vector<std::string> C_OptionTestBuilder::Choices(int page, int item, int column, int* result) {
  tagOptionItemInfo key{};
  key.page = page;
  key.item = item;
  key.column = column;
  I_CUStringList* list = nullptr;
  int r = manager->GetItemChoices(&key, &list);
  if (result) *result = r;
  std::vector<std::string> out;
  // A list left null gives no choices; the result code tells a refusal from an empty list.
  for (int i = 0; list && i < list->GetCount(); ++i) out.push_back(list->GetAt(i));
  return out;
}

int C_OptionTestBuilder::Set(int page, int item, const char* text, int column) {
  tagOptionItemInfo key{};
  key.page = page;
  key.item = item;
  key.column = column;
  return manager->SetItemValue(&key, text);
}

int C_OptionTestBuilder::Command(int command, int parameter, int page, int item, int column) {
  tagOptionItemInfo key{};
  key.page = page;
  key.item = item;
  key.column = column;
  return manager->ExecuteCommand(command, parameter, &key);
}

bool C_OptionTestBuilder::GetChipItemName(C_CUString* out) {
  if (!out) return false;
  out->Assign(project.chipItem.c_str());
  return true;
}

bool C_OptionTestBuilder::SetChipItemName(const char* chip) {
  project.chipItem = chip ? chip : "";
  // The agent must learn the new name as well, because it filters the option bytes by chip.
  extend.SetChipName(chip);
  return true;
}

bool C_OptionTestBuilder::GetIncludeFolders(C_CUStringList* out) {
  if (!out) return false;
  // Folders are appended, so entries already in the caller's list stay.
  for (const auto& f : project.includeFolders) out->Add(f.c_str());
  return true;
}

bool C_OptionTestBuilder::SetIncludeFolders(I_CUStringList* folders) {
  // The old folders are dropped first, so a null list leaves the project with none.
  project.includeFolders.clear();
  for (int i = 0; folders && i < folders->GetCount(); ++i) project.includeFolders.push_back(folders->GetAt(i));
  return true;
}

bool C_OptionTestBuilder::GetProjectFilePath(C_CUString* out) {
  if (!out) return false;
  out->Assign(project.projectFile.c_str());
  return true;
}

int C_OptionTestBuilder::CommitMaskOption(int keep, const char* chip) {
  // The call is logged before the preset answer is returned, so a test that makes the commit fail
  // still sees it.
  calls.push_back("CommitMaskOption " + std::to_string(keep) + " " + (chip ? chip : ""));
  return commitAnswer;
}

// As the builder answers: the configuration's "MultiMidiNums" is 0 and the chip supports MIDI.
bool C_OptionTestBuilder::IsMidiSupported() {
  // This check comes before the override, so a test that forces MIDI on still gets false while the
  // number is not 0.
  if (Synth()->GetMultiMidiNums() != 0) return false;
  if (midiOverride >= 0) return midiOverride != 0;
  I_ItemProperty* chip = GetChipItemProperty(project.chipItem.c_str());
  // A chip without an item counts as having no MIDI.
  return chip && chip->GetBool("IsSupportMIDI");
}

bool C_OptionTestBuilder::ReadSynthLibInfo(const char* chip, C_CUString* path) {
  bool backwards = (Script()->GetOptionalFunctionFlag() & 0x2000) != 0;
  // With flag 0x2000 set, chip K720A100 gives "C:\Lib\K720A100_PB.lic"; without it the suffix is
  // left out. The path is filled in both cases, and the result reports the flag, not success.
  if (path) path->Format("C:\\Lib\\%s%s.lic", chip ? chip : "", backwards ? "_PB" : "");
  return backwards;
}

void C_OptionTestBuilder::AddOptionSymbolDefines(C_CUStringList* defines, const BYTE*) {
  for (const auto& d : optionDefines) defines->Add(d.c_str());
}

int C_OptionTestBuilder::RegenerateFiles(int code) {
  calls.push_back("RegenerateFiles " + std::to_string(code));
  return 1;
}

bool C_OptionTestBuilder::GetTargetFileName(C_CUString* out) {
  if (out) out->Assign("Demo.bin");
  return true;
}

bool C_OptionTestBuilder::LookupBuildConfig(const char*, C_CUString* out) {
  // The text is cleared as well as refused, so a caller that ignores the result does not read an
  // old value.
  if (out) out->Clear();
  return false;
}

void SetClock(C_OptionTestBuilder& b, int hz) {
  b.options.m_nSysClockFreq = hz;
  b.Script()->SetSystemClockFrequency(hz);
}
