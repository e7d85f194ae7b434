// C_SvBaseNode: child management, removal into the removed children, moves; the file-kind table.
#include "idewrap/sv_base_node.h"

#include <algorithm>
#include <map>

// Keeps a tree in which each parent owns its children through raw pointers. A node joins through
// AddChild, which first lets it accept its parent in SetParent; the insert methods go through
// AddChild too and then place the node. RemoveChild parks a node in m_removed, so its pointer
// stays valid until the next RemoveChild call or the parent's end. Project and owner window are
// found by climbing the parents until an override answers.
C_SvBaseNode::~C_SvBaseNode() {
  for (C_SvBaseNode* n : m_children) delete n;
  for (C_SvBaseNode* n : m_removed) delete n;
}

I_SvTreeNode* C_SvBaseNode::GetChild(int index) {
  if (index < 0 || static_cast<size_t>(index) >= m_children.size()) return nullptr;
  return m_children[static_cast<size_t>(index)];
}

I_SvProject* C_SvBaseNode::GetProject() { return m_parent ? m_parent->GetProject() : nullptr; }

HWND C_SvBaseNode::GetOwnerWindow() { return m_parent ? m_parent->GetOwnerWindow() : nullptr; }

int C_SvBaseNode::AddChild(C_SvBaseNode* node) {
  if (!node) return 0;
  // SetParent runs before the node is in the list, and an override may fill the node with its own
  // children there. On 0 the caller still owns the node.
  if (!node->SetParent(this)) {
    node->m_parent = nullptr;
    return 0;
  }
  m_children.push_back(node);
  return 1;
}

int C_SvBaseNode::InsertChildAt(int index, C_SvBaseNode* node) {
  if (!AddChild(node)) return 0;
  // AddChild put the node last; it is taken off again and inserted at the wanted place. With three
  // children, index 9 is limited to 3 and a negative index means the front.
  m_children.pop_back();
  size_t at = index < 0 ? 0 : std::min(static_cast<size_t>(index), m_children.size());
  m_children.insert(m_children.begin() + static_cast<long>(at), node);
  return 1;
}

int C_SvBaseNode::InsertChildAfter(C_SvBaseNode* sibling, C_SvBaseNode* node) {
  if (!AddChild(node)) return 0;
  m_children.pop_back();
  // Without a sibling the node goes second, or first into an empty list through the limit below.
  // An unknown sibling puts it last.
  size_t at = 1;
  if (sibling) {
    int i = IndexOfChild(sibling);
    at = i < 0 ? m_children.size() : static_cast<size_t>(i) + 1;
  }
  at = std::min(at, m_children.size());
  m_children.insert(m_children.begin() + static_cast<long>(at), node);
  return 1;
}

int C_SvBaseNode::RemoveChild(C_SvBaseNode* node) {
  // Nodes parked by the previous removal die here, even when the given node turns out not to be a
  // child.
  for (C_SvBaseNode* n : m_removed) delete n;
  m_removed.clear();
  int i = IndexOfChild(node);
  if (i < 0) return 0;
  m_children.erase(m_children.begin() + i);
  m_removed.push_back(node);
  return 1;
}

int C_SvBaseNode::MoveChildUp(C_SvBaseNode* node) {
  int i = IndexOfChild(node);
  if (i <= 0) return 0;
  std::swap(m_children[static_cast<size_t>(i)], m_children[static_cast<size_t>(i - 1)]);
  return 1;
}

int C_SvBaseNode::MoveChildDown(C_SvBaseNode* node) {
  int i = IndexOfChild(node);
  if (i < 0 || static_cast<size_t>(i) + 1 >= m_children.size()) return 0;
  std::swap(m_children[static_cast<size_t>(i)], m_children[static_cast<size_t>(i + 1)]);
  return 1;
}

int C_SvBaseNode::DeleteChildren() {
  for (C_SvBaseNode* n : m_children) delete n;
  m_children.clear();
  return 1;
}

int C_SvBaseNode::SetParent(C_SvBaseNode* parent) {
  m_parent = parent;
  return 1;
}

int C_SvBaseNode::SetState(int state) {
  m_state = state;
  return 0;
}

int C_SvBaseNode::IndexOfChild(const C_SvBaseNode* node) const {
  for (size_t i = 0; i < m_children.size(); ++i)
    if (m_children[i] == node) return static_cast<int>(i);
  return -1;
}

const std::map<std::string, int>& GetFileKindTable() {
  static const std::map<std::string, int> table = {
      {".wav", 0}, {".asm", 1}, {".c", 2},   {".h", 3},     {".idt", 4},   {".bin", 5},
      {".qres", 6}, {".ksf", 9}, {".ksx", 9}, {".qproj", 10}, {".qsln", 11},
  };
  return table;
}

int GetFileKind(const std::string& extension) {
  const auto& table = GetFileKindTable();
  auto it = table.find(extension);
  // The lookup is exact: ".asm" gives 1, but ".ASM" gives 7.
  return it == table.end() ? 7 : it->second;
}
