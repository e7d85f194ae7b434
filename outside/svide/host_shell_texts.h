// The shell stand-in's text objects: a text list and a text holder that keep what they were given,
// and a list of texts built from a vector (null entries allowed).
#pragma once

#include <string>
#include <vector>

#include "interfaces/svide.h"

class C_HostTextList final : public I_SvTextList {
 public:
  void AddText(const char* text) override { m_texts.push_back(text ? text : "(null)"); }
  const std::vector<std::string>& Texts() const { return m_texts; }
  ~C_HostTextList() override = default;

 private:
  std::vector<std::string> m_texts;
};

class C_HostTextHolder final : public I_SvTextHolder {
 public:
  void SetText(const char* text) override {
    m_text = text ? text : "";
    ++m_sets;
  }
  const std::string& Text() const { return m_text; }
  int Sets() const { return m_sets; }
  ~C_HostTextHolder() override = default;

 private:
  std::string m_text;
  int m_sets = 0;
};

class C_HostTextArray final : public I_SvTextArray {
 public:
  // A null entry stands for a null text.
  explicit C_HostTextArray(std::vector<const char*> texts) : m_texts(std::move(texts)) {}
  int GetCount() override { return static_cast<int>(m_texts.size()); }
  const char* GetAt(int index) override {
    return index >= 0 && static_cast<size_t>(index) < m_texts.size() ? m_texts[static_cast<size_t>(index)] : nullptr;
  }
  ~C_HostTextArray() override = default;

 private:
  std::vector<const char*> m_texts;
};
