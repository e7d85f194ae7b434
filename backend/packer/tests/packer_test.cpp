// The packer: ROM-file identification, the pack run with its checksum, trailer and packed file (checked by an
// independent python3 reader), refusals before anything is touched, and WhatFile.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <string>
#include <vector>

#include "backend/packer/binary_file_identifier.h"
#include "backend/packer/packer_base.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"

extern char** environ;

namespace {

using Bytes = std::vector<uint8_t>;

// Stores v with its low byte first, so 0x1402 becomes 02 14 00 00. There is no bounds check: the
// caller must make b at least o + 4 bytes long.
void Put32(Bytes& b, size_t o, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[o + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A headered file: family, chip ID and chip code, with data bytes after the header.
Bytes Headered(uint32_t family, uint32_t chipId, uint32_t code, size_t data) {
  // The 0xAB filler makes every field not set below nonzero, so a test that needs a zero or a sane
  // value there has to write it.
  Bytes b(256 + data, 0xAB);
  std::memcpy(b.data(), "QF  ", 4);
  Put32(b, 4, 256);
  Put32(b, 8, 0);
  Put32(b, 168, family);
  Put32(b, 172, chipId);
  Put32(b, 176, code);
  return b;
}

// Gives each test its own folder. A failed ASSERT in SetUp keeps the test body from running, so no
// test works without one.
class Packer : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pfs::MakePrivateTempFolder("packer", m_dir)); }
  void TearDown() override { pfs::RemoveTree(m_dir); }
  std::string Write(const std::string& name, const Bytes& b) {
    const std::string p = m_dir + "/" + name;
    // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
    EXPECT_TRUE(pfs::WriteFileAtomic(p, std::string(b.begin(), b.end())));
    return p;
  }
  static std::string Read(const std::string& p) {
    std::string s;
    pfs::ReadFileBytes(p, s);
    return s;
  }
  std::string m_dir;
};

// Each case gives the layout number and the span of data that must be left once header and trailer
// are taken off. A K720 file with 100 bytes after its header keeps 100 - 20 = 80 of them. A file
// too short for the trailer of its layout falls back to layout 1, which takes off 4 bytes, and the
// length stops at 0 instead of going negative.
TEST_F(Packer, IdentifiesTheLayouts) {
  struct Case {
    const char* name;
    Bytes bytes;
    int layout;
    int dataOffset;
    int dataLength;
  };
  Bytes k5(100, 0);
  // The chip number is stored low byte first: 0x28, 0x71 reads as 0x7128 and gives the name
  // checked below. These two files have no header, so their data starts at 0 and covers the whole
  // file.
  k5[88] = 'K', k5[89] = '5', k5[92] = 0x28, k5[93] = 0x71;  // K7128
  Bytes k509(60, 0);
  k509[40] = 0x55, k509[41] = 0x55, k509[48] = 0x04, k509[49] = 0xA4;  // K509L260
  // One table entry with its data offset set to 300. Its length word at 272 keeps the filler
  // 0xABABABAB, far past the end, so the length is cut to 456 - 300 = 156.
  Bytes blocks = Headered(0x1100, 0x7420000, 0x3200, 200);
  Put32(blocks, 8, 1);
  Put32(blocks, 256, 1);
  Put32(blocks, 256 + 4 + 8, 300);
  const Case cases[] = {
      {"plain", Bytes(10, 1), 0, 0, 10},
      {"empty", Bytes(), 0, 0, 0},
      {"unknown header", Headered(0x9999, 0, 0, 100), 1, 256, 96},
      {"K720 packed", Headered(0x1400, 0x7205000, 0x1402, 100), 42, 256, 100 - 20},
      {"Q720 packed", Headered(0x1500, 0x7201000, 0x1500, 100), 48, 256, 80},
      {"K712", Headered(0x1100, 0x7120, 0x4000, 100), 4, 256, 100 - 16},
      {"K784 no trailer", Headered(0x5100, 0x7840000, 0x1001, 100), 9, 256, 96},
      {"K749 leading trailer", Headered(0x1100, 0x749000, 0x1000, 100), 11, 256, 96},
      {"K782 odd", Headered(0x1100, 0x7820000, 0x3303, 1000), 23, 256, 1000 - 546},
      {"K746", Headered(0x1100, 0x7460000, 0x3402, 100), 34, 256, 66},
      {"K742 block table", blocks, 20, 300, 156},  // cut to the end of the file
      {"too short for its trailer", Headered(0x1100, 0x7820000, 0x3300, 100), 1, 256, 96},
      {"header shorter than its sums", Headered(0x9999, 0, 0, 1), 1, 256, 0},
      {"K5 trailer", k5, 3, 0, 100},
      {"K509 trailer", k509, 29, 0, 60},
  };
  for (const Case& c : cases) {
    const std::string p = Write("f.bin", c.bytes);
    C_BinaryFileIdentifier id;
    EXPECT_EQ(id.Identify(p.c_str()), c.layout) << c.name;
    EXPECT_EQ(id.GetDataOffset(), c.dataOffset) << c.name;
    EXPECT_EQ(id.GetDataLength(), c.dataLength) << c.name;
    if (c.layout >= 0) {
      // Holds for the empty file too: a length of 0 still comes with a pointer, and only a failed
      // Identify gives null.
      EXPECT_NE(id.GetData(), nullptr) << c.name;
    }
  }
  // One identifier is used for several files in turn, so each Identify must replace what the one
  // before it left.
  C_BinaryFileIdentifier id;
  EXPECT_EQ(id.Identify((m_dir + "/missing").c_str()), -1);
  EXPECT_EQ(id.GetData(), nullptr);
  ASSERT_EQ(id.Identify(Write("k5", k5).c_str()), 3);
  EXPECT_EQ(id.GetName(), "K7128");
  ASSERT_EQ(id.Identify(Write("k509", k509).c_str()), 29);
  EXPECT_EQ(id.GetName(), "K509L260");
  EXPECT_EQ(id.GetChipID(), 0x509D260u);
}

// The block table of a K742 file: its entries, their names in the file, the first entry's data.
TEST_F(Packer, BlockTableEntriesAndNames) {
  Bytes b = Headered(0x1100, 0x7420000, 0x3200, 400);
  Put32(b, 8, 1);
  Put32(b, 256, 2);
  // Each entry is five words: name offset, name length, data offset, data length, spare. The count
  // sits at 256, so the entries start at 260 and 280 and end at 300, clear of the names at 340.
  const uint32_t entries[2][5] = {{340, 4, 360, 40, 9}, {344, 5, 400, 20, 0}};
  for (int i = 0; i < 2; ++i)
    for (int w = 0; w < 5; ++w) Put32(b, 260 + 20 * i + 4 * w, entries[i][w]);
  // The names touch and have no terminator in the file. Only the lengths 4 and 5 part CODE from
  // VOICE, so GetName has to end the strings itself.
  std::memcpy(b.data() + 340, "CODEVOICE", 9);
  C_BinaryFileIdentifier id;
  ASSERT_EQ(id.Identify(Write("blocks.bin", b).c_str()), 20);
  C_BlockTable* table = id.GetBlockTable();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->GetCount(), 2);
  EXPECT_STREQ(table->GetName(0), "CODE");
  EXPECT_STREQ(table->GetName(1), "VOICE");
  EXPECT_EQ(table->GetAt(1)->dataOffset, 400u);
  EXPECT_EQ(table->GetAt(0)->spare, 9u);
  EXPECT_EQ(table->GetName(2), nullptr);
  EXPECT_EQ(id.GetDataOffset(), 360);
  // A count the file cannot hold: no table, the data follows the header less the table word.
  Put32(b, 256, 1000000);
  // A million entries of 20 bytes would need 20,000,000 bytes and the file has 656. The layout is
  // still 20, so callers must test the table for null and not rely on the layout.
  ASSERT_EQ(id.Identify(Write("blocks.bin", b).c_str()), 20);
  EXPECT_EQ(id.GetBlockTable(), nullptr);
  EXPECT_EQ(id.GetDataOffset(), 255);
  // Other layouts have none.
  ASSERT_EQ(id.Identify(Write("k720.bin", Headered(0x1400, 0x7205000, 0x1402, 100)).c_str()), 42);
  EXPECT_EQ(id.GetBlockTable(), nullptr);
}

TEST_F(Packer, TruncatedImagesAreRefusedUntouched) {
  tagPackExtra extra{};
  C_CUStringList in, out;
  // Tries every size from 0 to 79 bytes. The sibling .bin is there with the same bytes, so a
  // refusal cannot come from its absence.
  for (size_t n = 0; n < 80; ++n) {
    const Bytes image(n, 0x40);
    const std::string p = Write("short.rom", image);
    Write("short.bin", image);
    C_PackerK720 packer("K720A050", 0, &in, &out, &extra, 0);
    EXPECT_EQ(packer.PackImage(p.c_str(), (m_dir + "/out.pck").c_str(), 0x1400), 0) << n;
    EXPECT_EQ(Read(p), std::string(image.begin(), image.end())) << n;
    EXPECT_FALSE(pfs::FileExists(m_dir + "/out.pck")) << n;
  }
}

TEST_F(Packer, ChipCodesByChipAndSubType) {
  tagPackExtra extra{};
  C_CUStringList none;
  // The last argument 1 selects the multi-code packer, which shows in the name checked at the end.
  C_PackerK720 k("", 0, &none, &none, &extra, 1);
  C_PackerQ720 q("", 0, &none, &none, &extra);
  uint32_t code = 0;
  // The chip code is the family plus the sub-type: 0x1400 + 2 = 0x1402. Sub-type 1 is refused. The
  // prefix alone does not choose the packer, since Q720L080 belongs to the K720 one, and case does
  // not matter.
  EXPECT_TRUE(k.MatchChip("q720l080", 0, code));
  EXPECT_EQ(code, 0x1400u);
  EXPECT_TRUE(k.MatchChip("K720A050", 2, code));
  EXPECT_EQ(code, 0x1402u);
  EXPECT_FALSE(k.MatchChip("K720A050", 1, code));
  EXPECT_FALSE(k.MatchChip("Q720H001", 0, code));
  EXPECT_TRUE(q.MatchChip("Q720P1", 2, code));
  EXPECT_EQ(code, 0x1502u);
  EXPECT_FALSE(q.MatchChip("Q720L080", 0, code));
  EXPECT_STREQ(k.GetPackerName(), "K720 Multi Code Packer");
}

// Two digits go into each word, aligned to the right, so "12" lands in the last word. Digits after
// the sixth are dropped, and the letter in "A1" leaves a zero in its place.
TEST_F(Packer, CustomerCodeBecomesThreeBcdWords) {
  struct Case {
    const char* field;
    unsigned words[3];
  };
  const Case cases[] = {{"12      ", {0, 0, 0x12}}, {"123456  ", {0x12, 0x34, 0x56}}, {"        ", {0, 0, 0}},
                        {"1234567 ", {0x12, 0x34, 0x56}}, {"A1      ", {0, 0, 0x01}}};
  for (const Case& c : cases) {
    // Starting from 9 shows that words without digits are set to 0 and not just left alone.
    unsigned w[3] = {9, 9, 9};
    CustomerWords(c.field, w);
    EXPECT_EQ(w[0], c.words[0]) << c.field;
    EXPECT_EQ(w[1], c.words[1]) << c.field;
    EXPECT_EQ(w[2], c.words[2]) << c.field;
  }
}

TEST_F(Packer, DoPackWritesAPackedFileThatAnIndependentReaderAccepts) {
  HMODULE module = LoadLibrary("pack.dll");
  ASSERT_NE(module, nullptr);
  auto doPack = reinterpret_cast<int (*)(tagPackArgs*, int)>(GetProcAddress(module, "DoPack"));
  ASSERT_NE(doPack, nullptr);
  Bytes image(8192 + 16);
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7);
  const std::string rom = Write("Demo.rom", image);
  Write("Demo.bin", image);
  // A leftover .otp beside the ROM; a successful pack must remove it.
  Write("Demo.otp", Bytes(4, 0));
  const std::string project = m_dir + "/Demo.prj";
  ASSERT_TRUE(pfs::WriteFileAtomic(project, "[Project]\r\nProjectSubType=2\r\n"));
  const std::string output = m_dir + "/DemoProjectImage.pck";

  tagPackArgs args{};
  std::strcpy(args.chip, "K720A050");
  std::strcpy(args.project, project.c_str());
  // input and output are plain pointers, so the strings behind them must outlive each doPack call
  // that uses them.
  args.input = rom.c_str();
  args.output = output.c_str();
  tagPackExtra extra{{0x11, 4096000, 1, 0xDEAD}};
  args.extra = &extra;
  ASSERT_EQ(doPack(&args, 0), 1);
  const std::string packed = Read(output);
  ASSERT_EQ(packed.size(), 256 + image.size() + 20);
  // The name field holds 16 characters: the base name is cut to 12 so that the extension still
  // fits.
  EXPECT_EQ(packed.substr(120, 16), "DemoProjectI.pck");
  EXPECT_EQ(packed.substr(40, 17), "K720 Packer, Ver.");
  EXPECT_EQ(packed.substr(196, 16), "K720A050        ");  // the part of the chip, from the part-number service
  EXPECT_EQ(Read(m_dir + "/Demo.bin"), Read(rom));  // the sibling carries the same sums
  EXPECT_FALSE(pfs::FileExists(m_dir + "/Demo.otp"));

  const std::string script = std::string(TOOLSET_SOURCE_DIR) + "/backend/packer/tests/testdata/check_packed.py";
  std::vector<std::string> argv = {"python3", script, output, rom, "0x1400", "0x1402"};
  std::vector<char*> cargv;
  // cargv points into the strings of argv, so argv must not change or go away before the spawn;
  // the list must end with a null.
  for (std::string& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawnp(&pid, "python3", nullptr, nullptr, cargv.data(), environ), 0);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  // The stand-in's K720A050 has the short ID 0x7205, without 0x720 in bits 16 to 27: a generic QF file.
  C_BinaryFileIdentifier id;
  ASSERT_EQ(id.Identify(output.c_str()), 1);
  EXPECT_EQ(id.GetHeaderChipID(), 0x7205u);
  EXPECT_EQ(id.GetChipCode(), 0x1402u);
  uint16_t sum = 0;
  EXPECT_EQ(id.VerifyFileSum(sum), 1);

  // Refusals: another sub-type, a chip without an item, a headered input; nothing is touched.
  const std::string before = Read(rom);
  ASSERT_TRUE(pfs::WriteFileAtomic(project, "[Project]\r\nProjectSubType=1\r\n"));
  EXPECT_EQ(doPack(&args, 0), 0);
  // Back to an accepted sub-type, so that the unknown chip is the only reason left to refuse.
  ASSERT_TRUE(pfs::WriteFileAtomic(project, "[Project]\r\nProjectSubType=0\r\n"));
  std::strcpy(args.chip, "NoSuchChip");
  EXPECT_EQ(doPack(&args, 0), 0);
  std::strcpy(args.chip, "K720A050");
  args.input = output.c_str();
  // Input and output are now the same file, so the comparison also shows that a refused run does
  // not cut its output.
  const std::string packedBefore = Read(output);
  EXPECT_EQ(doPack(&args, 0), 0);
  EXPECT_EQ(Read(output), packedBefore);
  EXPECT_EQ(Read(rom), before);

  // A Q720 chip item reaches the Q720 packer: family 0x1500, chip code 0x1502 for a script project.
  ASSERT_TRUE(pfs::WriteFileAtomic(project, "[Project]\r\nProjectSubType=2\r\n"));
  std::strcpy(args.chip, "Q720P006");
  args.input = rom.c_str();
  const std::string q720 = m_dir + "/Q720.pck";
  args.output = q720.c_str();
  ASSERT_EQ(doPack(&args, 1), 1);
  {
    C_BinaryFileIdentifier q;
    q.Identify(q720.c_str());
    EXPECT_EQ(q.GetFamilyCode(), 0x1500u);
    EXPECT_EQ(q.GetChipCode(), 0x1502u);
    EXPECT_EQ(q.GetHeaderChipID(), 0x7226u);
  }
  auto writeForm = reinterpret_cast<int (*)(const char*, const char*, void*, int)>(GetProcAddress(module, "WriteRequestForm"));
  ASSERT_NE(writeForm, nullptr);
  EXPECT_EQ(writeForm(q720.c_str(), (m_dir + "/Q720.frm").c_str(), nullptr, 0), 1);
  EXPECT_TRUE(pfs::FileExists(m_dir + "/Q720_OTPA.frm"));
  // A raw ROM is refused, and no empty form may be left behind.
  EXPECT_EQ(writeForm(rom.c_str(), (m_dir + "/None.frm").c_str(), nullptr, 0), 0);  // not a packed file
  EXPECT_FALSE(pfs::FileExists(m_dir + "/None.frm"));

  auto whatFile = reinterpret_cast<int (*)(const char*, char*, int)>(GetProcAddress(module, "WhatFile"));
  ASSERT_NE(whatFile, nullptr);
  char name[64];
  EXPECT_EQ(whatFile(rom.c_str(), name, sizeof name), 0);  // a plain binary names no chip
  ASSERT_EQ(whatFile(output.c_str(), name, sizeof name), 1);
  EXPECT_STREQ(name, "K720A050");
  // Eight characters and the terminator need 9 bytes.
  EXPECT_EQ(whatFile(output.c_str(), name, 8), 0);  // the name and its terminator do not fit
  EXPECT_EQ(whatFile(nullptr, name, sizeof name), 0);
  // The function pointers taken above lead into the module, so it is unloaded after their last
  // call.
  FreeLibrary(module);
}

}  // namespace
