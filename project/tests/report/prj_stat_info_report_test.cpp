// Build report: a populated hub against a golden .rpt (CRLF), the error record per undefined event, and edge cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "audio/action_event_mgr.h"
#include "audio/resource_type.h"
#include "outside/svide/host_main_window.h"
#include "project/module_stat_info_mgr.h"
#include "project/prj_stat_info_report.h"
#include "tests/support/golden.h"
#include "tests/support/temp_folder.h"

namespace {

std::string Golden(const char* name) {
  return std::string(TOOLSET_SOURCE_DIR) + "/project/tests/testdata/report/" + name;
}

// The static_cast is only right because kStatInfo asks for exactly this interface; another id
// would need another target type. Nothing here releases the pointer, so it is used as part of the
// record it came from.
I_PrjStatResUIDInfo* Info(I_PrjStatResInfo* r) {
  void* p = nullptr;
  r->QueryInfo(kStatInfo, &p);
  return static_cast<I_PrjStatResUIDInfo*>(p);
}

// Every report compared with a golden file needs this fixed time, or the text would change from
// run to run. The fields not set here stay zero through the value initialization.
SYSTEMTIME FixedTime() {
  SYSTEMTIME t{};
  t.wYear = 2026;
  t.wMonth = 12;
  t.wDay = 17;
  t.wHour = 14;
  t.wMinute = 5;
  return t;
}

// A melody-chip project with pins, silences, replacements, drums and an undefined event.
void Populate(C_ModuleStatInfoMgr& hub) {
  // The file named here is the one the error line for an undefined event points to. A hub without
  // this call gets no command-index section at all, which a later test checks.
  hub.SetUserCmdIndex("src\\cmd.asm", 12, 40);
  I_PrjStatResInfo* voice = hub.AddResInfo("snd\\voice.wav", "src\\main.asm", 20);
  // A second reference to a known name adds a source line to the same record, so the return value
  // is not needed. The lines arrive as 20 and then 10, out of order on purpose of the fill.
  hub.AddResInfo("snd\\voice.wav", "src\\main.asm", 10);
  voice->SetType(static_cast<int>(GetResourceTypeByExt(".WAV")));
  C_ActionEventMgr* ev = voice->GetEventMgr();
  ev->AddEvent(3, 250, "", 0);
  ev->AddEvent(12, 12345, "", 1);
  // Index 45 is the undefined one: of all the indexes added here it alone produces a line in the
  // output window.
  ev->AddEvent(45, 500, "", 0);
  ev->AddEvent(7, 9999, "", 2);
  ev->AddEvent(253, 100, "", 0);
  ev->AddEvent(208, 200, "", 0);
  ev->AddEvent(207, 300, "", 0);
  Info(voice)->AddAddrRange("voice", 1, 0x0100, 1, 0x01FF);

  I_PrjStatResInfo* tune = hub.AddResInfo("snd\\tune.mid", "src\\main.asm", 30);
  hub.AddResInfo("snd\\tune.mid", "src\\other.asm", 5);
  tune->SetType(static_cast<int>(GetResourceTypeByExt(".MID")));
  tune->SetReplaceName("alt\\tune2.mid");
  // Melody files print eight events to a line, so nine of them force a second line.
  for (int i = 1; i <= 9; ++i) tune->GetEventMgr()->AddEvent(i, static_cast<DWORD>(i * 10), "", 0);
  // Instrument 129 shows up as drum 001 in a later test; by the same offset of 128, value 130 is
  // drum 2. It is also given to drum.mid below, so two files define that drum.
  for (unsigned long v : {5ul, 17ul, 130ul}) tune->AddInstrument(v);
  Info(tune)->AddAddrRange("tune", 2, 0x0000, 2, 0x00FF);
  Info(tune)->AddAddrRange("tune", 0, 0x3000, 0, 0x300F);

  I_PrjStatResInfo* drum = hub.AddResInfo("snd\\drum.mid", "src\\other.asm", 7);
  drum->SetType(static_cast<int>(GetResourceTypeByExt(".MID")));
  drum->AddInstrument(130);
  drum->AddInstrument(131);

  I_PrjStatResInfo* sil = hub.AddResInfo("{1000}.sil", "src\\main.asm", 40);
  Info(sil)->AddAddrRange("sil", 0, 0x0200, 0, 0x020F);
  I_PrjStatResInfo* longSil = hub.AddResInfo("{1234567}.sil", "src\\main.asm", 41);
  longSil->SetReplaceName("{2000}.sil");

  hub.AddResInfo("snd\\uid.wav", "gen\\keys.UID", 1);

  I_PrjStatAudioEquInfo* e1 = hub.AddAudioEquInfoWithEquation("EQ1", "voice+tune", "src\\main.asm", 50);
  // Name and equation both match the record just made, so this adds a source line to it instead of
  // creating a second EQ1.
  hub.AddAudioEquInfoWithEquation("EQ1", "voice+tune", "src\\other.asm", 9);
  I_PrjStatAudioEquInfo* e2 = hub.AddAudioEquInfoWithEquation("EQ2", "tune", "src\\main.asm", 60);
  e2->SetReplaceName("EQ2R");
  void* p = nullptr;
  e1->QueryInfo(kStatInfo, &p);
  static_cast<I_PrjStatResUIDInfo*>(p)->AddAddrRange("eq", 0, 0x0400, 0, 0x0403);

  I_PrjStatSectionInfo* code = hub.AddSectionInfo("CODE", "src\\main.asm", 1);
  // p is reused here, so the range for e1 has to be added before this call overwrites it.
  code->QueryInfo(kStatInfo, &p);
  static_cast<I_PrjStatResUIDInfo*>(p)->AddAddrRange("code", 0, 0x0000, 0, 0x0FFF);
  // AddAddrRange takes no section name of this kind, so it is set on the stored range afterwards;
  // index 0 is the one range just added.
  static_cast<I_PrjStatResUIDInfo*>(p)->GetAddrRangeList()->GetAt(0)->SetSectionName("CODE");
  // This file is referenced by nothing but a label call, so it reaches the report through that
  // path alone.
  hub.AddLabelCallInfo("OnlyLabels", 1, "src\\labels.asm", 3);
}

void ExpectGolden(const std::string& got, const char* name) { testsupport::ExpectGoldenText(got, Golden(name)); }

TEST(PrjStatInfoReport, PopulatedHubMatchesTheGoldenReport) {
  testsupport::TempFolder dir;
  C_HostMainWindow shell;
  C_ModuleStatInfoMgr hub;
  Populate(hub);
  // The 0 selects banked addresses, printed as bank:address pairs; 1 selects linear ones.
  C_PrjStatInfoReport report(0);
  report.SetBuiltTime(FixedTime());
  std::string path = dir.Path("demo.rpt");
  ASSERT_EQ(report.WriteReport(shell.GetSafeHwnd(), "K745J010", "C:\\work\\demo.svp", path.c_str(), &hub, 3), 1);
  std::string got = testsupport::ReadFile(path);
  ExpectGolden(got, "k745j_banked.rpt");
  EXPECT_NE(got.find("\r\n"), std::string::npos);
  // The first LF followed by a CR must be the start of an empty line's CR LF. If the text has no
  // such pair, both searches give npos and still agree.
  EXPECT_EQ(got.find("\n\r"), got.find("\n\r\n"));
  std::vector<std::string> lines = shell.OutputLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "3 src\\cmd.asm: Error: Event Index 45 in 'snd\\voice.wav' not defined !!");
  // Range ends are inclusive: 0x00FF - 0x0000 + 1 = 256 and 0x300F - 0x3000 + 1 = 16, added up
  // across two banks. The size is read after WriteReport because writing the placement lines is
  // what stores it.
  EXPECT_EQ(hub.FindResInfo("snd\\tune.mid")->GetRomSize(), 256 + 16) << "placement stores the ROM size";
}

TEST(PrjStatInfoReport, SpeechChipWithLinearAddressesAndPowerRatios) {
  testsupport::TempFolder dir;
  C_ModuleStatInfoMgr hub;
  I_PrjStatResInfo* a = hub.AddResInfo("a.wav", "m.asm", 1);
  a->SetType(static_cast<int>(GetResourceTypeByExt(".WAV")));
  a->GetPowerInfo()->velLevel = 3;
  a->GetPowerInfo()->powerRatio = 70;
  a->GetPowerInfo()->spcEfficiency = 40;
  // With linear addresses the bank numbers are not printed. The range covers 0x1FFFF - 0x10000 + 1
  // = 65536 bytes.
  Info(a)->AddAddrRange("a", 1, 0x00010000, 1, 0x0001FFFF);
  I_PrjStatResInfo* b = hub.AddResInfo("b.wav", "m.asm", 2);
  b->GetPowerInfo()->velLevel = 1;
  b->GetPowerInfo()->spcEfficiency = 100;
  // The three records step down in detail: a has a type, power values and a range, b has only two
  // power values, and c keeps all its defaults.
  hub.AddResInfo("c.wav", "m.asm", 3);
  C_PrjStatInfoReport report(1);
  report.SetBuiltTime(FixedTime());
  std::string path = dir.Path("speech.rpt");
  // A null window handle is accepted; the report is still written and returns 1.
  ASSERT_EQ(report.WriteReport(nullptr, "K720A050", "demo", path.c_str(), &hub, 1), 1);
  ExpectGolden(testsupport::ReadFile(path), "k720_linear.rpt");
}

TEST(PrjStatInfoReport, RefusedArgumentsWriteNothing) {
  testsupport::TempFolder dir;
  C_ModuleStatInfoMgr hub;
  C_PrjStatInfoReport report(1);
  EXPECT_EQ(report.WriteReport(nullptr, "K720", "p", nullptr, &hub, 1), 0);
  EXPECT_EQ(report.WriteReport(nullptr, "K720", "p", dir.Path("x.rpt").c_str(), nullptr, 1), 0);
  // The folder "missing" does not exist and is not created for the caller, so the file cannot be
  // opened and the result is 0.
  EXPECT_EQ(report.WriteReport(nullptr, "K720", "p", dir.Path("missing/x.rpt").c_str(), &hub, 1), 0);
}

// The number alone does not decide: K722D counts as a pin chip and K722A does not. Letter case is
// ignored, and a name cut short, such as K72, gives false.
TEST(PrjStatInfoReport, PinChipsByName) {
  struct Case {
    const char* chip;
    bool pins;
  } cases[] = {{"K745J010", true}, {"k722d100", true}, {"K722A100", false}, {"Q722H", true},
               {"K786", true},     {"K720A050", false}, {"K72", false}};
  for (const Case& c : cases) EXPECT_EQ(C_PrjStatInfoReport::IsPinChip(c.chip), c.pins) << c.chip;
}

TEST(PrjStatInfoReport, ConversionMethodOtherThanOneListsNoEvents) {
  testsupport::TempFolder dir;
  C_ModuleStatInfoMgr hub;
  // The conversion method belongs to the hub's pin map, not to the report, and has to be set
  // before WriteReport. The other tests keep the default, under which events are listed.
  hub.PinMap().SetConvertMethod(2);
  I_PrjStatResInfo* a = hub.AddResInfo("a.wav", "m.asm", 1);
  a->GetEventMgr()->AddEvent(3, 250, "", 0);
  C_PrjStatInfoReport report(1);
  std::string path = dir.Path("x.rpt");
  ASSERT_EQ(report.WriteReport(nullptr, "K722A", "p", path.c_str(), &hub, 0), 1);
  std::string got = testsupport::ReadFile(path);
  EXPECT_NE(got.find("In a.wav :"), std::string::npos);
  EXPECT_EQ(got.find("--> Event(s)"), std::string::npos);
  EXPECT_EQ(got.find("Command indexes"), std::string::npos) << "no UserCmd source, no command-index section";
}

TEST(PrjStatInfoReport, LineBuffersDrumIndexAndNonPinChips) {
  testsupport::TempFolder dir;
  C_ModuleStatInfoMgr hub;
  I_PrjStatResInfo* a = hub.AddResInfo("a.wav", "m.asm", 1);
  for (int i = 1; i <= 4; ++i) a->GetEventMgr()->AddEvent(i, static_cast<DWORD>(i * 100), "", 0);
  // The first four events fill a line of a file that is not a melody file, so this fifth one must
  // open a continuation line.
  a->GetEventMgr()->AddEvent(230, 900, "", 0);
  // Two records shown under one name (letter case aside) both define drum 1: the file is listed once.
  I_PrjStatResInfo* b = hub.AddResInfo("b.mid", "m.asm", 2);
  b->AddInstrument(129);
  I_PrjStatResInfo* c = hub.AddResInfo("c.mid", "m.asm", 3);
  // The replacement name is the one shown, and it equals b.mid apart from case. Drum 1 therefore
  // has two records but a single name to list.
  c->SetReplaceName("B.MID");
  c->AddInstrument(129);
  C_PrjStatInfoReport report(1);
  report.SetBuiltTime(FixedTime());
  std::string path = dir.Path("x.rpt");
  ASSERT_EQ(report.WriteReport(nullptr, "K722A100", "p", path.c_str(), &hub, 0), 1);
  std::string got = testsupport::ReadFile(path);
  // Each item ends in a blank, also the last one before the line break. The continuation indent of
  // 15 blanks is the width of "--> Event(s) : ".
  EXPECT_NE(got.find("--> Event(s) : 001-000@0100ms 002-000@0200ms 003-000@0300ms 004-000@0400ms \r\n"
                     "               230-000@0900ms \r\n"),
            std::string::npos)
      << "a non-pin chip lists events up to 255";
  EXPECT_EQ(got.find("Lumetra Pin"), std::string::npos);
  // The empty line right after b.mid is part of the match, so listing the file a second time would
  // make the search fail.
  size_t drum = got.find("Drum 001 defined in : \r\n--> b.mid\r\n\r\n");
  EXPECT_NE(drum, std::string::npos);
  // Exactly four events: the full line is followed by a line of blanks.
  C_ModuleStatInfoMgr hub2;
  I_PrjStatResInfo* d = hub2.AddResInfo("d.wav", "m.asm", 1);
  for (int i = 1; i <= 4; ++i) d->GetEventMgr()->AddEvent(i, static_cast<DWORD>(i), "", 0);
  // The same report object serves a second hub and writes over the first file, so got must be read
  // again before it is searched.
  ASSERT_EQ(report.WriteReport(nullptr, "K722A100", "p", path.c_str(), &hub2, 0), 1);
  got = testsupport::ReadFile(path);
  // The break and the indent come with the fourth item, not ahead of a fifth, which is why a full
  // line leaves a line of blanks behind.
  EXPECT_NE(got.find("004-000@0004ms \r\n               \r\n\r\n"), std::string::npos);
}

TEST(PrjStatInfoReport, NumbersAtTheEdgesPrintAsPrintfPrintsThem) {
  // Event items and address lines are put together without printf; each must read as the
  // printf format it stands for, for numbers short, long, negative and at the type's ends.
  struct Event {
    int index, sub;
    // 9999 and 10000 sit on both sides of the switch from milliseconds to seconds, and 4294967295
    // is the largest DWORD. In %03d the sign takes one place of the width, so -3 reads -03, while
    // 70000 simply runs over.
    DWORD ms;
  } events[] = {{0, 0, 0}, {7, 12, 9999}, {200, 999, 10000}, {-3, 5, 42}, {99, -1, 123456},
                {1, 70000, 4294967295u}, {-120, -12345, 10}};
  struct Range {
    // Ends may lie before starts: 0x200 to 0x100 gives 0x100 - 0x200 + 1 = -255, printed as
    // -00255. For 0x7FFFFFFF to -1 the difference is the smallest int, and adding 1 gives
    // -2147483647, so no step overflows.
    int sb, sa, eb, ea;
  } ranges[] = {{0, 0, 0, 0}, {1, 0x10, 0x12345, 0xFFFF}, {0, 0x7FFFFFFF, 0, -1}, {-1, 0x200, 3, 0x100},
                {0xFFFF, 0xABCDE, 0x10, 0x1234567}};
  auto printed = [](const char* format, auto... args) {
    char buf[256];
    snprintf(buf, sizeof buf, format, args...);
    return std::string(buf);
  };
  for (int linear : {1, 0}) {
    testsupport::TempFolder dir;
    C_ModuleStatInfoMgr hub;
    for (size_t i = 0; i < std::size(events); ++i) {
      std::string name = "e" + std::to_string(i) + ".wav";
      I_PrjStatResInfo* r = hub.AddResInfo(name.c_str(), "m.asm", static_cast<int>(i) + 1);
      // Each event gets a file of its own, so its item stands alone between the "--> Event(s) : "
      // prefix and the line break. Note the order: the sub-number goes last, after the
      // milliseconds.
      r->GetEventMgr()->AddEvent(events[i].index, events[i].ms, "", events[i].sub);
    }
    I_PrjStatResInfo* mid = hub.AddResInfo("f.mid", "m.asm", 90);
    mid->GetEventMgr()->AddEvent(-7, 5, "", 1234);
    I_PrjStatResInfo* placed = hub.AddResInfo("r.wav", "m.asm", 91);
    for (const Range& g : ranges) Info(placed)->AddAddrRange("r", g.sb, g.sa, g.eb, g.ea);
    C_PrjStatInfoReport report(linear);
    report.SetBuiltTime(FixedTime());
    std::string path = dir.Path("x.rpt");
    ASSERT_EQ(report.WriteReport(nullptr, "K720A050", "p", path.c_str(), &hub, 1), 1);
    std::string got = testsupport::ReadFile(path);
    for (const Event& e : events) {
      std::string item = e.ms < 10000 ? printed("%03d-%03d@%04dms ", e.index, e.sub, static_cast<int>(e.ms))
                                      : printed("%03d-%03d@%02d.%02ds ", e.index, e.sub, static_cast<int>(e.ms / 1000),
                                                static_cast<int>((e.ms % 1000) / 10));
      EXPECT_NE(got.find("--> Event(s) : " + item + "\r\n"), std::string::npos) << item;
    }
    // Items of a .mid file carry no time, so the 5 ms given above must not appear.
    EXPECT_NE(got.find("--> Event(s) : " + printed("%03d-%03d ", -7, 1234) + "\r\n"), std::string::npos);
    std::vector<std::string> lines;
    for (const Range& g : ranges) {
      int size = g.ea - g.sa + 1;
      lines.push_back(linear ? printed("                        0x%08X   0x%08X   [%06d]", static_cast<unsigned>(g.sa),
                                       static_cast<unsigned>(g.ea), size)
                             : printed("                        0x%04X:%04X  0x%04X:%04X  [%06d]",
                                       static_cast<unsigned>(g.sb), static_cast<unsigned>(g.sa),
                                       static_cast<unsigned>(g.eb), static_cast<unsigned>(g.ea), size));
    }
    // The lines are expected in text order, not in the order the ranges were added: in the linear
    // form 0x00000200 comes before 0x7FFFFFFF although it was added later.
    std::sort(lines.begin(), lines.end());
    std::string block = "    r.wav :\r\n";
    for (const std::string& l : lines) block += l + "\r\n";
    EXPECT_NE(got.find(block), std::string::npos) << (linear ? "linear" : "banked") << "\n" << block;
  }
}

TEST(PrjStatInfoReport, MelodyFilesAreKnownByTheExtensionOfTheirOwnName) {
  // Eight events a line for ".mid" files (any case), four for the rest; only the extension of the
  // last name part counts.
  struct Case {
    const char* name;
    bool midi;
  } cases[] = {{"a.mid", true},        {"A.MID", true},         {"snd\\b.Mid", true},    {"x.y.mid", true},
               {"c:\\d\\e.mid", true}, {"pack:tune.mid", true}, {".mid", true},          {"mid", false},
               {"f.midi", false},      {"g.mid.wav", false},    {"h.mid\\i.wav", false}, {"j.mi", false},
               {"k.mid\\", false}};
  testsupport::TempFolder dir;
  for (const Case& c : cases) {
    C_ModuleStatInfoMgr hub;
    I_PrjStatResInfo* r = hub.AddResInfo(c.name, "m.asm", 1);
    // Eight events exactly fill a melody line. For other files the search fails twice over, since
    // their items carry a time and the line breaks after four.
    for (int e = 1; e <= 8; ++e) r->GetEventMgr()->AddEvent(e, static_cast<DWORD>(e), "", 0);
    C_PrjStatInfoReport report(1);
    std::string path = dir.Path("m.rpt");
    ASSERT_EQ(report.WriteReport(nullptr, "K720A050", "p", path.c_str(), &hub, 0), 1);
    std::string got = testsupport::ReadFile(path);
    bool eightOnALine =
        got.find("--> Event(s) : 001-000 002-000 003-000 004-000 005-000 006-000 007-000 008-000 \r\n") !=
        std::string::npos;
    EXPECT_EQ(eightOnALine, c.midi) << c.name;
  }
}

TEST(PrjStatInfoReport, AReportOfManyChunksKeepsEveryLineWithCrLf) {
  // The CR LF form goes out in chunks of 64 KiB: a report of a few hundred KiB must lose, double
  // or split no line at a chunk's edge, and the ROM totals summed along the placement lines must
  // count every record.
  testsupport::TempFolder dir;
  C_ModuleStatInfoMgr hub;
  const int kCount = 3000;
  const int wav = static_cast<int>(GetResourceTypeByExt(".WAV"));
  for (int i = 0; i < kCount; ++i) {
    char name[32];
    // The zero-padded number makes name order equal to number order, which the ordered search
    // below depends on; without it r10 would sort before r9.
    snprintf(name, sizeof name, "snd\\r%04d.wav", i);
    I_PrjStatResInfo* r = hub.AddResInfo(name, "src\\m.asm", i + 1);
    r->SetType(wav);
    r->GetEventMgr()->AddEvent(i % 200, static_cast<DWORD>(i), "", 0);
    Info(r)->AddAddrRange("r", 0, i * 16, 0, i * 16 + 15);
  }
  C_PrjStatInfoReport report(1);
  report.SetBuiltTime(FixedTime());
  std::string path = dir.Path("big.rpt");
  ASSERT_EQ(report.WriteReport(nullptr, "K720A050", "p", path.c_str(), &hub, 1), 1);
  std::string got = testsupport::ReadFile(path);
  // This guards the test itself: the text must span more than four chunks, or no chunk edges would
  // be exercised.
  ASSERT_GT(got.size(), 4u * 64 * 1024);
  size_t lf = 0;
  for (size_t at = got.find('\n'); at != std::string::npos; at = got.find('\n', at + 1)) {
    ++lf;
    ASSERT_TRUE(at > 0 && got[at - 1] == '\r') << "a lone LF at " << at;
  }
  // Each LF was just seen to follow a CR, so equal counts also rule out a CR standing alone.
  EXPECT_EQ(static_cast<size_t>(std::count(got.begin(), got.end(), '\r')), lf);
  EXPECT_EQ(got.substr(got.size() - 2), "\r\n");
  // Every record's block, source line and placement, in list order, each once.
  size_t block = 0, placed = got.find("Resource allocation information");
  ASSERT_NE(placed, std::string::npos);
  for (int i = 0; i < kCount; ++i) {
    char name[32], line[160];
    snprintf(name, sizeof name, "snd\\r%04d.wav", i);
    std::string head = std::string("In ") + name + " :\r\n--> Event(s) : ";
    // The search starts past the previous hit, so a block out of list order is not found. The
    // limit at placed keeps it inside the part ahead of the allocation section.
    size_t at = got.find(head, block);
    ASSERT_NE(at, std::string::npos) << name;
    ASSERT_LT(at, placed) << name;
    EXPECT_EQ(got.find(head, at + 1), std::string::npos) << name;
    block = at + 1;
    snprintf(line, sizeof line, "    %s :\r\n                        0x%08X   0x%08X   [000016]\r\n", name,
             static_cast<unsigned>(i * 16), static_cast<unsigned>(i * 16 + 15));
    at = got.find(line, placed);
    ASSERT_NE(at, std::string::npos) << name;
    placed = at + 1;
  }
  // 3000 records of 16 bytes each make 48000 bytes.
  EXPECT_NE(got.find("--> Speech files used total rom size: " + std::to_string(kCount * 16) + "(bytes)\r\n"),
            std::string::npos);
  EXPECT_EQ(hub.FindResInfo("snd\\r2999.wav")->GetRomSize(), 16);
}

}  // namespace
