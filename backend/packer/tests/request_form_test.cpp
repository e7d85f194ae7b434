// The K720 request form of a packed file: the sibling OTP forms by image size, the mask options by IO count,
// the sums, series ID and trailer lines, compared with a golden form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <string>

#include "backend/packer/packer_base.h"
#include "backend/packer/request_form_k720.h"
#include "backend/packer/request_form_q720.h"
#include "backend/packer/request_form_shared.h"
#include "backend/packer/tests/project_features.h"
#include "backend/packer/tests/python_run.h"
#include "base/file_helpers.h"
#include "platform/fs/fs.h"
#include "platform/sys/clock.h"
#include "platform/sys/environment.h"
#include "tests/support/clock_driver.h"
#include "tests/support/kill_points.h"

namespace {

const std::string kData = std::string(TOOLSET_SOURCE_DIR) + "/backend/packer/tests/testdata/";

class RequestForm : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pfs::MakePrivateTempFolder("form", m_dir));
    setenv("TZ", "UTC", 1);
    tzset();
    // 5 March 2024, 14:30:00 UTC.
    sys::test::SetTimeSource([] { return sys::FileTimeToUInt64(sys::UnixTimeToFileTime(1709649000)); });
    sys::SetUserNameOverride(std::string("builder"));
  }
  void TearDown() override {
    sys::test::SetTimeSource({});
    sys::SetUserNameOverride(std::nullopt);
    pfs::RemoveTree(m_dir);
  }
  // Packs an image of n bytes for the chip and answers the packed file's path.
  std::string Pack(const char* chip, size_t n, uint32_t code, tagPackExtra& extra) {
    std::string image(n, '\0');
    for (size_t i = 0; i < n; ++i) image[i] = static_cast<char>(i * 5 + 1);
    const std::string rom = m_dir + "/Demo.rom";
    EXPECT_TRUE(pfs::WriteFileAtomic(rom, image));
    EXPECT_TRUE(pfs::WriteFileAtomic(m_dir + "/Demo.bin", image));
    C_CUStringList none;
    C_PackerK720 packer(chip, 0, &none, &none, &extra, 0);
    const std::string out = m_dir + "/Demo.pck";
    EXPECT_EQ(packer.PackImage(rom.c_str(), out.c_str(), code), 1);
    return out;
  }
  static std::string Read(const std::string& p) {
    std::string s;
    pfs::ReadFileBytes(p, s);
    return s;
  }
  std::string m_dir;
};

TEST_F(RequestForm, K720FormMatchesTheGoldenForm) {
  tagPackExtra extra{{0x000004E3u, 4096000, 0, 0}};
  const std::string packed = Pack("K720A050", 8192 + 16, 0x1400, extra);
  ASSERT_TRUE(pfs::WriteFileAtomic(m_dir + "/Demo.map", "Memory map\r\n   Total size of used memory (  1234 ) words\r\n"));
  PackedForm form;
  ASSERT_TRUE(ReadPackedForm(packed.c_str(), form));
  EXPECT_EQ(form.imageLength, 8208);
  EXPECT_EQ(form.trailer[0], 24u);
  EXPECT_EQ(form.trailer[3], 14u);
  const std::string frm = m_dir + "/Demo.frm";
  ASSERT_EQ(WriteRequestFormK720(form, frm.c_str(), nullptr, 0), 1);
  const std::string text = Read(frm);
  const std::string golden = Read(kData + "Demo.frm");
  EXPECT_EQ(text, golden);
  // The chip has 16 IO pins: BP2 and BP3 go to the main and AP065 forms, not to the AP017 form.
  const std::string ap065 = Read(m_dir + "/Demo_AP065.frm"), ap017 = Read(m_dir + "/Demo_AP017.frm");
  EXPECT_NE(ap065.find("K720     OTP    IC: K720AP065   CUSTOMER CODE:"), std::string::npos);
  EXPECT_NE(ap065.find("BP3 Output Type"), std::string::npos);
  EXPECT_NE(ap017.find("Select K720 IC Project: K720A050"), std::string::npos);
  EXPECT_EQ(ap017.find("BP2"), std::string::npos);
  EXPECT_EQ(text.find("K720AP0"), std::string::npos);
  // The attached chip item K720EXT gets its own form, named after its AppendName, with the 16-pin ports.
  const std::string ext = Read(m_dir + "/Demo_EXT.frm");
  EXPECT_NE(ext.find("            K720     OTP    IC: K720EXT   CUSTOMER CODE:_______________\r\n"), std::string::npos)
      << ext;
  EXPECT_NE(ext.find("BP3 Output Type"), std::string::npos);
  EXPECT_EQ(pfs::ListFolder(m_dir, "*.frm").size(), 4u);
}

// The forms once were written in place: a sibling that could not be written (or a kill) left the old forms
// cut and the writer answered 1 all the same.
TEST_F(RequestForm, FormsReplaceTheOldOnesTogetherOrNotAtAll) {
  tagPackExtra extra{{0x000004E3u, 4096000, 0, 0}};
  const std::string packed = Pack("K720A050", 8192 + 16, 0x1400, extra);
  PackedForm form;
  ASSERT_TRUE(ReadPackedForm(packed.c_str(), form));
  const std::string frm = m_dir + "/Demo.frm";
  for (const char* name : {"Demo.frm", "Demo_AP017.frm"}) ASSERT_TRUE(pfs::WriteFileAtomic(m_dir + "/" + name, "old"));
  ASSERT_TRUE(pfs::CreateFolderTree(m_dir + "/Demo_AP065.frm"));
  EXPECT_EQ(WriteRequestFormK720(form, frm.c_str(), nullptr, 0), 0);
  EXPECT_EQ(Read(frm), "old");
  EXPECT_EQ(Read(m_dir + "/Demo_AP017.frm"), "old");
  ASSERT_TRUE(pfs::RemoveTree(m_dir + "/Demo_AP065.frm"));
  ASSERT_EQ(WriteRequestFormK720(form, frm.c_str(), nullptr, 0), 1);
  EXPECT_NE(Read(frm).find("Sarvek Vocarro : K720 Request Form"), std::string::npos);
  EXPECT_NE(Read(m_dir + "/Demo_AP017.frm"), "old");
  for (const pfs::FindEntry& e : pfs::ListFolder(m_dir)) EXPECT_NE(e.name[0], '.') << e.name << " left behind";
}

// The packing step killed at each of its system calls: the packed file and every form are the old ones
// whole or the new ones whole.
TEST_F(RequestForm, AKilledPackingStepLeavesEveryOutputWhole) {
  tagPackExtra extra{{0x000004E3u, 4096000, 0, 0}};
  Pack("K720A050", 8192 + 16, 0x1400, extra);
  const std::string packed = m_dir + "/Demo.pck", frm = m_dir + "/Demo.frm";
  const char* forms[] = {"Demo.frm", "Demo_AP065.frm", "Demo_AP017.frm", "Demo_EXT.frm"};
  const auto step = [&] {
    C_CUStringList none;
    C_PackerK720 packer("K720A050", 0, &none, &none, &extra, 0);
    if (packer.PackImage((m_dir + "/Demo.rom").c_str(), packed.c_str(), 0x1400) != 1) return;
    PackedForm form;
    if (ReadPackedForm(packed.c_str(), form)) WriteRequestFormK720(form, frm.c_str(), nullptr, 0);
  };
  const auto image = [&](char seed) {
    std::string bytes(8192 + 16, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 3 + seed);
    ASSERT_TRUE(pfs::WriteFileAtomic(m_dir + "/Demo.rom", bytes));
    ASSERT_TRUE(pfs::WriteFileAtomic(m_dir + "/Demo.bin", bytes));
  };
  std::map<std::string, std::string> before, after;
  image(1);
  step();
  for (const char* f : forms) before[f] = Read(m_dir + "/" + f);
  before["Demo.pck"] = Read(packed);
  image(2);
  step();
  for (const char* f : forms) after[f] = Read(m_dir + "/" + f);
  after["Demo.pck"] = Read(packed);
  ASSERT_NE(before["Demo.pck"], after["Demo.pck"]);
  ASSERT_NE(before["Demo.frm"], after["Demo.frm"]);
  image(2);
  const int calls = testsupport::CountFileChanges(step);
  ASSERT_GT(calls, 8);
  for (int n = 1; n <= calls; ++n) {
    for (const auto& [name, bytes] : before) ASSERT_TRUE(pfs::WriteFileAtomic(m_dir + "/" + name, bytes));
    image(2);
    ASSERT_TRUE(testsupport::RunKilledAtFileChange(step, n)) << n;
    for (const auto& [name, bytes] : before) {
      const std::string now = Read(m_dir + "/" + name);
      EXPECT_TRUE(now == bytes || now == after[name])
          << name << " after a kill at call " << n << ": " << now.size() << " bytes";
    }
  }
}

TEST_F(RequestForm, SiblingFormsFollowTheImageSize) {
  struct Case {
    size_t n;
    bool ap065, ap017;
  };
  const Case cases[] = {{0x18000, true, true}, {0x18002, true, false}, {0x60002, false, false}};
  for (const Case& c : cases) {
    pfs::RemoveTree(m_dir);
    ASSERT_TRUE(pfs::CreateFolderTree(m_dir));
    tagPackExtra extra{{0, 4096000, 0, 0}};
    const std::string packed = Pack("K720A050", c.n, 0x1400, extra);
    PackedForm form;
    ASSERT_TRUE(ReadPackedForm(packed.c_str(), form));
    ASSERT_EQ(WriteRequestFormK720(form, (m_dir + "/X.frm").c_str(), nullptr, 0), 1) << c.n;
    EXPECT_EQ(pfs::FileExists(m_dir + "/X_AP065.frm"), c.ap065) << c.n;
    EXPECT_EQ(pfs::FileExists(m_dir + "/X_AP017.frm"), c.ap017) << c.n;
  }
}

TEST_F(RequestForm, DamagedPackedFilesGiveNoForm) {
  tagPackExtra extra{{0, 4096000, 0, 0}};
  const std::string packed = Pack("K720A050", 8208, 0x1400, extra);
  std::string bytes = Read(packed);
  bytes[300] ^= 1;  // the file sum no longer holds
  ASSERT_TRUE(pfs::WriteFileAtomic(packed, bytes));
  PackedForm form;
  EXPECT_FALSE(ReadPackedForm(packed.c_str(), form));
  ASSERT_TRUE(pfs::WriteFileAtomic(packed, bytes.substr(0, 300)));
  EXPECT_FALSE(ReadPackedForm(packed.c_str(), form));
  EXPECT_FALSE(pfs::FileExists(m_dir + "/Demo.frm"));
}

TEST_F(RequestForm, SmallHelpers) {
  EXPECT_EQ(GetBPPinName(5, 3), "BP5.3");
  EXPECT_EQ(GetBPPinName(6, 0), "Unknown");
  EXPECT_STREQ(GetNoteName(1), "C#");
  EXPECT_STREQ(GetNoteName(12), "None");
  const uint8_t words[4] = {0xFF, 0xC0, 0x00, 0x40};  // 1023 and 1
  EXPECT_EQ(SumRomWords10(words, 4), 1024);
}

}  // namespace

namespace {

TEST(MacroLines, ExpandLastFirstWithoutRescanningValues) {
  C_TextOutput out("x", "");
  out.Macro("A") = "1";
  out.Macro("Loop") = "$(Loop)";  // a value naming a macro is written as it is
  std::string t = "a $(A) b $(A)$(Loop)\n$(Missing)\n";
  EXPECT_TRUE(ExpandMacros(t, out));
  EXPECT_EQ(t, "a 1 b 1$(Loop)\n$(Missing)\n");
  t = "x $(Missing) $(A)\n";
  EXPECT_FALSE(ExpandMacros(t, out));
  t = "$(not a macro) $( ) $()\n";
  EXPECT_TRUE(ExpandMacros(t, out));
  EXPECT_EQ(t, "$(not a macro) $( ) $()\n");
}

TEST(MacroLines, MakerDomainIsASetting) {
  setenv("USERDNSDOMAIN", "Sarvek.COM", 1);
  EXPECT_TRUE(IsMakerDomainUser());  // the default maker domain, compared without case
  setenv("USERDNSDOMAIN", "example.org", 1);
  EXPECT_FALSE(IsMakerDomainUser());
  unsetenv("USERDNSDOMAIN");
  EXPECT_FALSE(IsMakerDomainUser());
}

// The project's features: every part of the project information given.
TEST_F(RequestForm, K720FeaturesMatchTheGoldenForm) {
  tagPackExtra extra{{0x000004E3u, 4096000, 0, 0}};
  const std::string packed = Pack("K720A050", 8192 + 16, 0x1402, extra);
  ASSERT_TRUE(pfs::WriteFileAtomic(m_dir + "/SpeechSRCheck.txt", "8000\r\n"));
  PackedForm form;
  ASSERT_TRUE(ReadPackedForm(packed.c_str(), form));
  FeatureProject project;
  const std::string frm = m_dir + "/Demo.frm";
  ASSERT_EQ(WriteRequestFormK720(form, frm.c_str(), &project.mgr, 0), 1);
  const std::string text = Read(frm);
  EXPECT_EQ(text, Read(kData + "DemoFeatures.frm"));
  int status = 0;
  EXPECT_EQ(Python({kData + "check_form_features.py", frm}, status), Read(kData + "DemoFeatures.frm.txt"));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The key matrix of 4 rows and 5 columns breaks before its columns; only six sample rates.
  EXPECT_NE(text.find("Key Matrix: 4*5 BP2.0,BP2.1,BP2.2,BP2.3 * \r\n" + std::string(32, ' ') + "BP3.0,"),
            std::string::npos);
  EXPECT_NE(text.find("Sample Rate: 6000,8000,10000,12000,16000,20000\r\n"), std::string::npos);
  EXPECT_NE(text.find("PWM not alignment"), std::string::npos) << "PWM output with SpeechSRCheck.txt";
  EXPECT_NE(text.find("               DAC Current : 3mA    (don't care)\r\n"), std::string::npos) << "PWM output";
  // The OTP forms carry the same features.
  EXPECT_NE(Read(m_dir + "/Demo_AP065.frm").find("Notes Pitch Range: C5 ~ B7"), std::string::npos);

  // DAC output, no SpeechSRCheck note; dual tone off gives no pitch range; a K720C chip item no FW IR.
  project.script->SetSpeakerTypeValue(1);
  project.synth->SetDualToneDisabled(1);
  ASSERT_EQ(WriteRequestFormK720(form, frm.c_str(), &project.mgr, 0), 1);
  const std::string dac = Read(frm);
  EXPECT_NE(dac.find(". Audio Output: DAC\r\n"), std::string::npos);
  EXPECT_NE(dac.find("               DAC Current : 3mA\r\n"), std::string::npos);
  EXPECT_EQ(dac.find("PWM not alignment"), std::string::npos);
  EXPECT_NE(dac.find(". Midi Dual Tone: Off\r\n"), std::string::npos);
  EXPECT_NE(dac.find(". Notes Pitch Range: NONE\r\n"), std::string::npos);
}

TEST_F(RequestForm, FeatureItemsFollowTheParts) {
  tagPackExtra extra{{0, 4096000, 0, 0}};
  const std::string packed = Pack("K720A050", 8208, 0x1400, extra);
  PackedForm form;
  ASSERT_TRUE(ReadPackedForm(packed.c_str(), form));
  FeatureProject project;
  // A light/IO map without mapped PWM pins is "Off"; no notes: no pitch range; unset notes: NONE.
  for (int i = 0; i < 32; ++i) project.light->SetPinMap(i, 0xFFFF, 255, 0, 0, 0, 0, &project.curve);
  project.extend.SetMinNote(-1);
  project.extend.SetMaxNote(-1);
  const std::string frm = m_dir + "/Demo.frm";
  ASSERT_EQ(WriteRequestFormK720(form, frm.c_str(), &project.mgr, 0), 1);
  const std::string text = Read(frm);
  EXPECT_NE(text.find(". Project Type: Assembly\r\n"), std::string::npos);
  EXPECT_NE(text.find(". Lumetra Option: Off\r\n"), std::string::npos);
  EXPECT_EQ(text.find("No PWM"), std::string::npos);
  EXPECT_NE(text.find(". Notes Pitch Range: NONE\r\n"), std::string::npos);
  EXPECT_NE(text.find("Speech files used total ROM Size: 120(words)"), std::string::npos);
  EXPECT_NE(text.find("Midi files used total ROM Size: 300(words)"), std::string::npos);
  // Without the project information the form has no feature items.
  ASSERT_EQ(WriteRequestFormK720(form, frm.c_str(), nullptr, 0), 1);
  EXPECT_EQ(Read(frm).find("Project Type"), std::string::npos);
  // The RAM-variable generator module missing: the result is 0 and the form written before stays whole (it
  // was once left cut where the writer stopped).
  const std::string whole = Read(frm);
  const std::string module = std::string(GetModuleDirectory(1).GetString()) + "GenRamVar720.so";
  const std::string aside = m_dir + "/GenRamVar720.so";
  ASSERT_EQ(std::rename(module.c_str(), aside.c_str()), 0);
  const int missing = WriteRequestFormK720(form, frm.c_str(), &project.mgr, 0);
  ASSERT_EQ(std::rename(aside.c_str(), module.c_str()), 0);
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(Read(frm), whole);
}

// A pin map as a project loads it: every channel that is not converted holds port 0 and pin 0, and
// names no pin (the form once listed "BP0.0" 32 times); a converted channel is listed.
TEST_F(RequestForm, ChannelsThatAreNotConvertedNameNoPin) {
  tagPackExtra extra{{0, 4096000, 0, 0}};
  const std::string packed = Pack("K720A050", 8208, 0x1400, extra);
  PackedForm form;
  ASSERT_TRUE(ReadPackedForm(packed.c_str(), form));
  FeatureProject project;
  for (int i = 0; i < 32; ++i) {
    project.light->SetPinMap(i, 0, 0, 0, 0, 0, 0, &project.curve);
    project.light->SetPinConvert(i, 0);
  }
  const std::string frm = m_dir + "/Demo.frm";
  ASSERT_EQ(WriteRequestFormK720(form, frm.c_str(), &project.mgr, 0), 1);
  std::string text = Read(frm);
  EXPECT_NE(text.find(". Lumetra Option: Off\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("No PWM"), std::string::npos);
  project.light->SetPinMap(4, 1, 1, 0, 0, 0, 0, &project.curve);
  project.light->SetPinConvert(4, 1);
  ASSERT_EQ(WriteRequestFormK720(form, frm.c_str(), &project.mgr, 0), 1);
  text = Read(frm);
  EXPECT_NE(text.find(". Lumetra Option\r\n               No PWM: BP1.1\r\n"), std::string::npos) << text;
}

TEST_F(RequestForm, Q720FeaturesMatchTheGoldenForm) {
  std::string image(8208, '\0');
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 3);
  const std::string rom = m_dir + "/Demo.rom";
  ASSERT_TRUE(pfs::WriteFileAtomic(rom, image));
  ASSERT_TRUE(pfs::WriteFileAtomic(m_dir + "/Demo.bin", image));
  tagPackExtra extra{{0x00800080u | 0x100u | 0x04000000u, 8192000, 0, 0}};
  C_CUStringList none;
  C_PackerQ720 packer("Q720P006", 2, &none, &none, &extra);
  const std::string packed = m_dir + "/Demo.pck";
  ASSERT_EQ(packer.PackImage(rom.c_str(), packed.c_str(), 0x1502), 1);
  PackedForm form;
  ASSERT_TRUE(ReadPackedForm(packed.c_str(), form));
  FeatureProject project;
  const std::string frm = m_dir + "/Demo.frm";
  ASSERT_EQ(WriteRequestFormQ720(form, frm.c_str(), &project.mgr), 1);
  const std::string text = Read(frm);
  EXPECT_EQ(text, Read(kData + "Q720Features.frm"));
  int status = 0;
  EXPECT_EQ(Python({kData + "check_form_features.py", frm}, status), Read(kData + "Q720Features.frm.txt"));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(text.find(". System Clock: 4MHz\r\n"), std::string::npos);
  EXPECT_NE(Read(m_dir + "/Demo_OTPA.frm").find(". Project Type: Kestrul\r\n"), std::string::npos);
  // A MIDI chip with the dual tone switched off: both the dual tone and the pitch range go.
  project.synth->SetDualToneDisabled(1);
  ASSERT_EQ(WriteRequestFormQ720(form, frm.c_str(), &project.mgr), 1);
  const std::string off = Read(frm);
  EXPECT_NE(off.find(". Midi Dual Tone: Off\r\n"), std::string::npos);
  EXPECT_NE(off.find(". Notes Pitch Range: NONE\r\n"), std::string::npos);
}

}  // namespace

TEST_F(RequestForm, Q720FormsForTheChipAndItsAttachedChip) {
  std::string image(8208, '\0');
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 3);
  const std::string rom = m_dir + "/Demo.rom";
  ASSERT_TRUE(pfs::WriteFileAtomic(rom, image));
  ASSERT_TRUE(pfs::WriteFileAtomic(m_dir + "/Demo.bin", image));
  tagPackExtra extra{{0x00800080u | 0x100u | 0x04000000u, 8192000, 0, 0}};
  C_CUStringList none;
  C_PackerQ720 packer("Q720P006", 2, &none, &none, &extra);
  const std::string packed = m_dir + "/Demo.pck";
  ASSERT_EQ(packer.PackImage(rom.c_str(), packed.c_str(), 0x1502), 1);
  PackedForm form;
  ASSERT_TRUE(ReadPackedForm(packed.c_str(), form));
  EXPECT_EQ(form.id.GetPartName(), "Q720P006        ");
  const std::string frm = m_dir + "/Demo.frm";
  ASSERT_EQ(WriteRequestFormQ720(form, frm.c_str(), nullptr), 1);
  const std::string main = Read(frm), attached = Read(m_dir + "/Demo_OTPA.frm");
  EXPECT_EQ(main, Read(kData + "Q720.frm"));
  // An OTP chip: the OTP and select lines, never the ROM line; the package from its item.
  EXPECT_EQ(main.find("Q720 IC:"), std::string::npos);
  EXPECT_NE(main.find("            Q720     OTP    IC: Q720P006   CUSTOMER CODE:_______________\r\n"
                      "            Select Q720 IC Project: Q720P006  \r\n\r\n"
                      "            Is Package Form : Yes\r\n\r\n            Package Form : LQFP48, "),
            std::string::npos)
      << main;
  EXPECT_NE(main.find("               BP3 input Non_floating/Floating : Floating\r\n"), std::string::npos);
  EXPECT_NE(main.find("\t\t\t\t\tBP0 pull high/low : Pull High\r\n\t\t\t\t\tBP0 pull 1M ohm/150K ohm : Pull 1M ohm\r\n"),
            std::string::npos);
  EXPECT_EQ(main.find("BP4"), std::string::npos);  // the option block has bits for four ports only
  EXPECT_NE(main.find("\t\t\t\t\tLow Voltage Reset Level : Ignored\r\n"), std::string::npos);
  // The attached chip: its own OTP line and the select line, no package lines.
  EXPECT_NE(attached.find("            Q720     OTP    IC: Q720P006A   CUSTOMER CODE:"), std::string::npos) << attached;
  EXPECT_NE(attached.find("Select Q720 IC Project: Q720P006  "), std::string::npos);
  EXPECT_EQ(attached.find("Package Form"), std::string::npos);
  EXPECT_NE(attached.find("Check Series ID : 1803050E"), std::string::npos);
}

TEST_F(RequestForm, MultiCodeFormNamesThePartByIoPins) {
  EXPECT_STREQ(GetMultiCodePartName("K720A100"), "K720AM12");  // 12 IO pins in its program information
  EXPECT_EQ(GetMultiCodePartName("K720A050"), nullptr);         // no program information
  EXPECT_EQ(GetMultiCodePartName("K720C300"), nullptr);
  std::string image(8208, '\x40');
  const std::string rom = m_dir + "/Multi.rom";
  ASSERT_TRUE(pfs::WriteFileAtomic(rom, image));
  ASSERT_TRUE(pfs::WriteFileAtomic(m_dir + "/Multi.bin", image));
  tagPackExtra extra{{0, 4096000, 0, 0}};
  C_CUStringList none;
  C_PackerK720 packer("K720A100", 0, &none, &none, &extra, 1);
  const std::string packed = m_dir + "/Multi.pck";
  ASSERT_EQ(packer.PackImage(rom.c_str(), packed.c_str(), 0x1400), 1);
  PackedForm form;
  ASSERT_TRUE(ReadPackedForm(packed.c_str(), form));
  const std::string version(reinterpret_cast<const char*>(form.id.GetHeader()) + 40, 26);
  EXPECT_EQ(version, "K720 Multi Code Packer, Ve");
  EXPECT_EQ(form.id.GetPartName(), std::string(16, ' '));  // no part has the body K720AM12
  ASSERT_EQ(WriteRequestFormK720(form, (m_dir + "/Multi.frm").c_str(), nullptr, 1), 1);
  const std::string text = Read(m_dir + "/Multi.frm");
  EXPECT_NE(text.find("            K720 Multi-Code IC: K720AM12   CUSTOMER CODE:_______________\r\n"
                      "            Select K720 IC Project: K720A100  \r\n\r\n"),
            std::string::npos)
      << text;
}
