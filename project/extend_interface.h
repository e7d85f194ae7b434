// I_ExtendInterface: the agent that answers the hub's part numbers it does not know itself.
#pragma once

class I_ExtendInterface {
 public:
  virtual int QueryExtend(int id, void** out) = 0;
  virtual ~I_ExtendInterface() = default;
};
