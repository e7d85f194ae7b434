// The form view's layout: the time-line windows share the height left by the lower panel, the
// lower panel's four boxes sit along the bottom with their controls.
#include "lumetra/ui/view_layout.h"

#include <algorithm>

#include "lumetra/model/lmt_content_mgr.h"
#include "lumetra/ui/lumetra_view.h"
#include "lumetra/ui/lumetra_view_ids.h"

namespace {

// A missing or not yet created window gives an all-zero rectangle, so its width and height count
// as 0 in the layout sums.
RECT ScreenRect(CWnd* w) {
  RECT r{0, 0, 0, 0};
  if (w && w->m_hWnd) w->GetWindowRect(&r);
  return r;
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// Moves a child of the view by (dx, dy), keeping its size.
void Shift(CWnd* view, int id, int dx, int dy) {
  CWnd* w = view->GetDlgItem(id);
  if (!w || !w->m_hWnd) return;
  RECT r = ScreenRect(w);
  // Window rectangles are in screen coordinates, but a child is placed in its parent's client
  // coordinates.
  view->ScreenToClient(&r);
  w->MoveWindow(r.left + dx, r.top + dy, Width(r), Height(r), FALSE);
}

}  // namespace

// Works from the windows' current sizes: ruler and letter widths, strip and scroll bar heights and
// most box sizes are read first and kept, and only the remaining space is shared out again. The
// moves pass FALSE for repainting, so the view is drawn once at the end.
void C_LMTViewLayout::ArrangeControls() {
  if (!m_view.m_pContentMgr || !m_view.m_hWnd) return;
  CWnd* editBox = m_view.GetDlgItem(IDC_EDIT_GROUP);
  RECT viewRect = ScreenRect(&m_view), client;
  m_view.GetClientRect(&client);
  const RECT scrollRect = ScreenRect(&m_view.m_timeScroll), eventRect = ScreenRect(&m_view.m_wndUserEvent);
  const int S = Height(scrollRect), E = Height(eventRect);
  // For a view 700 high with a box of 150, a scroll bar of 16 and an event strip of 24, H is 700 -
  // 150 - 16 - 24 - 40 = 470.
  int H = Height(viewRect) - (editBox ? Height(ScreenRect(editBox)) : 0) - S - E - 40;
  // A view too small for the lower panel would otherwise give the time windows negative heights.
  if (H < 0) H = 0;
  const int R = Width(ScreenRect(&m_view.m_wndRuler[0]));
  // The unit radio buttons stand at the view's left edge: their texts run to their right edges, which
  // would otherwise meet the event strip's frame.
  for (int id : {IDC_UNIT_SAMPLE, IDC_UNIT_TIME})
    if (CWnd* radio = m_view.GetDlgItem(id); radio && radio->m_hWnd) {
      RECT r = ScreenRect(radio);
      m_view.ScreenToClient(&r);
      radio->MoveWindow(1, r.top, Width(r), Height(r), FALSE);
    }
  // Without a letter window L is 0 and the time windows reach the client's right edge.
  const int L = Width(ScreenRect(&m_view.m_wndLetter[0]));
  const int W = client.right;
  const int X = W - L;

  // The casts round down: H = 470 gives 206, 131 and 131, which leaves 2 pixels unused.
  const int waveH = static_cast<int>(0.44 * H), editH = static_cast<int>(0.28 * H), viewH = static_cast<int>(0.28 * H);
  int y = 5;
  m_view.m_wndUserEvent.MoveWindow(R, y, X - R, E, FALSE);
  y += E;
  CWnd* timeWindows[3] = {&m_view.m_wndWaveForm, &m_view.m_wndCurveEdit, &m_view.m_wndCurveView};
  const int heights[3] = {waveH, editH, viewH};
  for (int i = 0; i < 3; ++i) {
    timeWindows[i]->MoveWindow(R, y, X - R, heights[i], FALSE);
    m_view.m_wndRuler[i].MoveWindow(0, y, R, heights[i], FALSE);
    if (m_view.m_wndLetter[i].m_hWnd) m_view.m_wndLetter[i].MoveWindow(X, y, W - X, heights[i], FALSE);
    y += heights[i];
  }
  m_view.m_timeScroll.MoveWindow(R, y, X - R, S, FALSE);

  CWnd* boxes[4] = {editBox, m_view.GetDlgItem(IDC_VIEW_GROUP), m_view.GetDlgItem(IDC_PLAYER_GROUP),
                    m_view.GetDlgItem(IDC_SELECTION_GROUP)};
  // All four boxes are measured and moved together; if one is missing, the lower panel stays where
  // it is.
  if (std::all_of(std::begin(boxes), std::end(boxes), [](CWnd* b) { return b && b->m_hWnd; })) {
    // The old positions must be taken before the boxes move, because the controls inside are
    // shifted by the difference.
    RECT old[4];
    for (int i = 0; i < 4; ++i) {
      old[i] = ScreenRect(boxes[i]);
      m_view.ScreenToClient(&old[i]);
    }
    const int w1 = Width(old[0]), h1 = Height(old[0]), w3 = Width(old[2]), h3 = Height(old[2]), h4 = Height(old[3]);
    const int scrollWidth = X - R;
    int start, J;
    // The row starts under the time windows if it fits there, otherwise at the view's left edge.
    // With w1 = 300 and w3 = 250 it needs more than 860: a scroll width of 900 gives J = 50 and a
    // gap of 25.
    if (w3 + 2 * w1 + 10 < scrollWidth) {
      start = R;
      J = scrollWidth - w3 - 2 * w1;
    } else {
      start = 0;
      J = Width(viewRect) - w3 - 2 * w1;
    }
    // A negative J gives a gap of 0, so the boxes touch instead of overlapping in a narrow view.
    const int G = std::clamp(J / 2, 0, 28);
    const int B = client.bottom - 5;
    // The view box takes the edit box's size. The player and selection boxes share the third
    // column, one aligned to the row's top and the other to its bottom.
    const RECT placed[4] = {{start, B - h1, start + w1, B},
                            {start + w1 + G, B - h1, start + 2 * w1 + G, B},
                            {start + 2 * w1 + 2 * G, B - h1, start + 2 * w1 + 2 * G + w3, B - h1 + h3},
                            {start + 2 * w1 + 2 * G, B - h4, start + 2 * w1 + 2 * G + w3, B}};
    for (int i = 0; i < 4; ++i)
      boxes[i]->MoveWindow(placed[i].left, placed[i].top, Width(placed[i]), Height(placed[i]), FALSE);
    const int dx[3] = {placed[0].left - old[0].left, placed[1].left - old[1].left, placed[2].left - old[2].left};
    const int dy[3] = {placed[0].top - old[0].top, placed[1].top - old[1].top, placed[2].top - old[2].top};
    for (int i = 0; i < kPinButtonCount; ++i) {
      Shift(&m_view, IDC_EDIT_PIN_FIRST + i, dx[0], dy[0]);
      Shift(&m_view, IDC_VIEW_PIN_FIRST + i, dx[1], dy[1]);
    }
    Shift(&m_view, IDC_EDIT_ENABLE_SETTING, dx[0], dy[0]);
    Shift(&m_view, IDC_VIEW_ENABLE_SETTING, dx[1], dy[1]);
    // The selection fields take the player box's shift too, so they keep their place relative to
    // the player's controls.
    for (int id : {IDC_PLAY, IDC_PAUSE, IDC_STOP, IDC_PLAY_SLIDER, IDC_WITH_SILENCE, IDC_LABEL_SAMPLE, IDC_LABEL_TIME,
                   IDC_LABEL_START, IDC_LABEL_END, IDC_LABEL_LENGTH, IDC_SEL_START_SAMPLE, IDC_SEL_END_SAMPLE,
                   IDC_SEL_LENGTH_SAMPLE, IDC_SEL_START_MS, IDC_SEL_END_MS, IDC_SEL_LENGTH_MS})
      Shift(&m_view, id, dx[2], dy[2]);
  }
  // Has to follow the moves, once the time windows have their new widths.
  m_view.ResetTimeAxis();
  m_view.Invalidate(TRUE);
}
