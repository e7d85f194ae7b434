// The template engine reads any template text (markers, unclosed pairs, list blocks nested as they
// come) without a crash or a hang; the provider answers every name and repeats blocks at most twice
// and only a few levels deep, so the output stays small.
#include <cstring>

#include "fuzz/fuzz_file.h"
#include "wizard/model/template_generator.h"

namespace {

class C_FuzzGenerator final : public C_TemplateGenerator {
 public:
  explicit C_FuzzGenerator(int depth) : m_depth(depth) {}
  C_TemplateGenerator* CreateSubGenerator(int, int) override {
    return m_depth < 4 ? new C_FuzzGenerator(m_depth + 1) : nullptr;
  }
  bool GetValue(const char* name, C_CUString& value) override {
    if (std::strcmp(name, "FAIL") == 0) return false;
    value.Format("<%s:%d:%d>", name, GetLoopIndex(), GetMarkerArgument());
    return true;
  }
  bool GetConditionalValue(const char* marker, C_CUString& value) override {
    value = GetField(marker, 2, ',');
    return true;
  }
  bool OnListMarker(const char* name, int* kind, int* count, int* id) override {
    size_t n = std::strlen(name);
    if (n > 6 && std::strcmp(name + n - 6, "_Start") == 0) {
      if (!m_open.empty()) return false;
      m_open.assign(name, n - 6);
      *kind = 1;
      return true;
    }
    if (m_open.empty() || m_open + "_End" != name) return false;
    m_open.clear();
    *kind = 2;
    *count = GetMarkerArgument() < 0 ? 1 : GetMarkerArgument() % 3;
    *id = 1;
    return true;
  }
  bool IsListEnd(const char* name) override { return !m_open.empty() && m_open + "_End" == name; }

 private:
  int m_depth;
  std::string m_open;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFile file(data, size);
  if (!file.ok()) return 0;
  FILE* in = std::fopen(file.path(), "r");
  FILE* out = std::fopen("/dev/null", "w");
  if (in && out) {
    C_FuzzGenerator g(0);
    C_TemplateLineInputFromFile input(in);
    g.Expand(&input, out);
  }
  if (in) std::fclose(in);
  if (out) std::fclose(out);
  return 0;
}
