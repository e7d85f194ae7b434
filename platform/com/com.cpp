// Ids in registry text form and creation of components by class id through the emulated registry.
#include "platform/com/com.h"

#include <cstdio>
#include <map>
#include <mutex>

#include "platform/module/module.h"
#include "platform/registry/registry.h"

// Converts class ids to text and back, and uses the text to find in-process servers in the
// emulated registry. CoCreateInstance asks CoGetClassObject for a class factory; that call looks
// up the server's path, loads the module on first use and hands over to its DllGetClassObject. The
// map of loaded modules, guarded by a mutex, is the state that calls share. CoInitialize and
// CoUninitialize do nothing, so no call here depends on them.
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

void VariantInit(VARIANT* v) {
  if (!v) return;
  v->vt = VT_EMPTY;
  v->wReserved1 = v->wReserved2 = v->wReserved3 = 0;
  // Clearing the pointer member covers the 32-bit integers that share its storage, so lVal reads 0
  // as well.
  v->byref = nullptr;
}

std::string StringFromGUID(REFGUID g) {
  // The text takes 38 characters and the terminator one more, so 39 of the 40 bytes are used.
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return text;
}

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads `digits` hex digits at text[pos].
bool Hex(const std::string& text, size_t pos, int digits, uint32_t* out) {
  // Eight digits fill these 32 bits exactly. The caller must have checked that pos + digits lies
  // within the text, as GUIDFromString does by its length test.
  uint32_t v = 0;
  for (int i = 0; i < digits; ++i) {
    int d = HexValue(text[pos + static_cast<size_t>(i)]);
    if (d < 0) return false;
    v = v * 16 + static_cast<uint32_t>(d);
  }
  *out = v;
  return true;
}

// Servers loaded by CoGetClassObject, by path; kept so repeated creations reuse the module.
struct Servers {
  std::mutex lock;
  std::map<std::string, HMODULE> loaded;
};

Servers& TheServers() {
  // Allocated once and not deleted, so the map and its mutex outlast static destructors that may
  // still create components at exit.
  static Servers* s = new Servers;
  return *s;
}

}  // namespace

bool GUIDFromString(const std::string& t, GUID* out) {
  // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
  if (t.size() != 38 || t[0] != '{' || t[37] != '}' || t[9] != '-' || t[14] != '-' || t[19] != '-' || t[24] != '-')
    return false;
  GUID g{};
  uint32_t v = 0;
  if (!Hex(t, 1, 8, &v)) return false;
  g.Data1 = v;
  if (!Hex(t, 10, 4, &v)) return false;
  g.Data2 = static_cast<uint16_t>(v);
  if (!Hex(t, 15, 4, &v)) return false;
  g.Data3 = static_cast<uint16_t>(v);
  // Offsets of the two-digit pairs; the step from 22 to 25 skips the dash at 24, and the last pair
  // ends just before the brace at 37.
  const size_t bytePos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) {
    if (!Hex(t, bytePos[i], 2, &v)) return false;
    g.Data4[i] = static_cast<uint8_t>(v);
  }
  *out = g;
  return true;
}

HRESULT CoInitialize(LPVOID) { return S_OK; }
void CoUninitialize() {}

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // Only the in-process bit counts: CLSCTX_ALL (0x17) contains 0x1 and passes, CLSCTX_LOCAL_SERVER
  // (0x4) alone is refused.
  if (!(dwClsContext & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
  std::string path;
  if (!preg::ReadString(HKEY_CLASSES_ROOT, "CLSID\\" + StringFromGUID(rclsid) + "\\InprocServer32", "", path) ||
      path.empty())
    return REGDB_E_CLASSNOTREG;
  HMODULE module = nullptr;
  {
    Servers& s = TheServers();
    // Held across the lookup and the load, so two threads asking for the same path cannot both
    // load it.
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.loaded.find(path);
    if (it != s.loaded.end()) {
      module = it->second;
    } else {
      module = LoadLibrary(path.c_str());
      // A failed load is not recorded, so the next call for this path tries again.
      if (!module) return CO_E_DLLNOTFOUND;
      s.loaded[path] = module;
    }
  }
  // The lock is already released here, so a server may ask for other class objects from inside its
  // DllGetClassObject.
  auto get = reinterpret_cast<LPFNGETCLASSOBJECT>(GetProcAddress(module, "DllGetClassObject"));
  if (!get) return CO_E_ERRORINDLL;
  return get(rclsid, riid, ppv);
}

HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  IClassFactory* factory = nullptr;
  HRESULT hr = CoGetClassObject(rclsid, dwClsContext, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  hr = factory->CreateInstance(pUnkOuter, riid, ppv);
  // The factory was needed for this one call; its reference is dropped whether or not the creation
  // succeeded.
  factory->Release();
  return hr;
}

HRESULT CLSIDFromProgID(LPCSTR progId, CLSID* out) {
  if (!progId || !out) return E_INVALIDARG;
  std::string text;
  if (!preg::ReadString(HKEY_CLASSES_ROOT, std::string(progId) + "\\CLSID", "", text)) return REGDB_E_CLASSNOTREG;
  // Malformed id text is reported like a missing key, and *out keeps its old value.
  return GUIDFromString(text, out) ? S_OK : REGDB_E_CLASSNOTREG;
}
