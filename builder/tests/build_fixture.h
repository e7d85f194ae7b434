// A project in a private temp folder, the shell stand-in's host objects around it, and Build720
// loaded by name through the platform's loader.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "builder/build_interface.h"
#include "outside/svide/host_build_project.h"
#include "outside/svide/host_ide_host.h"
#include "outside/svide/host_main_window.h"
#include "outside/svide/host_project_settings.h"
#include "outside/svide/host_tool_settings.h"
#include "outside/svide/host_workspace_view.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"

// Build720 copied into a folder of its own (a module of its own, so that its configuration, its
// templates and "Qide.cfg" are the staged ones of testdata/staged); every other file of the suite's
// folder is linked in.
inline const std::string& StagedBuilderFolder() {
  namespace fs = std::filesystem;
  static struct Stage {
    Stage() {
      pfs::MakePrivateTempFolder("build720_stage_", path);
      for (const auto& e : fs::directory_iterator(TOOLSET_BIN_DIR)) {
        std::string name = e.path().filename().string();
        // The staged files take the place of the suite's own (never written through a link).
        if (name == "Build720.so" || fs::exists(fs::path(TOOLSET_SOURCE_DIR "/builder/tests/testdata/staged") / name))
          continue;
        fs::create_symlink(e.path(), fs::path(path) / name);
      }
      fs::copy_file(TOOLSET_BIN_DIR "/Build720.so", path + "/Build720.so");
      fs::copy(TOOLSET_SOURCE_DIR "/builder/tests/testdata/staged", path, fs::copy_options::recursive);
      // Held to the end: both copies register their string table under the suite's one module
      // entry, and a copy unloaded while the other stays would take the texts with it.
      pinned = LoadLibrary((path + "/Build720.dll").c_str());
    }
    ~Stage() {
      std::error_code ignored;
      fs::remove_all(path, ignored);
    }
    std::string path;
    HMODULE pinned = nullptr;
  } stage;
  return stage.path;
}

class BuildFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pfs::MakePrivateTempFolder("build720_", folder));
    folder += "/";
    settings.folderText = folder;
    settings.targetName = "Demo";
    // The shell's projects come with their mask options set; tests of the editor clear the mark.
    settings.maskOptionSet = 1;
    host.outputRoot = folder;
    host.outputWindow = window.GetSafeHwnd();
    host.projectSettings = &settings;
    host.toolSettings = &tools;
    host.workspaceView = &view;
    projectFile.path = folder + "Demo.prj";
    Write("Demo.prj", "[Project]\n");
    code = &project.AddNode("Code");
    code->hasAssembler = code->hasLinker = true;
    code->assembler.modulePath = "K720Asm.dll";
    code->linker.modulePath = "K720Link.dll";
    pfs::CreateFolderTree(folder + "Code_Release");
  }

  void TearDown() override {
    if (build) build->Release();
    if (module) FreeLibrary(module);
    pfs::RemoveTree(folder);
  }

  // Loads the builder by name (or from a given path) and creates it for the build project.
  void Create() {
    module = LoadLibrary(builderPath.empty() ? "Build720.dll" : builderPath.c_str());
    ASSERT_NE(module, nullptr);
    auto create = reinterpret_cast<PFN_CreateBuildInstance>(GetProcAddress(module, "CreateBuildInstance"));
    ASSERT_NE(create, nullptr);
    I_Build* made = nullptr;
    ASSERT_EQ(create(&project, &made), 1);
    ASSERT_NE(made, nullptr);
    // One table: the shell reaches every position through the one pointer.
    build = static_cast<I_Build3*>(made);
  }

  // Creates and initialises the builder; the shell routes the tool modules' messages to its counter.
  void Start() {
    Create();
    build->Initialize(&host, &projectFile);
    window.messageCounter = [this](int* kind) { return build->CountMessage(kind); };
  }

  std::string Write(const std::string& name, const std::string& text) {
    std::string path = folder + name;
    size_t slash = path.find_last_of('/');
    pfs::CreateFolderTree(path.substr(0, slash));
    EXPECT_TRUE(pfs::WriteTextFileAtomic(path, text));
    return path;
  }

  // Adds a source of the code node.
  std::string AddSource(const std::string& name, const std::string& text) {
    std::string path = Write(name, text);
    code->files.Add(path.c_str());
    project.projectFiles.push_back(path);
    return path;
  }

  // The key=value lines a tool stand-in left; repeated keys are joined with '|'.
  std::map<std::string, std::string> Log(const std::string& path) {
    std::map<std::string, std::string> out;
    std::string text;
    EXPECT_TRUE(pfs::ReadTextFile(path, text)) << path;
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find('\n', at);
      std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
      size_t eq = line.find('=');
      if (eq != std::string::npos) {
        std::string& v = out[line.substr(0, eq)];
        v += (v.empty() ? "" : "|") + line.substr(eq + 1);
      }
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return out;
  }

  std::vector<std::string> Lines() const { return window.OutputLines(); }
  bool HasLine(const std::string& line) const {
    for (const std::string& l : Lines())
      if (l == line) return true;
    return false;
  }
  std::string Out(const std::string& name) const { return folder + "Code_Release/" + name; }

  std::string folder;
  C_HostMainWindow window;
  C_HostBuildProject project;
  C_HostProjectNode* code = nullptr;
  C_HostProjectSettings settings;
  C_HostToolSettings tools;
  C_HostWorkspaceView view;
  C_HostIDEHost host;
  C_HostProjectFile projectFile;
  HMODULE module = nullptr;
  I_Build3* build = nullptr;
  std::string builderPath;  // empty: "Build720.dll" beside the suite
};
