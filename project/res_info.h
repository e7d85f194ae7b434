// I_ResInfo and C_ResInfo: the builder's resource-information record (names and five values).
#pragma once

#include "base/cu_string.h"

// Describes one resource to the builder as two names and five integers. The interface hides the
// storage, and the single implementation keeps the numbers in one array, with setters that store
// what they are given without range checks.
class I_ResInfo {
 public:
  virtual const char* GetName() = 0;
  virtual void SetName(const char* text) = 0;
  virtual int GetValue1() = 0;
  virtual void SetValue1(int v) = 0;
  virtual int GetValue2() = 0;
  virtual void SetValue2(int v) = 0;
  virtual int GetValue3() = 0;
  virtual void SetValue3(int v) = 0;
  virtual int GetValue4() = 0;
  virtual void SetValue4(int v) = 0;
  virtual int GetValue5() = 0;
  virtual void SetValue5(int v) = 0;
  virtual const char* GetSecondName() = 0;
  virtual void SetSecondName(const char* text) = 0;
  // Virtual, so that deleting through the interface also destroys the strings of the
  // implementation.
  virtual ~I_ResInfo() = default;
};

class C_ResInfo final : public I_ResInfo {
 public:
  const char* GetName() override { return m_name.GetString(); }
  void SetName(const char* text) override { m_name.Assign(text); }
  int GetValue1() override { return m_v[0]; }
  void SetValue1(int v) override { m_v[0] = v; }
  int GetValue2() override { return m_v[1]; }
  void SetValue2(int v) override { m_v[1] = v; }
  int GetValue3() override { return m_v[2]; }
  void SetValue3(int v) override { m_v[2] = v; }
  int GetValue4() override { return m_v[3]; }
  void SetValue4(int v) override { m_v[3] = v; }
  int GetValue5() override { return m_v[4]; }
  void SetValue5(int v) override { m_v[4] = v; }
  const char* GetSecondName() override { return m_secondName.GetString(); }
  void SetSecondName(const char* text) override { m_secondName.Assign(text); }

 private:
  C_CUString m_name;
  // Accessor numbers start at 1 and indexes at 0, so GetValue5 reads m_v[4]. The values are 0
  // until set.
  int m_v[5] = {0, 0, 0, 0, 0};
  C_CUString m_secondName;
};
