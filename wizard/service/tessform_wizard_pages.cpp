// The wizard's pages as the shell drives them: creating them over a loaded project copy, checking
// and applying them with their step codes, and destroying them.
#include <cstring>

#include "interfaces/partlore.h"
#include "interfaces/svide.h"
#include "project/kestrul_info_mgr.h"
#include "project/module_stat_info_mgr.h"
#include "project/synth_lib_config_info_mgr.h"
#include "wizard/model/app_wizard_720.h"
#include "wizard/model/input_action_720.h"
#include "wizard/model/output_state_720.h"
#include "wizard/model/pin_mapping.h"
#include "wizard/model/pin_selection_checker.h"
#include "wizard/pages/input_action_dlg.h"
#include "wizard/pages/io_setting_dlg.h"
#include "wizard/pages/output_state_dlg.h"
#include "wizard/pages/synth_page.h"
#include "wizard/service/tessform_wizard_720.h"

namespace {

// The state pages report their changes with their window; the kind is what the shell hears.
int NotifyFromStatePage(HWND, int kind) { return C_TessformWizard720::NotifyHostWindow(0, static_cast<unsigned>(kind)); }

// The caller's buffer gets the text cut to the agreed size.
void CopyMessage(char** message, const std::string& text) {
  // The message argument points to the caller's buffer pointer, and either being null drops the
  // text. The buffer must hold 512 bytes: a text of 600 characters is cut to 511 with the zero in
  // the last byte.
  if (!message || !*message) return;
  const size_t n = std::min(text.size(), static_cast<size_t>(kWizardMessageBufferSize - 1));
  std::memcpy(*message, text.data(), n);
  (*message)[n] = '\0';
}

}  // namespace

// Copies the host's settings into m_info and m_extend. A part missing on either side is skipped
// and leaves the wizard's own values, so the answer is 1 in every case.
int C_TessformWizard720::LoadProjectInfo(HWND, I_ModuleStatInfoMgr* host, int mode) {
  if (m_loaded) return 1;
  delete m_pSynthPage;
  m_pSynthPage = nullptr;
  // Filled before the pages are made, since they receive a pointer to this map.
  ReadRegisterMapping();

  auto* hostLib = Part<I_SynthLibConfigInfoMgr>(host, kPartSynthLibConfig);
  auto* ownLib = Part<I_SynthLibConfigInfoMgr>(&m_info, kPartSynthLibConfig);
  if (hostLib && ownLib) {
    WORD before = 0, after = 0;
    hostLib->GetLibUsedRAM(&before, &after);
    ownLib->SetLibUsedRAM(before, after);
    ownLib->SetStackUsedRAM(hostLib->GetStackUsedRAM());
    ownLib->SetEnableSIM(hostLib->GetEnableSIM());
    ownLib->SetCapability(hostLib->GetCapability());
    ownLib->SetMultiMidiNums(hostLib->GetMultiMidiNums());
    ownLib->SetEnableSpeechDBAdjustment(hostLib->GetEnableSpeechDBAdjustment());
    ownLib->SetSpeechDBAdjustmentValue(hostLib->GetSpeechDBAdjustmentValue());
  }

  auto* hostScript = Part<I_KestrulInfoMgr2>(host, kPartKestrulInfo);
  auto* ownScript = Part<I_KestrulInfoMgr2>(&m_info, kPartKestrulInfo);
  if (hostScript && ownScript) {
    ownScript->SetOptionalFunctionFlag(hostScript->GetOptionalFunctionFlag());
    // The copy has to take the flag before the host's is cleared. With a host flag of 3 and mode
    // 2, the copy ends with 3 and the host with 0.
    if (mode != 0) hostScript->SetOptionalFunctionFlag(0);
  }

  auto* hostExtend = Part<I_KestrulExtendInfoMgr>(host, kPartKestrulExtendInfo);
  // Attached by pointer, so the values set below are seen through m_info as well. This happens
  // even when the host has no extended information.
  if (auto* hub2 = Part<I_ModuleStatInfoMgr2>(&m_info, kPartHub2)) hub2->SetExtendInfoAgent(&m_extend);
  if (hostExtend)
    for (unsigned i = 0; i < 16; ++i) m_extend.SetEvpFile(i, hostExtend->GetEvpFile(i));
  // Clearing comes before the host's option bytes are set below, so it cannot wipe them.
  m_extend.ClearOptionRecord();
  m_extend.SetChipName(m_chipName.GetString());
  if (hostExtend) {
    m_extend.SetProjectValueAndOptions(static_cast<int>(hostExtend->GetMaskOptionStore()), hostExtend->GetOptionBytes());
    m_extend.SetMiddleCOctave(hostExtend->GetMiddleCOctave());
  }

  if (auto* storage = Part<I_ExtStorageInfoMgr>(host, kPartExtStorage))
    m_extend.SetStorageSettings(Part<void>(storage, kPartSvExtendInfoAgent));

  if (void* part10 = Part<void>(host, kPartAttached10)) m_info.SetAttachedPart10(part10);
  m_pReservedWordSource = Part<void>(host, kPartAttached11);
  if (m_pReservedWordSource) m_info.SetAttachedPart11(m_pReservedWordSource);

  // Looks at the stored host, not the argument: before the first CreatePages call with a page
  // array it is null and m_pAppWizard stays as it is. A host without part 10 leaves m_pAppWizard
  // null, while m_pOwnAppWizard still keeps its object for release.
  if (m_pHost) {
    void* p = nullptr;
    m_pHost->QueryPart(kPartAttached10, &p);
    m_pAppWizard = static_cast<I_AppWizard*>(p);
  }
  m_loaded = true;
  return 1;
}

// Has two uses. With a null page array it prepares the container and returns how many slots the
// caller needs, 4 or 2. With an array it builds the pages, writes their handles and titles and
// returns the number of titles. The preparing call comes first when the host has no container, as
// the input and output pages need one.
int C_TessformWizard720::CreatePages(HWND parent, HWND* pages, char* titles, I_ModuleStatInfoMgr* host, int mode) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  const int pageCount = m_fullMode ? 4 : 2;
  if (!pages) {
    // With the main page open, modes 2 and 3 edit the mask options, and the result is that of the
    // edit rather than a page count.
    if (m_pSynthPage && (mode == 2 || mode == 3)) return m_pSynthPage->EditMaskOptions(mode, parent);
    if (!m_pAppWizard) {
      m_pOwnAppWizard = new C_AppWizard720();
      m_pAppWizard = m_pOwnAppWizard;
      // Attached to the host because LoadProjectInfo takes m_pAppWizard from there again when the
      // pages are built.
      if (auto* hub2 = Part<I_ModuleStatInfoMgr2>(host, kPartHub2)) hub2->SetAttachedPart10(m_pAppWizard);
    }
    return pageCount;
  }

  m_pPageWindows = pages;
  m_pHost = host;
  if (!parent)
    if (CWnd* main = AfxGetMainWnd()) parent = main->m_hWnd;
  LoadProjectInfo(parent, host, mode);
  CWnd* parentWnd = CWnd::FromHandle(parent);

  std::vector<std::string> slots(static_cast<size_t>(pageCount));
  // Next free index in both pages and slots. It moves on only for a page that got a window, so a
  // failed page leaves no gap.
  int used = 0;

  m_pSynthPage = new C_TFWPinSelPropertyPage720(parent);
  m_pSynthPage->Initialize(m_chipName.GetString(), &m_registerMap, &m_info, m_pChip, host, mode, 0);
  m_pSynthPage->SetFullMode(m_fullMode);
  m_pSynthPage->CreatePage();
  // Connected after CreatePage, so changes made while the window is being built are not reported
  // through this pointer.
  m_pSynthPage->m_pNotify = &C_TessformWizard720::NotifyHostWindow;
  pages[0] = m_pSynthPage->m_hWnd;
  slots[0] = "Audio Synthesizer";
  used = 1;

  // Mode 0 builds the full set of pages. Any other mode needs only the first page, which is
  // checked and deleted further down.
  if (mode == 0) {
    m_pIOPage = new C_TFWIOSetting720(parentWnd);
    // The IO page works on the first page's models, so both share one pin selection. That page
    // must therefore exist first and outlive this one.
    m_pIOPage->AttachModels(m_pSynthPage->GetModuleStatInfo(), m_pSynthPage->GetPinSelectionChecker(),
                            m_pSynthPage->GetPinMapping());
    m_pIOPage->Initialize(m_chipName.GetString(), &m_registerMap, &m_info, m_pChip, host, 0, 0);
    m_pIOPage->SetAppWizard(m_pAppWizard);
    m_pIOPage->SetFullMode(m_fullMode);
    m_pSynthPage->SetIOSettingPage(m_pIOPage);
    m_pIOPage->CreatePage(parentWnd);
    if (m_pIOPage->m_hWnd) {
      m_pIOPage->m_pNotify = &NotifyFromStatePage;
      pages[used] = m_pIOPage->m_hWnd;
      slots[static_cast<size_t>(used++)] = "IO Settings";
    }
    I_AppWizard* container = m_pAppWizard;
    // The count test keeps the index inside the caller's array. If the IO window failed, used is
    // still 1 and this page takes slot 1.
    if (m_fullMode && used < pageCount && container) {
      m_pInputPage = new C_InputActionDlg(parentWnd);
      // The cast relies on generator 1 of the container being a C_InputAction720. Without a
      // generator the page is still created, but with no model, callback or reserved words.
      if (auto* generator = static_cast<C_InputAction720*>(container->FindGenerator(1))) {
        m_pInputPage->SetNotifyCallback(&NotifyFromStatePage);
        m_pInputPage->AttachInputAction(generator);
        m_pInputPage->SetModuleStatInfo(m_pSynthPage->GetModuleStatInfo());
        m_pInputPage->SetReservedWordProvider(static_cast<I_SymbolProvider*>(m_pReservedWordSource));
      }
      m_pInputPage->CreateModeless(parentWnd);
      if (m_pInputPage->m_hWnd) {
        // A slot that already holds a handle is left alone, so the caller's array has to start out
        // null for this window to be reported. The title is added either way.
        if (!pages[used]) pages[used] = m_pInputPage->m_hWnd;
        slots[static_cast<size_t>(used++)] = "Input Action";
      }
    }
    if (m_fullMode && used < pageCount && container) {
      m_pOutputPage = new C_OutputStateDlg(parentWnd);
      // Same rules as for the input page, with generator 2 as the model.
      if (auto* generator = static_cast<C_OutputState720*>(container->FindGenerator(2))) {
        m_pOutputPage->SetNotifyCallback(&NotifyFromStatePage);
        m_pOutputPage->AttachOutputState(generator);
        m_pOutputPage->SetModuleStatInfo(m_pSynthPage->GetModuleStatInfo());
        m_pOutputPage->SetReservedWordProvider(static_cast<I_SymbolProvider*>(m_pReservedWordSource));
      }
      m_pOutputPage->CreateModeless(parentWnd);
      if (m_pOutputPage->m_hWnd) {
        if (!pages[used]) pages[used] = m_pOutputPage->m_hWnd;
        slots[static_cast<size_t>(used++)] = "Output State";
      }
    }
  }

  m_titles.RemoveAll();
  for (const std::string& t : slots)
    if (!t.empty()) m_titles.Add(t.c_str());
  if (m_titles.GetCount() > 0 && titles) {
    // At most kWizardTitleBufferSize bytes: the four titles and their commas fit exactly.
    std::string joined;
    for (int i = 0; i < m_titles.GetCount(); ++i) joined += (i ? "," : "") + std::string(m_titles.GetAt(i));
    // The lengths are 17, 11, 12 and 12, plus 3 commas: 55 characters and the final zero make 56.
    // A longer or additional title would be cut unless the constant grows.
    const size_t n = std::min(joined.size(), static_cast<size_t>(kWizardTitleBufferSize - 1));
    std::memcpy(titles, joined.data(), n);
    titles[n] = '\0';
  }

  if (mode != 0) {
    // The result is not used here. The title added above stays in the list, so the caller still
    // gets 1.
    m_pSynthPage->CheckPage();
    delete m_pSynthPage;
    m_pSynthPage = nullptr;
    // The handle written above belongs to a window that is gone.
    pages[0] = nullptr;
  }
  // Runs once the pages exist, since hints are given to them directly. A missing help file does
  // not change the result.
  LoadHelpTexts();
  m_pPageWindows = nullptr;
  return m_titles.GetCount();
}

// The container and the host pointer are kept, so pages can be created again. The main page goes
// last because the IO page was given its models.
int C_TessformWizard720::DestroyPages(int) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  m_loaded = false;
  auto drop = [](auto*& page) {
    if (!page) return;
    if (page->m_hWnd) page->DestroyWindow();
    delete page;
    page = nullptr;
  };
  drop(m_pIOPage);
  drop(m_pInputPage);
  drop(m_pOutputPage);
  drop(m_pSynthPage);
  return 1;
}

// On entry step names the stage the caller asks for; on return it names the stage that failed, or
// is unchanged on success. The main page's failures give 4, 8 or 0, the input page's 16 and the
// output page's 32. Generation runs only for stage 64.
int C_TessformWizard720::ApplyPages(int* step, char** message) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_pSynthPage) return 0;
  int stage = step ? *step : 0;
  if (stage == 8) {
    // Refreshed before the check below, so the pages are up to date whatever it answers.
    if (m_pInputPage) m_pInputPage->RefreshKeys();
    if (m_pOutputPage) m_pOutputPage->RefreshOutputs();
  }
  std::string text;
  bool produced = false;
  int last = m_pSynthPage->CheckPage();
  const bool passed = last != 0;
  if (passed) {
    m_pSynthPage->LoadFromWizardInfo();
    if (stage == 4 && m_pIOPage) m_pIOPage->ResetPinLists();
  } else {
    const int kind = m_pSynthPage->GetErrorKind();
    // Overwriting the stage also keeps a failed check out of the final branches: asked for 64 with
    // error kind 2, the call reports 8 and generates nothing.
    stage = kind == 1 ? 4 : kind == 2 ? 8 : 0;
    text = m_pSynthPage->GetErrorText();
    produced = !text.empty();
  }
  std::vector<std::string> words;
  // Only the final stage needs the list. The provider's symbols come first and the ini file's
  // words are appended to them.
  if (stage == 64) {
    if (auto* source = static_cast<I_SymbolProvider*>(m_pReservedWordSource))
      if (I_SymbolList* items = source->QueryItems(3, 2))
        for (I_SymbolItem* item = items->First(); item; item = items->Next())
          if (item->GetText()) words.emplace_back(item->GetText());
    ReadReservedWords(words);
  }
  if (passed && stage == 64) {
    if (m_pInputPage) {
      // Told before generation, so the input page knows whether output states exist.
      m_pInputPage->SetOutputStatesAvailable(m_pOutputPage ? m_pOutputPage->HasOutputStates() : 0);
      m_pInputPage->SetReservedWords(words);
      last = m_pInputPage->ApplyAndGenerate(text);
      if (!last) {
        // Leaving 64 also skips the output page, so the first failing page is the one reported.
        stage = 16;
        produced = produced || !text.empty();
      }
    }
    if (m_pOutputPage && stage == 64) {
      m_pOutputPage->SetReservedWords(words);
      last = m_pOutputPage->ApplyAndGenerate(text);
      if (!last) {
        stage = 32;
        produced = produced || !text.empty();
      }
    }
  }
  if (step) *step = stage;
  int answer = 1;
  if (produced) {
    CopyMessage(message, text);
    // A text is marked as produced only beside a failed step, so last is 0 here and the call fails
    // with its message.
    answer = last;
  } else if (!last) {
    // A failed check without a text still fails.
    answer = 0;
  }
  // After the final apply the user hears of board changes the clock settings ask for.
  if (answer == 1 && stage == 64) m_pSynthPage->ReportHardwareChanges();
  return answer;
}

// Checks without generating. On success code is left untouched, so the caller should read it only
// after a 0.
int C_TessformWizard720::CheckPages(int* code, char** message) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_pSynthPage) return 0;
  if (m_pSynthPage->CheckPage()) {
    m_pSynthPage->LoadFromWizardInfo();
    // A failing "Input Action" check fails the pages as well, with code 16 and no text.
    if (m_pInputPage && m_pInputPage->CheckSettings() != 1) {
      if (code) *code = 16;
      return 0;
    }
    return 1;
  }
  const int kind = m_pSynthPage->GetErrorKind();
  // The same mapping as in ApplyPages: kind 1 gives 4, kind 2 gives 8 and any other kind 0.
  if (code) *code = kind == 1 ? 4 : kind == 2 ? 8 : 0;
  // A failed page check fails whether or not the page gave a text.
  if (!m_pSynthPage->GetErrorText().empty()) CopyMessage(message, m_pSynthPage->GetErrorText());
  return 0;
}

// The callback is not stored, so it has to be set again after each CreatePages. Only the first two
// pages take it, and 0 means neither exists.
int C_TessformWizard720::SetModifiedCallback(PFN_WizardModified callback) {
  if (m_pSynthPage) m_pSynthPage->SetModifiedCallback(callback);
  if (m_pIOPage) m_pIOPage->SetModifiedCallback(callback);
  return m_pSynthPage || m_pIOPage ? 1 : 0;
}
