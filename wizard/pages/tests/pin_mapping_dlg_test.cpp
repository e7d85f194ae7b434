// The "IO Mapping Setting" dialog run by script on a real chip and the real RAM generator.
#include "wizard/pages/pin_mapping_dlg.h"

#include <gtest/gtest.h>

#include "base/chip_info_loader.h"
#include "base/cu_element_list.h"
#include "platform/msg/uihost.h"
#include "project/kestrul_extend_info_mgr.h"
#include "tests/support/uitest.h"
#include "wizard/pages/tests/pages_test_support.h"

namespace {

// Runs the dialog against two sets of project information: m_wizard is the working copy the dialog
// edits, and m_host stands for the project. A test sets the pin counts on the working copy and
// calls Init, then either runs the dialog modally with Run or calls its windowless methods.
// Afterwards it reads both sides, because OK may change the working copy only and Cancel neither.
// Counts and stored pins have to be in place before the dialog opens or builds its candidate
// lists.
void SetList(C_CUElementList<unsigned long>& l, std::initializer_list<unsigned long> v) {
  for (unsigned long x : v) l.Add(x);
}

std::string Text(HWND dlg, int id) {
  // Text beyond 511 characters would be cut, which leaves ample room for the status lines compared
  // here.
  char buffer[512] = "";
  ::GetDlgItemText(dlg, id, buffer, sizeof buffer);
  return buffer;
}

class PinMappingDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    I_ChipInfoService* service = m_loader.GetService();
    ASSERT_NE(service, nullptr);
    // The reference obtained here is given back in TearDown, or in UseChip when a test changes the
    // chip.
    m_chip = service->GetChip("K720R224");
    ASSERT_NE(m_chip, nullptr);
    // Each side has its own extended information, so a test can tell which of the two was written.
    m_host.SetExtendInfoAgent(&m_hostExt);
    m_wizard.SetExtendInfoAgent(&m_wizardExt);
  }
  void TearDown() override {
    // TearDown also runs after a failed assertion in SetUp, when the chip may still be null.
    if (m_chip) m_chip->Release();
  }
  // Only the working copy gets the counts. They decide how many of the dialog's pin fields are
  // enabled.
  void Counts(int inputs, int outputs, int triggers, int outputPins) {
    C_KestrulInfoMgr& k = m_wizard.KestrulInfo();
    k.SetKeyMatrixInputPinNum(inputs);
    k.SetKeyMatrixOutputPinNum(outputs);
    k.SetDirectTriggerNum(triggers);
    k.SetOutputPinNum(outputPins);
  }
  void UseChip(const char* name) {
    if (m_chip) m_chip->Release();
    // The old pointer is overwritten at once, so TearDown releases the new chip and not the old
    // one a second time. If no chip is found the pointer is null and TearDown skips it.
    m_chip = m_loader.GetService()->GetChip(name);
    ASSERT_NE(m_chip, nullptr) << name;
    // Init passes name and chip object together, so both have to change together.
    m_chipName = name;
  }
  void Init(C_TFWPinMappingPropertyPage720& d) {
    ASSERT_EQ(d.Initialize(m_chipName.c_str(), &m_registerMap, &m_wizard, m_chip, &m_host, 1, 0), 1);
  }
  // Runs the dialog; act sees it before OK or Cancel is pressed.
  INT_PTR Run(C_TFWPinMappingPropertyPage720& d, const std::function<void(HWND)>& act, int button = IDOK) {
    // The answer is set up before DoModal, which does not return until the dialog is closed. act
    // can be captured by reference because it is called while Run is still waiting there.
    uihost::answer_dialog([&, button](HWND h) {
      act(h);
      ui::test::press(h, button);
      return 0;
    });
    // The result is the button that really closed the dialog. A test that expects OK to be refused
    // presses it inside act and lets Run close with Cancel.
    return d.DoModal();
  }

  uihost::ScopedScript m_script;
  // Members are destroyed in reverse order and after TearDown, so the loader is still alive when
  // the chip is released.
  C_ChipInfoLoader m_loader;
  I_ChipObject* m_chip = nullptr;
  std::string m_chipName = "K720R224";
  // The upper half of each value is the port index used in the stored pins: 0x00020012 makes BP2
  // index 2.
  std::map<std::string, int> m_registerMap{{"BP0", 0x00000010}, {"BP1", 0x00010011}, {"BP2", 0x00020012}, {"BP3", 0x00030013}};
  C_ModuleStatInfoMgr m_host, m_wizard;
  C_KestrulExtendInfoMgr m_hostExt, m_wizardExt;
};

TEST_F(PinMappingDialog, CandidatesComeFromTheChipPorts) {
  C_TFWPinMappingPropertyPage720 d;
  Init(d);
  Counts(2, 1, 1, 1);
  std::vector<std::string> ports;
  int last = 0;
  d.BuildCandidateLists(&last, &ports);
  EXPECT_FALSE(d.KeyInputCandidates().empty());
  EXPECT_FALSE(d.KeyOutputCandidates().empty());
  EXPECT_FALSE(d.TriggerCandidates().empty());
  EXPECT_FALSE(d.OutputCandidates().empty());
  EXPECT_TRUE(std::is_sorted(d.KeyInputCandidates().begin(), d.KeyInputCandidates().end()));
  EXPECT_FALSE(ports.empty());
  EXPECT_TRUE(std::is_sorted(ports.begin(), ports.end()));
  EXPECT_EQ(d.GeneratorModule(), "GenRamVar720.dll");
  // The blank after each name keeps a search exact: "BP2.2 " cannot match a longer pin number.
  auto join = [](const std::vector<std::string>& v) {
    std::string all;
    for (const auto& c : v) all += c + " ";
    return all;
  };
  EXPECT_EQ(join(d.KeyInputCandidates()), "BP0.0 BP0.1 BP0.2 BP0.3 ");
  EXPECT_EQ(join(d.KeyOutputCandidates()), "BP1.0 BP1.1 BP1.2 BP1.3 ");
  // A port can serve several roles: BP0 is offered for key inputs and triggers, BP1 for key
  // outputs and output pins.
  EXPECT_EQ(join(d.TriggerCandidates()), "BP0.0 BP0.1 BP0.2 BP0.3 BP2.0 BP2.1 BP2.2 BP2.3 ");
  EXPECT_EQ(join(d.OutputCandidates()), "BP1.0 BP1.1 BP1.2 BP1.3 ");
}

TEST_F(PinMappingDialog, EmptyCountsShowTheRamWithoutPrefix) {
  C_TFWPinMappingPropertyPage720 d;
  Init(d);
  Counts(0, 0, 0, 0);
  EXPECT_EQ(Run(d, [&](HWND h) {
              // With a count of 0, none of the eight input fields may be open for a choice.
              for (int j = 0; j < 8; ++j) EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, IDC_PINMAP_KEY_INPUT0 + j)));
              EXPECT_EQ(Text(h, IDC_PINMAP_KEY_CELL0), "X");
              const std::string status = Text(h, IDC_PINMAP_STATUS);
              // No pin is requested, so the text starts with the RAM figures and not with
              // "Allocate pin successfully. ".
              EXPECT_EQ(status, "Available Working RAM: WR0 ~ WR17. Available Normal RAM: R0 ~ R179. ");
              pagetest::ExpectGolden(h, "pin_mapping_empty.png");
            }),
            IDOK);
}

TEST_F(PinMappingDialog, StoredMappingLoadsChecksAndStores) {
  Counts(3, 2, 1, 1);
  C_CUElementList<unsigned long> keys, ports, bits;
  // Three inputs times two outputs make six keys, listed output by output: keys 1 to 3 on the
  // first, 4 to 6 on the second.
  SetList(keys, {1, 2, 3, 4, 5, 6});
  // Inputs BP0.0-BP0.2, outputs BP1.0 and BP1.1.
  SetList(ports, {0x10000, 0x10000, 0x10000, 0x10000, 0x10000, 0x10000});
  // The upper half is the output bit and the lower half the input bit, so 0x10002 is BP1.1 with
  // BP0.2. The ports are packed alike: 0x10000 is output port 1 with input port 0.
  SetList(bits, {0x00000, 0x00001, 0x00002, 0x10000, 0x10001, 0x10002});
  m_wizard.KestrulInfo().SetUserDefinedKeyMatrixInfo(&keys, &ports, &bits);
  C_CUElementList<unsigned long> tp, tb, of, op, ob;
  // Port 2 and bit 0 put the trigger on BP2.0.
  SetList(tp, {2});
  SetList(tb, {0});
  m_wizard.KestrulInfo().SetUserDefinedDirectTriggerInfo(&tp, &tb);
  SetList(of, {1});
  SetList(op, {1});
  // With port 1 this is BP1.3. The key outputs use the same port, which is allowed because output
  // pins are a role of their own.
  SetList(ob, {3});
  m_wizard.KestrulInfo().SetUserDefinedOutputPinInfoWithKeyOrder(&of, &op, &ob);

  C_TFWPinMappingPropertyPage720 d;
  Init(d);
  EXPECT_EQ(Run(d, [&](HWND h) {
              // Three inputs and two outputs open the fields 0 to 2 and 0 to 1; the next field of
              // each row stays closed.
              EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(h, IDC_PINMAP_KEY_INPUT0 + 2)));
              EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, IDC_PINMAP_KEY_INPUT0 + 3)));
              EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(h, IDC_PINMAP_KEY_OUTPUT0 + 1)));
              EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, IDC_PINMAP_KEY_OUTPUT0 + 2)));
              // The key cells lie in rows of eight, one row per output: 8 + 2 is the second output
              // with the third input, which is KEY6.
              EXPECT_EQ(Text(h, IDC_PINMAP_KEY_CELL0 + 8 + 2), "KEY6");
              // The fourth input is beyond the count of three, so its cell shows no key.
              EXPECT_EQ(Text(h, IDC_PINMAP_KEY_CELL0 + 3), "X");
              EXPECT_EQ(Text(h, IDC_PINMAP_STATUS),
                        "Allocate pin successfully. Available Working RAM: WR0 ~ WR11. Available Normal RAM: R0 ~ R170. ");
              pagetest::ExpectGolden(h, "pin_mapping_loaded.png");
            }),
            IDOK);
  // A valid stored mapping must pass OK without a message box, and a failure here prints the text
  // of the box.
  for (const uihost::Record& r : uihost::records())
    if (r.kind == uihost::Kind::MessageBox) ADD_FAILURE() << r.caption << ": " << r.text;
  // OK stores the pins in the wizard's information; the host gets them only when a page applies.
  int flag = -1, port = -1, bit = -1;
  ASSERT_TRUE(m_wizard.KestrulInfo().GetUserDefinedOutputPinInfoWithKeyOrder(0, &flag, &port, &bit));
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(port, 1);
  EXPECT_EQ(bit, 3);
  int key = 0;
  // Index 5 is the sixth key. It has to come back with the packed values it was loaded with.
  ASSERT_TRUE(m_wizard.KestrulInfo().GetUserDefinedKeyMatrixInfo(5, &key, &port, &bit));
  EXPECT_EQ(key, 6);
  EXPECT_EQ(port, 0x10000);
  EXPECT_EQ(bit, 0x10002);
  EXPECT_FALSE(m_host.KestrulInfo().GetUserDefinedKeyMatrixInfo(0, &key, &port, &bit));
  EXPECT_FALSE(m_host.KestrulInfo().GetUserDefinedOutputPinInfoWithKeyOrder(0, &flag, &port, &bit));
  EXPECT_EQ(m_host.KestrulInfo().GetUserDefinedPinInfo(), 0);
}

TEST_F(PinMappingDialog, ADoubledPinIsRedAndBlocksOk) {
  Counts(2, 0, 0, 0);
  C_TFWPinMappingPropertyPage720 d;
  Init(d);
  EXPECT_EQ(Run(
                d,
                [&](HWND h) {
                  // CB_SETCURSEL does not tell the parent window about the change, so each
                  // selection is followed by the CBN_SELCHANGE a user's choice would send. Both
                  // fields take entry 0 and therefore the same pin.
                  HWND a = ::GetDlgItem(h, IDC_PINMAP_KEY_INPUT0), b = ::GetDlgItem(h, IDC_PINMAP_KEY_INPUT0 + 1);
                  ::SendMessage(a, CB_SETCURSEL, 0, 0);
                  ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDC_PINMAP_KEY_INPUT0, CBN_SELCHANGE), reinterpret_cast<LPARAM>(a));
                  ::SendMessage(b, CB_SETCURSEL, 0, 0);
                  ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDC_PINMAP_KEY_INPUT0 + 1, CBN_SELCHANGE),
                                reinterpret_cast<LPARAM>(b));
                  const std::string status = Text(h, IDC_PINMAP_STATUS);
                  // Only the end of the message is compared, so the test does not depend on which
                  // pin comes first in the list.
                  EXPECT_NE(status.find("has been used. Please select another pin for KeyPad Input. "), std::string::npos)
                      << status;
                  pagetest::ExpectGolden(h, "pin_mapping_conflict.png");
                  ui::test::press(h, IDOK);
                  // OK is refused while the pin is doubled, so the dialog is still open and Run
                  // has to close it with Cancel.
                  EXPECT_TRUE(::IsWindow(h));
                },
                IDCANCEL),
            IDCANCEL);
  bool boxed = false;
  for (const uihost::Record& r : uihost::records())
    if (r.kind == uihost::Kind::MessageBox && r.caption == "Pin Mapping Conflicted") boxed = true;
  // The refusal also has to be shown in a message box, not just in the status line.
  EXPECT_TRUE(boxed);
}

TEST_F(PinMappingDialog, AnOverflowingLayoutIsAnErrorAndBlocksOk) {
  // A 90-byte optional function on a chip with one small normal bank: the generator places what
  // fits and reports the rest, which must show as an overflow, not as free RAM.
  UseChip("K720R128");
  Counts(0, 0, 0, 0);
  m_wizard.KestrulInfo().SetOptionalFunctionFlag(0x40);
  C_TFWPinMappingPropertyPage720 d;
  Init(d);
  EXPECT_EQ(Run(
                d,
                [&](HWND h) {
                  // The error has no "Allocate pin successfully. " before it, because all pin
                  // counts are 0.
                  EXPECT_EQ(Text(h, IDC_PINMAP_STATUS), "Error: Library required Normal RAM size overflow. ");
                  pagetest::ExpectGolden(h, "pin_mapping_overflow.png");
                  ui::test::press(h, IDOK);
                  EXPECT_TRUE(::IsWindow(h));
                },
                IDCANCEL),
            IDCANCEL);
  std::vector<std::string> boxes;
  for (const uihost::Record& r : uihost::records())
    if (r.kind == uihost::Kind::MessageBox) boxes.push_back(r.caption + ": " + r.text);
  // The first "Error: " is the box's caption joined on above, the second belongs to the message
  // itself. Comparing the whole list also proves that OK raised exactly one box.
  EXPECT_EQ(boxes, std::vector<std::string>{"Error: Error: Library required Normal RAM size overflow. "});
  // Nothing reached the project.
  EXPECT_EQ(m_host.KestrulInfo().GetUserDefinedPinInfo(), 0);
}

TEST_F(PinMappingDialog, CancelStoresNothing) {
  Counts(1, 1, 0, 0);
  C_TFWPinMappingPropertyPage720 d;
  Init(d);
  EXPECT_EQ(Run(
                d,
                [&](HWND h) {
                  // Only the output's change is announced. By then both fields hold a pin, so one
                  // notification is enough for the status to report success.
                  HWND in = ::GetDlgItem(h, IDC_PINMAP_KEY_INPUT0), out = ::GetDlgItem(h, IDC_PINMAP_KEY_OUTPUT0);
                  ::SendMessage(in, CB_SETCURSEL, 1, 0);
                  ::SendMessage(out, CB_SETCURSEL, 0, 0);
                  ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDC_PINMAP_KEY_OUTPUT0, CBN_SELCHANGE), reinterpret_cast<LPARAM>(out));
                  // rfind with position 0 matches at the start only, so this tests the prefix and
                  // leaves the RAM figures open.
                  EXPECT_EQ(Text(h, IDC_PINMAP_STATUS).rfind("Allocate pin successfully. ", 0), 0u);
                },
                IDCANCEL),
            IDCANCEL);
  int key = -1, port = -1, bit = -1;
  EXPECT_FALSE(m_host.KestrulInfo().GetUserDefinedKeyMatrixInfo(0, &key, &port, &bit));
  // Unlike OK, Cancel must leave the working copy empty too, although valid pins were selected.
  EXPECT_FALSE(m_wizard.KestrulInfo().GetUserDefinedKeyMatrixInfo(0, &key, &port, &bit));
}

TEST_F(PinMappingDialog, IrReservedPinsAreNotOffered) {
  Counts(0, 0, 1, 1);
  auto join = [](const std::vector<std::string>& v) {
    std::string all;
    for (const auto& c : v) all += c + " ";
    return all;
  };
  m_hostExt.SetValue(kAgentIrTransmitter, 0, 0);
  m_hostExt.SetValue(kAgentIrReceiver, 1, 0);
  // The upper half is a position in the trigger port list, not a port index. That list holds BP0
  // and BP2, so position 1 is BP2 and the reserved pin is BP2.2.
  m_hostExt.SetValue(kAgentIrReceiverPin, 0x10002, 0);  // second trigger port, bit 2
  {
    // Without the wizard's reservation flag every pin stays on offer.
    C_TFWPinMappingPropertyPage720 d;
    Init(d);
    d.BuildCandidateLists();
    EXPECT_NE(join(d.TriggerCandidates()).find("BP2.2 "), std::string::npos);
  }
  // This value is the reservation flag. From here on the receiver pin is taken out of the trigger
  // candidates.
  m_wizard.KestrulInfo().SetUnsavedValue(1);
  {
    // A fresh dialog builds its lists from the values as they are now.
    C_TFWPinMappingPropertyPage720 d;
    Init(d);
    d.BuildCandidateLists();
    EXPECT_EQ(join(d.TriggerCandidates()), "BP0.0 BP0.1 BP0.2 BP0.3 BP2.0 BP2.1 BP2.3 ");
  }
  // A receiver pin on a port the list lacks falls back to bit 3 of the second port and is written back.
  m_hostExt.SetValue(kAgentIrReceiverPin, 0x50001, 0);
  {
    C_TFWPinMappingPropertyPage720 d;
    Init(d);
    d.BuildCandidateLists();
    // BP2.3 is missing now and BP2.2 is back, so the fallback pin is reserved in place of the
    // unusable one.
    EXPECT_EQ(join(d.TriggerCandidates()), "BP0.0 BP0.1 BP0.2 BP0.3 BP2.0 BP2.1 BP2.2 ");
    int pin = 0;
    m_hostExt.GetValue(kAgentIrReceiverPin, &pin, 0, 0);
    // 65539 is 0x10003, position 1 and bit 3.
    EXPECT_EQ(pin, 65539);
  }
}

TEST_F(PinMappingDialog, OkLeavesTheHostsChipItemAndLibraryForTheApply) {
  Counts(0, 0, 0, 0);
  // The first two bytes are not zero, so a copy to the host would show in the checks on its option
  // bytes below.
  const unsigned char bytes[9] = {0x40, 1, 2, 3, 4, 5, 6, 7, 8};
  m_wizardExt.SetMaskOption(0x1234, bytes);
  m_wizard.SynthLibConfig().SetMultiMidiNums(3);
  // The two sides start with different numbers, so a copy in either direction would be noticed.
  m_host.SynthLibConfig().SetMultiMidiNums(1);
  C_TFWPinMappingPropertyPage720 d;
  Init(d);
  // OK is pressed with nothing changed, which is enough to run its storing step.
  EXPECT_EQ(Run(d, [](HWND) {}), IDOK);
  // The host's project item and library hear of the dialog only when a page applies.
  EXPECT_EQ(m_hostExt.GetMaskOptionStore(), 0u);
  EXPECT_EQ(m_hostExt.GetOptionBytes()[0], 0);
  EXPECT_EQ(m_hostExt.GetOptionBytes()[1], 0);
  EXPECT_EQ(m_host.SynthLibConfig().GetMultiMidiNums(), 1);
  // The working copy has to keep its own value as well, not take over the host's 0.
  EXPECT_EQ(m_wizardExt.GetMaskOptionStore(), 0x1234u);
}

TEST(PinMappingServices, IrPinDefaults) {
  struct Row {
    const char* chip;
    int count, kind;
    const char* port;
    int bit;
  } rows[] = {{"K720R224", 8, 1, "BP0", 3}, {"Q720P_SOP8", 8, 2, "BP0", 1}, {"_SOP8Q720P", 8, 2, "BP1", 3},
              {"Q720P", 8, 2, "BP1", 3},      {"Q720P_SOP8", 4, 2, "BP0", 0}, {"K720R224", 3, 2, "BP0", 0},
              {"K720R224", 5, 2, "BP1", 3}};
  // Kind 1 gives the "Tx" pin and kind 2 the "Rx" pin. With a count of 3 or 4 the receiver is on
  // BP0.0. With 5 or 8 it is on BP1.3, except that a chip name starting with "Q720P_SOP8" gives
  // BP0.1 at 8. "_SOP8Q720P" holds the same parts in another order and gets the ordinary BP1.3.
  for (const Row& r : rows) {
    std::string name, port;
    int bit = -1;
    EXPECT_EQ(GetIrPinDefault(r.chip, r.count, r.kind, name, port, bit), 0);
    EXPECT_EQ(name, r.kind == 1 ? "Tx" : "Rx");
    EXPECT_EQ(port, r.port) << r.chip << " " << r.count;
    EXPECT_EQ(bit, r.bit) << r.chip << " " << r.count;
  }
}

TEST_F(PinMappingDialog, WindowlessArrayChecks) {
  Counts(2, 1, 1, 1);
  C_TFWPinMappingPropertyPage720 d;
  Init(d);
  // The first row has the transmitter flag set but the mask option off. The second has the option
  // on while BP0.3 is also the second key input, named KI2 because inputs count from 1. The third
  // shows that this check uses the page's wording for a shared port. The last has the option on
  // and BP0.3 unused, which passes.
  struct Row {
    pinmap::PinSelection pins;
    int irFlags, option;
    const char* message;
  } rows[] = {
      {{{"BP0.0", "BP0.1"}, {"BP1.0"}, {"BP2.0"}, {"BP1.1"}}, 1, 0,
       "Set MaskOption [IR Output on BP03] to \"Enable\" for [IR_TX].\n"},
      {{{"BP0.2", "BP0.3"}, {"BP1.0"}, {"BP2.0"}, {"BP1.1"}}, 0, 1,
       "Pin [BP0.3] is assigned to [IR Output on BP03] and [KI2] at the same time.\n"},
      {{{"BP0.0", "BP0.1"}, {"BP0.5"}, {}, {}}, 0, 0,
       "Keypad input and output cannot use the same port. \r\nPort BP0 has been used by Keypad input. "},
      {{{"BP0.0", "BP0.1"}, {"BP1.0"}, {"BP2.0"}, {"BP1.1"}}, 0, 1, ""},
  };
  for (const Row& r : rows) {
    PinArrayCheck b;
    b.pins = r.pins;
    b.irFlags = r.irFlags;
    b.irOutputOption = r.option;
    // An empty expected message stands for a pass, as in the tables of the selection checks.
    EXPECT_EQ(d.CheckMappingArrays(b), *r.message ? 0 : 1) << r.message;
    EXPECT_EQ(b.message, r.message);
  }
}

TEST_F(PinMappingDialog, WindowlessApplyRunsThePinUsageCheck) {
  Counts(2, 1, 1, 1);
  C_TFWPinMappingPropertyPage720 d;
  Init(d);
  PinArrayApply ok;
  // One output pin is counted but none is given here. The call still succeeds and just leaves the
  // message empty.
  ok.pins = {{"BP0.0", "BP0.1"}, {"BP1.0"}, {"BP2.0"}, {}};
  ok.irOutputOption = 1;
  EXPECT_EQ(d.ApplyMappingArrays(ok), 1);
  EXPECT_EQ(ok.message, "");  // no output pins: no success text
  // The same object is used again, and with an output pin present the success text appears.
  ok.pins.outputs = {"BP1.1"};
  EXPECT_EQ(d.ApplyMappingArrays(ok), 1);
  EXPECT_EQ(ok.message, "Allocate pins successfully. ");
  // BP3 is no output port of the chip: the usage check refuses it even though nothing else conflicts.
  PinArrayApply bad = ok;
  bad.pins.outputs = {"BP3.0"};
  // rows is what gets stored, while pins is what gets checked. The trigger differs between them,
  // BP2.1 here and BP2.0 in pins, so the values read back below show which one was used.
  bad.rows.triggers = {"BP2.1"};
  EXPECT_EQ(d.ApplyMappingArrays(bad), 0);
  EXPECT_EQ(bad.message, "Allocate pins unsuccessfully. ");
  // The working copy holds what was entered all the same.
  int port = -1, bit = -1;
  ASSERT_TRUE(m_wizard.KestrulInfo().GetUserDefinedDirectTriggerInfo(0, &port, &bit));
  // BP2 has index 2 in the register map, and bit 1 comes from the "BP2.1" in rows.
  EXPECT_EQ(port, 2);
  EXPECT_EQ(bit, 1);
}

}  // namespace
