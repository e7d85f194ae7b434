// C_EquationMgr: parses sound equations through the chip family's parser module into item lists.
#pragma once

#include "base/cu_err_handler.h"
#include "base/cu_string.h"
#include "platform/core/wintypes.h"
#include "resources/equation_item.h"

// Lets a caller keep one set of parser settings and defaults and parse many equations with it. The
// setters only store values; Parse and ParseAndResolve both pass through Run, which reads them
// afresh, so a change counts from the next call on. Parser settings, sample rate and tempo use -1
// for "not set", and channels use the empty text.
class I_ModuleStatInfoMgr;

class I_EquationMgr {
 public:
  virtual int Reserved(int, int) = 0;
  // A new list (reference 1, released by the caller) or null; items resolved against the project.
  virtual I_EquationItemList* ParseAndResolve(HWND owner, const char* chip, const char* text,
                                              I_CUStringList* searchDirs) = 0;
  // Like ParseAndResolve, the result is a new list or null, but no files are searched and the
  // project is not consulted.
  virtual I_EquationItemList* Parse(HWND owner, const char* chip, const char* text) = 0;
  virtual void SetParserSetting2(int v) = 0;
  virtual void SetParserSetting3(int v) = 0;
  // Applies only to items whose own rate is 0, after the list is built; the parser never receives
  // it.
  virtual void SetDefaultSampleRate(int v) = 0;
  virtual void SetParserSetting5(int v) = 0;
  virtual void SetParserSetting6(int v) = 0;
  virtual void SetDefaultSpeechChannel(const char* text) = 0;
  virtual void SetDefaultTempo(int v) = 0;
  virtual void SetDefaultMidiChannel(const char* text) = 0;
  // The handler is cleared at the start of each parse, so earlier messages must be read before the
  // next one. Null turns reporting off.
  virtual void SetErrorHandler(I_CUErrHandler* handler) = 0;
  virtual ~I_EquationMgr() = default;
};

// Error codes of the manager's table.
enum : int {
  // Each value must equal the code of its row in the manager's table, since the text is found by
  // code.
  kEquMgrChipNotSupported = 2,
  kEquMgrLoadFailed = 3,
  kEquMgrNoCreateInstance = 4,
  kEquMgrCreateFailed = 5,
  kEquMgrNoMemory = 6,
  kEquMgrParseFailed = 7,
};

// Copying is disabled because the destructor frees the module handle, and two copies would free it
// twice.
class C_EquationMgr final : public I_EquationMgr {
 public:
  // The project is borrowed: it is not deleted here and must stay valid while ParseAndResolve is
  // used.
  explicit C_EquationMgr(I_ModuleStatInfoMgr* project) : m_project(project) {}
  ~C_EquationMgr() override;
  C_EquationMgr(const C_EquationMgr&) = delete;
  C_EquationMgr& operator=(const C_EquationMgr&) = delete;

  int Reserved(int, int) override { return 0; }
  I_EquationItemList* ParseAndResolve(HWND owner, const char* chip, const char* text,
                                      I_CUStringList* searchDirs) override {
    return Run(owner, chip, text, searchDirs, true);
  }
  I_EquationItemList* Parse(HWND owner, const char* chip, const char* text) override {
    return Run(owner, chip, text, nullptr, false);
  }
  void SetParserSetting2(int v) override { m_setting2 = v; }
  void SetParserSetting3(int v) override { m_setting3 = v; }
  void SetDefaultSampleRate(int v) override { m_sampleRate = v; }
  void SetParserSetting5(int v) override { m_setting5 = v; }
  void SetParserSetting6(int v) override { m_setting6 = v; }
  void SetDefaultSpeechChannel(const char* text) override { m_speech.Assign(text); }
  void SetDefaultTempo(int v) override { m_tempo = v; }
  void SetDefaultMidiChannel(const char* text) override { m_midi.Assign(text); }
  void SetErrorHandler(I_CUErrHandler* handler) override { m_errors = handler; }

  // The list class the chip gets (not filled).
  static C_EquationItemList* CreateList(const char* chip);

 private:
  // With resolve false, searchDirs is not used and may be null.
  I_EquationItemList* Run(HWND owner, const char* chip, const char* text, I_CUStringList* searchDirs, bool resolve);
  void Report(int code, ...);
  void FreeParser();

  I_ModuleStatInfoMgr* m_project;
  I_CUErrHandler* m_errors = nullptr;
  // Holds at most one parser module, replaced on each run.
  HMODULE m_module = nullptr;
  C_CUString m_speech, m_midi, m_event;
  // As -1 is the unset mark, it cannot be passed on as a real setting.
  int m_setting2 = -1, m_setting3 = -1, m_sampleRate = -1, m_setting5 = -1, m_setting6 = -1, m_tempo = -1;
};
