// C_SvConfig: one configuration of the project (the project holds one); its option pages come with
// the option page tree.
#pragma once

class I_SvConfig {
 public:
  virtual ~I_SvConfig() = default;
  virtual const char* GetName() = 0;
};

class C_SvConfig final : public I_SvConfig {
 public:
  const char* GetName() override { return "Default"; }
  // The "Project" pages; none yet.
  void* CreatePageTree() { return nullptr; }
};
