// What a person would have done in the document's basic view, set up for the document's tests:
// a selection, a sound playing.
#pragma once

#include <cstdint>

#include "lumetra/app/lmt_basic_view.h"

struct BasicViewInside {
  explicit BasicViewInside(C_LMTBasicView* v) : view(v) {}
  void SetSelection(int64_t first, int64_t last) const {
    view->m_selFirst = first;
    view->m_selLast = last;
  }
  void SetPlaying(bool playing) const { view->m_bPlaying = playing; }
  C_LMTBasicView* view;
};

inline BasicViewInside Inside(C_LMTBasicView* view) { return BasicViewInside(view); }
