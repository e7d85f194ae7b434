// C_HostResEditProject: the shell stand-in's project object for the resource editor. A test sets
// the chip body, play style, resource files, the options records and the resource manager (loaded
// from SvResMgrDll by name, or handed in) and reads back every notice the editor gave.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/cu_string_list.h"
#include "interfaces/svide.h"
#include "platform/core/wintypes.h"

class C_HostResChannelRecord final : public svide::I_ResChannelRecord {
 public:
  int channelCount = 3;
  int format45Channels = 1;
  int outputMode = 0;
  int outputSetting = 0;
  int formatSource = 0;
  int minimumChannels = 0;
  std::vector<std::vector<int>> formats;  // per channel

  int GetChannelCount() override { return channelCount & 0xFFFF; }
  int PrepareFormatSource() override { return 1; }
  int GetFormat45ChannelCount() override { return format45Channels; }
  int AskFormatSource(int* value, int) override {
    if (value) *value = formatSource;
    return formatSource;
  }
  void ResetFormats(int channel) override { m_cursor[channel] = 0; }
  int NextFormat(int channel, int* format) override;
  int GetFormatSource(int) override { return formatSource; }
  int IsOutputMode() override { return outputMode; }
  int GetOutputSetting() override { return outputSetting; }
  int GetMinimumChannelCount() override { return minimumChannels; }

 private:
  std::map<int, size_t> m_cursor;
};

class C_HostResOutputRecord final : public svide::I_ResOutputRecord {
 public:
  std::map<std::string, int> settings;  // by family
  int GetOutputSetting(const char* family) override;
};

class C_HostResProjectOptions final : public svide::I_ResProjectOptions {
 public:
  C_HostResOutputRecord record6;
  C_HostResChannelRecord record7;
  bool hasRecord6 = true, hasRecord7 = true;
  int systemClock = 4096000;
  svide::I_ResOutputRecord* GetRecord6() override { return hasRecord6 ? &record6 : nullptr; }
  svide::I_ResChannelRecord* GetRecord7() override { return hasRecord7 ? &record7 : nullptr; }
  int GetSystemClock() override { return systemClock; }
};

// The shell's colour scheme: two colours, and the calls it received.
class C_HostColourScheme final : public svide::I_ColourScheme {
 public:
  COLORREF background = RGB(32, 32, 48);
  COLORREF text = RGB(230, 230, 160);
  int attached = 0;
  std::vector<HWND> adopted;
  COLORREF GetColor(int index, COLORREF fallback) override { return index == 0 ? background : index == 1 ? text : fallback; }
  void Attach() override { ++attached; }
  void AdoptListView(HWND list) override { adopted.push_back(list); }
};

class C_HostResEditProject final : public svide::I_ResEditProject {
 public:
  C_HostResEditProject() = default;
  ~C_HostResEditProject() override;
  C_HostResEditProject(const C_HostResEditProject&) = delete;
  C_HostResEditProject& operator=(const C_HostResEditProject&) = delete;

  // Loads "SvResMgrDll.dll" from the folder (empty: the program folder) and makes its manager; false when missing.
  bool LoadResourceManager(const std::string& folder);
  // Uses a manager of the caller (not released by the project).
  void SetResourceManager(I_ResourceMgr* manager) { m_manager = manager; }
  void AddResourceFile(const std::string& path) { m_files.Add(path.c_str()); }

  std::string bodyName = "K720A050";
  int playStyle = 0;
  C_HostResProjectOptions options;
  bool hasOptions = true;
  std::string activeFile;
  std::vector<std::string> activeFileNotices;
  std::vector<std::string> buildTexts;  // "first|second" per call
  std::vector<std::vector<int>> changeNotices;

  I_ResourceMgr* GetResourceManager() override { return m_manager; }
  I_CUStringList* GetResourceFiles() override { return &m_files; }
  const char* GetBodyName() override { return bodyName.c_str(); }
  int GetPlayStyle() override { return playStyle; }
  svide::I_ResProjectOptions* GetOptions() override { return hasOptions ? &options : nullptr; }
  const char* GetActiveResourceFile() override { return activeFile.c_str(); }
  void SetActiveResourceFile(const char* path) override;
  void SetBuildTexts(const char* first, const char* second) override;
  void NotifyResourceChange(int modified, int a, int b) override { changeNotices.push_back({modified, a, b}); }

 private:
  C_CUStringList m_files;
  I_ResourceMgr* m_manager = nullptr;
  I_ResourceMgr* m_owned = nullptr;
  HMODULE m_module = nullptr;
};
