// Program projects through the shell stand-in: the memory-use table, the chip check list, the
// light/IO agent's files.
#include <cstdlib>
#include <cstring>
#include <set>

#include "base/messages.h"
#include "builder/build_program_report.h"
#include "base/cu_ini_file.h"
#include "builder/tests/build_fixture.h"
#include "platform/msg/msg.h"
#include "platform/msg/uihost.h"

namespace {

int32_t Int(const unsigned char* at) {
  int32_t v;
  std::memcpy(&v, at, 4);
  return v;
}
const unsigned char* CellAt(const unsigned char* table, int k) {
  return table + kMemoryCellsOffset + kMemoryCellSize * k;
}
std::string Text(const unsigned char* cell) { return reinterpret_cast<const char*>(cell + 4); }

// The last memory table the output window received.
const unsigned char* LastTable(const C_HostMainWindow& window) {
  const unsigned char* table = nullptr;
  for (const auto& m : window.Messages())
    if (m.message == kOutputRecordMessage && m.wParam == kMemoryTableNotice)
      table = reinterpret_cast<const unsigned char*>(m.lParam);
  return table;
}

}  // namespace

using ProgramOutputs = BuildFixture;

TEST_F(ProgramOutputs, BuildSendsTheMemoryTableAndCopiesTheCheckList) {
  settings.targetKind = 1;
  Write("Demo.prj", "[ProgramInfo]\nUsedROM=0\n");
  AddSource("main.asm", "NOP\n");
  Start();
  ASSERT_EQ(build->Build(0, 0), 1);
  const unsigned char* table = LastTable(window);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(Int(table), 26);
  EXPECT_EQ(Text(CellAt(table, 1)), "Program ROM:");
  EXPECT_EQ(Text(CellAt(table, 22)), "Available Working RAM:");
  EXPECT_GT(std::atoi(Text(CellAt(table, 4)).c_str()), 0);
  EXPECT_TRUE(pfs::IsRegularFile(Out("CheckList_K720AB.Doc")));
  EXPECT_EQ(Lines().back(), "1 : Demo.bin - 0 error(s), 0 warning(s)");
}

// The memory check of the built target: a limit of one word rejects the image and the target goes;
// a limit it fits keeps it.
TEST_F(ProgramOutputs, MemoryCheckDecidesWhetherTheTargetStays) {
  struct Case {
    int limit;
    bool kept;
  } cases[] = {{1, false}, {1 << 20, true}, {0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    settings.targetKind = 1;
    settings.memoryCheck = 1;
    settings.memoryCheckValue = c.limit;
    if (code->files.GetCount() == 0) AddSource("main.asm", "NOP\n");
    if (!build) Start();
    window.Clear();
    int result = build->Build(1, 0);
    char target[MAX_PATH + 1] = {};
    build->GetTargetFileName(target);
    auto log = Log(std::string(target) + ".bestromlog");
    EXPECT_EQ(log["entry"], "MemoryAccessCheck");
    EXPECT_EQ(log["value"], std::to_string(c.limit));
    EXPECT_EQ(log["result"], c.kept ? "1" : "0");
    EXPECT_EQ(pfs::IsRegularFile(target), c.kept);
    std::string name = std::string(target).substr(std::string(target).find_last_of('/') + 1);
    EXPECT_EQ(HasLine("3 : Error: " + name + ": can't be generated!"), !c.kept);
    if (c.kept) { EXPECT_EQ(result, 1); }
  }
}

TEST_F(ProgramOutputs, NoMemoryCheckWhenTheProjectAsksNone) {
  settings.targetKind = 1;
  AddSource("main.asm", "NOP\n");
  Start();
  ASSERT_EQ(build->Build(0, 0), 1);
  char target[MAX_PATH + 1] = {};
  build->GetTargetFileName(target);
  EXPECT_TRUE(pfs::IsRegularFile(target));
  EXPECT_FALSE(pfs::FileExists(std::string(target) + ".bestromlog"));
}

TEST_F(ProgramOutputs, BuildWritesTheLightIOSourceAndRamVarIni) {
  settings.targetKind = 1;
  AddSource("main.asm", "NOP\n");
  Start();
  ASSERT_EQ(build->Build(0, 0), 1);
  std::string source;
  ASSERT_TRUE(pfs::ReadTextFile(folder + "LMT_SR.asm", source));
  EXPECT_NE(source.find("K720A050"), std::string::npos);
  EXPECT_TRUE(pfs::IsRegularFile(folder + "RamVar.ini"));
  // The light/IO source is assembled with the program's sources.
  EXPECT_TRUE(pfs::IsRegularFile(Out("LMT_SR.obj")));
}

TEST_F(ProgramOutputs, LibraryBuildOnlyMakesAMissingLightIOSource) {
  settings.targetKind = 2;
  AddSource("main.asm", "NOP\n");
  Write("LMT_SR.asm", "; mine\n\tNOP\n");
  Start();
  ASSERT_EQ(build->Build(0, 0), 1);
  std::string source;
  ASSERT_TRUE(pfs::ReadTextFile(folder + "LMT_SR.asm", source));
  EXPECT_EQ(source, "; mine\n\tNOP\n");
  EXPECT_FALSE(pfs::IsRegularFile(folder + "RamVar.ini"));
}

// A program of 64 words: enough for the packer to take.
class PackedProgram : public BuildFixture {
 protected:
  void Program() {
    settings.targetKind = 1;
    project.targetExtensions[0] = ".pck";
    std::string nops;
    for (int i = 0; i < 64; ++i) nops += "\tNOP\n";
    AddSource("main.asm", nops);
  }
  std::vector<std::string> Generated() {
    std::vector<std::string> out;
    int n = build->GetGeneratedFiles(nullptr);
    if (n <= 0) return out;
    std::vector<char> block(static_cast<size_t>(n));
    build->GetGeneratedFiles(block.data());
    for (const char* p = block.data(); *p; p += std::strlen(p) + 1) out.push_back(p);
    return out;
  }
  static bool Has(const std::vector<std::string>& list, const std::string& item) {
    for (const std::string& s : list)
      if (s == item) return true;
    return false;
  }
};

TEST_F(PackedProgram, PacksAndWritesTheRequestForms) {
  Program();
  Start();
  ASSERT_EQ(build->Build(0, 0), 1);
  EXPECT_TRUE(pfs::IsRegularFile(Out("Demo.pck")));
  EXPECT_TRUE(HasLine("1 : Packing " + Out("Demo.pck") + " ..."));
  EXPECT_TRUE(HasLine("1 : Packing... OK."));
  auto generated = Generated();
  // The main form, the two AP forms of a small image and the attached chip's form.
  for (const char* name : {"Demo.frm", "Demo_AP065.frm", "Demo_AP017.frm", "Demo_EXT.frm"}) {
    EXPECT_TRUE(pfs::IsRegularFile(Out(name))) << name;
    EXPECT_TRUE(Has(generated, Out(name))) << name;
    EXPECT_TRUE(Has(project.added, Out(name))) << name;
  }
  EXPECT_TRUE(Has(project.removed, Out("Demo_AQ20.frm")));
  EXPECT_TRUE(Has(project.removed, Out("Demo_AQ05.frm")));
  EXPECT_EQ(Lines().back(), "1 : Demo.pck - 0 error(s), 0 warning(s)");
  // Nothing newer to pack: the step answers 1 without a line.
  window.Clear();
  ASSERT_EQ(build->Build(0, 0), 1);
  EXPECT_FALSE(HasLine("1 : Packing... OK."));
}

// Each family's chips reach their request forms: a K720C chip (no AP forms, its own form text) and a
// Q720 program chip with its attached chip's form.
TEST_F(PackedProgram, K720CAndQ720ProgramChipsGetTheirForms) {
  struct Case {
    const char* chip;
    std::vector<std::string> forms;
    const char* text;
  } cases[] = {{"K720C300", {"Demo.frm"}, "K720 IC: K720C300"},
               {"Q720P006", {"Demo.frm", "Demo_OTPA.frm"}, "IC: Q720P006"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chip);
    settings.chip = c.chip;
    if (code->files.GetCount() == 0) Program();
    // The builder takes its chip when it is initialised, as when the shell opens the project.
    if (build) build->Release();
    if (module) FreeLibrary(module);
    Start();
    window.Clear();
    ASSERT_EQ(build->Build(1, 0), 1);
    EXPECT_TRUE(HasLine("1 : Packing... OK."));
    auto generated = Generated();
    for (const std::string& name : c.forms) {
      EXPECT_TRUE(pfs::IsRegularFile(Out(name))) << name;
      EXPECT_TRUE(Has(generated, Out(name))) << name;
    }
    std::string text;
    ASSERT_TRUE(pfs::ReadFileBytes(Out("Demo.frm"), text));
    EXPECT_NE(text.find(c.text), std::string::npos) << text;
  }
}

// The packer is the module the shell names for the chip, not one the builder finds beside itself.
TEST_F(PackedProgram, PackerIsTheOneTheShellNames) {
  struct Case {
    std::string module;
    std::set<std::string> chips;
    bool packed;
  } cases[] = {{"pack.dll", {}, true}, {"NoSuchPacker.dll", {}, false}, {"pack.dll", {"Q720H001"}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    project.packerLocator.modulePath = c.module;
    project.packerLocator.chips = c.chips;
    if (code->files.GetCount() == 0) Program();
    if (!build) Start();
    window.Clear();
    DeleteFile(Out("Demo.pck").c_str());
    EXPECT_EQ(build->Build(1, 0), c.packed ? 1 : 0);
    EXPECT_EQ(pfs::IsRegularFile(Out("Demo.pck")), c.packed);
    EXPECT_EQ(HasLine("1 : Packing... OK."), c.packed);
  }
}

TEST_F(PackedProgram, OtherTargetTypePacksWithoutForms) {
  Program();
  settings.targetType = 1;
  project.targetExtensions[1] = ".pck";
  Start();
  ASSERT_EQ(build->Build(0, 0), 1);
  EXPECT_TRUE(pfs::IsRegularFile(Out("Demo.pck")));
  EXPECT_TRUE(HasLine("1 : Please use 'Code_Release' target type in project options and build to generate 'request form'."));
  EXPECT_FALSE(pfs::IsRegularFile(Out("Demo.frm")));
}

TEST_F(PackedProgram, ImageTooSmallFailsThePacking) {
  settings.targetKind = 1;
  project.targetExtensions[0] = ".pck";
  AddSource("main.asm", "NOP\n");
  Start();
  ASSERT_EQ(build->Build(0, 0), 1);
  // The linker always leaves room for the head and the trailer: a linked file cut short afterwards
  // is packed again when the target is gone.
  ASSERT_TRUE(pfs::WriteFileAtomic(Out("Demo.bin"), "tiny"));
  ASSERT_TRUE(pfs::RemoveTree(Out("Demo.pck")));
  window.Clear();
  EXPECT_EQ(build->Build(0, 0), 0);
  EXPECT_TRUE(HasLine("3 : Error: Packing Obj file failed!!"));
  EXPECT_TRUE(HasLine("3 : Error: Demo.pck: can't be generated!"));
  // The builder's own errors count in the summary; it once said "0 error(s)".
  EXPECT_EQ(Lines().back(), "1 : Demo.pck - 2 error(s), 0 warning(s)");
}

// The builder once ignored the form writer's 0 ("Packing... OK.") and the next build, finding the packed
// file up to date, never wrote the forms again.
TEST_F(PackedProgram, AFormThatCannotBeWrittenFailsTheBuildAndIsWrittenNextTime) {
  Program();
  Start();
  ASSERT_EQ(build->Build(0, 0), 1);
  std::string old;
  ASSERT_TRUE(pfs::ReadFileBytes(Out("Demo.frm"), old));
  ASSERT_TRUE(pfs::RemoveTree(Out("Demo_AP065.frm")));
  ASSERT_TRUE(pfs::CreateFolderTree(Out("Demo_AP065.frm")));
  window.Clear();
  EXPECT_EQ(build->Build(1, 0), 0);
  EXPECT_TRUE(HasLine("3 : Error: Writing request form " + Out("Demo.frm") + " failed!!"));
  EXPECT_FALSE(HasLine("1 : Packing... OK."));
  EXPECT_EQ(Lines().back(), "1 : Demo.pck - 1 error(s), 0 warning(s)");
  std::string now;
  ASSERT_TRUE(pfs::ReadFileBytes(Out("Demo.frm"), now));
  EXPECT_EQ(now, old) << "the old form stays whole";
  ASSERT_TRUE(pfs::RemoveTree(Out("Demo_AP065.frm")));
  window.Clear();
  ASSERT_EQ(build->Build(0, 0), 1);
  EXPECT_TRUE(HasLine("1 : Packing... OK."));
  EXPECT_TRUE(pfs::IsRegularFile(Out("Demo_AP065.frm")));
}

TEST_F(PackedProgram, OptionsFileInTheTempFolder) {
  Program();
  Start();
  const char* path = nullptr;
  int n = build->ExportProjectSettings(reinterpret_cast<intptr_t>(&path));
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(n, static_cast<int>(std::strlen(path)) + 1);
  std::string text = path;
  EXPECT_EQ(text.substr(text.find_last_of('/') + 1), "prjsetting.bin");
  EXPECT_TRUE(pfs::IsRegularFile(path));
  DeleteFile(path);
}

// The whole life of a K720A050 program in the shell: new project, save, load, build.
TEST_F(PackedProgram, NewSaveLoadAndBuildGiveEveryOutput) {
  Program();
  Start();
  {
    C_CUIniFile store(projectFile.path.c_str());
    store.Load();
    uihost::ScopedScript script;
    uihost::answer_message_box(IDOK);
    ASSERT_EQ(build->ApplyNewProjectDefaults(&store), 1);
    ASSERT_EQ(build->SaveProjectOptions(&store), 1);
    ASSERT_TRUE(store.Save());
  }
  C_CUIniFile store(projectFile.path.c_str());
  ASSERT_TRUE(store.Load());
  ASSERT_EQ(build->LoadProjectOptions(&store), 1);
  ASSERT_EQ(build->Build(1, 0), 1);
  for (const std::string& f : {folder + "RamVar.ini", folder + "LMT_SR.asm", Out("Demo.pck"), Out("Demo.frm"),
                               Out("Demo_EXT.frm"), Out("Demo.rpt"), Out("ICEIOMap.ini"), Out("CheckList_K720AB.Doc")})
    EXPECT_TRUE(pfs::IsRegularFile(f)) << f;
  const unsigned char* table = LastTable(window);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(Int(table), 26);
  EXPECT_EQ(Int(table + 4), 8);
  EXPECT_EQ(Text(CellAt(table, 24)), "Available Normal RAM:");
  EXPECT_EQ(Lines().back(), "1 : Demo.pck - 0 error(s), 0 warning(s)");
}
