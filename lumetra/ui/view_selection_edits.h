// The view's six selection edits: start, end and length in samples and in milliseconds, filled from
// the selection and, once a sound is loaded, setting it when Enter is pressed in one of them.
#pragma once

#include <cstdint>

#include "platform/fw/fw.h"

class CLumetraView;
namespace lmtui {
struct ViewInside;
}

class C_LMTSelectionEdits {
 public:
  explicit C_LMTSelectionEdits(CLumetraView& view) : m_view(view) {}
  C_LMTSelectionEdits(const C_LMTSelectionEdits&) = delete;
  C_LMTSelectionEdits& operator=(const C_LMTSelectionEdits&) = delete;

  void DoDataExchange(CDataExchange* pDX);
  // The edits are read-only until the first sound is loaded.
  void MakeWritable();
  void RefreshSelectionInfo();
  void UpdateSampleEdits(int64_t a, int64_t b);
  void UpdateTimeEdits(int64_t a, int64_t b, int64_t ma, int64_t mb);
  void ApplySampleEdits(int64_t s, int64_t e);
  void ApplyTimeEdits(int64_t s, int64_t e);
  void OnSelectionEditDone(UINT id);

 private:
  friend struct lmtui::ViewInside;

  CLumetraView& m_view;
  CEdit m_editLengthMs, m_editEndMs, m_editStartMs, m_editLengthSample, m_editEndSample, m_editStartSample;
  bool m_bSelectionEditsWritable = false;
};
