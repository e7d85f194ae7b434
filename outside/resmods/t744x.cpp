// Stand-in of the melody converter module T744x.dll: a MIDI file merged into one track (format 0) is the
// melody binary; its NRPN events, programs and drum notes fill the statistics record. A format-0 file counts
// as filtered for the chip. Calls are logged to $T744X_LOG.
#include <set>
#include <string>

#include "audio/action_event_mgr.h"
#include "melody/midi/midi_file.h"
#include "outside/resmods/standin_log.h"
#include "platform/core/wintypes.h"
#include "platform/fs/durable_write.h"
#include "platform/fs/fs.h"
#include "project/prj_stat_interfaces.h"
#include "resources/format_info_interface.h"

namespace {

// Events (NRPN number, value), instruments and drums (128 + note) of a melody.
void FillRecord(C_MidiFile& file, I_PrjStatResInfo* record) {
  if (!record) return;
  // A set, so an instrument used in several tracks is added once, in ascending order.
  std::set<unsigned long> instruments;
  for (int t = 0; t < file.TrackCount(); ++t) {
    I_MidiTrack* track = file.GetTrack(t);
    // The parameter number last selected in this track, -1 before the first. It stays in force for
    // further data entries and starts anew with each track.
    int nrpn = -1;
    for (int i = 0; track && i < track->GetEventCount(); ++i) {
      I_MidiEvent* ev = track->GetEvent(i);
      const uint8_t* d = ev->GetData();
      int n = ev->GetDataLength();
      if (n < 2) continue;
      uint8_t kind = d[0] & 0xF0, channel = d[0] & 0x0F;
      if (kind == 0xB0 && n >= 3) {
        // The bytes B0 63 05 select 5 (controller 99), then B0 06 10 (controller 6, data entry)
        // adds event 5 with value 16. A data entry before any selection is ignored.
        if (d[1] == 99) nrpn = d[2];
        if (d[1] == 6 && nrpn >= 0 && record->GetEventMgr()) record->GetEventMgr()->AddEvent(nrpn, 0, nullptr, d[2]);
      } else if (kind == 0xC0 && channel != 9) {
        instruments.insert(d[1]);
      } else if (kind == 0x90 && channel == 9 && n >= 3 && d[2] != 0) {
        // Channel 9 counted from zero is the MIDI percussion channel. Note 36 gives 164, clear of
        // the programs 0 to 127; a note-on with velocity 0 is a note-off and is skipped.
        instruments.insert(128u + d[1]);
      }
    }
  }
  for (unsigned long v : instruments) record->AddInstrument(v);
}

int Convert(const char* how, const char* chip, const char* src, const char* dst, I_PrjStatResInfo* record) {
  AppendLog("T744X_LOG", "%s %s %s %s", how, chip ? chip : "", src ? src : "", dst ? dst : "");
  if (!src || !dst) return 0;
  C_MidiFile file(src);
  if (!file.LoadFile()) return 0;
  // Must come before ConvertFormat: once the tracks are merged, one selection would carry over
  // between events of different tracks. The record therefore stays filled even when a later step
  // fails.
  FillRecord(file, record);
  std::string bytes;
  if (!file.ConvertFormat(0) || !file.ToBytes(bytes)) return 0;
  return pfs::WriteFileAtomic(dst, bytes, pfs::NameRule::CaseBlind, pfs::Durability::Regenerable) ? 1 : 0;
}

}  // namespace

TOOLSET_EXPORT int ConvertResourceToBinaryByChipItem(HWND, const char* chip, const char* src, const char* dst,
                                                     void* record) {
  return Convert("ConvertResourceToBinaryByChipItem", chip, src, dst, static_cast<I_PrjStatResInfo*>(record));
}

TOOLSET_EXPORT int ConvertResourceToBinaryByChipItemEx(HWND, const char* chip, const char* src, const char* dst,
                                                       void* block) {
  // The block is an array of pointers with the record in one slot; without a block the conversion
  // runs with no statistics.
  auto* record = block ? static_cast<I_PrjStatResInfo*>(static_cast<void**>(block)[kCallBlockRecord]) : nullptr;
  return Convert("ConvertResourceToBinaryByChipItemEx", chip, src, dst, record);
}

TOOLSET_EXPORT int IsFiltered(HWND, const char* path) {
  AppendLog("T744X_LOG", "IsFiltered %s", path ? path : "");
  C_MidiFile file(path);
  return file.LoadFile() && file.GetFormat() == 0 ? 1 : 0;
}

TOOLSET_EXPORT int GetResourceEventInfo(HWND, const char* path, void* record) {
  AppendLog("T744X_LOG", "GetResourceEventInfo %s", path ? path : "");
  C_MidiFile file(path);
  // An unreadable file answers 2, not 0, so a caller must compare with 1 rather than test for
  // nonzero.
  if (!file.LoadFile()) return 2;
  FillRecord(file, static_cast<I_PrjStatResInfo*>(record));
  return 1;
}
