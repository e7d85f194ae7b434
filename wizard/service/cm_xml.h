// CMXml: reads an XML file into a flat list of Element records in document order (a node before
// its children), and can mirror the document into a tree-view control.
#pragma once

#include <map>
#include <string>
#include <vector>

class CTreeCtrl;
class TiXmlNode;
class TiXmlDocument;
struct TREEITEM__;

struct Element {
  std::string name;
  std::map<std::string, std::string> attributes;
};

class CMXml {
 public:
  CMXml() = default;
  virtual ~CMXml();
  CMXml(const CMXml&) = delete;
  CMXml& operator=(const CMXml&) = delete;

  // True when the document was loaded; the tree, when given, is emptied and filled.
  bool Load(const char* path, CTreeCtrl* tree);
  // The same from a text in memory (the file reader's work).
  bool LoadText(const std::string& text, CTreeCtrl* tree, const char* url = "");
  // The element pointers; the elements stay owned by this object.
  void GetElements(std::vector<Element*>& out) const { out = m_elements; }
  // The document's parse error code (0 when it parsed), after reporting a nonzero one.
  static int CheckParseError(const TiXmlDocument& document, const char* url);

  void (*m_pElementCallback)(Element*) = nullptr;

 private:
  void Walk(TiXmlNode* node, CTreeCtrl* tree, TREEITEM__* parent);
  bool LoadDocument(TiXmlDocument& document, CTreeCtrl* tree, const char* url);

  std::vector<Element*> m_elements;
  // Elements of earlier loads: no longer listed, freed with the object.
  std::vector<Element*> m_owned;
};
