// The view's event, silence region and edit commands in the running program: add, default, repeat
// and delete events, user versus segment events, cut and delete by active area, undo, and silence
// regions set by hand or marked by the silence finder.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "audio/action_event_mgr.h"
#include "audio/formats/wav_file.h"
#include "audio/wav_data.h"
#include "lumetra/app/lumetra_app.h"
#include "lumetra/app/lumetra_doc.h"
#include "lumetra/app/main_frame.h"
#include "lumetra/model/curves/lmt_ctrl_curve_agent.h"
#include "lumetra/model/lmt_content_mgr.h"
#include "lumetra/ui/ctrl_curve_dlg_base.h"
#include "lumetra/ui/event_condition_dlgs.h"
#include "lumetra/ui/event_setting_dlgs.h"
#include "lumetra/ui/lumetra_view.h"
#include "lumetra/ui/lumetra_view_ids.h"
#include "lumetra/ui/tests/ui_test_support.h"
#include "lumetra/ui/tests/view_fixture.h"
#include "lumetra/ui/tests/view_inside.h"
#include "lumetra/ui/user_event_wnd.h"
#include "platform/audio/wave_device.h"
#include "platform/fs/fs.h"
#include "platform/msg/clock.h"
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"
#include "tests/support/uitest.h"

namespace {

// One second at 8000 Hz, level 1000, with silent stretches of 100 samples at 1000 and 50 at 3000.
bool WriteSound(const std::string& path) {
  std::vector<int16_t> s(8000, 1000);
  for (int i = 1000; i < 1100; ++i) s[static_cast<size_t>(i)] = 0;
  for (int i = 3000; i < 3050; ++i) s[static_cast<size_t>(i)] = 0;
  C_WavData d;
  d.SetFormat(8000, 0, 1, 16, 16, TRUE);
  if (!d.SetData(s.data(), static_cast<DWORD>(s.size() * 2))) return false;
  return d.ExportAs(WAV_TYPE_WAVE, path.c_str()) != 0;
}

class ViewEventsTest : public lmtui::ViewFixture {
 protected:
  void SetUp() override {
    audio::SetWaveOutDevice(audio::WaveOutKind::Null);
    ASSERT_NO_FATAL_FAILURE(ViewFixture::SetUp());
    // Cut fills the clipboard: a private one leaves the user's and the other tests' alone.
    setenv("TOOLSET_CLIPBOARD_DIR", m_dir.c_str(), 1);
    m_wav = m_dir + "/sound.wav";
    ASSERT_TRUE(WriteSound(m_wav));
    ASSERT_NO_FATAL_FAILURE(StartView({m_wav}));
    EnableAllPins();
    EditPins(0x1);
    // The segment-event commands are there only for a chip that has segment events.
    lmtui::Inside(v).m_bSegmentEvents = 1;
    // The document marks silence when it loads a sound; the tests start without regions.
    Mgr()->ClearRegions();
    msg::pump_messages();
  }
  void TearDown() override {
    ViewFixture::TearDown();
    unsetenv("TOOLSET_CLIPBOARD_DIR");
    audio::SetWaveOutDevice(audio::WaveOutKind::Auto);
  }
  C_ActionEventMgr* Mgr() { return v->GetUserEventMgr(); }
  void NoSelection() { lmtui::Inside(v).m_nSelAnchorColumn = lmtui::Inside(v).m_nSelEndColumn = -1; }
  std::vector<int> Positions(bool segments) {
    std::vector<int> out;
    for (int i = 0; i < Mgr()->GetEventList()->GetCount(); ++i) {
      I_ActionEvent* e = Mgr()->GetEventList()->GetAt(i);
      if ((e->GetMainIndex() == kSegmentEventIndex) == segments) out.push_back(static_cast<int>(e->GetPosition()));
    }
    return out;
  }

  msg::clock::ScopedVirtualClock m_clock;
  std::string m_wav;
};

TEST_F(ViewEventsTest, AddEventTakesTheCursorHeldInsideTheSound) {
  lmtui::Inside(v).m_nCursorColumn = -1;
  Command(ID_EVENT_ADD, [](HWND h) {
    char text[32] = "";
    ::GetDlgItemText(h, IDC_EVENT_POSITION, text, sizeof text);
    EXPECT_STREQ(text, "0");
    ui::test::retype(::GetDlgItem(h, IDC_EVENT_MAIN_INDEX), "5");
    ui::test::retype(::GetDlgItem(h, IDC_EVENT_SUB_INDEX), "6");
    return IDOK;
  });
  ASSERT_EQ(Positions(false), std::vector<int>{0});
  EXPECT_EQ(Mgr()->GetEventList()->GetAt(0)->GetMainIndex(), 5);
  EXPECT_EQ(Mgr()->GetEventList()->GetAt(0)->GetSubIndex(), 6);
  EXPECT_TRUE(lmtui::Inside(v).m_pContentMgr->CanUndo());
  lmtui::Inside(v).m_nCursorColumn = 100000;
  Command(ID_EVENT_ADD, [](HWND) { return IDOK; });
  EXPECT_EQ(Positions(false), (std::vector<int>{0, 7999}));
  // The default event (Ctrl+Q) takes the indexes the dialog kept, without a dialog.
  lmtui::Inside(v).m_nCursorColumn = 0;
  v->SendMessage(WM_COMMAND, ID_EVENT_ADD_DEFAULT, 0);
  ASSERT_EQ(Mgr()->GetEventList()->GetCount(), 3);
  EXPECT_EQ(Mgr()->GetEventList()->GetAt(2)->GetMainIndex(), 5);
  EXPECT_EQ(Mgr()->GetEventList()->GetAt(2)->GetSubIndex(), 6);
  // A segment event has the fixed index 207.
  Command(ID_SEGMENT_ADD, [](HWND h) {
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, IDC_EVENT_MAIN_INDEX)));
    return IDOK;
  });
  EXPECT_EQ(Positions(true), std::vector<int>{0});
}

TEST_F(ViewEventsTest, RepeatEventsInMillisecondsPlacesEveryIntervalOfTheMarkedRegion) {
  v->OnTimeUnit(IDC_UNIT_TIME);
  Select(800, 1600);  // 100 ms to 200 ms
  Command(ID_EVENT_REPEAT, [](HWND h) {
    char text[32] = "";
    ::GetDlgItemText(h, IDC_REPEAT_INTERVAL, text, sizeof text);
    EXPECT_STREQ(text, "100");
    ui::test::retype(::GetDlgItem(h, IDC_REPEAT_INTERVAL), "25");
    return IDOK;
  });
  EXPECT_EQ(Positions(false), (std::vector<int>{800, 1000, 1200, 1400, 1600}));
  EXPECT_TRUE(v->GetDocument()->IsChanged());
}

TEST_F(ViewEventsTest, UserAndSegmentEventsAreDeletedApart) {
  for (int p : {100, 200, 300}) Mgr()->AddEventAtSample(1, static_cast<DWORD>(p), nullptr, 0);
  for (int p : {150, 250}) Mgr()->AddEventAtSample(kSegmentEventIndex, static_cast<DWORD>(p), nullptr, 0);
  v->SendMessage(WM_COMMAND, ID_EVENT_DELETE_ALL, 0);
  EXPECT_TRUE(Positions(false).empty());
  EXPECT_EQ(Positions(true), (std::vector<int>{150, 250}));
  for (int p : {100, 200}) Mgr()->AddEventAtSample(1, static_cast<DWORD>(p), nullptr, 0);
  v->SendMessage(WM_COMMAND, ID_SEGMENT_DELETE_ALL, 0);
  EXPECT_TRUE(Positions(true).empty());
  EXPECT_EQ(Positions(false), (std::vector<int>{100, 200}));
  // Selected by condition, then deleted: only the matching events go.
  Mgr()->AddEventAtSample(3, 500, nullptr, 0);
  EXPECT_EQ(v->SelectEventsWhere(0, 1, 0, 3, 0), 1);
  v->SendMessage(WM_COMMAND, ID_EVENT_DELETE_SELECTED, 0);
  EXPECT_EQ(Positions(false), (std::vector<int>{100, 200}));
  Select(150, 300);
  EXPECT_EQ(v->DeleteEventsWhere(1, 0, 0, 0, 0), 1);
  EXPECT_EQ(Positions(false), std::vector<int>{100});
}

TEST_F(ViewEventsTest, CutAndDeleteWorkOnTheActiveAreasKinds) {
  C_LMTUnitCtrlCurve* c = lmtui::Inside(v).m_pCurveAgent->AddLevelCurve(0, 1000, 3000, 200, 0);
  lmtui::Inside(v).m_pCurveAgent->RenderCurve(0, c);
  const int curves = lmtui::Inside(v).m_pCurveAgent->GetPinCurve(0)->GetCount();
  Mgr()->AddEventAtSample(1, 2000, nullptr, 0);
  Select(1500, 2500);
  // The user event area: events only.
  lmtui::Inside(v).m_nActiveArea = 2;
  EXPECT_EQ(v->CanCutCopyDelete(), 1);
  v->SendMessage(WM_COMMAND, ID_EDIT_CUT, 0);
  EXPECT_TRUE(Positions(false).empty());
  EXPECT_EQ(lmtui::Inside(v).m_pCurveAgent->GetPinCurve(0)->GetCount(), curves);
  EXPECT_TRUE(lmtui::Inside(v).m_pContentMgr->HasClipboardData());
  // The curve edit area: curves only.
  Mgr()->AddEventAtSample(1, 2000, nullptr, 0);
  lmtui::Inside(v).m_nActiveArea = 1;
  uint16_t before = 0;
  lmtui::Inside(v).m_pCurveAgent->GetPinValue(0, 2000, &before);
  ASSERT_EQ(before, 200);
  v->SendMessage(WM_COMMAND, ID_EDIT_CLEAR, 0);
  uint16_t after = 0;
  lmtui::Inside(v).m_pCurveAgent->GetPinValue(0, 2000, &after);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(Positions(false), std::vector<int>{2000});
  // Undo brings the curve back.
  v->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
  lmtui::Inside(v).m_pCurveAgent->GetPinValue(0, 2000, &after);
  EXPECT_EQ(after, 200);
  // Without a selection the user event area needs a selected event.
  NoSelection();
  lmtui::Inside(v).m_nActiveArea = 2;
  EXPECT_EQ(v->CanCutCopyDelete(), 0);
}

TEST_F(ViewEventsTest, TheContextMenuGreysCutCopyDeleteAsTheEditMenuDoes) {
  C_LMTUnitCtrlCurve* c = lmtui::Inside(v).m_pCurveAgent->AddLevelCurve(0, 1000, 3000, 200, 0);
  lmtui::Inside(v).m_pCurveAgent->RenderCurve(0, c);
  c->SetSelected(1);
  CMenu menu;
  menu.CreatePopupMenu();
  for (UINT id : {ID_EDIT_UNDO, ID_EDIT_REDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_CLEAR})
    menu.AppendMenu(MF_STRING, id, "x");
  struct Case {
    int area;
    bool selection;
    bool enabled;
  };
  // A selected curve over a one-sample selection counts in the wave form and curve areas, not in
  // the user event area, which needs events.
  const Case cases[] = {{0, false, true}, {1, false, true}, {2, false, false}, {2, true, false}, {1, true, true}};
  for (const Case& k : cases) {
    if (k.selection)
      Select(1500, 2500);
    else
      NoSelection();
    lmtui::Inside(v).m_nActiveArea = k.area;
    struct Probe : CCmdUI {
      BOOL on = FALSE;
      void Enable(BOOL b) override { on = b; }
    } edit_menu;
    edit_menu.m_nID = ID_EDIT_CLEAR;
    v->OnUpdateEditCommand(&edit_menu);
    EXPECT_EQ(edit_menu.on != FALSE, k.enabled) << "area " << k.area << " selection " << k.selection;
    v->EnableEditMenuItems(&menu);
    for (UINT id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_CLEAR})
      EXPECT_EQ(!(menu.GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED), k.enabled)
          << "area " << k.area << " selection " << k.selection << " item " << id;
  }
}

TEST_F(ViewEventsTest, SilenceRegionsBySelectionAndByTheSilenceFinder) {
  Select(4000, 4999);
  Command(ID_SILENCE_SET, [](HWND) { return IDOK; });
  ASSERT_EQ(Mgr()->GetRegionList()->GetCount(), 1);
  EXPECT_EQ(Mgr()->GetRegionList()->GetAt(0)->GetStart(), 4000u);
  EXPECT_EQ(Mgr()->GetRegionList()->GetAt(0)->GetLength(), 1000u);
  v->SendMessage(WM_COMMAND, ID_SILENCE_DELETE_ALL, 0);
  EXPECT_EQ(Mgr()->GetRegionList()->GetCount(), 0);
  // A limit of 10 ms at 8000 Hz needs 80 silent samples: the 100-sample stretch counts, the 50 do not.
  Select(0, 7999);
  Command(ID_SILENCE_MARK, [](HWND h) {
    char text[32] = "";
    ::GetDlgItemText(h, IDC_SILENCE_LIMIT, text, sizeof text);
    EXPECT_STREQ(text, "10");
    return IDOK;
  });
  ASSERT_EQ(Mgr()->GetRegionList()->GetCount(), 1);
  EXPECT_EQ(Mgr()->GetRegionList()->GetAt(0)->GetStart(), 1000u);
  EXPECT_EQ(Mgr()->GetRegionList()->GetAt(0)->GetLength(), 100u);
  v->SendMessage(WM_COMMAND, ID_SILENCE_SELECT_ALL, 0);
  v->SendMessage(WM_COMMAND, ID_SILENCE_DELETE_SELECTED, 0);
  EXPECT_EQ(Mgr()->GetRegionList()->GetCount(), 0);
  EXPECT_TRUE(lmtui::Inside(v).m_pContentMgr->CanUndo());
}

TEST_F(ViewEventsTest, LabelsAtTheStripsRightEndShowWhole) {
  // An event on the last sample and a short region before it: the labels that do not fit right of their
  // markers go left of them, or in as far as needed, but never past the strip's border.
  C_UserEventWnd& strip = lmtui::Inside(v).m_wndUserEvent;
  Mgr()->AddEventAtSample(1, 7999, nullptr, 0);
  ASSERT_NE(Mgr()->AddRegion(7800, 150), nullptr);
  strip.Invalidate(TRUE);
  msg::pump_messages();
  const gdi::Surface shot = lmtui::Capture(strip.m_hWnd);
  RECT client;
  strip.GetClientRect(&client);
  const RECT ink = shot.BoundsOf(gdi::ColorToPixel(RGB(0, 64, 0)));
  ASSERT_GT(ink.right, 0);
  // The capture holds the window's edge around the client area.
  const int edge = (shot.Width() - client.right) / 2;
  EXPECT_LE(ink.right, edge + client.right - 1);
  EXPECT_GE(ink.left, edge + 1);
}

TEST_F(ViewEventsTest, TheStripsPopupsDeleteAndEditEventsAndRegionsWithAnUndoStep) {
  C_UserEventWnd& strip = lmtui::Inside(v).m_wndUserEvent;
  Mgr()->AddEventAtSample(4, 2000, nullptr, 1);
  Mgr()->AddEventAtSample(kSegmentEventIndex, 4000, nullptr, 0);
  I_ActionSilenceRegion* region = Mgr()->AddRegion(5000, 1000);
  ASSERT_NE(region, nullptr);
  Mgr()->GetEventList()->GetAt(0)->SetTag(1);
  v->RecordUndoStep();  // as the command that made them would
  strip.SetSegmentEvents(1);
  strip.Invalidate(TRUE);
  msg::pump_messages();
  lmtui::ExpectGolden(lmtui::Capture(strip.m_hWnd), "user_event_strip");
  {
    // Zoomed in past one column per sample the scale labels whole samples at least 64 pixels apart.
    const int before = lmtui::Inside(v).m_pContentMgr->GetPresentation()->GetColumnCount();
    while (v->GetColumnsPerSample() <= 4) v->OnZoomIn();
    strip.Invalidate(TRUE);
    msg::pump_messages();
    lmtui::ExpectGolden(lmtui::Capture(strip.m_hWnd), "user_event_strip_zoomed");
    lmtui::Inside(v).m_pContentMgr->SetColumnCount(before);
    v->OnZoomFull();
    msg::pump_messages();
  }
  RECT client;
  strip.GetClientRect(&client);
  const int eventX = strip.ColumnOf(2000) - strip.m_nFirstColumn;
  const int regionX = strip.ColumnOf(5000) - strip.m_nFirstColumn + 2;
  EXPECT_EQ(strip.FindEventAt(eventX, client.bottom / 2), Mgr()->GetEventList()->GetAt(0));
  EXPECT_EQ(strip.FindRegionAt(regionX, 5, 0), region);
  EXPECT_EQ(strip.m_bGrabbedStart, 1);
  // Deleting the region through its popup can be undone and marks the document changed.
  v->GetDocument()->SetChanged(0);
  uihost::answer_popup_menu(ID_USER_SILENCE_DELETE);
  strip.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(regionX, 5));
  msg::pump_messages();
  EXPECT_EQ(Mgr()->GetRegionList()->GetCount(), 0);
  EXPECT_TRUE(v->GetDocument()->IsChanged());
  ASSERT_TRUE(lmtui::Inside(v).m_pContentMgr->CanUndo());
  v->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
  EXPECT_EQ(Mgr()->GetRegionList()->GetCount(), 1) << "the region is back";
  // A double click on an event edits it; the popup deletes it.
  uihost::answer_dialog([](HWND h) {
    ui::test::retype(::GetDlgItem(h, IDC_EVENT_MAIN_INDEX), "9");
    ui::test::retype(::GetDlgItem(h, IDC_EVENT_POSITION), "2100");
    ui::test::press(h, IDOK);
    return 0;
  });
  strip.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(eventX, client.bottom / 2));
  ASSERT_EQ(Positions(false), std::vector<int>{2100});
  EXPECT_EQ(Mgr()->GetEventList()->GetAt(0)->GetMainIndex(), 9);
  const int movedX = strip.ColumnOf(2100) - strip.m_nFirstColumn;
  uihost::answer_popup_menu(ID_USER_EVENT_DELETE);
  strip.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(movedX, client.bottom / 2));
  msg::pump_messages();
  EXPECT_TRUE(Positions(false).empty());
  EXPECT_EQ(Positions(true), std::vector<int>{4000});
}

TEST_F(ViewEventsTest, EditEventsByConditionSelectsDeletesAndRewritesThroughTheView) {
  for (auto [p, main, sub] : {std::tuple{100, 1, 0}, std::tuple{200, 2, 5}, std::tuple{300, 1, 5}, std::tuple{400, 3, 0}})
    Mgr()->AddEventAtSample(main, static_cast<DWORD>(p), nullptr, sub);
  auto indexes = [&] {
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < Mgr()->GetEventList()->GetCount(); ++i)
      out.emplace_back(Mgr()->GetEventList()->GetAt(i)->GetMainIndex(), Mgr()->GetEventList()->GetAt(i)->GetSubIndex());
    return out;
  };
  Command(ID_EVENT_EDIT_BY_CONDITION, [&](HWND h) {
    EXPECT_EQ(::IsDlgButtonChecked(h, IDC_FIND_MAIN), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(::IsDlgButtonChecked(h, IDC_REPLACE_MAIN), static_cast<UINT>(BST_CHECKED));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, IDC_REPEAT_MARK)));
    lmtui::ExpectGolden(lmtui::Capture(h), "edit_events_by_condition_dlg");
    // Unchecking the only find box checks it again; "all" clears the index boxes.
    ui::test::click(::GetDlgItem(h, IDC_FIND_MAIN));
    EXPECT_EQ(::IsDlgButtonChecked(h, IDC_FIND_MAIN), static_cast<UINT>(BST_CHECKED));
    ui::test::click(::GetDlgItem(h, IDC_REPLACE_MAIN));
    EXPECT_EQ(::IsDlgButtonChecked(h, IDC_REPLACE_MAIN), static_cast<UINT>(BST_CHECKED));
    // Main index 1 becomes 7, then sub index 5 is selected, then main 7 deleted.
    ui::test::retype(::GetDlgItem(h, IDC_FIND_MAIN_VALUE), "1");
    ui::test::retype(::GetDlgItem(h, IDC_REPLACE_MAIN_VALUE), "7");
    ui::test::press(h, IDC_CONDITION_REPLACE);
    EXPECT_EQ(indexes(), (std::vector<std::pair<int, int>>{{7, 0}, {2, 5}, {7, 5}, {3, 0}}));
    ui::test::click(::GetDlgItem(h, IDC_FIND_SUB));
    ui::test::click(::GetDlgItem(h, IDC_FIND_MAIN));
    ui::test::retype(::GetDlgItem(h, IDC_FIND_SUB_VALUE), "5");
    ui::test::press(h, IDC_CONDITION_SELECT);
    EXPECT_EQ(Mgr()->GetEventList()->GetAt(1)->GetTag(), 1u);
    EXPECT_EQ(Mgr()->GetEventList()->GetAt(0)->GetTag(), 0u);
    ui::test::click(::GetDlgItem(h, IDC_FIND_MAIN));
    ui::test::click(::GetDlgItem(h, IDC_FIND_SUB));
    ui::test::retype(::GetDlgItem(h, IDC_FIND_MAIN_VALUE), "7");
    ui::test::press(h, IDC_CONDITION_DELETE);
    EXPECT_EQ(Positions(false), (std::vector<int>{200, 400}));
    // A bad value is reported and nothing is done.
    ui::test::retype(::GetDlgItem(h, IDC_FIND_MAIN_VALUE), "200");
    ui::test::press(h, IDC_CONDITION_DELETE);
    EXPECT_EQ(Positions(false), (std::vector<int>{200, 400}));
    ui::test::click(::GetDlgItem(h, IDC_FIND_ALL));
    EXPECT_EQ(::IsDlgButtonChecked(h, IDC_FIND_MAIN), static_cast<UINT>(BST_UNCHECKED));
    ui::test::press(h, IDC_CONDITION_DELETE);
    EXPECT_TRUE(Positions(false).empty()) << "all events of the region";
    return IDCANCEL;
  });
  bool reported = false;
  for (const auto& r : uihost::records())
    if (r.kind == uihost::Kind::MessageBox) reported = r.text == "Main Index Value in [Find What] is out of range (0,127)\n";
  EXPECT_TRUE(reported);
}

TEST_F(ViewEventsTest, DraggingEventsAndRegionsInTheStrip) {
  C_UserEventWnd& strip = lmtui::Inside(v).m_wndUserEvent;
  RECT client;
  strip.GetClientRect(&client);
  const int mid = client.bottom / 2;
  auto x = [&](int64_t sample) { return strip.ColumnOf(sample) - strip.m_nFirstColumn; };
  for (int p : {1000, 2000, 3000}) Mgr()->AddEventAtSample(1, static_cast<DWORD>(p), nullptr, 0);
  for (int i = 0; i < 3; ++i) Mgr()->GetEventList()->GetAt(i)->SetTag(1);
  // Dragging the last of three selected events towards the end stops with the latest at N - 1.
  ui::test::drag(strip.m_hWnd, POINT{x(3000), mid}, POINT{client.right + 40, mid});
  EXPECT_EQ(Positions(false), (std::vector<int>{5999, 6999, 7999}));
  EXPECT_TRUE(lmtui::Inside(v).m_pContentMgr->CanUndo());
  // A Ctrl click toggles one event's selection and moves nothing.
  ::SendMessage(strip.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(x(5999), mid));
  ::SendMessage(strip.m_hWnd, WM_LBUTTONUP, MK_CONTROL, MAKELPARAM(x(5999), mid));
  EXPECT_EQ(Mgr()->GetEventList()->GetAt(0)->GetTag(), 0u);
  EXPECT_EQ(Positions(false), (std::vector<int>{5999, 6999, 7999}));
  // A region dragged by its end marker: its end follows the mouse.
  I_ActionSilenceRegion* r = Mgr()->AddRegion(1000, 1000);
  ui::test::drag(strip.m_hWnd, POINT{x(1999) - 3, 5}, POINT{x(3000), 5});
  EXPECT_EQ(r->GetLength(), 1000u);
  EXPECT_NEAR(static_cast<double>(r->GetStart() + r->GetLength() - 1), static_cast<double>(strip.SampleAt(x(3000))), 1.0);
  // Stretching the start onto the end leaves two samples; the end before the start likewise.
  const int64_t end = r->GetStart() + r->GetLength() - 1;
  ui::test::drag(strip.m_hWnd, POINT{x(r->GetStart()) + 2, 14}, POINT{x(end) + 30, 14});
  EXPECT_EQ(r->GetLength(), 2u);
  EXPECT_EQ(static_cast<int64_t>(r->GetStart()), end - 1);
  Mgr()->ClearRegions();
  I_ActionSilenceRegion* s2 = Mgr()->AddRegion(4000, 1000);
  ui::test::drag(strip.m_hWnd, POINT{x(4999) - 3, 14}, POINT{x(3000), 14});
  EXPECT_EQ(s2->GetStart(), 4000u);
  EXPECT_EQ(s2->GetLength(), 2u);
}

}  // namespace
