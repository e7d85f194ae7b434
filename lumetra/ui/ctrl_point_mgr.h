// C_CtrlPointMgr: the colour dialog's list of colour keys behind one lock, shared by the colour bar
// and the spectrum control; it neither sorts nor interprets the points.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "lumetra/model/curves/lmt_color_entry.h"

// The 12-byte control point: position, colour reference, flag (for colour keys: blend to the next key).
using tagCtrlPoint = tagLMTColorEntry;

class I_CtrlPointMgr {
 public:
  // Pointer to the first point (null with count 0 when empty); valid until the list changes.
  virtual tagCtrlPoint* GetPoints(int* count) = 0;
  virtual int AddPoint(const tagCtrlPoint& point) = 0;
  // Before the point at index; index = count appends.
  virtual int InsertPoint(int index, const tagCtrlPoint& point) = 0;
  virtual int RemovePoint(int index) = 0;
  virtual int RemoveAllPoints() = 0;
  // Callers hold it for the whole of every read-modify sequence.
  virtual std::recursive_mutex& GetLock() = 0;
  virtual void SetCurrentIndex(int index) = 0;
  virtual int GetCurrentIndex() = 0;

 protected:
  ~I_CtrlPointMgr() = default;
};

class C_CtrlPointMgr final : public I_CtrlPointMgr {
 public:
  C_CtrlPointMgr() = default;
  C_CtrlPointMgr(const C_CtrlPointMgr&) = delete;
  C_CtrlPointMgr& operator=(const C_CtrlPointMgr&) = delete;

  tagCtrlPoint* GetPoints(int* count) override;
  int AddPoint(const tagCtrlPoint& point) override;
  int InsertPoint(int index, const tagCtrlPoint& point) override;
  int RemovePoint(int index) override;
  int RemoveAllPoints() override;
  std::recursive_mutex& GetLock() override { return m_lock; }
  void SetCurrentIndex(int index) override { m_nCurrent = index; }
  int GetCurrentIndex() override { return m_nCurrent; }

 private:
  std::vector<tagCtrlPoint> m_points;
  std::recursive_mutex m_lock;
  int32_t m_nCurrent = -1;
};
