// The assembler and linker stand-ins loaded by name and called with the builder's records: the
// language subset (includes, constants, data words, PLAY), its errors with file and line, and the
// placement of code and resource objects into the chip's ROM words with resolved names, and the head
// of the placed image.
#include <gtest/gtest.h>

#include <cstdlib>

#include <cstring>
#include <string>
#include <vector>

#include "builder/tool_records.h"
#include "outside/svide/host_main_window.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"
#include "project/build_options_k720.h"
#include "project/module_stat_info_mgr.h"
#include "project/prj_stat_interfaces.h"
#include "resources/convert_to_file.h"
#include "resources/elf_object_file.h"

namespace {

// The tool stand-ins leave their call logs beside the outputs only when asked; these tests read them.
[[maybe_unused]] const bool kStandInLogs = [] {
  setenv("K720ASM_LOG", "1", 1);
  setenv("K720LINK_LOG", "1", 1);
  setenv("MABREL_LOG", "1", 1);
  return true;
}();

using PFN_RunAsm = int (*)(tagToolParam*);
using PFN_RunLink = int (*)(tagLinkParam*);

class K720Tools : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pfs::MakePrivateTempFolder("k720tools_", dir));
    dir += "/";
    asmModule = LoadLibrary("K720Asm.dll");
    linkModule = LoadLibrary("K720Link.dll");
    ASSERT_NE(asmModule, nullptr);
    ASSERT_NE(linkModule, nullptr);
    runAsm = reinterpret_cast<PFN_RunAsm>(GetProcAddress(asmModule, "RunAsm"));
    runLink = reinterpret_cast<PFN_RunLink>(GetProcAddress(linkModule, "RunLink"));
    ASSERT_NE(runAsm, nullptr);
    ASSERT_NE(runLink, nullptr);
  }
  void TearDown() override {
    FreeLibrary(asmModule);
    FreeLibrary(linkModule);
    pfs::RemoveTree(dir);
  }

  std::string Write(const std::string& name, const std::string& text) {
    std::string path = dir + name;
    pfs::CreateFolderTree(path.substr(0, path.find_last_of('/')));
    EXPECT_TRUE(pfs::WriteFileAtomic(path, text));
    return path;
  }
  std::string Read(const std::string& path) {
    std::string bytes;
    pfs::ReadFileBytes(path, bytes);
    return bytes;
  }

  // Assembles dir/name into dir/<stem>.obj; the module's answer.
  int Assemble(const std::string& name, std::string include = "") {
    tagToolParam r{};
    r.hOutputWnd = window.GetSafeHwnd();
    std::strcpy(r.chip, "K720A050");
    std::string source = dir + name, object = dir + name.substr(0, name.rfind('.')) + ".obj";
    std::strncpy(r.source, source.c_str(), sizeof(r.source) - 1);
    std::strncpy(r.output, object.c_str(), sizeof(r.output) - 1);
    r.includeFolders = include.empty() ? nullptr : include.data();
    r.errorsAllowed = r.warningsAllowed = 100;
    return runAsm(&r);
  }

  int Link(const std::vector<std::string>& inputs, const std::string& linked, tagLinkSettings* settings = nullptr) {
    std::string multi;
    for (const std::string& i : inputs) multi += dir + i + std::string(1, '\0');
    multi += '\0';
    std::string name = dir + linked + std::string(2, '\0');
    tagLinkParam r{};
    r.hOutputWnd = window.GetSafeHwnd();
    std::strcpy(r.chip, "K720A050");
    r.inputFiles = multi.data();
    r.inputCount = static_cast<int32_t>(inputs.size());
    r.linkedName = name.data();
    r.errorsAllowed = r.warningsAllowed = 100;
    r.family.linkSettings = settings;
    return runLink(&r);
  }

  // A resource object with one data section and its public label, as the resource pipeline writes one.
  std::string ResourceObject(const std::string& name, const std::string& data) {
    std::string path = dir + name + ".oc";
    for (uint16_t section = 1; section < 8; ++section) {
      C_ElfObjectFile o;
      int n = o.AddDataSection(name, 0);
      o.DataSection(n)->Append(data.data(), data.size());
      o.StartObjectFile(0, path, 0, 1);
      o.WriteSymbol(2, name.c_str(), 0, 1, static_cast<uint32_t>(data.size()), section);
      S_ObjImage image;
      std::string bytes = o.BuildImage();
      if (!ReadObjectImage(bytes, image) || section >= image.sections.size() || image.sections[section].name != name)
        continue;
      EXPECT_TRUE(pfs::WriteFileAtomic(path, bytes));
      return path;
    }
    ADD_FAILURE() << "no resource object for " << name;
    return path;
  }

  // The records as "kind source: text", without the kind's prefix (its text comes from the string
  // table of the program that hosts the modules).
  std::vector<std::string> Records() const {
    std::vector<std::string> out;
    for (std::string l : window.OutputLines()) {
      size_t at = l.find(": Error: ");
      if (at != std::string::npos) l.erase(at + 2, 7);
      out.push_back(l);
    }
    return out;
  }

  std::string dir;
  C_HostMainWindow window;
  HMODULE asmModule = nullptr, linkModule = nullptr;
  PFN_RunAsm runAsm = nullptr;
  PFN_RunLink runLink = nullptr;
};

TEST_F(K720Tools, IncludesFromTheFoldersInOrderAndConstants) {
  Write("inc/first.inc", "BASE EQU 0x100\nINCLUDE \"second.inc\"\n");
  Write("inc/second.inc", "STEP EQU BASE ; a constant of a constant\n");
  Write("other/second.inc", "STEP EQU 1\n");
  Write("main.asm", "INCLUDE \"first.inc\"\nStart: DW BASE, STEP ; two words\n  NOP\n DW 010, 0x3FF\n");
  ASSERT_EQ(Assemble("main.asm", dir + "inc," + dir + "other"), 1);
  std::string object = Read(dir + "main.obj");
  EXPECT_EQ(object, "K720OBJ 1\nSOURCE " + dir + "main.asm\nWORDS 5\nLABEL Start 0\nCONST BASE 256\nCONST STEP 256\n"
                    "W 100\nW 100\nW 000\nW 00a\nW 3ff\n");
  std::string log = Read(dir + "main.obj.asmlog");
  EXPECT_NE(log.find("included=" + dir + "inc/first.inc\r\nincluded=" + dir + "inc/second.inc\r\n"), std::string::npos) << log;
  EXPECT_TRUE(pfs::IsRegularFile(dir + "main.dbi"));
}

// The label stubs the format wizard appends to a main script: a part header, labels that share
// the routine's one END word.
TEST_F(K720Tools, ScriptPartsAndRoutineEnds) {
  Write("main.ksf", "Main: NOP\n\n[Program]\nTG1R:\nTG1F:\n\tEND\n[declaration]\n[Macro]\nKEY1R: end\n");
  ASSERT_EQ(Assemble("main.ksf"), 1) << ::testing::PrintToString(Records());
  EXPECT_EQ(Read(dir + "main.obj"), "K720OBJ 1\nSOURCE " + dir + "main.ksf\nWORDS 3\nLABEL Main 0\nLABEL TG1R 1\n"
                                    "LABEL TG1F 1\nLABEL KEY1R 2\nW 000\nW 3c1\nW 3c1\n");
}

// The includes the format wizard's Input Action and Output State pages write (the generators' own
// fixtures): the include guard, the RAM-variable names of "AppWizardRAMVar.ini", declarations, state
// and dispatch macros, SWITCH and IF with their jumps. A second include of a guarded file adds nothing.
TEST_F(K720Tools, TheWizardsGeneratedIncludesAssemble) {
  const std::string generated = std::string(TOOLSET_SOURCE_DIR) + "/wizard/model/tests/codegen/testdata/";
  for (const char* f : {"InputActionDefine.inc", "OutputStateDefine.inc"}) Write(f, Read(generated + f));
  Write("AppWizardRAMVar.ini", "[Declaration]\nDefine\t_INPUT_ACTION_NR0_\tWR10\n");
  Write("main.ksf",
        "INCLUDE \"InputActionDefine.inc\"\n#INCLUDE \"InputActionDefine.inc\"\n[Program]\nMain: Idle\n"
        "OnKey1: NOP\nOnBoth: NOP\nPlayKey1: NOP\nPlayKey1Up: NOP\nOnTg1Up: END\n");
  ASSERT_EQ(Assemble("main.ksf"), 1) << ::testing::PrintToString(Records());
  const std::string object = Read(dir + "main.obj");
  // The include's four dispatch labels each expand their macro: SWITCH, each CASE with its number,
  // IF, JP with the two halves of its target, BREAK, the routine's END. The state macro Idle is two loads.
  EXPECT_NE(object.find("WORDS 50\nLABEL KEY1F 0\nLABEL KEY1R 18\nLABEL KEY2F 26\nLABEL TG1R 35\nLABEL Main 43\n"
                        "LABEL OnKey1 45\n"),
            std::string::npos)
      << object;
  EXPECT_NE(object.find("W 3c4\nW 3c5\nW 000\nW 3c2\nR OnKey1 1\nR OnKey1 2\nW 3c6\n"
                        "W 3c5\nW 001\nW 3c7\nW 3c2\nR OnBoth 1\nR OnBoth 2\nW 3c2\nR PlayKey1 1\nR PlayKey1 2\n"
                        "W 3c6\nW 3c1\n"),
            std::string::npos)
      << object;
  EXPECT_NE(object.find("R OnTg1Up 2\nW 3c6\nW 3c1\nW 3c3\nW 3c3\nW 000\n"), std::string::npos) << object;
  Write("out.ksf", "#INCLUDE \"OutputStateDefine.inc\"\n[Program]\nMain: Run\n Idle\n END\n");
  ASSERT_EQ(Assemble("out.ksf"), 1) << ::testing::PrintToString(Records());
  EXPECT_NE(Read(dir + "out.obj").find("WORDS 3\nLABEL Main 0\nW 3c3\nW 3c3\nW 3c1\n"), std::string::npos);
}

// A condition that does not hold passes its lines over, up to its #ELSE or #ENDIF.
TEST_F(K720Tools, ConditionsChooseTheirLines) {
  Write("main.ksf",
        "#DEFINE ONE\n#IFDEF ONE\n DW 1\n#IFNDEF ONE\n DW 2\n WHAT\n#ELSE\n DW 3\n#ENDIF\n#ELSE\n DW 4\n#ENDIF\n"
        "#IFDEF TWO\n DW 5\n#ELSE\n DW 6\n#ENDIF\n");
  ASSERT_EQ(Assemble("main.ksf"), 1) << ::testing::PrintToString(Records());
  EXPECT_NE(Read(dir + "main.obj").find("WORDS 3\nW 001\nW 003\nW 006\n"), std::string::npos) << Read(dir + "main.obj");
}

struct BadLine {
  const char* text;
  const char* record;  // after "3 <file>: Error: "
};

class K720ToolErrors : public K720Tools, public ::testing::WithParamInterface<BadLine> {};

TEST_P(K720ToolErrors, NameTheFileAndLine) {
  Write("main.asm", std::string("; first line\n") + GetParam().text + "\n");
  EXPECT_EQ(Assemble("main.asm"), 0);
  std::vector<std::string> lines = Records();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "3 " + dir + "main.asm: " + GetParam().record);
  EXPECT_FALSE(pfs::FileExists(dir + "main.obj"));
  EXPECT_FALSE(pfs::FileExists(dir + "main.dbi"));
}

INSTANTIATE_TEST_SUITE_P(
    Assembler, K720ToolErrors,
    ::testing::Values(BadLine{"JUMP far", "line 2: unknown statement 'JUMP'"},
                      BadLine{"[Programs]", "line 2: unknown statement '[Programs]'"},
                      BadLine{"END now", "line 2: unknown statement 'END'"},
                      BadLine{"DW 1024", "line 2: value 1024 does not fit a 10-bit word"},
                      BadLine{"DW 1, 2x", "line 2: bad value '2x'"}, BadLine{"DW -1", "line 2: bad value '-1'"},
                      BadLine{"INCLUDE \"none.inc\"", "line 2: cannot open include file 'none.inc'"},
                      BadLine{"A EQU later", "line 2: EQU value 'later' is not a number or a constant"},
                      BadLine{"PLAY", "line 2: PLAY needs a resource name"},
                      BadLine{"L: NOP\nL: NOP", "line 3: label 'L' defined twice"},
                      BadLine{"CASE 1:", "line 2: CASE outside SWITCH"},
                      BadLine{"SWITCH x", "line 2: SWITCH needs a condition in parentheses"},
                      BadLine{"ENDSWITCH", "line 2: ENDSWITCH without SWITCH"},
                      BadLine{"ENDIF", "line 2: ENDIF without IF"}, BadLine{"BREAK", "line 2: BREAK without SWITCH"},
                      BadLine{"M MACRO\n SWITCH (a)\n ENDM\n M", "line 2: SWITCH without ENDSWITCH in MACRO 'M'"},
                      BadLine{"M MACRO\n NOP", "line 2: MACRO 'M' without ENDM"},
                      BadLine{"ENDM", "line 2: ENDM without MACRO"},
                      BadLine{"#ENDIF", "line 2: #ENDIF without #IFDEF or #IFNDEF"},
                      BadLine{"#IFNDEF A\nNOP", "line 2: #IFDEF or #IFNDEF without #ENDIF"},
                      BadLine{"#PRAGMA x", "line 2: unknown statement '#PRAGMA'"},
                      BadLine{"JP 12", "line 2: JP needs a label"},
                      BadLine{"LD a", "line 2: LD needs a target and a value"},
                      BadLine{"Define a", "line 2: Define needs a name and a value"},
                      BadLine{"Enable a {b}", "line 2: ENABLE needs the form name = {...}"},
                      BadLine{"Define a 1\nOUTPUT a = {b}", "line 3: 'a' defined twice"}));

TEST_F(K720Tools, ErrorInAnIncludedFileNamesThatFile) {
  std::string inc = Write("bad.inc", "; ok\n; ok\nWHAT\n");
  Write("main.asm", "INCLUDE \"bad.inc\"\n");
  EXPECT_EQ(Assemble("main.asm"), 0);
  ASSERT_EQ(Records().size(), 1u);
  EXPECT_EQ(Records()[0], "3 " + inc + ": line 3: unknown statement 'WHAT'");
}

// The 10-bit value of image word i (two bytes, high first, the value in the upper 10 bits).
unsigned Word10(const std::string& image, size_t i) {
  return ((static_cast<unsigned char>(image[2 * i]) << 8) | static_cast<unsigned char>(image[2 * i + 1])) >> 6;
}

TEST_F(K720Tools, PlayResolvesTheResourceAddressBeyondTenBits) {
  Write("main.asm", "Main: PLAY hello\n PLAY big\n DW .HIGH.Main, .LOW.Main\n");
  ASSERT_EQ(Assemble("main.asm"), 1);
  // Resource binaries count two bytes a ROM word; an odd byte is padded.
  std::string big(2200, '\x5A');
  ResourceObject("big", big);
  ResourceObject("HELLO", "HELLO");
  ASSERT_EQ(Link({"main.obj", "big.oc", "HELLO.oc"}, "Demo.bin"), 1) << ::testing::PrintToString(Records());
  std::string image = Read(dir + "Demo.bin");
  // Code from the program start 0x800 (8 words), then the resources without a located address: big at
  // 0x808, HELLO at 0x808 + 1100 = 0xC54 = 3 * 1024 + 84, found although PLAY names it in small
  // letters; then the trailer's 8 free words.
  ASSERT_EQ(image.size(), 2u * (0xC54u + 3u + 8u));
  std::vector<unsigned> values;
  for (size_t i = 0x800; i < 0x808; ++i) values.push_back(Word10(image, i));
  EXPECT_EQ(values, (std::vector<unsigned>{0x3C0, 3, 84, 0x3C0, 2, 8, 2, 0}));
  EXPECT_EQ(image.substr(2 * 0x808, 2), "\x5A\x5A");
  EXPECT_EQ(image.substr(2 * 0xC54, 6), std::string("HELLO") + '\0');
  // The head, the checksum word and the trailer are left free.
  EXPECT_EQ(image.substr(0, 2 * 0x800), std::string(2 * 0x800, '\0'));
  EXPECT_EQ(image.substr(image.size() - 16), std::string(16, '\0'));
  std::string map = Read(dir + "Demo.map");
  EXPECT_NE(map.find("  000C54 HELLO\r\n"), std::string::npos) << map;
  EXPECT_NE(map.find("  000800      8 code     " + dir + "main.asm " + dir + "main.obj"), std::string::npos) << map;
  EXPECT_NE(map.find("  000C54      3 resource HELLO " + dir + "HELLO.oc"), std::string::npos) << map;
  EXPECT_NE(map.find("Total size of used memory ( 1111) words"), std::string::npos) << map;
}

// The link settings hand over the build's statistics: each resource section goes to the address its
// range there gives, the image ends 8 words past the highest one, and a section that would overlap
// another one fails the link.
TEST_F(K720Tools, ResourcesGoWhereTheLocatorPutThem) {
  Write("main.asm", "Main: PLAY tone\n");
  ASSERT_EQ(Assemble("main.asm"), 1);
  ResourceObject("tone", "ABCDEF");
  ResourceObject("other", "GH");
  C_ModuleStatInfoMgr stats;
  auto place = [&stats](const char* name, int start, int end) {
    I_PrjStatResInfo* r = stats.AddResInfo(name, " ", 0);
    void* p = nullptr;
    ASSERT_TRUE(r && r->QueryInfo(kStatInfo, &p) && p);
    auto* info = static_cast<I_PrjStatResUIDInfo*>(p);
    info->RemoveAllAddrRanges();
    info->AddAddrRange(name, start >> 16, start & 0xFFFF, end >> 16, end & 0xFFFF);
  };
  place("tone", 0x1FFF0, 0x1FFF2);
  place("other", 0x10000, 0x10000);
  tagLinkSettings settings{};
  settings.statInfo = &stats;
  ASSERT_EQ(Link({"main.obj", "tone.oc", "other.oc"}, "Demo.bin", &settings), 1) << ::testing::PrintToString(Records());
  std::string image = Read(dir + "Demo.bin");
  ASSERT_EQ(image.size(), 2u * (0x1FFF3u + 8u));
  EXPECT_EQ(image.substr(2 * 0x1FFF0, 6), "ABCDEF");
  EXPECT_EQ(image.substr(2 * 0x10000, 2), "GH");
  EXPECT_EQ(Word10(image, 0x801), 0x1FFF0u >> 10);
  EXPECT_EQ(Word10(image, 0x802), 0x1FFF0u & 0x3FF);
  std::string map = Read(dir + "Demo.map");
  EXPECT_NE(map.find("  01FFF0      3 resource tone " + dir + "tone.oc"), std::string::npos) << map;
  EXPECT_NE(map.find("  010000      1 resource other " + dir + "other.oc"), std::string::npos) << map;

  place("other", 0x1FFF2, 0x1FFF2);
  EXPECT_EQ(Link({"main.obj", "tone.oc", "other.oc"}, "Late.bin", &settings), 0);
  EXPECT_EQ(Records().back(), "3 " + dir + "other.oc: 'other' overlaps 'tone' at word 01FFF2");
  EXPECT_FALSE(pfs::FileExists(dir + "Late.bin"));
}

// AddHeadTail writes the program start and the mask-option bytes into the head of a placed image and
// keeps its length; a file the linker did not place is refused.
TEST_F(K720Tools, HeadOfThePlacedImage) {
  Write("main.asm", "Main: NOP\n");
  ASSERT_EQ(Assemble("main.asm"), 1);
  ASSERT_EQ(Link({"main.obj"}, "Demo.bin"), 1);
  auto addHeadTail = reinterpret_cast<PFN_RunAsm>(GetProcAddress(asmModule, "AddHeadTail"));
  ASSERT_NE(addHeadTail, nullptr);
  tagToolParam r{};
  r.hOutputWnd = window.GetSafeHwnd();
  std::string linked = dir + "Demo.bin";
  std::strncpy(r.output, linked.c_str(), sizeof(r.output) - 1);
  unsigned char mask[4] = {0x85, 0x01, 0x02, 0};
  r.extension = mask;
  ASSERT_EQ(addHeadTail(&r), 1);
  ASSERT_EQ(addHeadTail(&r), 1);
  std::string image = Read(linked);
  ASSERT_EQ(image.size(), 2u * (0x801u + 8u));
  std::vector<unsigned> head;
  for (size_t i = 0; i < 6; ++i) head.push_back(Word10(image, i));
  EXPECT_EQ(head, (std::vector<unsigned>{2, 0, 0x85, 1, 2, 0}));
  Write("plain.bin", "not placed");
  std::string plain = dir + "plain.bin";
  std::strncpy(r.output, plain.c_str(), sizeof(r.output) - 1);
  EXPECT_EQ(addHeadTail(&r), 0);
  EXPECT_EQ(Read(plain), "not placed");
}

TEST_F(K720Tools, UndefinedAndDoubleNamesFailTheLinkWithoutImage) {
  Write("a.asm", "Here: DW Missing\n");
  Write("b.asm", "Here: NOP\n");
  ASSERT_EQ(Assemble("a.asm"), 1);
  ASSERT_EQ(Assemble("b.asm"), 1);
  EXPECT_EQ(Link({"a.obj", "b.obj"}, "Demo.bin"), 0);
  std::vector<std::string> expected = {"3 " + dir + "b.obj: symbol 'Here' defined more than once (" + dir + "b.asm)",
                                       "3 " + dir + "a.asm: undefined symbol 'Missing'"};
  EXPECT_EQ(Records(), expected);
  EXPECT_FALSE(pfs::FileExists(dir + "Demo.bin"));
  EXPECT_FALSE(pfs::FileExists(dir + "Demo.map"));
}

// A sentence table as the builder writes it: 16-bit words, low byte first; each address word's low
// byte is filled by the linker with one byte of the named label's address (its word address).
std::string SentenceObject(const std::string& path, const std::vector<std::string>& labels) {
  C_ConvertToObjFile out(path.c_str(), 0);
  out.AddSection("GREETING_RANGE");
  out.AddLabel("GREETING");
  int h = 0;
  for (const std::string& label : labels) {
    out.AddExtern(label.c_str());
    const uint8_t head[4] = {0x11, 0x03, 0x80, 0x00};
    out.WriteData(head, 4, 4);
    for (int part = 0; part < 3; ++part) {
      out.WriteAddressByte("GREETING_RANGE", label.c_str(), part, static_cast<uint32_t>(h + 2 + part));
      const uint8_t zero = 0;
      out.WriteData(&zero, 1, 1);
    }
    h += 5;
  }
  const uint8_t end[2] = {0x0F, 0x00};
  out.WriteData(end, 2, 2);
  EXPECT_EQ(out.Finish(), 1);
  return path;
}

// Every relocation of a resource object is applied: each address word of the table holds a byte of
// the address the resource was placed at, and the label the code plays resolves to the table.
TEST_F(K720Tools, RelocationsFillTheTableWordsWithThePlacedAddresses) {
  Write("main.asm", "Main: PLAY Greeting\n");
  ASSERT_EQ(Assemble("main.asm"), 1);
  ResourceObject("_HELLO.WAV", "HELLOS");
  ResourceObject("_WORLD.WAV", "WORLD!");
  SentenceObject(dir + "SentenceList.oc", {"_HELLO.WAV", "_WORLD.WAV", "_HELLO.WAV"});
  C_ModuleStatInfoMgr stats;
  auto place = [&stats](const char* name, int start, int end) {
    I_PrjStatResInfo* r = stats.AddResInfo(name, " ", 0);
    void* p = nullptr;
    ASSERT_TRUE(r && r->QueryInfo(kStatInfo, &p) && p);
    auto* info = static_cast<I_PrjStatResUIDInfo*>(p);
    info->RemoveAllAddrRanges();
    info->AddAddrRange(name, start >> 16, start & 0xFFFF, end >> 16, end & 0xFFFF);
  };
  place("_HELLO.WAV", 0x1E853, 0x1E855);
  place("_WORLD.WAV", 0x1C4F6, 0x1C4F8);
  place("GREETING_RANGE", 0xFFF0, 0xFFFF);
  tagLinkSettings settings{};
  settings.statInfo = &stats;
  ASSERT_EQ(Link({"main.obj", "SentenceList.oc", "_HELLO.WAV.oc", "_WORLD.WAV.oc"}, "Demo.bin", &settings), 1)
      << ::testing::PrintToString(Records());
  std::string image = Read(dir + "Demo.bin");
  auto le = [&image](uint32_t word) {
    return static_cast<unsigned>(static_cast<unsigned char>(image[2 * word])) |
           static_cast<unsigned>(static_cast<unsigned char>(image[2 * word + 1])) << 8;
  };
  std::vector<unsigned> table;
  for (uint32_t w = 0xFFF0; w < 0xFFF0 + 16; ++w) table.push_back(le(w));
  EXPECT_EQ(table, (std::vector<unsigned>{0x0311, 0x0080, 0x53, 0xE8, 0x01, 0x0311, 0x0080, 0xF6, 0xC4, 0x01, 0x0311,
                                          0x0080, 0x53, 0xE8, 0x01, 0x000F}));
  EXPECT_EQ(Word10(image, 0x801), 0xFFF0u >> 10);
  EXPECT_EQ(Word10(image, 0x802), 0xFFF0u & 0x3FF);
  // A table whose resource is linked in no object fails the link, each name once.
  SentenceObject(dir + "Lone.oc", {"_GONE.WAV", "_GONE.WAV"});
  window.Clear();
  EXPECT_EQ(Link({"main.obj", "Lone.oc"}, "Lone.bin"), 0);
  EXPECT_EQ(Records(), std::vector<std::string>{"3 " + dir + "Lone.oc: undefined symbol '_GONE.WAV'"});
  EXPECT_FALSE(pfs::FileExists(dir + "Lone.bin"));
}

TEST_F(K720Tools, AnUndefinedPlayTargetIsOneError) {
  Write("main.asm", "Main: PLAY Nowhere\n PLAY Nowhere\n");
  ASSERT_EQ(Assemble("main.asm"), 1);
  EXPECT_EQ(Link({"main.obj"}, "Demo.bin"), 0);
  EXPECT_EQ(Records(), std::vector<std::string>{"3 " + dir + "main.asm: undefined symbol 'Nowhere'"});
}

// Past the error allowance of the record a tool sends one closing line and no more records.
TEST_F(K720Tools, ErrorsPastTheAllowanceAreNotListed) {
  std::string bad, plays;
  for (int i = 0; i < 150; ++i) bad += "WHAT\n", plays += " PLAY Gone" + std::to_string(i) + "\n";
  Write("bad.asm", bad);
  tagToolParam r{};
  r.hOutputWnd = window.GetSafeHwnd();
  std::string source = dir + "bad.asm", object = dir + "bad.obj";
  std::strncpy(r.source, source.c_str(), sizeof(r.source) - 1);
  std::strncpy(r.output, object.c_str(), sizeof(r.output) - 1);
  r.errorsAllowed = 100;
  EXPECT_EQ(runAsm(&r), 0);
  std::vector<std::string> lines = Records();
  ASSERT_EQ(lines.size(), 101u);
  EXPECT_EQ(lines[99], "3 " + source + ": line 100: unknown statement 'WHAT'");
  EXPECT_EQ(lines[100], "3 " + source + ": more than 100 errors; assembly stopped");
  EXPECT_GT(r.errorsFound, 100);

  Write("plays.asm", plays);
  ASSERT_EQ(Assemble("plays.asm"), 1);
  window.Clear();
  EXPECT_EQ(Link({"plays.obj"}, "Demo.bin"), 0);
  lines = Records();
  ASSERT_EQ(lines.size(), 101u);
  EXPECT_EQ(lines[100], "3 " + dir + "plays.asm: more than 100 errors; the rest are not listed");
}

// A tool that cannot write its output (a full disk, a missing folder) fails and says so.
TEST_F(K720Tools, AnOutputThatCannotBeWrittenFailsTheTool) {
  Write("main.asm", "Main: NOP\n");
  tagToolParam r{};
  r.hOutputWnd = window.GetSafeHwnd();
  std::string source = dir + "main.asm", object = dir + "gone/main.obj";
  std::strncpy(r.source, source.c_str(), sizeof(r.source) - 1);
  std::strncpy(r.output, object.c_str(), sizeof(r.output) - 1);
  r.errorsAllowed = 100;
  EXPECT_EQ(runAsm(&r), 0);
  EXPECT_EQ(r.errorsFound, 1);
  EXPECT_EQ(Records(), std::vector<std::string>{"3 " + source + ": cannot write the object file " + object});

  ASSERT_EQ(Assemble("main.asm"), 1);
  window.Clear();
  EXPECT_EQ(Link({"main.obj"}, "gone/Demo.bin"), 0);
  EXPECT_EQ(Records(), std::vector<std::string>{"3 " + dir + "gone/Demo.bin: cannot write the linked file " + dir +
                                                "gone/Demo.bin"});
}

}  // namespace
