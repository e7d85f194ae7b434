// The project options tree: C_SvPageNode (a named branch), C_RootPageNode (a branch that names its
// first child to the host window), C_HwndPageNode (a page window made by someone else) and
// C_DialogPageNodeEx (one of the wrapper's page dialogs, made into a window when first shown).
#pragma once

#include <string>
#include <vector>

#include "interfaces/svide.h"
#include "platform/fw/dialog.h"

// The page dialog base: a modeless child dialog from the template its class names.
class C_PageNodeBaseDialog : public CDialogEx {
 public:
  C_PageNodeBaseDialog() = default;
  virtual BOOL CreatePageWindow(CWnd* parent);
  virtual void Unused() {}
  // 0 in the base: no template, so no window.
  virtual UINT GetTemplateId() { return 0; }
};

class C_SvPageNode : public I_SvPageNode {
 public:
  explicit C_SvPageNode(const char* name) : m_name(name ? name : "") {}
  ~C_SvPageNode() override;
  C_SvPageNode(const C_SvPageNode&) = delete;
  C_SvPageNode& operator=(const C_SvPageNode&) = delete;

  int AttachToHost(HWND) override { return 0; }
  CWnd* ShowPage(CWnd*) override { return nullptr; }
  int HidePage() override { return 1; }
  int GetChildCount() override { return static_cast<int>(m_children.size()); }
  I_SvPageNode* GetChild(unsigned index) override { return index < m_children.size() ? m_children[index] : nullptr; }
  const char* GetName() override { return m_name.c_str(); }
  int Reserved7() override { return 1; }
  void Reserved8() override {}
  int AddChild(I_SvPageNode* child) override;
  int SetParentNode(I_SvPageNode* parent) override {
    m_parent = parent;
    return 0;
  }
  I_SvPageNode* GetParentNode() override { return m_parent; }

 protected:
  std::string m_name;
  std::vector<I_SvPageNode*> m_children;
  I_SvPageNode* m_parent = nullptr;
};

class C_RootPageNode : public C_SvPageNode {
 public:
  using C_SvPageNode::C_SvPageNode;
  // The first host only: it is posted 1025 naming the first child, which the shell shows in place of the branch.
  int AttachToHost(HWND host) override;
  HWND Host() const { return m_host; }

 private:
  HWND m_host = nullptr;
};

class C_HwndPageNode : public C_SvPageNode {
 public:
  C_HwndPageNode(const char* name, HWND page) : C_SvPageNode(name), m_page(page) {}
  // Makes the host the page window's parent; the page window's handle.
  int AttachToHost(HWND host) override;
  HWND Page() const { return m_page; }

 private:
  HWND m_page;
};

class C_DialogPageNodeEx : public C_SvPageNode {
 public:
  // Owns the dialog object.
  C_DialogPageNodeEx(const char* name, C_PageNodeBaseDialog* dialog) : C_SvPageNode(name), m_dialog(dialog) {}
  ~C_DialogPageNodeEx() override;
  CWnd* ShowPage(CWnd* parent) override;
  int HidePage() override;
  bool NotYetCreated() const { return m_notCreated != 0; }

 private:
  C_PageNodeBaseDialog* m_dialog;
  unsigned char m_notCreated = 1;
};
