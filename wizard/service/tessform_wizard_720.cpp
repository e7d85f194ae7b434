// The wizard service object: binding to the chip, generation from templates, the register map, the
// reserved words, the help texts and the change notices to the shell.
#include "base/path_text.h"
#include "wizard/service/tessform_wizard_720.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <new>

#include "base/cu_ini_file.h"
#include "base/cu_msg_handler.h"
#include "base/file_helpers.h"
#include "base/text_utils.h"
#include "interfaces/partlore.h"
#include "platform/fs/fs.h"
#include "platform/fw/fw.h"
#include "project/module_stat_info_mgr.h"
#include "wizard/model/app_wizard_720.h"
#include "wizard/model/pin_mapping.h"
#include "wizard/model/pin_selection_checker.h"
#include "wizard/model/register_map_file.h"
#include "wizard/pages/input_action_dlg.h"
#include "wizard/pages/io_setting_dlg.h"
#include "wizard/pages/output_state_dlg.h"
#include "wizard/pages/synth_page.h"
#include "wizard/service/cm_xml.h"
#include "wizard/service/tf_template_generator_720.h"

namespace {

// These words go both into a newly created ini file and to the caller of that same call. Once the
// file exists only its contents count, so a word added here does not reach an existing
// installation.
const char* const kDefaultReservedWords[] = {"SvIDE"};

}  // namespace

// Runs after the derived destructor, so pages that were given this chip pointer are already gone
// when it is released.
C_TessformWizardBase::~C_TessformWizardBase() {
  if (m_pChip) m_pChip->Release();
}

// Binds the wizard to a chip and returns 1 only when a chip object was found. A failed call leaves
// m_pChip null but the new name stored. A repeat with the same name then tries the load again,
// because the early return needs a chip as well as a matching name.
int C_TessformWizardBase::Initialize(HWND owner, const char* chipName) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  m_hOwner = owner;
  // Open pages hold the chip object: the same chip again keeps it rather than freeing it under them.
  if (m_pChip && chipName && m_chipName.CompareNoCase(chipName) == 0) return 1;
  m_chipName.Assign(chipName ? chipName : "");
  m_chipName.MakeUpper();
  if (m_pChip) {
    m_pChip->Release();
    m_pChip = nullptr;
  }
  if (!m_loader.LoadFromModuleDirectory(owner)) return 0;
  I_ChipInfoService* service = m_loader.GetService();
  // A null name is stored as an empty one and finds no chip, so the call returns 0 even when the
  // service loaded.
  m_pChip = service && chipName ? service->GetChip(chipName) : nullptr;
  return m_pChip ? 1 : 0;
}

int C_TessformWizardBase::ShowModal(I_ModuleStatInfoMgr* info, int kind, int value, int flag, int extra) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CWnd owner;
  if (m_hOwner) owner.Attach(m_hOwner);
  I_TFFormatDialog* dialog = CreateFormatDialog(kind, &owner);
  // 2 is the value of IDCANCEL, so a variant that creates no dialog looks to the caller like a
  // cancelled one.
  int result = 2;
  if (dialog) {
    dialog->Setup(m_chipName.GetString(), m_pChip, info, kind, value, extra);
    if (flag == 0) dialog->ClearFlagSwitch();
    result = static_cast<int>(dialog->DoModal());
    delete dialog;
  }
  // The handle belongs to the caller. A CWnd destroys the window still attached to it when it goes
  // out of scope, so it has to be given back first.
  if (m_hOwner) owner.Detach();
  return result;
}

// Makes one generator per call through the virtual factory and deletes it here. A null generator
// gives 0, otherwise the result is that of GenerateFile. Unlike Generate, this passes the caller's
// flag on.
int C_TessformWizardBase::GenerateFiles(I_ModuleStatInfoMgr* info, const char* templatePath, const char* outputPath,
                                        int flag) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  C_TFTemplateGenerator* generator = CreateTemplateGenerator(m_chipName.GetString(), info);
  if (!generator) return 0;
  int result = generator->GenerateFile(templatePath, outputPath, flag != 0);
  delete generator;
  return result;
}

C_TessformWizard720::C_TessformWizard720() = default;

C_TessformWizard720::~C_TessformWizard720() {
  // Windows are destroyed with their pages, so none is left behind in the shell's window tree.
  auto drop = [](auto*& page) {
    if (!page) return;
    if (page->m_hWnd) page->DestroyWindow();
    delete page;
    page = nullptr;
  };
  drop(m_pSynthPage);
  drop(m_pIOPage);
  drop(m_pInputPage);
  drop(m_pOutputPage);
  // Released after the pages, because the input and output pages were attached to generators found
  // in this container.
  if (m_pOwnAppWizard) m_pOwnAppWizard->Release();
  // The copy must not reach the extended information while both die.
  m_info.TakeExtendInfoAgent();
}

// The caller owns the generator and deletes it. Allocation failure gives null, which GenerateFiles
// and Generate turn into 0.
C_TFTemplateGenerator* C_TessformWizard720::CreateTemplateGenerator(const char* chipName, I_ModuleStatInfoMgr* info) {
  auto* generator = new (std::nothrow) C_TFTemplateGenerator720(chipName, info, 0, -1);
  if (!generator) return nullptr;
  generator->SetFullMode(m_fullMode);
  // The offset is reached through the class, not the object, so a value left by an earlier
  // generation would carry over into this one.
  C_TFTemplateGenerator720::RamOffset() = 0;
  return generator;
}

int C_TessformWizard720::Generate(I_ModuleStatInfoMgr* info, const char* templatePath, const char* outputPath) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The downcast holds because the class is final and its own factory makes nothing but
  // C_TFTemplateGenerator720.
  auto* generator = static_cast<C_TFTemplateGenerator720*>(CreateTemplateGenerator(m_chipName.GetString(), info));
  if (!generator) return 0;
  generator->SetFullMode(m_fullMode);
  int result = generator->GenerateFile(templatePath, outputPath, false);
  delete generator;
  return result;
}

void C_TessformWizard720::ReadRegisterMapping() {
  C_CUString path = GetModuleDirectory(1);
  // The name is appended without a separator, so the directory asked for with 1 must end in one.
  // LoadHelpTexts asks with 0 and adds its own slash.
  path.str() += "IOMap.ini";
  ReadRegisterMappingFrom(path.GetString());
}

void C_TessformWizard720::ReadRegisterMappingFrom(const char* path) {
  // Read as the pin model reads it.
  int firstRegister = 0;
  ReadRegisterMapFile(path, m_registerMap, firstRegister);
}

int C_TessformWizard720::ReadReservedWords(std::vector<std::string>& words) {
  C_CUString path = GetModuleDirectory(1);
  path.str() += "TFWizard720.ini";
  return ReadReservedWordsFrom(path.GetString(), words);
}

// Appends to the list without clearing it, so words the caller collected before stay. An existing
// file that cannot be read also gives 1, with nothing added.
int C_TessformWizard720::ReadReservedWordsFrom(const char* file, std::vector<std::string>& words) {
  const C_CUString path(file);
  if (!pfs::IsRegularFile(path.GetString())) {
    std::string text = "[Reserved Words]\n;Below are customized reserved words\n";
    for (const char* w : kDefaultReservedWords) {
      text += std::string(w) + "\n";
      words.emplace_back(w);
    }
    // The defaults are already in the list, so a folder that cannot be written still yields them,
    // and the next call tries to create the file again.
    pfs::WriteTextFileAtomic(path.GetString(), text);
    return 0;
  }
  std::string text;
  if (!pfs::ReadTextFile(path.GetString(), text)) return 1;
  bool inSection = false;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = cu_text::Trimmed(text.substr(at, end - at));
    // Advanced before any of the branches below, so a skipped line cannot be read twice.
    at = end + 1;
    if (!inSection) {
      if (strcasecmp(line.c_str(), "[Reserved Words]") == 0) inSection = true;
      continue;
    }
    if (!line.empty() && line[0] == ';') continue;
    // A blank line ends the section, while a comment line is only skipped. With "[Reserved
    // Words]", ";note", "Foo", "", "Bar" only Foo is added.
    if (line.empty()) break;
    if (line[0] == '[' && line.find(']') != std::string::npos) break;
    words.push_back(line);
    if (end == text.size()) break;
  }
  return 1;
}

// Static, so the pages can hold it as a plain function pointer. The codes do not follow the order
// of the kinds (1 gives 0x50004, 4 gives 0x50001), and an unlisted kind sends nothing.
int C_TessformWizard720::NotifyHostWindow(int, unsigned kind) {
  WPARAM code = 0;
  switch (kind) {
    case 1: code = 0x50004; break;
    case 2: code = 0x50003; break;
    case 4: code = 0x50001; break;
    case 8: code = 0x50002; break;
    case 16: code = 0x50006; break;
    case 32: code = 0x50005; break;
    default: return 0;
  }
  if (CWnd* main = AfxGetMainWnd())
    if (main->m_hWnd) ::SendMessage(main->m_hWnd, kWizardHelpMessage, code, 0);
  return 0;
}

// Hints go to pages that exist at the time of the call, so CreatePages calls this after building
// them. Returns 0 when the file is absent or does not parse.
int C_TessformWizard720::LoadHelpTexts() {
  C_CUString folder = GetModuleDirectory(0);
  const std::string path = folder.str() + "/Help/TFWizard720.xml";
  if (!pfs::IsRegularFile(path)) {
    char text[1100];
    std::snprintf(text, sizeof text, "File not found.\r\n%s", path.c_str());
    MessageBox(nullptr, text, "", MB_OK | MB_ICONINFORMATION);
    return 0;
  }
  // Owns the elements; the vector below holds bare pointers, so this object has to outlive
  // ApplyHelpElements.
  CMXml xml;
  if (!xml.Load(path.c_str(), nullptr)) return 0;
  std::vector<Element*> elements;
  xml.GetElements(elements);
  ApplyHelpElements(elements);
  return 1;
}

// Works on the flat list because it is in document order: a dialog element sets the target and the
// controls after it inherit that target until the next dialog. A dialog with another name clears
// both flags, so its controls are ignored.
void C_TessformWizard720::ApplyHelpElements(const std::vector<Element*>& elements) {
  bool synth = false, io = false;
  for (Element* e : elements) {
    auto attribute = [&](const char* key) {
      auto it = e->attributes.find(key);
      return it == e->attributes.end() ? std::string() : it->second;
    };
    if (strcasecmp(e->name.c_str(), "dialog") == 0) {
      const std::string name = attribute("name");
      synth = strcasecmp(name.c_str(), "Audio Synthesizer") == 0;
      io = strcasecmp(name.c_str(), "IO Settings") == 0;
    } else if (strcasecmp(e->name.c_str(), "control") == 0) {
      const std::string name = attribute("name"), hint = attribute("hint");
      if (synth && m_pSynthPage) m_pSynthPage->SetControlHint(name.c_str(), hint.c_str());
      if (io && m_pIOPage) m_pIOPage->SetControlHint(name.c_str(), hint.c_str());
    }
  }
}
