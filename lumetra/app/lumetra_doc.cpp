// The editor's document and its File commands.
#include "lumetra/app/lumetra_doc.h"

#include <strings.h>

#include <cstdio>
#include <vector>

#include "base/item_property.h"
#include "base/sv_logger.h"
#include "lumetra/app/import_option_dlg.h"
#include "lumetra/app/lmt_outside_program.h"
#include "lumetra/app/lumetra_resource.h"
#include "lumetra/app/main_frame.h"
#include "lumetra/app/new_silence_dlg.h"
#include "lumetra/app/open_midi_dlg.h"
#include "lumetra/model/lmt_util.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"

// Loads a sound or a MIDI file into the content manager, tracks whether it differs from the saved
// state, and runs the file, import, export and editing commands. Opening by command goes through
// LoadGuards, OpenPath and OpenFromSource; a load ends by resetting the undo list, then MarkSaved,
// then SetChanged. Edits change the content manager first, then refresh the views and record an
// undo step. While m_pMidiConverter is set, the content is a wave converted from the MIDI file,
// and saving writes the MIDI file too. m_bFileTimeValid decides whether ReloadIfChangedOnDisk may
// act.
IMPLEMENT_DYNCREATE(CLumetraDoc, CDocument)

BEGIN_MESSAGE_MAP(CLumetraDoc, CDocument)
  ON_COMMAND(ID_FILE_NEW, OnFileNew)
  ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
  ON_COMMAND(ID_FILE_SAVE, OnFileSave)
  ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
  ON_COMMAND(ID_IMPORT_WAVEFORM, OnImportWaveform)
  ON_COMMAND(ID_IMPORT_CURVES, OnImportCurves)
  ON_COMMAND(ID_IMPORT_EVENTS, OnImportEvents)
  ON_COMMAND(ID_IMPORT_EVENT_TEXT, OnImportEventText)
  ON_COMMAND(ID_EXPORT_EVENT_TEXT, OnExportEventText)
  ON_COMMAND(ID_INSERT_SILENCE, OnInsertSilence)
  ON_UPDATE_COMMAND_UI(ID_INSERT_SILENCE, OnUpdateSelectionCommand)
  ON_COMMAND(ID_DELETE_WAVEFORM, OnDeleteWaveform)
  ON_UPDATE_COMMAND_UI(ID_DELETE_WAVEFORM, OnUpdateSelectionCommand)
  ON_COMMAND(ID_MIDI_SETTING, OnMidiSetting)
  ON_UPDATE_COMMAND_UI(ID_MIDI_SETTING, OnUpdateMidiSetting)
  ON_COMMAND(ID_EVENT_LIST_EDITOR, OnEventListEditor)
  ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1 + 3, OnOpenRecentFile)
END_MESSAGE_MAP()

namespace {
// The format must take exactly one string argument.
std::string Format(const char* format, const std::string& value) {
  CString s;
  s.Format(format, value.c_str());
  return s.str();
}

// ext includes its dot and case is ignored: "take.WIO" matches ".wio". A dot before the last slash
// belongs to a folder, so "set.v2/take" has no extension.
bool HasExtension(const std::string& path, const char* ext) {
  const size_t slash = path.find_last_of("/\\");
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  return strcasecmp(path.c_str() + dot, ext) == 0;
}

// Cuts at the last dot of the file name: "dir/a.b.wio" gives "dir/a.b", while "set.v2/take" comes
// back whole.
std::string WithoutExtension(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
  return path.substr(0, dot);
}

std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

CWinApp* App() { return AfxGetApp(); }

// Reads from the MIDI section of the profile; without an application object the default is
// returned.
int ProfileInt(const char* key, int def) {
  return App() ? static_cast<int>(App()->GetProfileInt(LMT_MIDI_SECTION, key, def)) : def;
}
std::string ProfileString(const char* key) {
  return App() ? App()->GetProfileString(LMT_MIDI_SECTION, key, "").str() : std::string();
}
}  // namespace

// The main window owns the box, so it is blocked while the box is open; without a main window the
// box has no owner.
int LMTMessageBox(const std::string& text, const char* caption, UINT type) {
  CWnd* main = AfxGetMainWnd();
  return ::MessageBox(main ? main->m_hWnd : nullptr, text.c_str(), caption, type);
}

CLumetraDoc::CLumetraDoc() = default;

CLumetraDoc::~CLumetraDoc() {
  // The converter was given the address of m_contentMgr, so it goes first, while that member still
  // exists.
  m_pMidiConverter.reset();
  // The document owns the temporary sound behind an untitled silence document and deletes it here.
  if (!m_strSilenceFile.empty()) std::remove(m_strSilenceFile.c_str());
}

// Gives the first view that offers the services, or null when none does; callers have to test the
// result.
I_LumetraViewServices* CLumetraDoc::GetView() {
  for (CView* v : m_viewList)
    if (auto* services = dynamic_cast<I_LumetraViewServices*>(v)) return services;
  return nullptr;
}

// Null when the view, its emulator manager or the setting is absent. The loads and saves hand the
// result on without a test.
I_PinPropertySetting* CLumetraDoc::GetPropertySetting() {
  I_LumetraViewServices* view = GetView();
  I_EmulatorMgr* mgr = view ? view->GetEmulatorMgr() : nullptr;
  return mgr ? mgr->GetPropertySetting() : nullptr;
}

// ---- change state, title, status -----------------------------------------------------------------

bool CLumetraDoc::IsChanged() {
  if (m_bChanged) return true;
  // The saved step is known by its address and its id together: a new step may get the address of
  // a deleted one, and the id then tells them apart.
  C_LMTUndoRedoItem* current = m_contentMgr.GetCurrentUndoItem();
  return current && (current != m_pSavedItem || current->id != m_nSavedItemId);
}

// The flag marks changes that have no undo step, such as a new silence document. Passing 0 does
// not end a difference in undo steps, so callers run MarkSaved first.
void CLumetraDoc::SetChanged(int changed) {
  m_bChanged = changed;
  UpdateTitle();
}

// Makes the current undo step the saved state. Loads call it after ResetUndo, so that it picks up
// the step that is current after the reset.
void CLumetraDoc::MarkSaved() {
  m_pSavedItem = m_contentMgr.GetCurrentUndoItem();
  m_nSavedItemId = m_pSavedItem ? m_pSavedItem->id : 0;
}

void CLumetraDoc::UpdateTitle() {
  I_LumetraViewServices* view = GetView();
  if (!view || !view->HasSound()) return;
  // With a converter the document path names the converted wave, so the title takes the MIDI
  // file's name instead.
  std::string name = FileNameOf(m_pMidiConverter ? m_pMidiConverter->GetMidiPath() : m_strDocPath);
  if (name.empty()) name = "Untitled";
  CString title;
  // A changed "dir/take.wio" reads "take.wio* - [item] ", where item is the view's chip item name.
  title.Format(IsChanged() ? "%s* - [%s] " : "%s - [%s] ", name.c_str(), view->GetChipItemName());
  SetTitle(title);
}

void CLumetraDoc::UpdateStatusBar() {
  I_LumetraViewServices* view = GetView();
  if (!view || !view->HasSound()) return;
  const int rate = view->GetSampleRate();
  int length = m_contentMgr.GetSampleCount();
  // The length is in samples unless the view counts in milliseconds; the rate is needed for that
  // conversion.
  if (view->IsTimeUnitMs()) length = SamplesToMsec(length, rate, false);
  // The cast gives null without a main window or with another kind of frame, and the panes are
  // then left alone.
  if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd())) frame->SetStatusPanes(rate, length);
}

// ---- file time and reload -------------------------------------------------------------------------

void CLumetraDoc::RecordFileTime() {
  FILETIME write{};
  // When the time cannot be read, the earlier time and flag stay as they were.
  if (m_strDocPath.empty() || !pfs::GetFileTimes(m_strDocPath, nullptr, nullptr, &write)) return;
  // Joins the two 32-bit halves into one number: high 1 and low 5 give 4294967301.
  m_fileTime = (static_cast<int64_t>(write.dwHighDateTime) << 32) | write.dwLowDateTime;
  m_bFileTimeValid = true;
}

bool CLumetraDoc::IsFileChangedOnDisk() {
  FILETIME write{};
  // A file that is gone or cannot be queried counts as unchanged, so its content stays in the
  // editor.
  if (m_strDocPath.empty() || !pfs::GetFileTimes(m_strDocPath, nullptr, nullptr, &write)) return false;
  // Any difference counts, so a file replaced by an older one is noticed too.
  return ((static_cast<int64_t>(write.dwHighDateTime) << 32) | write.dwLowDateTime) != m_fileTime;
}

void CLumetraDoc::ReloadIfChangedOnDisk() {
  I_LumetraViewServices* view = GetView();
  // Playback puts the reload off; the time is not recorded here, so a later call still sees the
  // change.
  if (!m_bFileTimeValid || !view || view->IsPlaying(false) || !IsFileChangedOnDisk()) return;
  // Recorded before the reload, so that a file that fails to open is reported once and not again
  // at the next check.
  RecordFileTime();
  Reload();
}

void CLumetraDoc::Reload() {
  // Playing stops before Open replaces the content.
  if (I_LumetraViewServices* view = GetView()) view->StopPlaying();
  if (m_strDocPath.empty()) return;
  ResetPropertySetting();
  if (m_contentMgr.Open(m_strDocPath.c_str(), {}, GetPropertySetting()) != 0) {
    LMTMessageBox(Format(LMT_RELOAD_FAIL_FORMAT, m_strDocPath), LMT_ERROR_CAPTION, MB_OK | MB_ICONERROR);
    return;
  }
  ResetEmulatorMgr();
  UpdateViews(1);
  // The old steps belong to the content just replaced. The reset comes before MarkSaved, or the
  // saved step would be one that the reset discards.
  m_contentMgr.ResetUndo();
  MarkSaved();
  RecordFileTime();
  UpdateStatusBar();
  SetChanged(0);
}

// ---- helpers ---------------------------------------------------------------------------------------

void CLumetraDoc::ResetPropertySetting() {
  if (I_PinSettingAccessor* accessor = QueryPinSettingAccessor(GetPropertySetting())) accessor->ResetSettings();
}

void CLumetraDoc::EnablePinsAndResetLoader() {
  I_LumetraViewServices* view = GetView();
  I_EmulatorLoader* loader = view ? view->GetEmulatorLoader() : nullptr;
  I_EmulatorLoaderState* state = loader ? loader->GetState() : nullptr;
  // Without a loader state the default pin count stands in.
  const int pins = state ? state->GetPinCount() : LMT_DEFAULT_PIN_COUNT;
  // Goes over the full pin range, so pins left enabled by an earlier document are switched off:
  // with a count of 4, pins 0 to 3 are enabled and the rest disabled.
  for (int pin = 0; pin < LMT_EMULATOR_PIN_COUNT; ++pin) m_contentMgr.GetAgent()->SetPinEnabled(pin, pin < pins);
  if (state) state->Reset();
}

void CLumetraDoc::ResetEmulatorMgr() {
  I_LumetraViewServices* view = GetView();
  if (I_EmulatorMgr* mgr = view ? view->GetEmulatorMgr() : nullptr) mgr->Reset(0, nullptr);
}

// A null or empty path is ignored, as is a call without an application object.
void CLumetraDoc::AddToRecent(const char* path) {
  if (App() && path && *path) App()->AddToRecentFileList(path);
}

void CLumetraDoc::RecordUndoStep() {
  if (I_LumetraViewServices* view = GetView()) view->RecordUndoStep();
}

bool CLumetraDoc::SupportsMidiEdit() {
  I_LumetraViewServices* view = GetView();
  C_ItemProperty* item = view ? view->GetChipItemProperties() : nullptr;
  return item && item->GetBool("SupportMidiEdit");
}

// The item's property is taken relative to the program's folder; an item without it leaves the
// second part empty.
std::string CLumetraDoc::DefaultIDTPath() {
  I_LumetraViewServices* view = GetView();
  C_ItemProperty* item = view ? view->GetChipItemProperties() : nullptr;
  const char* idt = item ? item->GetString("DefaultIDT") : nullptr;
  return pfs::JoinPath(sys::ProgramFolder(), idt ? idt : "");
}

// False when the user cancels or the dialog yields no path; on cancel, out keeps its value.
bool CLumetraDoc::ChooseFile(bool open, const char* defExt, const char* name, const char* filter, std::string& out) {
  // Opening accepts existing files only; saving asks before an existing file is overwritten.
  const DWORD flags = open ? (OFN_FILEMUSTEXIST | OFN_HIDEREADONLY) : (OFN_OVERWRITEPROMPT | OFN_EXPLORER | OFN_HIDEREADONLY);
  // "*.wio" names the extension "wio" that a typed name without one gets.
  if (defExt && defExt[0] == '*' && defExt[1] == '.') defExt += 2;
  CFileDialog dlg(open ? TRUE : FALSE, defExt, name, flags, filter, AfxGetMainWnd());
  if (dlg.DoModal() != IDOK) return false;
  out = dlg.GetPathName().str();
  return !out.empty();
}

// True means the write may go on: the file is not read-only, its status cannot be had (as for a
// new name), or the user agreed to lift the attribute. On refusal the file keeps it.
bool CLumetraDoc::ClearReadOnly(const char* path) {
  pfs::FileStatus st;
  if (!pfs::GetFileStatus(path, st) || !st.readOnly) return true;
  if (LMTMessageBox(Format(LMT_READ_ONLY_FORMAT, path), LMT_APP_CAPTION, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return false;
  pfs::SetReadOnly(path, false);
  return true;
}

// mask tells the dialog which options to enable, and callers pass null for those they do not
// offer. Returns 0 on cancel, with the outputs untouched.
int CLumetraDoc::AskImportOptions(int mask, int* scaleCurves, int* appendEvents, int* scaleEvents, int* appendRegions,
                                  int* scaleRegions) {
  C_ImportOptionDlg dlg(AfxGetMainWnd());
  dlg.m_nEnableMask = mask;
  if (dlg.DoModal() != IDOK) return 0;
  if (scaleCurves) *scaleCurves = dlg.m_bScaleCurves;
  if (appendEvents) *appendEvents = dlg.m_bAppendEvents;
  if (scaleEvents) *scaleEvents = dlg.m_bScaleEvents;
  if (appendRegions) *appendRegions = dlg.m_bAppendRegions;
  if (scaleRegions) *scaleRegions = dlg.m_bScaleRegions;
  return 1;
}

// ---- loading ---------------------------------------------------------------------------------------

bool CLumetraDoc::LoadGuards() {
  // Cleared before the question below, so that ReloadIfChangedOnDisk does not act while it is
  // open. A caller that gives up the load has to put the flag back.
  m_bFileTimeValid = false;
  I_LumetraViewServices* view = GetView();
  // A load needs a view, and it is refused while the view plays.
  if (!view || view->IsPlaying(true)) return false;
  // Yes saves, and a failed or cancelled save stops the load; any other answer goes on and gives
  // up the edits.
  if (IsChanged()) {
    if (LMTMessageBox(LMT_ASK_SAVE_TEXT, LMT_MESSAGE_CAPTION, MB_YESNO | MB_ICONQUESTION) == IDYES) {
      if (!SaveDocument()) return false;
      // Takes the time of the file just written, so the editor's own save is not mistaken for a
      // change from outside.
      RecordFileTime();
    }
  }
  return true;
}

void CLumetraDoc::OnFileOpen() {
  // Read before LoadGuards clears it.
  const bool wasValid = m_bFileTimeValid;
  std::string path;
  // The guards come first, so the file dialog does not appear when the load is refused anyway.
  if (!LoadGuards() ||
      !ChooseFile(true, "*.wio", nullptr, SupportsMidiEdit() ? LMT_SPEECH_MIDI_FILTER : LMT_SPEECH_FILTER, path)) {
    // Nothing was loaded: the open file is still watched.
    m_bFileTimeValid = wasValid && !m_strDocPath.empty();
    return;
  }
  OpenPath(path.c_str());
}

BOOL CLumetraDoc::OnOpenRecentFile(UINT nID) {
  CWinApp* app = App();
  // TRUE reports the command as handled, even where nothing is opened, so it is not routed
  // further.
  if (!app || !app->m_pRecentFileList) return TRUE;
  // The command ids are consecutive, so the difference is the list index: ID_FILE_MRU_FILE1 + 2
  // gives entry 2, the third file.
  const std::string path = (*app->m_pRecentFileList)[static_cast<int>(nID - ID_FILE_MRU_FILE1)].str();
  // Tested before the guards, so an entry whose file is gone does not lead to a question about
  // saving.
  if (path.empty() || !pfs::FileExists(path)) return TRUE;
  const bool wasValid = m_bFileTimeValid;
  if (!LoadGuards()) {
    m_bFileTimeValid = wasValid && !m_strDocPath.empty();
    return TRUE;
  }
  OpenPath(path.c_str());
  return TRUE;
}

// Opens a .mid file by converting it to a wave and loading that, and other files directly. The
// path must not point into the old converter, which is deleted at once.
void CLumetraDoc::OpenPath(const char* path) {
  m_pMidiConverter.reset();
  std::string source = path;
  if (HasExtension(path, ".mid")) {
    const int useDefault = ProfileInt("DefaultIDT", 1);
    const int channel = ProfileInt("Channel", 1);
    // The item's own table path is used unless the profile turns the default off.
    const std::string idt = useDefault ? DefaultIDTPath() : ProfileString("IDTPath");
    m_pMidiConverter.reset(new C_LMTMidiConverter(path, &m_contentMgr, idt.c_str(), channel));
    m_pMidiConverter->SetSaveWio(ProfileInt("SaveWIO", 0));
    // An empty result needs no test here, because OpenFromSource reports an empty source as a
    // failed open.
    source = m_pMidiConverter->ConvertToWave(1);
  }
  OpenFromSource(path, source.c_str(), 0, 1);
}

// displayPath is what messages and the recent list show; sourcePath is what is loaded. The two
// differ for MIDI. resetSettings is 0 when the same MIDI file is converted again, which keeps the
// pin settings and takes the curves over from the last snapshot.
void CLumetraDoc::OpenFromSource(const char* displayPath, const char* sourcePath, int changed, int resetSettings) {
  if (resetSettings) ResetPropertySetting();
  if (!sourcePath || !*sourcePath || m_contentMgr.Open(sourcePath, {}, GetPropertySetting()) != 0) {
    LMTMessageBox(Format(LMT_OPEN_FAIL_FORMAT, displayPath), LMT_ERROR_CAPTION, MB_OK | MB_ICONERROR);
    // The new MIDI file has no loaded wave, so its converter must not take part in later saves.
    m_pMidiConverter.reset();
    // The earlier document path is still in place and is watched again; with an empty path
    // IsFileChangedOnDisk answers false.
    m_bFileTimeValid = true;
    return;
  }
  // FALSE keeps the source out of the recent list; AddToRecent enters displayPath instead, so a
  // MIDI file is listed and not its converted wave.
  SetPathName(sourcePath, FALSE);
  m_strDocPath = m_strSourcePath = sourcePath;
  if (m_pMidiConverter) {
    // Comes after Open, as the event file is made for the sample rate of the content just loaded.
    const std::string events = m_pMidiConverter->GetUserEventFile(m_contentMgr.GetSampleRate());
    if (!events.empty()) m_contentMgr.ImportUserEvents(events.c_str(), {.keepRegions = true});
    const char* snapshot = m_pMidiConverter->GetLastSnapshot();
    // Runs on a repeated conversion only. A snapshot that is itself the source is skipped, since
    // its content has just been loaded.
    if (!resetSettings && snapshot && pfs::FileExists(snapshot) && !pfs::SamePathNoCase(snapshot, sourcePath))
      m_contentMgr.Import(snapshot, {.importCurves = true, .importRegions = true});
  }
  I_LumetraViewServices* view = GetView();
  // Other sources get their silence regions marked here and their pins set to the default state,
  // while a .wio keeps what it was loaded with. The range is inclusive: 24000 samples give 0 to
  // 23999.
  if (!HasExtension(sourcePath, ".wio")) {
    if (view) view->MarkSilenceRegions(0, 10, 0, m_contentMgr.GetSampleCount() - 1);
    EnablePinsAndResetLoader();
  }
  ResetEmulatorMgr();
  UpdateViews(1);
  AddToRecent(displayPath);
  // Follows the imports and the region marking, so that these parts of the load cannot be undone
  // one by one.
  m_contentMgr.ResetUndo();
  MarkSaved();
  RecordFileTime();
  UpdateStatusBar();
  // After a repeated conversion this is 1: the document counts as changed although MarkSaved has
  // just run.
  SetChanged(changed);
  if (I_EmulatorLoader* loader = view ? view->GetEmulatorLoader() : nullptr) loader->SetDocumentPath(m_strDocPath.c_str());
  m_bFileTimeValid = true;
}

// The direct way to open a file: no question about unsaved edits, no MIDI conversion and no region
// marking. Returns 1, or 0 after a message, in which case the document's path stays as it was.
int CLumetraDoc::OpenFile(const char* path) {
  ResetPropertySetting();
  if (m_contentMgr.Open(path, {}, GetPropertySetting()) != 0) {
    LMTMessageBox(Format(LMT_OPEN_FAIL_FORMAT, path), LMT_ERROR_CAPTION, MB_OK | MB_ICONERROR);
    return 0;
  }
  ResetEmulatorMgr();
  SetPathName(path, FALSE);
  m_strDocPath = m_strSourcePath = path;
  UpdateViews(1);
  AddToRecent(path);
  m_contentMgr.ResetUndo();
  MarkSaved();
  RecordFileTime();
  SetChanged(0);
  return 1;
}

// ---- new silence document --------------------------------------------------------------------------

int CLumetraDoc::CreateSilenceFile(const char* path, int ms, int rate) {
  // Writes a 16-bit mono PCM sound of zeros. A null path or a rate of zero or less gives 0 and no
  // file.
  if (!path || rate <= 0) return 0;
  const uint32_t bytes = C_LMTContentMgr::BytesForDuration(ms, rate);
  std::string out = "RIFF";
  // Appends the low n bytes of v, lowest first as RIFF requires: 16000 (0x3E80) in 4 bytes becomes
  // 80 3E 00 00.
  auto put = [&out](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  // The RIFF size leaves out its own first 8 bytes: the 44-byte header less 8 is 36, so 32000 data
  // bytes give 32036.
  put(36 + bytes, 4);
  out += "WAVEfmt ";
  put(16, 4);
  // Format 1 is PCM; the next field is the channel count, one.
  put(1, 2);
  put(1, 2);
  put(static_cast<uint32_t>(rate), 4);
  // Bytes per second: one channel of 2-byte samples, so a rate of 16000 gives 32000. The block
  // size of 2 and the 16 bits per sample below must agree with it.
  put(static_cast<uint32_t>(rate) * 2, 4);
  put(2, 2);
  put(16, 2);
  out += "data";
  put(bytes, 4);
  out.append(bytes, '\0');
  return pfs::WriteFileAtomic(path, out) ? 1 : 0;
}

// Takes over the file at tempPath: it is deleted on failure and otherwise kept in m_strSilenceFile
// until another replaces it or the document ends.
int CLumetraDoc::CreateSilenceDocument(const char* tempPath, int ms, int rate) {
  int ok = CreateSilenceFile(tempPath, ms, rate);
  if (ok) {
    ResetPropertySetting();
    ok = m_contentMgr.Open(tempPath, {}, nullptr) == 0;
  }
  // Nothing of the document's path or converter has been touched yet, so a failure leaves them in
  // place.
  if (!ok) {
    std::remove(tempPath);
    LMTMessageBox(LMT_CREATE_SILENCE_FAIL, LMT_ERROR_CAPTION, MB_OK | MB_ICONERROR);
    return 0;
  }
  m_pMidiConverter.reset();
  SetPathName("Untitled", FALSE);
  // The empty path marks the document as untitled: saving asks for a name, and there is no file to
  // watch.
  m_strDocPath.clear();
  m_strSourcePath = tempPath;
  // The previous temporary sound goes only after the new one is open. The comparison keeps a name
  // used twice from deleting the file just loaded.
  if (!m_strSilenceFile.empty() && m_strSilenceFile != tempPath) std::remove(m_strSilenceFile.c_str());
  m_strSilenceFile = tempPath;
  EnablePinsAndResetLoader();
  ResetEmulatorMgr();
  UpdateViews(1);
  m_contentMgr.ResetUndo();
  MarkSaved();
  UpdateStatusBar();
  // There is no undo step to show that the silence was never saved, so the flag has to say it.
  SetChanged(1);
  return 1;
}

void CLumetraDoc::OnFileNew() {
  const bool wasValid = m_bFileTimeValid;
  // Each way of giving up after the guards runs this, so that a document with a file stays
  // watched.
  auto keepWatching = [&] { m_bFileTimeValid = wasValid && !m_strDocPath.empty(); };
  if (!LoadGuards()) return keepWatching();
  // A private file made at once, not a name that another program could take first.
  std::string temp;
  if (!pfs::MakePrivateTempFile("", "LNS", ".wav", temp)) {
    LMTMessageBox(LMT_CREATE_SILENCE_FAIL, LMT_ERROR_CAPTION, MB_OK | MB_ICONERROR);
    return keepWatching();
  }
  C_NewSilenceDlg dlg(AfxGetMainWnd());
  if (dlg.DoModal() != IDOK) {
    // The document has not taken the file over yet, so a cancelled dialog has to delete it here.
    std::remove(temp.c_str());
    return keepWatching();
  }
  // On failure the callee has already deleted the file and shown the message.
  if (!CreateSilenceDocument(temp.c_str(), dlg.m_nMsec, dlg.m_nSampleRate)) return keepWatching();
  if (I_LumetraViewServices* view = GetView()) view->MarkSilenceRegions(0, 10, 0, m_contentMgr.GetSampleCount() - 1);
}

// ---- saving ----------------------------------------------------------------------------------------

int CLumetraDoc::SaveToFile(const char* path) {
  // A refusal to lift the read-only attribute ends the save before the events are touched.
  if (!ClearReadOnly(path)) return 0;
  int code = 0;
  if (m_pMidiConverter && ProfileInt("ExportUEToWio", 0) == 0) {
    // The user events stay out of the .wio: saved aside, removed for the save, then put back.
    std::string events, empty;
    // The second file is made only if the first was. The names start empty, so the cleanup below
    // removes just those that were made.
    const bool made = pfs::MakePrivateTempFile("", "EVT", ".txt", events) && pfs::MakePrivateTempFile("", "EPT", ".txt", empty);
    if (!made || m_contentMgr.ExportUserEvents(events.c_str()) != 0) {
      if (!events.empty()) std::remove(events.c_str());
      if (!empty.empty()) std::remove(empty.c_str());
      LMTMessageBox(Format(LMT_SAVE_FAIL_FORMAT, path), LMT_ERROR_CAPTION, MB_OK | MB_ICONERROR);
      return 0;
    }
    // Importing an empty list without keeping the events clears them, while keepRegions leaves the
    // silence regions in for the save.
    m_contentMgr.ImportUserEvents(empty.c_str(), {.keepRegions = true});
    // The code is looked at only after the events are back, so a failed save does not lose them.
    code = m_contentMgr.SaveWio(path, GetPropertySetting(), {.dropHiddenCurves = true});
    // The exported file holds the regions too. They are replaced from it, because keeping the
    // present ones would double them.
    m_contentMgr.ImportUserEvents(events.c_str(), {});
    UpdateViews(2);
    std::remove(events.c_str());
    std::remove(empty.c_str());
  } else {
    code = m_contentMgr.SaveWio(path, GetPropertySetting(), {.dropHiddenCurves = true});
  }
  if (code != 0) {
    LMTMessageBox(Format(LMT_SAVE_FAIL_FORMAT, path), LMT_ERROR_CAPTION, MB_OK | MB_ICONERROR);
    return 0;
  }
  return 1;
}

// True only when everything was written. LoadGuards relies on this: a false result stops the load,
// and the edits remain marked as unsaved.
bool CLumetraDoc::SaveDocument() {
  // The MIDI file goes first; if it fails, the .wio is not written.
  if (m_pMidiConverter && !m_pMidiConverter->SaveMidi()) {
    LMTMessageBox(Format(LMT_SAVE_FAIL_FORMAT, m_pMidiConverter->GetMidiPath()), LMT_ERROR_CAPTION,
                  MB_OK | MB_ICONERROR);
    return false;
  }
  // An untitled document or one from another format needs a .wio name first: "dir/take.wav"
  // proposes "dir/take.wio".
  if (m_strDocPath.empty() || !HasExtension(m_strDocPath, ".wio")) {
    const std::string proposal = m_strDocPath.empty() ? "Untitled.wio" : WithoutExtension(m_strDocPath) + ".wio";
    std::string chosen;
    if (!ChooseFile(false, "*.wio", proposal.c_str(), LMT_WIO_FILTER, chosen)) return false;  // nothing saved
    if (!ClearReadOnly(chosen.c_str())) return false;
    if (m_contentMgr.SaveWio(chosen.c_str(), GetPropertySetting(), {.dropHiddenCurves = true}) != 0) {
      LMTMessageBox(Format(LMT_SAVE_FAIL_FORMAT, chosen), LMT_ERROR_CAPTION, MB_OK | MB_ICONERROR);
      return false;
    }
    SetPathName(chosen.c_str(), FALSE);
    m_strDocPath = chosen;
  } else if (!SaveToFile(m_strDocPath.c_str())) {
    // Also written when the file went away meanwhile: the edits are never dropped as "saved".
    return false;
  }
  // Reached after a successful write only. Any earlier return leaves the saved step and the
  // title's star alone.
  MarkSaved();
  SetChanged(0);
  AddToRecent(m_pMidiConverter ? m_pMidiConverter->GetMidiPath().c_str() : m_strDocPath.c_str());
  return true;
}

void CLumetraDoc::OnFileSave() {
  SaveDocument();
  // Without the new time, the next check would take this save for a change from outside and
  // reload.
  RecordFileTime();
}

void CLumetraDoc::OnFileSaveAs() {
  // With a converter the command saves a MIDI file under another name; otherwise it saves a .wio.
  const std::string base = m_pMidiConverter ? m_pMidiConverter->GetMidiPath() : m_strDocPath;
  std::string proposal, defExt = "*.wio", filter = LMT_WIO_FILTER;
  if (m_pMidiConverter) {
    proposal = WithoutExtension(base) + ".mid";
    defExt = "*.mid";
    filter = "Midi File (*.mid)|*.mid||";
  } else {
    proposal = base.empty() ? "Untitled.wio" : WithoutExtension(base) + ".wio";
  }
  std::string chosen;
  if (!ChooseFile(false, defExt.c_str(), proposal.c_str(), filter.c_str(), chosen)) return;
  if (!ClearReadOnly(chosen.c_str())) return;
  if (m_pMidiConverter) {
    const std::string midi = m_pMidiConverter->GetMidiPath();
    // Full paths are compared, so a relative and an absolute spelling of the same file match.
    if (pfs::SamePathNoCase(pfs::FullPath(chosen), pfs::FullPath(midi))) {
      // Saving as itself: the edits go into the file, nothing to keep aside.
      if (!m_pMidiConverter->SaveMidi())
        LMTMessageBox(Format(LMT_SAVE_FAIL_FORMAT, midi), LMT_ERROR_CAPTION, MB_OK | MB_ICONERROR);
      return;
    }
    std::string backup;
    // Tries the MIDI path followed by 0, 1, 2 and so on until a name is free: "song.mid0", then
    // "song.mid1". The empty test gets the first round going.
    for (int n = 0; backup.empty() || pfs::FileExists(backup); ++n) backup = midi + std::to_string(n);
    // TRUE makes the copy fail if the name has been taken since the check. Without a backup
    // nothing is saved, as the next step overwrites the opened MIDI file.
    if (!CopyFile(midi.c_str(), backup.c_str(), TRUE)) {
      LMTMessageBox(Format(LMT_SAVE_FAIL_FORMAT, chosen), LMT_ERROR_CAPTION, MB_OK | MB_ICONERROR);
      return;
    }
    // SaveMidi writes to the opened file, so the edits pass through it: save there, copy to the
    // chosen name, then restore the original from the backup.
    const int saved = m_pMidiConverter->SaveMidi();
    const bool copied = saved && CopyFile(midi.c_str(), chosen.c_str(), FALSE);
    // The opened MIDI file keeps its earlier content; the chosen file holds the edits.
    DeleteFile(midi.c_str());
    // MoveFile does not replace an existing file, hence the deletion just before.
    MoveFile(backup.c_str(), midi.c_str());
    // Reported only after the restore, which is needed whether or not the copy succeeded.
    if (!copied) {
      LMTMessageBox(Format(LMT_SAVE_FAIL_FORMAT, chosen), LMT_ERROR_CAPTION, MB_OK | MB_ICONERROR);
      return;
    }
    // The present converter still names the old file; opening the chosen one makes it the
    // document.
    OpenPath(chosen.c_str());
    return;
  }
  if (m_contentMgr.SaveWio(chosen.c_str(), GetPropertySetting(), {.dropHiddenCurves = true}) != 0) {
    LMTMessageBox(Format(LMT_SAVE_FAIL_FORMAT, chosen), LMT_ERROR_CAPTION, MB_OK | MB_ICONERROR);
    return;
  }
  SetPathName(chosen.c_str(), FALSE);
  m_strDocPath = chosen;
  AddToRecent(chosen.c_str());
  MarkSaved();
  // Comes after the path has changed, so the time recorded is that of the new file.
  RecordFileTime();
  SetChanged(0);
}

// ---- imports and exports ---------------------------------------------------------------------------

void CLumetraDoc::OnImportWaveform() {
  I_LumetraViewServices* view = GetView();
  std::string path;
  if (!view || view->IsPlaying(true) || !ChooseFile(true, "*.wio", nullptr, LMT_SPEECH_FILTER, path)) return;
  int scaleCurves = 0, scaleEvents = 0, scaleRegions = 0;
  // Scaling matters only when the lengths differ; with equal lengths no question is asked and the
  // flags stay 0. A cancel imports nothing.
  if (m_contentMgr.GetFileSampleCount(path.c_str()) != m_contentMgr.GetSampleCount() &&
      !AskImportOptions(LMT_IMPORT_SCALE_CURVES | LMT_IMPORT_SCALE_EVENTS | LMT_IMPORT_SCALE_REGIONS, &scaleCurves,
                        nullptr, &scaleEvents, nullptr, &scaleRegions))
    return;
  if (m_contentMgr.Import(path.c_str(), {.importWaveform = true,
                                         .scaleCurves = scaleCurves != 0,
                                         .scaleEvents = scaleEvents != 0,
                                         .scaleRegions = scaleRegions != 0}) != 0) {
    LMTMessageBox(Format(LMT_OPEN_FAIL_FORMAT, path), LMT_ERROR_CAPTION, MB_OK | MB_ICONERROR);
    return;
  }
  UpdateViews(1);
  UpdateStatusBar();
  // Recorded only after a successful import, so a failed one adds no undo step.
  RecordUndoStep();
}

void CLumetraDoc::OnImportCurves() {
  I_LumetraViewServices* view = GetView();
  std::string path;
  if (!view || view->IsPlaying(true) || !ChooseFile(true, "*.wio", nullptr, "Lumetra|*.wio||", path)) return;
  int scaleCurves = 0;
  // As for the waveform, the question appears only when the sample counts differ.
  if (m_contentMgr.GetFileSampleCount(path.c_str()) != m_contentMgr.GetSampleCount() &&
      !AskImportOptions(LMT_IMPORT_SCALE_CURVES, &scaleCurves, nullptr, nullptr, nullptr, nullptr))
    return;
  if (m_contentMgr.Import(path.c_str(), {.importCurves = true, .scaleCurves = scaleCurves != 0}) != 0) {
    LMTMessageBox(Format(LMT_OPEN_FAIL_FORMAT, path), LMT_ERROR_CAPTION, MB_OK | MB_ICONERROR);
    return;
  }
  UpdateViews(2);
  RecordUndoStep();
}

void CLumetraDoc::OnImportEvents() {
  I_LumetraViewServices* view = GetView();
  std::string path;
  if (!view || view->IsPlaying(true) || !ChooseFile(true, "*.wio", nullptr, LMT_SPEECH_FILTER, path)) return;
  const bool differ = m_contentMgr.GetFileSampleCount(path.c_str()) != m_contentMgr.GetSampleCount();
  // Appending is a choice at any length, so this dialog always appears; the scaling options are
  // enabled only for a file of another length.
  int mask = LMT_IMPORT_APPEND_EVENTS | LMT_IMPORT_APPEND_REGIONS;
  if (differ) mask |= LMT_IMPORT_SCALE_EVENTS | LMT_IMPORT_SCALE_REGIONS;
  int appendEvents = 0, scaleEvents = 0, appendRegions = 0, scaleRegions = 0;
  if (!AskImportOptions(mask, nullptr, &appendEvents, &scaleEvents, &appendRegions, &scaleRegions)) return;
  // The append answers become the keep flags: 0 replaces the present events or regions, anything
  // else keeps them beside the imported ones.
  const S_LMTImportOptions options{.importEvents = true,
                                   .keepEvents = appendEvents != 0,
                                   .scaleEvents = scaleEvents != 0,
                                   .importRegions = true,
                                   .keepRegions = appendRegions != 0,
                                   .scaleRegions = scaleRegions != 0};
  if (m_contentMgr.Import(path.c_str(), options) != 0) {
    LMTMessageBox(Format(LMT_OPEN_FAIL_FORMAT, path), LMT_ERROR_CAPTION, MB_OK | MB_ICONERROR);
    return;
  }
  UpdateViews(2);
  RecordUndoStep();
}

void CLumetraDoc::OnImportEventText() {
  std::string path;
  if (!ChooseFile(true, "*.txt", nullptr, LMT_EVENT_TEXT_FILTER_OPEN, path)) return;
  int appendEvents = 0, appendRegions = 0;
  // No length is compared for an event text, so only appending is offered.
  if (!AskImportOptions(LMT_IMPORT_APPEND_EVENTS | LMT_IMPORT_APPEND_REGIONS, nullptr, &appendEvents, nullptr,
                        &appendRegions, nullptr))
    return;
  m_contentMgr.ImportUserEvents(path.c_str(), {.keepEvents = appendEvents != 0, .keepRegions = appendRegions != 0});
  UpdateViews(2);
  RecordUndoStep();
}

void CLumetraDoc::OnExportEventText() {
  // "dir/take.wio" proposes "dir/take_user_event.txt"; an untitled document proposes just
  // "_user_event.txt".
  const std::string proposal = WithoutExtension(m_strDocPath) + "_user_event.txt";
  std::string path;
  if (!ChooseFile(false, "*.txt", proposal.c_str(), LMT_EVENT_TEXT_FILTER_SAVE, path)) return;
  if (m_contentMgr.ExportUserEvents(path.c_str()) != 0)
    LMTMessageBox(Format(LMT_EXPORT_FAIL_FORMAT, path), LMT_ERROR_CAPTION, MB_OK | MB_ICONERROR);
}

// ---- editing ---------------------------------------------------------------------------------------

void CLumetraDoc::OnInsertSilence() {
  I_LumetraViewServices* view = GetView();
  int64_t first = -1, last = -1;
  if (!view || !view->HasSound() || !view->GetSelection(&first, &last)) return;
  // The first argument chooses the operation: 0 inserts, 1 deletes. A zero result ends the command
  // without an undo step.
  if (!m_contentMgr.InsertOrDeleteWaveform(0, static_cast<int>(first), static_cast<int>(last))) return;
  UpdateViews(2);
  RecordUndoStep();
  // The edit alters the sample count, which the status bar shows.
  UpdateStatusBar();
}

void CLumetraDoc::OnDeleteWaveform() {
  I_LumetraViewServices* view = GetView();
  int64_t first = -1, last = -1;
  if (!view || !view->HasSound() || !view->GetSelection(&first, &last)) return;
  // The same sequence as for inserting, with 1 to delete the selected samples.
  if (!m_contentMgr.InsertOrDeleteWaveform(1, static_cast<int>(first), static_cast<int>(last))) return;
  UpdateViews(2);
  RecordUndoStep();
  UpdateStatusBar();
}

void CLumetraDoc::OnUpdateSelectionCommand(CCmdUI* pCmdUI) {
  I_LumetraViewServices* view = GetView();
  int64_t first, last;
  // These are the tests the two handlers make themselves; the positions are not used here.
  pCmdUI->Enable(view && view->HasSound() && view->GetSelection(&first, &last));
}

void CLumetraDoc::OnUpdateMidiSetting(CCmdUI* pCmdUI) { pCmdUI->Enable(SupportsMidiEdit()); }

void CLumetraDoc::OnMidiSetting() {
  CWinApp* app = App();
  if (!app) return;
  C_OpenMidiDlg dlg(AfxGetMainWnd());
  dlg.m_bUseDefaultIDT = ProfileInt("DefaultIDT", 1);
  dlg.m_nChannel = ProfileInt("Channel", 1);
  dlg.m_bExportWio = ProfileInt("SaveWIO", 1);
  dlg.m_strIDTPath = ProfileString("IDTPath");
  dlg.m_bExportUEToWio = ProfileInt("ExportUEToWio", 0);
  // Kept from before the dialog, so that only settings that really changed reach the converter.
  const int oldDefault = dlg.m_bUseDefaultIDT, oldChannel = dlg.m_nChannel, oldSaveWio = dlg.m_bExportWio;
  const std::string oldPath = dlg.m_strIDTPath.str();
  if (dlg.DoModal() != IDOK) return;
  // Stored even when no MIDI file is open, so that the next OpenPath finds them.
  app->WriteProfileInt(LMT_MIDI_SECTION, "DefaultIDT", dlg.m_bUseDefaultIDT);
  app->WriteProfileInt(LMT_MIDI_SECTION, "Channel", dlg.m_nChannel);
  app->WriteProfileInt(LMT_MIDI_SECTION, "SaveWIO", dlg.m_bExportWio);
  app->WriteProfileString(LMT_MIDI_SECTION, "IDTPath", dlg.m_strIDTPath);
  app->WriteProfileInt(LMT_MIDI_SECTION, "ExportUEToWio", dlg.m_bExportUEToWio);
  if (!m_pMidiConverter) return;
  bool changed = false;
  // The user can ask for a new wave even when no setting has changed.
  if (dlg.m_bUpdateWave) {
    m_pMidiConverter->MarkWaveDirty();
    changed = true;
  }
  if (dlg.m_bUseDefaultIDT != oldDefault || !pfs::SamePathNoCase(dlg.m_strIDTPath.str(), oldPath)) {
    // The default path is a temporary string, whose characters last only until the end of this
    // statement.
    m_pMidiConverter->SetIDTPath(dlg.m_bUseDefaultIDT ? DefaultIDTPath().c_str() : dlg.m_strIDTPath.GetString());
    changed = true;
  }
  if (dlg.m_nChannel != oldChannel) {
    m_pMidiConverter->SetChannel(dlg.m_nChannel);
    changed = true;
  }
  if (dlg.m_bExportWio != oldSaveWio) {
    m_pMidiConverter->SetSaveWio(dlg.m_bExportWio);
    changed = true;
  }
  // One conversion serves all the changes made above.
  if (changed) {
    // Copied, because OpenFromSource deletes the converter when the open fails.
    const std::string midi = m_pMidiConverter->GetMidiPath();
    const std::string wave = m_pMidiConverter->ConvertToWave(1);
    // Marks the document as changed and keeps the pin settings, so the curves are taken from the
    // last snapshot.
    OpenFromSource(midi.c_str(), wave.c_str(), 1, 0);
  }
}

void CLumetraDoc::OnEventListEditor() {
  const std::string file = GetLMTUtil()->NewTempFile();
  if (file.empty() || m_contentMgr.ExportUserEvents(file.c_str()) != 0) {
    if (auto log = GetAppLogger()) log->Log("Export User Event Text File Fail!(%s)", SVLOG_ERROR, file.c_str());
    return;
  }
  // The text before the run is compared with the text after it, so closing the editor without a
  // change adds no undo step.
  std::string before;
  pfs::ReadFileBytes(file, before);
  // The view's rate comes first; the content manager's serves when there is no view.
  const int rate = GetView() ? GetView()->GetSampleRate() : m_contentMgr.GetSampleRate();
  // The callback looks at the message queue without removing anything, which keeps the system from
  // treating the window as hung while the program runs.
  const S_LMTProgramRun run =
      LMTRunProgram(LMTProgramPath(LMT_EVENT_EDITOR_PROGRAM), {"--evtfile=" + file, "--sr=" + std::to_string(rate)},
                    1000, [] {
                      MSG msg;
                      PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
                    });
  if (!run.started) return;
  // After a failing exit code the file is not read back, even if the program altered it.
  if (run.exitCode != 0) {
    if (auto log = GetAppLogger()) log->Log("Event list editor failed (%d).", SVLOG_ERROR, run.exitCode);
    return;
  }
  std::string after;
  pfs::ReadFileBytes(file, after);
  if (after == before) return;
  // The file holds the regions as well as the events: both are taken from it, so regions are not doubled.
  m_contentMgr.ImportUserEvents(file.c_str(), {});
  UpdateViews(2);
  RecordUndoStep();
}

void CLumetraDoc::OnCloseDocument() {
  // The base class may delete this document, so members are dealt with before the call.
  m_pMidiConverter.reset();
  CDocument::OnCloseDocument();
}
