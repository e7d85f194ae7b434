// The resource window's preview (Qualmor.dll, with LED-event files of SvLEDEventConvert.dll), the
// hand-over of files to the shell's viewer and editor, and the copy of a resource file together
// with its sound files.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <set>

#include "base/messages.h"
#include "interfaces/qualmor.h"
#include "interfaces/svresmgr.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"
#include "reseditor/outside_objects.h"
#include "reseditor/res_path_rules.h"
#include "reseditor/res_wnd.h"

namespace {

// Plays the first selected sound or equation through functions looked up by name in a loaded
// module, and posts file paths to the host window for showing images and for editing. A speech
// sound may first be converted to a temporary file, which is passed by path and deleted after the
// call. Without a converted file the module gets an id and the manager instead. The function types
// here must match the module's exports, since the looked-up addresses are cast to them unchecked.
typedef int (*PFN_Preview)(HWND, const char*, int);
typedef int (*PFN_PreviewMultiple)(tagPreviewMultipleRecord*, int);
typedef int (*PFN_DoPreview)(const tagPreviewRecord*);

}  // namespace

// Answers 0 when there is nothing to play: no module, a mode other than 0, a null path, an image
// or a missing export. Otherwise the answer is the export's own.
int C_ResWndPreview::PreviewFile(int mode, const char* path) {
  if (!m_preview || mode != 0 || !path) return 0;
  size_t n = std::strlen(path);
  // A shorter path would make path + n - 4 point before its start.
  if (n >= 4) {
    for (int i = 0; i < m_state.m_lcdExts.GetCount(); ++i) {
      // Exactly the last four characters are compared, so "logo.bmp" is tested as ".bmp" and only
      // list entries of four characters can match.
      const char* e = m_state.m_lcdExts.GetAt(i);
      if (e && strcasecmp(path + n - 4, e) == 0) return 0;  // images are not played
    }
  }
  auto preview = reinterpret_cast<PFN_Preview>(GetProcAddress(m_preview, "Preview"));
  return preview ? preview(m_wnd.m_hWnd, path, 0) : 0;
}

// An empty result means "no converted file", and callers then preview the resource itself. A path
// returned belongs to the caller, who has to delete the file.
std::string C_ResWndPreview::MakeLedEventFile(I_Resource* r) {
  if (!m_ledConverter || !m_ledParam || !r || r->GetKind() != kResSpeech || !r->GetFile()) return std::string();
  // Speech already in format 45 is not converted.
  if (r->GetFile()->GetFormat() == 45) return std::string();
  const char* source = r->GetFile()->GetPath();
  if (!source || !*source) return std::string();
  auto* converter = static_cast<I_SvLEDEventConvert*>(m_ledConverter);
  converter->SetParam(m_ledParam);
  // A private file of a name nobody can guess, not "<title>_LEDEvent.wio" in the shared temp folder.
  std::string target;
  if (!pfs::MakePrivateTempFile(std::string(), FileTitleOf(source) + "_", "_LEDEvent.wio", target)) return std::string();
  // The temporary file already exists by now, so a failed conversion has to remove it.
  if (!converter->Convert(source, target.c_str())) {
    ::DeleteFile(target.c_str());
    return std::string();
  }
  return target;
}

void C_ResWndPreview::PreviewSelection() {
  if (!m_state.m_manager) return;
  // May be null; each tab's branch deals with that itself.
  I_ResList* resources = m_state.ResourceList();
  if (m_state.m_activeTab == kTabSounds) {
    if (!m_preview || !resources) return;
    std::vector<I_Resource*> selected = m_wnd.ResourceCommands().SelectedResources(&m_state.m_soundList);
    if (selected.empty()) return;
    I_Resource* first = selected.front();
    auto multiple = reinterpret_cast<PFN_PreviewMultiple>(GetProcAddress(m_preview, "PreviewMultiple"));
    if (m_ledConverter && m_ledParam && first->GetKind() == kResSpeech) {
      std::string target = MakeLedEventFile(first);
      if (!target.empty()) {
        // When PreviewMultiple is missing or the file is not there, the target is deleted and
        // control falls through to DoPreview below.
        if (multiple && pfs::FileExists(target)) {
          tagPreviewMultipleRecord record{};
          record.kind = kPreviewFile;
          // A file record has no resource behind it; the path says what to play.
          record.id = -1;
          record.manager = m_state.m_manager;
          record.window = m_wnd.m_hWnd;
          std::snprintf(record.path, sizeof record.path, "%s", target.c_str());
          multiple(&record, 1);
          // The record is passed writable, so its kind is read again after the call, and the file
          // is deleted here only if it is still marked as a file.
          if (record.kind == kPreviewFile) ::DeleteFile(target.c_str());
          return;
        }
        ::DeleteFile(target.c_str());
      }
    }
    // The plain way, for melodies and for speech without a converted file: the resource is named
    // by its id.
    if (auto single = reinterpret_cast<PFN_DoPreview>(GetProcAddress(m_preview, "DoPreview"))) {
      tagPreviewRecord record{};
      record.kind = kPreviewResource;
      record.id = first->GetId();
      record.manager = m_state.m_manager;
      record.window = m_wnd.m_hWnd;
      record.volumeMax = m_state.m_volumeMax;
      single(&record);
    }
    return;
  }
  if (m_state.m_activeTab == kTabEquations) {
    if (!m_preview) return;
    std::vector<int> ids = m_wnd.EquationCommands().SelectedEquationIds();
    if (ids.empty()) return;
    auto multiple = reinterpret_cast<PFN_PreviewMultiple>(GetProcAddress(m_preview, "PreviewMultiple"));
    // The equation is taken apart into records only when speech can be converted and the export
    // exists; otherwise DoPreview below gets the equation's id as a whole.
    if (m_ledConverter && m_ledParam && multiple) {
      I_EquList* equations = m_state.EquationListModel();
      I_Equation* e = equations ? equations->FindById(ids.front()) : nullptr;
      if (e) {
        int count = e->GetEntryCount();
        // One zeroed record per entry, at the entry's own index. If the second of three entries
        // has no resource, records 0 and 2 are filled, record 1 stays zero and the count passed is
        // still 3.
        std::vector<tagPreviewMultipleRecord> records(count > 0 ? static_cast<size_t>(count) : 0u);
        for (int i = 0; i < count; ++i) {
          tagEquEntry entry{};
          if (!e->GetEntry(i, &entry)) continue;
          I_Resource* r = resources ? resources->FindById(entry.resourceId) : nullptr;
          if (!r) continue;  // a record of zeros
          tagPreviewMultipleRecord& out = records[static_cast<size_t>(i)];
          out.volume = entry.volume;
          out.repeat = entry.repeat;
          out.rate = entry.rate;
          out.manager = m_state.m_manager;
          out.window = m_wnd.m_hWnd;
          // Decided entry by entry, so one equation can mix converted files with resources passed
          // by id.
          std::string target = r->GetKind() == kResSpeech ? MakeLedEventFile(r) : std::string();
          if (!target.empty()) {
            out.kind = kPreviewFile;
            out.id = -1;
            std::snprintf(out.path, sizeof out.path, "%s", target.c_str());
          } else {
            out.kind = kPreviewResource;
            out.id = r->GetId();
            out.volumeMax = m_state.m_volumeMax;
          }
        }
        multiple(records.data(), count);
        // Runs after the call, which needs the files. The path test leaves out records that were
        // never filled.
        for (const tagPreviewMultipleRecord& r : records)
          if (r.kind == kPreviewFile && r.path[0]) ::DeleteFile(r.path);
        return;
      }
    }
    if (auto single = reinterpret_cast<PFN_DoPreview>(GetProcAddress(m_preview, "DoPreview"))) {
      tagPreviewRecord record{};
      record.kind = kPreviewEquation;
      record.id = ids.front();
      record.manager = m_state.m_manager;
      record.window = m_wnd.m_hWnd;
      record.volumeMax = m_state.m_volumeMax;
      single(&record);
    }
    return;
  }
  // This branch needs no preview module: the host window shows the image.
  if (m_state.m_activeTab == kTabLcd) {
    std::vector<I_Resource*> selected = m_wnd.ResourceCommands().SelectedResources(&m_state.m_lcdList);
    if (selected.empty()) return;
    I_Resource* first = selected.front();
    if (first->GetKind() == kResLcdImage && first->GetFile() && first->GetFile()->GetFormat() == 130 &&
        first->GetFile()->GetPath())
      m_lastImagePath = first->GetFile()->GetPath();
    // PostMessage returns before the message is handled, so the path must sit in a member; a local
    // string would be gone by the time the host reads the pointer.
    if (!m_lastImagePath.empty())
      if (HWND host = m_state.m_manager->GetHostWindow())
        ::PostMessage(host, WM_RES_OUTPUT, kResNoticeShowImage, reinterpret_cast<LPARAM>(m_lastImagePath.c_str()));
  }
}

// Works on the sound and LCD tabs only, with the first selected resource.
void C_ResWndPreview::EditSelection() {
  if (!m_state.m_manager || (m_state.m_activeTab != kTabSounds && m_state.m_activeTab != kTabLcd)) return;
  std::vector<I_Resource*> selected = m_wnd.ResourceCommands().SelectedResources(
      m_state.m_activeTab == kTabSounds ? &m_state.m_soundList : &m_state.m_lcdList);
  if (selected.empty()) return;
  I_Resource* first = selected.front();
  int kind = first->GetKind();
  // Only these kinds are edited as files, so a silence does not set the path.
  if ((kind == kResSpeech || kind == kResMelody || kind == kResLcdImage) && first->GetFile() &&
      first->GetFile()->GetPath())
    m_lastEditPath = first->GetFile()->GetPath();
  // Posted like the image path above, hence again a member, and a separate one, so that a preview
  // does not overwrite the path of an edit still waiting.
  if (!m_lastEditPath.empty())
    if (HWND host = m_state.m_manager->GetHostWindow())
      ::PostMessage(host, WM_RES_OUTPUT, kResNoticeEditFile, reinterpret_cast<LPARAM>(m_lastEditPath.c_str()));
}
