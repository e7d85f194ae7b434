// Binding of Sonwick.dll once per process, counted by its users.
#include "resources/audio_service_loader.h"

#include "base/file_helpers.h"
#include "base/module_helpers.h"

namespace {
// Keeps one binding of Sonwick.dll for the whole process. The first C_AudioServiceUse creates the
// loader, which loads the module, and the last one to go deletes it and frees the module. Files
// are opened through a short-lived service object made by the module's exported factory.
C_AudioServiceLoader* g_loader = nullptr;
int g_users = 0;
}  // namespace

C_AudioServiceLoader::C_AudioServiceLoader() { Load(); }

C_AudioServiceLoader::~C_AudioServiceLoader() {
  if (m_module) FreeLibrary(m_module);
}

bool C_AudioServiceLoader::Load() {
  if (m_module) FreeLibrary(m_module);
  C_CUString path = GetModuleDirectory(1);
  path.str() += "Sonwick.dll";
  m_module = LoadLibraryWithMessage(path.GetString(), "Audio Service Loader", nullptr, 1);
  return m_module != nullptr;
}

I_AudioService* C_AudioServiceLoader::CreateAudioService() {
  if (!m_module) return nullptr;
  auto create = reinterpret_cast<T_CreateAudioService>(GetProcAddress(m_module, "CreateAudioServiceInstance"));
  // Stays null when the export is missing or the factory fills nothing in, so the caller gets null
  // either way.
  I_AudioService* service = nullptr;
  if (create) create(1, 1, &service);
  return service;
}

I_AudioFile* C_AudioServiceLoader::OpenAudioFile(const char* path) {
  I_AudioService* service = CreateAudioService();
  if (!service) return nullptr;
  I_AudioFile* file = service->Open(path, 1, 0);
  // Only the file goes back to the caller, so the service reference is dropped here, even when
  // Open gave null.
  service->Release();
  return file;
}

I_AudioFormatInfo* C_AudioServiceLoader::OpenFileInfo(const char* path, I_AudioFile** file) {
  I_AudioFile* f = OpenAudioFile(path);
  if (file) *file = f;
  return f ? f->GetFormat() : nullptr;
}

C_AudioServiceLoader* GetAudioServiceLoader() {
  if (!g_loader) g_loader = new C_AudioServiceLoader;
  return g_loader;
}

void DestroyAudioServiceLoader() {
  delete g_loader;
  g_loader = nullptr;
}

C_AudioServiceUse::C_AudioServiceUse() : m_loader(GetAudioServiceLoader()) { ++g_users; }

C_AudioServiceUse::~C_AudioServiceUse() {
  // Release objects obtained from the module before the last use ends, since their code is
  // unloaded with it.
  if (--g_users == 0) DestroyAudioServiceLoader();
}
