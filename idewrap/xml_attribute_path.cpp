// ResolveAttributePath: "/A/B/@C" over a TinyXML document.
#include "idewrap/xml_attribute_path.h"

#include <vector>

#include <tinyxml.h>

namespace {

// An expression is cut into element names and a final attribute name, which a depth-first search
// then follows down from the document node. When a branch lacks a later step or the attribute,
// Walk goes on to the next sibling of the same name. The pointer it returns belongs to the
// document, so ResolveAttributePath copies the text.
const char* Walk(const TiXmlNode* parent, const std::vector<std::string>& steps, size_t at, const std::string& attribute) {
  for (const TiXmlElement* e = parent->FirstChildElement(steps[at].c_str()); e;
       e = e->NextSiblingElement(steps[at].c_str())) {
    if (at + 1 == steps.size()) {
      if (const char* v = e->Attribute(attribute.c_str())) return v;
      continue;
    }
    if (const char* v = Walk(e, steps, at + 1, attribute)) return v;
  }
  return nullptr;
}

}  // namespace

bool ParseWrapperXml(TiXmlDocument& document, const std::string& text) {
  document.Clear();
  document.Parse(text.c_str(), nullptr, TIXML_ENCODING_LEGACY);
  return !document.Error();
}

std::string ResolveAttributePath(const TiXmlDocument& document, const std::string& expression) {
  if (expression.size() < 2 || expression[0] != '/') return "";
  size_t at = expression.rfind("/@");
  if (at == std::string::npos || at == 0 || at + 2 >= expression.size()) return "";
  std::string attribute = expression.substr(at + 2);
  std::vector<std::string> steps;
  size_t b = 1;
  // For "/A/B/@C", at is 4: the loop takes "A", then "B", and stops with b at 5. An empty step, as
  // in "//", rejects the expression.
  while (b <= at) {
    size_t e = expression.find('/', b);
    if (e == std::string::npos || e > at) e = at;
    if (e == b) return "";
    steps.push_back(expression.substr(b, e - b));
    b = e + 1;
  }
  if (steps.empty()) return "";
  const char* v = Walk(&document, steps, 0, attribute);
  return v ? v : "";
}
