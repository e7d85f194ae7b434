// Any text as the wrapper's XML file "SvIDEWrap.xml": TinyXML parses it and the attribute paths resolve.
#include <string>

#include <tinyxml.h>

#include "idewrap/xml_attribute_path.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  TiXmlDocument document;
  ParseWrapperXml(document, text);
  for (const char* path : {"/HelpDocument/@Path", "/PdfDocumentIndexer/@Path", "/A/B/@C", "/@x", "bad"})
    ResolveAttributePath(document, path);
  return 0;
}
