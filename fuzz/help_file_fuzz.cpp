// Any text as the wizard's help file "TFWizard720.xml": TinyXML parses it into the element list and
// the hints go to the pages of their dialogs, without a crash or a hang.
#include <string>
#include <vector>

#include "wizard/service/cm_xml.h"
#include "wizard/service/tessform_wizard_720.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  CMXml xml;
  xml.LoadText(text, nullptr, "TFWizard720.xml");
  std::vector<Element*> elements;
  xml.GetElements(elements);
  static C_TessformWizard720 wizard;  // no pages: the hints are walked and dropped
  wizard.ApplyHelpElements(elements);
  return 0;
}
