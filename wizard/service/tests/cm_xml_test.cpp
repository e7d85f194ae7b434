// The help file reader: the element list in document order, the tree mirror, parse errors, and
// the hints that reach the pages.
#include <gtest/gtest.h>

#include "platform/fw/fw.h"
#include "platform/msg/uihost.h"
#include "wizard/service/cm_xml.h"

namespace {

// Copies the element pointers into a fresh vector on each call. The pointers stay usable after
// that vector is gone, because the reader and not the list holds the elements, so the reader must
// outlive them.
std::vector<Element*> Elements(CMXml& xml) {
  std::vector<Element*> out;
  xml.GetElements(out);
  return out;
}

}  // namespace

TEST(HelpReader, ElementsInDocumentOrderWithTheirAttributes) {
  CMXml xml;
  // The text mixes a declaration, a comment, elements and plain text so that nodes without a tag
  // of their own also show up in the list.
  ASSERT_TRUE(xml.LoadText("<?xml version=\"1.0\"?><help><!--c--><dialog name=\"IO Settings\"><control name=\"A\" "
                           "hint=\"h\"/>text</dialog></help>",
                           nullptr));
  std::vector<std::string> names;
  for (Element* e : Elements(xml)) names.push_back(e->name);
  EXPECT_EQ(names, (std::vector<std::string>{"#document", "xml", "help", "#comment", "dialog", "control", "#text"}));
  // Counted from "#document" at 0, "control" is the sixth entry; another node ahead of it in the
  // text would shift this index.
  Element* control = Elements(xml)[5];
  EXPECT_EQ(control->attributes.at("name"), "A");
  EXPECT_EQ(control->attributes.at("hint"), "h");
}

TEST(HelpReader, AParseErrorWithALineShowsItsBox) {
  uihost::ScopedScript script;
  // The answer is queued before the load because the box opens inside LoadText.
  uihost::answer_message_box(IDOK);
  CMXml xml;
  // "</help>" arrives while "dialog" is still open. The last argument is only the name that the
  // box shows, since the text comes from memory.
  EXPECT_FALSE(xml.LoadText("<help>\n<dialog>\n</help>", nullptr, "TFWizard720.xml"));
  auto boxes = uihost::records();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Parse Error");
  EXPECT_EQ(boxes[0].icon, static_cast<UINT>(MB_ICONERROR));
  EXPECT_EQ(boxes[0].text.rfind("Error processing XML file: TFWizard720.xml\nError on line ", 0), 0u) << boxes[0].text;
  EXPECT_TRUE(Elements(xml).empty());
}

TEST(HelpReader, AMissingFileIsNotLoaded) {
  CMXml xml;
  EXPECT_FALSE(xml.Load("/nonexistent/TFWizard720.xml", nullptr));
}

TEST(HelpReader, TheTreeMirrorsTheDocument) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, WC_STATIC, "", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0));
  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), &parent, 1));
  CMXml xml;
  ASSERT_TRUE(xml.LoadText("<help><dialog name=\"x\"/></help>", &tree));
  // The document, "help", "dialog" and its attribute item.
  EXPECT_EQ(tree.GetCount(), 4u);
  // Loading into a filled tree replaces its items: 2 are the document and "a", where adding to the
  // earlier 4 would give 6.
  ASSERT_TRUE(xml.LoadText("<a/>", &tree));
  EXPECT_EQ(tree.GetCount(), 2u);
  parent.DestroyWindow();
}
