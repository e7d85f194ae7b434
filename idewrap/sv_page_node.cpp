// The project options tree nodes and the page dialog base.
#include "idewrap/sv_page_node.h"

#include "platform/msg/msg.h"
#include "platform/ui/window.h"

// Implements the option tree: branches own and delete their children, and a dialog node owns its
// dialog object. The dialog's window is made on the first ShowPage from the template id, and later
// calls only show or hide it.
BOOL C_PageNodeBaseDialog::CreatePageWindow(CWnd* parent) {
  UINT id = GetTemplateId();
  if (id == 0) return FALSE;
  return Create(id, parent);
}

C_SvPageNode::~C_SvPageNode() {
  for (I_SvPageNode* child : m_children) delete child;
}

int C_SvPageNode::AddChild(I_SvPageNode* child) {
  if (!child) return 0;
  // Only nodes of this class family learn their parent here; other children are just stored and
  // owned.
  if (auto* node = dynamic_cast<C_SvPageNode*>(child)) node->SetParentNode(this);
  m_children.push_back(child);
  return 1;
}

int C_RootPageNode::AttachToHost(HWND host) {
  if (m_host) return 0;
  m_host = host;
  if (!m_children.empty())
    if (I_SvPageNode* first = GetChild(0)) PostMessage(host, WM_USER + 1, reinterpret_cast<WPARAM>(first), 0);
  return 0;
}

int C_HwndPageNode::AttachToHost(HWND host) {
  ::SetParent(m_page, host);
  return static_cast<int>(reinterpret_cast<intptr_t>(m_page));
}

C_DialogPageNodeEx::~C_DialogPageNodeEx() {
  // The window goes first, while the object that handles its messages still exists.
  if (m_dialog && m_dialog->GetSafeHwnd()) m_dialog->DestroyWindow();
  delete m_dialog;
  m_dialog = nullptr;
}

CWnd* C_DialogPageNodeEx::ShowPage(CWnd* parent) {
  // The flag is cleared only after m_dialog was found non-null, so no check is needed here.
  if (!m_notCreated) {
    m_dialog->ShowWindow(SW_SHOW);
    return m_dialog;
  }
  if (!m_dialog) return nullptr;
  if (m_dialog->GetSafeHwnd()) {
    HidePage();
  } else if (!m_dialog->CreatePageWindow(parent)) {
    // The flag stays 1 after a failure, so the next ShowPage tries again.
    return nullptr;
  }
  m_notCreated = 0;
  return m_dialog;
}

int C_DialogPageNodeEx::HidePage() {
  if (m_dialog && m_dialog->GetSafeHwnd()) m_dialog->ShowWindow(SW_HIDE);
  return 1;
}
