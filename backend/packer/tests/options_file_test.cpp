// The options file: mask-option pairs per chip family, the sections of a project, the layout read back by an
// independent python3 reader and compared with a golden file.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "backend/packer/options_file.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"
#include "backend/packer/tests/project_features.h"
#include "backend/packer/tests/python_run.h"

namespace {

const std::string kData = std::string(TOOLSET_SOURCE_DIR) + "/backend/packer/tests/testdata/";

std::string Pairs(const OptionPairs& p) {
  std::string s;
  for (const auto& [n, v] : p) s += n + "=" + v + "\n";
  return s;
}

TEST(OptionsFile, MaskOptionsPerFamily) {
  unsigned long osc = 0;
  tagPackExtra c{{0x8000, 0x3E8000, 0, 0}};  // byte 1 bit 7: discharge resistance
  EXPECT_EQ(Pairs(MaskOptionPairs("K720C300", c, osc)), "System Clock=4M\nDischarge resistance=Enable\n");
  c.word[1] = 5000000;  // no text for this clock: only the other pair
  EXPECT_EQ(Pairs(MaskOptionPairs("K720C300", c, osc)), "Discharge resistance=Enable\n");
  // Q720: ports up to the item's PortNumber (at most 4), pull and strength for non-floating inputs.
  tagPackExtra q{{0x00000080u | 0x00000100u | 0x04000000u | 0x00800000u | 0x20u | 0x10u, 8192000, 0, 0}};
  const std::string text = Pairs(MaskOptionPairs("Q720P006", q, osc));
  EXPECT_NE(text.find("Reset Voltage=1.9\nBP0 Input Type=Pull High 1M ohm\nBP0 Output Type=CMOS\nBP1 Input Type=Floating\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("IR Output on BP03=Disable\n"), std::string::npos);
  EXPECT_NE(text.find("BP3 Output Type=CMOS\nIR"), std::string::npos);
  EXPECT_EQ(text.find("BP4"), std::string::npos);
  EXPECT_TRUE(MaskOptionPairs("W999", q, osc).empty());
}

TEST(OptionsFile, WrittenFileMatchesGoldenAndAnIndependentReader) {
  std::string dir;
  ASSERT_TRUE(pfs::MakePrivateTempFolder("options", dir));
  HMODULE module = LoadLibrary("pack.dll");
  ASSERT_NE(module, nullptr);
  auto write = reinterpret_cast<int (*)(const char*, const char*, void*, int, const tagPackExtra*, int, const char*)>(
      GetProcAddress(module, "WriteOptionsToFile"));
  ASSERT_NE(write, nullptr);
  const tagPackExtra block{{0x04E3, 4096000, 0, 0}};
  const std::string out = dir + "/Demo.opt";
  ASSERT_EQ(write("K720A100", out.c_str(), nullptr, 0, &block, 2, nullptr), 1);
  std::string bytes, golden, expected;
  pfs::ReadFileBytes(out, bytes);
  pfs::ReadFileBytes(kData + "K720A100.options", golden);
  pfs::ReadFileBytes(kData + "K720A100.options.txt", expected);
  EXPECT_EQ(bytes, golden);
  int status = 0;
  EXPECT_EQ(Python({kData + "parse_options.py", out}, status), expected);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  // An assembly project without project information: one section at offset 8.
  ASSERT_EQ(write("K720A100", out.c_str(), nullptr, 1, &block, 0, nullptr), 1);
  pfs::ReadFileBytes(out, bytes);
  ASSERT_GE(bytes.size(), 8u);
  EXPECT_EQ(bytes.substr(0, 8), std::string("\1\0\0\0\x08\0\0\0", 8));
  EXPECT_EQ(write("K720A100", (dir + "/missing/x.opt").c_str(), nullptr, 0, &block, 0, nullptr), 0);
  EXPECT_EQ(write("K720A100", out.c_str(), nullptr, 0, nullptr, 0, nullptr), 0);
  FreeLibrary(module);
  pfs::RemoveTree(dir);
}

// A script project with every part: user features with the speech channel read from the request form, the
// script pins and the Lumetra pins, read back by the independent reader.
TEST(OptionsFile, ProjectFeaturesThroughTheIndependentReader) {
  std::string dir;
  ASSERT_TRUE(pfs::MakePrivateTempFolder("options", dir));
  HMODULE module = LoadLibrary("pack.dll");
  ASSERT_NE(module, nullptr);
  auto write = reinterpret_cast<int (*)(const char*, const char*, void*, int, const tagPackExtra*, int, const char*)>(
      GetProcAddress(module, "WriteOptionsToFile"));
  ASSERT_NE(write, nullptr);
  const std::string form = dir + "/Demo.frm";
  ASSERT_TRUE(pfs::WriteFileAtomic(form, "            6. Speech Channel: 2\r\n"
                                         "               Format: PCM,ADPCM    Sample Rate: 8000,16000\r\n"
                                         "            7. Midi Dual Tone: On\r\n"));
  FeatureProject project;
  const tagPackExtra block{{0x04E3, 4096000, 0, 0}};
  const std::string out = dir + "/Demo.opt";
  ASSERT_EQ(write("K720A100", out.c_str(), &project.mgr, 1, &block, 2, form.c_str()), 1);
  std::string bytes, golden, expected;
  pfs::ReadFileBytes(out, bytes);
  pfs::ReadFileBytes(kData + "K720A100Features.options", golden);
  pfs::ReadFileBytes(kData + "K720A100Features.options.txt", expected);
  EXPECT_EQ(bytes, golden);
  int status = 0;
  const std::string text = Python({kData + "parse_options.py", out}, status);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(text, expected);
  EXPECT_NE(text.find("Speech Channel=2\\nFormat: PCM,ADPCM    \\nSample Rate: 8000,16000\n"), std::string::npos)
      << text;

  // Type 3: Kestrul, but no script-option section; dual tone off: no pitch range; K720B: dual tone off.
  project.synth->SetDualToneDisabled(1);
  ASSERT_EQ(write("K720A100", out.c_str(), &project.mgr, 0, &block, 3, nullptr), 1);
  const std::string type3 = Python({kData + "parse_options.py", out}, status);
  EXPECT_EQ(type3.find("[Kestrul Option]"), std::string::npos);
  EXPECT_NE(type3.find("Project Type=Kestrul\n"), std::string::npos);
  EXPECT_NE(type3.find("Notes Pitch Range=NONE\n"), std::string::npos);
  EXPECT_EQ(type3.find("Speech Channel="), std::string::npos) << "no form given";
  project.synth->SetDualToneDisabled(0);
  ASSERT_EQ(write("K720B100", out.c_str(), &project.mgr, 0, &block, 0, nullptr), 1);
  const std::string b = Python({kData + "parse_options.py", out}, status);
  EXPECT_NE(b.find("Midi Dual Tone=Off\n"), std::string::npos);
  EXPECT_NE(b.find("Notes Pitch Range=NONE\n"), std::string::npos);
  FreeLibrary(module);
  pfs::RemoveTree(dir);
}

}  // namespace
