// C_SvIROptions: the infrared settings of a script project (transmitter, receiver, timing, fixed
// speech), their option items 629-643, section "SvIROptions", and the block that publishes the
// holder's agent interface inside the process.
#pragma once

#include <vector>

#include "base/cu_ini_file.h"
#include "base/cu_string.h"
#include "base/cu_string_list.h"
#include "platform/core/wintypes.h"
#include "project/sv_option_types.h"

// An object whose second operation gives the optional-function flags word (bit 0x1000: IR).
class I_OptionalFuncFlags {
 public:
  virtual int GetKind() = 0;
  virtual DWORD GetOptionalFunctionFlags() = 0;

 protected:
  virtual ~I_OptionalFuncFlags() = default;
};

class I_OptionalFuncAgent {
 public:
  virtual int GetOptionalFuncSize(I_OptionalFuncFlags* source) = 0;
  virtual int GetOptionalFuncInfo(int first, void* second) = 0;

 protected:
  virtual ~I_OptionalFuncAgent() = default;
};

// What the holder asks of the option manager that owns it.
class I_SvIROptionsOwner {
 public:
  virtual int GetProjectType() = 0;
  virtual int IsIrForScriptActive(I_OptionalFuncFlags* source) = 0;
  virtual int IsIrOutputActive() = 0;
  virtual void SyncIrOutputBit(bool on, bool report) = 0;
  virtual void AutoAdjustClockForIr() = 0;
  virtual void ReportAutoAdjust(const char* name, const char* from, const char* to, int heading, int sendNow) = 0;
  virtual bool HasPendingHeading() = 0;
  virtual void NotifyHost(int page) = 0;
  virtual int PortBitToPinName(C_CUString& out, int port, int bit) = 0;
  // An unknown name leaves port and bit unchanged.
  virtual void PinNameToPortBit(const char* name, int& port, int& bit) = 0;
  virtual int GetFreePins(bool inputSide, I_CUStringList* out, int exceptPort, int exceptBit) = 0;

 protected:
  virtual ~I_SvIROptionsOwner() = default;
};

// Speech formats of the fixed speech.
enum : int { kIrSpeechMpm = 43, kIrSpeechPcm = 44, kIrSpeechPcr = 49, kIrSpeechMd4 = 53 };

constexpr DWORD kIrDefaultReceiverPin = 0x10003;  // BP1.3
constexpr DWORD kIrTransmitterPin = 0x00003;      // BP0.3
constexpr size_t kIrBlockSize = 24;
constexpr size_t kIrBlockAgentOffset = 4;  // 32-bit token of the holder

class C_SvIROptions final : public I_OptionalFuncAgent {
 public:
  explicit C_SvIROptions(I_SvIROptionsOwner* owner);
  ~C_SvIROptions() override;
  C_SvIROptions(const C_SvIROptions&) = delete;
  C_SvIROptions& operator=(const C_SvIROptions&) = delete;

  int GetOptionalFuncSize(I_OptionalFuncFlags* source) override;
  int GetOptionalFuncInfo(int first, void* second) override;

  bool Save(I_CUIniFile* store);
  bool Load(I_CUIniFile* store);

  bool IsPinUsedByIR(int port, int pin) const;
  void SetTransmitter(bool on, int report);
  void SetReceiver(bool on);
  void SetReceiverPin(DWORD code);

  int GetItem(int item, tagOptionItemInfo* record, C_CUString& value, C_CUString& error, C_CUString& group);
  int GetItemChoices(int item, I_CUStringList* list);
  int OnItemChanged(int item, const char* text);
  int ChooseSampleRate(I_CUStringList* list);
  // Sample-rate candidates from 4000 to 12000 Hz for a speech format; false when there are none.
  bool ListSampleRates(int format, std::vector<int>& rates) const;

  bool IsTransmitterOn() const { return m_bTransmitter != 0; }
  bool IsReceiverOn() const { return m_bReceiver != 0; }
  bool IsIrOn() const { return IsTransmitterOn() || IsReceiverOn(); }
  DWORD GetReceiverPin() const { return m_dwReceiverPin; }
  DWORD GetSamplingTime() const { return m_dwSamplingTime; }
  DWORD GetBitFormat() const { return m_dwBitFormat; }
  int GetDataLength() const { return m_nDataLength; }
  int GetParityMethod() const { return m_nParityMethod; }
  int GetFixedSpeechFormat() const { return m_nFixedSpeechFormat; }
  int GetFixedSpeechSampleRate() const { return m_nFixedSpeechSampleRate; }
  bool IsPlayOnSpeech() const { return m_bPlayOnSpeech != 0; }
  bool IsFixedSpeech() const { return m_bFixedSpeech != 0; }

  // Name of the published block for a process id.
  static C_CUString BlockName(DWORD processId);
  bool IsPublished() const { return m_hBlock != nullptr; }
  // The block names the holder by a token of this process, not by its address: a block that
  // another process wrote can only name a live holder of ours or none.
  static I_OptionalFuncAgent* FindPublishedAgent(DWORD token);

 private:
  void Publish();
  bool IsScriptProject();
  static C_CUString PinText(DWORD code);
  static const char* FormatText(int format);
  C_CUString SamplingText() const;

  DWORD m_dwSamplingTime = 500000;
  DWORD m_dwBitFormat = 0x20006;
  int m_nDataLength = 4;
  int m_nParityMethod = 0;
  int m_bPlayOnSpeech = 1;
  int m_bFixedSpeech = 0;
  int m_nFixedSpeechFormat = kIrSpeechMpm;
  int m_nFixedSpeechSampleRate = 8000;
  int m_bTransmitter = 0;
  int m_bReceiver = 0;
  DWORD m_dwReceiverPin = kIrDefaultReceiverPin;
  I_SvIROptionsOwner* m_pOwner;
  HANDLE m_hBlock = nullptr;
  DWORD m_dwToken = 0;  // 0: not published
};
