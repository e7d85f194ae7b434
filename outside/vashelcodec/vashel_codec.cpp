// Stand-in of the MCP codec module VashelCodec.dll: frames of 160 samples (option 1: 320) in the MCLP coder
// file layout. Every call is logged to $VASHELCODEC_LOG when it is set.
#include "outside/vashelcodec/mclp_standin_codec.h"
#include "platform/core/wintypes.h"

namespace {
unsigned SamplesPerFrame(int option) { return option == 1 ? 320u : 160u; }
}  // namespace

TOOLSET_EXPORT int MCP_GetFrameSize(int option, int* outFrameBytes, int* outSamplesPerFrame) {
  mclp_standin::Log("VASHELCODEC_LOG", "MCP_GetFrameSize %d", option);
  unsigned S = SamplesPerFrame(option);
  if (outFrameBytes) *outFrameBytes = static_cast<int>(2 + S);
  if (outSamplesPerFrame) *outSamplesPerFrame = static_cast<int>(S);
  return static_cast<int>(S);
}

TOOLSET_EXPORT int MCP_Encode(const short* samples, int count, int option, const char* codedPath) {
  mclp_standin::Log("VASHELCODEC_LOG", "MCP_Encode %d %d %s", count, option, codedPath ? codedPath : "(null)");
  try {
    return mclp_standin::Encode(samples, count, SamplesPerFrame(option), 0x10, codedPath) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

TOOLSET_EXPORT int MCP_Decode(const char* codedPath, int option, short* output, int capacity) {
  mclp_standin::Log("VASHELCODEC_LOG", "MCP_Decode %s %d %d", codedPath ? codedPath : "(null)", option, capacity);
  try {
    return mclp_standin::Decode(codedPath, output, capacity) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}
