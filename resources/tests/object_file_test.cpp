// Object files of resources: the layout seen by readelf (after a header rewrite) and by an independent
// python reader, the assembler's symbol numbering and relocations, the hash table under it.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/fs/fs.h"
#include "resources/asm_class.h"
#include "resources/convert_to_file.h"
#include "resources/elf_object_file.h"
#include "resources/res_bin_file_converter.h"
#include "resources/tests/res_test_support.h"

using res_test::TempDir;

namespace {

// One resource with one range: the object of the common case.
std::string WriteHelloObject(const TempDir& dir) {
  // Ten bytes, matching the range below, whose end address is inclusive: 0 to 9.
  std::string rbf = dir.write("hello.wav.rbf", std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A", 10));
  res_test::RecordWithRanges r("/snd/hello.wav");
  r.Add("AUDIO_DATA", 0, 9);
  C_ResBinFileConverter conv(nullptr);
  std::string obj = dir.file("hello.wav.oc");
  // EXPECT instead of ASSERT, because ASSERT returns without a value and cannot stand in a
  // function that returns a string. After a failure the path is still returned and the caller's
  // read fails.
  EXPECT_EQ(conv.WriteObjectFromRbfFile(&r.record, rbf.c_str(), obj.c_str(), "K722D"), 1);
  return obj;
}

// Bytes 0-51 as a standard ELF32 relocatable header, so readelf can list the sections.
std::string AsStandardElf(const std::string& image) {
  // Changes go into the copy while the readers below look at the untouched image, so wiping the
  // header cannot spoil a value still to be read.
  std::string e = image;
  // The casts to uint8_t come before the shifts: a char of 80H or more would otherwise be
  // sign-extended and set all higher bits.
  auto u16 = [&](size_t at) { return static_cast<uint16_t>((uint8_t)image[at] | ((uint8_t)image[at + 1] << 8)); };
  auto u32 = [&](size_t at) {
    return static_cast<uint32_t>((uint8_t)image[at]) | ((uint32_t)(uint8_t)image[at + 1] << 8) |
           ((uint32_t)(uint8_t)image[at + 2] << 16) | ((uint32_t)(uint8_t)image[at + 3] << 24);
  };
  // In these object files the section table offset lies at 36 and the section count at 52; the
  // standard header wants them at 32 and 48.
  uint32_t shoff = u32(36);
  uint16_t count = u16(52);
  auto put16 = [&](size_t at, uint16_t v) {
    e[at] = (char)(v & 0xFF);
    e[at + 1] = (char)(v >> 8);
  };
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) e[at + i] = (char)((v >> (8 * i)) & 0xFF);
  };
  // Keeps the four magic bytes and clears 4 to 51, the rest of a 52-byte header. Fields not set
  // below, such as the machine, stay 0.
  std::memset(&e[4], 0, 48);
  e[4] = 1;  // 32-bit
  e[5] = 1;  // little-endian
  e[6] = 1;
  put16(16, 1);  // relocatable
  put32(20, 1);
  put32(32, shoff);
  // The header's own size, then the size of one section header; readelf needs the 40 to step
  // through the table.
  put16(40, 52);
  put16(46, 40);
  put16(48, count);
  // Section 1 is .shstrndx, the table that holds the section names.
  put16(50, 1);
  return e;
}

}  // namespace

TEST(ObjectFile, OneRangeResourceHasNineSectionsForReadelf) {
  TempDir dir;
  std::string obj = WriteHelloObject(dir);
  std::string image = testsupport::ReadFile(obj);
  ASSERT_FALSE(image.empty());
  std::string copy = dir.write("hello.elf", AsStandardElf(image));
  std::string out;
  int rc = res_test::Run({"readelf", "-a", "-W", copy}, &out);
  // A negative result is taken to mean that the program could not be run, so the test is skipped
  // and not failed.
  if (rc < 0) GTEST_SKIP() << "readelf not installed";
  // The eight names below and the null section at index 0 make nine. That puts CODE at 4 and
  // AUDIO_DATA at 7, the indexes the symbol lines show.
  EXPECT_NE(out.find("Number of section headers:         9"), std::string::npos) << out;
  for (const char* name : {".shstrndx", ".strtab", ".symtab", "CODE", "DATA", "PAGE0", "AUDIO_DATA", ".filestrtab"})
    EXPECT_NE(out.find(name), std::string::npos) << name;
  // Symbols: CHIPBODY absolute, section names of type 3 (SECTION), the resource labels global.
  EXPECT_NE(out.find("LOCAL  DEFAULT  ABS CHIPBODY"), std::string::npos) << out;
  EXPECT_NE(out.find("SECTION LOCAL  DEFAULT    4 CODE"), std::string::npos) << out;
  EXPECT_NE(out.find("SECTION LOCAL  DEFAULT    7 AUDIO_DATA"), std::string::npos) << out;
  EXPECT_NE(out.find("NOTYPE  GLOBAL DEFAULT    7 _HELLO.WAV"), std::string::npos) << out;
  EXPECT_NE(out.find("NOTYPE  GLOBAL DEFAULT    7 _END_HELLO.WAV"), std::string::npos) << out;
  EXPECT_NE(out.find("NOTYPE  GLOBAL DEFAULT    7 _HELLO.WAV_@USERPLAY"), std::string::npos) << out;
}

TEST(ObjectFile, IndependentReaderChecksHeaderAndSectionHeaders) {
  if (!res_test::HavePython()) GTEST_SKIP() << "python3 not installed";
  TempDir dir;
  std::string obj = WriteHelloObject(dir);
  std::string out;
  ASSERT_EQ(res_test::Run({"/usr/bin/python3", res_test::Script("check_object.py"), obj}, &out), 0) << out;
  // Sizes can be worked out by hand. The section names with their terminators and a leading zero
  // byte take 66 bytes; nine symbols of 16 bytes take 144. The .filestrtab size is the object path
  // plus 3: a leading zero, one character more for .app than for .oc, and a terminator.
  for (const std::string& line :
       {std::string("1 .shstrndx 3 2 66\n"), std::string("3 .symtab 2 2 144\n"), std::string("4 CODE 1 0 0\n"),
        std::string("5 DATA 1 0 0\n"), std::string("6 PAGE0 1 0 0\n"), std::string("7 AUDIO_DATA 1 2 10\n"),
        "8 .filestrtab 3 2 " + std::to_string(obj.size() + 3) + "\n", std::string("module 0\n")})
    EXPECT_NE(out.find(line), std::string::npos) << line << out;
  // No size is given here, because the symbol strings hold the object path, whose length changes
  // with the temporary folder.
  EXPECT_NE(out.find("2 .strtab 3 2 "), std::string::npos) << out;
}

TEST(ObjectFile, SymbolTableNumbersLocalsBeforeGlobals) {
  TempDir dir;
  S_ObjImage img;
  ASSERT_TRUE(ReadObjectImage(testsupport::ReadFile(WriteHelloObject(dir)), img));
  // Locals: CHIPBODY, CODE, DATA, PAGE0, AUDIO_DATA; globals: the three labels. n = 7, G = 3.
  ASSERT_EQ(img.symbols.size(), 9u);
  // Entry 0 is the null symbol, 1 to 5 are the locals and 6 to 8 the labels. ELF requires locals
  // first, and this index is where readers split the table.
  EXPECT_EQ(img.firstGlobal, 6u);
  // Starts at 1 to pass over the null symbol, which has no name to check.
  for (size_t i = 1; i < img.symbols.size(); ++i) {
    const S_ObjSymbol& s = img.symbols[i];
    bool global = i >= img.firstGlobal;
    if (s.name == "CHIPBODY") {
      // The high four bits of info are the binding and the low four the type: 00H is local without
      // a type, 10H global without a type, 03H a local section symbol.
      EXPECT_EQ(s.info, 0x00);
      EXPECT_EQ(s.section, kElfAbsoluteSection);
    } else if (global) {
      EXPECT_EQ(s.info, 0x10) << s.name;
      EXPECT_EQ(s.section, 7) << s.name;
    } else {
      EXPECT_EQ(s.info, 0x03) << s.name;
    }
  }
  const S_ObjSection& last = img.sections.back();
  EXPECT_EQ(last.name, ".filestrtab");
  EXPECT_NE(last.contents.find("hello.wav.app"), std::string::npos);
}

TEST(ObjectFile, ExternalAddressBytesGetExpressionsAndRelocations) {
  TempDir dir;
  std::string path = dir.file("table.oc");
  {
    C_ConvertToObjFile w(path.c_str(), 0);
    // The name must be known before an address byte refers to it; _UNKNOWN below is refused for
    // lack of this step.
    ASSERT_EQ(w.AddExtern("_HELLO.WAV"), 1);
    ASSERT_EQ(w.AddSection("EVP_ADDR_TABLE"), 1);
    ASSERT_EQ(w.WriteAddressByte("", "_HELLO.WAV", 0, 0), 1);
    ASSERT_EQ(w.WriteAddressByte("", "_HELLO.WAV", 1, 1), 1);
    ASSERT_EQ(w.AddSection("SECOND"), 1);
    ASSERT_EQ(w.WriteAddressByte("", "_HELLO.WAV", 2, 0), 1);
    // A refused byte answers 0 but does not spoil the writer: Finish still succeeds afterwards.
    EXPECT_EQ(w.WriteAddressByte("", "_UNKNOWN", 0, 1), 0);
    ASSERT_EQ(w.Finish(), 1);
  }
  S_ObjImage img;
  ASSERT_TRUE(ReadObjectImage(testsupport::ReadFile(path), img));
  std::vector<std::string> names;
  for (const auto& s : img.sections) names.push_back(s.name);
  // Stops the test here if sections are missing, since the fixed indexes below would read past the
  // end.
  ASSERT_GE(names.size(), 12u);
  // null, 3 tables, CODE DATA PAGE0 EVP_ADDR_TABLE SECOND, .exprtab, .relxeb, .relxeb1, .filestrtab
  EXPECT_EQ(names[9], ".exprtab");
  EXPECT_EQ(names[10], ".relxeb");
  EXPECT_EQ(names[11], ".relxeb1");
  // The info field of a relocation section names the section it patches, 7 for EVP_ADDR_TABLE and
  // 8 for SECOND; link points to the expression table at 9.
  EXPECT_EQ(img.sections[10].header.info, 7u);
  EXPECT_EQ(img.sections[11].header.info, 8u);
  EXPECT_EQ(img.sections[10].header.link, 9u);
  const std::string& expr = img.sections[9].contents;
  // An entry has 8 bytes. Part 0 needs three entries, parts 1 and 2 need five each, so 13 entries
  // in all; the refused byte adds none.
  ASSERT_EQ(expr.size(), (3 + 5 + 5) * 8u);
  // Copies the four bytes out, because the offset in the string need not be aligned for a direct
  // read. The value is read in the host's byte order.
  auto word = [&](const std::string& b, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
  };
  // The external's index in the written symbol table is the last global.
  uint32_t ext = 0;
  for (size_t i = 0; i < img.symbols.size(); ++i)
    if (img.symbols[i].name == "_HELLO.WAV") ext = static_cast<uint32_t>(i);
  // Section index 0 marks a symbol as undefined in this object, to be supplied by another one.
  EXPECT_EQ(img.symbols[ext].section, 0);
  const uint32_t low[] = {12, 0, 13, ext, 1, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(word(expr, 4 * i), low[i]) << i;
  // The second expression starts at byte 24, after three entries of 8 bytes. It repeats the pairs
  // of the first and adds two more.
  const uint32_t high[] = {12, 0, 13, ext, 1, 0, 12, 8, 14, 0};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(word(expr, 24 + 4 * i), high[i]) << i;
  const std::string& rel = img.sections[10].contents;
  // Two records of 20 bytes, one for each address byte that was written to the first section;
  // SECOND has its own relocation section.
  ASSERT_EQ(rel.size(), 40u);
  EXPECT_EQ(word(rel, 20), 1u);             // offset of the second byte
  EXPECT_EQ((uint8_t)rel[20 + 10], 7);      // one-byte field
  // The first expression took entries 0 to 2, so the second runs from 3 to 7, with the last one
  // included.
  EXPECT_EQ(word(rel, 20 + 12), 3u);        // first entry of the second expression
  EXPECT_EQ(word(rel, 20 + 16), 7u);        // its last entry
  // The address bytes hold 0 (four bytes in the table section: the failed one still appended).
  EXPECT_EQ(img.sections[7].contents, std::string("\0\0", 2));
}

TEST(ElfWriterClasses, EachAppendIsOneEntryAtTheOffsetItLanded) {
  auto word = [](const std::string& b, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
  };
  C_ElfExpr expr;
  // AddEntry answers the number of the entry, whereas AddRecord below answers a byte offset; the
  // two must not be mixed up.
  EXPECT_EQ(expr.AddEntry(12, 0), 0u);
  EXPECT_EQ(expr.AddEntry(13, 5), 1u);
  EXPECT_EQ(expr.EntryCount(), 2u);
  // Second entry at byte 8, its operand 4 bytes further on.
  EXPECT_EQ(word(expr.GetContents(), 12), 5u);

  C_ElfRelxe rel(3);
  EXPECT_EQ(rel.GetDataSection(), 3);
  EXPECT_EQ(rel.AddRecord(9, 7, 0, 2), 0u);
  EXPECT_EQ(rel.AddRecord(10, 15, 3, 7), kElfRelxeSize);
  const std::string r = rel.GetContents();
  ASSERT_EQ(r.size(), 2 * kElfRelxeSize);
  EXPECT_EQ(word(r, 20), 10u);
  EXPECT_EQ(word(r, 24), 0u);
  // Bytes 10 and 11 of the second record, put together low byte first: 20 + 10 = 30.
  EXPECT_EQ(static_cast<uint8_t>(r[30]) | static_cast<uint8_t>(r[31]) << 8, 15);
  EXPECT_EQ(word(r, 32), 3u);
  EXPECT_EQ(word(r, 36), 7u);

  C_ElfSrcLine lines(1);
  EXPECT_EQ(lines.GetDataSection(), 1);
  EXPECT_EQ(lines.EntryCount(), 0u);

  // Two locals, one global: entry 0, locals 1-2, CHIPBODY 3, the global 4.
  C_ElfSym sym;
  sym.Start("/o/a.oc", 2, 1);
  EXPECT_EQ(sym.GetEntryTotal(), 5u);
  EXPECT_EQ(sym.GetFirstGlobal(), 4);
  // Entries may be written by number in any order; 1 and 2 are left unwritten here and still keep
  // their place.
  EXPECT_TRUE(sym.WriteSymbol(3, "CHIPBODY", 0, 0, 0, kElfAbsoluteSection));
  EXPECT_TRUE(sym.WriteSymbol(4, "_A", 6, 0, 0, 7));
  // Entry 0 is reserved and 5 lies past the last of the five entries. Both are refused before
  // their name is stored, as the string table below has no "x".
  EXPECT_FALSE(sym.WriteSymbol(0, "x", 0, 0, 0, 0));
  EXPECT_FALSE(sym.WriteSymbol(5, "x", 0, 0, 0, 0));
  const std::string e = sym.GetContents();
  ASSERT_EQ(e.size(), 5 * kElfSymbolSize);
  // Entry 3 lies below the first global and is local; entry 4 is global, so its high four bits are
  // 1.
  EXPECT_EQ(static_cast<uint8_t>(e[3 * kElfSymbolSize + 12]), 0x00);
  EXPECT_EQ(static_cast<uint8_t>(e[4 * kElfSymbolSize + 12]), 0x10);
  EXPECT_EQ(word(e, 4 * kElfSymbolSize + 4), 6u);
  // The string table holds the path first, then the names in the order written.
  const std::string strings = sym.Strings().GetContents();
  // The length must be given, or the literal would end at its first zero byte. 1 + 8 + 9 + 3 = 21
  // bytes, so "_A" starts at 18, the name offset checked next.
  EXPECT_EQ(strings, std::string("\0/o/a.oc\0CHIPBODY\0_A\0", 21));
  EXPECT_EQ(word(e, 4 * kElfSymbolSize), 18u);

  // Contents that grow past a block keep their earlier bytes in place.
  C_ElfBase data;
  std::string first(1000, 'a'), second(100, 'b');
  EXPECT_EQ(data.Append(first.data(), first.size()), 0u);
  EXPECT_EQ(data.Append(second.data(), second.size()), 1000u);
  EXPECT_EQ(data.GetContents(), first + second);
  // Counts the calls of Append, not the bytes.
  EXPECT_EQ(data.EntryCount(), 2u);
}

TEST(ObjectFile, SectionTableOffsetIsAtTheEnd) {
  TempDir dir;
  std::string image = testsupport::ReadFile(WriteHelloObject(dir));
  uint32_t shoff = 0;
  uint16_t count = 0;
  std::memcpy(&shoff, image.data() + 36, 4);
  std::memcpy(&count, image.data() + 52, 2);
  // Nothing may follow the section table: with nine sections it starts 360 bytes before the end of
  // the file.
  EXPECT_EQ(shoff, image.size() - 40u * count);
}

TEST(ObjectFile, DoubleByteSymbolNamesKeepAllTheirBytes) {
  C_ResBinAssembler a;
  // The second byte of a double-byte character can have the value of an ASCII letter, such as 65H.
  // Changing case byte by byte would damage such a name.
  ASSERT_EQ(a.DefineLabel("_\x83\x65\x83\x58\x83\x67", true), 1);
  std::string image = a.BuildObjectImage("x.oc", "x.app", 0);
  S_ObjImage img;
  ASSERT_TRUE(ReadObjectImage(image, img));
  bool found = false;
  for (const auto& s : img.symbols) found |= s.name == "_\x83\x65\x83\x58\x83\x67";
  EXPECT_TRUE(found);
}

TEST(ResBinAssembler, RedefinedLabelKeepsOneSymbolWithTheLaterValue) {
  C_ResBinAssembler a;
  // A new assembler already holds symbols of its own, so the test compares with this count and not
  // with a fixed number.
  int before = a.SymbolCount();
  a.DefineLabel("L", true);
  a.AppendBytes("abc", 3);
  a.DefineLabel("L", false);
  EXPECT_EQ(a.SymbolCount(), before + 1);
  // The second definition comes after three bytes and replaces both value and kind. As the label
  // is now local, the global count must fall back to 0.
  EXPECT_EQ(a.Find("L")->value, 3u);
  EXPECT_EQ(a.Find("L")->kind, kSymLocalLabel);
  EXPECT_EQ(a.GlobalCount(), 0);
}

// The assembler's own state: symbols belong to the current section, the counts follow their kinds and the
// numbering puts locals before globals.
TEST(AsmClass, DefinesCountsAndNumbersSymbols) {
  C_AsmClass a;
  // No name and no current section yet: nothing is defined and the answer is null.
  EXPECT_EQ(a.DefineSymbol(nullptr, kSymLocalLabel, 0), nullptr);
  C_UserSection* code = nullptr;
  ASSERT_TRUE(a.NewSection("CODE", &code));
  // Set by hand because DefineSymbol files a symbol under the current section.
  a.m_current = code;
  C_Symbol* local = a.DefineSymbol("here", kSymLocalLabel, 4);
  C_Symbol* global = a.DefineSymbol("voice", kSymPublicLabel, 8);
  C_Symbol* ext = a.DefineSymbol("elsewhere", kSymExtern, 0);
  ASSERT_TRUE(local && global && ext);
  EXPECT_EQ(local->section, code->dataSection);
  // A known name gives back the same object with the new value, so pointers to it held elsewhere
  // remain good.
  EXPECT_EQ(a.DefineSymbol("here", kSymLocalLabel, 12), local);
  EXPECT_EQ(local->value, 12u);
  EXPECT_EQ(a.m_symbolCount, 4);  // the section name, two labels, the external
  // An external counts as global, just like the public label.
  EXPECT_EQ(a.m_globalCount, 2);
  a.NumberSymbols();
  // Two local symbols and the CHIPBODY entry share 1 to 3, the globals 4 and 5. The order inside a
  // group is left open, so only the bounds are checked.
  for (C_Symbol* s : {local, a.FindSymbol("CODE")}) EXPECT_TRUE(s->index >= 1 && s->index <= 3) << s->name;
  for (C_Symbol* s : {global, ext}) EXPECT_TRUE(s->index >= 4 && s->index <= 5) << s->name;
  EXPECT_NE(global->index, ext->index);
  a.Reset();
  EXPECT_EQ(a.FindSymbol("here"), nullptr);
  EXPECT_EQ(a.m_symbolCount, 0);
}

TEST(ResBinAssembler, SelectingASectionAgainContinuesItsData) {
  C_ResBinAssembler a;
  a.SelectSection("S1");
  a.AppendBytes("12345", 5);
  a.SelectSection("S2");
  a.AppendBytes("1", 1);
  a.SelectSection("S1");
  a.DefineLabel("AT", true);
  // Continues after the five bytes written first; the byte in S2 does not count, and returning to
  // S1 does not start again at 0.
  EXPECT_EQ(a.Find("AT")->value, 5u);
}

TEST(ConvertToObjFile, EquateLines) {
  struct Case {
    const char* line;
    int result;
    const char* name;
    uint32_t value;
  } cases[] = {
      {"NAME EQU 10H", 1, "NAME", 16},
      {"  \tNAME EQU 0x20", 1, "NAME", 32},
      {"BITS EQU 101b", 1, "BITS", 5},
      // Blanks before EQU are not part of the name.
      {"NAME  EQU 5", 1, "NAME", 5},
      // The letters EQU inside a name do not end it.
      {"FREQUENCY EQU 5", 1, "FREQUENCY", 5},
      {"name equ 7", 1, "name", 7},
      {"NAME EQU five", 0, nullptr, 0},
      {"NAMEEQU5", 0, nullptr, 0},
      {"EQU 5", 0, nullptr, 0},
  };
  for (const Case& c : cases) {
    // A new writer for each line, so a name from an earlier case cannot be found by mistake. The
    // path is never opened, because Finish is not called.
    C_ConvertToObjFile w("/nonexistent/x.oc", 0);
    EXPECT_EQ(w.AddLine(c.line), c.result) << c.line;
    // Lines that were refused define nothing, so there is no symbol to look at.
    if (!c.name) continue;
    C_Symbol* s = w.Assembler().Find(c.name);
    ASSERT_NE(s, nullptr) << c.line;
    EXPECT_EQ(s->value, c.value) << c.line;
    EXPECT_EQ(s->kind, kSymPublicEqu) << c.line;
  }
}

TEST(ConvertToAsmFile, DataLinesOfAtMostEightValuesWithFill) {
  struct Case {
    size_t count, total;
    const char* text;
  } cases[] = {
      {10, 12, "    DB      01H, 02H, 03H, 04H, 05H, 06H, 07H, 08H\r\n    DB      09H, 0AH, FFH, FFH\r\n"},
      {0, 3, "    DB      FFH, FFH, FFH\r\n"},
      {16, 16,
       "    DB      01H, 02H, 03H, 04H, 05H, 06H, 07H, 08H\r\n    DB      09H, 0AH, 0BH, 0CH, 0DH, 0EH, 0FH, 10H\r\n"},
      {0, 0, ""},
  };
  uint8_t bytes[16];
  // Values 1 to 16, so a fill byte of FFH cannot be mistaken for data.
  for (int i = 0; i < 16; ++i) bytes[i] = static_cast<uint8_t>(i + 1);
  for (const Case& c : cases) {
    TempDir dir;
    std::string path = dir.file("out.app");
    C_ConvertToAsmFile w(path.c_str());
    // The fill is total minus count and continues the running line: 10 of 12 gives a line of
    // eight, then 09H, 0AH and two FFH.
    ASSERT_EQ(w.WriteData(bytes, c.count, c.total), 1);
    ASSERT_EQ(w.Finish(), 1);
    EXPECT_EQ(testsupport::ReadFile(path), c.text) << c.count << "/" << c.total;
  }
}

TEST(ConvertToAsmFile, AddressBytesNameTheirOperator) {
  TempDir dir;
  std::string path = dir.file("out.app");
  C_ConvertToAsmFile w(path.c_str());
  // Parts 0 to 2 have an operator of their own and part 3 has none. The first argument does not
  // show up in the text.
  for (int part = 0; part < 4; ++part) w.WriteAddressByte("ref", "_HI.WAV", part, 0);
  ASSERT_EQ(w.Finish(), 1);
  EXPECT_EQ(testsupport::ReadFile(path),
            "    DB      .LOW.\t_HI.WAV\r\n    DB      .HIGH.\t_HI.WAV\r\n    DB      .HIGH8.\t_HI.WAV\r\n"
            "    DB      \t_HI.WAV\r\n");
}

TEST(ConvertToAsmFile, UnfinishedWriterLeavesNoFile) {
  TempDir dir;
  std::string path = dir.file("out.app");
  {
    // The writer goes out of scope without Finish, so the label it has gathered must be dropped
    // and not written.
    C_ConvertToAsmFile w(path.c_str());
    w.AddLabel("X");
  }
  EXPECT_FALSE(pfs::FileExists(path));
}
