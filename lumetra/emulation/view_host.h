// What the emulation uses of the editor's view: the frame its dialogs sit on and the document's saves.
#pragma once

class CFrameWnd;

class I_LumetraView {
 public:
  virtual CFrameWnd* GetTopLevelFrame() = 0;
  // 1 when the document was written into the file; 0 without a document or when the save failed.
  virtual int SaveDocumentAs(const char* path) = 0;
  virtual int SetDocumentChanged() = 0;

 protected:
  virtual ~I_LumetraView() = default;
};
