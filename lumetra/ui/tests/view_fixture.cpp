// The editor program on its form view.
#include "lumetra/ui/tests/view_fixture.h"

#include "lumetra/ui/tests/view_inside.h"
#include "platform/msg/uihost.h"
#include "tests/support/uitest.h"

namespace lmtui {

// Swaps the program's view class for the test's own, starts the editor and drives its view by
// writing state and sending commands. SetUp must come before StartView, which fills v; the other
// helpers go through v.
void ViewFixture::SetUp() {
  ASSERT_NO_FATAL_FAILURE(EditorFixture::SetUp());
  m_saved = LMTViewClass();
  LMTViewClass() = S_LMTViewClass{m_viewClass, 9};
}

void ViewFixture::TearDown() {
  // The frame refuses to close while the sound plays.
  if (m_app && v) v->StopPlaying();
  EditorFixture::TearDown();
  v = nullptr;
  // Put back after the base teardown, so the test's class stays set while the program closes.
  LMTViewClass() = m_saved;
}

void ViewFixture::StartView(std::vector<std::string> args) {
  ASSERT_NO_FATAL_FAILURE(Start(std::move(args)));
  v = ActiveView<CLumetraView>();
  ASSERT_NE(v, nullptr);
}

void ViewFixture::EnableAllPins() {
  for (int pin = 0; pin < 8; ++pin) lmtui::Inside(v).m_pCurveAgent->SetPinEnabled(pin, 1);
  v->EnableOptionalPins(0xFF);
}

void ViewFixture::EditPins(int32_t mask) {
  lmtui::Inside(v).m_nEditPins = mask;
  v->ApplyPinSelection();
}

void ViewFixture::Select(int64_t a, int64_t b) {
  lmtui::Inside(v).m_nSelAnchorColumn = 10;
  lmtui::Inside(v).m_nSelEndColumn = 20;
  lmtui::Inside(v).m_nSelAnchorSample = a;
  lmtui::Inside(v).m_nSelEndSample = b;
}

void ViewFixture::Command(UINT id, std::function<int(HWND)> act) {
  // The answer is registered before the command goes out, because the dialog opens inside
  // SendMessage and must find its answer waiting.
  uihost::answer_dialog([act](HWND h) {
    const int button = act(h);
    if (button) ui::test::press(h, button);
    return 0;
  });
  v->SendMessage(WM_COMMAND, id, 0);
}

}  // namespace lmtui
