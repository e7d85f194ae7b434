// Path rules of the resource editor: resource names, file kinds by extension, file-dialog filters,
// relative paths, small string operations and the folder picker.
#pragma once

#include <string>

#include "base/cu_string.h"
#include "base/cu_string_list.h"
#include "platform/core/wintypes.h"

// The extension lists of the module's current editor window (speech, melody, LCD; with their dots).
struct S_ResExtensionLists {
  C_CUStringList* speech = nullptr;
  C_CUStringList* melody = nullptr;
  C_CUStringList* lcd = nullptr;
};
void SetCurrentExtensionLists(const S_ResExtensionLists* lists);

// 1 when the path's file title is a valid symbol (a digit may lead when digitFirst is 1).
int IsValidResourceName(const char* path, int digitFirst);
// 2 speech, 3 melody, 5 LCD image, -1 other.
int GetFileKind(const char* path);
std::string BuildTabFileFilter(int activeTab);
std::string BuildSoundFileFilter();
// Makes the absolute path relative to the base folder (in place).
void MakeRelativePath(const char* baseFolder, std::string& path);

int FindChar(const C_CUString& text, char c);
void Reverse(C_CUString& text);
C_CUString Right(const C_CUString& text, int n);

// The folder browser: 1 with the chosen folder in text, 0 when cancelled.
int BrowseForFolder(C_CUString& text, HWND owner);

// The file name of a path (no folder), its title (no extension either), a text in lower case.
std::string FileNameOf(const std::string& path);
std::string FileTitleOf(const std::string& path);
std::string Lower(std::string s);
