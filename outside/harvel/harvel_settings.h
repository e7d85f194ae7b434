// C_HarvelSettings: the project manager stand-in's settings object, read from and written to the project file.
#pragma once

#include <string>

#include "base/cu_ini_file.h"
#include "base/cu_string_list.h"
#include "interfaces/harvel.h"

// Holds one project's settings in memory and serves them through the I_ProjectSettings interface.
// ReadFrom and WriteTo connect it to the project file; the setters change only the members, so a
// change reaches the store when WriteTo runs. Clone returns a separate heap object that its
// receiver gives back through Release, while an object that is not a clone survives Release.
// Folder lists pass through Join on the way in and Append on the way out.
class C_HarvelSettings final : public I_ProjectSettings {
 public:
  C_HarvelSettings() = default;
  C_HarvelSettings(const C_HarvelSettings&) = default;
  C_HarvelSettings& operator=(const C_HarvelSettings&) = default;
  // Reads section [Settings] of the project file's store.
  void ReadFrom(I_CUIniFile& store);
  // Writes section [Settings]; false when the store refused a value.
  bool WriteTo(I_CUIniFile& store) const;
  // Takes over every setting but not the ownership flag, so a clone's edited values can be copied
  // back without changing who frees the target.
  void CopyFrom(const C_HarvelSettings& other);

  I_ProjectSettings* Clone() override;
  int IsMaskOptionSet() override { return m_maskOptionSet; }
  void SetMaskOptionSet(int set) override { m_maskOptionSet = set; }
  int GetAutoSave() override { return m_autoSave; }
  int GetAutoOpenReport() override { return m_autoOpen; }
  int GetManualModuleSelect() override { return m_manualModules; }
  void SetAutoSave(int v) override { m_autoSave = v; }
  void SetAutoOpenReport(int v) override { m_autoOpen = v; }
  void SetManualModuleSelect(int v) override { m_manualModules = v; }
  // Like the other text getters, returns a pointer into the member string: it holds until that
  // string is changed or the object is destroyed.
  const char* GetBodyName() override { return m_body.c_str(); }
  const char* GetOutputName() override { return m_outputName.c_str(); }
  const char* GetOutputFolder() override { return m_outputFolder.c_str(); }
  // A fixed answer; no member or key stands behind it.
  int GetTargetKind() override { return 1; }
  int GetBuildTargetIndex() override { return m_targetIndex; }
  int GetMaxErrors() override { return m_maxErrors; }
  int GetMaxWarnings() override { return m_maxWarnings; }
  // Null is stored as an empty text, here and in the other text setters, since a std::string must
  // not be assigned a null pointer.
  void SetBodyName(const char* b) override { m_body = b ? b : ""; }
  void SetOutputName(const char* n) override { m_outputName = n ? n : ""; }
  void SetOutputFolder(const char* f) override { m_outputFolder = f ? f : ""; }
  void SetBuildTargetIndex(int i) override { m_targetIndex = i; }
  void SetMaxErrors(int v) override { m_maxErrors = v; }
  void SetMaxWarnings(int v) override { m_maxWarnings = v; }
  // Adds to the caller's list without clearing it, so a list used twice holds the folders twice.
  void GetIncludeFolders(C_CUStringList* l) override { Append(m_include, l); }
  void GetLibraryFolders(C_CUStringList* l) override { Append(m_library, l); }
  void GetResourceFolders(C_CUStringList* l) override { Append(m_resource, l); }
  // Replaces the whole stored text; a null or empty list leaves no folders.
  void SetIncludeFolders(C_CUStringList* l) override { m_include = Join(l); }
  void SetLibraryFolders(C_CUStringList* l) override { m_library = Join(l); }
  void SetResourceFolders(C_CUStringList* l) override { m_resource = Join(l); }
  int GetAutoCheckModification() override { return m_autoCheck; }
  void SetAutoCheckModification(int v) override { m_autoCheck = v; }
  void Release() override;
  int GetProjectType() override { return m_projectType; }
  int GetFlagWord(int index, int* flags, int) override;
  // Changes the word only when the project already has Flags1; otherwise it returns 0 and does not
  // create it.
  int SetFlagWord(int index, int flags, int) override;
  int HasFlagWord(int index) override { return index == 1 && m_hasFlags1 ? 1 : 0; }
  // Reports success and stores nothing.
  int SetProperty(int, int) override { return 1; }
  // An empty number stays empty here; the body name steps in only when ReadFrom next loads the
  // settings.
  void SetPartNumber(const char* p) override { m_part = p ? p : ""; }
  const char* GetPartNumber() override { return m_part.c_str(); }

  // Folder lists are kept as one text separated by ";" (so that a folder may hold ",").
  static std::string Join(C_CUStringList* list);
  static void Append(const std::string& joined, C_CUStringList* list);

 ~C_HarvelSettings() override = default;

 private:

  std::string m_outputName, m_outputFolder, m_body, m_part;
  std::string m_include, m_library, m_resource;
  // These starting values equal the fallbacks in ReadFrom, so a new object and one read from an
  // empty section agree. Change both together.
  int m_targetIndex = 0, m_maxErrors = 100, m_maxWarnings = 100;
  int m_autoSave = 1, m_autoOpen = 0, m_manualModules = 0, m_autoCheck = 0;
  int m_maskOptionSet = 0, m_projectType = 2;
  // Tells a missing Flags1 from one of value 0, and gates reading, setting and writing m_flags1.
  bool m_hasFlags1 = false;
  int m_flags1 = 0;
  bool m_owned = false;  // a clone deletes itself on Release; the manager's own settings do not
};
