// Folder and file helpers over the platform's file layer.
#include "base/file_helpers.h"

#include <cstdarg>
#include <cstring>
#include <string>
#include <unistd.h>

#include "base/cu_msg_handler.h"
#include "base/cu_path.h"
#include "base/file_attributes.h"
#include "base/messages.h"
#include "base/text_utils.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"
#include "platform/profile/profile.h"

// Tests, creates, compares, finds and joins file system paths. FileExists and DirectoryExists are
// the base of the rest: creation, deletion, age comparison and the searches go through them, and
// both take null or empty text as not there. ReadProfilePath reads an ini value and hands its
// candidates to ResolveAndCheckPath, which completes relative ones against a base folder and
// reports a miss. The searches write each path they try into the caller's string, so after a
// failed search it may hold the last one tried.
C_CUString GetModuleDirectory(int withSeparator) {
  // The real case of the folder is kept: the file system here is case-sensitive. A module's folder
  // stays while it is loaded, and each module has its own copy of this: it is looked up once.
  static const std::string moduleFolder = sys::ModuleFolder(sys::CurrentModule());
  std::string folder = moduleFolder;
  while (folder.size() > 1 && cu_path::IsSeparator(folder.back())) folder.pop_back();
  // The trimming loop leaves the root folder its one separator, so none is added here: "/" stays
  // "/", while "/opt/app" becomes "/opt/app/".
  if (withSeparator) {
    if (folder.empty() || !cu_path::IsSeparator(folder.back())) folder += "/";
  } else if (folder.empty()) {
    folder = "/";
  }
  return C_CUString(folder);
}

void GetModuleDirectory(C_CUString& out, int withSeparator) { out = GetModuleDirectory(withSeparator); }

bool DirectoryExists(const char* path) {
  // Tested without changing the process's current folder, so other threads are not disturbed.
  if (!path || !*path) return false;
  std::string p = pfs::ResolvePath(path);
  // X_OK on a folder is the right to enter it, so a folder this process may not enter counts as
  // missing.
  return pfs::IsDirectory(p) && ::access(p.c_str(), X_OK) == 0;
}

bool CreateDirectoryPath(const char* path) {
  if (!path || !*path) return false;
  // False also covers a folder that is already there, so the result tells whether this call made
  // it, not whether it exists.
  if (DirectoryExists(path)) return false;  // callers ask DirectoryExists first
  return pfs::CreateFolderTree(path);
}

bool EnsureDirectoryExists(const char* path) {
  if (DirectoryExists(path) || CreateDirectoryPath(path)) return true;
  C_CUMsgHandler::MessageBoxRes(CU_GetMsgHandler(), IDS_CU_ERROR_PREFIX, IDS_CU_MAKE_DIR_FAILED, 0,
                                path ? path : "");
  return false;
}

bool FileExists(const char* path) {
  if (!path || !*path) return false;
  return pfs::IsRegularFile(path);
}

bool IsFileNewer(const char* a, const char* b) {
  // The order of these two tests decides the case where both files are missing: the result is
  // false.
  if (!FileExists(a)) return false;
  if (!FileExists(b)) return true;
  FILETIME wa{}, wb{};
  if (!GetFileTimes(a, nullptr, nullptr, &wa) || !GetFileTimes(b, nullptr, nullptr, &wb)) return false;
  // The two 32-bit halves are joined so that they compare as one number: high 1, low 0 gives
  // 4294967296, above high 0, low 4294967295. Equal times do not count as newer.
  uint64_t ta = (static_cast<uint64_t>(wa.dwHighDateTime) << 32) | wa.dwLowDateTime;
  uint64_t tb = (static_cast<uint64_t>(wb.dwHighDateTime) << 32) | wb.dwLowDateTime;
  return ta > tb;
}

bool AnyFileNewer(I_CUStringList* paths, const char* target) {
  if (!paths) return false;
  for (int i = 0; i < paths->GetCount(); ++i)
    if (IsFileNewer(paths->GetAt(i), target)) return true;
  return false;
}

int DeleteFileIfExists(const char* path) {
  if (!path || !*path) return 0;
  // 2 means there was no such file, 0 that no path was given, and 1 that deletion was attempted.
  if (!FileExists(path)) return 2;
  DeleteFile(path);
  return 1;
}

bool IsAbsolutePath(const char* path) {
  if (!path) return false;
  std::string drive, dir;
  cu_path::SplitDriveDirNameExt(path, &drive, &dir, nullptr, nullptr);
  if (!drive.empty()) return true;
  if (std::strchr(path, ':')) return true;  // a drive of another form, as C_CUPath sees it
  return !dir.empty() && cu_path::IsSeparator(dir[0]);
}

bool ResolveAndCheckPath(const char* baseFolder, C_CUString& path, int kind, int channel) {
  if (path.IsEmpty() || !IsAbsolutePath(path.GetString())) {
    std::string resolved = cu_path::CombineAndCanonicalize(baseFolder ? baseFolder : "", path.str());
    if (resolved.size() > 2079) resolved.resize(2079);
    path.Assign(resolved.c_str());
  }
  // Starts true, so a kind without a test, such as kCheckResolve, succeeds once the path is
  // resolved.
  bool ok = true;
  UINT textId = 0;
  if (kind == kCheckFile || kind == kCheckFileStrict) {
    ok = FileExists(path.GetString());
    textId = IDS_CU_FILE_NOT_EXIST;
  } else if (kind == kCheckDir || kind == kCheckDirStrict) {
    ok = DirectoryExists(path.GetString());
    textId = IDS_CU_DIR_NOT_EXIST;
  }
  if (!ok) C_CUMsgHandler::ReportRes(CU_GetMsgHandler(), channel, IDS_CU_ERROR_PREFIX, textId, 0, path.GetString());
  return ok;
}

bool ReadProfilePath(const char* iniPath, const char* section, const char* key, C_CUString& out, int kind,
                     int channel) {
  char buf[512] = "";
  GetPrivateProfileString(section, key, "", buf, sizeof(buf), iniPath);
  std::string value = buf;
  if (value.empty()) {
    out.Clear();
    return false;
  }
  // The value ends at the first ';', and blanks before it go too: "a.txt  ; note" becomes "a.txt".
  size_t semi = value.find(';');
  if (semi != std::string::npos) value.resize(semi);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
  if (kind == kCheckNone) {
    out.Assign(value.c_str());
    return true;
  }
  C_CUPath ini(iniPath);
  C_CUString base = ini.GetFolder();
  C_CUString candidate = GetToken(value.c_str(), 1);
  // The value may hold two candidates, both resolved against the ini file's folder. The first is
  // checked on channel 0, and the caller's channel is used only for the second. The second stays
  // in the output even if its check fails, so the true returned below means that a value was read,
  // not that the path exists.
  if (!ResolveAndCheckPath(base.GetString(), candidate, kind, 0)) {
    candidate = GetToken(value.c_str(), 2);
    ResolveAndCheckPath(base.GetString(), candidate, kind, channel);
  }
  out = candidate;
  return true;
}

static std::string WithSeparator(const char* folder) {
  std::string f = folder ? folder : "";
  if (!f.empty() && !cu_path::IsSeparator(f.back())) f += "/";
  return f;
}

bool FindFileInDirsWithExts(const char* name, const char* folderPrefix, I_CUStringList* suffixes, C_CUString& out) {
  if (!suffixes) return false;
  std::string prefix = WithSeparator(folderPrefix);
  for (int i = 0; i < suffixes->GetCount(); ++i) {
    const char* s = suffixes->GetAt(i);
    out.Assign((prefix + (name ? name : "") + (s ? s : "")).c_str());
    if (FileExists(out.GetString())) return true;
  }
  return false;
}

bool FindFileInDirs(const char* name, I_CUStringList* folders, const char* suffix, C_CUString& out) {
  if (!folders) return false;
  for (int i = 0; i < folders->GetCount(); ++i) {
    out.Assign((WithSeparator(folders->GetAt(i)) + (name ? name : "") + (suffix ? suffix : "")).c_str());
    if (FileExists(out.GetString())) return true;
  }
  return false;
}

bool FindFileInDirs(I_CUStringList* folders, const char* name, const char* suffix, C_CUString& out) {
  return FindFileInDirs(name, folders, suffix, out);
}

bool FindFile(const char* path, I_CUStringList* folders, I_CUStringList* extensions, C_CUString& out) {
  C_CUPath p(path);
  if (!p.GetDrive().IsEmpty() || !p.GetDirectory().IsEmpty()) {
    out.Assign(path);
    return FileExists(path);
  }
  // Without an extension, each folder is tried with all the extensions before the next folder, so
  // folder order outranks extension order.
  if (p.GetExt().IsEmpty()) {
    if (!folders) return false;
    for (int i = 0; i < folders->GetCount(); ++i)
      if (FindFileInDirsWithExts(p.GetFileName().GetString(), folders->GetAt(i), extensions, out)) return true;
    return false;
  }
  return FindFileInDirs(p.GetFileName().GetString(), folders, p.GetExt().GetString(), out);
}

C_CUString JoinPath(const char* first, ...) {
  std::string out = first ? first : "";
  va_list args;
  va_start(args, first);
  while (const char* part = va_arg(args, const char*)) {
    // A separator goes in only when neither side has one: "a" and "b" give "a/b", and so do "a/"
    // and "b". An empty part adds nothing.
    if (!out.empty() && !cu_path::IsSeparator(out.back()) && *part && !cu_path::IsSeparator(*part)) out += "/";
    out += part;
  }
  va_end(args);
  return C_CUString(out);
}
