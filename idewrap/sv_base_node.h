// C_SvBaseNode: the tree node base of the wrapper's project and include trees: label, owned children,
// removed children kept alive until the next removal, parent and state.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "interfaces/svide.h"

class C_SvBaseNode : public I_SvTreeNode {
 public:
  C_SvBaseNode() = default;
  ~C_SvBaseNode() override;
  C_SvBaseNode(const C_SvBaseNode&) = delete;
  C_SvBaseNode& operator=(const C_SvBaseNode&) = delete;

  I_SvTreeNode* GetChild(int index) override;
  const char* GetLabel() override { return m_label.c_str(); }
  const char* GetPath() override { return m_secondText.c_str(); }
  const char* GetFilePath() override { return nullptr; }
  int GetImageIndex() override { return 7; }
  int Reserved6() override { return 0; }
  int Reserved7() override { return 0; }
  int GetChildCount() override { return static_cast<int>(m_children.size()); }
  int BuildMenu(HMENU) override { return 0; }
  int OnCommand(UINT, HWND) override { return 0; }
  int Open(int) override { return 0; }
  int Reserved12(int) override { return 1; }
  int Reserved13(int) override { return 0; }
  int GetState() override { return m_state; }
  int IsInFolder() override { return 0; }
  int Reserved16() override { return 0; }
  int CanAccept(I_SvTreeNode*) override { return 0; }
  int Rename(const char*) override { return 0; }
  int Reserved19() override { return 0; }
  I_SvProject* GetProject() override;

  virtual HWND GetOwnerWindow();
  // 1 when the node took this node as its parent and was appended; 0 leaves the node without parent.
  virtual int AddChild(C_SvBaseNode* node);
  virtual int InsertChildAt(int index, C_SvBaseNode* node);
  virtual int InsertChildAfter(C_SvBaseNode* sibling, C_SvBaseNode* node);
  // Takes the node out of the children into the removed children (deleted at the next removal).
  virtual int RemoveChild(C_SvBaseNode* node);
  virtual int MoveChildUp(C_SvBaseNode* node);
  virtual int MoveChildDown(C_SvBaseNode* node);
  virtual C_SvBaseNode* GetParent() { return m_parent; }
  virtual int DeleteChildren();
  // Where folder nodes fill themselves.
  virtual int SetParent(C_SvBaseNode* parent);
  virtual int SetState(int state);

  int IndexOfChild(const C_SvBaseNode* node) const;
  void SetLabel(const std::string& label) { m_label = label; }
  const std::string& Label() const { return m_label; }
  const std::vector<C_SvBaseNode*>& Children() const { return m_children; }

 protected:
  std::string m_label;
  std::vector<C_SvBaseNode*> m_children;
  std::vector<C_SvBaseNode*> m_removed;
  std::string m_secondText;
  C_SvBaseNode* m_parent = nullptr;
  int m_state = 0;
};

// Extensions (dot included) to file kinds, one table for the process.
const std::map<std::string, int>& GetFileKindTable();
// The image of a file by its extension (dot included, case counted): 7 when the table has none.
int GetFileKind(const std::string& extension);
