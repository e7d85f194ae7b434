// Support of the resource editor's suites.
#include "reseditor/tests/res_editor_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/fs/fs.h"
#include "platform/msg/msg.h"
#include "platform/ui/capture.h"
#include "platform/ui/window.h"
#include "reseditor/tests/res_wnd_inside.h"
#include "tests/support/golden.h"
#include "tests/support/sound_fixture.h"

namespace restest {

// Makes the sound files, model records and editor window that the suites work on. The record
// builders fill in plain values, which a test then changes field by field. A fixture loads the
// resource manager, creates the window on a host parent and attaches the project only when asked,
// so resource files are to be added first. What the manager reports is collected by the host
// window and read back from its message log.
void WriteWave(const std::string& path, int rate, int frames) {
  ASSERT_TRUE(pfs::WriteFileAtomic(path, testsupport::PcmWave(rate, testsupport::Ramp(frames, 37))));
}

// Gives whole seconds, or 0 when the file can't be examined, so a record made for an absent file
// carries the time 0.
uint32_t FileTime(const std::string& path) {
  pfs::FileStatus st;
  return pfs::GetFileStatus(path, st) ? static_cast<uint32_t>(st.lastWriteUnix) : 0;
}

void ShiftFileTime(const std::string& path, int seconds) {
  // Widened to 64 bits before adding, so a negative shift doesn't wrap around in unsigned
  // arithmetic.
  FILETIME ft = pfs::UnixTimeToFileTime(static_cast<int64_t>(FileTime(path)) + seconds);
  ASSERT_TRUE(pfs::SetFileTimes(path, nullptr, nullptr, &ft));
}

void WriteText(const std::string& path, const std::string& text) { ASSERT_TRUE(pfs::WriteFileAtomic(path, text)); }

// The outcome of the read is not reported; a test notices a failure only through the text it gets.
std::string ReadText(const std::string& path) {
  std::string s;
  pfs::ReadFileBytes(path, s);
  return s;
}

// Takes the file's time at the moment of the call. Write the file first if the record is to match
// it, and shift its time afterwards to make the two differ.
svresmgr::ResourceData Speech(int id, const std::string& path, int format) {
  svresmgr::ResourceData r;
  r.id = id;
  r.kind = kResSpeech;
  r.format = format;
  r.path = path;
  r.encodedSize = 100;
  r.sampleRate = 8000;
  r.fileTime = FileTime(path);
  return r;
}

svresmgr::ResourceData Melody(int id, const std::string& path) {
  svresmgr::ResourceData r = Speech(id, path, 9);
  r.kind = kResMelody;
  return r;
}

svresmgr::ResourceData Silence(int id, int ms) {
  svresmgr::ResourceData r;
  r.id = id;
  r.kind = kResSilence;
  r.silenceMs = ms;
  r.path = "";
  return r;
}

svresmgr::ResourceData Image(int id, const std::string& path, int format) {
  svresmgr::ResourceData r = Speech(id, path, format);
  r.kind = kResLcdImage;
  return r;
}

svresmgr::EquationData Equation(int id, const std::string& name, std::vector<tagEquEntry> entries) {
  svresmgr::EquationData e;
  e.id = id;
  e.name = name;
  e.entries = std::move(entries);
  return e;
}

// The last field is left 0; a test that needs it builds the entry itself.
tagEquEntry Entry(int resourceId, int repeat, int volume, int channel) {
  return tagEquEntry{resourceId, repeat, volume, channel, 0};
}

EditorFixture::EditorFixture(const std::string& settings) {
  // Previews play on the silent device unless the run chose one.
  setenv("TOOLSET_WAVE_DEVICE", "null", 0);
  std::string ini;
  if (!settings.empty()) {
    ini = dir.File("SVKResEditor.ini");
    WriteText(ini, settings);
  } else {
    // Names a file that is never created, so the editor runs on its defaults.
    ini = dir.File("missing.ini");
  }
  EXPECT_TRUE(project.LoadResourceManager(TOOLSET_BIN_DIR));
  if (manager()) manager()->SetHostWindow(host.GetSafeHwnd());
  parent = ui::create_window("Static", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 360, 420}, nullptr, 0);
  EXPECT_EQ(CreateResourceWindow(host.GetSafeHwnd(), parent, &m_face, ini), 1);
  m_wnd = static_cast<C_IDEResourceWndEx*>(m_face);
  // The shell docks the window and shows it.
  if (m_wnd) ::SetWindowPos(m_wnd->m_hWnd, nullptr, 0, 0, 360, 420, SWP_NOZORDER | SWP_SHOWWINDOW);
}

// The window is released before its parent is destroyed, then leftover messages are delivered
// while project, host and clock still exist, as members go only after this body.
EditorFixture::~EditorFixture() {
  if (m_face) m_face->Release();
  if (parent) DestroyWindow(parent);
  msg::pump_messages();
}

// Only lists the file; the window sees the project after Attach.
std::string EditorFixture::AddResourceFile(const std::string& name, const svresmgr::ModelData& data) {
  std::string path = dir.File(name);
  WriteText(path, svresmgr::WriteQres(data));
  project.AddResourceFile(path);
  if (project.activeFile.empty()) project.activeFile = path;
  return path;
}

void EditorFixture::Attach() {
  m_face->SetProject(&project);
  msg::pump_messages();
}

void EditorFixture::Detach() {
  m_face->SetProject(nullptr);
  msg::pump_messages();
}

// A wParam of 0 marks an output record. Other values under the same message are notices, counted
// by NoticeCount.
std::vector<std::string> EditorFixture::RecordTexts() const {
  std::vector<std::string> out;
  for (const auto& m : host.Messages())
    if (m.message == kOutputRecordMessage && m.wParam == 0) out.push_back(m.record.text);
  return out;
}

std::vector<int> EditorFixture::RecordKinds() const {
  std::vector<int> out;
  for (const auto& m : host.Messages())
    if (m.message == kOutputRecordMessage && m.wParam == 0) out.push_back(m.record.kind);
  return out;
}

int EditorFixture::NoticeCount(WPARAM wParam) const {
  int n = 0;
  for (const auto& m : host.Messages())
    if (m.message == kOutputRecordMessage && m.wParam == wParam) ++n;
  return n;
}

std::string EditorFixture::Cell(CListCtrl& list, int row, int column) {
  return static_cast<const char*>(list.GetItemText(row, column));
}

int EditorFixture::Image(CListCtrl& list, int row) {
  LVITEM it{};
  it.mask = LVIF_IMAGE;
  it.iItem = row;
  list.GetItem(&it);
  return it.iImage;
}

std::vector<std::string> EditorFixture::Headers(CListCtrl& list) {
  std::vector<std::string> out;
  char text[64];
  // There is no column count to ask for here: the loop ends at the first index the list refuses.
  for (int i = 0;; ++i) {
    LVCOLUMN c{};
    c.mask = LVCF_TEXT;
    c.pszText = text;
    c.cchTextMax = sizeof text;
    if (!list.GetColumn(i, &c)) break;
    out.push_back(text);
  }
  return out;
}

// Sleeps in real time, as the virtual clock doesn't move by itself. It gives up silently after
// 5000 rounds of at least 1 ms, about five seconds, so a hanging pass shows up in the checks that
// follow.
void EditorFixture::WaitForPass() {
  for (int i = 0; i < 5000 && Inside(m_wnd).WatcherPassRunning() && !m_wnd->WatcherPassEnded(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void EditorFixture::Tick() {
  msg::advance_and_pump(kWatcherPeriodMs);
  WaitForPass();
}

void ExpectMatchesGolden(HWND window, const char* name) {
  testsupport::ExpectGoldenWindow(window, testsupport::SourcePath(std::string("reseditor/tests/testdata/") + name));
}

}  // namespace restest
