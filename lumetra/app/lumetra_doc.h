// CLumetraDoc: the editor's one document: the content manager, the file commands, the title and status
// panes, reloading after another program changed the file, and the MIDI support.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "lumetra/app/lmt_midi_converter.h"
#include "lumetra/model/lmt_content_mgr.h"
#include "lumetra/model/view_services.h"
#include "platform/fw/fw.h"

#define LMT_APP_REGISTRY_KEY "Lumetra Applications V1.0"
#define LMT_MIDI_SECTION "MIDISetting"
#define LMT_ASK_SAVE_TEXT "Do you want to save the current file?"
#define LMT_MESSAGE_CAPTION "Message"
#define LMT_ERROR_CAPTION "Error"
#define LMT_APP_CAPTION "Lumetra"
#define LMT_OPEN_FAIL_FORMAT "File %s open fail."
#define LMT_RELOAD_FAIL_FORMAT "Reload File %s fail."
#define LMT_SAVE_FAIL_FORMAT "File %s save fail."
#define LMT_EXPORT_FAIL_FORMAT "File %s export fail."
#define LMT_CREATE_SILENCE_FAIL "Create silence file fail."
#define LMT_READ_ONLY_FORMAT "File (%s) is read-only.\nDo you want to remove read-only attribute ?"
#define LMT_EVENT_EDITOR_PROGRAM "LMTEventListEditor.exe"
#define LMT_SPEECH_FILTER "Lumetra & Speech File|*.wio;*.wav;*.mdm;*.apm||"
#define LMT_SPEECH_MIDI_FILTER "Lumetra & Speech File|*.wio;*.wav;*.mdm;*.apm|MIDI Files | *.mid||"
#define LMT_WIO_FILTER "Lumetra File (*.wio)|*.wio||"
#define LMT_EVENT_TEXT_FILTER_OPEN "User Event and User Silence Text File(*.txt) |*.txt||"
#define LMT_EVENT_TEXT_FILTER_SAVE "User Event and User Silence Text File(*.txt)|*.txt||"

class CLumetraDoc : public CDocument {
  DECLARE_DYNCREATE(CLumetraDoc)
 public:
  CLumetraDoc();
  ~CLumetraDoc() override;

  C_LMTContentMgr* GetContentMgr() { return &m_contentMgr; }
  I_LumetraViewServices* GetView();
  I_PinPropertySetting* GetPropertySetting();
  C_LMTMidiConverter* GetMidiConverter() { return m_pMidiConverter.get(); }
  const std::string& GetDocumentPath() const { return m_strDocPath; }
  const std::string& GetSourcePath() const { return m_strSourcePath; }

  bool IsChanged();
  void SetChanged(int changed);
  void UpdateTitle();
  void UpdateStatusBar();
  void RecordFileTime();
  bool IsFileChangedOnDisk();
  void ReloadIfChangedOnDisk();
  void Reload();
  void OpenPath(const char* path);
  void OpenFromSource(const char* displayPath, const char* sourcePath, int changed, int resetSettings);
  // The open for a file named on the command line; 1 when opened.
  int OpenFile(const char* path);
  // True when saved or nothing was to be saved; false when the user refused or the save failed.
  bool SaveDocument();
  // 1 when written; 0 when the user refused to clear the read-only attribute or the file could not be written.
  int SaveToFile(const char* path);
  static int CreateSilenceFile(const char* path, int ms, int rate);
  int CreateSilenceDocument(const char* tempPath, int ms, int rate);
  void ResetPropertySetting();
  bool IsFileTimeValid() const { return m_bFileTimeValid; }

  BOOL IsModified() override { return m_bFrameworkModified; }
  void SetModifiedFlag(BOOL bModified = TRUE) override { m_bFrameworkModified = bModified; }
  BOOL OnNewDocument() override { return TRUE; }
  void OnCloseDocument() override;

  // Commands.
  void OnFileNew();
  void OnFileOpen();
  void OnFileSave();
  void OnFileSaveAs();
  void OnImportWaveform();
  void OnImportCurves();
  void OnImportEvents();
  void OnImportEventText();
  void OnExportEventText();
  void OnInsertSilence();
  void OnDeleteWaveform();
  void OnUpdateSelectionCommand(CCmdUI* pCmdUI);
  void OnMidiSetting();
  void OnUpdateMidiSetting(CCmdUI* pCmdUI);
  void OnEventListEditor();
  BOOL OnOpenRecentFile(UINT nID);

 private:
  // New, open and recent file: false when the command must stop.
  bool LoadGuards();
  // The read-only question for an existing read-only file; false when the user says No.
  bool ClearReadOnly(const char* path);
  bool SupportsMidiEdit();
  std::string DefaultIDTPath();
  void MarkSaved();
  void EnablePinsAndResetLoader();
  void ResetEmulatorMgr();
  void AddToRecent(const char* path);
  void UpdateViews(LPARAM hint) { UpdateAllViews(nullptr, hint); }
  void RecordUndoStep();
  int AskImportOptions(int mask, int* scaleCurves, int* appendEvents, int* scaleEvents, int* appendRegions,
                       int* scaleRegions);
  bool ChooseFile(bool open, const char* defExt, const char* name, const char* filter, std::string& out);

  C_LMTContentMgr m_contentMgr;
  std::string m_strDocPath;
  std::string m_strSourcePath;
  int m_bChanged = 0;
  // The snapshot current at the last open or save: its address and id (ids and addresses are reused
  // separately, both together mark it).
  C_LMTUndoRedoItem* m_pSavedItem = nullptr;
  int m_nSavedItemId = 0;
  int64_t m_fileTime = 0;
  bool m_bFileTimeValid = false;
  std::unique_ptr<C_LMTMidiConverter> m_pMidiConverter;
  BOOL m_bFrameworkModified = FALSE;
  std::string m_strSilenceFile;  // the temporary sound of a new silence document

  DECLARE_MESSAGE_MAP()
};

// Message box over the main window.
int LMTMessageBox(const std::string& text, const char* caption, UINT type);
