// C_LMTContentMgr: the editor's model of one open sound with its curves, events, silence regions,
// wizard information and undo list; opens, imports and saves .wio files, copies and pastes through
// the clipboard, and reads and writes the user-event text file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "audio/wav_data.h"
#include "audio/formats/wav_file.h"
#include "base/cu_list.h"
#include "interfaces/mimerun.h"
#include "lumetra/model/curves/lmt_ctrl_curve_agent.h"
#include "lumetra/model/lmt_undo_redo_item.h"
#include "lumetra/model/waveform/lmt_waveform_presentation_data.h"
#include "lumetra/model/lmt_wizard_info.h"

#define LMT_CLIPBOARD_FORMAT "LUMETRATOOL@PALETTE@CLIPBOARD_CURVEDATA"
#define LMT_CLIPBOARD_HEADER_SIZE 24
#define LMT_CLIPBOARD_EVENT_SIZE 12
#define LMT_UNDO_LIMIT 6
#define LMT_USER_EVENT_MAX_MAIN 207
#define LMT_USER_EVENT_MAX_SUB 63

enum {
  LMT_CONTENT_OK = 0,
  LMT_CONTENT_COPY_FAILED = 1,
  LMT_CONTENT_BAD_TEXT_FILE = 3,  // the event text file could not be opened or created
  LMT_CONTENT_CANNOT_OPEN = 4,
  LMT_CONTENT_WRITE_FAILED = 5,
  LMT_CONTENT_REJECTED = 6,
};

typedef C_CUList<C_LMTUndoRedoItem, C_LMTUndoRedoItem, 1> C_LMTUndoRedoList;

// What Open keeps of the file: all of it, or with crop the samples first..last (both included); a cropped
// sound starts with base curves only. With first >= last the whole sound is kept.
struct S_LMTOpenOptions {
  bool crop = false;
  int first = 0;
  int last = 0;
};

// What Import takes from the other file, and how the open sound's own curves, user events and silence
// regions fit its length afterwards. Scaling multiplies positions by the ratio of the two lengths.
struct S_LMTImportOptions {
  bool importWaveform = false;  // the file's samples replace the open sound's
  bool importCurves = false;    // the file's curves replace the open ones
  bool scaleCurves = false;
  bool importEvents = false;  // the file's user events are added
  bool keepEvents = false;    // the open sound's user events stay beside them
  bool scaleEvents = false;
  bool importRegions = false;  // the file's silence regions are added
  bool keepRegions = false;    // the open sound's silence regions stay beside them
  bool scaleRegions = false;
};

struct S_LMTSaveOptions {
  bool dropHiddenCurves = false;  // hidden curves are dropped from the document before it is written
};

// Which of the present user events and silence regions stay when a user-event text file is read.
struct S_LMTUserEventImportOptions {
  bool keepEvents = false;
  bool keepRegions = false;
};

class C_LMTContentMgr {
 public:
  C_LMTContentMgr();
  C_LMTContentMgr(const C_LMTContentMgr&) = delete;
  C_LMTContentMgr& operator=(const C_LMTContentMgr&) = delete;
  virtual ~C_LMTContentMgr();

  // ---- files
  // 0; 4 when the file cannot be opened or holds no samples; a chunk reader's code (6 for a damaged
  // curve payload, 13 for wizard information without its tag). On any failure the open sound,
  // its curves and wizard information stay as they were.
  int Open(const char* path, const S_LMTOpenOptions& options, I_PinPropertySetting* setting);
  int Import(const char* path, const S_LMTImportOptions& options);
  // 0, a chunk writer's code, or 5 when the file could not be written (the old file then stays whole).
  int SaveWio(const char* path, I_PinPropertySetting* setting, const S_LMTSaveOptions& options);
  int ReadCurveChunk(C_WavData* data, int scale, double factor);
  int ReadWizardChunk(C_WavData* data, I_PinPropertySetting* setting);
  int ReadPinMapChunk(C_WavData* data, I_PinPropertySetting* setting);
  int ReadWizardInfoChunk(C_WavData* data);
  int GetFileSampleCount(const char* path);

  // ---- queries
  int GetSampleRate();
  int GetBytesPerSample();
  // Bytes of 16-bit mono samples for ms (1..1,000,000) at rate (4000..44100), in 64-bit arithmetic.
  static uint32_t BytesForDuration(int ms, int rate);
  void AttachSound(C_WavData* data);

  // ---- view forwarding
  int SetViewWidth(int pixels);
  int ZoomFull();
  int ZoomToRange(int64_t first, int64_t last);
  int ZoomIn();
  int ZoomOut();
  int SetColumnCount(int columns);
  const tagLMTWaveColumn* GetPinColumns(int pin, int firstColumn);

  // ---- editing
  int InsertOrDeleteWaveform(int mode, int first, int last);
  void DeleteAll(int curves, int selectedCurvesOnly, int selectedPinsOnly, int events, int selectedEventsOnly);
  void DeleteRange(int first, int last, int curves, int selectedPinsOnly, int events);
  static void ScaleEventPositions(C_ActionEventList* events, double factor);
  static void DropEventsFrom(C_ActionEventMgr* mgr, int64_t limit);
  static int CopyUserEvents(C_ActionEventMgr* target, C_ActionEventList* source, int64_t limit);
  // Regions keep their start only through the manager, so these take it.
  static void ScaleSilenceRegions(C_ActionEventMgr* mgr, double factor);
  static void DropSilenceFrom(C_ActionEventMgr* mgr, int64_t limit);
  static int CopySilenceRegions(C_ActionEventMgr* target, C_ActionSilenceRegionList* source, int64_t limit);
  void ShiftEventsForEdit(int mode, int first, int last);

  // ---- undo list
  int PushUndoSnapshot();
  void ResetUndo();
  void ClearUndo();
  bool CanUndo();
  bool CanRedo();
  C_LMTUndoRedoItem* GetCurrentUndoItem();
  void Undo();
  void Redo();
  void RestoreUndoItem(C_LMTUndoRedoItem* item);

  // ---- clipboard
  void CopyToClipboard(int copyCurves, int selectedCurvesOnly, int selectedPinsOnly, int copyEvents);
  void CopyRangeToClipboard(int first, int last, int copyCurves, int selectedPinsOnly, int copyEvents);
  int PasteCurves(int position, HWND owner);
  int PasteClipboardEvents(int position);
  // Adds the events of an event-data area of `available` bytes (count and records); an area whose
  // count does not fit is ignored.
  void PasteEvents(const uint8_t* data, size_t available, int rangeStart, int position, double factor);
  bool HasClipboardData();
  uint32_t GetEventsSize(int selectedOnly, int inRange, int first, int last);
  void WriteEvents(int* lowest, int* highest, uint8_t* destination, int selectedOnly, int inRange, int first,
                   int last);

  // ---- user-event text file
  int ExportUserEvents(const char* path);
  int ImportUserEvents(const char* path, const S_LMTUserEventImportOptions& options);

  // ---- access
  C_LMTCtrlCurveAgent* GetAgent() { return &m_agent; }
  C_LMTWaveformPresentationData* GetPresentation() { return &m_presentation; }
  C_LMTWizardInfo* GetWizardInfo() { return &m_wizardInfo; }
  I_WavFile* GetWavFile() { return m_file; }
  C_WavData* GetWavData() { return m_data; }
  int GetSampleCount();
  C_LMTUndoRedoList* GetUndoList() { return &m_undo; }
  int GetUndoPosition() const { return m_undoPosition; }
  UINT GetClipboardFormat() const { return m_clipboardFormat; }

 private:
  bool EventSelected(C_ActionEvent* e, int selectedOnly, int inRange, int first, int last);
  void FinishClipboardCopy(const std::vector<uint8_t>& curves, const std::vector<uint8_t>& events, int rangeStart,
                           int rangeEnd);
  // Checks the wizard chunks an open would read, without changing the document or the emulator.
  int CheckChunks(C_WavData* data, I_PinPropertySetting* setting);
  // After curves are read: one base curve per pin, the one the pin was saved with.
  void KeepOneBaseCurve();

  C_LMTWaveformPresentationData m_presentation;
  C_LMTCtrlCurveAgent m_agent;
  C_LMTWizardInfo m_wizardInfo;
  I_WavFile* m_file = nullptr;
  C_WavData* m_data = nullptr;
  I_WavFile* m_refused = nullptr;  // a sound whose curves could not be read while no other was open
  C_LMTUndoRedoList m_undo;
  int m_undoPosition = 0;
  UINT m_clipboardFormat = 0;
};
