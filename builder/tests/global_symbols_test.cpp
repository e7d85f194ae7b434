// The global-symbol check: .dbi symbol tables from byte fixtures, duplicate and undefined globals,
// the summary file, and files whose offsets point outside them.
#include <gtest/gtest.h>

#include <memory>

#include "builder/build_k720.h"
#include "builder/global_symbols.h"
#include "outside/svide/host_build_project.h"
#include "outside/svide/host_ide_host.h"
#include "outside/svide/host_main_window.h"
#include "outside/svide/host_project_settings.h"
#include "outside/svide/host_tool_settings.h"
#include "outside/svide/host_workspace_view.h"
#include "platform/fs/fs.h"

namespace {

// Builds small .dbi images in memory, feeds them to the global-symbol check and to the parser
// below it, and compares error lines, return values and the written summary. Dbi() lays out the
// bytes, and Source() registers a source with the code node and stores its image where the builder
// looks for it. CheckGlobalSymbols then reads the images of that node's sources, so sources must
// be added before the call. In these images kind 2 defines a global, kind 4 refers to one and kind
// 1 stays local to its file. The DamagedDbi and DbiFile tests skip the builder and call
// C_DbiFile::Parse directly.
struct Sym {
  std::string name;
  uint32_t value;
  int kind;
};

// Stores the value lowest byte first, so 0x7FFFFFF0 becomes F0 FF FF 7F. It overwrites in place
// and never grows the string, so the four bytes must already exist.
void Put32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// 56-byte header (section table offset at 36, count at 52), string table, symbol table, headers.
std::string Dbi(const std::string& source, const std::vector<Sym>& symbols, bool withStrings = true) {
  // The leading zero byte makes offset 0 an empty name, which the all-zero entry 0 relies on. With
  // "a.asm" the table starts at 7 bytes, so the first symbol's name lands at offset 7.
  std::string strings = withStrings ? std::string(1, '\0') + source + std::string(1, '\0') : "";
  std::string table(14, '\0');
  for (const Sym& s : symbols) {
    std::string e(14, '\0');
    // The offset has to be taken before the name is appended below, while the table's size is
    // still the place where the name will start.
    Put32(e, 0, static_cast<uint32_t>(strings.size()));
    Put32(e, 4, s.value);
    Put32(e, 8, 2);
    e[12] = 7;
    e[13] = static_cast<char>(s.kind);
    if (withStrings) strings += s.name + std::string(1, '\0');
    table += e;
  }
  std::string file(56, '\0');
  size_t stringsAt = file.size();
  file += strings;
  size_t tableAt = file.size();
  file += table;
  size_t headersAt = file.size();
  // Two 40-byte section headers, strings first and symbols second, so the second one's type,
  // offset and size sit at 44, 56 and 60. They go last in the file because they hold the positions
  // of both tables.
  std::string headers(80, '\0');
  Put32(headers, 4, 27);
  Put32(headers, 16, static_cast<uint32_t>(stringsAt));
  Put32(headers, 20, static_cast<uint32_t>(strings.size()));
  Put32(headers, 44, 26);
  Put32(headers, 56, static_cast<uint32_t>(tableAt));
  Put32(headers, 60, static_cast<uint32_t>(table.size()));
  file += headers;
  Put32(file, 36, static_cast<uint32_t>(headersAt));
  file[52] = 2;
  return file;
}

class GlobalSymbols : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pfs::MakePrivateTempFolder("buildsym_", folder));
    folder += "/";
    settings.folderText = folder;
    settings.targetName = "Demo";
    host.outputRoot = folder;
    host.outputWindow = window.GetSafeHwnd();
    host.projectSettings = &settings;
    host.toolSettings = &tools;
    host.workspaceView = &view;
    projectFile.path = folder + "Demo.prj";
    code = &project.AddNode("Code");
    // Source() writes debug files straight into this folder, so it has to exist before a test adds
    // its first source.
    pfs::CreateFolderTree(folder + "Code_Release");
    builder = std::make_unique<C_BuildK720>(&project);
    builder->Initialize(&host, &projectFile);
  }
  void TearDown() override {
    // The builder was given pointers to the project, the host and the project file, so it goes
    // first, while those members still exist.
    builder.reset();
    pfs::RemoveTree(folder);
  }
  // A source of the code node and its debug file in the output folder.
  void Source(const std::string& title, const std::string& dbiBytes) {
    std::string src = folder + title + ".asm";
    pfs::WriteTextFileAtomic(src, "NOP\n");
    code->files.Add(src.c_str());
    // Empty bytes leave the source registered but without a debug file, which is how a test sets
    // up a missing one.
    if (!dbiBytes.empty()) pfs::WriteFileAtomic(folder + "Code_Release/" + title + ".dbi", dbiBytes);
  }
  std::vector<std::string> Errors() {
    std::vector<std::string> out;
    // Error lines are told from other output by their leading "3 ", and the prefix stays in the
    // returned text.
    for (const std::string& l : window.OutputLines())
      if (l.rfind("3 ", 0) == 0) out.push_back(l);
    return out;
  }
  std::string Summary() {
    std::string text;
    pfs::ReadFileBytes(folder + "Code_Release/Demo.dbi", text);
    return text;
  }

  std::string folder;
  C_HostMainWindow window;
  C_HostBuildProject project;
  C_HostProjectNode* code = nullptr;
  C_HostProjectSettings settings;
  C_HostToolSettings tools;
  C_HostWorkspaceView view;
  C_HostIDEHost host;
  C_HostProjectFile projectFile;
  std::unique_ptr<C_BuildK720> builder;
};

// The reference "Helper" in a.asm is met by "helper" in b.asm, so names match regardless of case.
// The reference itself adds no entry, hence two globals from four symbols.
TEST_F(GlobalSymbols, CleanSetWritesTheSummary) {
  Source("a", Dbi("a.asm", {{"main", 0x10, 2}, {"loop", 0x12, 1}, {"Helper", 0, 4}}));
  Source("b", Dbi("b.asm", {{"helper", 0x20, 2}}));
  C_CUString path;
  ASSERT_EQ(builder->CheckGlobalSymbols(code, &path), 1);
  EXPECT_EQ(path.str(), folder + "Code_Release/Demo.dbi");
  EXPECT_TRUE(Errors().empty());
  std::string text = Summary();
  // The table's order is its hash order; both globals are there, upper-cased.
  EXPECT_EQ(text.rfind("[Global]\n", 0), 0u);
  EXPECT_NE(text.find(" = MAIN, MBYTE, 10, 2\n"), std::string::npos);
  EXPECT_NE(text.find(" = HELPER, MBYTE, 20, 2\n"), std::string::npos);
  EXPECT_NE(text.find("SymbolCount = 2\nFileCount = 2\n"), std::string::npos);
  // A local symbol keeps its own case and is listed under its file. Its value 0x12 is printed in
  // hexadecimal, and the closing 2 is the entry's size field, not its kind, which is 1 here.
  EXPECT_NE(text.find("[File0]\nFilename = a.asm\nSymbol0 = loop, MBYTE, 12, 2\nSymbolCount=1\n"), std::string::npos);
  EXPECT_NE(text.find("[File1]\nFilename = b.asm\nSymbolCount=0\n"), std::string::npos);
}

// A duplicate ends the check before references are looked at: "missing" has no definition, yet
// only MAIN is reported, and no summary is written.
TEST_F(GlobalSymbols, DuplicateNamesTheSecondFileAndSkipsReferences) {
  Source("a", Dbi("a.asm", {{"main", 0x10, 2}, {"missing", 0, 4}}));
  Source("b", Dbi("b.asm", {{"MAIN", 0x20, 2}}));
  C_CUString path;
  EXPECT_EQ(builder->CheckGlobalSymbols(code, &path), 0);
  EXPECT_EQ(Errors(), std::vector<std::string>{"3 b.dbi: Error: multiple defined global symbol (MAIN at b.dbi)"});
  EXPECT_FALSE(pfs::FileExists(path.str()));
}

// "one" is met by "ONE" of the other file. The remaining two references are both reported, in the
// order of the sources, so the check does not stop at the first.
TEST_F(GlobalSymbols, EveryUndefinedReferenceIsReported) {
  Source("a", Dbi("a.asm", {{"one", 0, 4}, {"two", 0, 4}}));
  Source("b", Dbi("b.asm", {{"ONE", 1, 2}, {"three", 0, 4}}));
  C_CUString path;
  EXPECT_EQ(builder->CheckGlobalSymbols(code, &path), 0);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"3 a.dbi: Error: Undefined global symbol (two at a.dbi)",
                                                "3 b.dbi: Error: Undefined global symbol (three at b.dbi)"}));
}

TEST_F(GlobalSymbols, NoGlobalsAndAFileWithoutStrings) {
  Source("a", Dbi("a.asm", {}, false));
  C_CUString path;
  ASSERT_EQ(builder->CheckGlobalSymbols(code, &path), 1);
  // With no string table there is no source name to read, so the summary falls back to the full
  // path of the .dbi file.
  EXPECT_EQ(Summary(), "[Global]\nSymbolCount = 0\nFileCount = 1\n[File0]\nFilename = " + folder +
                           "Code_Release/a.dbi\nSymbolCount=0\n");
}

TEST_F(GlobalSymbols, MissingDebugFileFailsWithoutAMessage) {
  Source("a", "");
  C_CUString path;
  EXPECT_EQ(builder->CheckGlobalSymbols(code, &path), 0);
  EXPECT_TRUE(Errors().empty());
}

// The summary's path, Demo.dbi, is also the debug file of Demo.asm. The check still succeeds, but
// the file must keep its symbol table byte for byte.
TEST_F(GlobalSymbols, SourceNamedLikeTheTargetKeepsItsDebugFile) {
  std::string own = Dbi("Demo.asm", {{"main", 0x10, 2}});
  Source("Demo", own);
  C_CUString path;
  EXPECT_EQ(builder->CheckGlobalSymbols(code, &path), 1);
  EXPECT_EQ(Summary(), own);
}

struct DamageCase {
  const char* name;
  // 0 is a marker instead of an offset: it asks for the file to be cut to 30 bytes, short of the
  // 56-byte header.
  size_t at;       // byte to overwrite with a far offset
  bool readable;   // whether a header is there at all
};

class DamagedDbi : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedDbi, OffsetsOutsideTheFileAreNotFollowed) {
  std::string bytes = Dbi("a.asm", {{"main", 1, 2}, {"x", 2, 4}});
  const DamageCase& c = GetParam();
  if (c.at == 0)
    bytes.resize(30);
  else
    Put32(bytes, c.at, 0x7FFFFFF0u);
  C_DbiFile file;
  EXPECT_EQ(file.Parse(bytes), c.readable);
  // A bad offset may cost symbols or names but does not make Parse fail. Any name that is returned
  // must have come from within the file, so it has to be shorter than the file.
  for (const tagDbiSymbol& s : file.symbols) EXPECT_LT(s.name.size(), bytes.size());
}

// The header cut short, the section-table offset, and the name offset of the first real entry
// (after the 14-byte string table and the empty entry 0).
INSTANTIATE_TEST_SUITE_P(
    Builder, DamagedDbi,
    ::testing::Values(DamageCase{"TruncatedHeader", 0, false}, DamageCase{"SectionTableOffset", 36, true},
                      DamageCase{"StringOffsetInEntry", 56 + 14 + 14, true}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// The count becomes 65535 while only two headers are present. Parsing must use those two and still
// deliver the symbol, without the empty entry 0.
TEST(DbiFile, SectionCountBeyondTheFileStopsAtItsEnd) {
  std::string bytes = Dbi("a.asm", {{"main", 1, 2}});
  bytes[52] = static_cast<char>(0xFF);
  bytes[53] = static_cast<char>(0xFF);
  C_DbiFile file;
  ASSERT_TRUE(file.Parse(bytes));
  ASSERT_EQ(file.symbols.size(), 1u);
  EXPECT_EQ(file.symbols[0].name, "main");
  EXPECT_EQ(file.sourceName, "a.asm");
}

}  // namespace
