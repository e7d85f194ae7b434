// The conversion reporter: output records to a window, message boxes without one, the limit and the summary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messages.h"
#include "melody/t745x/melody_reporter.h"
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"
#include "melody/tests/support/record_window.h"

using namespace melody_test;

namespace {

TEST(MelodyReporterTest, StartReportAndSummaryGoToTheWindow) {
  RecordWindow w;
  C_MelodyReporter r(w.hwnd, "song.mid", 50);
  r.ReportStart();
  r.Report(2);
  r.Report(5);
  // The summary counts the two Report calls and leaves the start record out, which is why four
  // records name two errors.
  r.ReportSummary();
  ASSERT_EQ(w.records.size(), 4u);
  EXPECT_EQ(w.records[0].kind, 1);
  EXPECT_EQ(w.records[0].text, "Filtering midi file ...");
  EXPECT_EQ(w.records[0].source, "song.mid");
  EXPECT_EQ(w.records[1].kind, 3);
  EXPECT_EQ(w.records[1].text, "Error : Can't read file.");
  EXPECT_EQ(w.records[2].text, "Error : Error midi data.");
  EXPECT_EQ(w.records[3].text, "song.mid - 2 error(s), 0 warning(s).");
}

TEST(MelodyReporterTest, TheFiftiethErrorAddsTheLimitRecordAndLaterOnesAreSilent) {
  RecordWindow w;
  C_MelodyReporter r(w.hwnd, "song.mid", 50);
  // Calls 1 to 50 fill records 0 to 49, and the fiftieth also adds the limit record at index 50.
  // Call 51 adds no record and does not raise the count, so both sizes stay put.
  for (int i = 0; i < 51; ++i) r.Report(4);
  ASSERT_EQ(w.records.size(), 51u);
  EXPECT_EQ(w.records[49].kind, 3);
  EXPECT_EQ(w.records[50].kind, 1);
  EXPECT_EQ(w.records[50].text, "Error count exceeds 50; stopping compilation.");
  EXPECT_EQ(r.GetErrorCount(), 50);
}

TEST(MelodyReporterTest, WithoutAWindowErrorsAreMessageBoxes) {
  uihost::install();
  uihost::reset();
  // The answer has to be in place before Report runs, since that call opens the message box.
  uihost::answer_message_box(IDOK);
  C_MelodyReporter r(nullptr, "song.mid", 50);
  r.ReportStart();
  r.Report(2);
  r.ReportSummary();
  auto shown = uihost::records();
  // One box for three calls: without a window the start and the summary stay silent and just the
  // error is shown.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Error : Can't read file.");
  uihost::uninstall();
}

TEST(MelodyReporterTest, LongSourcesAreCutTo255Characters) {
  RecordWindow w;
  // 400 characters are well past the limit, and the source is cut while the error itself is still
  // reported.
  std::string source(400, 'a');
  C_MelodyReporter r(w.hwnd, source.c_str(), 50);
  r.Report(1);
  ASSERT_EQ(w.records.size(), 1u);
  EXPECT_EQ(w.records[0].source.size(), 255u);
}

}  // namespace
