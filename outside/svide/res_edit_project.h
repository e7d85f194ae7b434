// The shell's project object as the resource editor reaches it (SetProject): the resource manager,
// the project's resource files, chip body and play style, the options with their records 6 and 7,
// and the notices the editor gives. Callers reach the operations by position; the editor's
// resource-change notice is operation 82, the other positions are the shell's own order.
#pragma once

#include "base/chip_info_interfaces.h"  // CU_RESERVED_SLOT
#include "base/cu_string_list.h"
#include "platform/core/wintypes.h"

class I_ResourceMgr;

namespace svide {

// Options record 6: the output settings of the K720 and Q720 families.
class I_ResOutputRecord {
 public:
  virtual int GetOutputSetting(const char* family) = 0;  // 0: "K720" or "Q720"
  virtual ~I_ResOutputRecord() = default;
};

// Options record 7: the channel record (channels and their formats) and the output of other chips.
class I_ResChannelRecord {
 public:
  virtual int GetChannelCount() = 0;                        // 0: 16 bits
  virtual int PrepareFormatSource() = 0;                    // 1
  virtual int GetFormat45ChannelCount() = 0;                // 2
  virtual int AskFormatSource(int* value, int flag) = 0;    // 3
  virtual void ResetFormats(int channel) = 0;               // 4: the channel's format walk starts again
  virtual int NextFormat(int channel, int* format) = 0;     // 5: 0 at the end
  virtual int GetFormatSource(int flag) = 0;                // 6
  virtual int IsOutputMode() = 0;                           // 7: 1 in the chip's own output mode
  virtual int GetOutputSetting() = 0;                       // 8
  CU_RESERVED_SLOT(09)
  CU_RESERVED_SLOT(10)
  CU_RESERVED_SLOT(11)
  CU_RESERVED_SLOT(12)
  CU_RESERVED_SLOT(13)
  CU_RESERVED_SLOT(14)
  CU_RESERVED_SLOT(15)
  CU_RESERVED_SLOT(16)
  CU_RESERVED_SLOT(17)
  CU_RESERVED_SLOT(18)
  CU_RESERVED_SLOT(19)
  CU_RESERVED_SLOT(20)
  CU_RESERVED_SLOT(21)
  CU_RESERVED_SLOT(22)
  CU_RESERVED_SLOT(23)
  CU_RESERVED_SLOT(24)
  CU_RESERVED_SLOT(25)
  CU_RESERVED_SLOT(26)
  CU_RESERVED_SLOT(27)
  CU_RESERVED_SLOT(28)
  CU_RESERVED_SLOT(29)
  CU_RESERVED_SLOT(30)
  CU_RESERVED_SLOT(31)
  CU_RESERVED_SLOT(32)
  CU_RESERVED_SLOT(33)
  CU_RESERVED_SLOT(34)
  CU_RESERVED_SLOT(35)
  CU_RESERVED_SLOT(36)
  CU_RESERVED_SLOT(37)
  CU_RESERVED_SLOT(38)
  CU_RESERVED_SLOT(39)
  CU_RESERVED_SLOT(40)
  CU_RESERVED_SLOT(41)
  CU_RESERVED_SLOT(42)
  CU_RESERVED_SLOT(43)
  CU_RESERVED_SLOT(44)
  CU_RESERVED_SLOT(45)
  CU_RESERVED_SLOT(46)
  CU_RESERVED_SLOT(47)
  CU_RESERVED_SLOT(48)
  CU_RESERVED_SLOT(49)
  CU_RESERVED_SLOT(50)
  CU_RESERVED_SLOT(51)
  CU_RESERVED_SLOT(52)
  CU_RESERVED_SLOT(53)
  CU_RESERVED_SLOT(54)
  CU_RESERVED_SLOT(55)
  CU_RESERVED_SLOT(56)
  virtual int GetMinimumChannelCount() = 0;                 // 57
  virtual ~I_ResChannelRecord() = default;
};

class I_ResProjectOptions {
 public:
  virtual I_ResOutputRecord* GetRecord6() = 0;    // 0: null when none
  virtual I_ResChannelRecord* GetRecord7() = 0;   // 1: null when none
  virtual int GetSystemClock() = 0;               // 2: Hz
  virtual ~I_ResProjectOptions() = default;
};

// The shell's colour scheme, handed to the resource window with message 14848.
class I_ColourScheme {
 public:
  CU_RESERVED_SLOT(00)
  CU_RESERVED_SLOT(01)
  virtual COLORREF GetColor(int index, COLORREF defaultColour) = 0;  // 2: 0 background, 1 text
  CU_RESERVED_SLOT(03)
  virtual void Attach() = 0;                                         // 4: once, when the scheme is set
  CU_RESERVED_SLOT(05)
  CU_RESERVED_SLOT(06)
  CU_RESERVED_SLOT(07)
  CU_RESERVED_SLOT(08)
  CU_RESERVED_SLOT(09)
  CU_RESERVED_SLOT(10)
  CU_RESERVED_SLOT(11)
  virtual void AdoptListView(HWND list) = 0;                         // 12
  virtual ~I_ColourScheme() = default;
};

class I_ResEditProject {
 public:
  virtual I_ResourceMgr* GetResourceManager() = 0;            // 0: null when none
  virtual I_CUStringList* GetResourceFiles() = 0;             // 1: the resource-file node's files
  virtual const char* GetBodyName() = 0;                      // 2
  virtual int GetPlayStyle() = 0;                             // 3
  virtual I_ResProjectOptions* GetOptions() = 0;              // 4: null when none
  virtual const char* GetActiveResourceFile() = 0;            // 5
  virtual void SetActiveResourceFile(const char* path) = 0;   // 6
  virtual void SetBuildTexts(const char* first, const char* second) = 0;  // 7: Suspend hands two empty texts
  CU_RESERVED_SLOT(08)
  CU_RESERVED_SLOT(09)
  CU_RESERVED_SLOT(10)
  CU_RESERVED_SLOT(11)
  CU_RESERVED_SLOT(12)
  CU_RESERVED_SLOT(13)
  CU_RESERVED_SLOT(14)
  CU_RESERVED_SLOT(15)
  CU_RESERVED_SLOT(16)
  CU_RESERVED_SLOT(17)
  CU_RESERVED_SLOT(18)
  CU_RESERVED_SLOT(19)
  CU_RESERVED_SLOT(20)
  CU_RESERVED_SLOT(21)
  CU_RESERVED_SLOT(22)
  CU_RESERVED_SLOT(23)
  CU_RESERVED_SLOT(24)
  CU_RESERVED_SLOT(25)
  CU_RESERVED_SLOT(26)
  CU_RESERVED_SLOT(27)
  CU_RESERVED_SLOT(28)
  CU_RESERVED_SLOT(29)
  CU_RESERVED_SLOT(30)
  CU_RESERVED_SLOT(31)
  CU_RESERVED_SLOT(32)
  CU_RESERVED_SLOT(33)
  CU_RESERVED_SLOT(34)
  CU_RESERVED_SLOT(35)
  CU_RESERVED_SLOT(36)
  CU_RESERVED_SLOT(37)
  CU_RESERVED_SLOT(38)
  CU_RESERVED_SLOT(39)
  CU_RESERVED_SLOT(40)
  CU_RESERVED_SLOT(41)
  CU_RESERVED_SLOT(42)
  CU_RESERVED_SLOT(43)
  CU_RESERVED_SLOT(44)
  CU_RESERVED_SLOT(45)
  CU_RESERVED_SLOT(46)
  CU_RESERVED_SLOT(47)
  CU_RESERVED_SLOT(48)
  CU_RESERVED_SLOT(49)
  CU_RESERVED_SLOT(50)
  CU_RESERVED_SLOT(51)
  CU_RESERVED_SLOT(52)
  CU_RESERVED_SLOT(53)
  CU_RESERVED_SLOT(54)
  CU_RESERVED_SLOT(55)
  CU_RESERVED_SLOT(56)
  CU_RESERVED_SLOT(57)
  CU_RESERVED_SLOT(58)
  CU_RESERVED_SLOT(59)
  CU_RESERVED_SLOT(60)
  CU_RESERVED_SLOT(61)
  CU_RESERVED_SLOT(62)
  CU_RESERVED_SLOT(63)
  CU_RESERVED_SLOT(64)
  CU_RESERVED_SLOT(65)
  CU_RESERVED_SLOT(66)
  CU_RESERVED_SLOT(67)
  CU_RESERVED_SLOT(68)
  CU_RESERVED_SLOT(69)
  CU_RESERVED_SLOT(70)
  CU_RESERVED_SLOT(71)
  CU_RESERVED_SLOT(72)
  CU_RESERVED_SLOT(73)
  CU_RESERVED_SLOT(74)
  CU_RESERVED_SLOT(75)
  CU_RESERVED_SLOT(76)
  CU_RESERVED_SLOT(77)
  CU_RESERVED_SLOT(78)
  CU_RESERVED_SLOT(79)
  CU_RESERVED_SLOT(80)
  CU_RESERVED_SLOT(81)
  virtual void NotifyResourceChange(int modified, int a, int b) = 0;  // 82: (1, 0, 0)
  virtual ~I_ResEditProject() = default;
};

}  // namespace svide
