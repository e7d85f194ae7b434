// The project objects a melody converter is handed: statistics manager, extended information, record.
// Two headers of the project library cannot meet in one source, so their objects are made apart.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace melody_test {

class ProjectObjects {
 public:
  // withExtension false: the manager has no part 256.
  explicit ProjectObjects(bool withExtension = true, int middleC = 2);
  ~ProjectObjects();
  ProjectObjects(const ProjectObjects&) = delete;
  ProjectObjects& operator=(const ProjectObjects&) = delete;

  void* Manager() const;  // the I_ModuleStatInfoMgr
  void* Record() const;   // an I_PrjStatResInfo
  std::vector<unsigned long> Instruments() const;
  // (main index, sub index) of each event in the record's event list.
  std::vector<std::pair<int, int>> Events() const;
  int MinNote() const;
  int MaxNote() const;
  void SetNoteRange(int low, int high);

 private:
  struct Stats;
  Stats* m_stats;
  void* m_extend = nullptr;
};

// The extended-information object, seen through its own header only.
void* NewExtendInfo(int middleC);
void DeleteExtendInfo(void* agent);
int ExtendMinNote(void* agent);
int ExtendMaxNote(void* agent);
void ExtendSetNoteRange(void* agent, int low, int high);

}  // namespace melody_test
