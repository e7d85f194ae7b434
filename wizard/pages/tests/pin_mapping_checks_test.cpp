// Pin-mapping checks, the RAM text and the stored user pins.
#include <gtest/gtest.h>

#include "base/cu_element_list.h"
#include "project/kestrul_info_mgr.h"
#include "wizard/pages/pin_mapping_checks.h"

using namespace pinmap;

// Runs the pin-mapping functions without a window, mostly from tables of input and expected text.
// A PinSelection is written in the order key inputs, key outputs, direct triggers, output pins.
// The checks return 1 when a selection passes and 0 with a message when it does not, and the
// message texts are compared in full, trailing blanks included. The last test follows pin names
// into the project information and back to text.
TEST(PinMappingChecks, SplitPinReadsPortsOfAnyLength) {
  struct Row {
    const char* text;
    const char* port;
    int bit;
  } rows[] = {
      {"BP0.3", "BP0", 3}, {"BP12.7", "BP12", 7}, {"PA.10", "PA", 10}, {"BP1", "BP1", -1}, {"BP1.", "BP1", -1}, {"", "", -1},
  };
  for (const Row& r : rows) {
    const PinName p = SplitPin(r.text);
    EXPECT_EQ(p.port, r.port) << r.text;
    EXPECT_EQ(p.bit, r.bit) << r.text;
  }
}

// The rows also fix which message wins. A pin named twice is reported as used, although a sequence
// or shared-port message would fit as well. A sequence means the next bit up with no other port
// between: BP0.0, BP1.0, BP0.1 fails at BP0.1, and BP2.0, BP2.2 fails at the gap. It need not
// start at bit 0, since BP0.2, BP0.3 passes as inputs.
TEST(PinMappingChecks, SelectionMessagesInOrder) {
  struct Row {
    PinSelection s;
    const char* message;  // empty: passes
    const char* offending;
  } rows[] = {
      {{{"BP0.0", "BP0.1", "BP1.0"}, {}, {}, {}}, "", ""},
      {{{"BP0.0", "BP1.0", "BP0.1"}, {}, {}, {}},
       "KeyPad Input pin BP0.1 error. Pins in one port must be used sequentially. ", "BP0.1"},
      {{{"BP0.2", "BP0.3"}, {"BP0.5"}, {}, {}}, "Keypad output pin BP0.5 error, BP0 has been used by Keypad input. ",
       "BP0.5"},
      {{{}, {}, {}, {"BP2.0", "BP2.0"}}, "BP2.0 has been used. Please select another pin for Output pin. ", "BP2.0"},
      {{{"BP0.0", ""}, {}, {}, {}}, "Keypad input pin 2 is not found. Please select. ", ""},
      {{{}, {""}, {}, {}}, "Keypad output pin 1 is not found. Please select. ", ""},
      {{{}, {}, {"BP1.0", ""}, {}}, "Direct Trigger 2 has not specified pin. Please select. ", ""},
      {{{}, {}, {}, {""}}, "Output pin 1 has not specified pin. Please select. ", ""},
      {{{"BP0.0"}, {"BP0.0"}, {}, {}}, "BP0.0 has been used. Please select another pin for KeyPad Output. ", "BP0.0"},
      {{{"BP0.0"}, {}, {"BP0.0"}, {}}, "BP0.0 has been used. Please select another pin for Direct Trigger. ", "BP0.0"},
      {{{}, {}, {"BP1.1", "BP1.0"}, {}},
       "Direct Trigger pin BP1.0 error. Pins in one port must be used sequentially. ", "BP1.0"},
      {{{}, {}, {}, {"BP2.0", "BP2.2"}}, "Output pin BP2.2 error. Pins in one port must be used sequentially. ",
       "BP2.2"},
      {{{}, {"BP1.0", "BP2.0", "BP1.1"}, {}, {}},
       "KeyPad output pin BP1.1 error. Pins in one port must be used sequentially. ", "BP1.1"},
      // Port BP1 is not part of BP10 or BP12: longer names are told apart by their whole name.
      {{{"BP10.0", "BP1.0", "BP12.0"}, {}, {}, {}}, "", ""},
      {{{"BP10.0"}, {"BP1.0"}, {}, {}}, "", ""},
      {{{"BP10.0", "BP10.1"}, {"BP10.2"}, {}, {}},
       "Keypad output pin BP10.2 error, BP10 has been used by Keypad input. ", "BP10.2"},
      // Each role has its own ports in sequence: a trigger may follow the inputs' port.
      {{{"BP0.0", "BP0.1"}, {}, {"BP0.2"}, {"BP0.3"}}, "", ""},
  };
  for (const Row& r : rows) {
    std::string message, offending;
    // An empty expected message stands for a pass, so the result is derived from it. For a pin
    // that is not chosen there is no name to report, and offending stays empty.
    EXPECT_EQ(CheckSelection(r.s, SharedPortText::Dialog, message, &offending), *r.message ? 0 : 1) << r.message;
    EXPECT_EQ(message, r.message);
    EXPECT_EQ(offending, r.offending) << r.message;
  }
}

TEST(PinMappingChecks, IoPageNamesTheSharedPort) {
  std::string message, offending;
  // The page wording differs from the dialog's for the same kind of clash, but the offending pin
  // is still the key output, not the input that took the port first.
  EXPECT_EQ(CheckSelection({{"BP0.0", "BP0.1"}, {"BP0.5"}, {}, {}}, SharedPortText::IoPage, message, &offending), 0);
  EXPECT_EQ(message, "Keypad input and output cannot use the same port. \r\nPort BP0 has been used by Keypad input. ");
  EXPECT_EQ(offending, "BP0.5");
}

TEST(PinMappingChecks, PinUsageMarksRolesAndRefusesForeignPins) {
  // BP0 pins 0-7, BP1 pins 8-11 (bits 0-3), BP2 pins 12-15 (bits 4-7).
  RolePorts ports;
  // Each entry is port name, lowest bit, highest bit and the pin number of the lowest bit.
  ports.keyInputs = {{"BP0", 0, 7, 0}};
  ports.keyOutputs = {{"BP1", 0, 3, 8}};
  ports.triggers = {{"BP0", 0, 7, 0}, {"BP1", 0, 3, 8}};
  // The pin number is the first pin plus the distance from the lowest bit: BP2.5 is 12 + (5 - 4) =
  // 13.
  ports.outputs = {{"BP2", 4, 7, 12}};
  // Filled with 5 so that the zeros expected below prove that old contents are cleared.
  std::vector<int> usage(16, 5);
  std::string message;
  EXPECT_EQ(MarkPinUsage({{"BP0.0", "BP0.1"}, {"BP1.0"}, {"BP0.2"}, {"BP2.5"}}, ports, usage, message), 1);
  EXPECT_EQ(message, "");
  // The marks are 1 for a key input, 2 for a key output, 8 for a trigger and 16 for an output pin.
  EXPECT_EQ(usage, (std::vector<int>{1, 1, 8, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 16, 0, 0}));

  // A pin outside its role's ports gets the same "has been used" text as a pin already taken. BP1
  // is no input port, BP1.4 lies above bits 0-3, BP2.3 lies below bits 4-7, and BP2 names no bit
  // at all.
  struct Row {
    PinSelection s;
    const char* message;
  } rows[] = {
      {{{"BP1.0"}, {}, {}, {}}, "Keypad input pin BP1.0 has been used. Please select another pin. "},
      {{{}, {"BP1.4"}, {}, {}}, "Keypad output pin BP1.4 has been used. Please select another pin. "},
      {{{"BP0.0"}, {}, {"BP0.0"}, {}}, "Direct Trigger pin BP0.0 has been used. Please select another pin. "},
      {{{}, {}, {}, {"BP2.3"}}, "Output pin BP2.3 has been used. Please select another pin. "},
      {{{}, {}, {}, {"BP2"}}, "Output pin BP2 has been used. Please select another pin. "},
  };
  for (const Row& r : rows) {
    // usage still holds the marks of the call before, and these must not count as taken: the third
    // row names BP0.0 as an input again and has to fail only at the trigger.
    EXPECT_EQ(MarkPinUsage(r.s, ports, usage, message), 0) << r.message;
    EXPECT_EQ(message, r.message);
  }
}

TEST(PinMappingChecks, RamSummaryTexts) {
  struct Row {
    // Puts "Allocate pin successfully. " in front of the status, even when an overflow error
    // follows.
    bool anyPins;
    // The third figure is the free working RAM and the fourth the free normal RAM. A count of n
    // reads as 0 to n - 1, so 5 gives WR0 ~ WR4, zero reads "(None)" and a negative count is an
    // overflow. The last figure counts requests that were not placed.
    RamFigures f;
    int result;
    const char* status;
    unsigned colour;
  } rows[] = {
      {true, {true, 1, 5, 0, 0}, 1, "Allocate pin successfully. Available Working RAM: WR0 ~ WR4. Available Normal RAM: (None). ",
       kGoodColour},
      {false, {false, 0, 0, 0, 0}, 1, "Available Working RAM: (None). Available Normal RAM: (None). ", kGoodColour},
      // Free figures of 1023 and more are figures, not overflows.
      {false, {true, 1, 4, 1023, 0}, 1, "Available Working RAM: WR0 ~ WR3. Available Normal RAM: R0 ~ R1022. ",
       kGoodColour},
      {false, {true, 1, 4, 1500, 0}, 1, "Available Working RAM: WR0 ~ WR3. Available Normal RAM: R0 ~ R1499. ",
       kGoodColour},
      // Requests the generator could not place are an overflow although free bytes remain.
      {true, {true, 1, 4, 20, 3}, 0, "Allocate pin successfully. Error: Library required Normal RAM size overflow. ",
       kBadColour},
      {false, {true, 1, -1, 20, 0}, 0, "Error: Library required Working RAM size overflow. ", kBadColour},
      {false, {true, 1, 2, -4, 0}, 0, "Error: Library required Normal RAM size overflow. ", kBadColour},
  };
  for (const Row& r : rows) {
    std::string status, message;
    unsigned colour = 0;
    EXPECT_EQ(FormatRamSummary(r.anyPins, r.f, status, colour, message), r.result) << r.status;
    EXPECT_EQ(status, r.status);
    EXPECT_EQ(colour, r.colour) << r.status;
    // The separate message is filled only on failure; a good summary leaves it empty.
    EXPECT_EQ(message.empty(), r.result == 1) << r.status;
  }
}

TEST(PinMappingChecks, StoresUserPinsByRegisterIndex) {
  // The upper 16 bits are the port index that gets stored: 0x000C0020 gives 12 for BP12. The lower
  // half does not appear in the stored values.
  const std::map<std::string, int> registerMap = {{"BP0", 0x00000010}, {"BP1", 0x00010011}, {"BP12", 0x000C0020}};
  C_KestrulInfoMgr info(nullptr);
  MappingRows rows;
  rows.keyNames = {"KEY1", "KEY2", "KEY12"};
  rows.keyOutputs = {"BP1.0", "BP1.0", "BP12.3"};
  // BPX is not in the map, so its port index is stored as 0 while its bit is kept.
  rows.keyInputs = {"BP0.0", "BP0.1", "BPX.1"};
  rows.triggers = {"BP12.2", "BP9.1"};
  rows.outputs = {"BP1.2", "BP1.3"};
  rows.initValues = {"0", "1"};
  EXPECT_EQ(StoreMapping(&info, registerMap, rows), 1);
  struct Entry {
    int key, port, bit;
  };
  // Port and bit each pack the key output in the upper half and the key input in the lower. KEY12
  // on BP12.3 and BPX.1 becomes port 0xC0000 (12 and 0) and bit 0x30001 (3 and 1). The key number
  // comes from the digits of its name.
  const Entry keys[] = {{1, 0x10000, 0x00000}, {2, 0x10000, 0x00001}, {12, 0xC0000, 0x30001}};
  for (int k = 0; k < 3; ++k) {
    int key = -1, port = -1, bit = -1;
    ASSERT_TRUE(info.GetUserDefinedKeyMatrixInfo(k, &key, &port, &bit)) << k;
    EXPECT_EQ(key, keys[k].key);
    EXPECT_EQ(port, keys[k].port) << k;
    EXPECT_EQ(bit, keys[k].bit) << k;
  }
  int port = -1, bit = -1, flag = -1;
  ASSERT_TRUE(info.GetUserDefinedDirectTriggerInfo(0, &port, &bit));
  // Triggers and output pins have one pin each, so index and bit are stored plain, not packed.
  EXPECT_EQ(port, 12);
  EXPECT_EQ(bit, 2);
  ASSERT_TRUE(info.GetUserDefinedDirectTriggerInfo(1, &port, &bit));
  EXPECT_EQ(port, 0);  // not in "IOMap.ini"
  EXPECT_EQ(bit, 1);
  ASSERT_TRUE(info.GetUserDefinedOutputPinInfoWithKeyOrder(0, &flag, &port, &bit));
  // The flag is the reverse of the initial value: "0" is stored as 1, and "1" as 0 in the next
  // entry.
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(port, 1);
  EXPECT_EQ(bit, 2);
  ASSERT_TRUE(info.GetUserDefinedOutputPinInfoWithKeyOrder(1, &flag, &port, &bit));
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(bit, 3);

  std::string text;
  // The way back from a stored index to a name: index 12 is found in the map as BP12 and the bit
  // is appended.
  EXPECT_TRUE(PortPinName(registerMap, 12, 5, text));
  EXPECT_EQ(text, "BP12.5");
  // A bit of -1 yields the port name alone.
  EXPECT_TRUE(PortPinName(registerMap, 1, -1, text));
  EXPECT_EQ(text, "BP1");
  text = "kept";
  // An index that no port has leaves the caller's text as it was.
  EXPECT_FALSE(PortPinName(registerMap, 7, 0, text));
  EXPECT_EQ(text, "kept");
}
