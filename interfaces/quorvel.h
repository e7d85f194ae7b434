// The outside frame reader Quorvel.Dll ("CreateFrameReader"), by operation number.
#pragma once

class I_Frame {
 public:
  virtual int Reserved0() { return 0; }
  virtual int Reserved1() { return 0; }
  // The frame's file name (its operation is not fixed by the reader's users; this one is ours).
  virtual const char* GetFileName() = 0;       // 2
  virtual void SetFilePath(const char* path) = 0;  // 3

 protected:
  virtual ~I_Frame() = default;
};

class I_FrameList {
 public:
  virtual int GetCount() = 0;  // 0
  virtual int Reserved1() { return 0; }
  virtual int Reserved2() { return 0; }
  virtual int Reserved3() { return 0; }
  virtual int Reserved4() { return 0; }
  virtual I_Frame* GetFrame(int index) = 0;  // 5

 protected:
  virtual ~I_FrameList() = default;
};

class I_FrameReader {
 public:
  virtual int Open(const char* path) = 0;  // 0: nonzero on success
  virtual I_FrameList* GetFrames() = 0;    // 1: owned by the reader
  virtual void Release() = 0;              // 2

 protected:
  virtual ~I_FrameReader() = default;
};

typedef int (*T_CreateFrameReader)(I_FrameReader** out);
