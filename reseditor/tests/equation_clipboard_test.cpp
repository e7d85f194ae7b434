// The equation clipboard block (written by Copy, read back only when it is sound) and the drag text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/msg/msg.h"
#include "platform/shm/clipboard.h"
#include "platform/shm/file_mapping.h"
#include "platform/shm/global_memory.h"
#include "platform/ui/window.h"
#include "reseditor/auto_naming.h"
#include "reseditor/equation_clipboard.h"
#include "reseditor/tests/res_editor_test_support.h"
#include "reseditor/tests/res_wnd_inside.h"

using namespace restest;

namespace {

// Checks what Copy puts on the clipboard byte by byte, which blocks the decoder accepts, and what
// Paste makes of a block in the equation list, along with drag texts and automatic names. The
// layout relied on throughout is a 4-byte equation count, then for each equation an entry count
// and a location, then 560 bytes per entry, the last 516 of them the path. Tests that copy or
// paste use a clipboard store private to their fixture. A dragged text takes another road: it is
// published in a named mapping, which the receiving window opens when the drop message arrives.
int32_t At(const std::vector<uint8_t>& b, size_t offset) {
  int32_t v = 0;
  std::memcpy(&v, &b[offset], 4);
  return v;
}

// A private clipboard store for the suite's copies.
class Clipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    // The path is kept in a member, and the store lies in the fixture's temporary folder, so it
    // goes away with the fixture.
    store = dir.File("clipboard");
    setenv("TOOLSET_CLIPBOARD_DIR", store.c_str(), 1);
  }
  void TearDown() override { unsetenv("TOOLSET_CLIPBOARD_DIR"); }
  // Returns a copy of the bytes stored under the format, or an empty vector when the clipboard
  // can't be opened or lacks the format. The handle stays the clipboard's property, so it is
  // unlocked but not freed. The length comes from GlobalSize, which is what the exact size checks
  // below measure.
  std::vector<uint8_t> Block(UINT format) {
    std::vector<uint8_t> out;
    if (!OpenClipboard(nullptr)) return out;
    if (HANDLE h = GetClipboardData(format)) {
      const auto* p = static_cast<const uint8_t*>(GlobalLock(static_cast<HGLOBAL>(h)));
      if (p) out.assign(p, p + GlobalSize(static_cast<HGLOBAL>(h)));
      GlobalUnlock(static_cast<HGLOBAL>(h));
    }
    CloseClipboard();
    return out;
  }
  TempDir dir;
  std::string store;
};

}  // namespace

// Drives Copy through the window's command and checks the block field by field. Entry 0 starts at
// 12 and entry 1 at 12 + 560 = 572, so the second sound's location is read at 572 + 24 = 596.
TEST_F(Clipboard, CopyOfATwoEntryEquationIs1132Bytes) {
  EditorFixture f;
  std::string a = f.dir.File("a.wav"), b = f.dir.File("b.wav");
  WriteWave(a, 8000, 10);
  WriteWave(b, 8000, 10);
  svresmgr::ModelData d;
  d.resources = {Speech(1, a), Speech(2, b), Silence(3, 250)};
  // The two sounds get different settings, so a field written to the wrong entry or offset shows
  // up as a wrong number.
  d.resources[0].nscOn = 1;
  d.resources[0].nscLevel = 2;
  d.resources[1].location = kResLocationExternal;
  d.resources[1].reservedSize = 64;
  d.equations = {Equation(1, "AB", {Entry(1, 2, 9, 1), Entry(2)}), Equation(2, "QUIET", {Entry(3, 3)})};
  f.AddResourceFile("Clip.qres", d);
  f.Attach();
  Inside(f.wnd()).EquationList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  f.wnd()->SendMessage(WM_COMMAND, kCmdCopy, 0);
  std::vector<uint8_t> block = Block(Inside(f.wnd()).ClipboardFormat());
  // 4 for the count, 8 for the equation header and 2 * 560 for the entries make 1132. The check
  // has to stop the test on failure, because the reads below index the block without a bounds
  // check.
  ASSERT_EQ(block.size(), 1132u);
  EXPECT_EQ(At(block, 0), 1);
  EXPECT_EQ(At(block, 4), 2);
  EXPECT_EQ(At(block, 8), 0);                      // internal equation
  EXPECT_EQ(At(block, 12 + 8), 2);                 // repeat
  EXPECT_EQ(At(block, 12 + 12), 9);                // volume
  EXPECT_EQ(At(block, 12 + 32), 2);                // format
  EXPECT_EQ(At(block, 12 + 36), 1);                // NSC on
  EXPECT_EQ(At(block, 12 + 40), 2);                // NSC level
  EXPECT_STREQ(reinterpret_cast<const char*>(&block[12 + 44]), a.c_str());
  EXPECT_EQ(At(block, 12 + 560 + 24), 1);          // the second resource is external
  EXPECT_EQ(At(block, 12 + 560 + 28), 64);
  EXPECT_EQ(f.face()->CanPaste(), 1);
  std::vector<S_EquClipEquation> back;
  // Reads the same clipboard content back through the window's own reader, so writer and reader
  // are held to one layout.
  ASSERT_TRUE(f.wnd()->EquationCommands().ReadEquationClipboard(&back));
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].entries[1].path, b);

  // A silence: type 1, its length, no path and no format.
  Inside(f.wnd()).EquationList().SetItemState(0, 0, LVIS_SELECTED);
  // The first row was deselected just before; with both rows selected the block would not be the
  // single-entry one of 4 + 8 + 560 = 572 bytes expected below.
  Inside(f.wnd()).EquationList().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  f.wnd()->SendMessage(WM_COMMAND, kCmdCopy, 0);
  block = Block(Inside(f.wnd()).ClipboardFormat());
  ASSERT_EQ(block.size(), 4u + 8 + 560);
  EXPECT_EQ(At(block, 12), 1);
  EXPECT_EQ(At(block, 16), 250);
  // Offset 20 is 12 + 8, the repeat count, which a silence carries just as a sound does.
  EXPECT_EQ(At(block, 20), 3);
  EXPECT_EQ(At(block, 12 + 32), 0);
  EXPECT_EQ(block[12 + 44], 0);
}

// A path of 300 characters is cut to 258 on writing, and the decoder accepts the result. The cut
// is silent: the reader gets a shorter path, not an error.
TEST(EquationBlock, LongPathIsCutAndTheBlockReadsBack) {
  S_EquClipEquation e;
  e.location = 1;
  S_EquClipEntry en;
  en.path = std::string(300, 'p');
  en.format = 2;
  e.entries = {en};
  std::vector<uint8_t> b = EncodeEquationBlock({e});
  ASSERT_EQ(b.size(), 572u);
  // The search is bounded by the 516-byte field, so a missing terminator would give 516 here and
  // not run on past the field.
  EXPECT_EQ(strnlen(reinterpret_cast<const char*>(&b[12 + 44]), 516), 258u);
  std::vector<S_EquClipEquation> back;
  ASSERT_TRUE(DecodeEquationBlock(b.data(), b.size(), &back));
  EXPECT_EQ(back[0].location, 1);
  EXPECT_EQ(back[0].entries[0].path, std::string(258, 'p'));
}

// Each case breaks one thing in a sound block of two equations with two entries each, 4 + 2 * (8 +
// 1120) = 2260 bytes. Decoding must refuse the whole block and leave the output vector untouched;
// there is no partial result.
TEST(EquationBlock, DamagedBlocksGiveNothing) {
  S_EquClipEquation e;
  e.entries.resize(2);
  e.entries[0].path = "C:\\a.wav";
  std::vector<uint8_t> good = EncodeEquationBlock({e, e});
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"truncated", std::vector<uint8_t>(good.begin(), good.end() - 1)});
  // Works on a fresh copy of the good block each time, so the damages don't add up. Offset 0 is
  // the equation count, 4 the first equation's entry count and 12 the first entry's type.
  auto withInt = [&](size_t offset, int32_t v) {
    std::vector<uint8_t> b = good;
    std::memcpy(&b[offset], &v, 4);
    return b;
  };
  cases.push_back({"more equations than bytes", withInt(0, 3)});
  cases.push_back({"negative equation count", withInt(0, -1)});
  cases.push_back({"huge entry count", withInt(4, 0x7fffffff)});
  cases.push_back({"negative entry count", withInt(4, -2)});
  cases.push_back({"unknown entry type", withInt(12, 7)});
  std::vector<uint8_t> unterminated = good;
  // Fills the whole path field, so no zero byte is left in it.
  std::memset(&unterminated[12 + 44], 'x', 516);
  cases.push_back({"path without terminator", unterminated});
  std::vector<uint8_t> tooLong = good;
  // This path does end inside its field, since the bytes after the first 300 are still zero, but
  // 300 exceeds the 258 characters the encoder keeps.
  std::memset(&tooLong[12 + 44], 'x', 300);
  cases.push_back({"path longer than a writer makes", tooLong});
  for (const Case& c : cases) {
    // Starts with one element, so that a decoder which cleared or filled the vector before failing
    // would be noticed.
    std::vector<S_EquClipEquation> out = {S_EquClipEquation()};
    EXPECT_FALSE(DecodeEquationBlock(c.bytes.data(), c.bytes.size(), &out)) << c.name;
    EXPECT_EQ(out.size(), 1u) << c.name;  // left as it was
  }
  std::vector<S_EquClipEquation> out;
  // The undamaged block must still decode; otherwise the refusals above could have a cause all
  // cases share.
  EXPECT_TRUE(DecodeEquationBlock(good.data(), good.size(), &out));
  EXPECT_EQ(out.size(), 2u);
}

// The expected strings are built with an explicit length because the text includes its closing
// zero byte: a tab, PLAYW, a space and voice make 12 characters, 13 with the zero. Lines are
// separated by a newline with none after the last. Extensions are dropped, and for images the
// format picks the verb, 129 giving DRAWFRAME and 130 DRAWCAST.
TEST(DragText, LinesPerListAndPlayStyle) {
  EXPECT_EQ(BuildDragText(DragList::Sounds, 2, {{"voice.wav", 0}}), std::string("\tPLAYW voice\0", 13));
  EXPECT_EQ(BuildDragText(DragList::Equations, 1, {{"GREET", 0}, {"BYE", 0}}),
            std::string("\tPLAY GREET\n\tPLAY BYE\0", 22));
  EXPECT_EQ(BuildDragText(DragList::Lcd, 2, {{"logo.lfm", 129}, {"face.bmp", 130}}),
            std::string("\tDRAWFRAME logo\n\tDRAWCAST face\0", 31));
  EXPECT_EQ(BuildDragText(DragList::Sounds, 0, {{"", 0}}), std::string("\tPLAY \0", 7));
  EXPECT_EQ(std::string(DragMappingName()).substr(0, 11), "LMTEditor_{");
}

namespace {

// Places a block of the editor's format on the clipboard as another process could.
void PlaceBlock(UINT format, const std::vector<uint8_t>& bytes) {
  // A failed assertion leaves only this helper; the calling test goes on with whatever the
  // clipboard held before.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
  GlobalUnlock(h);
  // From here the clipboard owns the memory, so it is not freed here. It must be unlocked before
  // it is handed over.
  SetClipboardData(format, h);
  CloseClipboard();
}

std::vector<std::string> EquationNames(EditorFixture& f) {
  std::vector<std::string> out;
  I_EquList* list = static_cast<I_EquList*>(f.manager()->GetEquations());
  // The list keeps its own read position, so it is rewound first; otherwise the names would start
  // wherever the previous reader stopped.
  list->Reset();
  while (I_Equation* e = list->Next()) out.push_back(e->GetName());
  return out;
}

// Provides an editor that knows one sound, and a block that mixes this sound with a silence and a
// file the project doesn't list.
class Paste : public Clipboard {
 protected:
  // Has to run before TwoEquations, which takes the path of the known sound from the member set
  // here. The reserved size 7 differs from the 99 in the block, so an overwritten setting would be
  // visible.
  void Open(EditorFixture& f, std::vector<svresmgr::EquationData> equations) {
    a = f.dir.File("a.wav");
    WriteWave(a, 8000, 10);
    svresmgr::ModelData d;
    d.resources = {Speech(1, a)};
    d.resources[0].reservedSize = 7;
    d.equations = std::move(equations);
    f.AddResourceFile("Paste.qres", d);
    f.Attach();
  }
  // Encodes an internal equation playing the known sound twice and an external one with a 40 ms
  // silence followed by the fresh path. Only the path is used; no file is written under it.
  std::vector<uint8_t> TwoEquations(const std::string& fresh) {
    S_EquClipEquation one, two;
    S_EquClipEntry sound;
    sound.path = a;
    sound.reservedSize = 99;  // a known sound keeps its own settings
    sound.repeat = 2;
    one.entries = {sound};
    S_EquClipEntry silence;
    silence.type = 1;
    silence.silenceMs = 40;
    S_EquClipEntry other;
    other.path = fresh;
    other.format = 2;
    other.location = 1;
    other.nscOn = 1;
    other.nscLevel = 3;
    two.location = 1;
    two.entries = {silence, other};
    return EncodeEquationBlock({one, two});
  }
  std::string a;
};

}  // namespace

// The width counts digits only and is a minimum: index 123 with width 2 stays 123. A negative
// index is written with an underscore for the minus sign, placed before the padding, so -1 with
// width 3 gives _001.
TEST(AutoNaming, NamesByTheRule) {
  EXPECT_EQ(FormatAutoName("EQU", "", 4, 0), "EQU0000");
  EXPECT_EQ(FormatAutoName("EQU", "", 4, 2), "EQU0002");
  EXPECT_EQ(FormatAutoName("EQU", "", 0, 1), "EQU1");
  EXPECT_EQ(FormatAutoName("EQU", "", 2, 123), "EQU123");
  EXPECT_EQ(FormatAutoName("EQU", "", 3, -1), "EQU_001");
  EXPECT_EQ(FormatAutoName("S", "_X", 0, -12), "S_12_X");
  S_AutoNaming rule = ReadAutoNaming();  // no profile: the defaults
  EXPECT_EQ(rule.prefix, "EQU");
  EXPECT_EQ(rule.indexChars, 4);
  EXPECT_EQ(rule.ascending, 1);
}

// With no equation to insert before, the pasted ones go to the end and are numbered from 0 in
// block order. Sounds are matched by path: the known one is reused as it is, and the fresh one is
// added with the settings from the block.
TEST_F(Paste, IntoAnEmptyListAppendsNamedEquations) {
  EditorFixture f;
  Open(f, {});
  std::string fresh = f.dir.File("new.wav");
  PlaceBlock(Inside(f.wnd()).ClipboardFormat(), TwoEquations(fresh));
  EXPECT_EQ(f.face()->CanPaste(), 1);
  f.wnd()->SendMessage(WM_COMMAND, kCmdPaste, 0);
  EXPECT_EQ(EquationNames(f), (std::vector<std::string>{"EQU0000", "EQU0001"}));
  EXPECT_EQ(Inside(f.wnd()).EquationList().GetItemCount(), 2);
  EXPECT_EQ(EditorFixture::Cell(Inside(f.wnd()).EquationList(), 0, 3), "2*a");
  EXPECT_EQ(EditorFixture::Cell(Inside(f.wnd()).EquationList(), 1, 3), "[40 MSEC] + new");
  EXPECT_EQ(EditorFixture::Cell(Inside(f.wnd()).EquationList(), 1, 2), "V");
  I_ResList* res = static_cast<I_ResList*>(f.manager()->GetResources());
  EXPECT_EQ(res->FindById(1)->GetReservedSize(), 7);  // known sound unchanged
  I_Resource* made = res->Find(fresh.c_str());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetLocation(), 1);
  EXPECT_EQ(made->GetSettings()->IsNscOn(), 1);
  EXPECT_EQ(made->GetSettings()->GetLevel(kResLevelNsc), 3);
  EXPECT_EQ(f.manager()->IsModified(), 1);
  // The whole paste is announced once, not once per equation or resource.
  EXPECT_EQ(f.project.changeNotices.size(), 1u);
  // Its folder became a resource directory.
  EXPECT_STREQ(f.manager()->GetDirectory(0), (f.dir.path() + "/").c_str());  // the path's own separator
}

// Row 2 is selected, so both equations land between SECOND and THIRD in block order. EQU0000 is in
// use, so numbering moves on to EQU0001 and EQU0002.
TEST_F(Paste, BeforeTheFirstSelectedEquationAndAroundTakenNames) {
  EditorFixture f;
  Open(f, {Equation(1, "EQU0000", {Entry(1)}), Equation(2, "SECOND", {Entry(1)}), Equation(3, "THIRD", {Entry(1)})});
  Inside(f.wnd()).EquationList().SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
  PlaceBlock(Inside(f.wnd()).ClipboardFormat(), TwoEquations(f.dir.File("new.wav")));
  f.wnd()->SendMessage(WM_COMMAND, kCmdPaste, 0);
  EXPECT_EQ(EquationNames(f), (std::vector<std::string>{"EQU0000", "SECOND", "EQU0001", "EQU0002", "THIRD"}));
}

// The block is 4 + 568 + 1128 = 1700 bytes long, while 1000 entries would need 560000. Paste must
// drop it entirely and not even mark the manager as modified.
TEST_F(Paste, DamagedBlockPastesNothing) {
  EditorFixture f;
  Open(f, {});
  std::vector<uint8_t> bytes = TwoEquations(f.dir.File("new.wav"));
  int32_t lie = 1000;
  std::memcpy(&bytes[4], &lie, 4);  // more entries than the block holds
  PlaceBlock(Inside(f.wnd()).ClipboardFormat(), bytes);
  f.wnd()->SendMessage(WM_COMMAND, kCmdPaste, 0);
  EXPECT_TRUE(EquationNames(f).empty());
  EXPECT_EQ(f.manager()->IsModified(), 0);
}

namespace {

// A window of the script editor that takes drops: it answers 2028 queries and keeps the text a
// drop tells it to read from the drag mapping.
struct DropTarget {
  static LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == C_ListCtrlWnd::kDropMessage) {
      // A zero wParam only asks whether this window takes drops, and 1 says yes. Any other value
      // is the drop itself, at which point the mapping must still exist.
      if (w == 0) return 1;
      if (HANDLE map = OpenFileMapping(FILE_MAP_READ, FALSE, DragMappingName())) {
        const char* view = static_cast<const char*>(MapViewOfFile(map, FILE_MAP_READ, 0, 0, 0));
        // Stops at the zero byte, which is why the text compared later lacks the terminator that
        // DragText includes.
        if (view) dropped.push_back(std::string(view, strnlen(view, 4096)));
        UnmapViewOfFile(view);
        CloseHandle(map);
      }
      return 0;
    }
    return DefWindowProc(h, m, w, l);
  }
  // Static because a window procedure has no object to store into. It outlives a single test and
  // must be cleared before use.
  static std::vector<std::string> dropped;
};
std::vector<std::string> DropTarget::dropped;

// Sends the parent the notification a list view sends when a drag starts. The structure can live
// on the stack because SendMessage returns only after the parent has handled it.
void BeginDrag(CListCtrl& list) {
  NMLISTVIEW nm{};
  nm.hdr.hwndFrom = list.m_hWnd;
  nm.hdr.idFrom = static_cast<UINT_PTR>(list.GetDlgCtrlID());
  nm.hdr.code = LVN_BEGINDRAG;
  ::SendMessage(::GetParent(list.m_hWnd), WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

}  // namespace

TEST_F(Clipboard, DraggedSoundsAndImagesPublishTheirScriptLines) {
  EditorFixture f;
  std::string a = f.dir.File("voice.wav");
  WriteWave(a, 8000, 10);
  svresmgr::ModelData d;
  d.resources = {Speech(1, a), Image(2, f.dir.File("logo.lfm"), 129), Image(3, f.dir.File("face.bmp"), 130)};
  f.AddResourceFile("Drag.qres", d);
  f.project.playStyle = 2;
  f.Attach();
  C_ListCtrlWnd& sounds = Inside(f.wnd()).SoundList();
  sounds.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  ui::set_key_state(VK_CONTROL, true);
  BeginDrag(sounds);
  EXPECT_EQ(sounds.IsDragging(), 0);  // Ctrl held: no drag
  // Key state set by script stays until changed, so Ctrl must be released or the next drag would
  // be refused as well.
  ui::set_key_state(VK_CONTROL, false);
  BeginDrag(sounds);
  EXPECT_EQ(sounds.IsDragging(), 1);
  EXPECT_EQ(sounds.DragText(), std::string("\tPLAYW voice\0", 13));

  // Registered once per process, even when the test is repeated in the same run.
  static bool registered = ui::register_class("ResTestDropTarget", &DropTarget::Proc);
  (void)registered;
  DropTarget::dropped.clear();
  // Placed at 500 to 600, clear of the editor, which covers 360 by 420 from the origin, so the
  // point 550, 550 hits only the target.
  HWND target = ui::create_window("ResTestDropTarget", "", WS_POPUP | WS_VISIBLE, RECT{500, 500, 600, 600}, nullptr, 0);
  POINT inTarget{550, 550};
  ::ScreenToClient(sounds.m_hWnd, &inTarget);
  // Mouse messages carry coordinates relative to the list, hence the conversion above. The move
  // over the target comes before the release, as in a real drag.
  sounds.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(inTarget.x, inTarget.y));
  sounds.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(inTarget.x, inTarget.y));
  msg::pump_messages();
  EXPECT_EQ(sounds.IsDragging(), 0);
  EXPECT_EQ(DropTarget::dropped, std::vector<std::string>{"\tPLAYW voice"});

  C_ListCtrlWnd& images = Inside(f.wnd()).LcdList();
  images.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  images.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  BeginDrag(images);
  // Both selected images appear in row order, one line each, with the verb chosen per image.
  EXPECT_EQ(images.DragText(), std::string("\tDRAWFRAME logo\n\tDRAWCAST face\0", 31));
  images.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(inTarget.x, inTarget.y));
  DestroyWindow(target);
}
