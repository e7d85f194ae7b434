// C_MemUsageWnd: the memory-usage bar under the resource window's lists (static 1008).
#pragma once

#include <string>

#include "platform/fw/fw.h"

class C_MemUsageWnd : public CStatic {
 public:
  int m_usedPercent = 0;
  int m_addedPercent = 0;  // computed while painting
  int m_totalSize = 0;
  int m_usedSize = 0;
  int m_addedSize = 0;
  int m_showUsed = 0;

  // The two text lines the bar shows for its numbers (line 1 is drawn only with show used).
  std::string Line1() const;
  std::string Line2();
  void OnPaint() override;

 protected:
  DECLARE_MESSAGE_MAP()
};
