// C_RAMAlloc: variables placed bank by bank in increasing addresses; a request that does not fit is refused
// and remembered, never silently dropped.
#include "backend/ramvars/ram_alloc.h"

#include <stdexcept>

#include "backend/ramvars/text_format.h"

// Hands out addresses by raising a bank's allocated count; single variables are never given back.
// Banks come first, then blocks tied to a bank, then variables in a block; a block without its
// bank or a variable without its block throws. Blocks may share a bank, so the variables of one
// block need not be adjacent. Lookups use the map sorted by name, while the listings follow
// m_order, the order of adding.
void C_RAMAlloc::Reset() {
  m_banks.clear();
  m_blocks.clear();
  m_cursor = m_blocks.end();
  m_order.clear();
  m_messages.clear();
}

// Replaces the banks with empty ones but keeps blocks and messages, so a new layout needs Reset as
// well.
void C_RAMAlloc::SetBanks(const int* sizes, const int* bases, int count) {
  m_banks.clear();
  for (int i = 0; i < count; ++i) m_banks.push_back({sizes[i], bases[i], 0, 0});
}

int C_RAMAlloc::AddRAMBlock(const char* blockName, int bank) {
  std::string name = blockName ? blockName : "";
  // Both checks come before any change, so a throw leaves the allocator as it was.
  if (m_blocks.count(name))
    throw std::logic_error(ramvars::Format("Block %s already exists! You cannot add twice.", name.c_str()));
  if (bank < 0 || bank >= GetBankCount())
    throw std::logic_error(ramvars::Format("Bank index %d is invalid. Size of bank is %d", bank, GetBankCount()));
  tagRAMBlock block;
  block.name = name;
  block.bank = bank;
  m_blocks.emplace(name, std::move(block));
  m_order.push_back(name);
  return 1;
}

int C_RAMAlloc::Allocate(const char* blockName, const char* variableName, int size) {
  tagRAMBlock* block = FindBlock(blockName);
  if (!block)
    throw std::logic_error(ramvars::Format(
        "Cannot find RAM Block %s. You have to execute AddRAMBlock first to assign a RAM Block.", blockName ? blockName : ""));
  Bank& b = m_banks[static_cast<size_t>(block->bank)];
  const char* name = variableName ? variableName : "";
  // A negative size would move the next variable back over this one (below the bank's base at first).
  if (size < 0) throw std::logic_error(ramvars::Format("RAM variable %s has the invalid size %d.", name, size));
  if (b.allocated + size > b.size) {
    // The whole request counts as lacking, not just the part that does not fit: with 126 of 128
    // bytes allocated, a request for 4 adds 4. The allocated count stays, so a later, smaller
    // variable can still be placed.
    b.lack += size;
    m_messages += ramvars::Format(
        "You attempt to allocate %s (Size:%d) to bank %d. But it is fulled. Bank%d size:%d, allocated:%d\n", name, size,
        block->bank, block->bank, b.size, b.allocated);
    return 0;
  }
  tagRAMVariable v;
  v.name = name;
  // Taken before the count is raised: base 0x80 with 5 allocated gives 0x85, and after a size of 2
  // the next variable gets 0x87. A variable of size 0 shares its address with the next one.
  v.address = b.base + b.allocated;
  v.size = size;
  b.allocated += size;
  block->allocated += size;
  block->variables.push_back(std::move(v));
  return 1;
}

tagRAMBlock* C_RAMAlloc::FindBlock(const char* blockName) {
  auto it = m_blocks.find(blockName ? blockName : "");
  return it == m_blocks.end() ? nullptr : &it->second;
}

const tagRAMBlock* C_RAMAlloc::FindBlock(const char* blockName) const {
  auto it = m_blocks.find(blockName ? blockName : "");
  return it == m_blocks.end() ? nullptr : &it->second;
}

// Walks in name order with one cursor per allocator, so two walks over the same allocator cannot
// be nested.
tagRAMBlock* C_RAMAlloc::GetFirstBlock() {
  m_cursor = m_blocks.begin();
  return m_cursor == m_blocks.end() ? nullptr : &m_cursor->second;
}

tagRAMBlock* C_RAMAlloc::GetNextBlock() {
  // The end iterator must not be advanced; calls after the last block keep returning null.
  if (m_cursor == m_blocks.end()) return nullptr;
  ++m_cursor;
  return m_cursor == m_blocks.end() ? nullptr : &m_cursor->second;
}

// Takes the caller's line so that the exception names the accessor that was given the bad index.
const C_RAMAlloc::Bank& C_RAMAlloc::CheckedBank(int bank, int line) const {
  if (bank < 0 || bank >= GetBankCount()) throw std::logic_error(ramvars::Format("%s:%d", "ram_alloc.cpp", line));
  return m_banks[static_cast<size_t>(bank)];
}

int C_RAMAlloc::GetAllocated(int bank) const { return CheckedBank(bank, __LINE__).allocated; }

int C_RAMAlloc::GetLack(int bank) const { return CheckedBank(bank, __LINE__).lack; }

void C_RAMAlloc::BuildListing(std::string& out) const {
  out.clear();
  for (const std::string& name : m_order) {
    // AddRAMBlock fills m_order and m_blocks together, so the name is found.
    const tagRAMBlock& block = m_blocks.at(name);
    out += ramvars::Format(";---- %s ----\n", name.c_str());
    for (const tagRAMVariable& v : block.variables)
      out += ramvars::Format("%s\t\tequ %02XH ; Size:%d, Bank:%d\n", v.name.c_str(), v.address, v.size, block.bank);
  }
}

void C_RAMAlloc::BuildPublicList(std::string& out) const {
  out.clear();
  for (const std::string& name : m_order) {
    const tagRAMBlock& block = m_blocks.at(name);
    out += ramvars::Format(";---- %s ----\n", name.c_str());
    for (const tagRAMVariable& v : block.variables) out += ramvars::Format("\tPUBLIC\t%s\t\n", v.name.c_str());
  }
}
