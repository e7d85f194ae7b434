// Conditions: skip counting, evaluation through the module's evaluator, syntax checks.
#include "bpctrl/dbg_info_condition.h"

namespace {

// Decides whether a breakpoint hit should stop, from an optional expression and a number of passes
// to skip. Expressions are evaluated and checked by one evaluator shared by all conditions in the
// module; it is only borrowed here, so its owner must clear it before it goes away. Without an
// evaluator, an expression counts as valid and as holding.
I_DBGInfoEvaluator* g_pEvaluator = nullptr;

}  // namespace

void SetModuleEvaluator(I_DBGInfoEvaluator* evaluator) { g_pEvaluator = evaluator; }
I_DBGInfoEvaluator* GetModuleEvaluator() { return g_pEvaluator; }
// Clears only if this evaluator is still the current one, so one that has been replaced cannot
// remove its successor.
void ClearModuleEvaluator(I_DBGInfoEvaluator* evaluator) {
  if (g_pEvaluator == evaluator) g_pEvaluator = nullptr;
}

C_DBGInfoCondition::C_DBGInfoCondition(I_DBGInfoCondition* source) { Assign(source); }

C_DBGInfoCondition::C_DBGInfoCondition(const C_DBGInfoCondition& other)
    : I_DBGInfoCondition(), I_DBGInfoCondition2(), I_ErrorInformation(),
      m_expression(other.m_expression), m_skipCount(other.m_skipCount) {}

C_DBGInfoCondition& C_DBGInfoCondition::operator=(const C_DBGInfoCondition& other) {
  m_expression = other.m_expression;
  m_skipCount = other.m_skipCount;
  // Progress through the skip count is not copied; the assigned condition starts counting afresh.
  m_passCounter = 0;
  return *this;
}

// A null source or a failing getter gives an empty expression or a skip count of 0, so nothing of
// the old condition remains. Assigning an object to itself only restarts its count.
void C_DBGInfoCondition::Assign(I_DBGInfoCondition* source) {
  if (source == this) {
    m_passCounter = 0;
    return;
  }
  char* text = nullptr;
  int skip = 0;
  std::string expression;
  if (source && source->GetExpression(&text) >= 0 && text) expression = text;
  if (!source || source->GetSkipCount(&skip) < 0) skip = 0;
  m_expression = expression;
  m_skipCount = skip;
  m_passCounter = 0;
}

void C_DBGInfoCondition::Reset() {
  m_expression.clear();
  m_skipCount = 0;
  m_passCounter = 0;
}

bool C_DBGInfoCondition::IsSyntaxValid() {
  if (!g_pEvaluator || m_expression.empty()) return true;
  return g_pEvaluator->CheckSyntax(m_expression.c_str()) == 0;
}

bool C_DBGInfoCondition::GetInterface(int id, void** out) {
  if (!out) return false;
  switch (id) {
    case DBGINFO_ID_CONDITION:
      *out = static_cast<I_DBGInfoCondition*>(this);
      return true;
    case DBGINFO_ID_CONDITION2:
      *out = static_cast<I_DBGInfoCondition2*>(this);
      return true;
    case DBGINFO_ID_ERROR_INFORMATION:
      *out = static_cast<I_ErrorInformation*>(this);
      return true;
    default:
      *out = nullptr;
      return false;
  }
}

HRESULT C_DBGInfoCondition::SetExpression(const char* text) {
  m_expression = text ? text : "";
  return 0;
}

HRESULT C_DBGInfoCondition::GetExpression(char** out) {
  // Points into the member string: the caller must not free it, and it goes stale when the
  // expression changes or the object ends.
  if (out) *out = m_expression.data();
  return 0;
}

HRESULT C_DBGInfoCondition::SetSkipCount(int count) {
  m_skipCount = count;
  return 0;
}

HRESULT C_DBGInfoCondition::GetSkipCount(int* out) {
  if (out) *out = m_skipCount;
  return 0;
}

int C_DBGInfoCondition::ShouldBreak() {
  bool holds = true;
  if (!m_expression.empty()) {
    int value = 0;
    // A failed evaluation counts as holding.
    if (Evaluate(&value) >= 0 && value == 0) holds = false;
  }
  bool pass;
  // Every call counts, whether or not the expression holds. With a skip count of 2 and a holding
  // expression, the results run 0, 0, 1, 0, 0, 1.
  if (m_passCounter < static_cast<uint32_t>(m_skipCount)) {
    ++m_passCounter;
    pass = false;
  } else {
    m_passCounter = 0;
    pass = true;
  }
  return holds && pass ? 1 : 0;
}

HRESULT C_DBGInfoCondition::Evaluate(int* value) {
  if (!g_pEvaluator) return DBGINFO_E_FAIL;
  return g_pEvaluator->Evaluate(m_expression.c_str(), value);
}

// Moves the place in the skip cycle: with a skip count of 3, setting 3 lets the next ShouldBreak
// pass.
HRESULT C_DBGInfoCondition::SetPassCounter(int counter) {
  m_passCounter = static_cast<uint32_t>(counter);
  return 0;
}

HRESULT C_DBGInfoCondition::GetPassCounter(int* out) {
  if (out) *out = static_cast<int>(m_passCounter);
  return 0;
}

// The error details come from the evaluator, not from the condition, and its result is reduced to
// 0 or DBGINFO_E_FAIL.
HRESULT C_DBGInfoCondition::FillErrorInfo(tagDBGInfoErrorRecord** record) {
  void* info = nullptr;
  if (!g_pEvaluator || !g_pEvaluator->GetInterface(DBGINFO_ID_ERROR_INFORMATION, &info) || !info)
    return DBGINFO_E_FAIL;
  return static_cast<I_ErrorInformation*>(info)->FillErrorInfo(record) >= 0 ? 0 : DBGINFO_E_FAIL;
}
