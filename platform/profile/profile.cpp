// Private-profile files (first cut: declarations only, bodies follow).
#include "platform/profile/profile.h"

DWORD GetPrivateProfileString(LPCSTR, LPCSTR, LPCSTR, LPSTR, DWORD, LPCSTR) { return 0; }
UINT GetPrivateProfileInt(LPCSTR, LPCSTR, INT nDefault, LPCSTR) { return static_cast<UINT>(nDefault); }
DWORD GetPrivateProfileSection(LPCSTR, LPSTR, DWORD, LPCSTR) { return 0; }
DWORD GetPrivateProfileSectionNames(LPSTR, DWORD, LPCSTR) { return 0; }
BOOL WritePrivateProfileString(LPCSTR, LPCSTR, LPCSTR, LPCSTR) { return FALSE; }
BOOL WritePrivateProfileSection(LPCSTR, LPCSTR, LPCSTR) { return FALSE; }

namespace profile {
bool ReadString(const std::string&, const std::string&, const std::string&, std::string&) { return false; }
bool WriteString(const std::string&, const std::string&, const std::string&, const std::string&) { return false; }
std::vector<std::string> SectionNames(const std::string&) { return {}; }
std::vector<std::string> KeyNames(const std::string&, const std::string&) { return {}; }
void FlushCache() {}
}  // namespace profile
