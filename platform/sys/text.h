// The narrow-text code page model: a process setting (single-byte 1252 by default; 932, 936, 949
// and 950 are double-byte), lead-byte tests, and case mapping, stepping and comparison that never
// split a double-byte character.
#pragma once

#include <cstddef>
#include <string>

#include "platform/core/wintypes.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_UTF8 65001

// The active code page: the value set by sys::SetCodePage, else $TOOLSET_CODEPAGE, else 1252.
UINT GetACP();
BOOL IsDBCSLeadByte(BYTE TestChar);
BOOL IsDBCSLeadByteEx(UINT CodePage, BYTE TestChar);

// In place. A pointer value below 0x10000 is taken as one character in the low byte and the
// mapped character is returned the same way.
LPSTR CharUpper(LPSTR lpsz);
LPSTR CharLower(LPSTR lpsz);
DWORD CharUpperBuff(LPSTR lpsz, DWORD cchLength);
// The next character (stays on the terminator); a lead byte before the terminator counts as one byte.
LPSTR CharNext(LPCSTR lpsz);
// The character before lpszCurrent, found by scanning from lpszStart; lpszStart when at the start.
LPSTR CharPrev(LPCSTR lpszStart, LPCSTR lpszCurrent);
BOOL IsCharAlpha(CHAR ch);
BOOL IsCharAlphaNumeric(CHAR ch);
BOOL IsCharUpper(CHAR ch);
BOOL IsCharLower(CHAR ch);

// Byte-order comparisons by character (double-byte characters compared as units); the case-blind
// forms fold single-byte letters to lower case first. Null texts sort before every text.
int lstrcmp(LPCSTR lpString1, LPCSTR lpString2);
int lstrcmpi(LPCSTR lpString1, LPCSTR lpString2);
int lstrlen(LPCSTR lpString);

// The C run time's multi-byte helpers over the active code page.
int _ismbblead(unsigned int c);
int _ismbslead(const unsigned char* start, const unsigned char* current);
int _ismbcprint(unsigned int c);
int _ismbcgraph(unsigned int c);
int _ismbcspace(unsigned int c);
unsigned char* _mbsupr(unsigned char* s);
unsigned char* _mbslwr(unsigned char* s);
int _mbscmp(const unsigned char* a, const unsigned char* b);
int _mbsicmp(const unsigned char* a, const unsigned char* b);
// Compare at most n bytes (a double-byte character cut by n is compared by its lead byte).
int _mbsnbcmp(const unsigned char* a, const unsigned char* b, size_t n);
int _mbsnbicmp(const unsigned char* a, const unsigned char* b, size_t n);
int _mbsnicmp(const unsigned char* a, const unsigned char* b, size_t n);
unsigned char* _mbsinc(const unsigned char* current);
unsigned char* _mbsdec(const unsigned char* start, const unsigned char* current);
size_t _mbslen(const unsigned char* s);
unsigned char* _mbschr(const unsigned char* s, unsigned int c);
unsigned char* _mbsrchr(const unsigned char* s, unsigned int c);
unsigned char* _mbsstr(const unsigned char* s, const unsigned char* sub);
unsigned char* _mbspbrk(const unsigned char* s, const unsigned char* set);
size_t _mbsspn(const unsigned char* s, const unsigned char* set);
size_t _mbscspn(const unsigned char* s, const unsigned char* set);
// Not reentrant, like the run time's (one position per thread); see sys::MbsTok for a reentrant form.
unsigned char* _mbstok(unsigned char* s, const unsigned char* delimiters);

namespace sys {

// 0 restores the default (the environment setting, else 1252).
void SetCodePage(UINT codePage);

// Reentrant token scan over the active code page; *context holds the position.
unsigned char* MbsTok(unsigned char* s, const unsigned char* delimiters, unsigned char** context);

// C++ forms.
std::string ToUpper(const std::string& text);
// The fold EqualNoCase compares by: texts equal without case have equal lower-case forms.
std::string ToLower(const std::string& text);
int CompareNoCase(const std::string& a, const std::string& b);
bool EqualNoCase(const std::string& a, const std::string& b);
// Whether text begins (ends) with affix, case-blind (multi-byte aware).
bool StartsWithNoCase(const std::string& text, const std::string& prefix);
bool EndsWithNoCase(const std::string& text, const std::string& suffix);

// The text without " ", tab, CR and LF at either end.
std::string Trimmed(const std::string& text);

}  // namespace sys
