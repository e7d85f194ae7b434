// C_SvOptionMgr: the model behind the shell's project option pages: which items each page has,
// what they show, what edited text changes, the rules that adjust dependent settings (reported
// to the output window), the pin and key-matrix checks, the option check run and the
// memory-usage table.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/cu_element_list.h"
#include "base/cu_string.h"
#include "base/cu_string_list.h"
#include "platform/core/wintypes.h"
#include "project/sv_ir_options.h"
#include "project/sv_option_project.h"
#include "project/sv_option_types.h"

class I_BuildHost;

class I_SvOptionMgr {
 public:
  virtual void AttachHostService(I_SvOptionHostService* service) = 0;
  virtual int GetPageItems(int page, I_CUElementList<int>** out) = 0;
  virtual int GetItemInfo(int page, int item, tagOptionItemInfo* record) = 0;
  virtual int GetItemChoices(tagOptionItemInfo* key, I_CUStringList** out) = 0;
  virtual int GetItemRange(tagOptionItemInfo* key, int* minimum, int* maximum, int* value) = 0;
  virtual int SetItemValue(tagOptionItemInfo* key, const char* text) = 0;
  virtual int IsPageAvailable(int page) = 0;
  virtual int ExecuteCommand(int command, int parameter, tagOptionItemInfo* key) = 0;
  virtual int CheckOptions() = 0;
  virtual void SetNotifyWindow(HWND window) = 0;

 protected:
  virtual ~I_SvOptionMgr() = default;
};

// One pin of the chip: port, bit 0..3, kind (1 input, 2 output, 3 bidirectional), name.
struct tagSvChipPin {
  int port = 0;
  int bit = 0;
  int kind = 0;
  std::string name;
};

enum : int { kPinKindInput = 1, kPinKindOutput = 2, kPinKindBidirectional = 3 };

// The values the clock choices give back.
struct tagClockChoices {
  bool freeEntry = false;
  C_CUString current;      // oscillator text
  int clock = 0;           // system clock in Hz after the rules
  C_CUString systemClock;  // "OSC/1" or "OSC/2"
};

class C_SvOptionMgr final : public I_SvOptionMgr {
 public:
  // The builder that owns the manager; everything about the project is read through it.
  explicit C_SvOptionMgr(I_BuildHost* builder);
  ~C_SvOptionMgr() override;
  C_SvOptionMgr(const C_SvOptionMgr&) = delete;
  C_SvOptionMgr& operator=(const C_SvOptionMgr&) = delete;

  void AttachHostService(I_SvOptionHostService* service) override { m_pHostService = service; }
  int GetPageItems(int page, I_CUElementList<int>** out) override;
  int GetItemInfo(int page, int item, tagOptionItemInfo* record) override;
  int GetItemChoices(tagOptionItemInfo* key, I_CUStringList** out) override;
  int GetItemRange(tagOptionItemInfo* key, int* minimum, int* maximum, int* value) override;
  int SetItemValue(tagOptionItemInfo* key, const char* text) override;
  int IsPageAvailable(int page) override;
  int ExecuteCommand(int command, int parameter, tagOptionItemInfo* key) override;
  int CheckOptions() override;
  void SetNotifyWindow(HWND window) override { m_hNotifyWindow = window; }

  // Called by the extended script information and the IR options.
  bool SaveToIni(I_CUIniFile* store);
  bool LoadFromIni(I_CUIniFile* store);
  HWND GetNotifyWindow();
  int GetProjectType();
  int IsIrForScriptActive(I_OptionalFuncFlags* source);
  int IsIrOutputActive();
  C_SvIROptions& GetIROptions() { return *m_pIROptions; }

  // Adjustment report.
  void ReportAutoAdjust(const char* name, const char* from, const char* to, int heading, int sendNow);
  void ReportAutoAdjustText(const char* text, int heading, int sendNow);
  bool HasPendingHeading() const { return !m_pendingHeading.IsEmpty(); }
  void NotifyHost(int page);
  void NotifyOptionsChanged();

  // Hardware, clock and audio rules.
  bool IsChipK720C();
  C_CUString FormatRingResistor(int systemClock, bool divider);
  void BuildClockChoices(C_CUStringList* choices, tagClockChoices& out);
  void SyncIrOutputBit(bool on, bool report);
  void AutoAdjustClockForIr();

  // Pins.
  bool GetChipPinList(std::vector<tagSvChipPin>** pins = nullptr);
  int GetTotalPinCount();
  int GetFreePins(bool inputSide, I_CUStringList* out, int exceptPort, int exceptBit);
  void PinNameToPortBit(const char* name, int& port, int& bit);
  int PortBitToPinName(C_CUString& out, int port, int bit);
  int IsPinInKeyMatrix(int port, int bit);
  int IsPinUsedForIr(int port, int bit);
  int IsPinSequential(bool trigger, int index, int port, int bit);
  int GetPortTypeText(bool input, int port, int bit, C_CUString& out);
  void RemoveLmtPinMapping(int port, int bit);
  int CheckKeyMatrixPin(bool input, C_CUString& error, int port, int bit);
  int CheckPins(int& errors);

  // Key matrix.
  int KeyMatrixFits(int inputs, int outputs, std::vector<unsigned char>* map);
  int SetKeyMatrixSize(int inputs, int outputs);
  int ResizeKeyMatrix(int command);
  int SetKeyMatrixPin(bool input, int index, int port, int bit);

  // Check run and memory usage.
  void CheckSystemClock(int& errors);
  void CheckLibraryRam(int& errors);
  void ShowMemoryUsage(int visible, int identifier);
  // The RAM-variable generator "GenRamVar720.dll" by its full path in this module's folder, or
  // another module file given here; never looked up by its bare name.
  void SetRamGeneratorPath(const char* path) { m_ramGeneratorPath.Assign(path); }
  C_CUString GetRamGeneratorPath() const;
  int GetUsedRom() const { return m_nUsedRom; }
  void SetUsedRom(int words) { m_nUsedRom = words; }

 private:
  class IrOwner;
  friend class IrOwner;

  // Pages.
  void FillPageItems(int page);
  int GetInfoPage1(int item, tagOptionItemInfo* rec, C_CUString& value, C_CUString& error);
  int GetInfoPage2(int item, tagOptionItemInfo* rec, C_CUString& value);
  int GetInfoPage3(int item, tagOptionItemInfo* rec, C_CUString& value);
  int GetInfoPage4(int item, tagOptionItemInfo* rec, C_CUString& value, C_CUString& note);
  int GetInfoPage5(int item, tagOptionItemInfo* rec, C_CUString& value, C_CUString& error, C_CUString& note);
  int GetInfoPage7(int item, int column, tagOptionItemInfo* rec, C_CUString& value, C_CUString& error);
  int GetInfoPage9(int item, int column, tagOptionItemInfo* rec, C_CUString& value, C_CUString& error,
                   C_CUString& note);
  int ChoicesPage1(tagOptionItemInfo* key);
  int ChoicesPage2(int item);
  int ChoicesPage3(int item);
  int ChoicesPage4(int item);
  int ChoicesPage7(int item, int column);
  int ChoicesPage9(int item, int column);
  int SetPage1(int item, const char* text);
  int SetPage2(int item, const char* text);
  int SetPage3(int item, const char* text);
  int SetPage4(int item, const char* text);
  int SetPage5(int item, const char* text);
  int SetPage7(int item, int column, const char* text);
  int SetPage9(int item, int column, const char* text);
  int ChangeChipItem(const char* text);
  int EditOscillator(const char* text);
  int EditMidiChannel(const char* text);
  void ApplyAudioOutputRule(C_CUString& value, int& style);
  void RefreshSynthesisLibrary(bool reportPath);
  void RebuildSpeechFormats();

  // Rows of page 9 and page 4.
  int DeleteRow(tagOptionItemInfo* key);
  int IsRowFilled(tagOptionItemInfo* key);
  int MayMoveRow(tagOptionItemInfo* key, int directions);
  int MoveRow(tagOptionItemInfo* key, int directions);

  // Pin lists of the script information as vectors.
  std::vector<tagSvPinEntry> ReadPins(E_PinList list, int count);
  void WritePins(E_PinList list, const std::vector<tagSvPinEntry>& entries);
  std::vector<tagSvPinEntry> Triggers();
  std::vector<tagSvPinEntry> Outputs();
  std::vector<tagSvPinEntry> MatrixEntries();
  bool MatrixInput(int i, int& port, int& bit);
  bool MatrixOutput(int o, int& port, int& bit);
  void BuildPinUsageMap(std::vector<unsigned char>& map);
  void StoreMatrixFromMap(const std::vector<unsigned char>& map, int inputs, int outputs);
  C_CUString PinName(int port, int bit);

  // Mask-option bits.
  bool MaskBit(int byte, int bit);
  bool SetMaskBit(int byte, int bit, bool on);  // true when it changed
  bool ChipBegins(const char* prefix);
  C_CUString ChipName();
  void SendRecord(int kind, const char* text);
  // A heading waits for its first detail (or goes out at once with sendNow); a detail goes out after
  // the heading that waits.
  void ReportAdjustmentLine(const char* line, int heading, int sendNow);
  void SendPendingHeading();
  void CopyTexts(tagOptionItemInfo* rec, const C_CUString& value, const C_CUString& error, const C_CUString& note);

  std::unique_ptr<C_SvOptionProject> m_pProject;
  C_SvOptionProject* m_pBuilder;  // the view of the project through the builder; null without one
  C_CUElementList<int> m_pageItems[10];
  bool m_pageFilled[10] = {};
  std::vector<tagSvChipPin> m_chipPins;
  C_CUString m_pinChip;
  bool m_bPinCacheSet = false;
  bool m_bPinListValid = false;
  int m_nTotalPins = 0;
  C_CUStringList m_choices;
  I_SvOptionHostService* m_pHostService = nullptr;
  C_CUString m_pendingHeading;
  HWND m_hNotifyWindow = nullptr;
  int m_nRefreshPage = 0;
  std::unique_ptr<IrOwner> m_pIrOwner;
  std::unique_ptr<C_SvIROptions> m_pIROptions;
  int m_nGroupKind = kReportGroupA;
  int m_nUsedRom = 0;
  std::unique_ptr<tagMemoryUsageTable> m_pTable;
  int m_nTableVisible = 0;
  int m_nTableId = 0;
  C_CUString m_ramGeneratorPath;
};
