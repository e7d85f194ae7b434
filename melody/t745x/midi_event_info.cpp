// C_MidiEventInfo: walks every track for NRPN pairs, program changes and drum notes.
#include "melody/t745x/midi_event_info.h"

void C_MidiEventInfo::CollectEventInfo(const C_MidiFile& file, I_MelodyStatSink* record) {
  for (int t = 0; t < file.TrackCount(); ++t) {
    I_MidiTrack* track = file.GetTrack(t);
    for (int i = 0; i < track->GetEventCount(); ++i) {
      auto* ev = static_cast<C_MidiEvent*>(track->GetEvent(i));
      if (ev->IsNrpnMsb()) {
        auto* next = static_cast<C_MidiEvent*>(track->GetEvent(i + 1));
        int lsb = next && next->IsNrpnLsb() ? next->At(2) : 0;
        ++i;  // the next event is skipped in any case
        if (record) {
          record->AddNrpnEvent(ev->At(2), lsb);
          ++m_nrpnCount;
        }
      } else if (ev->GetKind() == 0xC0 && ev->GetStatus() < 0xF0 && ev->GetChannel() != 9) {
        if (record) record->AddInstrument(ev->At(1));
      } else if (ev->IsNoteOn() && ev->GetChannel() == 9) {
        if (record) {
          record->AddInstrument(ev->At(1) + m_drumOffset);
          ++m_drumNoteCount;
        }
      }
    }
  }
}
