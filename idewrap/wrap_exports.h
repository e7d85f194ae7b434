// The work behind the wrapper's four exports, with the module folder passed in (the exports pass the
// folder of the wrapper's own library file).
#pragma once

#include <string>

#include "interfaces/svide.h"
#include "platform/fw/string_class.h"

namespace sv_wrap {

// "Body Group"/"DefaultBody" of "QIDE.cfg" into out (left alone when missing or empty); 1.
int ReadDefaultChipBody(const std::string& moduleFolder, CString* out);
// Each "Project Target"/"TargetN" value of "QIDE.cfg", in key order, to the list; 1.
int ReadLanguageType(const std::string& moduleFolder, I_SvTextList* list);
// Creates a project through "Harvel.dll" of the module folder; 1 when the manager reports it created.
int CreateNewProj(const std::string& moduleFolder, HWND owner, const CString& first, const CString& fileName,
                  const CString& third, int number);
// 1 with *out set to the opened project, 0 with *out untouched.
int OpenProject(const std::string& moduleFolder, const char* path, HWND owner, I_IceManager* ice, I_SvProject** out);

}  // namespace sv_wrap
