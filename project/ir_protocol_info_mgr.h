// C_IRProtocolInfoMgr: the IR protocol descriptions in "IR" beside the module offered to one customer.
#pragma once

#include <vector>

#include "project/ir_protocol.h"

class I_IRProtocolInfoMgr {
 public:
  virtual void Release() = 0;
  virtual int Scan(int customerId) = 0;
  virtual int GetCustomerId() = 0;
  virtual int GetCount() = 0;
  virtual I_IRProtocol* GetAt(int index) = 0;
  virtual I_IRProtocol* FindByNumber(int protocolNumber, int implementationNumber) = 0;
  virtual I_IRProtocol* FindByName(const char* name) = 0;
  virtual ~I_IRProtocolInfoMgr() = default;
};

class C_IRProtocolInfoMgr final : public I_IRProtocolInfoMgr {
 public:
  C_IRProtocolInfoMgr() = default;
  ~C_IRProtocolInfoMgr() override { Clear(); }
  C_IRProtocolInfoMgr(const C_IRProtocolInfoMgr&) = delete;
  C_IRProtocolInfoMgr& operator=(const C_IRProtocolInfoMgr&) = delete;

  void Release() override { delete this; }
  int Scan(int customerId) override;
  int GetCustomerId() override { return m_customerId; }
  int GetCount() override;
  I_IRProtocol* GetAt(int index) override;
  I_IRProtocol* FindByNumber(int protocolNumber, int implementationNumber) override;
  I_IRProtocol* FindByName(const char* name) override;

  // The folder that holds the "IR" folder (the module's own folder unless set).
  void SetBaseFolder(const char* folder) { m_baseFolder.Assign(folder); }

 private:
  void Clear();
  bool EnsureScanned();

  int m_customerId = 0;
  std::vector<C_IRProtocol*> m_protocols;
  C_CUString m_baseFolder;
};
