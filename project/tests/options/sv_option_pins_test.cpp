// Pins of the chip, free pins, the pin page (9), the key-matrix page (7), matrix placement,
// resizing and moving, and the per-cell and complete pin checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/msg/msg.h"
#include "project/tests/options/option_builder_helpers.h"

namespace {

// Copies the names into plain strings, so a whole list can be compared at once and printed on
// failure.
std::vector<std::string> Names(I_CUStringList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.GetCount(); ++i) out.push_back(list.GetAt(i));
  return out;
}

// Writes triggers straight into the script, past placement and checks, so a test can build
// conflicting layouts. The order given is the row order: the first pin becomes item 1401. The
// count is stored separately from the lists and must agree with them.
void Triggers(C_OptionTestBuilder& b, const std::vector<std::pair<int, int>>& pins) {
  C_CUElementList<unsigned long> ports, bits;
  for (auto [p, bit] : pins) {
    ports.Add(static_cast<unsigned long>(p));
    bits.Add(static_cast<unsigned long>(bit));
  }
  b.Script()->SetUserDefinedDirectTriggerInfo(&ports, &bits);
  b.Script()->SetDirectTriggerNum(static_cast<int>(pins.size()));
}

// The same for outputs, which start at item 1501. Each pin needs an entry in all three lists, so a
// key of 0 is added for every one.
void OutputPins(C_OptionTestBuilder& b, const std::vector<std::pair<int, int>>& pins) {
  C_CUElementList<unsigned long> keys, ports, bits;
  for (auto [p, bit] : pins) {
    keys.Add(0);
    ports.Add(static_cast<unsigned long>(p));
    bits.Add(static_cast<unsigned long>(bit));
  }
  b.Script()->SetUserDefinedOutputPinInfoWithKeyOrder(&keys, &ports, &bits);
  b.Script()->SetOutputPinNum(static_cast<int>(pins.size()));
}

// A matrix given by its input and output pins, entries as the placement writes them.
void Matrix(C_OptionTestBuilder& b, const std::vector<std::pair<int, int>>& in, const std::vector<std::pair<int, int>>& out) {
  C_CUElementList<unsigned long> keys, ports, bits;
  int I = static_cast<int>(in.size());
  for (size_t o = 0; o < out.size(); ++o) {
    for (size_t i = 0; i < in.size(); ++i) {
      // Keys count from 1, first along the inputs and then to the next output. With two inputs,
      // the second input of the second output gets 1 * 2 + 1 + 1 = 4.
      keys.Add(static_cast<unsigned long>(o * I + i + 1));
      // One number holds two ports, the output's in the upper 16 bits and the input's in the
      // lower. Output port 1 with input port 0 gives 0x10000; the bits are packed the same way in
      // the next line.
      ports.Add(static_cast<unsigned long>((out[o].first << 16) | in[i].first));
      bits.Add(static_cast<unsigned long>((out[o].second << 16) | in[i].second));
    }
  }
  b.Script()->SetUserDefinedKeyMatrixInfo(&keys, &ports, &bits);
  b.Script()->SetKeyMatrixInputPinNum(I);
  b.Script()->SetKeyMatrixOutputPinNum(static_cast<int>(out.size()));
}

// Reads the matrix back through the cells of page 7 rather than from the script, so it also covers
// the display. Input pins lie along row 901 from column 2, output pins down column 1 from row 902.
std::vector<std::string> MatrixPins(C_OptionTestBuilder& b) {
  std::vector<std::string> out;
  int I = b.Script()->GetKeyMatrixInputPinNum(), O = b.Script()->GetKeyMatrixOutputPinNum();
  for (int c = 0; c < I; ++c) out.push_back("In" + std::to_string(c + 1) + "=" + b.Get(7, 901, c + 2).value);
  for (int r = 0; r < O; ++r) out.push_back("Out" + std::to_string(r + 1) + "=" + b.Get(7, 902 + r, 1).value);
  return out;
}

TEST(ChipPins, ListInPortOrderAcrossTheThreeKinds) {
  C_OptionTestBuilder b;
  std::vector<tagSvChipPin>* pins = nullptr;
  ASSERT_TRUE(b.manager->GetChipPinList(&pins));
  // Four ports of four pins: BP0 and BP1 for both directions, IP2 for input and OP3 for output.
  // Index 8 is therefore the first pin of the third port.
  ASSERT_EQ(pins->size(), 16u);
  EXPECT_EQ((*pins)[0].name, "BP0.0");
  EXPECT_EQ((*pins)[7].name, "BP1.3");
  EXPECT_EQ((*pins)[8].name, "IP2.0");
  EXPECT_EQ((*pins)[8].kind, kPinKindInput);
  EXPECT_EQ((*pins)[15].name, "OP3.3");
  EXPECT_EQ((*pins)[15].kind, kPinKindOutput);
  EXPECT_EQ(b.manager->GetTotalPinCount(), 16);
  // Starts with numbers that no pin of this chip has, so it shows whether the lookup wrote them.
  int port = 9, bit = 9;
  b.manager->PinNameToPortBit("ip2.3", port, bit);
  EXPECT_EQ(port, 2);
  EXPECT_EQ(bit, 3);
  b.manager->PinNameToPortBit("XP9.9", port, bit);
  EXPECT_EQ(port, 2) << "an unknown name leaves the outputs";
  C_CUString name;
  EXPECT_EQ(b.manager->PortBitToPinName(name, 3, 1), 1);
  EXPECT_STREQ(name.GetString(), "OP3.1");
  EXPECT_EQ(b.manager->PortBitToPinName(name, 4, 0), 0);

  // Another chip rebuilds the list; an unknown chip gives an empty list.
  b.project.chipItem = "Q720H001";
  ASSERT_TRUE(b.manager->GetChipPinList(&pins));
  // Five ports of four pins. The list was already built for the first chip, so the manager has to
  // notice the change of chip by itself.
  EXPECT_EQ(pins->size(), 20u);
  EXPECT_EQ(pins->back().name, "OP4.3");
  EXPECT_EQ(b.Get(3, 416).active, 1) << "five ports";
  b.project.chipItem = "NOCHIP";
  EXPECT_FALSE(b.manager->GetChipPinList(&pins));
  // On failure the out pointer still refers to a list, an empty one, and may be read.
  EXPECT_TRUE(pins->empty());
  C_CUStringList free;
  EXPECT_EQ(b.manager->GetFreePins(true, &free, -1, -1), 0);
}

TEST(ChipPins, FreePinsLeaveOutEveryUse) {
  C_OptionTestBuilder b;
  C_CUStringList in, out;
  b.manager->GetFreePins(true, &in, -1, -1);
  b.manager->GetFreePins(false, &out, -1, -1);
  // Twelve each way: the eight two-way pins plus the four of IP2 for input or of OP3 for output.
  // Index 8 is where the two lists begin to differ.
  EXPECT_EQ(in.GetCount(), 12);
  EXPECT_EQ(out.GetCount(), 12);
  EXPECT_STREQ(in.GetAt(8), "IP2.0");
  EXPECT_STREQ(out.GetAt(8), "OP3.0");

  Triggers(b, {{0, 0}});
  OutputPins(b, {{3, 0}});
  Matrix(b, {{1, 0}}, {{1, 1}});
  b.manager->GetIROptions().SetTransmitter(true, 0);
  b.manager->GetIROptions().SetReceiver(true);  // BP1.3
  C_CUStringList left;
  b.manager->GetFreePins(true, &left, -1, -1);
  // Five of the twelve are gone: BP0.0 to the trigger, BP1.0 and BP1.1 to the matrix, BP0.3 to the
  // transmitter and BP1.3 to the receiver. The output OP3.0 was never in the input list.
  EXPECT_EQ(Names(left), (std::vector<std::string>{"BP0.1", "BP0.2", "BP1.2", "IP2.0", "IP2.1", "IP2.2", "IP2.3"}));
  C_CUStringList except;
  // The last two arguments name a port and bit to be treated as free; -1, -1 names none. A row
  // needs this to offer the pin it already holds.
  b.manager->GetFreePins(true, &except, 0, 0);
  EXPECT_EQ(Names(except).front(), "BP0.0") << "the row's own pin counts as free";
}

TEST(ChipPins, SequentialPinsWithinAPort) {
  C_OptionTestBuilder b;
  // BP0.1 does follow BP0.0 by number, but BP1.0 stands between them in the list. What counts is
  // the order of the rows, so only the third trigger is refused, and its row 1403 shows the error.
  Triggers(b, {{0, 0}, {1, 0}, {0, 1}});
  EXPECT_EQ(b.manager->IsPinSequential(true, 1, 1, 0), 1);
  EXPECT_EQ(b.manager->IsPinSequential(true, 2, 0, 1), 0) << "another port lies between";
  EXPECT_EQ(b.Get(9, 1403).error, "Error: Pins in one port must be used sequentially!");
  // Descending bits within one port are refused as well.
  Triggers(b, {{0, 1}, {0, 0}});
  EXPECT_EQ(b.manager->IsPinSequential(true, 1, 0, 0), 0);
  Triggers(b, {{0, 0}, {0, 1}, {0, 2}});
  EXPECT_EQ(b.manager->IsPinSequential(true, 2, 0, 2), 1);
}

TEST(PinPage, HeaderRowsAndCells) {
  C_OptionTestBuilder b;
  // Column 0 of the heading rows 1400, 1500 and 1600 carries both a label and a value. Triggers
  // have columns 0 to 3, so column 4 is inactive, while outputs go on to column 5.
  C_OptionTestBuilder::Item h = b.Get(9, 1400, 0);
  EXPECT_EQ(h.style, kStyleHeading);
  EXPECT_EQ(h.label, "Direct Trigger");
  EXPECT_EQ(h.value, "Pin");
  EXPECT_EQ(h.note, "Direct Trigger");
  EXPECT_EQ(h.colourFlag, 1);
  EXPECT_EQ(h.colour, 14671839);
  EXPECT_EQ(b.Get(9, 1400, 3).label, "Debounce Time");
  EXPECT_EQ(b.Get(9, 1400, 4).active, 0);
  EXPECT_EQ(b.Get(9, 1500, 0).value, "  ");
  EXPECT_EQ(b.Get(9, 1500, 2).label, "Mode ");
  EXPECT_EQ(b.Get(9, 1500, 5).label, "Symbol Name");
  EXPECT_EQ(b.Get(9, 1600, 0).value, "In*Out");
  EXPECT_EQ(b.Get(9, 1600, 1).label, "Key  Matrix");

  // BP0.3 is chosen because it is the transmitter's default pin: once the transmitter is on, the
  // second row must show an error and the first must not.
  Triggers(b, {{0, 0}, {0, 3}});
  OutputPins(b, {{3, 0}});
  b.mask[0] |= 0x80;  // BP0 input: pull high
  b.manager->GetIROptions().SetTransmitter(true, 0);
  C_OptionTestBuilder::Item pin = b.Get(9, 1401, 0);
  EXPECT_EQ(pin.value, "BP0.0");
  EXPECT_EQ(pin.style, kStyleDropList);
  EXPECT_EQ(pin.errorFlag, 0);
  EXPECT_EQ(b.Get(9, 1402, 0).error, "Error: BP0.3 is used for IR!");
  EXPECT_EQ(b.Get(9, 1401, 1).value, "TG1");
  EXPECT_EQ(b.Get(9, 1401, 2).value, "Pull High");
  EXPECT_EQ(b.Get(9, 1501, 2).value, "Open Drain");
  // An empty debounce list gets 40 ms, and the cell answers 0 that once.
  EXPECT_EQ(b.Get(9, 1401, 3).active, 0);
  // Read a second time on purpose, because the first read only filled in the default.
  C_OptionTestBuilder::Item debounce = b.Get(9, 1401, 3);
  EXPECT_EQ(debounce.active, 1);
  EXPECT_EQ(debounce.value, "40ms");
  int value = 0;
  b.Script()->GetDirectTriggerDebounceTime(0, &value);
  // The time is stored in nanoseconds: 40 ms * 1,000,000 = 40,000,000.
  EXPECT_EQ(value, 40000000);
  EXPECT_EQ(b.Get(9, 1501, 1).value, "OUT1");
  EXPECT_EQ(b.Get(9, 1501, 3).value, "1");
  EXPECT_EQ(b.Get(9, 1501, 4).value, "None");
  EXPECT_EQ(b.Get(9, 1501, 5).value, "None");
  // With two triggers, row 1403 is the one for adding a pin. It has only its pin column, and the
  // row after it is inactive.
  EXPECT_EQ(b.Get(9, 1403, 0).value, "<New...>");
  EXPECT_EQ(b.Get(9, 1403, 1).active, 0);
  EXPECT_EQ(b.Get(9, 1404, 0).active, 0);
}

TEST(PinPage, LightPinsMappedToAnOutput) {
  C_OptionTestBuilder b;
  OutputPins(b, {{3, 0}, {3, 1}});
  I_LumetraPinMapInfoMgr* map = nullptr;
  b.hub.QueryPart(kPartLumetraPinMap, reinterpret_cast<void**>(&map));
  tagLumetraPinCurveInfo curve{};
  // Maps light pins 2 and 5 to the same output OP3.0. The page counts light pins from 1, so they
  // appear as 3 and 6, and both PWM kinds are listed in one cell.
  map->SetPinMap(2, 3, 0, 2, 0, 0, 0, &curve);
  map->SetPinMap(5, 3, 0, 1, 0, 0, 0, &curve);
  EXPECT_EQ(b.Get(9, 1501, 4).value, "F/W PWM,H/W PWM");
  EXPECT_EQ(b.Get(9, 1501, 5).value, "LMT Pin:3,6");
  EXPECT_EQ(b.Get(9, 1502, 4).value, "None");
  // Deleting the output clears both mappings.
  ASSERT_EQ(b.Set(9, 1501, "<Delete...>"), 1);
  EXPECT_EQ(b.Script()->GetOutputPinNum(), 1);
  // Starts at 0, so the 0xFFFF that marks an unmapped light pin must have been written by
  // GetPinMap.
  WORD port = 0;
  map->GetPinMap(2, &port, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(port, 0xFFFF);
  map->GetPinMap(5, &port, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(port, 0xFFFF);
  // The remaining output moves up into the first row, so item ids name positions and not fixed
  // pins.
  EXPECT_EQ(b.Get(9, 1501, 0).value, "OP3.1");
}

TEST(PinPage, NewOutputRowWhenOnlyOutputsAreFree) {
  C_OptionTestBuilder b;
  // Takes all twelve pins that can be inputs. The row for a new trigger would be 1413, but nothing
  // is left to offer there; the outputs still have the four pins of port 3.
  std::vector<std::pair<int, int>> all;
  for (int p = 0; p < 3; ++p) {
    for (int bit = 0; bit < 4; ++bit) all.push_back({p, bit});
  }
  Triggers(b, all);
  EXPECT_EQ(b.Get(9, 1413, 0).active, 0);
  EXPECT_EQ(b.Get(9, 1501, 0).value, "<New...>");
  EXPECT_EQ(b.Choices(9, 1501, 0), (std::vector<std::string>{"OP3.0", "OP3.1", "OP3.2", "OP3.3", "<Delete...>"}));
}

TEST(PinPage, EditsOfTriggersAndOutputs) {
  C_OptionTestBuilder b;
  b.OpenDialog();
  b.ClearMessages();
  // The leading blanks are ignored; the report below names the plain pin. The new trigger also
  // gets the default debounce time, and that detail releases the heading.
  ASSERT_EQ(b.Set(9, 1401, "  BP0.0"), 1);
  EXPECT_EQ(b.Script()->GetDirectTriggerNum(), 1);
  C_OptionTestBuilder::Item d = b.Get(9, 1401, 3);
  EXPECT_EQ(d.value, "40ms");
  EXPECT_EQ(b.Records(), (std::vector<std::string>{"21: Add Direct Trigger Pin 'BP0.0'",
                                                   "21:  - Auto set debounce time 'BP0.0'\n"}));
  msg::pump_messages();
  EXPECT_EQ(b.optionWindow.NoticesOf(kNotifyRefreshPage), std::vector<LPARAM>{9});
  // Row 1402 is still the row for a new pin, so neither empty text nor the delete entry has
  // anything to act on.
  EXPECT_EQ(b.Set(9, 1402, ""), 0);
  EXPECT_EQ(b.Set(9, 1402, "<Delete...>"), 0);
  ASSERT_EQ(b.Set(9, 1402, "BP0.1"), 1);
  b.ClearMessages();
  // Changing a pin that already exists adjusts nothing else, so its heading keeps waiting and no
  // record appears.
  ASSERT_EQ(b.Set(9, 1402, "BP1.0"), 1);
  EXPECT_EQ(b.Records(), std::vector<std::string>{});
  // This heading takes the place of the waiting one. The change from BP0.1 to BP1.0 is thus never
  // reported, and the first record below is about BP0.0.
  ASSERT_EQ(b.Set(9, 1401, "BP0.2"), 1);
  // The report goes out with the next detail; here the pin change is the only line.
  b.manager->ReportAutoAdjustText("x", 0, 0);
  EXPECT_EQ(b.Records().front(), "20: Modify 'Direct Trigger Pin' from 'BP0.0' to 'BP0.2'");
  EXPECT_EQ(b.Set(9, 1401, "BP0.2"), 0);

  ASSERT_EQ(b.Set(9, 1401, "25ms", 3), 1);
  int value = 0;
  EXPECT_STREQ(b.Script()->GetDirectTriggerDebounceTime(0, &value), "25ms");
  EXPECT_EQ(value, 25000000);
  EXPECT_EQ(b.Set(9, 1401, "25ms", 3), 0);
  ASSERT_EQ(b.Set(9, 1401, "Floating", 2), 0) << "already floating";
  // Sets the same bit, 0x80 of the first mask word, that makes the cells of port 0 read Pull High.
  // The bit belongs to the port's input side and not to one trigger.
  ASSERT_EQ(b.Set(9, 1401, "Pull High", 2), 1);
  EXPECT_EQ(b.mask[0] & 0x80, 0x80);

  ASSERT_EQ(b.Set(9, 1501, "OP3.2"), 1);
  // The shown text is not the stored number: attribute 0 reads "1".
  EXPECT_EQ(b.Get(9, 1501, 3).value, "1") << "a new output starts with attribute 0";
  ASSERT_EQ(b.Set(9, 1501, "0", 3), 1);
  EXPECT_EQ(b.Get(9, 1501, 3).value, "0");
  ASSERT_EQ(b.Set(9, 1501, "CMOS", 2), 1);
  EXPECT_EQ(b.mask[1] & 0x40, 0x40) << "port 3 output bit";
  // Removes the first trigger; the one on BP1.0 moves up from row 1402 to 1401.
  ASSERT_EQ(b.Set(9, 1401, "<Delete...>"), 1);
  EXPECT_EQ(b.Script()->GetDirectTriggerNum(), 1);
  EXPECT_EQ(b.Get(9, 1401).value, "BP1.0");
}

TEST(PinPage, RowCommands) {
  C_OptionTestBuilder b;
  Triggers(b, {{0, 0}, {0, 1}, {0, 2}});
  // Row 1403 holds the last trigger and can be deleted; 1404 is the row for adding one and cannot.
  EXPECT_EQ(b.Command(12, 0, 9, 1403), 1);
  EXPECT_EQ(b.Command(12, 0, 9, 1404), 0);
  // Command 13 asks whether an action is possible. Action 1 is refused on the first row and action
  // 2 on the last, because there is no neighbour to change places with.
  EXPECT_EQ(b.Command(13, 1, 9, 1401), 0);
  EXPECT_EQ(b.Command(13, 2, 9, 1401), 1);
  EXPECT_EQ(b.Command(13, 3, 9, 1402), 1);
  EXPECT_EQ(b.Command(13, 2, 9, 1403), 0);
  EXPECT_EQ(b.Command(13, 0, 9, 1600), 1);
  EXPECT_EQ(b.Command(13, 1, 9, 1600), 0);
  // Carries out action 1 on the third row, which swaps it with the second: BP0.2 goes up and BP0.1
  // goes down.
  ASSERT_EQ(b.Command(14, 1, 9, 1403), 1);
  EXPECT_EQ(b.Get(9, 1402).value, "BP0.2");
  EXPECT_EQ(b.Get(9, 1403).value, "BP0.1");
  ASSERT_EQ(b.Command(10, 0, 9, 1401), 1);
  EXPECT_EQ(b.Script()->GetDirectTriggerNum(), 2);
  EXPECT_EQ(b.Command(10, 0, 9, 1405), 0);
}

TEST(KeyMatrix, PlacedOnFreePortsAndShownOnPageSeven) {
  C_OptionTestBuilder b;
  ASSERT_EQ(b.manager->SetKeyMatrixSize(2, 2), 1);
  EXPECT_EQ(MatrixPins(b), (std::vector<std::string>{"In1=BP0.0", "In2=BP0.1", "Out1=BP1.0", "Out2=BP1.1"}));
  int key = 0, port = 0, pin = 0;
  // Index 3 is the last of the four entries: key 4 at output BP1.1 and input BP0.1. The port value
  // 0x10000 is output port 1 over input port 0, and the pin value 0x10001 is bit 1 for both.
  ASSERT_EQ(b.Script()->GetUserDefinedKeyMatrixInfo(3, &key, &port, &pin), 1);
  EXPECT_EQ(key, 4);
  EXPECT_EQ(port, 0x10000);
  EXPECT_EQ(pin, 0x10001);
  EXPECT_EQ(b.Get(7, 900, 0).value, "KeyPad");
  EXPECT_EQ(b.Get(7, 900, 0).colour, 14671839);
  // Row 900 holds the input count in column 1 and the input names from column 2; row 901 holds the
  // output count in column 0 and the input pins below their names. Cells beyond the present size,
  // such as column 4 here, are inactive.
  EXPECT_EQ(b.Get(7, 900, 1).value, "In=2");
  EXPECT_EQ(b.Get(7, 900, 3).value, "In2");
  EXPECT_EQ(b.Get(7, 900, 4).active, 0);
  EXPECT_EQ(b.Get(7, 901, 0).value, "Out=2");
  EXPECT_EQ(b.Get(7, 901, 1).value, "Pin");
  EXPECT_EQ(b.Get(7, 903, 0).value, "Out2");
  // Column 3 is the second input and row 903 the second output, which again gives key 4. On page 9
  // the same key is row 1604.
  EXPECT_EQ(b.Get(7, 903, 3).value, "Key4");
  EXPECT_EQ(b.Get(7, 904, 1).active, 0);
  EXPECT_EQ(b.Get(9, 1604, 0).value, "BP0.1*BP1.1");
  EXPECT_EQ(b.Get(9, 1604, 1).value, "Key4");
  EXPECT_EQ(b.Get(9, 1604, 2).value, "Floating/Open Drain");
  EXPECT_EQ(b.Get(9, 1601, 3).value, "40ms");
  EXPECT_EQ(b.manager->IsPinInKeyMatrix(1, 1), 1);
  EXPECT_EQ(b.manager->IsPinInKeyMatrix(1, 2), 0);
  // Matrix pins are no longer free.
  C_CUStringList free;
  b.manager->GetFreePins(true, &free, -1, -1);
  EXPECT_EQ(Names(free).front(), "BP0.2");
}

TEST(KeyMatrix, InputsGoToTheBestFittingPort) {
  C_OptionTestBuilder b;
  // Free positions 3, 2 and 4 in ports 0 to 2: four inputs take port 2.
  Triggers(b, {{0, 0}, {1, 0}, {1, 1}});
  ASSERT_EQ(b.manager->SetKeyMatrixSize(4, 1), 1);
  // Port 2 is the only input port with four free pins. The output then takes BP0.1, the first pin
  // still free.
  EXPECT_EQ(MatrixPins(b), (std::vector<std::string>{"In1=IP2.0", "In2=IP2.1", "In3=IP2.2", "In4=IP2.3", "Out1=BP0.1"}));
  // Nine inputs never fit; the matrix stays.
  EXPECT_EQ(b.manager->SetKeyMatrixSize(9, 1), 0);
  EXPECT_EQ(b.Script()->GetKeyMatrixInputPinNum(), 4);
  // An output never shares a port with the inputs just placed.
  C_OptionTestBuilder full;
  // Uses up ports 1 to 3, so only port 0 is left. Two inputs fit there, but the output may not use
  // its remaining two pins; asking for no output at all succeeds.
  std::vector<std::pair<int, int>> used;
  for (int p = 1; p < 4; ++p) {
    for (int bit = 0; bit < 4; ++bit) used.push_back({p, bit});
  }
  OutputPins(full, used);
  EXPECT_EQ(full.manager->KeyMatrixFits(2, 1, nullptr), 0);
  EXPECT_EQ(full.manager->KeyMatrixFits(2, 0, nullptr), 1);
}

TEST(KeyMatrix, ResizeCommands) {
  C_OptionTestBuilder b;
  b.ClearMessages();
  // Adds an input to an empty matrix. Since a matrix needs both sides, the output count becomes 1
  // as well.
  ASSERT_EQ(b.Command(1, 0), 1);
  EXPECT_EQ(b.Script()->GetKeyMatrixInputPinNum(), 1);
  EXPECT_EQ(b.Script()->GetKeyMatrixOutputPinNum(), 1);
  EXPECT_EQ(b.Records(), std::vector<std::string>{"21: Remapping key matrix pins from '0 x 0' to '1 x 1'.\n"});
  EXPECT_EQ(b.calls, (std::vector<std::string>{"RunWizardGeneration", "GenerateWordColorFile"}));
  // Command 5 enlarges both sides at once, from 1 x 1 to 2 x 2.
  ASSERT_EQ(b.Command(5, 0), 1);
  EXPECT_EQ(MatrixPins(b), (std::vector<std::string>{"In1=BP0.0", "In2=BP0.1", "Out1=BP1.0", "Out2=BP1.1"}));
  ASSERT_EQ(b.Command(3, 0), 1);
  EXPECT_EQ(b.Script()->GetKeyMatrixOutputPinNum(), 3);
  // Command 4 takes an output away and command 6 one from each side, so the size goes from 2 x 3
  // to 2 x 2 and then to 1 x 1.
  ASSERT_EQ(b.Command(4, 0), 1);
  ASSERT_EQ(b.Command(6, 0), 1);
  EXPECT_EQ(MatrixPins(b), (std::vector<std::string>{"In1=BP0.0", "Out1=BP1.0"}));
  // Removing the only input removes the whole matrix.
  ASSERT_EQ(b.Command(2, 0), 1);
  EXPECT_EQ(b.Script()->GetKeyMatrixInputPinNum(), 0);
  EXPECT_EQ(b.Script()->GetKeyMatrixOutputPinNum(), 0);
  EXPECT_EQ(b.Command(2, 0), 0) << "no inputs to remove";
}

TEST(KeyMatrix, PageSevenCountsAndChoices) {
  C_OptionTestBuilder b;
  std::vector<std::string> in = b.Choices(7, 900, 1);
  ASSERT_FALSE(in.empty());
  EXPECT_EQ(in.front(), "In=0");
  EXPECT_EQ(in.back(), "In=8") << "two whole ports stay free for one output";
  b.OpenDialog();
  b.ClearMessages();
  // Asking for inputs alone raises the output count from 0 to 1. The user's change is the heading;
  // the raised count and the remapping follow as details.
  ASSERT_EQ(b.Set(7, 900, "In=3", 1), 1);
  EXPECT_EQ(b.Script()->GetKeyMatrixOutputPinNum(), 1);
  EXPECT_EQ(b.Records(), (std::vector<std::string>{
                             "21: Modify 'Key Matrix Input Pin Count' from '0' to '3'",
                             "21:  - Auto adjust 'Key Matrix Output Pin Count' from '0' to '1'",
                             "21:  - Remapping key matrix pins from '0 x 0' to '3 x 1'.\n"}));
  msg::pump_messages();
  // Both pages show the matrix: page 7 as a grid and page 9 as one row per key.
  EXPECT_EQ(b.optionWindow.NoticesOf(kNotifyRefreshPage), (std::vector<LPARAM>{7, 9}));
  // The opposite direction: no outputs means no matrix, so the three inputs go too.
  ASSERT_EQ(b.Set(7, 901, "Out=0", 0), 1);
  EXPECT_EQ(b.Script()->GetKeyMatrixInputPinNum(), 0);
  EXPECT_EQ(b.Choices(7, 901, 2).size(), 16u);
}

TEST(KeyMatrix, MovingAPinDragsTheRestOfItsPort) {
  C_OptionTestBuilder b;
  // Fills port 0 so that the inputs are placed on BP1 and the output on IP2.0, which the moves
  // below start from.
  Triggers(b, {{0, 0}, {0, 1}, {0, 2}, {0, 3}});
  ASSERT_EQ(b.manager->SetKeyMatrixSize(3, 1), 1);
  ASSERT_EQ(MatrixPins(b), (std::vector<std::string>{"In1=BP1.0", "In2=BP1.1", "In3=BP1.2", "Out1=IP2.0"}));
  b.OpenDialog();
  b.ClearMessages();
  // In1 goes to bit 1 of port 2, and In2 and In3, which shared its old port, follow on bits 2 and
  // 3. The output on IP2.0 stays where it is.
  ASSERT_EQ(b.Set(7, 901, "IP2.1", 2), 1);
  EXPECT_EQ(MatrixPins(b), (std::vector<std::string>{"In1=IP2.1", "In2=IP2.2", "In3=IP2.3", "Out1=IP2.0"}));
  EXPECT_EQ(b.Records(), (std::vector<std::string>{"21: Modify 'In1' from 'BP1.0' to 'IP2.1'",
                                                   "21:  - Auto adjust 'In2' from 'BP1.1' to 'IP2.2'",
                                                   "21:  - Auto adjust 'In3' from 'BP1.2' to 'IP2.3'"}));
  int key = 0, port = 0, pin = 0;
  b.Script()->GetUserDefinedKeyMatrixInfo(2, &key, &port, &pin);
  EXPECT_EQ(key, 3);
  // Output port 2 over input port 2. In the pin value the output has bit 0 and the third input bit
  // 3, which gives 0x00003.
  EXPECT_EQ(port, 0x20002);
  EXPECT_EQ(pin, 0x00003);

  // At bit 3 the cascade cannot go on.
  C_OptionTestBuilder c;
  Triggers(c, {{0, 0}, {0, 1}, {0, 2}, {0, 3}});
  ASSERT_EQ(c.manager->SetKeyMatrixSize(3, 1), 1);
  ASSERT_EQ(c.Set(7, 901, "IP2.3", 2), 1);
  // After bit 3 the port has no pin for In2, so the first input moves alone and the others keep
  // their old pins.
  EXPECT_EQ(MatrixPins(c), (std::vector<std::string>{"In1=IP2.3", "In2=BP1.1", "In3=BP1.2", "Out1=IP2.0"}));
  EXPECT_EQ(c.Set(7, 901, "IP2.3", 2), 0);
  // The output moves the same way.
  ASSERT_EQ(c.Set(7, 902, "OP3.0", 1), 1);
  EXPECT_EQ(MatrixPins(c).back(), "Out1=OP3.0");
}

TEST(PinChecks, KeyMatrixCells) {
  C_OptionTestBuilder b;
  // One layout for two findings: the inputs skip BP1.1, and the output sits on that very pin, in a
  // port already used for input.
  Matrix(b, {{1, 0}, {1, 2}}, {{1, 1}});
  EXPECT_EQ(b.Get(7, 901, 3).error, "Error: Keypad input pins in one port must be sequential!");
  EXPECT_EQ(b.Get(7, 902, 1).error, "Error: Keypad output port has used as input!");
  // Now the inputs are in order and the outputs skip IP2.1, so the error moves to the second
  // output in row 903.
  Matrix(b, {{0, 0}, {0, 1}}, {{2, 0}, {2, 2}});
  EXPECT_EQ(b.Get(7, 901, 2).errorFlag, 0);
  EXPECT_EQ(b.Get(7, 903, 1).error, "Error: Keypad output pins in one port must be sequential!");
  Triggers(b, {{0, 1}});
  EXPECT_EQ(b.Get(7, 901, 3).error, "Error: BP0.1 has been used!");
  b.manager->GetIROptions().SetReceiver(true);
  // A pin is given as the port in the upper 16 bits and the bit in the lower, so 0x20000 is IP2.0,
  // the pin of the first output.
  b.manager->GetIROptions().SetReceiverPin(0x20000);
  EXPECT_EQ(b.Get(7, 902, 1).error, "Error: IP2.0 is used for IR!");
  // The same conflict seen from the other side: the trigger row names the keypad, while the keypad
  // cell above only said that the pin has been used.
  EXPECT_EQ(b.Get(9, 1401, 0).error, "Error: BP0.1 is used for keypad!");
}

TEST(PinChecks, CompleteCheckReportsEveryFinding) {
  C_OptionTestBuilder b;
  // BP1.0 between two pins of port 0 gives the first finding; the matrix output in the input port
  // 2 gives the second.
  Triggers(b, {{0, 0}, {1, 0}, {0, 1}});
  Matrix(b, {{2, 0}, {2, 1}}, {{2, 2}});
  b.ClearMessages();
  int errors = 0;
  // The return value is 0 when there are findings; their number arrives through the argument.
  EXPECT_EQ(b.manager->CheckPins(errors), 0);
  EXPECT_EQ(errors, 2);
  EXPECT_EQ(b.Records(), (std::vector<std::string>{"3: Error: TG3  : BP0.1 Pins in one port must be used sequentially!",
                                                   "3: Error: Out1 : IP2.2 - Keypad output port has used as input!"}));
  // Empty lists and a count of 0 remove the triggers, so that their finding does not return in the
  // second half.
  Triggers(b, {});
  b.manager->GetIROptions().SetTransmitter(true, 0);
  b.manager->GetIROptions().SetReceiver(true);
  // Port 0, bit 3: the pin BP0.3 that the transmitter already uses.
  b.manager->GetIROptions().SetReceiverPin(3);
  Matrix(b, {{1, 0}}, {{3, 0}});
  // BP1.0 is now both an output and a matrix input. The check reports it once for each side, and
  // the shared IR pin makes the third finding.
  OutputPins(b, {{1, 0}});
  b.ClearMessages();
  // Back to zero, so the 3 below counts only this second layout.
  errors = 0;
  b.manager->CheckPins(errors);
  EXPECT_EQ(b.Records(), (std::vector<std::string>{"3: Error: Out1 : BP1.0 is used for keypad!",
                                                   "3: Error: In1  : BP1.0 has been used!",
                                                   "3: Error: BP0.3 cannot used for IR transmitter and IR receiver at same time!"}));
  EXPECT_EQ(errors, 3);
}

}  // namespace
