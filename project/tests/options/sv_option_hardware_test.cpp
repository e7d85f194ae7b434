// Hardware page over the mask-option bytes, the clock choices and edits, the MIDI-channel switch
// and the clock rules for IR.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cu_ini_file.h"
#include "platform/msg/msg.h"
#include "project/tests/options/option_builder_helpers.h"

namespace {

// One expected item as the page presents it. Style 7 goes with "Checked"/"UnChecked" values and 2
// with a text picked from choices; an item the chip does not offer comes back with empty label and
// value, style 0 and active 0.
struct Row {
  int item;
  const char* label;
  int style;
  const char* value;
  int active;
};

// Reads each item of page 3 through the builder. The setting text goes into the failure message,
// since the same item numbers are tested under several masks.
void ExpectRows(C_OptionTestBuilder& b, const std::vector<Row>& rows, const char* setting) {
  for (const Row& r : rows) {
    C_OptionTestBuilder::Item it = b.Get(3, r.item);
    std::string where = std::string(setting) + " item " + std::to_string(r.item);
    EXPECT_EQ(it.label, r.label) << where;
    EXPECT_EQ(it.style, r.style) << where;
    EXPECT_EQ(it.value, r.value) << where;
    EXPECT_EQ(it.active, r.active) << where;
  }
}

// A K720 chip whose clock is free (not one of the fixed-clock chip items).
void FreeClockChip(C_OptionTestBuilder& b) { b.project.chipItem = "K720A100"; }

TEST(HardwarePage, ItemsOverTheMaskBytes) {
  C_OptionTestBuilder b;
  FreeClockChip(b);
  // A clear bit does not mean "off" throughout: with all bits clear the IR output is checked and
  // the carrier is 56 KHz. Reset Voltage is inactive because Low Voltage Reset is unchecked, and
  // 415 is blank because this chip does not have it.
  ExpectRows(b,
             {{400, "Watch Dog Timer", 7, "UnChecked", 1},
              {401, "Low Voltage Reset", 7, "UnChecked", 1},
              {402, "Reset Voltage", 0, "1.9+/-0.2V", 0},
              {403, "DAC Current", 2, "3 mA", 1},
              {404, "IR Output On BP03", 7, "Checked", 1},
              {405, "IR Carrier", 2, "56 KHz", 1},
              {406, "IR Modulation", 2, "Low", 1},
              {407, "BP0 Input Type", 2, "Floating", 1},
              {408, "BP0 Output Type", 2, "Open Drain", 1},
              {413, "BP3 Input Type", 2, "Floating", 1},
              {414, "BP3 Output Type", 2, "Open Drain", 1},
              {416, "BP4 Input Type", 2, "Floating", 0},
              {417, "BP4 Output Type", 2, "Open Drain", 0},
              {415, "", 0, "", 0}},
             "all bits clear");
  // 0xBF is 0xFF without 0x40, the bit that selects OSC/2. The set 0x10 turns the IR output off,
  // which makes carrier and modulation inactive while their values still follow the mask. The BP4
  // items also show the bits of byte 2 but stay inactive on this chip.
  b.mask[0] = 0xBF;  // everything but the clock divider
  b.mask[1] = 0xFF;
  b.mask[2] = 0x03;
  ExpectRows(b,
             {{400, "Watch Dog Timer", 7, "Checked", 1},
              {402, "Reset Voltage", 0, "1.9+/-0.2V", 1},
              {403, "DAC Current", 2, "5 mA", 1},
              {404, "IR Output On BP03", 7, "UnChecked", 1},
              {405, "IR Carrier", 2, "38 KHz", 0},
              {406, "IR Modulation", 2, "High", 0},
              {407, "BP0 Input Type", 2, "Pull High 450Kohm on 3.0V", 1},
              {412, "BP2 Output Type", 2, "CMOS", 1},
              {416, "BP4 Input Type", 2, "Pull High 450Kohm on 3.0V", 0}},
             "all bits set");

  C_OptionTestBuilder c;
  c.project.chipItem = "K720C001";
  // On this chip bit 0x80 of byte 1 is shown as Discharge Resistance, and the watchdog and IR
  // items are blank.
  c.mask[1] = 0x80;
  ExpectRows(c, {{415, "Discharge Resistance", 7, "Checked", 1}, {400, "", 0, "", 0}, {404, "", 0, "", 0}}, "K720C");

  C_OptionTestBuilder none;
  // Without mask bytes there is nothing to show or change: the item is inactive and the edit is
  // refused with 0.
  none.withMask = false;
  EXPECT_EQ(none.Get(3, 400).active, 0);
  EXPECT_EQ(none.Set(3, 400, "Checked"), 0);
}

TEST(HardwarePage, ChoicesAndEdits) {
  C_OptionTestBuilder b;
  FreeClockChip(b);
  b.OpenDialog();
  EXPECT_EQ(b.Choices(3, 402), (std::vector<std::string>{" ", "1.9+/-0.2V"}));
  EXPECT_EQ(b.Choices(3, 403), (std::vector<std::string>{"3 mA", "5 mA"}));
  EXPECT_EQ(b.Choices(3, 405), (std::vector<std::string>{"38 KHz", "56 KHz"}));
  EXPECT_EQ(b.Choices(3, 406), (std::vector<std::string>{"Low", "High"}));
  EXPECT_EQ(b.Choices(3, 409), (std::vector<std::string>{"Floating", "Pull High 450Kohm on 3.0V"}));
  EXPECT_EQ(b.Choices(3, 410), (std::vector<std::string>{"Open Drain", "CMOS"}));
  // Each edit names the mask byte and bit it must move. The port bits start at 0x80 of byte 0 and
  // run on into bytes 1 and 2. "Pull High", "Pull" and "x" all set an input-type bit, so the text
  // need not equal a listed choice, while "Floating" clears it.
  struct Edit {
    int item;
    const char* text;
    int byte;
    unsigned char bit;
    bool set;
  } edits[] = {{400, "Checked", 0, 0x01, true}, {401, "Checked", 0, 0x20, true}, {403, "5 mA", 0, 0x04, true},
               {405, "38 KHz", 0, 0x02, true},  {406, "High", 0, 0x08, true},    {407, "Pull High", 0, 0x80, true},
               {408, "CMOS", 1, 0x01, true},    {409, "x", 1, 0x02, true},       {414, "CMOS", 1, 0x40, true},
               {416, "Pull", 2, 0x01, true},    {417, "CMOS", 2, 0x02, true},    {403, "3 mA", 0, 0x04, false},
               {405, "56 KHz", 0, 0x02, false}, {406, "Low", 0, 0x08, false},    {407, "Floating", 0, 0x80, false}};
  // Order matters: the last four edits clear bits that earlier ones set, and would answer 0 if run
  // first.
  for (const auto& e : edits) {
    ASSERT_EQ(b.Set(3, e.item, e.text), 1) << e.item << " " << e.text;
    EXPECT_EQ((b.mask[e.byte] & e.bit) != 0, e.set) << e.item << " " << e.text;
    // Repeating an edit changes nothing and must answer 0.
    EXPECT_EQ(b.Set(3, e.item, e.text), 0) << e.item << " again";
  }
  b.ClearMessages();
  ASSERT_EQ(b.Set(3, 410, "CMOS"), 1);
  ASSERT_EQ(b.Set(3, 401, "UnChecked"), 1);
  // The queue is pumped first so that posted notices have arrived. Together the two edits ask for
  // a refresh of pages 9 and 3, in that order.
  msg::pump_messages();
  EXPECT_EQ(b.optionWindow.NoticesOf(kNotifyRefreshPage), (std::vector<LPARAM>{9, 3}));
}

TEST(HardwarePage, Q720LChipsAlwaysUseFiveMilliamps) {
  C_OptionTestBuilder b;
  b.project.chipItem = "Q720L010";
  b.ClearMessages();
  // Reading the item is what corrects the mask: bit 0x04, 5 mA, is set as a side effect of Get and
  // the change is recorded. The second read finds the bit in place, so there is still one record.
  EXPECT_EQ(b.Get(3, 403).active, 0);
  EXPECT_EQ(b.mask[0] & 0x04, 0x04);
  b.Get(3, 403);
  EXPECT_EQ(b.Records(), std::vector<std::string>{"20:  - Auto adjust 'DAC Current' from '3mA' to '5mA'"});
}

TEST(HardwarePage, IrOutputSwitchesTheTransmitter) {
  C_OptionTestBuilder b;
  FreeClockChip(b);
  // The transmitter must be on beforehand, otherwise switching off the IR output would have
  // nothing to adjust.
  b.manager->GetIROptions().SetTransmitter(true, 0);
  b.OpenDialog();
  b.ClearMessages();
  ASSERT_EQ(b.Set(3, 404, "UnChecked"), 1);
  // The bit is inverted: 0x10 set means the output is off.
  EXPECT_EQ(b.mask[0] & 0x10, 0x10);
  EXPECT_FALSE(b.manager->GetIROptions().IsTransmitterOn());
  EXPECT_EQ(b.Get(3, 405).active, 0);
  EXPECT_EQ(b.Get(3, 406).active, 0);
  std::vector<std::string> r = b.Records();
  // Checked as a minimum because only the first two records matter here.
  ASSERT_GE(r.size(), 2u);
  EXPECT_EQ(r[0], "21: Modify 'IR Output On BP03' from 'Enable' to 'Disable'");
  EXPECT_EQ(r[1], "21:  - Auto adjust 'IR Transmitter' from 'Enable' to 'Disable'");
  EXPECT_EQ(b.optionWindow.NoticesOf(kNotifyRefreshPage), std::vector<LPARAM>{0});
  EXPECT_EQ(b.Set(3, 404, "UnChecked"), 0);
  // Switching the output back on brings the transmitter back too, so the two stay in step in both
  // directions.
  ASSERT_EQ(b.Set(3, 404, "Checked"), 1);
  EXPECT_EQ(b.mask[0] & 0x10, 0);
  EXPECT_TRUE(b.manager->GetIROptions().IsTransmitterOn());
}

TEST(ClockRules, RingResistorTexts) {
  C_OptionTestBuilder b;
  FreeClockChip(b);
  // The listed values fit 1228800 / oscillator KHz: 1228800 / 4096 = 300. With the divider the
  // oscillator runs at twice the given clock, so 4096000 counts as 8192 KHz and gives 150. A clock
  // without an entry reads "Others".
  struct Case {
    int clock;
    bool divider;
    const char* text;
  } cases[] = {{3072000, false, "400K +/-3% ohm"}, {4096000, false, "300K +/-3% ohm"}, {4096000, true, "150K +/-3% ohm"},
               {4608000, false, "267K +/-3% ohm"}, {9216000, false, "133K +/-3% ohm"}, {5000000, false, "Others +/-3% ohm"}};
  for (const auto& c : cases) EXPECT_STREQ(b.manager->FormatRingResistor(c.clock, c.divider).GetString(), c.text) << c.clock;
  // This chip has its own table: 3584000 gives the 400K that 3072000 has on the other chip, and a
  // clock without an entry gives an empty text instead of "Others".
  b.project.chipItem = "K720C001";
  EXPECT_STREQ(b.manager->FormatRingResistor(3584000, false).GetString(), "400K +/-3% ohm");
  EXPECT_STREQ(b.manager->FormatRingResistor(4096000, true).GetString(), "267K +/-3% ohm");
  EXPECT_STREQ(b.manager->FormatRingResistor(3072000, false).GetString(), "");
}

TEST(ClockRules, ChoicesOfAFreeAFixedAndAK720CClock) {
  C_OptionTestBuilder b;
  FreeClockChip(b);
  SetClock(b, 5000000);
  // 5000 KHz is not a standard choice, so the current clock is appended at the end; otherwise the
  // list would lack the value in use.
  EXPECT_EQ(b.Choices(1, 4), (std::vector<std::string>{"3072 KHz", "4096 KHz", "4608 KHz", "6144 KHz", "7680 KHz",
                                                        "8192 KHz", "9216 KHz", "5000 KHz"}));
  C_OptionTestBuilder::Item osc = b.Get(1, 4);
  EXPECT_EQ(osc.style, kStyleDropEdit);
  EXPECT_EQ(osc.value, "5000 KHz");
  EXPECT_EQ(b.Get(1, 6).value, "Others +/-3% ohm");
  SetClock(b, 500000);
  osc = b.Get(1, 4);
  // A stored clock below the range is shown with an error on the item.
  EXPECT_EQ(osc.errorFlag, 1);
  EXPECT_EQ(osc.error, "Error: Oscillator Frequency 500 KHz is out of range (1000 KHz ~ 10000 KHz).");

  // The fixed-clock chip items and a clock fixed by IR.
  C_OptionTestBuilder fixed;
  // The builder's default chip is one of the fixed-clock items, so it offers a single choice.
  EXPECT_EQ(fixed.Choices(1, 4), std::vector<std::string>{"4096 KHz"});
  FreeClockChip(fixed);
  fixed.manager->GetIROptions().SetReceiver(true);
  // With OSC/2 set by hand, the item shows the oscillator, 2 x 4096 = 8192 KHz, and not the system
  // clock. The style changes from an editable drop-down to a plain list because only the two
  // listed clocks are possible.
  fixed.mask[0] |= 0x40;
  EXPECT_EQ(fixed.Choices(1, 4), (std::vector<std::string>{"4096 KHz", "8192 KHz"}));
  EXPECT_EQ(fixed.Get(1, 4).value, "8192 KHz");
  EXPECT_EQ(fixed.Get(1, 4).style, kStyleDropList);
  EXPECT_EQ(fixed.Get(1, 5).value, "OSC/2");

  // A K720C chip at 5 MHz moves to 4096 KHz and says so.
  C_OptionTestBuilder c;
  c.project.chipItem = "K720C001";
  SetClock(c, 5000000);
  c.ClearMessages();
  // Asking for the choices is what moves the clock. The new value must reach both the options and
  // the script, and the old resistor text in the record is empty because 5000000 has no entry for
  // this chip.
  EXPECT_EQ(c.Choices(1, 4), (std::vector<std::string>{"3584 KHz (3.58M)", "4096 KHz (4M)", "8192 KHz (8M)"}));
  EXPECT_EQ(c.options.m_nSysClockFreq, 4096000);
  EXPECT_EQ(c.Script()->GetSystemClockFrequency(), 4096000);
  EXPECT_EQ(c.Records(), (std::vector<std::string>{"20:  - Auto adjust 'Oscillator Clock (OSC)' from '5000000Hz' to '4096000Hz'",
                                                   "20:  - Auto adjust 'Ring Resistor' from '' to '300K +/-3% ohm'"}));
}

TEST(ClockRules, OscillatorEdits) {
  C_OptionTestBuilder b;
  FreeClockChip(b);
  b.OpenDialog();
  b.ClearMessages();
  // The text is in KHz: 12000 becomes 12000000 Hz and is cut to 10000000. The record keeps the
  // typed text, not the clock that was applied.
  ASSERT_EQ(b.Set(1, 4, "12000"), 1);
  EXPECT_EQ(b.options.m_nSysClockFreq, 10000000);
  EXPECT_EQ(b.Script()->GetSystemClockFrequency(), 10000000);
  EXPECT_EQ(b.Records(), (std::vector<std::string>{"21: Modify 'Oscillator Clock (OSC)' from '4096 KHz' to '12000'",
                                                   "21:  - Auto adjust 'Ring Resistor' from '300K +/-3% ohm' to "
                                                   "'Others +/-3% ohm'"}));
  EXPECT_EQ(b.optionWindow.NoticesOf(kNotifyRefreshPage), std::vector<LPARAM>{1});
  EXPECT_EQ(b.Set(1, 4, "10000 KHz"), 0) << "the same clock again";
  // Kilohertz whose hertz pass the int range once overflowed; they end at the range's ends.
  b.Set(1, 4, "5000000");
  EXPECT_EQ(b.options.m_nSysClockFreq, 10000000);
  ASSERT_EQ(b.Set(1, 4, "-5000000"), 1);
  EXPECT_EQ(b.options.m_nSysClockFreq, 1000000);

  // A clock fixed by the IR receiver: 8192 sets OSC/2 and keeps 4096000; 4096 clears it again.
  C_OptionTestBuilder ir;
  FreeClockChip(ir);
  ir.manager->GetIROptions().SetReceiver(true);
  ASSERT_EQ(ir.Set(1, 4, "8192 KHz"), 1);
  EXPECT_EQ(ir.mask[0] & 0x40, 0x40);
  // The stored value is the system clock, half of the 8192 KHz oscillator, so it stays the same
  // and only the divider bit moves.
  EXPECT_EQ(ir.options.m_nSysClockFreq, 4096000);
  ASSERT_EQ(ir.Set(1, 4, "4096"), 1);
  EXPECT_EQ(ir.mask[0] & 0x40, 0);
  EXPECT_EQ(ir.options.m_nSysClockFreq, 4096000);
}

TEST(ClockRules, MidiChannelSwitches) {
  C_OptionTestBuilder b;
  FreeClockChip(b);
  b.midiOverride = 1;
  // 0x10 and 0x100 are the melody functions that go away with MIDI; 0x400 is there to show that an
  // unrelated flag survives.
  b.Script()->SetOptionalFunctionFlag(0x10 | 0x100 | 0x400);
  b.extend.SetEvpFile(3, "a.evx");
  b.mask[0] |= 0x40;
  b.OpenDialog();
  b.ClearMessages();
  // MIDI off: envelopes cleared, melody functions off, OSC/2 back to OSC/1 with the clock doubled.
  ASSERT_EQ(b.Set(1, 9, "None"), 1);
  // The value is inverted against what one might expect: 1 stands for MIDI off and 0 for on.
  EXPECT_EQ(b.Synth()->GetMultiMidiNums(), 1) << "the configuration keeps the MIDI-off flag";
  EXPECT_FALSE(b.IsMidiSupported());
  EXPECT_STREQ(b.extend.GetEvpFile(3), "");
  EXPECT_EQ(b.Script()->GetOptionalFunctionFlag(), 0x400);
  EXPECT_EQ(b.mask[0] & 0x40, 0);
  // The oscillator stays at 8192000 Hz: 4096000 behind OSC/2 becomes 8192000 at OSC/1.
  EXPECT_EQ(b.options.m_nSysClockFreq, 8192000);
  EXPECT_EQ(b.Records(), (std::vector<std::string>{
                             "21: Modify 'MIDI Channel' from 'Dual-Tone' to 'None'",
                             "21:  - Auto clear EVP file(3) - a.evx\n",
                             "21:  - Auto disable melody function 'External MIDI Note'\n",
                             "21:  - Auto disable melody function 'Change Tempo'\n",
                             "21:  - Auto adjust 'System Clock' from 'OSC/2' to 'OSC/1'"}));
  EXPECT_EQ(b.calls, (std::vector<std::string>{"SetResourceManagerChip", "RunWizardGeneration"}));
  EXPECT_EQ(b.Set(1, 9, "None"), 0);

  // MIDI on from 8192000 Hz, OSC/1: halved to 4096000 with OSC/2 and sixteen default envelopes.
  b.ClearMessages();
  ASSERT_EQ(b.Set(1, 9, "Dual-Tone"), 1);
  EXPECT_EQ(b.Synth()->GetMultiMidiNums(), 0);
  EXPECT_TRUE(b.IsMidiSupported());
  EXPECT_EQ(b.mask[0] & 0x40, 0x40);
  EXPECT_EQ(b.options.m_nSysClockFreq, 4096000);
  EXPECT_EQ(b.Script()->GetSystemClockFrequency(), 4096000);
  std::string evp = b.extend.GetEvpFile(15);
  // Just the last 36 characters, the length of the expected text, are compared, since the folder
  // in front depends on where the tools lie.
  EXPECT_EQ(evp.substr(evp.size() - 36), "720DEFAULTFILES/ToneEvp/x9_piano.evx");
  std::vector<std::string> r = b.Records();
  // 18 records: the edit itself, sixteen envelope files numbered 0 to 15, and the clock change.
  ASSERT_EQ(r.size(), 18u);
  EXPECT_EQ(r[0], "20: Modify 'MIDI Channel' from 'None' to 'Dual-Tone'");
  EXPECT_EQ(r[1], "20:  - Auto set EVP file(0) - " + std::string(b.extend.GetEvpFile(0)) + "\n");
  EXPECT_EQ(r[17], "20:  - Auto adjust 'System Clock' from 'OSC/1' to 'OSC/2'");
  EXPECT_EQ(b.Set(1, 9, "Dual-Tone"), 0) << "MIDI is on already";

  // The flag is saved with the configuration: a project loaded again has MIDI off.
  ASSERT_EQ(b.Set(1, 9, "None"), 1);
  C_CUIniFile store;
  ASSERT_EQ(b.Synth()->Save(&store), 1);
  C_OptionTestBuilder reloaded;
  FreeClockChip(reloaded);
  // The override lets MIDI be supported, as it did for the first builder, so the "off" seen here
  // can only come from the loaded configuration.
  reloaded.midiOverride = 1;
  ASSERT_EQ(reloaded.Synth()->Load(&store), 1);
  EXPECT_FALSE(reloaded.IsMidiSupported());
  EXPECT_EQ(reloaded.Get(1, 9).value, "None");
}

TEST(ClockRules, IrSwitchesMoveTheClock) {
  C_OptionTestBuilder b;
  FreeClockChip(b);
  SetClock(b, 6144000);
  b.ClearMessages();
  b.manager->GetIROptions().SetReceiver(true);
  // 6144000 is not a clock IR can use: the oscillator moves to 8192000 and is divided by two,
  // giving 4096000. The function bit 0x1000 and the script's mask flag are set along with it.
  EXPECT_EQ(b.options.m_nSysClockFreq, 4096000);
  EXPECT_EQ(b.mask[0] & 0x40, 0x40);
  EXPECT_EQ(b.Script()->GetOptionalFunctionFlag() & 0x1000, 0x1000);
  EXPECT_EQ(b.Script()->GetMaskFlag(), 1);
  EXPECT_EQ(b.Records(), (std::vector<std::string>{"20:  - Auto adjust 'Oscillator Clock (OSC)' from '6144000Hz' to '8192000Hz'",
                                                   "20:  - Auto adjust 'System Clock' from 'OSC/1' to 'OSC/2'"}));
  b.manager->GetIROptions().SetReceiver(false);
  // Switching off clears the divider and keeps the oscillator, so the clock ends at 8192000 and
  // not at the 6144000 it had before.
  EXPECT_EQ(b.options.m_nSysClockFreq, 8192000);
  EXPECT_EQ(b.mask[0] & 0x40, 0);
  EXPECT_EQ(b.Script()->GetOptionalFunctionFlag() & 0x1000, 0);
  EXPECT_EQ(b.Script()->GetMaskFlag(), 0);

  // A slow clock comes up to 4096000; other project types keep the IR function bit clear.
  C_OptionTestBuilder slow;
  FreeClockChip(slow);
  // The same 0x1000 bit that the receiver set above must stay clear for this project type,
  // although the clock is still adjusted.
  slow.project.projectType = 1;
  SetClock(slow, 3072000);
  slow.manager->GetIROptions().SetTransmitter(true, 0);
  EXPECT_EQ(slow.options.m_nSysClockFreq, 4096000);
  EXPECT_EQ(slow.Script()->GetOptionalFunctionFlag() & 0x1000, 0);
  EXPECT_EQ(slow.mask[0] & 0x10, 0) << "the transmitter turns the IR output on";
}

TEST(ClockRules, IrOutputAndScriptIrAnswers) {
  C_OptionTestBuilder b;
  FreeClockChip(b);
  // In a script project the answer needs both the function bit 0x1000 and a clear 0x10 in mask
  // byte 0; the next steps add the one and then take away the other.
  EXPECT_EQ(b.manager->IsIrOutputActive(), 0) << "script project without the IR function";
  b.Script()->SetOptionalFunctionFlag(0x1000);
  EXPECT_EQ(b.manager->IsIrOutputActive(), 1);
  b.mask[0] |= 0x10;
  EXPECT_EQ(b.manager->IsIrOutputActive(), 0);
  b.project.projectType = 1;
  b.mask[0] = 0;
  EXPECT_EQ(b.manager->IsIrOutputActive(), 1);
  // The mask still has the output on, yet this chip answers 0, in line with the hardware page,
  // where its IR item is blank.
  b.project.chipItem = "K720C001";
  EXPECT_EQ(b.manager->IsIrOutputActive(), 0);
}

}  // namespace
