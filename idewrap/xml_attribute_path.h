// The attribute paths of the wrapper's XML file ("/HelpDocument/@Path"): absolute element steps and a
// final attribute, resolved over a TinyXML document (which, unlike stricter parsers, takes a file with
// several top-level elements).
#pragma once

#include <string>

class TiXmlDocument;

// Parses the wrapper's XML text as narrow text of the active code page (TinyXML's legacy encoding):
// its UTF-8 stepping can run past the end of a text with stray lead bytes. False on a parse error.
bool ParseWrapperXml(TiXmlDocument& document, const std::string& text);

// The attribute's value at the first element (in document order) that the steps reach; empty when
// nothing matches or the expression is not of that form.
std::string ResolveAttributePath(const TiXmlDocument& document, const std::string& expression);
