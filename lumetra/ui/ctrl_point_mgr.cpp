// The colour key list: plain storage, the callers lock and keep indices within the list.
#include "lumetra/ui/ctrl_point_mgr.h"

tagCtrlPoint* C_CtrlPointMgr::GetPoints(int* count) {
  if (count) *count = static_cast<int>(m_points.size());
  return m_points.empty() ? nullptr : m_points.data();
}

int C_CtrlPointMgr::AddPoint(const tagCtrlPoint& point) {
  m_points.push_back(point);
  return 1;
}

int C_CtrlPointMgr::InsertPoint(int index, const tagCtrlPoint& point) {
  m_points.insert(m_points.begin() + index, point);
  return 1;
}

int C_CtrlPointMgr::RemovePoint(int index) {
  m_points.erase(m_points.begin() + index);
  return 1;
}

int C_CtrlPointMgr::RemoveAllPoints() {
  m_points.clear();
  return 1;
}
