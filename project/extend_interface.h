// I_ExtendInterface: the extension agent of the statistics hub. It answers the part numbers the
// hub does not know itself (256, 257) and is saved and loaded with the project's option store.
// The one definition of the interface: the extended script-project information implements it.
#pragma once

class I_CUIniFile;

class I_ExtendInterface {
 public:
  virtual int QueryExtend(int id, void** out) = 0;
  virtual int Save(I_CUIniFile* store) = 0;
  virtual int Load(I_CUIniFile* store) = 0;
  virtual ~I_ExtendInterface() = default;
};
