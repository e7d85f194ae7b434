// C_ChipPropLoader: item properties of chip items, from Partlore.dll or read from "ChipProperty.cfg".
#include "base/chip_prop_loader.h"

#include <cstdio>

#include "base/cu_ini_file.h"
#include "base/cu_path.h"
#include "base/file_helpers.h"
#include "base/mb_text.h"
#include "base/module_helpers.h"
#include "interfaces/partlore.h"
#include "platform/msg/msg.h"

// Finds the properties of a chip item, through the module in the given folder if possible and
// otherwise from the property file there. GetItemProperty picks the source and falls back to
// LoadItemProperty whenever the module, its entry point or its answer is lacking. LoadItemProperty
// caches both parsed files and finished items, so its results stay valid as long as the loader
// lives. The module is kept for one folder at a time.
C_ChipPropLoader::~C_ChipPropLoader() {
  // Items are built on a pointer to their parsed file, so they go before the files.
  m_items.clear();
  m_files.clear();
  FreeModule();
}

void C_ChipPropLoader::FreeModule() {
  if (m_hModule) FreeLibrary(m_hModule);
  m_hModule = nullptr;
  // The pointer leads into the freed module and must not outlive it.
  m_pGetServiceInstance = nullptr;
}

std::string C_ChipPropLoader::CanonicalPath(const char* path) {
  std::string c = cu_path::Canonicalize(path ? path : "");
  cu_mb::MakeUpper(c);
  for (char& ch : c)
    if (ch == '/') ch = '\\';
  if (c.size() > 259) c.resize(259);
  return c;
}

I_ItemProperty* C_ChipPropLoader::GetItemProperty(const char* itemName, const char* folder) {
  std::string f = folder ? folder : "";
  while (f.size() > 1 && cu_path::IsSeparator(f.back())) f.pop_back();
  // A change of folder also unloads the module, since it was loaded from the old folder.
  if (m_propertyFile.empty() || cu_mb::CompareNoCase(f.c_str(), m_folder.c_str()) != 0) {
    m_propertyFile = f + "/" + kChipPropertyFileName;
    m_folder = f;
    FreeModule();
  }
  // Once the file has been parsed for this folder, further items come from it too and the module
  // is not asked.
  if (m_files.count(CanonicalPath(m_propertyFile.c_str()))) return LoadItemProperty(m_propertyFile.c_str(), itemName);
  if (!m_hModule) {
    std::string modulePath = f + "/" + kChipInfoModuleName;
    m_hModule = LoadLibraryWithMessage(modulePath.c_str(), "ChipProp Loader", nullptr, 0);
    if (m_hModule)
      m_pGetServiceInstance =
          reinterpret_cast<void*>(GetProcAddressWithMessage(m_hModule, "GetServiceInstance", "ChipProp Loader", nullptr, 0));
    if (!m_hModule || !m_pGetServiceInstance) return LoadItemProperty(m_propertyFile.c_str(), itemName);
  }
  // Reached without an entry point when an earlier call loaded a module that lacks it. The module
  // stays loaded and the file is used.
  if (!m_pGetServiceInstance) return LoadItemProperty(m_propertyFile.c_str(), itemName);
  auto get = reinterpret_cast<PFN_GetServiceInstance>(m_pGetServiceInstance);
  void* out = nullptr;
  if (get(kServiceItemProperty, m_propertyFile.c_str(), itemName, &out) && out) return static_cast<I_ItemProperty*>(out);
  return LoadItemProperty(m_propertyFile.c_str(), itemName);
}

I_ItemProperty* C_ChipPropLoader::GetItemPropertyFromModuleDirectory(const char* itemName) {
  return GetItemProperty(itemName, GetModuleDirectory(1).GetString());
}

// The result is never null: if the file or the item cannot be found, a property object is still
// made and cached. The error box therefore appears once for each item, not on every request.
I_ItemProperty* C_ChipPropLoader::LoadItemProperty(const char* propertyFilePath, const char* itemName) {
  std::string canonical = CanonicalPath(propertyFilePath);
  std::string item = itemName ? itemName : "";
  std::string key = "<" + canonical + "><" + item + ">";
  auto it = m_items.find(key);
  if (it != m_items.end()) return it->second.get();

  C_CUIniFile* store = nullptr;
  // Stays empty unless something fails, and so also decides whether the error box is shown.
  char text[512] = "";
  auto fit = m_files.find(canonical);
  if (fit != m_files.end()) {
    store = fit->second.get();
  } else if (FileExists(propertyFilePath)) {
    // The real spelling opens the file; the canonical form only keys the caches.
    std::unique_ptr<C_CUIniFile> ini(new C_CUIniFile(propertyFilePath));
    if (ini->Load()) {
      // The parsed file stays at its address when the unique_ptr moves into the map, so store
      // remains good.
      store = ini.get();
      m_files[canonical] = std::move(ini);
    } else {
      std::snprintf(text, sizeof(text), "Fail to load ini from %s", propertyFilePath);
    }
  } else {
    std::snprintf(text, sizeof(text), "Cannot find file %s to load chip item info[%s]", propertyFilePath ? propertyFilePath : "",
                  item.c_str());
  }
  std::unique_ptr<C_ItemProperty> prop;
  if (store) {
    prop.reset(new C_ItemProperty(store, item.c_str()));
    if (!prop->Exists())
      std::snprintf(text, sizeof(text), "Fail to load chip item [%s] from file %s", item.c_str(), propertyFilePath);
  } else {
    prop.reset(new C_ItemProperty());
  }
  if (text[0]) MessageBox(nullptr, text, "Error", MB_ICONERROR);
  // Taken before the move, which leaves prop empty; the map then owns the object.
  C_ItemProperty* result = prop.get();
  m_items[key] = std::move(prop);
  return result;
}

C_ChipPropLoader& CU_GetChipPropLoader() {
  static C_ChipPropLoader loader;  // thread-safe first use
  return loader;
}

I_ItemProperty* GetChipItemProperty(const char* itemName) {
  return CU_GetChipPropLoader().GetItemPropertyFromModuleDirectory(itemName);
}
