// C_SvConfig: one configuration of the project (the project holds one); it builds the "Project"
// branch of the option tree with the wrapper's own pages.
#pragma once

class I_SvConfig {
 public:
  virtual ~I_SvConfig() = default;
  // A new tree (an I_SvPageNode*) that the caller owns.
  virtual void* CreatePageTree() = 0;
};

class C_SvConfig final : public I_SvConfig {
 public:
  void* CreatePageTree() override;
};
