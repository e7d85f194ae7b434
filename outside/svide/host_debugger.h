// The shell's debugger as the breakpoint editor sees it: its own breakpoint table (host classes
// of the shared breakpoint interfaces), its expression evaluator, and the editor it makes through
// the component layer (class id in the registry) or through the plain factory export of Sentrel.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bpctrl/sentrel_interfaces.h"

class C_HostCondition final : public I_DBGInfoCondition, public I_DBGInfoCondition2 {
 public:
  void Release() override {}  // lives in its breakpoint
  bool GetInterface(int id, void** out) override;
  HRESULT SetExpression(const char* text) override;
  HRESULT GetExpression(char** out) override;
  HRESULT SetSkipCount(int count) override;
  HRESULT GetSkipCount(int* out) override;
  int ShouldBreak() override { return 1; }
  HRESULT Evaluate(int*) override { return 0; }
  HRESULT SetPassCounter(int counter) override;
  HRESULT GetPassCounter(int* out) override;

  std::string expression;
  int skipCount = 0;
  int passCounter = 0;
};

class C_HostBreakPoint final : public I_DBGInfoLogicBreakPoint {
 public:
  static C_HostBreakPoint* Source(const std::string& file, int line, int ownerTag = -1);
  static C_HostBreakPoint* Address(int bank, int offset, int ownerTag = -1);

  void Release() override { delete this; }
  bool GetInterface(int id, void** out) override;
  HRESULT GetFileName(char** out) override;
  HRESULT GetLine(int* out) override;
  HRESULT GetAddress(int* bank, int* offset) override;
  HRESULT SetSourceLocation(const char* file, int line) override;
  HRESULT SetAddress(int bank, int offset) override;
  HRESULT SetLocation(const char* file, int line, int bank, int offset) override;
  HRESULT GetCondition(I_DBGInfoCondition** out) override;
  HRESULT GetMark(char* out) override;
  HRESULT SetMark(char mark) override;
  HRESULT IsEnabled(char* out) override;
  HRESULT SetEnabled(char enabled) override;
  HRESULT GetKind(int* out) override;
  int ShouldBreak() override { return enabled; }
  HRESULT SetHostValue(int value) override;
  HRESULT GetHostValue(int* out) override;
  int HostValueDiffers(int) override { return hostValue != offset; }
  int IsEmpty() override;
  HRESULT GetOwnerTag(int* out) override;
  HRESULT SetOwnerTag(int tag) override;

  std::string file;
  int line = 1;
  int bank = -1;
  int offset = -1;
  C_HostCondition condition;
  char mark = 0;
  char enabled = 1;
  int hostValue = 0;
  int kind = DBGINFO_KIND_SOURCE;
  int ownerTag = -1;

 private:
  virtual ~C_HostBreakPoint() = default;
};

// The debugger's table; it owns its breakpoints.
class C_HostBreakPointTable final : public I_DBGInfoBreakPointTable {
 public:
  C_HostBreakPointTable() = default;
  C_HostBreakPointTable(const C_HostBreakPointTable&) = delete;
  C_HostBreakPointTable& operator=(const C_HostBreakPointTable&) = delete;
  ~C_HostBreakPointTable() override { Clear(); }

  C_HostBreakPoint* Append(C_HostBreakPoint* bp);
  C_HostBreakPoint* At(int index) const { return m_items[static_cast<size_t>(index)]; }
  int Count() const { return static_cast<int>(m_items.size()); }
  void Clear();
  // Host copies of every entry of another table (the editor's), read through the interfaces.
  void TakeCopiesOf(I_DBGInfoBreakPointTable* source);

  void Release() override {}
  bool GetInterface(int, void** out) override;
  HRESULT CopyFrom(I_DBGInfoBreakPointTable* source) override;
  HRESULT GetAt(int index, I_DBGInfoLogicBreakPoint** out) override;
  HRESULT GetCount(int* out) override;
  HRESULT Add(I_DBGInfoLogicBreakPoint** item) override;
  HRESULT InsertAt(int index, I_DBGInfoLogicBreakPoint** item) override;
  HRESULT RemoveAt(int index) override;
  HRESULT RemoveAll() override;
  void GetCurrent(I_DBGInfoLogicBreakPoint**) override {}
  void MoveNext(I_DBGInfoLogicBreakPoint**) override {}
  void Sort() override {}

 private:
  std::vector<C_HostBreakPoint*> m_items;
};

// Expressions: a number, a variable name, or "a op b" of those with op one of == != < > <= >=.
// Unknown variables fail the evaluation; CheckSyntax refuses anything else. Its error
// information (id 500) fills records with message id 1 and source id 2 of module handle 0.
class C_HostEvaluator final : public I_DBGInfoEvaluator, public I_ErrorInformation {
 public:
  void Release() override {}
  bool GetInterface(int id, void** out) override;
  HRESULT Evaluate(const char* expression, int* value) override;
  HRESULT Reserved4() override { return 0; }
  int CheckSyntax(const char* expression) override;
  HRESULT FillErrorInfo(tagDBGInfoErrorRecord** record) override;

  std::map<std::string, int> variables;
  bool offerErrorInformation = true;
  int evaluations = 0;
};

class C_HostDebugger {
 public:
  C_HostDebugger() = default;
  C_HostDebugger(const C_HostDebugger&) = delete;
  C_HostDebugger& operator=(const C_HostDebugger&) = delete;
  ~C_HostDebugger();

  C_HostBreakPointTable& Table() { return m_table; }
  C_HostEvaluator& Evaluator() { return m_evaluator; }

  // The component by class id through the registry (CoCreateInstance); the result of the creation.
  HRESULT CreateByClassId();
  // The plain object of the module's CreateBPDlgCtrl3Instance (loaded by name); false when the
  // module or its export is missing or the export answers 0.
  bool CreateByFactory(const std::string& moduleName = "Sentrel.dll");
  I_DBGInfoBPDlgCtrl* Component() const { return m_component; }
  I_DBGInfoBPDlgCtrl3* PlainEditor() const { return m_plain; }

  // Hands the table and the evaluator over, runs the dialog and, after OK, takes the edited
  // table back into its own. The result of DoModal (E_UNEXPECTED without an editor).
  HRESULT EditBreakPoints();
  void ReleaseEditor();

 private:
  C_HostBreakPointTable m_table;
  C_HostEvaluator m_evaluator;
  I_DBGInfoBPDlgCtrl* m_component = nullptr;
  I_DBGInfoBPDlgCtrl3* m_plain = nullptr;
  HMODULE m_module = nullptr;
  uint32_t m_tableHandle = 0;
  uint32_t m_evaluatorHandle = 0;
};
