// Frame converters of the CLP and MCLP chip formats: coder frame files to frame streams with action events.
#pragma once

#include <cstdint>
#include <cstdio>

#pragma pack(push, 1)
// One action event handed to the converters: sample position and the two event bytes.
struct S_FrameEvent {
  uint32_t position;
  uint8_t byte0;
  uint8_t byte1;
};
#pragma pack(pop)
static_assert(sizeof(S_FrameEvent) == 6, "event records are 6 bytes");

// VCD frames to CLP frames: fields repacked, up to 7 event words per frame.
class C_VcdToClpFrame {
 public:
  virtual ~C_VcdToClpFrame() = default;
  // events sorted by position. False on a read or write error (the partial output stays for the caller).
  virtual bool ConvertFrames(FILE* input, FILE* output, int mode, uint32_t start, const S_FrameEvent* events,
                             int eventCount);
  // Creates the output, opens the input and converts; false when either cannot be opened.
  bool ConvertFile(const char* inputPath, const char* outputPath, int mode, uint32_t start, const S_FrameEvent* events,
                   int eventCount);

  static constexpr int kMaxEventsPerFrame = 7;
};

// MCLP coder frames (4-byte head: frame size F, samples per frame S) copied unchanged, each preceded by an
// event block when events fall into it; the mode is not used.
class C_VcdToMclpFrame : public C_VcdToClpFrame {
 public:
  bool ConvertFrames(FILE* input, FILE* output, int mode, uint32_t start, const S_FrameEvent* events,
                     int eventCount) override;

  static constexpr int kMaxEventsPerBlock = 15;
};
