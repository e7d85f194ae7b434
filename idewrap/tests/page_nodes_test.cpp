// The project options tree: branch, root, window and dialog nodes, and the library pages of the
// project manager under "Library Setting".
#include <gtest/gtest.h>

#include <cstdlib>

#include "idewrap/sv_page_node.h"
#include "idewrap/sv_project.h"
#include "idewrap/tests/wrap_test_support.h"
#include "idewrap/wrap_exports.h"
#include "platform/module/module.h"
#include "platform/msg/msg.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"

namespace {

// A node that implements the interface without being a C_SvPageNode. It stores the parent it is
// given, so a test can tell whether SetParentNode was called at all.
class OtherNode : public I_SvPageNode {
 public:
  int AttachToHost(HWND) override { return 0; }
  CWnd* ShowPage(CWnd*) override { return nullptr; }
  int HidePage() override { return 1; }
  int GetChildCount() override { return 0; }
  I_SvPageNode* GetChild(unsigned) override { return nullptr; }
  const char* GetName() override { return "other"; }
  int Reserved7() override { return 1; }
  void Reserved8() override {}
  int AddChild(I_SvPageNode*) override { return 0; }
  int SetParentNode(I_SvPageNode* p) override {
    parent = p;
    return 0;
  }
  I_SvPageNode* GetParentNode() override { return parent; }
  I_SvPageNode* parent = nullptr;
};

// The id links the registered template to the page that asks for it; both must use the same
// number.
constexpr UINT kTestPage = 39001;

const ui::DialogTemplate& TestPageTemplate() {
  // Static, so the address handed to register_dialog stays valid for the rest of the run.
  static const ui::DialogTemplate t{kTestPage, "", "MS Shell Dlg", 8, 0, 0, 100, 40, WS_CHILD | WS_VISIBLE | DS_CONTROL, 0,
                                    {{-1, WC_STATIC, "page", 7, 7, 50, 8}}};
  return t;
}

// Takes its template id from outside, so one class serves for a page that can be created and for
// one that cannot.
class TestPage : public C_PageNodeBaseDialog {
 public:
  explicit TestPage(UINT id) : m_id(id) {}
  UINT GetTemplateId() override { return m_id; }
  UINT m_id;
};

}  // namespace

// A branch accepts any kind of node as a child but sets the parent link only on nodes of its own
// kind: the other node is counted, yet its parent stays null.
TEST(PageNodes, BranchesOwnTheirChildrenAndLinkOnlyTheirOwnKind) {
  auto* root = new C_SvPageNode("Project");
  auto* branch = new C_SvPageNode("Builder Option");
  auto* other = new OtherNode;
  EXPECT_EQ(root->AddChild(branch), 1);
  EXPECT_EQ(root->AddChild(other), 1);
  EXPECT_EQ(branch->GetParentNode(), root);
  EXPECT_EQ(other->parent, nullptr);
  EXPECT_EQ(root->GetChildCount(), 2);
  // With two children the last index is 1; an index past the end gives null.
  EXPECT_EQ(root->GetChild(2), nullptr);
  EXPECT_STREQ(root->GetChild(0)->GetName(), "Builder Option");
  EXPECT_EQ(root->ShowPage(nullptr), nullptr);
  EXPECT_EQ(root->HidePage(), 1);
  EXPECT_EQ(root->Reserved7(), 1);
  // Only the root is deleted here, because the children belong to it from AddChild on.
  delete root;
}

// The two hosts are bare message targets, so whatever the root posts stays in their queue until
// PeekMessage takes it.
TEST(PageNodes, TheRootNamesItsFirstChildToTheFirstHostOnly) {
  HWND host = msg::create_target([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  HWND second = msg::create_target([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  C_RootPageNode empty("Library Setting");
  // A root without children also returns 0, so the return value does not tell whether a message
  // was posted; the queue has to be checked.
  EXPECT_EQ(empty.AttachToHost(host), 0);
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, host, 0, 0, PM_REMOVE));
  C_RootPageNode root("Library Setting");
  auto* page = new C_HwndPageNode("Memory", nullptr);
  root.AddChild(page);
  EXPECT_EQ(root.AttachToHost(host), 0);
  ASSERT_TRUE(PeekMessage(&m, host, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 1u);
  // The cast to the interface comes first, because the receiver reads wParam as an I_SvPageNode
  // pointer and the address of the derived object may differ from it.
  EXPECT_EQ(m.wParam, reinterpret_cast<WPARAM>(static_cast<I_SvPageNode*>(page)));
  // A later host is ignored: it gets no message, and Host() still names the first.
  EXPECT_EQ(root.AttachToHost(second), 0);
  EXPECT_FALSE(PeekMessage(&m, second, 0, 0, PM_REMOVE));
  EXPECT_EQ(root.Host(), host);
  DestroyWindow(host);
  DestroyWindow(second);
}

// Follows one page from its first show to the deletion of its tree. The template must be
// registered before that show, which is when the window is made.
TEST(PageNodes, DialogPagesAreMadeOnFirstShowAndDeletedWithTheTree) {
  ui::register_dialog(GetModuleHandle(nullptr), &TestPageTemplate());
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
  auto* node = new C_DialogPageNodeEx("ToolChain", new TestPage(kTestPage));
  EXPECT_EQ(node->HidePage(), 1);  // before any show: nothing to hide
  CWnd* first = node->ShowPage(&parent);
  ASSERT_NE(first, nullptr);
  // The handle is kept apart from the CWnd, because the page object is gone by the time the last
  // check asks about its window.
  HWND page = first->GetSafeHwnd();
  EXPECT_TRUE(IsWindow(page));
  EXPECT_EQ(GetParent(page), parent.GetSafeHwnd());
  EXPECT_TRUE(IsWindowVisible(page));
  node->HidePage();
  EXPECT_FALSE(IsWindowVisible(page));
  // The second show returns the same object and only makes the window visible again.
  EXPECT_EQ(node->ShowPage(&parent), first);
  EXPECT_TRUE(IsWindowVisible(page));
  // A page whose window cannot be made stays to be tried again.
  C_DialogPageNodeEx broken("Broken", new TestPage(0));
  EXPECT_EQ(broken.ShowPage(&parent), nullptr);
  EXPECT_TRUE(broken.NotYetCreated());
  auto* root = new C_SvPageNode("Project");
  root->AddChild(node);
  // The parent window is still there at this point, so the page's window can only have gone
  // through the tree.
  delete root;
  EXPECT_FALSE(IsWindow(page));
  parent.DestroyWindow();
}

// Opens a project from files written for the test and checks where the library pages appear in the
// tree. The page count and the titles come from the project file: two pages, "Memory" and
// "Timers".
TEST(PageNodes, TheOptionTreeHoldsTheLibraryPagesOfTheManager) {
  TempFolder dir;
  std::string modules = dir.ModuleFolder("bin");
  dir.Write("bin/SvIDEWrap.xml", "<HelpDocument Path=\"h.pdf\"/>");
  std::string path = dir.Write("proj/Demo.sprj", "[Harvel]\r\nLibraryPages = 2\r\nLibraryPageTitles = Memory, Timers\r\n");
  I_SvProject* project = nullptr;
  ASSERT_EQ(sv_wrap::OpenProject(modules, path.c_str(), nullptr, nullptr, &project), 1);
  auto* tree = static_cast<I_SvPageNode*>(project->CreateOptionPageTree());
  ASSERT_NE(tree, nullptr);
  EXPECT_STREQ(tree->GetName(), "");
  // "Library Setting" first, then the wrapper's own "Project" branch.
  ASSERT_EQ(tree->GetChildCount(), 2);
  EXPECT_STREQ(tree->GetChild(1)->GetName(), "Project");
  // Nine direct children; the three pages below "Builder Option" are not counted.
  EXPECT_EQ(tree->GetChild(1)->GetChildCount(), 9);
  I_SvPageNode* library = tree->GetChild(0);
  EXPECT_STREQ(library->GetName(), "Library Setting");
  ASSERT_EQ(library->GetChildCount(), 2);
  EXPECT_STREQ(library->GetChild(0)->GetName(), "Memory");
  EXPECT_STREQ(library->GetChild(1)->GetName(), "Timers");
  EXPECT_EQ(library->GetChild(0)->GetParentNode(), library);
  // The tree belongs to the caller and is deleted while the project is still held.
  delete tree;
  project->Release(nullptr);

  // Built directly and never opened, so it has no manager project to ask for pages and gives null
  // instead of an empty branch. The module name is appended without a separator, so the folder
  // text must already end with one.
  C_SvProject bare(path.c_str(), (modules + "Harvel.dll").c_str(), nullptr, nullptr);
  EXPECT_EQ(bare.CreateLibraryPageNode(), nullptr);  // no project
}
