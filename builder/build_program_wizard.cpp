// The format wizard's part in a program project: template refresh before a build, the wizard's own
// generation step, its pages for a new project, and the chip's plain template copies.
#include <strings.h>

#include <cstring>
#include <string>

#include "base/messages.h"
#include "base/path_text.h"
#include "builder/build_k720.h"
#include "builder/build_strings.h"
#include "platform/fs/fs.h"
#include "platform/msg/msg.h"
#include "platform/ui/window.h"
#include "project/kestrul_info_mgr.h"
#include "wizard/model/app_wizard_720.h"
#include "wizard/service/tessform_wizard.h"

namespace {

// Turns the chip's template group into project files through the TFWizard720.dll service and
// drives that service's pages. PrepareScriptBuild makes a service for one call and releases it,
// while the page functions and RunWizardGeneration share the one kept in m_pWizard. Chip name,
// mask options and clock go from the builder into the project's statistics, the wizard works on
// them, and options and clock are read back before files are generated. A build runs refresh, code
// generators, RAM list and generation in that order, and m_codeGeneratorsApplied carries the
// outcome of the second step to the last. The page functions work on the snapshot's own statistics
// and hand the wizard's result object to the project's.
constexpr const char kWizardModule[] = "TFWizard720.dll";
constexpr const char kWizardCaption[] = "K720 Builder";
constexpr const char kMainScript[] = "Main.ksf";

// Releases a service made for one step (through its own first operation).
struct ServiceHolder {
  // A null pointer is accepted here; the destructor then has nothing to release.
  explicit ServiceHolder(void* s) : service(static_cast<I_TessformWizard*>(s)) {}
  ~ServiceHolder() {
    if (service) service->Release();
  }
  // A copy would release the same service a second time.
  ServiceHolder(const ServiceHolder&) = delete;
  ServiceHolder& operator=(const ServiceHolder&) = delete;
  I_TessformWizard* service;
};

}  // namespace

void C_K720Wizard::CopyOptionBits() {
  void* part = nullptr;
  if (!m_builder.m_pStatOwner || !m_builder.m_pStatOwner->QueryPart(kPartKestrulExtendInfo, &part) || !part) return;
  // The buffer is passed on below without its length, so this test is what guarantees the four
  // bytes; a shorter buffer stays unchanged.
  if (m_builder.m_maskOption.GetSize() < 4) return;
  C_BuildK720::CopyOptionBits(m_builder.m_chipName.GetString(), m_builder.m_maskOption.GetBuffer(),
                              static_cast<I_KestrulExtendInfoMgr*>(part)->GetOptionBytes());
}

bool C_K720Wizard::ReadTemplateGroup(C_CUString& folder, C_CUStringList* files, C_CUStringList* infos,
                                     C_CUStringList* codeGens) {
  if (m_builder.IsScriptProject()) {
    // The script lookup also delivers a kernel list, which the callers here have no use for, so it
    // ends with this block.
    C_CUStringList kernels;
    return m_builder.m_config.GetScriptTemplateFiles(m_builder.m_chipName.GetString(), folder, files, infos, &kernels,
                                                     codeGens);
  }
  return m_builder.m_config.GetTemplateFiles(m_builder.m_chipName.GetString(), folder, files, infos, codeGens);
}

// The template's "Main.ksf" is the project's own script under the project's name. It is generated
// straight to that file, and only after a yes when the file is there: a user's script is never
// replaced without a question about it (nor is a file of the user's named "Main.ksf" touched).
bool C_K720Wizard::GenerateMainScriptFiles(void* wizard, const C_CUString& folder, I_CUStringList* names) {
  // A project file named Lamp gives "Lamp.ksf", whatever extension the project file itself has.
  std::string script = ReplaceExtension(m_builder.m_projectFile.GetString(), ".ksf");
  for (int i = 0; names && i < names->GetCount(); ++i) {
    const char* name = names->GetAt(i);
    // Case is ignored, so a template listed as "MAIN.KSF" is also sent to the project's script
    // path.
    if (strcasecmp(name, kMainScript) != 0) {
      // One name at a time goes through its own list, so a failure ends the loop there; files made
      // before it stay on disk and in the code node.
      C_CUStringList one, made;
      one.Add(name);
      if (!m_builder.m_util.GenerateFromTemplates(wizard, m_builder.m_pStatOwner, folder.GetString(),
                                                  m_builder.m_projectFolder.GetString(), &one, &made, kWizardCaption,
                                                  1))
        return false;
      for (int k = 0; k < made.GetCount(); ++k)
        if (m_builder.m_pNode0) m_builder.m_pNode0->AddFile(made.GetAt(k), -1);
      continue;
    }
    // Stays false when there is no script yet, so a first generation asks nothing.
    bool keep = false;
    if (pfs::IsRegularFile(script)) {
      std::string text = "File '" + script + "' exists. Replace it?";
      keep = MessageBox(m_builder.m_hOutputWnd, text.c_str(), kWizardCaption, MB_YESNO) == IDNO;
    }
    if (!keep) {
      std::string source = folder.str();
      // "tpl" becomes "tpl/", while "tpl/" and "tpl\" stay as they are. An empty folder gets no
      // separator, which would otherwise turn the relative name into a path from the root.
      if (!source.empty() && source.back() != '/' && source.back() != '\\') source += "/";
      source += name;
      auto* service = static_cast<I_TessformWizard*>(wizard);
      // The template is checked first, so an absent source fails the step before the wizard is
      // asked to write over the script.
      if (!pfs::IsRegularFile(source) || !service ||
          !service->GenerateFiles(m_builder.m_pStatOwner, source.c_str(), script.c_str(), 0))
        return false;
      // Clears the read-only attribute after generation, so that the user can edit and save the
      // script.
      pfs::SetReadOnly(script, false);
    }
    // Reached after a "No" as well: a script that was kept still joins the code node, and the
    // answer does not count as a failure.
    if (m_builder.m_pNode0) m_builder.m_pNode0->AddFile(script.c_str(), -1);
  }
  return true;
}

int C_K720Wizard::GenerateNewProjectFiles() {
  // The clock is taken over before the snapshot steps run; without an information object the build
  // options keep the frequency they had.
  if (auto* info = static_cast<I_KestrulInfoMgr2*>(m_builder.m_pIOSettings))
    m_builder.m_buildOptions.m_nSysClockFreq = info->GetSystemClockFrequency();
  m_builder.m_snapshot.UpdateSynthLibrary(false);
  // True asks for the main script too, as a new project needs one; the regeneration after it runs
  // without an announcement.
  m_builder.m_snapshot.GenerateSnapshotTemplates(true);
  m_builder.m_snapshot.RegenerateFromSnapshot(false);
  return 1;
}

int C_K720Wizard::RefreshTemplateFiles(int withMainScript, int runDialog, int dialogArgument) {
  const unsigned char* mask = m_builder.m_maskOption.GetBuffer();
  // The flag is 1 when bit 4 of the first option byte is clear: 0x00 gives 1, 0x10 gives 0. With
  // no option buffer it is 0, since there is no byte to test.
  if (auto* info = static_cast<I_KestrulInfoMgr2*>(m_builder.m_pIOSettings))
    info->SetMaskFlag(mask && !(mask[0] & 0x10) ? 1 : 0);
  return PrepareScriptBuild(withMainScript, runDialog, dialogArgument);
}

int C_K720Wizard::PrepareScriptBuild(int withMainScript, int runDialog, int dialogArgument) {
  // The holder releases the service on each way out of this function, so the steps below can
  // return early without cleaning up.
  ServiceHolder holder(m_builder.m_util.CreateService(kWizardModule, kWizardCaption));
  I_TessformWizard* wizard = holder.service;
  if (!wizard) return 0;
  // Stays 0 until a step sets it, so a plain return inside the lambda means failure.
  int result = 0;
  // A return in here leaves the lambda, not the function, so the keyword colour step at the end
  // still runs after a failure.
  [&] {
    // The wizard sees the chip, the mask options and the clock as the builder holds them.
    void* part = nullptr;
    if (m_builder.m_pStatOwner && m_builder.m_pStatOwner->QueryPart(kPartKestrulExtendInfo, &part) && part) {
      auto* extend = static_cast<I_KestrulExtendInfoMgr*>(part);
      extend->SetChipName(m_builder.m_chipName.GetString());
      // The extended information reads a whole option block.
      if (m_builder.m_maskOption.GetSize() >= kOptionByteCount)
        extend->SetMaskOption(0, m_builder.m_maskOption.GetBuffer());
    }
    auto* info = static_cast<I_KestrulInfoMgr2*>(m_builder.m_pIOSettings);
    // The builder's clock goes in before the dialog, and the value is read back after it, so a
    // frequency changed there reaches the build options.
    if (info) info->SetSystemClockFrequency(m_builder.m_buildOptions.m_nSysClockFreq);
    if (!wizard->Initialize(m_builder.m_hOutputWnd, m_builder.m_chipName.GetString())) return;
    wizard->SetFullMode(m_builder.IsScriptProject() ? 1 : 0);
    if (runDialog) {
      int answer = withMainScript ? wizard->ShowFormatDialog(m_builder.m_pStatOwner, dialogArgument, 0)
                                  : wizard->ShowFormatDialogEx(m_builder.m_pStatOwner, 0, dialogArgument, 0);
      // An answer other than 1 ends the step with 0 before options are copied back or a file is
      // generated.
      if (answer != 1) return;
    }
    // Must follow the dialog: the option bytes copied here are the ones it leaves in the extended
    // information.
    CopyOptionBits();
    if (info) m_builder.m_buildOptions.m_nSysClockFreq = info->GetSystemClockFrequency();
    C_CUString folder;
    C_CUStringList files, infos, codeGens;
    // A chip without a template group has nothing to generate.
    if (!ReadTemplateGroup(folder, &files, &infos, &codeGens)) {
      result = 1;
      return;
    }
    // The group's source files, the main script among them, are generated just for script projects
    // and on request; a build passes 0 and so leaves the user's script alone.
    if (withMainScript && m_builder.IsScriptProject() && !GenerateMainScriptFiles(wizard, folder, &files)) return;
    C_CUStringList made;
    if (!m_builder.m_util.GenerateFromTemplates(wizard, m_builder.m_pStatOwner, folder.GetString(),
                                                m_builder.m_projectFolder.GetString(), &infos, &made, kWizardCaption,
                                                0))
      return;
    // The information files are generated on each refresh but join the project only along with the
    // main script, so a build adds none of them here.
    for (int i = 0; withMainScript && m_builder.m_pProject && i < made.GetCount(); ++i)
      m_builder.m_pProject->AddFile(made.GetAt(i), -1, -1);
    C_CUStringList configuration;
    // Requested by its fixed name next to the group's lists, from the same template folder.
    configuration.Add("Configuration.ini");
    // The second call runs only if the first succeeds, so a failed code generator also leaves
    // "Configuration.ini" as it was. Neither result is added to the project, hence the null lists.
    if (!m_builder.m_util.GenerateFromTemplates(wizard, m_builder.m_pStatOwner, folder.GetString(),
                                                m_builder.m_projectFolder.GetString(), &codeGens, nullptr,
                                                kWizardCaption, 0) ||
        !m_builder.m_util.GenerateFromTemplates(wizard, m_builder.m_pStatOwner, folder.GetString(),
                                                m_builder.m_projectFolder.GetString(), &configuration, nullptr,
                                                kWizardCaption, 0))
      return;
    C_CUString library;
    const char* name = info ? info->GetSynthesisLibrary() : nullptr;
    // An empty library name or a failed lookup keeps the path found earlier in m_libraryFile.
    if (name && *name && m_builder.m_config.GetLibraryFilePath(m_builder.m_chipName.GetString(), name, library))
      m_libraryFile = library;
    if (m_builder.m_hOutputWnd) SendMessage(m_builder.m_hOutputWnd, WM_ACTIVATE, 1, 0);
    result = 1;
  }();
  // Runs whatever the lambda's result was, but not when the service could not be made, as that
  // returned above.
  if (m_builder.IsScriptProject()) m_builder.m_keywords.GenerateWordColorFile();
  return result;
}

int C_K720Wizard::PrepareProgramSources(bool wizardMustSucceed) {
  // No main script and no dialog: a build refreshes quietly, and the dialog argument 1 has no
  // effect.
  if (!RefreshTemplateFiles(0, 0, 1)) return 0;
  // Before the RAM include: the generators' RAM variables go into "AppWizardRAMVar.ini" with it.
  ApplyCodeGenerators();
  // Uses the clock the refresh above has just read back, so it cannot move in front of it.
  if (!m_builder.m_lmtAgent.GenerateRamVarIni(m_builder.m_projectFolder.GetString(),
                                              m_builder.m_buildOptions.m_nSysClockFreq, 0, 1))
    return 0;
  // The refresh has already written this file once; this pass comes after the code generators and
  // the RAM list.
  if (m_builder.IsScriptProject()) m_builder.m_keywords.GenerateWordColorFile();
  // The generation runs in either case, being the left operand. If it returns 0, the result is 1
  // when wizardMustSucceed is false and 0 when it is true.
  return RunWizardGeneration() || !wizardMustSucceed ? 1 : 0;
}

// The wizard's generated sources (the group's code-generator list) into the project folder; each
// one joins the project.
int C_K720Wizard::RunWizardGeneration() {
  auto* wizard = static_cast<I_TessformWizard*>(m_pWizard);
  // Made on first need and kept in m_pWizard, so later steps and the page functions work with the
  // same service.
  if (!wizard)
    wizard = static_cast<I_TessformWizard*>(m_pWizard = m_builder.m_util.CreateService(kWizardModule, kWizardCaption));
  if (!wizard) return 0;
  // Repeated on each run because the kept service may have been set up for another chip.
  if (!wizard->Initialize(m_builder.m_hOutputWnd, m_builder.m_chipName.GetString())) return 0;
  wizard->SetFullMode(m_builder.IsScriptProject() ? 1 : 0);
  C_CUString folder;
  C_CUStringList files, infos, codeGens;
  ReadTemplateGroup(folder, &files, &infos, &codeGens);
  C_CUStringList made;
  if (m_codeGeneratorsApplied) {
    // The Input Action and Output State pages wrote these includes in this build: they stay as written.
    m_codeGeneratorsApplied = false;
    for (int i = 0; i < codeGens.GetCount(); ++i) {
      std::string target = m_builder.m_projectFolder.str();
      if (!target.empty() && target.back() != '/' && target.back() != '\\') target += "/";
      target += codeGens.GetAt(i);
      // Files found on disk are listed as if just made, so they join the project below; names
      // without a file are passed over.
      if (pfs::IsRegularFile(target)) made.Add(target.c_str());
    }
  } else if (!m_builder.m_util.GenerateFromTemplates(wizard, m_builder.m_pStatOwner, folder.GetString(),
                                                     m_builder.m_projectFolder.GetString(), &codeGens, &made,
                                                     kWizardCaption, 0)) {
    return 0;
  }
  for (int i = 0; m_builder.m_pProject && i < made.GetCount(); ++i)
    m_builder.m_pProject->AddFile(made.GetAt(i), -1, -1);
  if (m_builder.m_hOutputWnd) SendMessage(m_builder.m_hOutputWnd, WM_ACTIVATE, 1, 0);
  return 1;
}

// The pages made once inside a hidden window, so that the wizard settles the new project's
// information, then closed again.
void C_K720Wizard::SettleWizardPages() {
  auto* wizard = static_cast<I_TessformWizard*>(m_pWizard);
  // This step does not make a service itself; without one, the new project's information is left
  // as it is.
  if (!wizard) return;
  if (!wizard->Initialize(m_builder.m_hOutputWnd, m_builder.m_chipName.GetString())) return;
  wizard->SetFullMode(m_builder.IsScriptProject() ? 1 : 0);
  // Created without WS_VISIBLE, so the pages get a real parent window while nothing appears on
  // screen.
  HWND hidden = CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND pages[4] = {};
  char titles[kWizardTitleBufferSize] = {};
  wizard->CreatePages(hidden, pages, titles, &m_builder.m_snapshot.m_ownStats, 1);
  // The pages go before their host: Windows destroys child windows together with the parent, which
  // would leave the wizard holding dead handles.
  wizard->DestroyPages(0);
  if (hidden) DestroyWindow(hidden);
}

void C_K720Wizard::CopyTemplateFiles(const char* projectFilePath) {
  C_CUString folder;
  C_CUStringList files, infos, codeGens;
  // Takes the plain template list for script projects as well, unlike ReadTemplateGroup.
  if (!m_builder.m_config.GetTemplateFiles(m_builder.m_chipName.GetString(), folder, &files, &infos, &codeGens)) return;
  std::string source = folder.str();
  if (!source.empty() && source.back() != '/' && source.back() != '\\') source += "/";
  // A null path is treated as an empty one, because a std::string must not be built from null.
  std::string target = cu_path::FolderWithSeparatorOf(projectFilePath ? projectFilePath : "");
  for (int i = 0; i < files.GetCount(); ++i) {
    std::string to = target + files.GetAt(i);
    // A file joins the code node only after its copy succeeded; a failed copy does not stop the
    // remaining ones.
    if (m_builder.m_util.CopyTemplateFile((source + files.GetAt(i)).c_str(), to.c_str(), "B720.dll") &&
        m_builder.m_pNode0)
      m_builder.m_pNode0->AddFile(to.c_str(), -1);
  }
}

namespace {

// Read in both directions: ApplyWizardPages turns a code into a name for the shell,
// ApplyWizardPage a name into a code.
struct PageCode {
  int code;
  const char* name;
};

// The order matters: the first entry is the fallback in ApplyWizardPage and the page
// RefreshMemoryUsage checks. Names must match the shell's text exactly, as they are compared with
// strcmp.
constexpr PageCode kPages[] = {
    {4, "Audio Synthesizer"}, {8, "IO Settings"}, {16, "Input Action"}, {32, "Output State"}};
// Deliberately absent from the table above, so a failed apply that leaves the code at 64 yields no
// page name.
constexpr int kAllPages = 64;

// Called by the wizard when its pages change.
void RefreshMemoryUsageCallback(int) {
  // The callback receives no builder, so it looks up the current one and does nothing when there
  // is none.
  if (C_BuildK720* builder = GetCurrentBuilder()) builder->RefreshMemoryUsage();
}

}  // namespace

// The wizard's result object (part 10 of the builder's own statistics); it learns the project folder
// and the code node, whose files its generators search for the project's script.
static I_AppWizard* ResultObject(C_ModuleStatInfoMgr& stats) {
  // Starts as null so that a query which succeeds without filling it in still gives null; callers
  // test the result before using it.
  void* part = nullptr;
  if (!stats.QueryPart(kPartAttached10, &part)) return nullptr;
  return static_cast<I_AppWizard*>(part);
}

int C_K720Wizard::RunFormatWizard() {
  auto* wizard = static_cast<I_TessformWizard*>(m_pWizard);
  if (!wizard) return 0;
  wizard->SetFullMode(m_builder.IsScriptProject() ? 1 : 0);
  // Without a parent window or page array the wizard only works on the statistics; the result
  // object is fetched after this call.
  int result = wizard->CreatePages(nullptr, nullptr, nullptr, &m_builder.m_snapshot.m_ownStats, m_builder.m_wizardMode);
  I_AppWizard* part = ResultObject(m_builder.m_snapshot.m_ownStats);
  if (!result || !part) return 0;
  part->SetProjectFolder(m_builder.m_projectFolder.GetString());
  part->SetHost(m_builder.m_pNode0);
  return result;
}

// The integers carry pointers: parent is a window handle, pages an array of them, titles a
// character buffer. Elsewhere in this code the same call gets four handles and
// kWizardTitleBufferSize characters.
int C_K720Wizard::RunFormatWizardForChip(intptr_t parent, intptr_t pages, intptr_t titles) {
  auto* wizard = static_cast<I_TessformWizard*>(m_pWizard);
  if (!wizard) return 0;
  int result = 0;
  if (wizard->Initialize(m_builder.m_hOutputWnd, m_builder.m_chipName.GetString())) {
    wizard->SetFullMode(m_builder.IsScriptProject() ? 1 : 0);
    wizard->CreatePages(reinterpret_cast<HWND>(parent), reinterpret_cast<HWND*>(pages), reinterpret_cast<char*>(titles),
                        &m_builder.m_snapshot.m_ownStats, m_builder.m_wizardMode);
    I_AppWizard* part = ResultObject(m_builder.m_snapshot.m_ownStats);
    // Returning here also skips the callback, and a pending regenerate request stays pending.
    if (!part) return 0;
    part->SetProjectFolder(m_builder.m_projectFolder.GetString());
    part->SetHost(m_builder.m_pNode0);
    void* hub = nullptr;
    if (m_builder.m_pStatOwner && m_builder.m_pStatOwner->QueryPart(kPartHub2, &hub) && hub) {
      // Replaces whatever part 10 the project's statistics held; the pointer is remembered so that
      // it can be taken back later.
      static_cast<I_ModuleStatInfoMgr2*>(hub)->SetAttachedPart10(part);
      m_pHandedPart10 = part;
    }
    // A request is served once, by a second pass in mode 2 after the normal one, and then cleared.
    if (m_regenerateRequest == 1) {
      wizard->CreatePages(m_builder.m_hOutputWnd, nullptr, nullptr, &m_builder.m_snapshot.m_ownStats, 2);
      m_regenerateRequest = 0;
    }
    result = 1;
  }
  // Set even when Initialize failed and the result is 0.
  wizard->SetModifiedCallback(&RefreshMemoryUsageCallback);
  return result;
}

int C_K720Wizard::ApplyWizardPages(intptr_t mode, intptr_t pageName, intptr_t text) {
  m_builder.m_wizardMode = static_cast<int>(mode);
  // The result for modes other than 0 and 1: 1 if the caller gave a name buffer, otherwise 0.
  int result = static_cast<int>(pageName != 0);
  auto* wizard = static_cast<I_TessformWizard*>(m_pWizard);
  if ((mode == 0 || mode == 1) && wizard) {
    int code = kAllPages;
    // The code goes in as "all pages" and comes back naming the page that was refused.
    result = wizard->ApplyPages(&code, reinterpret_cast<char**>(text));
    if (!result && pageName) {
      // The caller's buffer needs 20 bytes. The longest name, "Audio Synthesizer", has 17
      // characters, and strncpy fills the rest with zeros, so the text is terminated; a longer
      // name of 20 characters would not be.
      for (const PageCode& p : kPages)
        if (p.code == code) std::strncpy(reinterpret_cast<char*>(pageName), p.name, 20);
    }
  } else if (mode == 0 || mode == 1) {
    result = 0;
  }
  // Runs after a refused apply too, so the project and the memory report follow the current
  // settings either way.
  m_builder.m_snapshot.PrepareScriptProject();
  m_builder.m_report.ReportMemoryUsage();
  if (auto* info = static_cast<I_KestrulInfoMgr2*>(m_builder.m_pIOSettings))
    if (m_builder.m_pStatOwner) m_builder.m_pStatOwner->SetSysClockFreq(info->GetSystemClockFrequency());
  return result;
}

void C_K720Wizard::CloseFormatWizard() {
  // Only the pages go; the service stays in m_pWizard, so they can be created again.
  if (auto* wizard = static_cast<I_TessformWizard*>(m_pWizard)) wizard->DestroyPages(0);
}

void C_K720Wizard::ApplyWizardPage(const char* page) {
  auto* wizard = static_cast<I_TessformWizard*>(m_pWizard);
  if (!wizard) return;
  // A null or unknown page name keeps this default, code 4; "IO Settings" gives 8.
  int code = kPages[0].code;
  for (const PageCode& p : kPages)
    if (page && std::strcmp(page, p.name) == 0) code = p.code;
  // ApplyPages takes a pointer to a buffer pointer, so it gets a local one; the text is dropped
  // afterwards.
  char text[1024] = {};
  char* message = text;
  wizard->ApplyPages(&code, &message);
}

// A script project's input actions and output states are the wizard's pages' own: its generators
// write "InputActionDefine.inc", "OutputStateDefine.inc" and "UserSettings.cfg" only when the pages
// are applied. A build applies them, unchanged, on the project's own settings (their "UserSettings.cfg"),
// so that what the pages last confirmed is what the build assembles; the generators stay handed to the
// project's statistics for the RAM layout. A page the apply refuses is a warning: the files it had
// stay as they were.
void C_K720Wizard::ApplyCodeGenerators() {
  // Cleared first, so that each early return below leaves RunWizardGeneration to generate from the
  // templates.
  m_codeGeneratorsApplied = false;
  if (!m_builder.IsScriptProject()) return;
  auto* wizard = static_cast<I_TessformWizard*>(m_pWizard);
  if (!wizard)
    wizard = static_cast<I_TessformWizard*>(m_pWizard = m_builder.m_util.CreateService(kWizardModule, kWizardCaption));
  if (!wizard || !wizard->Initialize(m_builder.m_hOutputWnd, m_builder.m_chipName.GetString())) return;
  // Fills the snapshot before the pages are made, since they read their settings from it.
  m_builder.m_snapshot.RefreshScriptInfo(1);
  wizard->SetFullMode(1);
  // A first pass without windows makes the result object available, so it knows the project folder
  // and code node before the real pages are created below.
  wizard->CreatePages(nullptr, nullptr, nullptr, &m_builder.m_snapshot.m_ownStats, 0);
  I_AppWizard* part = ResultObject(m_builder.m_snapshot.m_ownStats);
  if (!part) return;
  part->SetProjectFolder(m_builder.m_projectFolder.GetString());
  part->SetHost(m_builder.m_pNode0);
  void* hub = nullptr;
  if (m_builder.m_pStatOwner && m_builder.m_pStatOwner->QueryPart(kPartHub2, &hub) && hub) {
    auto* owner = static_cast<I_ModuleStatInfoMgr2*>(hub);
    void* held = nullptr;
    // Handed over only if the project's statistics hold no part 10 yet; RunFormatWizardForChip, by
    // contrast, replaces it.
    if (!m_builder.m_pStatOwner->QueryPart(kPartAttached10, &held) || !held) {
      owner->SetAttachedPart10(part);
      m_pHandedPart10 = part;
    }
  }
  HWND hidden = CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND pages[4] = {};
  char titles[kWizardTitleBufferSize] = {};
  wizard->CreatePages(hidden, pages, titles, &m_builder.m_snapshot.m_ownStats, 0);
  int step = kAllPages;
  char text[kWizardMessageBufferSize] = {};
  char* message = text;
  // Success is what sets the flag. A refusal with a text becomes a warning, one without a text
  // passes silently, and in both cases the build goes on with the templates.
  if (wizard->ApplyPages(&step, &message))
    m_codeGeneratorsApplied = true;
  else if (*text)
    m_builder.PostText(kOutputWarning, text);
  wizard->DestroyPages(0);
  if (hidden) DestroyWindow(hidden);
}

int C_K720Wizard::RefreshMemoryUsage() {
  if (auto* wizard = static_cast<I_TessformWizard*>(m_pWizard)) {
    // Checks the first table entry, code 4, and drops the outcome: the memory report follows
    // regardless, even without a wizard, and the result is 1.
    int code = kPages[0].code;
    char* message = nullptr;
    wizard->CheckPages(&code, &message);
  }
  m_builder.m_report.ReportMemoryUsage();
  return 1;
}
