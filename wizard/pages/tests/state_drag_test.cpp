// The state-name drag: the mapping each page publishes, the drop query and the drop to the shell
// stand-in's script editor, and what is never sent.
#include "interfaces/svide.h"
#include "platform/shm/file_mapping.h"
#include "wizard/pages/input_action_dlg.h"
#include "wizard/pages/output_state_dlg.h"
#include "wizard/pages/tests/state_pages_fixture.h"

namespace {

// Each test starts with an input page whose row 0 holds the state "Idle" and a script editor
// placed beside it on the screen. A drag is played by sending the page the messages a real one
// would cause; the result is read from the named mapping and from the editor's list of drops.
class StateDrag : public StatePages {
 protected:
  void SetUp() override {
    StatePages::SetUp();
    input = std::make_unique<C_InputActionDlg>(&m_host);
    input->AttachInputAction(m_wizard->GetInputAction());
    input->SetModuleStatInfo(&m_info);
    ASSERT_TRUE(input->CreateModeless(&m_host));
    Place(*input);
    editor = std::make_unique<C_HostScriptEditor>(RECT{600, 0, 800, 100});
    TypeInto(input->StateList(), 0, "Idle");
  }
  // The pages go before the base class destroys their host window and releases the wizard that
  // supplied their generators. A test may already have destroyed a page's window, hence the handle
  // checks.
  void TearDown() override {
    editor.reset();
    if (output && output->m_hWnd) output->DestroyWindow();
    output.reset();
    if (input->m_hWnd) input->DestroyWindow();
    input.reset();
    StatePages::TearDown();
  }
  // The page's client point over the editor, and one over nothing of ours.
  POINT OverEditor(CWnd& page) {
    // Screen point (650, 50) lies inside the editor's rectangle of 600 to 800 by 0 to 100. Mouse
    // messages carry client coordinates, so it is converted for the page that gets them.
    POINT p{650, 50};
    page.ScreenToClient(&p);
    return p;
  }
  // Sends the page the notification its list would send when a row starts to be dragged, so no
  // real mouse movement is needed.
  static void BeginDrag(CWnd& page, int row) {
    NMLISTVIEW nm{};
    nm.hdr.hwndFrom = ::GetDlgItem(page.m_hWnd, IDC_STATE_LIST);
    nm.hdr.idFrom = IDC_STATE_LIST;
    nm.hdr.code = LVN_BEGINDRAG;
    nm.iItem = row;
    ::SendMessage(page.m_hWnd, WM_NOTIFY, IDC_STATE_LIST, reinterpret_cast<LPARAM>(&nm));
  }
  static void MoveAndDrop(CWnd& page, POINT at) {
    ::SendMessage(page.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    ::SendMessage(page.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    // The move and the release have been handled by now; pumping delivers anything they posted,
    // such as a drop.
    msg::pump_messages();
  }
  static std::string Published(const char* name, SIZE_T* size = nullptr) {
    HANDLE h = OpenFileMapping(FILE_MAP_READ, FALSE, name);
    if (!h) return "<none>";
    if (size) *size = sys::MappingSize(h);
    const char* view = static_cast<const char*>(MapViewOfFile(h, FILE_MAP_READ, 0, 0, 0));
    std::string text = view ? std::string(view) : "<no view>";
    if (view) UnmapViewOfFile(view);
    CloseHandle(h);
    return text;
  }
  std::unique_ptr<C_InputActionDlg> input;
  std::unique_ptr<C_OutputStateDlg> output;
  std::unique_ptr<C_HostScriptEditor> editor;
};

TEST_F(StateDrag, AnEnabledStateReachesTheEditorThroughTheMapping) {
  EXPECT_EQ(std::string(kEditorDropMappingNames[0]).size(), 47u);
  BeginDrag(*input, 0);
  SIZE_T size = 0;
  EXPECT_EQ(Published(kEditorDropMappingNames[0], &size), "\tIdle");
  EXPECT_EQ(size, 6u) << "the tab, the name and a zero";
  // With the capture, the page goes on receiving mouse messages while the pointer is over another
  // window.
  EXPECT_EQ(::GetCapture(), input->m_hWnd);
  ::SendMessage(input->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(OverEditor(*input).x, OverEditor(*input).y));
  EXPECT_EQ(::GetCursor(), input->Drag().DragCursor());
  MoveAndDrop(*input, OverEditor(*input));
  EXPECT_EQ(editor->Drops(), (std::vector<std::string>{"\tIdle"}));
  EXPECT_EQ(::GetCapture(), nullptr);
  // The text stays until the page's next drag.
  EXPECT_EQ(Published(kEditorDropMappingNames[0]), "\tIdle");
  pagetest::ExpectGolden(editor->GetSafeHwnd(), "script_editor_drop.png");
}

TEST_F(StateDrag, AnUncheckedStateOrThePlaceholderPublishesAndPostsNothing) {
  for (int row : {0, 1}) {
    // The first pass drags the named but unchecked state, the second the placeholder row below it.
    if (row == 0) input->StateList().SetCheck(0, FALSE);
    BeginDrag(*input, row);
    EXPECT_FALSE(input->Drag().IsPublished());
    EXPECT_EQ(Published(kEditorDropMappingNames[0]), "<none>");
    ::SendMessage(input->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(OverEditor(*input).x, OverEditor(*input).y));
    EXPECT_EQ(::GetCursor(), input->Drag().NoDropCursor());
    MoveAndDrop(*input, OverEditor(*input));
  }
  EXPECT_TRUE(editor->Drops().empty());
  // With nothing published, the editor is not even asked whether it would accept a drop.
  EXPECT_EQ(editor->QueryCount(), 0);
}

TEST_F(StateDrag, AWindowThatRefusesGetsNoDrop) {
  editor->SetAcceptsDrops(false);
  BeginDrag(*input, 0);
  ::SendMessage(input->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(OverEditor(*input).x, OverEditor(*input).y));
  EXPECT_EQ(::GetCursor(), input->Drag().NoDropCursor());
  MoveAndDrop(*input, OverEditor(*input));
  // Two moves and one release were sent over the editor. The lower bound leaves open whether the
  // release asks once more.
  EXPECT_GE(editor->QueryCount(), 2);
  EXPECT_TRUE(editor->Drops().empty());
  // Releasing over no window at all is the same.
  editor->SetAcceptsDrops(true);
  BeginDrag(*input, 0);
  // A point well outside both the host window and the editor.
  POINT nowhere{2000, 2000};
  input->ScreenToClient(&nowhere);
  MoveAndDrop(*input, nowhere);
  EXPECT_TRUE(editor->Drops().empty());
}

TEST_F(StateDrag, EachPageDropsItsOwnText) {
  output = std::make_unique<C_OutputStateDlg>(&m_host);
  output->AttachOutputState(m_wizard->GetOutputState());
  ASSERT_TRUE(output->CreateModeless(&m_host));
  Place(*output);
  TypeInto(output->StateList(), 0, "LongerStateName");
  BeginDrag(*input, 0);
  MoveAndDrop(*input, OverEditor(*input));
  BeginDrag(*output, 0);
  MoveAndDrop(*output, OverEditor(*output));
  // The shorter input text first, then the longer output text: each from its own mapping.
  EXPECT_EQ(editor->Drops(), (std::vector<std::string>{"\tIdle", "\tLongerStateName"}));
  // Each page has its own mapping name, and both texts remain after the drops. With tab and zero,
  // the shorter text takes 6 bytes and the longer 17, so the second would not fit a mapping sized
  // for the first.
  EXPECT_EQ(Published(kEditorDropMappingNames[0]), "\tIdle");
  EXPECT_EQ(Published(kEditorDropMappingNames[1]), "\tLongerStateName");
}

TEST_F(StateDrag, ATooSmallMappingOfTheNameHeldElsewhereIsNeverDropped) {
  // Someone holds the name with a size that cannot take the text.
  HANDLE other = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 3, kEditorDropMappingNames[0]);
  ASSERT_NE(other, nullptr);
  // Creating a mapping under a name in use returns the existing one at its old size. Here that is
  // 3 bytes, while "\tIdle" needs 6, so the page must publish nothing.
  BeginDrag(*input, 0);
  EXPECT_FALSE(input->Drag().IsPublished());
  MoveAndDrop(*input, OverEditor(*input));
  EXPECT_TRUE(editor->Drops().empty());
  CloseHandle(other);
}

TEST_F(StateDrag, ThePageReleasesItsMappingWhenDestroyed) {
  BeginDrag(*input, 0);
  MoveAndDrop(*input, OverEditor(*input));
  input->DestroyWindow();
  // Deletes the old page but leaves a new one without a window, because TearDown reads
  // input->m_hWnd and needs an object there.
  input.reset(new C_InputActionDlg(&m_host));
  EXPECT_EQ(Published(kEditorDropMappingNames[0]), "<none>");
}

}  // namespace
