// Common dialogs: each takes the UI host script's answer, checks it as the real dialog would and fills the caller's record.
#include "platform/ui/commdlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/fs/fs.h"
#include "platform/msg/uihost.h"
#include "platform/ui/window_impl.h"

namespace ui {
namespace {

// Runs the file, folder, colour and font dialogs without drawing them. A call describes itself in
// a uihost::Record, passes that to ask, treats a missing step as a cancel, then logs the outcome
// with uihost::record. File dialogs go back for another step while a check rejects the answer; the
// others take one step per call. The folder browser returns its path packed in an item list, which
// SHGetPathFromIDList unpacks and ILFree releases. t_error is per thread and reset when a file
// dialog starts, so CommDlgExtendedError must be called on the same thread, before the next one.
thread_local DWORD t_error = 0;

std::string base_name(const std::string& p) {
  size_t s = p.find_last_of("/\\");
  return s == std::string::npos ? p : p.substr(s + 1);
}

std::string folder_of(const std::string& p) {
  size_t s = p.find_last_of("/\\");
  if (s == std::string::npos) return "";
  // A separator at index 0 is the root itself and is kept: "/a.txt" gives "/", not the empty
  // string that stands for the current folder.
  return s == 0 ? p.substr(0, 1) : p.substr(0, s);
}

bool is_file(const std::string& p) {
  DWORD a = GetFileAttributes(p.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool is_folder(const std::string& p) {
  if (p.empty()) return true;  // the current folder
  DWORD a = GetFileAttributes(p.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Empty lines are dropped, so a trailing newline or a doubled one adds no file: "a\n\nb\n" gives a
// and b.
std::vector<std::string> split_lines(const std::string& s) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= s.size()) {
    size_t e = s.find('\n', start);
    std::string part = s.substr(start, e == std::string::npos ? std::string::npos : e - start);
    if (!part.empty()) out.push_back(part);
    if (e == std::string::npos) break;
    start = e + 1;
  }
  return out;
}

void write_dialog(const uihost::Record& r) {
  std::string out = "[" + std::string(uihost::kind_name(r.kind)) + "] " + r.caption + "\n";
  for (const auto& b : r.buttons) out += "  " + b + "\n";
  if (!r.text.empty()) out += "  initial: " + r.text + "\n";
  out += "-> cancelled\n";
  std::fputs(out.c_str(), stderr);
  std::fflush(stderr);
}

// Takes the next scripted step of this kind; without a script the dialog goes to stderr.
std::optional<uihost::Step> ask(uihost::Record& rec) {
  auto step = uihost::take(rec.kind, rec);
  // An installed script that yields no step prints nothing. Callers get an empty optional either
  // way and cancel.
  if (!step && !uihost::installed()) write_dialog(rec);
  return step;
}

// Adds the default extension to a name without one.
std::string with_default_ext(const std::string& path, LPCSTR def) {
  if (!def || !*def) return path;
  std::string name = base_name(path);
  // A dot anywhere in the name counts as an extension, so "v1.2" stays as it is, while "report"
  // with "txt" or ".txt" becomes "report.txt". Only the base name is searched, so a dot in a
  // folder name doesn't count.
  if (name.find('.') != std::string::npos) return path;
  return path + "." + (def[0] == '.' ? def + 1 : def);
}

// Writes the result into the caller's buffers; false (FNERR_BUFFERTOOSMALL) when it does not fit.
bool put_result(LPOPENFILENAME ofn, const std::vector<std::string>& files) {
  std::string block;
  std::string first = files.front();
  bool multi = files.size() > 1;
  // Several files are written as folder, names, then an empty name: "dir/a" and "dir/b" become
  // "dir\0a\0b\0\0". The folder comes from the first path alone, so the paths must share it.
  if (multi) {
    block = folder_of(first);
    block.push_back('\0');
    for (const auto& f : files) {
      block += base_name(f);
      block.push_back('\0');
    }
    block.push_back('\0');
  } else {
    block = first;
    block.push_back('\0');
    // A caller that allows multiple selection may walk the buffer as a list, so a single path also
    // needs the second NUL to end it.
    if (ofn->Flags & OFN_ALLOWMULTISELECT) block.push_back('\0');
  }
  if (!ofn->lpstrFile || block.size() > ofn->nMaxFile) {
    // The first two bytes tell the size needed, as the real dialog does.
    if (ofn->lpstrFile && ofn->nMaxFile >= 2) {
      // The size goes into a 16-bit word, so anything above 65535 is reported as 65535.
      WORD need = static_cast<WORD>(std::min<size_t>(block.size(), 0xFFFF));
      std::memcpy(ofn->lpstrFile, &need, 2);
    }
    t_error = FNERR_BUFFERTOOSMALL;
    return false;
  }
  std::memcpy(ofn->lpstrFile, block.data(), block.size());
  if (multi) {
    // The first name starts just past the folder and its NUL: for "dir" that is offset 4.
    ofn->nFileOffset = static_cast<WORD>(folder_of(first).size() + 1);
    ofn->nFileExtension = 0;
  } else {
    std::string name = base_name(first);
    ofn->nFileOffset = static_cast<WORD>(first.size() - name.size());
    size_t dot = name.rfind('.');
    // Both offsets count from the start of the full path: "dir/a.txt" gives name offset 4 and
    // extension offset 4 + 1 + 1 = 6. The last dot decides, and 0 means no extension.
    ofn->nFileExtension = dot == std::string::npos ? 0 : static_cast<WORD>(ofn->nFileOffset + dot + 1);
  }
  if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
    std::string title = base_name(first);
    size_t n = std::min<size_t>(title.size(), ofn->nMaxFileTitle - 1);
    std::memcpy(ofn->lpstrFileTitle, title.data(), n);
    ofn->lpstrFileTitle[n] = 0;
  }
  return true;
}

BOOL file_dialog(LPOPENFILENAME ofn, bool save) {
  t_error = 0;
  // The size check stops at pvReserved, so the shorter structure without the last three fields is
  // accepted. Those fields must not be read here without a further size check.
  if (!ofn || ofn->lStructSize < offsetof(OPENFILENAME, pvReserved)) {
    t_error = CDERR_STRUCTSIZE;
    return FALSE;
  }
  uihost::Record rec;
  rec.kind = uihost::Kind::FileDialog;
  rec.owner = ofn->hwndOwner;
  std::string title = ofn->lpstrTitle && *ofn->lpstrTitle ? ofn->lpstrTitle : (save ? "Save As" : "Open");
  rec.caption = title;
  rec.style = ofn->Flags;
  for (const auto& [name, pattern] : parse_filter(ofn->lpstrFilter)) rec.buttons.push_back(name + "|" + pattern);
  // The length is bounded by nMaxFile, so a buffer without a terminator is not read past its end.
  if (ofn->lpstrFile && ofn->nMaxFile > 0) rec.text = std::string(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
  rec.default_answer = 0;
  for (;;) {
    auto step = ask(rec);
    rec.scripted = step.has_value();
    // Cancelling leaves t_error at 0, which is how the caller tells it from a failure that also
    // returns FALSE.
    if (!step || step->answer == 0 || step->text.empty()) {
      rec.answer = 0;
      uihost::record(rec);
      return FALSE;
    }
    std::vector<std::string> files = split_lines(step->text);
    if (!(ofn->Flags & OFN_ALLOWMULTISELECT) && files.size() > 1) files.resize(1);
    for (auto& f : files) f = with_default_ext(f, ofn->lpstrDefExt);
    // Each press of OK is recorded before what it leads to (a check's message box).
    rec.answer = 1;
    rec.answer_text = step->text;
    uihost::record(rec);
    bool again = false;
    for (const auto& f : files) {
      // OFN_FILEMUSTEXIST implies the folder check, and it runs first, so a missing folder is
      // reported as such and not as a missing file.
      if ((ofn->Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !is_folder(folder_of(f))) {
        MessageBox(ofn->hwndOwner, (f + "\nPath does not exist.\nCheck the path and try again.").c_str(), title.c_str(),
                   MB_OK | MB_ICONWARNING);
        again = true;
        break;
      }
      if (!save && (ofn->Flags & OFN_FILEMUSTEXIST) && !is_file(f)) {
        MessageBox(ofn->hwndOwner, (base_name(f) + "\nFile not found.\nCheck the file name and try again.").c_str(),
                   title.c_str(), MB_OK | MB_ICONWARNING);
        again = true;
        break;
      }
      if (save && (ofn->Flags & OFN_OVERWRITEPROMPT) && is_file(f)) {
        int a = MessageBox(ofn->hwndOwner, (base_name(f) + " already exists.\nDo you want to replace it?").c_str(),
                           ("Confirm " + title).c_str(), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
        if (a != IDYES) {
          again = true;
          break;
        }
      }
      if ((ofn->Flags & OFN_CREATEPROMPT) && !is_file(f)) {
        int a = MessageBox(ofn->hwndOwner, (base_name(f) + "\nThis file does not exist.\nDo you want to create it?").c_str(),
                           title.c_str(), MB_YESNO | MB_ICONQUESTION);
        if (a != IDYES) {
          again = true;
          break;
        }
      }
    }
    // Going round again consumes the next scripted step, so a rejected answer needs another one
    // after it or the dialog ends as cancelled.
    if (again) continue;  // the dialog stays open for the next answer
    // A buffer that is too small ends the call with FALSE instead of asking again, since another
    // answer would meet the same buffer.
    return put_result(ofn, files) ? TRUE : FALSE;
  }
}

// The item list: a marker and the path, in one malloc block.
constexpr char kPidlMagic[4] = {'P', 'I', 'D', 'L'};

// The block holds the 4 marker bytes, the path and its NUL. It must come from malloc because
// ILFree, or the caller directly, releases it with free.
LPITEMIDLIST make_pidl(const std::string& path) {
  auto* p = static_cast<char*>(std::malloc(4 + path.size() + 1));
  if (!p) return nullptr;
  std::memcpy(p, kPidlMagic, 4);
  std::memcpy(p + 4, path.c_str(), path.size() + 1);
  return reinterpret_cast<LPITEMIDLIST>(p);
}

// A hidden window stands for the browser while its callback runs, to take BFFM_* messages.
struct BrowserState : ControlState {
  std::string selection;
  std::string status;
};

void register_browser_class() {
  static std::once_flag once;
  // The class is registered on first use, and call_once keeps concurrent first calls from
  // registering it twice.
  std::call_once(once, [] {
    register_class("FolderBrowserDialog", [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      auto* s = state_of<BrowserState>(h);
      if (m == BFFM_SETSELECTION) {
        // The path is taken as a string only when wParam is nonzero; otherwise the selection stays
        // as it was.
        if (w && l) s->selection = reinterpret_cast<LPCSTR>(l);
        return TRUE;
      }
      if (m == BFFM_SETSTATUSTEXT) {
        s->status = l ? reinterpret_cast<LPCSTR>(l) : "";
        return TRUE;
      }
      if (m == BFFM_ENABLEOK) return TRUE;
      return DefWindowProc(h, m, w, l);
    });
  });
}

}  // namespace

// Text that already ends in "||" gains nothing, "A|*.a" gets two NULs added, and an empty string
// becomes just two NULs.
std::string double_nul_filter(const std::string& bars) {
  std::string out = bars;
  std::replace(out.begin(), out.end(), '|', '\0');
  // Make sure it ends with two NULs whatever the caller wrote.
  while (out.size() < 2 || out[out.size() - 1] != '\0' || out[out.size() - 2] != '\0') out.push_back('\0');
  return out;
}

// Walks name and pattern in turn. For "Text\0*.txt\0\0" the name ends at index 4, the pattern
// starts at 5, and the next position, 11, holds the closing NUL. A last name without a pattern is
// kept with an empty one.
std::vector<std::pair<std::string, std::string>> parse_filter(LPCSTR filter) {
  std::vector<std::pair<std::string, std::string>> out;
  if (!filter) return out;
  constexpr size_t kLimit = 64 * 1024;
  size_t i = 0;
  while (i < kLimit && filter[i]) {
    size_t n = strnlen(filter + i, kLimit - i);
    std::string name(filter + i, n);
    i += n + 1;
    if (i >= kLimit || !filter[i]) {
      out.emplace_back(name, "");
      break;
    }
    size_t m = strnlen(filter + i, kLimit - i);
    out.emplace_back(name, std::string(filter + i, m));
    i += m + 1;
  }
  return out;
}

}  // namespace ui

using namespace ui;

BOOL GetOpenFileName(LPOPENFILENAME lpofn) { return file_dialog(lpofn, false); }
BOOL GetSaveFileName(LPOPENFILENAME lpofn) { return file_dialog(lpofn, true); }
DWORD CommDlgExtendedError() { return t_error; }

LPITEMIDLIST SHBrowseForFolder(LPBROWSEINFO bi) {
  if (!bi) return nullptr;
  uihost::Record rec;
  rec.kind = uihost::Kind::FolderDialog;
  rec.owner = bi->hwndOwner;
  rec.caption = bi->lpszTitle ? bi->lpszTitle : "";
  rec.style = bi->ulFlags;
  // The window exists only for the callback's sake; without a callback none is created and the
  // record has no initial selection.
  if (bi->lpfn) {
    register_browser_class();
    HWND w = create_window("FolderBrowserDialog", "Browse For Folder", WS_POPUP, RECT{0, 0, 320, 400}, bi->hwndOwner, 0);
    bi->lpfn(w, BFFM_INITIALIZED, 0, bi->lParam);
    // The callback may have destroyed the window itself. The selection has to be read before
    // DestroyWindow, as it lives in the window's state.
    if (IsWindow(w)) {
      rec.text = state_of<BrowserState>(w)->selection;
      DestroyWindow(w);
    }
  }
  auto step = ask(rec);
  rec.scripted = step.has_value();
  if (!step || step->answer == 0 || step->text.empty()) {
    rec.answer = 0;
    uihost::record(rec);
    return nullptr;
  }
  std::string path = step->text;
  // BIF_BROWSEINCLUDEFILES lifts the folder requirement. A rejected path is noted as an error and
  // returned as a cancel, with no second question as in the file dialogs.
  if ((bi->ulFlags & BIF_RETURNONLYFSDIRS) && !is_folder(path) && !(bi->ulFlags & BIF_BROWSEINCLUDEFILES)) {
    uihost::note_error("folder dialog \"" + rec.caption + "\": " + path + " is not a folder");
    rec.answer = 0;
    uihost::record(rec);
    return nullptr;
  }
  rec.answer = 1;
  rec.answer_text = path;
  uihost::record(rec);
  if (bi->pszDisplayName) {
    // A path ending in a separator, such as "C:\", has an empty base name, so the whole path is
    // shown instead.
    std::string shown = base_name(path).empty() ? path : base_name(path);
    size_t n = std::min<size_t>(shown.size(), MAX_PATH - 1);
    std::memcpy(bi->pszDisplayName, shown.data(), n);
    bi->pszDisplayName[n] = 0;
  }
  return make_pidl(path);
}

BOOL SHGetPathFromIDList(LPCITEMIDLIST pidl, LPSTR out) {
  if (!pidl || !out) return FALSE;
  const auto* p = reinterpret_cast<const char*>(pidl);
  // The marker identifies lists built by make_pidl; others are refused and the output buffer is
  // left untouched.
  if (std::memcmp(p, kPidlMagic, 4) != 0) return FALSE;
  size_t n = strnlen(p + 4, MAX_PATH);
  // A path needs room for its NUL, so MAX_PATH - 1 characters is the longest that fits. Longer
  // ones give an empty string and FALSE, not a cut path.
  if (n >= MAX_PATH) {
    out[0] = 0;
    return FALSE;
  }
  std::memcpy(out, p + 4, n + 1);
  return TRUE;
}

void ILFree(LPITEMIDLIST pidl) { std::free(pidl); }

BOOL ChooseColor(LPCHOOSECOLOR cc) {
  if (!cc) return FALSE;
  uihost::Record rec;
  rec.kind = uihost::Kind::ColorDialog;
  rec.owner = cc->hwndOwner;
  rec.caption = "Color";
  rec.style = cc->Flags;
  rec.text = (cc->Flags & CC_RGBINIT) ? std::to_string(cc->rgbResult) : "";
  auto step = ask(rec);
  rec.scripted = step.has_value();
  if (!step || step->answer == 0) {
    rec.answer = 0;
    uihost::record(rec);
    return FALSE;
  }
  // The answer is read as a decimal COLORREF with red in the low byte, so "255" is pure red. The
  // mask keeps 24 bits, and text that is not a number gives 0, black.
  COLORREF c = static_cast<COLORREF>(std::strtoul(step->text.c_str(), nullptr, 10)) & 0x00FFFFFF;
  cc->rgbResult = c;
  rec.answer = 1;
  rec.answer_text = std::to_string(c);
  uihost::record(rec);
  return TRUE;
}

BOOL ChooseFont(LPCHOOSEFONT cf) {
  if (!cf || !cf->lpLogFont) return FALSE;
  uihost::Record rec;
  rec.kind = uihost::Kind::FontDialog;
  rec.owner = cf->hwndOwner;
  rec.caption = "Font";
  rec.style = cf->Flags;
  if (cf->Flags & CF_INITTOLOGFONTSTRUCT)
    rec.text = std::string(cf->lpLogFont->lfFaceName, strnlen(cf->lpLogFont->lfFaceName, LF_FACESIZE));
  auto step = ask(rec);
  rec.scripted = step.has_value();
  // The step's answer is the point size here, so zero or less counts as a cancel, as does an empty
  // face name.
  if (!step || step->answer <= 0 || step->text.empty()) {
    rec.answer = 0;
    uihost::record(rec);
    return FALSE;
  }
  int points = step->answer;
  // std::clamp is undefined when the minimum exceeds the maximum, so limits in the wrong order are
  // ignored.
  if ((cf->Flags & CF_LIMITSIZE) && cf->nSizeMax >= cf->nSizeMin) points = std::clamp(points, cf->nSizeMin, cf->nSizeMax);
  LOGFONT& lf = *cf->lpLogFont;
  size_t n = std::min<size_t>(step->text.size(), LF_FACESIZE - 1);
  // Clearing the whole field first removes the tail of a longer old name and supplies the NUL
  // after at most LF_FACESIZE - 1 copied bytes.
  std::memset(lf.lfFaceName, 0, LF_FACESIZE);
  std::memcpy(lf.lfFaceName, step->text.data(), n);
  // Points become pixels at 96 per inch, with 36 added to round to nearest: 11 points gives (1056
  // + 36) / 72 = 15, stored as -15. A negative height asks for character height rather than cell
  // height.
  lf.lfHeight = -((points * 96 + 36) / 72);
  // Weight 0 means "don't care" and is replaced by normal weight; a weight the caller set is kept.
  if (lf.lfWeight == 0) lf.lfWeight = 400;
  cf->iPointSize = points * 10;
  rec.answer = points;
  rec.answer_text = step->text;
  uihost::record(rec);
  return TRUE;
}
