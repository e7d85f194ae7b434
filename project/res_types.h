// Resource and instrument type codes as the project model stores them (plain 32-bit values).
#pragma once

enum E_ResType : int { eResTypeNone = 0 };
enum E_InstrumentType : int { eInstrumentTypeNone = 0 };
