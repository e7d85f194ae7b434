// Field, number and string-list helpers for configuration values.
#pragma once

#include "base/cu_string.h"
#include "base/cu_string_list.h"

// Field n (1-based) of a ","/";"-separated text, trimmed of " \t\n"; n <= 0: the whole text trimmed.
C_CUString GetToken(const char* text, int n);
void GetToken(C_CUString& out, const char* text, int n);
// Empties the list and adds fields 1, 2, ... up to the first empty one; a null text changes nothing.
void SplitToStringList(const char* text, C_CUStringList& list);

bool ParseDecimal(const char* text, int& value);
bool ParseHex(const char* text, int& value);
bool ParseBinary(const char* text, int& value);
bool ParseNumber(const char* text, int& value);

int FindInStringList(const char* text, I_CUStringList* list);
bool IsInStringList(const char* text, I_CUStringList* list);
bool IsInStringList(I_CUStringList* list, const char* text);
bool StringListContains(const char* text, I_CUStringList* list);
// Texts joined with ","; returns the byte count with the final NUL (0 for an empty list).
int JoinStringList(I_CUStringList* list, char* buffer);
// Texts each followed by a NUL, then one more NUL; returns the byte count (0 for an empty list).
int JoinStringListToMultiString(I_CUStringList* list, char* buffer);
bool MultiStringToList(const char* block, C_CUStringList& list);
int StringListsDiffer(I_CUStringList* a, I_CUStringList* b);
