// Folder and file helpers: module folder, folder tests and creation, path resolution and checks,
// profile path values, file search along folder and extension lists.
#pragma once

#include "base/cu_string.h"
#include "base/cu_string_list.h"
#include "platform/core/wintypes.h"

// Path check kinds: 0 none; 3/5 an existing file, 4/6 an existing folder (3, 4 lenient; 5, 6 strict);
// any other non-zero kind only resolves against the base folder.
enum : int { kCheckNone = 0, kCheckResolve = 1, kCheckFile = 3, kCheckDir = 4, kCheckFileStrict = 5, kCheckDirStrict = 6 };

// Folder of the module that holds this code; flag 1: with a trailing separator, 0: without.
C_CUString GetModuleDirectory(int withSeparator);
void GetModuleDirectory(C_CUString& out, int withSeparator);
bool DirectoryExists(const char* path);
bool CreateDirectoryPath(const char* path);
bool EnsureDirectoryExists(const char* path);
bool FileExists(const char* path);
int GetFileLength(const char* path);
bool GetFileTimes(const char* path, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite);
bool IsFileNewer(const char* a, const char* b);
bool AnyFileNewer(I_CUStringList* paths, const char* target);
int DeleteFileIfExists(const char* path);
bool IsAbsolutePath(const char* path);
bool ResolveAndCheckPath(const char* baseFolder, C_CUString& path, int kind, int channel);
bool ReadProfilePath(const char* iniPath, const char* section, const char* key, C_CUString& out, int kind,
                     int channel);
bool FindFileInDirsWithExts(const char* name, const char* folderPrefix, I_CUStringList* suffixes, C_CUString& out);
bool FindFileInDirs(const char* name, I_CUStringList* folders, const char* suffix, C_CUString& out);
bool FindFileInDirs(I_CUStringList* folders, const char* name, const char* suffix, C_CUString& out);
bool FindFile(const char* path, I_CUStringList* folders, I_CUStringList* extensions, C_CUString& out);
// The parts joined with "/" where a separator is missing; the list ends with a null.
C_CUString JoinPath(const char* first, ...);
