// A breakpoint's condition: the host-evaluated expression, the skip count and the run-time pass
// counter; and the module's evaluator that every condition evaluates through.
#pragma once

#include <string>

#include "bpctrl/dbg_info_interfaces.h"

// The evaluator of the module (null at load). The dialog that initialises last installs its
// control's evaluator; that control withdraws it again (ClearModuleEvaluator) when it is told of
// another evaluator or goes away, so no condition calls an evaluator the host has freed.
void SetModuleEvaluator(I_DBGInfoEvaluator* evaluator);
I_DBGInfoEvaluator* GetModuleEvaluator();
// Clears the module's evaluator when it is this one.
void ClearModuleEvaluator(I_DBGInfoEvaluator* evaluator);

class C_DBGInfoCondition final : public I_DBGInfoCondition, public I_DBGInfoCondition2, public I_ErrorInformation {
 public:
  C_DBGInfoCondition() = default;
  // Expression and skip count read through the interface; the pass counter starts at 0.
  explicit C_DBGInfoCondition(I_DBGInfoCondition* source);
  C_DBGInfoCondition(const C_DBGInfoCondition& other);
  C_DBGInfoCondition& operator=(const C_DBGInfoCondition& other);
  ~C_DBGInfoCondition() override = default;

  void Assign(I_DBGInfoCondition* source);
  void Reset();
  bool IsSyntaxValid();

  const std::string& Expression() const { return m_expression; }
  int SkipCount() const { return m_skipCount; }

  // I_KComBase (every base shares these).
  void Release() override { delete this; }
  bool GetInterface(int id, void** out) override;

  HRESULT SetExpression(const char* text) override;
  HRESULT GetExpression(char** out) override;
  HRESULT SetSkipCount(int count) override;
  HRESULT GetSkipCount(int* out) override;
  int ShouldBreak() override;
  HRESULT Evaluate(int* value) override;

  HRESULT SetPassCounter(int counter) override;
  HRESULT GetPassCounter(int* out) override;

  HRESULT FillErrorInfo(tagDBGInfoErrorRecord** record) override;

 private:
  std::string m_expression;
  int m_skipCount = 0;
  uint32_t m_passCounter = 0;
};
