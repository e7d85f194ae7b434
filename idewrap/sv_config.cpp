// The "Project" option branch: twelve page nodes in the shell's order, "Builder Option" holding the
// three build events.
#include "idewrap/sv_config.h"

#include <new>

#include "idewrap/option_pages.h"
#include "idewrap/sv_page_node.h"

namespace {

template <typename Page>
C_SvPageNode* PageNode(const char* name) {
  // A page that cannot be made still gets its node; showing it gives nothing.
  return new (std::nothrow) C_DialogPageNodeEx(name, new (std::nothrow) Page());
}

void AddTo(C_SvPageNode* parent, C_SvPageNode* child) {
  if (parent && child) parent->AddChild(child);
}

}  // namespace

void* C_SvConfig::CreatePageTree() {
  auto* root = new (std::nothrow) C_SvPageNode("Project");
  if (!root) return nullptr;
  AddTo(root, PageNode<C_ToolChainDlg>("ToolChain"));
  AddTo(root, PageNode<C_AssemblerOptionDlg>("Assembler Option"));
  AddTo(root, PageNode<C_LinkerOptionDlg>("Linker Option"));
  AddTo(root, PageNode<C_ResourceOptionDlg>("Resource"));
  C_SvPageNode* builder = PageNode<C_BuilderOptionDlg>("Builder Option");
  AddTo(root, builder);
  AddTo(builder, PageNode<C_PreBuildOptionDlg>("PreBuild Option"));
  AddTo(builder, PageNode<C_PreLinkOptionDlg>("PreLink Option"));
  AddTo(builder, PageNode<C_PostBuildOptionDlg>("PostBuild Option"));
  AddTo(root, PageNode<C_DebuggerOptionDlg>("Debugger"));
  AddTo(root, PageNode<C_FileExtensionMappingOptionDlg>("File Extension Mapping"));
  AddTo(root, PageNode<C_EnvVarsDlg>("Environment Variable"));
  AddTo(root, PageNode<C_ICEUtilityOptionDlg>("ICE Utility"));
  return static_cast<I_SvPageNode*>(root);
}
