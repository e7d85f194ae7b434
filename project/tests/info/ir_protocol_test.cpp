// IR protocol files and list: reading, name tables, defaults, per-customer scans, refused files and the checks.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "project/ir_protocol_info_mgr.h"
#include "tests/support/temp_folder.h"

namespace {

// Checks protocol files from reading to rule checks. The tests write small files into an IR
// subfolder of a temporary folder, and C_IRProtocol loads one of them or C_IRProtocolInfoMgr scans
// the folder for a customer. The loaded option lists are then the reference for an
// IROptionsExRecord, which is validated, has its timer choices narrowed or has its bit times
// checked. Those steps need a successful Load first. This text is the full sample, with irregular
// entries such as an unknown timer name, 20h and 70000.
const char kNec[] =
    "[IRProtocol]\r\n"
    "Protocol_OVX=0x10\r\n"
    "Protocol_Implementation=2\r\n"
    "Name=NEC\r\n"
    "CustomerID1=7\r\n"
    "CustomerID2=9\r\n"
    "CarrierFreq1=38 kHz, 38000\r\n"
    "CarrierFreq2=40 kHz, 40000\r\n"
    "DefaultCarrierFreq=1\r\n"
    "TimerSelection1=T0, eTIMER_TM0\r\n"
    "TimerSelection2=Bad, eTIMER_NOPE\r\n"
    "TimerSelection3=Fast10, eTIMER_FXF10\r\n"
    "TimerSelection4=Fast13, etimer_fxf13\r\n"
    "Modulation1=Low, eIR_MODULATION_LOW\r\n"
    "DataBit1=32 bits, 20h\r\n"
    "ParityMethod1=None, eIR_PARITY_NONE\r\n"
    "ParityMethod2=Reserved, eIR_PARITY_DATARESERVED\r\n"
    "CarrierTimerSelection1=TMG0, eTIMER_TMG0\r\n"
    "BitFormatHead=9000, 4500\r\n"
    "BitFormatData0=560, 560\r\n"
    "BitFormatData1=560, 1690\r\n"
    "BitFormatTailer=560, 40000\r\n"
    "TimerFrequencyTxOnly1=4 kHz, 4000\r\n"
    "TimerFrequencyTxOnly2=500 Hz, 500\r\n"
    "TimerFrequencyRxEnabled1=4 kHz, 4000\r\n"
    "BitFormatDeviationPercentage1=10 %, 10\r\n"
    "TxPin1=PA0, 0, 0\r\n"
    "TxPin2=PB3, 1, 3\r\n"
    "RxPin1=PA1, 0, 1\r\n"
    "DefaultTxPin=70000\r\n";

// The customers text is appended as it stands, so each line in it needs its own line end, and an
// empty text gives a protocol that names no customer.
std::string Protocol(int number, const char* name, const char* customers) {
  return std::string("[IRProtocol]\r\nProtocol_OVX=") + std::to_string(number) +
         "\r\nProtocol_Implementation=1\r\nName=" + name + "\r\n" + customers;
}

class IRTest : public ::testing::Test {
 protected:
  void SetUp() override { mkdir(dir.Path("IR").c_str(), 0700); }
  std::string Write(const char* name, const std::string& text) { return dir.Write(std::string("IR/") + name, text); }
  testsupport::TempFolder dir;
};

TEST_F(IRTest, LoadReadsListsNamesAndDefaults) {
  C_IRProtocol p;
  ASSERT_EQ(p.Load(Write("nec.ir", kNec).c_str()), 1);
  EXPECT_EQ(p.GetProtocolNumber(), 16);
  EXPECT_STREQ(p.GetName().GetString(), "NEC");
  EXPECT_EQ(p.GetOptionCount(kIROptCarrierFreq), 2);
  C_CUString text;
  // Items count from 0 while the keys count from 1, so item 1 is CarrierFreq2.
  // DefaultCarrierFreq=1 is an item index too and means 40 kHz, not 38.
  EXPECT_EQ(p.GetOptionItem(kIROptCarrierFreq, 1, &text), 40000);
  EXPECT_STREQ(text.GetString(), "40 kHz");
  EXPECT_EQ(p.GetDefaultOptionIndex(kIROptCarrierFreq), 1);
  EXPECT_EQ(p.GetOptionCount(kIROptTimerSelection), 3) << "a name outside the timer table is no item";
  EXPECT_EQ(p.GetOptionItem(kIROptTimerSelection, 0, &text), 0);
  EXPECT_STREQ(text.GetString(), "T0");
  // Dropping TimerSelection2 closes the gap, so the fourth key is item 2. Its lower-case name
  // still matches the timer table.
  EXPECT_EQ(p.GetOptionItem(kIROptTimerSelection, 2, &text), eTIMER_FXF13);
  EXPECT_EQ(p.GetOptionItem(kIROptDataBit, 0, &text), 32);
  EXPECT_EQ(p.GetOptionItem(kIROptParityMethod, 1, &text), 0);
  EXPECT_EQ(p.GetOptionItem(kIROptCarrierTimerSelection, 0, &text), eTIMER_TMG0);
  text.Assign("kept");
  // An unknown list leaves the text alone, while a bad index in a known list writes #ERROR#. Both
  // return 0, which is also the valid value of T0, so the number alone shows no failure.
  EXPECT_EQ(p.GetOptionItem(9, 0, &text), 0);
  EXPECT_STREQ(text.GetString(), "kept");
  EXPECT_EQ(p.GetOptionItem(kIROptCarrierFreq, 2, &text), 0);
  EXPECT_STREQ(text.GetString(), "#ERROR#");
  uint32_t on = 0, off = 0;
  p.GetBitFormat(3, &on, &off);
  EXPECT_EQ(off, 40000u);
  p.GetBitFormat(4, &on, &off);
  EXPECT_EQ(on, 0u);
  int port = 0, pin = 0;
  EXPECT_EQ(p.GetPinItem(0, 1, &port, &pin, &text), 1);
  EXPECT_EQ(port, 1);
  EXPECT_EQ(pin, 3);
  EXPECT_EQ(p.GetPinItem(0, 5, &port, &pin, &text), 0);
  EXPECT_STREQ(text.GetString(), "#ERROR#");
  EXPECT_EQ(p.GetDefaultPinItem(0, &port, &pin, &text), 0) << "70000 keeps its low 16 bits: 4464, beyond the list";
  EXPECT_EQ(p.SupportsCustomer(9), 1);
  EXPECT_EQ(p.SupportsCustomer(8), 0);
}

TEST_F(IRTest, RequiredKeysRefuseTheFile) {
  C_IRProtocol p;
  // Each file has one defect, so a refusal points at one rule: no implementation, a number that
  // does not parse, no name, no such file.
  EXPECT_EQ(p.Load(Write("a.ir", "[IRProtocol]\r\nProtocol_OVX=1\r\nName=X\r\n").c_str()), 0);
  EXPECT_EQ(p.Load(Write("b.ir", "[IRProtocol]\r\nProtocol_OVX=zz\r\nProtocol_Implementation=1\r\nName=X\r\n").c_str()), 0);
  EXPECT_EQ(p.Load(Write("c.ir", "[IRProtocol]\r\nProtocol_OVX=1\r\nProtocol_Implementation=1\r\n").c_str()), 0);
  EXPECT_EQ(p.Load(dir.Path("IR/none.ir").c_str()), 0);
  // A number past 32 bits once wrapped silently (4294967297 became protocol 1).
  EXPECT_EQ(
      p.Load(
          Write("e.ir", "[IRProtocol]\r\nProtocol_OVX=4294967297\r\nProtocol_Implementation=1\r\nName=X\r\n").c_str()),
      0);
  EXPECT_EQ(
      p.Load(
          Write("f.ir", "[IRProtocol]\r\nProtocol_OVX=1\r\nProtocol_Implementation=0x1FFFFFFFF\r\nName=X\r\n").c_str()),
      0);
}

TEST_F(IRTest, ScanKeepsTheCustomersProtocolsAndLeavesHalfReadFilesOut) {
  Write("a.ir", Protocol(1, "Every", "CustomerID1=0\r\n"));
  Write("b.ir", Protocol(2, "Seven", "CustomerID1=7\r\n"));
  Write("c.ir", Protocol(3, "Nobody", ""));
  Write("d.ir", "[IRProtocol]\r\nProtocol_OVX=4\r\nCustomerID1=0\r\n");  // no implementation, no name
  Write("e.ir", Protocol(2, "Seven again", "CustomerID1=7\r\n"));
  Write("notes.txt", Protocol(5, "Text", "CustomerID1=0\r\n"));
  C_IRProtocolInfoMgr list;
  list.SetBaseFolder(dir.Path().c_str());
  ASSERT_EQ(list.Scan(7), 1);
  // Customer 7 gets a.ir, because customer 0 matches everyone, and b.ir and e.ir, which share
  // number 2 and are both kept. c.ir names no customer, and notes.txt is left out although its
  // content would match.
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_STREQ(list.GetAt(0)->GetName().GetString(), "Every");
  EXPECT_STREQ(list.FindByNumber(2, 1)->GetName().GetString(), "Seven") << "the first found wins";
  EXPECT_NE(list.FindByName("seven AGAIN"), nullptr);
  EXPECT_EQ(list.GetAt(3), nullptr);
  EXPECT_EQ(list.GetAt(65536), list.GetAt(0)) << "the index is taken as 16 bits";
  // A new scan replaces the list: only the file for customer 0 fits customer 8.
  ASSERT_EQ(list.Scan(8), 1);
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetCustomerId(), 8);
  C_IRProtocolInfoMgr empty;
  empty.SetBaseFolder(dir.Path("nowhere").c_str());
  EXPECT_EQ(empty.Scan(0), 0);
  EXPECT_EQ(empty.GetCount(), 0);
}

TEST_F(IRTest, ValidateOptionsStopsOrRepairs) {
  C_IRProtocol p;
  ASSERT_EQ(p.Load(Write("nec.ir", kNec).c_str()), 1);
  IROptionsExRecord r{};
  r.carrierFreq = 36000;
  r.timerSelection = eTIMER_TM0;
  r.modulation = 77;  // not offered
  r.dataBit = 32;
  r.parityMethod = 1;
  r.carrierTimerSelection = eTIMER_TMG0;
  r.deviation = 10;
  r.txPort = 1;
  r.txPin = 3;
  r.rxPort = 0;
  r.rxPin = 1;
  IROptionsExRecord before = r;
  // With 0 the call only reports and must leave the record untouched; with 1 it repairs. The
  // repairing call still returns 0 because the record was wrong on entry, so a second check
  // confirms the result.
  EXPECT_EQ(p.ValidateOptions(&r, 0), 0);
  EXPECT_EQ(0, memcmp(&r, &before, sizeof r));
  EXPECT_EQ(p.ValidateOptions(&r, 1), 0);
  EXPECT_EQ(r.carrierFreq, 40000) << "the default item";
  EXPECT_EQ(r.modulation, 1);
  EXPECT_EQ(r.headOn, 9000) << "a fixed bit format is copied in";
  EXPECT_EQ(p.ValidateOptions(&r, 0), 1);
}

TEST_F(IRTest, FastTimerFrequenciesAndTimerUpdate) {
  struct Case {
    int32_t timer;
    // A fast timer's rate is the clock divided by 2 to the power in its name: 4096000 / 1024 =
    // 4000, / 8192 = 500, / 32768 = 125. 4000000 / 1024 = 3906.25 is not whole and gives 0, as
    // does TM0, which is no fast timer.
    uint32_t clock, hz;
  } cases[] = {{eTIMER_FXF10, 4096000, 4000}, {eTIMER_FXF13, 4096000, 500}, {eTIMER_FXF15, 4096000, 125},
               {eTIMER_FXF10, 4000000, 0},    {eTIMER_TM0, 4096000, 0}};
  for (const Case& c : cases) EXPECT_EQ(C_IRProtocol::FastTimerFrequency(c.timer, c.clock), c.hz) << c.timer;

  C_IRProtocol p;
  ASSERT_EQ(p.Load(Write("nec.ir", kNec).c_str()), 1);
  IROptionsExRecord r{};
  EXPECT_EQ(p.UpdateTimerOptions(4096000, &r), 0) << "neither transmitter nor receiver";
  EXPECT_EQ(p.GetOptionCount(kIROptTimerSelection), 3);
  r.transceiver = 1;
  r.timerSelection = eTIMER_FXF13;
  int flags = p.UpdateTimerOptions(4096000, &r);
  // A transmitter alone uses the TxOnly rates 4000 and 500, so FXF10 and FXF13 both stay. The
  // frequency list shrinks to 500, the rate of the chosen FXF13.
  EXPECT_EQ(flags, kIRFrequencyListChanged) << "both fast timers run at an offered rate";
  ASSERT_EQ(p.GetOptionCount(kIROptTimerFrequency), 1);
  EXPECT_EQ(p.GetOptionItem(kIROptTimerFrequency, 0, nullptr), 500);
  r.transceiver = 3;  // receiver: only 4 kHz is offered
  flags = p.UpdateTimerOptions(4096000, &r);
  // Value 3 adds the receiver, whose list holds only 4000. FXF13 runs at 500 and is dropped,
  // leaving T0 and FXF10.
  EXPECT_EQ(flags, kIRTimerListChanged | kIRFrequencyListChanged);
  EXPECT_EQ(p.GetOptionCount(kIROptTimerSelection), 2);
  EXPECT_EQ(p.HasOptionValue(eTIMER_FXF13, kIROptTimerSelection), 0);
  r.timerSelection = eTIMER_TM0;
  p.UpdateTimerOptions(4000000, &r);
  EXPECT_EQ(p.HasOptionValue(eTIMER_FXF10, kIROptTimerSelection), 0) << "4 MHz is no multiple of 1024";
  EXPECT_EQ(p.GetOptionCount(kIROptTimerFrequency), 1) << "a slow timer offers the whole list";
}

TEST_F(IRTest, CheckBitFormatFlags) {
  C_IRProtocol p;
  ASSERT_EQ(p.Load(Write("nec.ir", kNec).c_str()), 1);
  auto rec = [](int d0on, int d0off, int d1on, int d1off) {
    IROptionsExRecord r{};
    r.timerFrequency = 38000;
    r.headOn = 9000;
    r.headOff = 4500;
    r.data0On = d0on;
    r.data0Off = d0off;
    r.data1On = d1on;
    r.data1Off = d1off;
    r.tailerOn = 560;
    r.tailerOff = 120000;
    r.dataBit = 32;
    r.parityMethod = 1;
    r.deviation = 10;
    return r;
  };
  IROptionsExRecord nec = rec(560, 560, 560, 1690);
  EXPECT_EQ(p.CheckBitFormat(4096000, &nec), 0);
  // Equal on times with different off times give type 1; swapped times (500/1000 against 1000/500)
  // give 0; a pair that fits neither gives the unknown-coding flag and -1.
  EXPECT_EQ(p.GetBitCodingType(), 1);
  IROptionsExRecord biphase = rec(500, 1000, 1000, 500);
  EXPECT_EQ(p.CheckBitFormat(4096000, &biphase), 0);
  EXPECT_EQ(p.GetBitCodingType(), 0);
  IROptionsExRecord odd = rec(500, 1000, 700, 900);
  EXPECT_EQ(p.CheckBitFormat(4096000, &odd) & kIRBitUnknownCoding, kIRBitUnknownCoding);
  EXPECT_EQ(p.GetBitCodingType(), -1);
  // With 10 % deviation the off windows are 504 to 616 us and 540 to 660 us, so a measured 580 us
  // would fit both bits.
  IROptionsExRecord close = rec(560, 560, 560, 600);
  EXPECT_EQ(p.CheckBitFormat(4096000, &close) & kIRBitAmbiguous, kIRBitAmbiguous);
  close.deviation = 0;
  EXPECT_EQ(p.CheckBitFormat(4096000, &close) & kIRBitAmbiguous, 0) << "no deviation: empty off windows";
  IROptionsExRecord shortOff = rec(560, 50, 560, 1690);
  EXPECT_EQ(p.CheckBitFormat(4096000, &shortOff) & kIRBitShortOff, kIRBitShortOff);
  IROptionsExRecord shortTail = nec;
  shortTail.tailerOff = 1000;
  EXPECT_EQ(p.CheckBitFormat(4096000, &shortTail) & kIRBitTailerTooShort, kIRBitTailerTooShort);
  IROptionsExRecord shortHead = nec;
  shortHead.headOn = 100;
  shortHead.headOff = 100;
  // The low clock matters here: 200 us of header last only about 6.6 cycles at 32768 Hz, against
  // 819 at 4096000 Hz.
  EXPECT_EQ(p.CheckBitFormat(32768, &shortHead) & kIRBitHeaderTooShort, kIRBitHeaderTooShort);
  // Huge times from a hostile file finish at once and do not wrap.
  IROptionsExRecord huge = rec(2000000000, 2000000000, 2000000000, 2000000000);
  // 2000000000 us times 2000000000 Hz is 4e18, which needs 64 bits, and even after division by a
  // million the 4e12 ticks exceed 32 bits.
  huge.deviation = 65535;
  huge.timerFrequency = 2000000000;
  EXPECT_NE(p.CheckBitFormat(4096000, &huge), -1);
}

}  // namespace
