// C_ChipPropLoader: item properties of chip items, from Partlore.dll or read from "ChipProperty.cfg".
#pragma once

#include <map>
#include <memory>
#include <string>

#include "base/cu_ini_file.h"
#include "base/item_property.h"
#include "platform/core/wintypes.h"

class C_ChipPropLoader {
 public:
  C_ChipPropLoader() = default;
  virtual ~C_ChipPropLoader();
  C_ChipPropLoader(const C_ChipPropLoader&) = delete;
  C_ChipPropLoader& operator=(const C_ChipPropLoader&) = delete;

  // Never null; belongs to the loader (or to the module).
  I_ItemProperty* GetItemProperty(const char* itemName, const char* folder);
  I_ItemProperty* GetItemPropertyFromModuleDirectory(const char* itemName);
  I_ItemProperty* LoadItemProperty(const char* propertyFilePath, const char* itemName);

  // Cache key form of a path: "\" separators, upper case, "." and ".." folded.
  static std::string CanonicalPath(const char* path);

 private:
  void FreeModule();

  HMODULE m_hModule = nullptr;
  void* m_pGetServiceInstance = nullptr;
  std::map<std::string, std::unique_ptr<C_ItemProperty>> m_items;
  std::map<std::string, std::unique_ptr<C_CUIniFile>> m_files;
  std::string m_folder;
  std::string m_propertyFile;
};

I_ItemProperty* GetChipItemProperty(const char* itemName);
// The per-process loader of this module.
C_ChipPropLoader& CU_GetChipPropLoader();

constexpr const char kChipPropertyFileName[] = "ChipProperty.cfg";
constexpr const char kChipInfoModuleName[] = "Partlore.dll";
constexpr const char kChipInfoConfigName[] = "Partlore.cfg";
