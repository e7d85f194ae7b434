// C_CUPath and the path text helpers.
#include "base/cu_path.h"

#include <cstdarg>
#include <cstring>
#include <vector>

#include "base/mb_text.h"
#include "base/path_text.h"
#include "platform/sys/text.h"

namespace cu_path {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Keeps the final separator: "a/b/c" gives "a/b/", and a name without a folder gives an empty
// text.
std::string FolderWithSeparatorOf(const std::string& path) {
  const size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// Drops the final separator and answers "." for a bare name, so the result is never empty.
std::string FolderOf(const std::string& path) {
  const size_t cut = path.find_last_of("/\\");
  if (cut == std::string::npos) return ".";
  // A cut at 0 means the folder is the root; keeping one character gives "/" for "/x" instead of
  // nothing.
  return path.substr(0, cut == 0 ? 1 : cut);
}

std::string BackslashFolderOf(const std::string& path) {
  std::string folder;
  return SplitBackslashPath(path.c_str(), nullptr, &folder, nullptr) ? folder : std::string();
}

// The arguments after first must be const char* and end with a null pointer, which stops the loop.
// Separators at the start of each part are skipped, so "C:\\a" and "\\b" join as "C:\\a\\b" with a
// single one between them.
std::string JoinBackslashPath(const char* first, ...) {
  constexpr size_t kPathLimit = 260;
  std::string result = first ? first : "";
  va_list args;
  va_start(args, first);
  for (const char* part = va_arg(args, const char*); part; part = va_arg(args, const char*)) {
    while (IsSeparator(*part)) ++part;
    // An empty part, or one made only of separators, adds nothing, not even a separator.
    if (!*part) continue;
    if (!result.empty() && !IsSeparator(result.back())) result += '\\';
    result += part;
  }
  va_end(args);
  // A result of 260 characters or more is given up as empty, not cut, since a shortened path would
  // name something else.
  return result.size() < kPathLimit ? result : std::string();
}

// Unlike FolderOf, a bare name gives an empty text, and "C:x" gives its drive "C:".
std::string FolderOrEmptyOf(const std::string& path) {
  const size_t cut = path.find_last_of("/\\");
  if (cut == std::string::npos) return path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) : std::string();
  return path.substr(0, cut == 0 ? 1 : cut);
}

// "C:\\a\\b.tar.gz" gives "C:", "\\a\\", "b.tar" and ".gz"; the four parts joined give the path
// again. Any output may be null.
void SplitDriveDirNameExt(const std::string& path, std::string* drive, std::string* dir, std::string* name,
                          std::string* ext) {
  size_t pos = 0;
  std::string d, di, n, e;
  if (path.size() >= 2 && path[1] == ':') {
    d = path.substr(0, 2);
    pos = 2;
  }
  size_t lastSep = std::string::npos;
  for (size_t i = pos; i < path.size(); ++i) {
    // The second byte of a double-byte character can have the value of a backslash, so the pair is
    // skipped as a whole.
    if (cu_mb::IsLeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
      ++i;
      continue;
    }
    if (IsSeparator(path[i])) lastSep = i;
  }
  size_t nameStart = pos;
  if (lastSep != std::string::npos) {
    di = path.substr(pos, lastSep + 1 - pos);
    nameStart = lastSep + 1;
  }
  std::string rest = path.substr(nameStart);
  // Searching only behind the last separator keeps a dot in a folder name from counting: "a.b/c"
  // has no extension. A name such as ".cfg" is all extension.
  size_t dot = rest.find_last_of('.');
  if (dot != std::string::npos) {
    n = rest.substr(0, dot);
    e = rest.substr(dot);
  } else {
    n = rest;
  }
  // The outputs are written last, so one of them may be the same string as path.
  if (drive) *drive = d;
  if (dir) *dir = di;
  if (name) *name = n;
  if (ext) *ext = e;
}

// Collects the parts on a stack and joins them again with "/". "C:\\a\\.\\b\\..\\c\\" pushes a and
// b, pops b for "..", pushes c and gives "C:/a/c/". It works on the text alone and doesn't look at
// the disk.
std::string Canonicalize(const std::string& path) {
  std::string drive;
  size_t pos = 0;
  if (path.size() >= 2 && path[1] == ':') {
    drive = path.substr(0, 2);
    pos = 2;
  }
  bool absolute = pos < path.size() && IsSeparator(path[pos]);
  bool trailing = !path.empty() && IsSeparator(path.back());
  std::vector<std::string> parts;
  std::string cur;
  auto flush = [&]() {
    if (cur.empty() || cur == ".") {
    } else if (cur == "..") {
      // ".." removes the named part before it. With none to remove, a relative path keeps it
      // ("../x"), while an absolute one drops it, so "/../x" gives "/x".
      if (!parts.empty() && parts.back() != "..")
        parts.pop_back();
      else if (!absolute)
        parts.push_back("..");
    } else {
      parts.push_back(cur);
    }
    cur.clear();
  };
  for (size_t i = pos; i < path.size(); ++i) {
    if (IsSeparator(path[i]))
      flush();
    else
      cur.push_back(path[i]);
  }
  // The last part has no separator behind it to trigger the flush.
  flush();
  std::string out = drive;
  if (absolute) out += "/";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += "/";
    out += parts[i];
  }
  // Without parts the root separator is already there, and adding another would turn "/" into
  // "//".
  if (trailing && !parts.empty()) out += "/";
  // Reached when a relative path without a drive folds to nothing: "a/.." gives ".".
  if (out.empty()) out = drive.empty() ? (absolute ? "/" : ".") : drive;
  return out;
}

// A drive prefix alone is enough, so "C:x" counts as absolute and is not joined to a base.
static bool IsAbsolute(const std::string& p) {
  return (p.size() >= 2 && p[1] == ':') || (!p.empty() && IsSeparator(p[0]));
}

// With base "/a/b", the path "../c" is joined to "/a/b/../c" and folds to "/a/c". An empty path
// gives the base itself.
std::string CombineAndCanonicalize(const std::string& base, const std::string& path) {
  if (IsAbsolute(path)) return Canonicalize(path);
  if (base.empty()) return Canonicalize(path.empty() ? "." : path);
  std::string joined = base;
  if (!path.empty()) {
    if (!IsSeparator(joined.back())) joined += "/";
    joined += path;
  }
  return Canonicalize(joined);
}

static std::vector<std::string> Components(const std::string& canonical, std::string& drive) {
  std::vector<std::string> parts;
  size_t pos = 0;
  drive.clear();
  if (canonical.size() >= 2 && canonical[1] == ':') {
    drive = canonical.substr(0, 2);
    pos = 2;
  }
  std::string cur;
  // Runs one step past the end so that the last component is stored as well. Empty pieces are
  // skipped, so leading and trailing separators yield no component.
  for (size_t i = pos; i <= canonical.size(); ++i) {
    if (i == canonical.size() || IsSeparator(canonical[i])) {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(canonical[i]);
    }
  }
  return parts;
}

// Drops the common leading folders, climbs once for each folder left in from, then descends to
// file. From "/a/b" to "/a/c/d" one folder is shared, giving "../c/d". On false, out is left as it
// was.
bool RelativePathTo(const std::string& from, const std::string& file, std::string& out) {
  std::string a = Canonicalize(from), b = Canonicalize(file);
  std::string da, db;
  std::vector<std::string> pa = Components(a, da), pb = Components(b, db);
  if (cu_mb::CompareNoCase(da.c_str(), db.c_str()) != 0) return false;
  if (IsAbsolute(a) != IsAbsolute(b)) return false;
  size_t common = 0;
  // Compared without regard to case, as the original file system did.
  while (common < pa.size() && common < pb.size() &&
         cu_mb::CompareNoCase(pa[common].c_str(), pb[common].c_str()) == 0)
    ++common;
  std::string rel;
  // When from holds nothing more to climb out of, the result starts with ".", as in "./x".
  // Otherwise at least one ".." comes first, so the "/" added below never leads the text.
  if (common == pa.size()) rel = ".";
  for (size_t i = common; i < pa.size(); ++i) rel += rel.empty() ? ".." : "/..";
  for (size_t i = common; i < pb.size(); ++i) rel += "/" + pb[i];
  out = rel;
  return true;
}

}  // namespace cu_path

void C_CUPath::Clear() {
  m_szDrive[0] = m_szDir[0] = m_szFileName[0] = m_szExt[0] = '\0';
}

static void Put(char (&field)[256], const std::string& v) {
  std::strncpy(field, v.c_str(), 255);
  // strncpy writes no terminator when the text fills the count, so the last byte is set here.
  // Longer parts are cut to 255 bytes.
  field[255] = '\0';
}

void C_CUPath::SetPath(const char* path) {
  Assign(path);
  // This is C_CUPath's own Clear, which hides the base class's: it empties the four fields and
  // leaves the text just assigned.
  Clear();
  std::string p = GetString();
  if (p.empty()) return;
  std::string drive, dir, name, ext;
  cu_path::SplitDriveDirNameExt(p, &drive, &dir, &name, &ext);
  // Accepts drive names longer than one letter: "disk1:/a/b.c" gives the drive "disk1:", then the
  // rest is split again. The null argument keeps that second split from overwriting the drive.
  if (drive.empty()) {
    size_t colon = p.find(':');
    if (colon != std::string::npos) {
      drive = p.substr(0, colon + 1);
      cu_path::SplitDriveDirNameExt(p.substr(colon + 1), nullptr, &dir, &name, &ext);
    }
  }
  Put(m_szDrive, drive);
  Put(m_szDir, dir);
  Put(m_szFileName, name);
  Put(m_szExt, ext);
}

C_CUString C_CUPath::GetFolder() const { return C_CUString(std::string(m_szDrive) + m_szDir); }
C_CUString C_CUPath::GetFileNameWithExt() const { return C_CUString(std::string(m_szFileName) + m_szExt); }
C_CUString C_CUPath::GetPathWithoutExtension() const {
  return C_CUString(std::string(m_szDrive) + m_szDir + m_szFileName);
}

int SplitBackslashPath(const char* path, std::string* extension, std::string* folder, std::string* name) {
  if (!path) return 0;
  std::string p = path;
  std::string drive;
  if (p.size() >= 2 && p[1] == ':') {
    drive = p.substr(0, 2);
    p = p.substr(2);
  }
  size_t slash = p.find_last_of("\\/");
  std::string dir = slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
  std::string file = slash == std::string::npos ? p : p.substr(slash + 1);
  size_t dot = file.find_last_of('.');
  std::string ext = dot == std::string::npos ? std::string() : file.substr(dot);
  std::string base = dot == std::string::npos ? file : file.substr(0, dot);
  // Checked before any output is written, so a refused path leaves them all unchanged.
  if (drive.size() > 9 || dir.size() > 259 || base.size() > 259 || ext.size() > 9) return 0;
  if (extension) *extension = ext;
  if (name) *name = base;
  // Drive "C:" and directory "\\a\\" give "C:\\a\\". The helper always puts a separator between
  // the two, so a bare file name yields "\\".
  if (folder) *folder = ResolveRelativePath(drive, dir);
  return 1;
}

// Base "C:\\a\\b" with "..\\c" gives "C:\\a\\c". Only steps at the start of relative are folded; a
// later ".." stays in the text.
std::string ResolveRelativePath(const std::string& baseIn, const std::string& relativeIn) {
  std::string base = baseIn, rel = relativeIn;
  for (char& c : base)
    if (c == '/') c = '\\';
  for (char& c : rel)
    if (c == '/') c = '\\';
  while (!base.empty() && base.back() == '\\') base.pop_back();
  for (;;) {
    if (!rel.empty() && rel[0] == '\\') {
      rel.erase(0, 1);
    } else if (rel.compare(0, 2, ".\\") == 0) {
      rel.erase(0, 2);
    } else if (rel.compare(0, 3, "..\\") == 0) {
      rel.erase(0, 3);
      size_t at = base.find_last_of('\\');
      // Once no backslash is left in the base, further ".." steps are dropped, so "C:" is never
      // climbed past.
      if (at != std::string::npos) base.erase(at);
    } else {
      break;
    }
  }
  return base + "\\" + rel;
}

namespace cu_text {

std::string Trimmed(const std::string& text) { return sys::Trimmed(text); }

std::string Trimmed(const char* text) { return sys::Trimmed(text ? text : ""); }

bool EqualNoCase(const char* a, const char* b) { return cu_mb::CompareNoCase(a, b) == 0; }

// Null counts as empty text, and an empty prefix matches everything.
bool StartsWithNoCase(const char* text, const char* prefix) {
  text = text ? text : "";
  prefix = prefix ? prefix : "";
  const size_t n = std::strlen(prefix);
  return std::strlen(text) >= n && cu_mb::CompareNoCase(std::string(text, n).c_str(), prefix) == 0;
}

bool EndsWithNoCase(const char* text, const char* suffix) {
  text = text ? text : "";
  suffix = suffix ? suffix : "";
  const size_t n = std::strlen(suffix), size = std::strlen(text);
  if (size < n) return false;
  // The tail must start on a character, not on the trail byte of a double-byte one.
  size_t at = 0;
  while (at < size - n) at += cu_mb::IsLeadByte(static_cast<unsigned char>(text[at])) && text[at + 1] ? 2 : 1;
  // If the tail would begin on a trail byte, the walk above steps over that position and at ends
  // one too far, so there is no match.
  return at == size - n && cu_mb::CompareNoCase(text + at, suffix) == 0;
}

}  // namespace cu_text
