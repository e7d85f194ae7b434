// Tests of output records, message 1124, the message handler channels and the error collector.
#include "base/messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/cu_err_handler.h"
#include "base/cu_msg_handler.h"
#include "base/msg_box_ex.h"
#include "platform/module/resources.h"
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"

namespace {
// Checks how message text travels from a formatting call to its receiver: as an output record sent
// to a window, as plain text on stdout, or as a scripted message box. The string table is
// registered when the program starts, so resource numbers resolve by the time a test runs.
// HostWindow stands at the receiving end and copies each record, so a test can compare its fields
// after the sending call has returned. Tests that expect a box open a ScopedScript first and queue
// an answer before the call that shows it.
const sys::StringEntry kStrings[] = {{40960, "Error: "},
                                     {40961, "Warning: "},
                                     {41217, "Directory [%s] does not exist."},
                                     {41218, "File [%s] does not exist."},
                                     {41220, "Fail to make directory [%s]."},
                                     {50000, "Count %d of %s"}};
sys::ResourceRegistrar g_registrar(kStrings);

struct Received {
  int kind;
  std::string source;
  int value;
  std::string text;
};

// The handler captures this, so the object must stay at its address until the destructor destroys
// the window. It answers 77 to an output record and 0 to other messages, which lets a sender's
// return value prove delivery.
class HostWindow {
 public:
  HostWindow() {
    m_hwnd = msg::create_target([this](HWND, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m == kOutputRecordMessage && w == 0) {
        const auto* r = reinterpret_cast<const tagOutputRecord*>(l);
        // Both 256-byte fields must end in zero even when their text was cut, because the copy
        // below reads up to the terminator.
        EXPECT_EQ(r->source[255], '\0');
        EXPECT_EQ(r->text[255], '\0');
        got.push_back({r->kind, r->source, r->value, r->text});
        return 77;
      }
      return 0;
    });
  }
  ~HostWindow() { DestroyWindow(m_hwnd); }
  HWND hwnd() const { return m_hwnd; }
  std::vector<Received> got;

 private:
  HWND m_hwnd;
};
}  // namespace

TEST(OutputRecord, LayoutIsTheWireFormat) {
  // The sizes add up without padding: 4 bytes of kind, 256 of source, 4 of value and 256 of text
  // make 520.
  EXPECT_EQ(sizeof(tagOutputRecord), 520u);
  EXPECT_EQ(offsetof(tagOutputRecord, source), 4u);
  EXPECT_EQ(offsetof(tagOutputRecord, value), 260u);
  EXPECT_EQ(offsetof(tagOutputRecord, text), 264u);
  EXPECT_EQ(kOutputRecordMessage, 1124u);
}

TEST(OutputRecord, PrefixesAndCuts) {
  HostWindow host;
  // The handler's 77 comes back through the call, so the record is handled before the function
  // returns.
  EXPECT_EQ(PostToMessageWindow(host.hwnd(), 3, "x", "file.ksf", 12), 77);
  PostToMessageWindow(host.hwnd(), 2, "w", nullptr, 5);
  PostToMessageWindow(host.hwnd(), 1, "info", nullptr, 0);
  std::string longText(300, 't'), longSource(300, 's');
  PostToMessageWindow(host.hwnd(), 0, longText.c_str(), longSource.c_str(), 0);
  // The prefix counts against the limit of 255 characters: "Error: " takes 7, which leaves room
  // for 248 of the 300.
  PostToMessageWindow(host.hwnd(), 3, longText.c_str(), nullptr, 0);
  ASSERT_EQ(host.got.size(), 5u);
  EXPECT_EQ(host.got[0].text, "Error: x");
  EXPECT_EQ(host.got[0].source, "file.ksf");
  EXPECT_EQ(host.got[0].value, 12);
  EXPECT_EQ(host.got[1].text, "Warning: w");
  EXPECT_EQ(host.got[1].source, "");
  EXPECT_EQ(host.got[1].value, 5);
  EXPECT_EQ(host.got[2].text, "info");
  EXPECT_EQ(host.got[3].text, std::string(255, 't'));
  EXPECT_EQ(host.got[3].source, std::string(255, 's'));
  EXPECT_EQ(host.got[4].text, "Error: " + std::string(248, 't'));
  EXPECT_EQ(PostToMessageWindow(nullptr, 3, "x", nullptr, 0), 0);

  MessageWindowRes(host.hwnd(), 2, 50000, 3, "items");
  // Resource 0 yields an empty text, yet a record is still sent.
  MessageWindowRes(host.hwnd(), 1, 0);
  ASSERT_EQ(host.got.size(), 7u);
  EXPECT_EQ(host.got[5].text, "Warning: Count 3 of items");
  EXPECT_EQ(host.got[6].text, "");
}

TEST(MsgHandler, Channels) {
  uihost::ScopedScript script;
  C_CUMsgHandler* h = CU_GetMsgHandler();
  // Channel 0 returns 0 and the unknown channel 7 returns 4. Neither opens a box, as the empty
  // record list further down confirms.
  EXPECT_EQ(C_CUMsgHandler::Report(h, 0, "Error", "%s", 0, "x"), 0);
  EXPECT_EQ(C_CUMsgHandler::Report(h, 7, "Error", "%s", 0, "x"), 4);
  testing::internal::CaptureStdout();
  // On channel 3 the prefix follows the kind argument, not the caption: kind 3 prints "Error: ",
  // and the next call prints "Warning: " for kind 2 although its caption resource is "Error: ". No
  // line break is added between the two.
  EXPECT_EQ(C_CUMsgHandler::Report(h, 3, "Error", "value %s 100%%", 3, "filled"), 1);
  EXPECT_EQ(C_CUMsgHandler::ReportRes(h, 3, 40960, 41218, 2, "a.wav"), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: value filled 100%Warning: File [a.wav] does not exist.");
  EXPECT_TRUE(uihost::records().empty());
  uihost::answer_message_box(IDOK);
  // On channel 1 the same argument carries message box flags, and the text appears without a
  // prefix.
  C_CUMsgHandler::Report(h, 1, "Caption", "n=%d", MB_ICONERROR, 5);
  C_CUMsgHandler::ReportRes(h, 1, 40960, 41217, 0, "dir");
  auto shown = uihost::records();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].caption, "Caption");
  EXPECT_EQ(shown[0].text, "n=5");
  EXPECT_EQ(shown[1].caption, "Error: ");
  EXPECT_EQ(shown[1].text, "Directory [dir] does not exist.");
  EXPECT_EQ(C_CUMsgHandler::Report(h, 2, "Error", "x", 3), 0);  // the handler has no window
}

TEST(ErrHandler, FlushModes) {
  HostWindow host;
  C_CUErrHandler e;
  e.Add(10, "first %d", 1);
  const tagErrorTableEntry table[] = {{5, "five %s"}, {6, "six"}};
  EXPECT_TRUE(e.AddFromTable(table, 2, 5, "x"));
  // Code 9 is not in the table, so nothing is added and the count stays at 2.
  EXPECT_FALSE(e.AddFromTable(table, 2, 9));
  ASSERT_EQ(e.GetCount(), 2);
  unsigned long code = 0;
  EXPECT_TRUE(e.GetCode(1, &code));
  EXPECT_EQ(code, 5u);
  // Indexes start at 0, so with two entries index 2 is already past the end.
  EXPECT_FALSE(e.GetCode(2, &code));
  EXPECT_STREQ(e.GetText(1), "five x");
  EXPECT_EQ(e.GetText(2), nullptr);

  e.SetOutput(0, 3, host.hwnd());
  e.Flush();
  EXPECT_TRUE(host.got.empty());

  // Mode 1 joins the entries into one record, each ended by a line break. It arrives as kind 1
  // without a prefix, although kind 3 was set.
  e.SetOutput(1, 3, host.hwnd());
  e.Flush();
  ASSERT_EQ(host.got.size(), 1u);
  EXPECT_EQ(host.got[0].kind, 1);
  EXPECT_EQ(host.got[0].text, "first 1\nfive x\n");

  // Mode 2 sends one record per entry, with the kind that was set and its prefix. The entries are
  // still there because a flush does not remove them.
  e.SetOutput(2, 2, host.hwnd());
  e.Flush();
  ASSERT_EQ(host.got.size(), 3u);
  EXPECT_EQ(host.got[1].kind, 2);
  EXPECT_EQ(host.got[1].text, "Warning: first 1");
  // The value is the source line, still unset here, and not the entry's code, which was 10.
  EXPECT_EQ(host.got[1].value, 0);
  e.SetSource("src.asm", 42);
  e.Flush();
  ASSERT_EQ(host.got.size(), 5u);
  EXPECT_EQ(host.got[4].source, "src.asm");
  EXPECT_EQ(host.got[4].value, 42);

  e.Clear();
  EXPECT_EQ(e.GetCount(), 0);
  e.SetOutput(1, 3, host.hwnd());
  // With no entries mode 1 still sends a record; the one before it had text, so an empty last text
  // proves a new arrival.
  e.Flush();
  EXPECT_EQ(host.got.back().text, "");
}

TEST(MsgBoxEx, ButtonsOrderAndEscape) {
  const sys::StringEntry* unused = kStrings;
  (void)unused;
  {
    uihost::ScopedScript script;
    uihost::answer_message_box(IDCANCEL);
    EXPECT_EQ(MsgBoxEx(nullptr, 40961, 50000, MBX_YES | MBX_NO | MBX_CANCEL, 2, "files"), IDCANCEL);
    auto shown = uihost::records();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].buttons, (std::vector<std::string>{"Yes", "No", "Cancel"}));
    EXPECT_EQ(shown[0].button_ids, (std::vector<int>{IDYES, IDNO, IDCANCEL}));
    EXPECT_EQ(shown[0].text, "Warning: Count 2 of files");
  }
  {
    // Escape without a Cancel button is ignored; the next answer ends the box
    uihost::ScopedScript script;
    uihost::answer_message_box(IDCANCEL);
    uihost::answer_message_box(IDOK);
    EXPECT_EQ(MsgBoxEx(nullptr, 1, 50000, MBX_OK, 1, "a"), IDOK);
    // One box used up both queued answers, so the first was passed over without closing it.
    EXPECT_EQ(uihost::pending(), 0u);
    auto shown = uihost::records();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Count 1 of a");
    EXPECT_EQ(shown[0].buttons, (std::vector<std::string>{"Ok"}));
  }
  {
    uihost::ScopedScript script;
    uihost::answer_message_box(IDYESTOALL);
    EXPECT_EQ(MsgBoxEx(nullptr, 40960, 50000, MBX_YES | MBX_YESTOALL | MBX_NO | MBX_NOTOALL, 0, ""), IDYESTOALL);
    EXPECT_EQ(uihost::records()[0].buttons,
              (std::vector<std::string>{"Yes", "Yes To All", "No", "No To All"}));
  }
}
