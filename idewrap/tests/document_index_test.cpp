// The document index: ids in decimal and hexadecimal, lookups, tag searches, incomplete indices.
#include <gtest/gtest.h>

#include "idewrap/document_index.h"
#include "idewrap/tests/wrap_test_support.h"
#include "platform/sys/console.h"

namespace {
std::string Fixture() { return TempFolder::Read(std::string(TOOLSET_SOURCE_DIR) + "/idewrap/tests/testdata/Docs/index.json"); }
}  // namespace

TEST(DocumentIndex, MapsFromTheFixture) {
  C_DocumentIndex index;
  // Ends the test on failure, because the at() calls below throw when an entry is missing.
  ASSERT_EQ(index.LoadText(Fixture(), "\\d\\Docs\\"), 1);
  EXPECT_EQ(index.FileMap().size(), 4u);
  EXPECT_EQ(index.FileMap().at(0).second, "\\d\\Docs\\zero.pdf");
  // The base folder is \d\Docs\, yet this path lies in \d\Other\: a file of the index may sit
  // outside the base.
  EXPECT_EQ(index.FileMap().at(3).second, "\\d\\Other\\notes.pdf");
  // "0x10" and "16" are one id; "16" sorts later and is kept.
  EXPECT_EQ(index.TagMap().at(16), std::make_pair(2, std::string("chips")));
  EXPECT_EQ(index.TagMap().at(255).second, "hex");
  EXPECT_EQ(index.TagMap().at(7).second, "");
  // Elements that are no whole number in range are left out; another kind of value gives an empty list.
  EXPECT_EQ(index.NameMap().at("Tim"), (std::vector<uint32_t>{0, 1, 99}));
  EXPECT_TRUE(index.NameMap().at("Other").empty());

  // The dashes show whether Lookup writes an output at all. After kTagOnly the path is still a
  // dash, so a path is there to use only after kFound.
  std::string tag = "-", path = "-";
  EXPECT_EQ(index.Lookup(16, &tag, &path), C_DocumentIndex::kFound);
  EXPECT_EQ(path, "\\d\\Docs\\sub\\chip.pdf");
  tag = path = "-";
  EXPECT_EQ(index.Lookup(5, &tag, &path), C_DocumentIndex::kTagOnly);
  EXPECT_EQ(tag, "orphan");
  EXPECT_EQ(path, "-");
  EXPECT_EQ(index.Lookup(6, &tag, &path), C_DocumentIndex::kNotFound);

  // The search ignores case. Comparing whole vectors also pins the order, which is not that of the
  // file numbers: file 2 (chip.pdf) comes before file 0 (zero.pdf).
  EXPECT_EQ(index.FindFiles("tIm"), (std::vector<std::string>{"\\d\\Docs\\sub\\chip.pdf", "\\d\\Other\\notes.pdf",
                                                              "\\d\\Docs\\zero.pdf", "\\d\\Docs\\manual.pdf"}));
  // Empty or null text finds nothing instead of matching every entry.
  EXPECT_TRUE(index.FindFiles("").empty());
  EXPECT_TRUE(index.FindFiles(nullptr).empty());
  EXPECT_TRUE(index.FindFiles("zz").empty());
}

TEST(DocumentIndex, IdsAndBadInput) {
  struct Case {
    const char* text;
    // The prefix may be 0x or 0X, and reading stops at the first character that is no digit, so
    // "12ab" gives 12. Text without usable digits gives 0, which a caller cannot tell from a real
    // id 0.
    uint32_t id;
  } ids[] = {{"0x1F", 31}, {"0X1f", 31}, {"12", 12}, {"12ab", 12}, {"0xZ", 0}, {"", 0}, {"abc", 0}, {"0x", 0}};
  for (const Case& c : ids) EXPECT_EQ(C_DocumentIndex::ParseId(c.text), c.id) << c.text;
  // The first two texts are no complete JSON and the third has the wrong root. The others parse,
  // but a part is empty or its entries have the wrong type, and that fails the load as well.
  const char* incomplete[] = {"", "{", "[1,2]", "{\"file_index\": [], \"id_to_file_tag\": {}, \"tag_from_file\": {}}",
                              "{\"file_index\": [{\"index\": 1, \"name\": \"a\"}], \"id_to_file_tag\": {\"1\": {\"f\": 1}},"
                              " \"tag_from_file\": {}}",
                              "{\"file_index\": [{\"index\": \"x\"}], \"id_to_file_tag\": {\"1\": 5}, \"tag_from_file\": {\"a\": {}}}"};
  for (const char* text : incomplete) {
    C_DocumentIndex index;
    EXPECT_EQ(index.LoadText(text, "\\"), 0) << text;
    // A failed load still counts as started.
    EXPECT_TRUE(index.LoadStarted());
  }
  C_DocumentIndex missing;
  EXPECT_EQ(missing.Load("/no/such/index.json"), 0);
  EXPECT_TRUE(missing.LoadStarted());
  // A file that cannot be read gives 0 too, but is not reported as incomplete.
  EXPECT_FALSE(missing.LoadIncomplete());
  // 251 and 24 characters together pass the 260 of MAX_PATH, though neither does alone. The result
  // is empty, not a shortened path.
  EXPECT_EQ(C_DocumentIndex::CombinePath("\\" + std::string(250, 'a'), "bbbbbbbbbbbbbbbbbbbb.pdf"), "");
}

// The reader throws past its nesting limit; the throw once ended the program.
TEST(DocumentIndex, DamagedTextIsRefusedWithAMessage) {
  std::vector<std::string> said;
  sys::SetDebugOutputSink([&](const std::string& text) { said.push_back(text); });
  // The second text is well-formed JSON, 3000 brackets opened and closed, so only its depth can
  // make it a parse error.
  const std::string texts[] = {std::string(5000, '['),
                               "{\"file_index\": " + std::string(3000, '[') + std::string(3000, ']') + "}",
                               "{\"file_index\": [1,", "\xff\xfe{"};
  for (const std::string& text : texts) {
    C_DocumentIndex index;
    // Emptied for each text, so that the size check below means exactly one message per refusal.
    said.clear();
    EXPECT_EQ(index.LoadText(text, "\\"), 0) << text.substr(0, 20);
    EXPECT_FALSE(index.ParseError().empty()) << text.substr(0, 20);
    ASSERT_EQ(said.size(), 1u) << text.substr(0, 20);
    EXPECT_NE(said[0].find("Document index refused"), std::string::npos);
  }
  // The sink captures said by reference and must not outlive it.
  sys::SetDebugOutputSink(nullptr);
  C_DocumentIndex good;
  EXPECT_EQ(good.LoadText(Fixture(), "\\d\\Docs\\"), 1);
  EXPECT_TRUE(good.ParseError().empty());
}

#include <tinyxml.h>

#include "idewrap/xml_attribute_path.h"

TEST(WrapperXml, TwoTopLevelElementsAndTheAttributePaths) {
  TiXmlDocument doc;
  ASSERT_TRUE(ParseWrapperXml(doc, TempFolder::Read(std::string(TOOLSET_SOURCE_DIR) + "/idewrap/tests/testdata/SvIDEWrap.xml")));
  EXPECT_EQ(ResolveAttributePath(doc, "/HelpDocument/@Path"), "Docs\\Help.pdf");
  EXPECT_EQ(ResolveAttributePath(doc, "/PdfDocumentIndexer/@Path"), "Docs/index.json");
  TiXmlDocument nested;
  ASSERT_TRUE(ParseWrapperXml(nested, "<A><B/><B C=\"second\"/></A><A><B C=\"third\"/></A>"));
  struct Case {
    const char* path;
    // The first B has no C, so the search goes on to its sibling and yields "second"; the later A
    // is not reached. A path needs the leading slash, an element and a final @ attribute,
    // otherwise the value is empty.
    const char* value;
  } cases[] = {{"/A/B/@C", "second"}, {"/A/@C", ""}, {"/B/@C", ""}, {"A/B/@C", ""}, {"/A/B", ""}, {"/@C", ""}, {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(ResolveAttributePath(nested, c.path), c.value) << c.path;
  // Stray UTF-8 lead bytes once made the parser read past the text (found by the fuzz entry point).
  TiXmlDocument stray;
  // The result is left unchecked, since returning at all is the point here.
  ParseWrapperXml(stray, TempFolder::Read(std::string(TOOLSET_SOURCE_DIR) + "/fuzz/corpus/wrapper_xml/utf8_lead_bytes.xml"));
  EXPECT_FALSE(ParseWrapperXml(stray, "<A B=\"x\""));
}
