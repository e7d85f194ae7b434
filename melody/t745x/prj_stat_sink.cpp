// The statistics-record sink: NRPN events into the record's event list, instruments into its ordered list.
#include "melody/t745x/prj_stat_sink.h"

#include "audio/action_event_mgr.h"
#include "project/prj_stat_interfaces.h"

namespace {

class C_PrjStatSink final : public I_MelodyStatSink {
 public:
  explicit C_PrjStatSink(I_PrjStatResInfo* record) : m_record(record) {}
  void AddNrpnEvent(int msb, int lsb) override {
    if (C_ActionEventMgr* events = m_record->GetEventMgr()) events->AddEvent(msb, 0, nullptr, lsb);
  }
  void AddInstrument(int id) override { m_record->AddInstrument(static_cast<unsigned long>(id)); }

 private:
  I_PrjStatResInfo* m_record;
};

}  // namespace

I_MelodyStatSink* MakePrjStatSink(void* statRecord) {
  if (statRecord == nullptr) return nullptr;
  return new C_PrjStatSink(static_cast<I_PrjStatResInfo*>(statRecord));
}
