// The module's resource ids: string table, dialog templates, registry script and type library.
#pragma once

#include <cstdint>

constexpr unsigned IDS_BREAKPOINT_AGENT = 2;
constexpr unsigned IDS_CONDITION = 4;
constexpr unsigned IDS_LOGIC_BREAKPOINT = 5;
constexpr unsigned IDS_LOGIC_BREAKPOINT_TABLE = 6;
constexpr unsigned IDS_PHYSIC_BREAKPOINT = 7;
constexpr unsigned IDS_PHYSIC_BREAKPOINT_TABLE = 8;
constexpr unsigned IDS_BREAK_SERVICE = 9;
constexpr unsigned IDS_TEMPLATE_TABLE = 13;
constexpr unsigned IDS_OUT_OF_RANGE = 16;
constexpr unsigned IDS_PROJNAME = 100;
constexpr unsigned IDS_LOCATION = 101;

constexpr unsigned IDD_CONDITION = 104;
constexpr unsigned IDR_DBGINFOBPDLGCTRL2 = 119;
constexpr unsigned IDD_BREAKPOINT = 120;
constexpr unsigned IDD_SOURCE_PAGE = 208;
constexpr unsigned IDD_ADDRESS_PAGE = 209;

// The module's instance as the 32-bit handle error records carry (the string table's owner).
uint32_t SentrelModuleHandle();
