// Shared helpers of the resource editor's suites: made sound and resource files, the window under
// test attached to the shell stand-in's project, and golden captures.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "interfaces/svresmgr.h"
#include "outside/svide/host_main_window.h"
#include "outside/svide/host_res_edit_project.h"
#include "outside/svresmgr/res_model.h"
#include "platform/msg/clock.h"
#include "platform/msg/uihost.h"
#include "reseditor/res_wnd.h"
#include "tests/support/temp_folder.h"

namespace restest {

// A private folder removed with the object.
class TempDir : public testsupport::TempFolder {
 public:
  TempDir() : TempFolder("resedit") {}
  const std::string& path() const { return Path(); }
  std::string File(const std::string& name) const { return Path(name); }
};

// A 16-bit mono PCM RIFF WAVE file of the given frames and rate.
void WriteWave(const std::string& path, int rate, int frames);
// Moves a file's modification time by the given seconds.
void ShiftFileTime(const std::string& path, int seconds);
uint32_t FileTime(const std::string& path);
void WriteText(const std::string& path, const std::string& text);
std::string ReadText(const std::string& path);

svresmgr::ResourceData Speech(int id, const std::string& path, int format = 2);
svresmgr::ResourceData Melody(int id, const std::string& path);
svresmgr::ResourceData Silence(int id, int ms);
svresmgr::ResourceData Image(int id, const std::string& path, int format = 130);
svresmgr::EquationData Equation(int id, const std::string& name, std::vector<tagEquEntry> entries);
tagEquEntry Entry(int resourceId, int repeat = 1, int volume = 8, int channel = 1);

// The window of the editor, made on a host parent and attached to the stand-in's project.
class EditorFixture {
 public:
  // settings: the text of SVKResEditor.ini, or empty for none.
  explicit EditorFixture(const std::string& settings = std::string());
  ~EditorFixture();

  // Writes the resource file and lists it in the project (the first one becomes active).
  std::string AddResourceFile(const std::string& name, const svresmgr::ModelData& data);
  void Attach();
  void Detach();

  C_IDEResourceWndEx* wnd() const { return m_wnd; }
  I_IDEResourceWndEx* face() const { return m_face; }
  I_ResourceMgr* manager() { return project.GetResourceManager(); }
  tagResMgrCapabilities* caps() { return manager()->GetCapabilities(); }
  // Output records the manager's host window received: their texts, in order.
  std::vector<std::string> RecordTexts() const;
  std::vector<int> RecordKinds() const;
  // Notices 1124 with the wParam, posted or sent.
  int NoticeCount(WPARAM wParam) const;
  // Two cells of a list view (text of row, column).
  static std::string Cell(CListCtrl& list, int row, int column);
  static int Image(CListCtrl& list, int row);
  static std::vector<std::string> Headers(CListCtrl& list);
  // Runs one timer period of the window (pumping), and waits until a started watcher pass ended.
  void Tick();
  void WaitForPass();

  msg::clock::ScopedVirtualClock clock;
  uihost::ScopedScript script;
  TempDir dir;
  C_HostMainWindow host;
  C_HostResEditProject project;
  HWND parent = nullptr;

 private:
  C_IDEResourceWndEx* m_wnd = nullptr;
  I_IDEResourceWndEx* m_face = nullptr;
};

// Compares a capture of the window with testdata/<name>; TOOLSET_UPDATE_GOLDEN rewrites it.
void ExpectMatchesGolden(HWND window, const char* name);

}  // namespace restest
