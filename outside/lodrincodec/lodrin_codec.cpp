// Stand-in of the MVC codec module LodrinCodec.dll: frames of 240 samples (option 1: 480) in the MCLP coder
// file layout. Every call is logged to $LODRINCODEC_LOG when it is set.
#include "outside/vashelcodec/mclp_standin_codec.h"
#include "platform/core/wintypes.h"

namespace {
unsigned SamplesPerFrame(int option) { return option == 1 ? 480u : 240u; }
}  // namespace

TOOLSET_EXPORT int MVP_GetFrameSize(int option, int* outFrameBytes, int* outSamplesPerFrame) {
  mclp_standin::Log("LODRINCODEC_LOG", "MVP_GetFrameSize %d", option);
  unsigned S = SamplesPerFrame(option);
  if (outFrameBytes) *outFrameBytes = static_cast<int>(2 + S);
  if (outSamplesPerFrame) *outSamplesPerFrame = static_cast<int>(S);
  return static_cast<int>(S);
}

TOOLSET_EXPORT int MVP_Encode(const short* samples, int count, int option, const char* codedPath) {
  mclp_standin::Log("LODRINCODEC_LOG", "MVP_Encode %d %d %s", count, option, codedPath ? codedPath : "(null)");
  try {
    return mclp_standin::Encode(samples, count, SamplesPerFrame(option), 0x20, codedPath) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

TOOLSET_EXPORT int MVP_Decode(const char* codedPath, int option, short* output, int capacity) {
  mclp_standin::Log("LODRINCODEC_LOG", "MVP_Decode %s %d %d", codedPath ? codedPath : "(null)", option, capacity);
  try {
    return mclp_standin::Decode(codedPath, output, capacity) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}
