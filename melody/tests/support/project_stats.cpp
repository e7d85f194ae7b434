// The statistics manager and a resource record of the project library, for the melody tests.
#include "audio/action_event_mgr.h"
#include "melody/tests/support/project_objects.h"
#include "project/module_stat_info_mgr.h"
#include "project/prj_stat_res_info.h"

namespace melody_test {

// Holds the manager and the record by value behind a pointer, so that the header needs no project
// types. The extended information is made elsewhere and arrives as void*; it is registered with
// the manager, but this class deletes it.
struct ProjectObjects::Stats {
  C_ModuleStatInfoMgr manager;
  C_PrjStatResInfo record{"melody.mid", nullptr};
};

ProjectObjects::ProjectObjects(bool withExtension, int middleC) : m_stats(new Stats) {
  if (withExtension) {
    m_extend = NewExtendInfo(middleC);
    // The void* came from an I_ExtendInterface*, so it must be cast back to exactly that type.
    m_stats->manager.SetExtendInfoAgent(static_cast<I_ExtendInterface*>(m_extend));
  }
}

ProjectObjects::~ProjectObjects() {
  // The agent is taken out before it is deleted, because the manager lives until m_stats goes and
  // must not be left with a dead pointer.
  m_stats->manager.TakeExtendInfoAgent();
  if (m_extend) DeleteExtendInfo(m_extend);
  delete m_stats;
}

// The cast to the interface comes before void*: a base class may sit at another address than the
// whole object.
void* ProjectObjects::Manager() const { return static_cast<I_ModuleStatInfoMgr*>(&m_stats->manager); }
void* ProjectObjects::Record() const { return static_cast<I_PrjStatResInfo*>(&m_stats->record); }

std::vector<unsigned long> ProjectObjects::Instruments() const {
  std::vector<unsigned long> out;
  I_CUElementList<unsigned long>* list = m_stats->record.GetInstrumentList();
  for (int i = 0; i < list->GetCount(); ++i) {
    unsigned long v = 0;
    list->GetAt(i, &v);
    out.push_back(v);
  }
  return out;
}

std::vector<std::pair<int, int>> ProjectObjects::Events() const {
  std::vector<std::pair<int, int>> out;
  C_ActionEventList* events = m_stats->record.GetEventMgr()->GetEventList();
  for (int i = 0; i < events->GetCount(); ++i) {
    I_ActionEvent* e = events->GetAt(i);
    out.emplace_back(e->GetMainIndex(), e->GetSubIndex());
  }
  return out;
}

// Without an extension both limits are -1, and setting the range does nothing.
int ProjectObjects::MinNote() const { return m_extend ? ExtendMinNote(m_extend) : -1; }
int ProjectObjects::MaxNote() const { return m_extend ? ExtendMaxNote(m_extend) : -1; }
void ProjectObjects::SetNoteRange(int low, int high) {
  if (m_extend) ExtendSetNoteRange(m_extend, low, high);
}

}  // namespace melody_test
