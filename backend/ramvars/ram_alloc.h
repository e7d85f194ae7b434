// C_RAMAlloc: banked RAM allocator of the RAM-variable generator (banks, named blocks, refusals, listings).
#pragma once

#include <map>
#include <string>
#include <vector>

struct tagRAMVariable {
  std::string name;
  int address = 0;
  int size = 0;
};

struct tagRAMBlock {
  std::string name;
  int bank = -1;
  int allocated = 0;
  std::vector<tagRAMVariable> variables;
};

class C_RAMAlloc {
 public:
  C_RAMAlloc() = default;

  void Reset();
  void SetBanks(const int* sizes, const int* bases, int count);
  // Both raise std::logic_error for an unknown or duplicate block and a bad bank index.
  int AddRAMBlock(const char* blockName, int bank);
  // 1 placed, 0 refused for lack of room (the size is added to the bank's lack); a negative size raises
  // std::logic_error and changes nothing.
  int Allocate(const char* blockName, const char* variableName, int size);

  tagRAMBlock* FindBlock(const char* blockName);
  const tagRAMBlock* FindBlock(const char* blockName) const;
  tagRAMBlock* GetFirstBlock();
  tagRAMBlock* GetNextBlock();

  int GetBankCount() const { return static_cast<int>(m_banks.size()); }
  int GetBankSize(int bank) const { return m_banks[static_cast<size_t>(bank)].size; }
  int GetBankBase(int bank) const { return m_banks[static_cast<size_t>(bank)].base; }
  int GetAllocated(int bank) const;
  int GetLack(int bank) const;
  const std::string& GetMessages() const { return m_messages; }

  void BuildListing(std::string& out) const;
  void BuildPublicList(std::string& out) const;

 private:
  struct Bank {
    int size = 0;
    int base = 0;
    int allocated = 0;
    int lack = 0;
  };
  const Bank& CheckedBank(int bank, int line) const;

  std::vector<Bank> m_banks;
  std::map<std::string, tagRAMBlock> m_blocks;
  std::map<std::string, tagRAMBlock>::iterator m_cursor = m_blocks.end();
  std::vector<std::string> m_order;
  std::string m_messages;
};
