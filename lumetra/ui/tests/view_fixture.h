// The editor program on its form view, for the tests of the view in the running program.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lumetra/app/tests/editor_fixture.h"
#include "lumetra/ui/lumetra_view.h"

namespace lmtui {

class ViewFixture : public lmttest::EditorFixture {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Starts the program on args with m_viewClass as the document's view.
  void StartView(std::vector<std::string> args);
  // Every pin enabled, the optional ones too.
  void EnableAllPins();
  void EditPins(int32_t mask);
  // Samples a to b selected (the columns only mark that there is a selection).
  void Select(int64_t a, int64_t b);
  // Sends the view a command whose dialog act answers (act returns the button to press, 0 for none).
  void Command(UINT id, std::function<int(HWND)> act);

  // A test's subclass of the form view goes here before SetUp.
  CRuntimeClass* m_viewClass = LMTFormViewClass();
  CLumetraView* v = nullptr;

 private:
  S_LMTViewClass m_saved{};
};

}  // namespace lmtui
