// Path rules, filters and the folder picker of the resource editor.
#include "reseditor/res_path_rules.h"

#include <strings.h>

#include <algorithm>
#include <cctype>

#include "platform/ui/commdlg.h"

namespace {

// Answers questions about resource paths: whether a name is a valid symbol, which kind an
// extension means, which filter a file dialog gets and how a path looks from a base folder. Kinds
// and filters depend on the extension lists behind this one shared pointer, so
// SetCurrentExtensionLists must run first; until then no kind is found and the filters have no
// patterns. The pointer is borrowed, and whoever sets it must clear it before the lists go away.
// The other functions work on their arguments alone.
const S_ResExtensionLists* g_lists = nullptr;

// Joins the extensions as a dialog pattern: ".wav" and ".pcm" give "*.wav;*.pcm". A null list
// gives empty text, which callers take as "leave this filter out".
std::string Pattern(C_CUStringList* list) {
  std::string out;
  if (!list) return out;
  for (int i = 0; i < list->GetCount(); ++i) {
    const char* e = list->GetAt(i);
    if (!e) continue;
    out += out.empty() ? "*" : ";*";
    out += e;
  }
  return out;
}

std::string SoundPattern() {
  std::string s = Pattern(g_lists ? g_lists->speech : nullptr);
  std::string m = Pattern(g_lists ? g_lists->melody : nullptr);
  if (s.empty()) return m;
  if (m.empty()) return s;
  return s + ";" + m;
}

// Compares whole extensions without regard to case. The text passed in starts with its dot, so a
// list entry without one would not match.
bool InList(C_CUStringList* list, const std::string& ext) {
  if (!list) return false;
  for (int i = 0; i < list->GetCount(); ++i) {
    const char* e = list->GetAt(i);
    if (e && strcasecmp(e, ext.c_str()) == 0) return true;
  }
  return false;
}

std::string FileTitle(const std::string& path) {
  size_t cut = path.find_last_of("\\/");
  std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

void SetCurrentExtensionLists(const S_ResExtensionLists* lists) { g_lists = lists; }

int IsValidResourceName(const char* path, int digitFirst) {
  if (!path) return 0;
  std::string title = FileTitle(path);
  if (title.empty()) return 0;
  unsigned char c0 = static_cast<unsigned char>(title[0]);
  bool letter = (c0 >= 'A' && c0 <= 'Z') || (c0 >= 'a' && c0 <= 'z');
  // The first character is a letter or an underscore; "3beep.wav" passes only when digitFirst is
  // exactly 1.
  if (!letter && c0 != '_' && !(digitFirst == 1 && c0 >= '0' && c0 <= '9')) return 0;
  for (size_t i = 1; i < title.size(); ++i) {
    // The unsigned cast keeps bytes above 127 from reaching isalnum as negative values, and the
    // range test then rejects them whatever the locale.
    unsigned char c = static_cast<unsigned char>(title[i]);
    if (c != '_' && !(c < 0x80 && std::isalnum(c))) return 0;
  }
  return 1;
}

int GetFileKind(const char* path) {
  if (!path || !g_lists) return -1;
  std::string p = path;
  size_t cut = p.find_last_of("\\/");
  size_t dot = p.rfind('.');
  // A dot before the last separator belongs to a folder: in "a.b/c" the dot is at 1 and the
  // separator at 3, so the path has no extension.
  if (dot == std::string::npos || (cut != std::string::npos && dot < cut)) return -1;
  std::string ext = p.substr(dot);
  // The order decides ties: an extension listed for both speech and melody counts as speech.
  if (InList(g_lists->speech, ext)) return 2;
  if (InList(g_lists->melody, ext)) return 3;
  if (InList(g_lists->lcd, ext)) return 5;
  return -1;
}

std::string BuildTabFileFilter(int activeTab) {
  std::string out;
  // Each filter is a label and a pattern, as in "Speech Files(*.wav)|*.wav|". An empty pattern
  // adds nothing, so no entry without a pattern appears.
  auto add = [&out](const char* label, const std::string& pattern) {
    if (!pattern.empty()) out += std::string(label) + "(" + pattern + ")|" + pattern + "|";
  };
  switch (activeTab) {
    case 2:  // sounds
      add("Speech Files", Pattern(g_lists ? g_lists->speech : nullptr));
      add("Melody Files", Pattern(g_lists ? g_lists->melody : nullptr));
      break;
    case 1:  // equations
      add("Sound Files", SoundPattern());
      break;
    case 3:  // LCD images
      add("Image Files", Pattern(g_lists ? g_lists->lcd : nullptr));
      // The image filter is closed with a double bar here, while the other tabs return text that
      // ends in a single one.
      out = out.empty() ? "All Files(*.*)|*.*||" : out + "|";
      break;
    default:
      break;
  }
  return out;
}

std::string BuildSoundFileFilter() {
  std::string pattern = SoundPattern();
  return pattern.empty() ? std::string() : "Sound Files(" + pattern + ")|" + pattern + "|";
}

// Drops the leading folders both paths share, then goes up once for each base folder left. From
// "C:\p\a\" the path "C:\p\b\x.wav" loses "C:" and "p", one base folder "a" remains, and the
// result is "..\b\x.wav". The base must end in a separator, or its last part is not counted.
void MakeRelativePath(const char* baseFolder, std::string& path) {
  // Both separators count; the ".." parts take the separator the path uses.
  std::string base = baseFolder ? baseFolder : "";
  std::string rest = path;
  const char* seps = "\\/";
  char sep = rest.find('/') != std::string::npos && rest.find('\\') == std::string::npos ? '/' : '\\';
  size_t bb = base.find_first_of(seps), pb = rest.find_first_of(seps);
  // When the first parts differ, as with two drives, no relative form exists and the path stays
  // untouched.
  if (bb == std::string::npos || bb != pb || strncasecmp(base.c_str(), rest.c_str(), bb) != 0) return;
  base.erase(0, bb + 1);
  rest.erase(0, pb + 1);
  for (;;) {
    bb = base.find_first_of(seps);
    if (bb == std::string::npos) break;
    pb = rest.find_first_of(seps);
    if (bb == pb && strncasecmp(base.c_str(), rest.c_str(), bb) == 0) {
      base.erase(0, bb + 1);
      rest.erase(0, pb + 1);
      continue;
    }
    std::string up;
    for (char c : base)
      if (c == '\\' || c == '/') up += std::string("..") + sep;
    rest = up + rest;
    break;
  }
  path = rest;
}

int FindChar(const C_CUString& text, char c) {
  size_t at = text.str().find(c);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

void Reverse(C_CUString& text) { std::reverse(text.str().begin(), text.str().end()); }

C_CUString Right(const C_CUString& text, int n) {
  // A count of zero or less gives empty text, and one beyond the length gives the whole text, so
  // the subtraction below cannot wrap.
  if (n <= 0) return C_CUString();
  const std::string& s = text.str();
  if (static_cast<size_t>(n) >= s.size()) return C_CUString(s);
  return C_CUString(s.substr(s.size() - static_cast<size_t>(n)));
}

namespace {
int BrowseCallback(HWND hwnd, UINT msg, LPARAM, LPARAM data) {
  const char* start = reinterpret_cast<const char*>(data);
  // The start folder can be selected once the dialog reports that it is initialised. TRUE says
  // that the argument is a path string and not an item list.
  if (msg == BFFM_INITIALIZED && start && *start) SendMessage(hwnd, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>(start));
  return 0;
}
}  // namespace

int BrowseForFolder(C_CUString& text, HWND owner) {
  char display[MAX_PATH] = {};
  BROWSEINFO bi{};
  bi.hwndOwner = owner;
  bi.pszDisplayName = display;
  bi.lpszTitle = "Select folder";
  bi.ulFlags = BIF_NEWDIALOGSTYLE | BIF_RETURNONLYFSDIRS;
  bi.lpfn = BrowseCallback;
  // The dialog reads this pointer while it runs, so text must not change until SHBrowseForFolder
  // returns.
  bi.lParam = reinterpret_cast<LPARAM>(text.GetString());
  LPITEMIDLIST list = SHBrowseForFolder(&bi);
  if (!list) return 0;
  char path[MAX_PATH] = {};
  BOOL ok = SHGetPathFromIDList(list, path);
  // The item list belongs to the caller and is freed before the result is tested, so both outcomes
  // release it.
  ILFree(list);
  if (!ok) return 0;
  // Limits the result to 256 characters.
  path[256] = 0;
  text = path;
  return 1;
}

std::string FileNameOf(const std::string& path) {
  size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string FileTitleOf(const std::string& path) {
  std::string name = FileNameOf(path);
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string Lower(std::string s) {
  // tolower is defined for unsigned char values, hence the cast before the call.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
