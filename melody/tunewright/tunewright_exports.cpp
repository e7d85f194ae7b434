// Exports of Tunewright: MIDI to 16-bit melody words for the builder, MIDI information, the word-list dump.
#include <cstdio>
#include <memory>
#include <string>

#include "audio/action_event_mgr.h"
#include "base/cu_path.h"
#include "base/chip_info_loader.h"
#include "base/chip_prop_loader.h"
#include "base/messages.h"
#include "melody/midi/midi_file.h"
#include "melody/tunewright/converter_call_block.h"
#include "melody/tunewright/melody_word_writer.h"
#include "melody/tunewright/stat_parts.h"
#include "platform/core/wintypes.h"
#include "platform/module/resources.h"
#include "project/kestrul_extend_info_mgr.h"
#include "project/prj_stat_interfaces.h"

namespace {

// The prefixes the base library puts before warning and error records.
const sys::StringEntry kStrings[] = {{40960, "Error: "}, {40961, "Warning: "}};
sys::ResourceRegistrar g_registrar(kStrings);

// At 16384 cycles a unit, this clock gives 250 units a second.
constexpr uint32_t kQ720Clock = 4096000;

// Passes the writer's range calls on to the project's extended information. The pointer is
// borrowed and used without a null test, so the export must check it first.
class C_ExtendNoteRange final : public I_MelodyNoteRange {
 public:
  explicit C_ExtendNoteRange(I_KestrulExtendInfoMgr* info) : m_info(info) {}
  int GetMiddleCOctave() override { return m_info->GetMiddleCOctave(); }
  int GetMinNote() override { return m_info->GetMinNote(); }
  void SetMinNote(int note) override { m_info->SetMinNote(note); }
  int GetMaxNote() override { return m_info->GetMaxNote(); }
  void SetMaxNote(int note) override { m_info->SetMaxNote(note); }

 private:
  I_KestrulExtendInfoMgr* m_info;
};

// Passes instruments and user events on to the statistics record. Both the record and its event
// manager may be null; the entries are then dropped and the conversion goes on.
class C_RecordStats final : public I_MelodyWordStats {
 public:
  explicit C_RecordStats(I_PrjStatResInfo* record) : m_record(record) {}
  void AddInstrument(int id) override {
    if (m_record) m_record->AddInstrument(static_cast<unsigned long>(id));
  }
  void AddUserEvent(int msb, int lsb) override {
    if (m_record == nullptr) return;
    if (C_ActionEventMgr* events = m_record->GetEventMgr()) events->AddEvent(msb, 0, nullptr, lsb);
  }

 private:
  I_PrjStatResInfo* m_record;
};

I_KestrulExtendInfoMgr* ExtendInfoOf(void* manager) {
  // A cast from void* does not adjust the pointer, so the part must be handed out as exactly this
  // interface.
  return static_cast<I_KestrulExtendInfoMgr*>(QueryStatManagerPart(manager, kKestrulExtendPart));
}

// A chip whose properties answer to Q720 takes the fixed clock, whatever the option says. Without
// a chip name, or when the chip has no properties, the clock option decides. The pointer must not
// be null.
uint32_t ClockFor(const tagConverterExtra* extra) {
  if (extra->chipName != nullptr) {
    if (I_ItemProperty* item = GetChipItemProperty(extra->chipName))
      if (item->IsA("Q720")) return kQ720Clock;
  }
  return static_cast<uint32_t>(extra->clock);
}

// The words the chip's ROM holds: the most a melody can take.
size_t RomWordsFor(const tagConverterExtra* extra) {
  size_t words = C_MelodyWordWriter::kDefaultWordLimit;
  if (extra->chipName == nullptr) return words;
  C_ChipInfoLoader loader;
  if (I_ChipInfoService* service = loader.GetService()) {
    if (I_ChipObject* chip = service->GetChip(extra->chipName)) {
      // A size of zero or less is taken as unknown and leaves the default limit.
      if (chip->GetRomSize() > 0) words = static_cast<size_t>(chip->GetRomSize());
      // The size is copied out before the chip is released, and the loader lives until the
      // function returns.
      chip->Release();
    }
  }
  return words;
}

}  // namespace

// Answers 1 when the melody words were written; 0 for a missing call block, an unreadable, too long or
// unmergeable MIDI file, a missing project part 256 or an output that cannot be written.
TOOLSET_EXPORT int ConvertResourceToBinaryByChipItemEx(HWND target, int /*unused*/, const char* midiPath,
                                                       const char* outPath, void** block) {
  // Exceptions, such as running out of memory while the words grow, must not cross the exported
  // C-style boundary; they become the answer 0.
  try {
    if (block == nullptr) return 0;
    auto file = std::make_unique<C_MidiFile>(midiPath);
    // The load must come first. The change to format 0 then puts all events on one track, which
    // matters because the writer reads track 0 only.
    if (!file->LoadFile() || !file->ConvertFormat(0)) return 0;
    auto* extra = static_cast<const tagConverterExtra*>(block[kCallBlockExtra]);
    // A null word 7 ends in the same refusal as a missing part, so ClockFor and RomWordsFor below
    // get a valid pointer.
    I_KestrulExtendInfoMgr* info = extra ? ExtendInfoOf(extra->manager) : nullptr;
    if (info == nullptr) return 0;
    C_ExtendNoteRange range(info);
    C_RecordStats stats(static_cast<I_PrjStatResInfo*>(block[kCallBlockStatRecord]));
    // The writer keeps plain pointers to the file, the range and the statistics, so all three must
    // outlive it in this scope.
    C_MelodyWordWriter writer(file.get(), ClockFor(extra), &range, &stats, RomWordsFor(extra));
    bool written = writer.WriteWords(outPath);
    // Asked only after WriteWords, which sets both flags. A melody that is too long reports this
    // error alone, without the warning on dropped notes.
    if (writer.TooLong()) {
      C_CUPath path(midiPath);
      char text[600];
      // A long file name is cut to fit the buffer, and the text stays terminated.
      std::snprintf(text, sizeof text, "%s is too long: its melody words do not fit into the chip's ROM.",
                    path.GetFileNameAndExt().GetString());
      PostToMessageWindow(target, kOutputError, text, nullptr, 0);
      return 0;
    }
    // Dropped notes only cause a warning; the answer still depends on the write.
    if (writer.Dropped()) {
      C_CUPath path(midiPath);
      char text[600];
      std::snprintf(text, sizeof text, "QIDE has removed some %s notes which are out of range C1~B8.",
                    path.GetFileNameAndExt().GetString());
      PostToMessageWindow(target, kOutputWarning, text, nullptr, 0);
    }
    return written ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

TOOLSET_EXPORT int IsFiltered(void* /*unused*/, void* /*unused*/) { return 1; }

TOOLSET_EXPORT int GetMidiInfo(const char* path, int* out) {
  // Cleared before loading, so a failed load leaves three zeros. The caller provides room for
  // three ints, or null to learn only whether the file loads.
  if (out) out[0] = out[1] = out[2] = 0;
  C_MidiFile file(path);
  if (!file.LoadFile()) return 0;
  if (out) {
    out[0] = file.GetFormat();
    out[1] = file.GetDivision();
    out[2] = static_cast<int>(file.GetTempo());
  }
  return 1;
}

TOOLSET_EXPORT int LogBinaryToEventList(void* /*unused*/, const char* wordPath, const char* textPath) {
  // An empty word file answers 0 even though the text file with its header lines is written.
  return LogMelodyWordsToText(wordPath, textPath) ? 1 : 0;
}
