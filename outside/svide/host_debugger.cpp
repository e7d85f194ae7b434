// The debugger stand-in: host breakpoints, the evaluator, and creating and driving the editor.
#include "outside/svide/host_debugger.h"

#include <cctype>
#include <cstdlib>

#include "base/path_text.h"
#include "platform/com/pointer_handles.h"
#include "platform/module/module.h"

// ---- condition ---------------------------------------------------------------------------------
bool C_HostCondition::GetInterface(int id, void** out) {
  if (!out) return false;
  // The two interfaces are separate base objects with different addresses, so each id needs its
  // own cast before the pointer becomes a void*.
  if (id == DBGINFO_ID_CONDITION) *out = static_cast<I_DBGInfoCondition*>(this);
  else if (id == DBGINFO_ID_CONDITION2) *out = static_cast<I_DBGInfoCondition2*>(this);
  else *out = nullptr;
  return *out != nullptr;
}
HRESULT C_HostCondition::SetExpression(const char* text) {
  expression = text ? text : "";
  return 0;
}
HRESULT C_HostCondition::GetExpression(char** out) {
  // Hands out the string's own buffer, not a copy; it holds until the expression is next set or
  // the breakpoint is deleted.
  if (out) *out = expression.data();
  return 0;
}
HRESULT C_HostCondition::SetSkipCount(int count) {
  skipCount = count;
  return 0;
}
HRESULT C_HostCondition::GetSkipCount(int* out) {
  if (out) *out = skipCount;
  return 0;
}
HRESULT C_HostCondition::SetPassCounter(int counter) {
  passCounter = counter;
  return 0;
}
HRESULT C_HostCondition::GetPassCounter(int* out) {
  if (out) *out = passCounter;
  return 0;
}

// ---- breakpoint --------------------------------------------------------------------------------
C_HostBreakPoint* C_HostBreakPoint::Source(const std::string& file, int line, int ownerTag) {
  // The kind stays at its default, source, and bank and offset stay -1. The caller owns the new
  // breakpoint until a table takes it through Append.
  auto* bp = new C_HostBreakPoint;
  bp->file = file;
  bp->line = line;
  bp->ownerTag = ownerTag;
  return bp;
}
C_HostBreakPoint* C_HostBreakPoint::Address(int bank, int offset, int ownerTag) {
  auto* bp = new C_HostBreakPoint;
  // The kind must be set here because the default is source; IsEmpty then judges bank and offset
  // and ignores the empty file name.
  bp->kind = DBGINFO_KIND_ADDRESS;
  bp->bank = bank;
  bp->offset = offset;
  bp->ownerTag = ownerTag;
  return bp;
}
bool C_HostBreakPoint::GetInterface(int id, void** out) {
  if (!out) return false;
  *out = id == DBGINFO_ID_LOGIC_BREAK_POINT ? static_cast<I_DBGInfoLogicBreakPoint*>(this) : nullptr;
  return *out != nullptr;
}
HRESULT C_HostBreakPoint::GetFileName(char** out) {
  if (out) *out = file.data();
  return 0;
}
HRESULT C_HostBreakPoint::GetLine(int* out) {
  if (out) *out = line;
  return 0;
}
HRESULT C_HostBreakPoint::GetAddress(int* b, int* o) {
  if (b) *b = bank;
  if (o) *o = offset;
  return 0;
}
HRESULT C_HostBreakPoint::SetSourceLocation(const char* f, int l) {
  // Only the location changes. The kind stays as it was, so giving an address breakpoint a file
  // and line does not turn it into a source one.
  file = f ? f : "";
  line = l;
  return 0;
}
HRESULT C_HostBreakPoint::SetAddress(int b, int o) {
  bank = b;
  offset = o;
  return 0;
}
HRESULT C_HostBreakPoint::SetLocation(const char* f, int l, int b, int o) {
  SetSourceLocation(f, l);
  return SetAddress(b, o);
}
HRESULT C_HostBreakPoint::GetCondition(I_DBGInfoCondition** out) {
  // The condition is a member of the breakpoint, so the pointer must not be used after the
  // breakpoint is released; releasing the condition itself does nothing.
  if (out) *out = &condition;
  return 0;
}
HRESULT C_HostBreakPoint::GetMark(char* out) {
  if (out) *out = mark;
  return 0;
}
HRESULT C_HostBreakPoint::SetMark(char m) {
  mark = m;
  return 0;
}
HRESULT C_HostBreakPoint::IsEnabled(char* out) {
  if (out) *out = enabled;
  return 0;
}
HRESULT C_HostBreakPoint::SetEnabled(char e) {
  enabled = e;
  return 0;
}
HRESULT C_HostBreakPoint::GetKind(int* out) {
  if (out) *out = kind;
  return 0;
}
HRESULT C_HostBreakPoint::SetHostValue(int v) {
  hostValue = v;
  return 0;
}
HRESULT C_HostBreakPoint::GetHostValue(int* out) {
  if (out) *out = hostValue;
  return 0;
}
int C_HostBreakPoint::IsEmpty() {
  if (kind == DBGINFO_KIND_SOURCE) return line == -1 || file.empty();
  if (kind == DBGINFO_KIND_ADDRESS) return bank == -1 || offset == -1;
  return 0;
}
HRESULT C_HostBreakPoint::GetOwnerTag(int* out) {
  if (out) *out = ownerTag;
  return 0;
}
HRESULT C_HostBreakPoint::SetOwnerTag(int tag) {
  ownerTag = tag;
  return 0;
}

// ---- table -------------------------------------------------------------------------------------
C_HostBreakPoint* C_HostBreakPointTable::Append(C_HostBreakPoint* bp) {
  // The table takes ownership and later deletes the breakpoint through Release, so it must come
  // from new and be in one table only.
  m_items.push_back(bp);
  return bp;
}
void C_HostBreakPointTable::Clear() {
  for (C_HostBreakPoint* bp : m_items) bp->Release();
  m_items.clear();
}
void C_HostBreakPointTable::TakeCopiesOf(I_DBGInfoBreakPointTable* source) {
  // Must come before Clear, which would delete the very entries about to be copied when the source
  // is this table.
  if (source == this) return;
  Clear();
  int count = 0;
  // A null source has already emptied the table by this point, so copying from nothing means
  // clearing.
  if (!source) return;
  source->GetCount(&count);
  for (int i = 0; i < count; ++i) {
    I_DBGInfoLogicBreakPoint* from = nullptr;
    // An entry that cannot be read is skipped, so the copy may be shorter than the source and
    // later indexes move down.
    if (source->GetAt(i, &from) < 0 || !from) continue;
    auto* bp = new C_HostBreakPoint;
    char* text = nullptr;
    from->GetFileName(&text);
    // The text belongs to the source breakpoint, so it is copied into a string of our own before
    // that table can change or go away.
    bp->file = text ? text : "";
    from->GetLine(&bp->line);
    from->GetAddress(&bp->bank, &bp->offset);
    from->IsEnabled(&bp->enabled);
    from->GetKind(&bp->kind);
    // Mark, host value and pass counter are not carried over; the copy starts with their defaults
    // of 0.
    from->GetOwnerTag(&bp->ownerTag);
    I_DBGInfoCondition* c = nullptr;
    if (from->GetCondition(&c) >= 0 && c) {
      text = nullptr;
      c->GetExpression(&text);
      bp->condition.expression = text ? text : "";
      c->GetSkipCount(&bp->condition.skipCount);
    }
    m_items.push_back(bp);
  }
}
bool C_HostBreakPointTable::GetInterface(int, void** out) {
  if (out) *out = nullptr;
  return false;
}
HRESULT C_HostBreakPointTable::CopyFrom(I_DBGInfoBreakPointTable* source) {
  TakeCopiesOf(source);
  return 0;
}
HRESULT C_HostBreakPointTable::GetAt(int index, I_DBGInfoLogicBreakPoint** out) {
  // The cast turns a negative index into a very large number, so one comparison refuses both ends:
  // -1 fails just as Count() does. On failure the out pointer is left untouched.
  if (static_cast<unsigned>(index) >= m_items.size()) return DBGINFO_E_OUT_OF_RANGE;
  if (out) *out = m_items[static_cast<size_t>(index)];
  return 0;
}
HRESULT C_HostBreakPointTable::GetCount(int* out) {
  if (out) *out = Count();
  return 0;
}
// The four editing calls are refused; entries come in through Append or as copies through
// CopyFrom.
HRESULT C_HostBreakPointTable::Add(I_DBGInfoLogicBreakPoint**) { return DBGINFO_E_FAIL; }
HRESULT C_HostBreakPointTable::InsertAt(int, I_DBGInfoLogicBreakPoint**) { return DBGINFO_E_FAIL; }
HRESULT C_HostBreakPointTable::RemoveAt(int) { return DBGINFO_E_FAIL; }
HRESULT C_HostBreakPointTable::RemoveAll() { return DBGINFO_E_FAIL; }

// ---- evaluator ---------------------------------------------------------------------------------
namespace {

struct Expr {
  std::string left, op, right;
};

bool IsOperand(const std::string& s) {
  if (s.empty()) return false;
  // A leading digit or minus commits the text to being a number: "-12" passes, "2x" is refused and
  // not tried as a name.
  if (std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '-') {
    for (size_t i = 1; i < s.size(); ++i)
      if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    // A lone minus passes the loop because there is nothing after it to check, so it is refused
    // here.
    return s != "-";
  }
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

bool Split(const std::string& text, Expr* e) {
  // Two-character operators come first. If "<" were tried before "<=", "a<=5" would split into "a"
  // and "=5" and be refused.
  static const char* ops[] = {"==", "!=", "<=", ">=", "<", ">"};
  for (const char* op : ops) {
    size_t at = text.find(op);
    if (at == std::string::npos) continue;
    e->left = cu_text::Trimmed(text.substr(0, at));
    e->op = op;
    e->right = cu_text::Trimmed(text.substr(at + std::char_traits<char>::length(op)));
    // The first operator found decides. A second one stays inside an operand and fails there:
    // "a<b<c" leaves "b<c" on the right, which is no name.
    return IsOperand(e->left) && IsOperand(e->right);
  }
  e->left = cu_text::Trimmed(text);
  // An empty op tells Evaluate that there is no right side to look up.
  e->op.clear();
  return IsOperand(e->left);
}

}  // namespace

bool C_HostEvaluator::GetInterface(int id, void** out) {
  if (!out) return false;
  *out = id == DBGINFO_ID_ERROR_INFORMATION && offerErrorInformation ? static_cast<I_ErrorInformation*>(this) : nullptr;
  return *out != nullptr;
}

HRESULT C_HostEvaluator::Evaluate(const char* expression, int* value) {
  // Counts every call, those that fail to parse or name an unknown variable included.
  ++evaluations;
  Expr e;
  if (!expression || !Split(expression, &e)) return DBGINFO_E_FAIL;
  // Split has already checked the operands, so s is not empty and s[0] alone tells a number from a
  // variable name.
  auto operand = [this](const std::string& s, int* v) {
    if (std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '-') {
      *v = std::atoi(s.c_str());
      return true;
    }
    auto it = variables.find(s);
    if (it == variables.end()) return false;
    *v = it->second;
    return true;
  };
  int a = 0, b = 0;
  // The right side is looked up only when there is an operator. Any unknown variable ends the call
  // here, with *value unchanged.
  if (!operand(e.left, &a) || (!e.op.empty() && !operand(e.right, &b))) return DBGINFO_E_FAIL;
  // Without an operator the operand's own value is the result; a comparison replaces it with 1 or
  // 0. With x at 3, "x" gives 3 and "x >= 5" gives 0.
  int result = a;
  if (e.op == "==") result = a == b;
  else if (e.op == "!=") result = a != b;
  else if (e.op == "<") result = a < b;
  else if (e.op == ">") result = a > b;
  else if (e.op == "<=") result = a <= b;
  else if (e.op == ">=") result = a >= b;
  if (value) *value = result;
  return 0;
}

int C_HostEvaluator::CheckSyntax(const char* expression) {
  Expr e;
  // The answer is 0 for good syntax and 1 for bad or null text. Variables are not looked up, so an
  // unknown name passes here and fails in Evaluate.
  return expression && Split(expression, &e) ? 0 : 1;
}

HRESULT C_HostEvaluator::FillErrorInfo(tagDBGInfoErrorRecord** record) {
  if (!record || !*record) return DBGINFO_E_FAIL;
  (*record)->module = 0;
  (*record)->messageId = 1;
  (*record)->sourceId = 2;
  return 0;
}

// ---- debugger ----------------------------------------------------------------------------------
namespace {

// Plain editors are never freed (their interface has no release); the shell keeps them.
std::vector<I_DBGInfoBPDlgCtrl3*>& KeptPlainEditors() {
  // The list is allocated once and never destroyed, so it outlives every debugger and the kept
  // pointers stay reachable until the process ends.
  static auto* kept = new std::vector<I_DBGInfoBPDlgCtrl3*>;
  return *kept;
}

}  // namespace

C_HostDebugger::~C_HostDebugger() {
  // The editor goes first, since it was given these handles and the table and evaluator behind
  // them. The two members themselves are destroyed only after this body.
  ReleaseEditor();
  if (m_tableHandle) com::ReleasePointerHandle(m_tableHandle);
  if (m_evaluatorHandle) com::ReleasePointerHandle(m_evaluatorHandle);
}

HRESULT C_HostDebugger::CreateByClassId() {
  // Drops either sort of editor, so at most one of m_component and m_plain is set and
  // EditBreakPoints has one to choose.
  ReleaseEditor();
  return CoCreateInstance(CLSID_C_DBGInfoBPDlgCtrl2, nullptr, CLSCTX_INPROC_SERVER, IID_I_DBGInfoBPDlgCtrl,
                          reinterpret_cast<void**>(&m_component));
}

bool C_HostDebugger::CreateByFactory(const std::string& moduleName) {
  ReleaseEditor();
  // The module is loaded once per debugger and kept. After a successful load, later calls use it
  // whatever name they pass.
  if (!m_module) m_module = LoadLibrary(moduleName.c_str());
  if (!m_module) return false;
  auto create = reinterpret_cast<LPFNCREATEBPDLGCTRL3INSTANCE>(GetProcAddress(m_module, "CreateBPDlgCtrl3Instance"));
  // Success needs both the answer 1 and an object.
  if (!create || create(&m_plain) != 1 || !m_plain) return false;
  KeptPlainEditors().push_back(m_plain);
  return true;
}

HRESULT C_HostDebugger::EditBreakPoints() {
  if (m_component) {
    // The component takes 32-bit handles in place of pointers. They are made on the first edit and
    // reused until the destructor releases them. The casts fix which base address the handle
    // stands for, which matters for the evaluator with its two bases.
    if (!m_tableHandle) m_tableHandle = com::HandleFromPointer(static_cast<I_DBGInfoBreakPointTable*>(&m_table));
    if (!m_evaluatorHandle) m_evaluatorHandle = com::HandleFromPointer(static_cast<I_DBGInfoEvaluator*>(&m_evaluator));
    m_component->Initial(m_tableHandle, m_evaluatorHandle);
    HRESULT hr = m_component->DoModal();
    // Only S_OK takes the edits over; after any other result the debugger's table stays as it was.
    if (hr == S_OK) {
      ULONG edited = 0;
      m_component->GetBreakPointTable(&edited);
      // Copies are taken, so the debugger's entries do not depend on the editor's table once this
      // returns.
      m_table.TakeCopiesOf(com::PointerFromHandleAs<I_DBGInfoBreakPointTable>(edited));
    }
    return hr;
  }
  if (m_plain) {
    // The plain editor shares this process's pointers directly, so no handles are needed;
    // otherwise the exchange matches the component's.
    m_plain->Initial(&m_table, &m_evaluator);
    HRESULT hr = m_plain->DoModal();
    if (hr == S_OK) {
      I_DBGInfoBreakPointTable* edited = nullptr;
      m_plain->GetBreakPointTable(&edited);
      m_table.TakeCopiesOf(edited);
    }
    return hr;
  }
  return E_UNEXPECTED;
}

void C_HostDebugger::ReleaseEditor() {
  if (m_component) {
    // The editor must not keep the evaluator once the debugger lets it go.
    m_component->Initial(0, 0);
    // Cleared right after the release, so a second call, such as the destructor's after an
    // explicit one, finds nothing to do.
    m_component->Release();
    m_component = nullptr;
  }
  if (m_plain) {
    // The plain editor is only detached from the table and evaluator; KeptPlainEditors still holds
    // the object, and the next CreateByFactory makes a new one.
    m_plain->Initial(nullptr, nullptr);
    m_plain = nullptr;
  }
}
