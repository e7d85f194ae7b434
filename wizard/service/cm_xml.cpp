// CMXml over TinyXML: the element list, the tree mirror and the parse-error box.
#include "wizard/service/cm_xml.h"

#include <tinyxml.h>

#include <cstdio>

#include "platform/fs/fs.h"
#include "platform/fw/fw.h"

CMXml::~CMXml() {
  for (Element* e : m_elements) delete e;
  for (Element* e : m_owned) delete e;
  m_elements.clear();
}

int CMXml::CheckParseError(const TiXmlDocument& document, const char* url) {
  if (!document.Error()) return 0;
  // The DOM's own codes are HRESULT-style; TinyXML's error id stands in for them.
  const int code = document.ErrorId() ? document.ErrorId() : 1;
  const int line = document.ErrorRow();
  if (line >= 1) {
    char text[1024];
    std::snprintf(text, sizeof text, "Error processing XML file: %s\nError on line %d, position %d\nError (%x) text: %s",
                  url ? url : "", line, document.ErrorCol(), static_cast<unsigned>(code),
                  document.ErrorDesc() ? document.ErrorDesc() : "");
    MessageBox(nullptr, text, "Parse Error", MB_OK | MB_ICONERROR);
  }
  return code;
}

bool CMXml::Load(const char* path, CTreeCtrl* tree) {
  std::string text;
  if (!path || !pfs::ReadFileBytes(path, text)) {
    for (Element* e : m_elements) m_owned.push_back(e);
    m_elements.clear();
    return false;
  }
  return LoadText(text, tree, path);
}

bool CMXml::LoadText(const std::string& text, CTreeCtrl* tree, const char* url) {
  TiXmlDocument document;
  // Narrow text: TinyXML's UTF-8 reading steps over a lead byte's followers without looking for the
  // end, so the text is read as single-byte and a few zeros past its end keep any step inside.
  std::string padded = text;
  padded.append(8, '\0');
  document.Parse(padded.c_str(), nullptr, TIXML_ENCODING_LEGACY);
  return LoadDocument(document, tree, url);
}

bool CMXml::LoadDocument(TiXmlDocument& document, CTreeCtrl* tree, const char* url) {
  // Former elements are not deleted here; they stay owned until the object dies.
  std::vector<Element*> former;
  former.swap(m_elements);
  for (Element* e : former) m_owned.push_back(e);
  if (document.Error()) {
    CheckParseError(document, url);
    return false;
  }
  if (tree && tree->m_hWnd) tree->DeleteAllItems();
  Walk(&document, tree, nullptr);
  return true;
}

void CMXml::Walk(TiXmlNode* node, CTreeCtrl* tree, TREEITEM__* parent) {
  if (!node) return;
  std::string name, label;
  int image = 0;
  switch (node->Type()) {
    case TiXmlNode::TINYXML_ELEMENT:
      name = node->Value();
      label = name;
      image = 5;
      break;
    case TiXmlNode::TINYXML_TEXT:
      name = "#text";
      label = node->Value();
      image = 2;
      break;
    case TiXmlNode::TINYXML_DECLARATION:
      name = "xml";
      label = name;
      image = 4;
      break;
    case TiXmlNode::TINYXML_COMMENT:
      name = "#comment";
      label = node->Value();
      image = 3;
      break;
    case TiXmlNode::TINYXML_DOCUMENT:
      name = "#document";
      label = name + " - document";
      break;
    default:
      name = node->Value();
      label = name + " - unknown";
      break;
  }
  auto* element = new Element;
  element->name = name;
  HTREEITEM item = nullptr;
  if (tree && tree->m_hWnd)
    item = tree->InsertItem(label.substr(0, 260).c_str(), image, image, parent ? parent : TVI_ROOT, TVI_LAST);
  if (TiXmlElement* e = node->ToElement()) {
    for (TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
      // TinyXML keeps every attribute value as text.
      const std::string value = a->Value() ? a->Value() : "";
      element->attributes[a->Name()] = value;
      if (item) tree->InsertItem((std::string(a->Name()) + "=" + value).substr(0, 260).c_str(), 1, 1, item, TVI_LAST);
    }
  }
  if (m_pElementCallback)
    m_pElementCallback(element);
  else
    m_elements.push_back(element);
  for (TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) Walk(child, tree, item);
  if (item) tree->Expand(item, TVE_EXPAND);
}
