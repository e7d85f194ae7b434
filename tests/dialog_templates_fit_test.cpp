// Every dialog template of the tool set, as the module that ships it holds it: made hidden with a procedure
// that does nothing, so the layout is the template's own (dialog units from its font), every text of its
// statics, buttons, check boxes, radio buttons and group boxes fits its rectangle, the controls the
// template hides at first as well as the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "lumetra/app/lumetra_resource.h"
#include "lumetra/ui/lumetra_view_resources.h"
#include "platform/fw/win_app.h"
#include "platform/module/module.h"
#include "platform/module/resources.h"
#include "platform/ui/dialog.h"
#include "platform/ui/text_fit.h"
#include "platform/ui/window.h"
#include "tests/support/text_list.h"

namespace {

struct Walked {
  int templates = 0;
  std::vector<std::string> faults;  // "module template id (caption): fault"
};

// Creates every RT_DIALOG template of the module and measures its texts.
Walked WalkModule(const std::string& name, HMODULE module) {
  Walked w;
  // A child template (a page) lives in a window of its own kind of owner; a plain hidden popup will do.
  HWND host = ui::create_window(WC_STATIC, "", WS_POPUP, RECT{0, 0, 1200, 900}, nullptr, 0);
  for (UINT id : sys::ResourceIds(module, RT_DIALOG)) {
    ++w.templates;
    const std::string where = name + " template " + std::to_string(id);
    const ui::DialogTemplate* found = ui::find_dialog(module, id);
    if (!found) {
      w.faults.push_back(where + ": the resource is not a dialog template");
      continue;
    }
    ui::DialogTemplate tmpl = *found;
    tmpl.style &= ~WS_VISIBLE;
    // A control hidden at first is shown by the program later: its text must fit as well.
    for (ui::DialogItem& item : tmpl.items) item.hidden = false;
    const std::string named = where + " (\"" + (tmpl.caption ? tmpl.caption : "") + "\")";
    std::string unknown;
    for (const ui::DialogItem& item : tmpl.items) {
      WNDCLASS wc{};
      if (!GetClassInfo(nullptr, item.kind ? item.kind : "", &wc))
        unknown += " " + std::to_string(item.id) + " \"" + (item.kind ? item.kind : "") + "\"";
    }
    if (!unknown.empty()) {
      w.faults.push_back(named + ": controls of classes nobody registered:" + unknown);
      continue;
    }
    HWND dlg = ui::create_dialog(
        tmpl, (tmpl.style & WS_CHILD) ? host : nullptr, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    if (!dlg) {
      w.faults.push_back(named + ": cannot be created");
      continue;
    }
    for (const std::string& fault : ui::text_fit_faults(dlg)) w.faults.push_back(named + ": " + fault);
    DestroyWindow(dlg);
  }
  DestroyWindow(host);
  return w;
}

std::string Listed(const Walked& w) {
  std::string out;
  for (const std::string& f : w.faults) out += "\n  " + f;
  return out;
}

// The walk names every template it cannot measure: a resource that is no template, a control of a class
// nobody registered, and a cut text, of a shown control or of one the template hides, each with its
// module and id.
TEST(EveryDialogTemplate, TheWalkNamesWhatItCannotMeasure) {
  static const char kNotATemplate[] = "not a template";
  static const ui::DialogTemplate kUnknownClass{
      701, "Unknown", "MS Shell Dlg", 8, 0, 0, 100, 40, WS_POPUP, 0, {{10, "NoSuchClass", "", 4, 4, 40, 12}}};
  static const ui::DialogTemplate kCut{702,
                                       "Cut",
                                       "MS Shell Dlg",
                                       8,
                                       0,
                                       0,
                                       100,
                                       40,
                                       WS_POPUP | WS_VISIBLE,
                                       0,
                                       {{11, WC_STATIC, "Unbreakable", 4, 4, 20, 8},
                                        {12, WC_BUTTON, "Shown later", 4, 20, 20, 14, 0, 0, true}}};
  static const char kOwner = 0;
  HMODULE fake = reinterpret_cast<HMODULE>(const_cast<char*>(&kOwner));
  sys::RegisterResource(fake, RT_DIALOG, 700, kNotATemplate, sizeof kNotATemplate);
  ui::register_dialog(fake, &kUnknownClass);
  ui::register_dialog(fake, &kCut);
  // The fake module's entries stay for the rest of this process: no other walk asks for its handle.
  const Walked w = WalkModule("Fake", fake);
  EXPECT_EQ(w.templates, 3);
  ASSERT_EQ(w.faults.size(), 4u) << Listed(w);
  EXPECT_EQ(w.faults[0], "Fake template 700: the resource is not a dialog template");
  EXPECT_EQ(w.faults[1], "Fake template 701 (\"Unknown\"): controls of classes nobody registered: 10 \"NoSuchClass\"");
  EXPECT_EQ(w.faults[2].rfind("Fake template 702 (\"Cut\"): Static 11 \"Unbreakable\": width", 0), 0u) << w.faults[2];
  EXPECT_EQ(w.faults[3].rfind("Fake template 702 (\"Cut\"): Button 12 \"Shown later\": width", 0), 0u) << w.faults[3];
}

// The program's libraries register their templates under the program when it starts.
TEST(EveryDialogTemplate, OfTheEditorFitsItsTexts) {
  LMTRegisterResources();
  LMTRegisterWindowResources();
  const Walked w = WalkModule("Lumetra", AfxGetResourceHandle());
  std::printf("Lumetra: %d dialog templates walked\n", w.templates);
  EXPECT_GT(w.templates, 0) << "the editor's templates are not among its resources";
  EXPECT_TRUE(w.faults.empty()) << "texts that do not fit:" << Listed(w);
}

// Each plug-in and stand-in module, loaded by name as the shell loads it, holds its templates from its load on.
TEST(EveryDialogTemplate, OfEveryModuleFitsItsTexts) {
  // The modules that show dialogs: each of them must hold templates.
  const std::vector<std::string> withDialogs = {"MaskOptionK720", "SvIDEOptionDlg", "TFWizard720", "SvIDEWrap",
                                                "Sentrel",        "SVKResEditor",   "Build720"};
  for (const std::string& name : testsupport::SplitCommaList(TOOLSET_DELIVERED_MODULES)) {
    HMODULE module = LoadLibrary((name + ".dll").c_str());
    if (!module) {
      ADD_FAILURE() << name << ".dll cannot be loaded";
      continue;
    }
    const Walked w = WalkModule(name, module);
    std::printf("%s: %d dialog templates walked\n", name.c_str(), w.templates);
    const bool shows = std::find(withDialogs.begin(), withDialogs.end(), name) != withDialogs.end();
    EXPECT_TRUE(!shows || w.templates > 0) << name << " holds none of its dialog templates";
    EXPECT_TRUE(w.faults.empty()) << name << ": texts that do not fit:" << Listed(w);
  }
}

}  // namespace
