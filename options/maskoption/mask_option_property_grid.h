// CMaskOptionPropertyGrid: the option bits of a mask-option buffer as rows of fixed choices.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/fw/fw.h"

// One row of the static option tables.
struct tagMaskOptionItem {
  const char* name;
  const char* values;  // texts separated by ";"
  const char* defaultValue;
  const char* help;
  int id;
};

class CMaskOptionPropertyGrid : public CMFCPropertyGridCtrl {
 public:
  // Property ids of the general rows.
  enum : int { kChipNameId = -1, kWdtenId = 1020, kLvrenId = 1027, kResetVoltageId = 1022, kIrOutputId = 1025,
               kIrCarrierId = 1023, kIrModulationId = 1024 };
  static constexpr int kPortKinds = 3;  // input type, pull high/low, pull weak/strong
  static constexpr int kTablePorts = 4;  // the tables and the option bits hold ports 0 to 3

  static const tagMaskOptionItem* GeneralItems(int* count);
  // The table item of (port, kind), null outside the tables.
  static const tagMaskOptionItem* PortItem(int port, int kind);

  void SetOptionBits(const unsigned char* buffer);
  void GetOptionBits(unsigned char* buffer) const;
  uint32_t GetOptionWord() const { return m_optionWord; }

  bool BuildGrid(const char* chipName);
  void MarkForcedFloating(int port) { m_forcedFloating[port] = 1; }
  void ShowOptionBits();
  // Widens the name column to the longest row name, leaving the value column at least a third.
  void FitNameColumn();
  void ReadOptionBits();
  void ApplyDependencies(CMFCPropertyGridProperty* changed);
  CMFCPropertyGridProperty* AddOptionProperty(const tagMaskOptionItem& item);
  void AddPortProperty(int port, int kind, const tagMaskOptionItem& item);
  CMFCPropertyGridProperty* GetPortProperty(int port, int kind) const;
  CMFCPropertyGridProperty* GetRow(int id) const;
  int GetPortCount() const { return static_cast<int>(m_portRows.size()) / kPortKinds; }
  int GetPortAt(int position) const;
  BOOL PreTranslateMessage(MSG* pMsg) override;

 private:
  // The output-port mask of the chip from the chip-information module (bit n: port n).
  unsigned FindChipPorts(const char* chipName);
  bool RowIs(int id, const char* text) const;
  void SetRow(int id, const char* text);

  uint32_t m_optionWord = 0;
  std::map<int, int> m_forcedFloating;
  std::map<int, CMFCPropertyGridProperty*> m_rows;  // owned by the grid control
  std::map<int, int> m_portRows;                     // 3 x port + kind -> property id
  std::vector<int> m_ports;
};
