// C_HostWorkspaceView: the shell's workspace view; keeps the builder's notices in order and answers
// whether a build is pending and whether file groups 1 and 2 join an assembly.
#pragma once

#include <utility>
#include <vector>

#include "interfaces/svide.h"

class C_HostWorkspaceView final : public svide::I_WorkspaceView {
 public:
  void NoticeBuildDone(int v) override { notices.emplace_back(0, v); }
  void MarkWorkspace(int v) override { notices.emplace_back(1, v); }
  void NoticeLinked(int v) override { notices.emplace_back(5, v); }
  int IsBuildPending() override { return buildPending; }
  int IsRebuildPending() override {
    ++rebuildPendingAsked;
    return rebuildPending;
  }
  void NoticePlayTablesWritten(int v) override { notices.emplace_back(21, v); }
  int JoinsGroup1() override { return group1; }
  int JoinsGroup2() override { return group2; }

  std::vector<std::pair<int, int>> notices;  // (slot, value)
  int buildPending = 0;
  int rebuildPending = 0;
  int rebuildPendingAsked = 0;  // how often operation 17 was called
  int group1 = 0;
  int group2 = 0;
};
