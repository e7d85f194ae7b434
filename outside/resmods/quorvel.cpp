// Stand-in of the frame reader Quorvel.Dll. A frame file is the tool set's own text form: the first line
// "FRAMES", then one file name per line (blank lines and lines starting with ';' skipped).
// Calls are logged to $QUORVEL_LOG.
#include <sstream>
#include <string>
#include <vector>

#include "base/path_text.h"
#include "interfaces/quorvel.h"
#include "outside/resmods/standin_log.h"
#include "platform/core/wintypes.h"
#include "platform/fs/fs.h"

namespace {

class C_Frame final : public I_Frame {
 public:
  explicit C_Frame(std::string name) : m_name(std::move(name)) {}
  ~C_Frame() override = default;
  const char* GetFileName() override { return m_name.c_str(); }
  void SetFilePath(const char* path) override {
    AppendLog("QUORVEL_LOG", "SetFilePath %s", path ? path : "");
    m_path = path ? path : "";
  }

 private:
  std::string m_name, m_path;
};

class C_Frames final : public I_FrameList {
 public:
  ~C_Frames() override = default;
  int GetCount() override { return static_cast<int>(frames.size()); }
  I_Frame* GetFrame(int index) override {
    return index >= 0 && index < GetCount() ? &frames[static_cast<size_t>(index)] : nullptr;
  }
  std::vector<C_Frame> frames;
};

class C_Reader final : public I_FrameReader {
 public:
  int Open(const char* path) override {
    AppendLog("QUORVEL_LOG", "Open %s", path ? path : "");
    m_frames.frames.clear();
    std::string text;
    if (!path || !pfs::ReadTextFile(path, text)) return 0;
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line.rfind("FRAMES", 0) != 0) return 0;
    while (std::getline(in, line)) {
      const std::string frame = cu_text::Trimmed(line);
      if (frame.empty() || frame[0] == ';') continue;
      m_frames.frames.emplace_back(frame);
    }
    return 1;
  }
  I_FrameList* GetFrames() override { return &m_frames; }
  void Release() override {
    AppendLog("QUORVEL_LOG", "Release");
    delete this;
  }

 private:
  ~C_Reader() override = default;
  C_Frames m_frames;
};

}  // namespace

TOOLSET_EXPORT int CreateFrameReader(I_FrameReader** out) {
  AppendLog("QUORVEL_LOG", "CreateFrameReader");
  if (!out) return 0;
  *out = new C_Reader;
  return 1;
}
