// The equation clipboard block (written by Copy, read back only when it is sound) and the drag text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/shm/clipboard.h"
#include "platform/shm/global_memory.h"
#include "reseditor/equation_clipboard.h"
#include "reseditor/tests/res_editor_test_support.h"

using namespace restest;

namespace {

int32_t At(const std::vector<uint8_t>& b, size_t offset) {
  int32_t v = 0;
  std::memcpy(&v, &b[offset], 4);
  return v;
}

// A private clipboard store for the suite's copies.
class Clipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    store = dir.File("clipboard");
    setenv("TOOLSET_CLIPBOARD_DIR", store.c_str(), 1);
  }
  void TearDown() override { unsetenv("TOOLSET_CLIPBOARD_DIR"); }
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

TEST_F(Clipboard, CopyOfATwoEntryEquationIs1132Bytes) {
  EditorFixture f;
  std::string a = f.dir.File("a.wav"), b = f.dir.File("b.wav");
  WriteWave(a, 8000, 10);
  WriteWave(b, 8000, 10);
  svresmgr::ModelData d;
  d.resources = {Speech(1, a), Speech(2, b), Silence(3, 250)};
  d.resources[0].nscOn = 1;
  d.resources[0].nscLevel = 2;
  d.resources[1].location = kResLocationExternal;
  d.resources[1].reservedSize = 64;
  d.equations = {Equation(1, "AB", {Entry(1, 2, 9, 1), Entry(2)}), Equation(2, "QUIET", {Entry(3, 3)})};
  f.AddResourceFile("Clip.qres", d);
  f.Attach();
  f.wnd()->EquationList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  f.wnd()->SendMessage(WM_COMMAND, kCmdCopy, 0);
  std::vector<uint8_t> block = Block(f.wnd()->ClipboardFormat());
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
  ASSERT_TRUE(f.wnd()->ReadEquationClipboard(&back));
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].entries[1].path, b);

  // A silence: type 1, its length, no path and no format.
  f.wnd()->EquationList().SetItemState(0, 0, LVIS_SELECTED);
  f.wnd()->EquationList().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  f.wnd()->SendMessage(WM_COMMAND, kCmdCopy, 0);
  block = Block(f.wnd()->ClipboardFormat());
  ASSERT_EQ(block.size(), 4u + 8 + 560);
  EXPECT_EQ(At(block, 12), 1);
  EXPECT_EQ(At(block, 16), 250);
  EXPECT_EQ(At(block, 20), 3);
  EXPECT_EQ(At(block, 12 + 32), 0);
  EXPECT_EQ(block[12 + 44], 0);
}

TEST(EquationBlock, LongPathIsCutAndTheBlockReadsBack) {
  S_EquClipEquation e;
  e.location = 1;
  S_EquClipEntry en;
  en.path = std::string(300, 'p');
  en.format = 2;
  e.entries = {en};
  std::vector<uint8_t> b = EncodeEquationBlock({e});
  ASSERT_EQ(b.size(), 572u);
  EXPECT_EQ(strnlen(reinterpret_cast<const char*>(&b[12 + 44]), 516), 258u);
  std::vector<S_EquClipEquation> back;
  ASSERT_TRUE(DecodeEquationBlock(b.data(), b.size(), &back));
  EXPECT_EQ(back[0].location, 1);
  EXPECT_EQ(back[0].entries[0].path, std::string(258, 'p'));
}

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
  std::memset(&unterminated[12 + 44], 'x', 516);
  cases.push_back({"path without terminator", unterminated});
  std::vector<uint8_t> tooLong = good;
  std::memset(&tooLong[12 + 44], 'x', 300);
  cases.push_back({"path longer than a writer makes", tooLong});
  for (const Case& c : cases) {
    std::vector<S_EquClipEquation> out = {S_EquClipEquation()};
    EXPECT_FALSE(DecodeEquationBlock(c.bytes.data(), c.bytes.size(), &out)) << c.name;
    EXPECT_EQ(out.size(), 1u) << c.name;  // left as it was
  }
  std::vector<S_EquClipEquation> out;
  EXPECT_TRUE(DecodeEquationBlock(good.data(), good.size(), &out));
  EXPECT_EQ(out.size(), 2u);
}

TEST(DragText, LinesPerListAndPlayStyle) {
  EXPECT_EQ(BuildDragText(DragList::Sounds, 2, {{"voice.wav", 0}}), std::string("\tPLAYW voice\0", 13));
  EXPECT_EQ(BuildDragText(DragList::Equations, 1, {{"GREET", 0}, {"BYE", 0}}),
            std::string("\tPLAY GREET\n\tPLAY BYE\0", 22));
  EXPECT_EQ(BuildDragText(DragList::Lcd, 2, {{"logo.lfm", 129}, {"face.bmp", 130}}),
            std::string("\tDRAWFRAME logo\n\tDRAWCAST face\0", 31));
  EXPECT_EQ(BuildDragText(DragList::Sounds, 0, {{"", 0}}), std::string("\tPLAY \0", 7));
  EXPECT_EQ(std::string(DragMappingName()).substr(0, 11), "LMTEditor_{");
}
