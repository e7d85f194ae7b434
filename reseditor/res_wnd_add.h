// Adding files as resources and equations, with the default format of new speech.
#pragma once

#include <string>
#include <vector>

#include "platform/fw/fw.h"

class I_Resource;

class C_IDEResourceWndEx;
struct S_ResWndState;

class C_ResWndAddCommands {
 public:
  C_ResWndAddCommands(C_IDEResourceWndEx& owner, S_ResWndState& state) : m_wnd(owner), m_state(state) {}
  C_ResWndAddCommands(const C_ResWndAddCommands&) = delete;
  C_ResWndAddCommands& operator=(const C_ResWndAddCommands&) = delete;

  // Add files (32771): the chosen sound files become resources (the shared adding rule).
  void AddFiles();
  void AddResourceFiles(const std::vector<std::string>& paths);
  // Add Equations (32782): one new equation per chosen sound file.
  void AddEquations();
  void AddEquationsFromFiles(const std::vector<std::string>& paths);
  // Add as One Equation (32783): one new equation with an entry per chosen file.
  void AddAsOneEquation();
  void AddAsOneEquationFromFiles(const std::vector<std::string>& paths);
  // The format of new speech resources (also brings the channel count up to date).
  int GetDefaultSpeechFormat();
  std::vector<int> ExistingResourceIds();
  void ApplyDefaultFormat(I_Resource* r, const std::vector<int>& existing);
  I_Resource* FindOrAddFile(const std::string& path, const std::vector<int>& existing);
  void ReportRefusedFiles(const std::vector<std::string>& refused);
  std::vector<std::string> ChooseFiles(const std::string& filter);

 private:
  C_IDEResourceWndEx& m_wnd;
  S_ResWndState& m_state;
};
