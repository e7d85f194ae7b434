// Generated files the wizard reads back: the code generators compare a file already in the project
// with what they would write, and the template generator's key-entry step rewrites a generated file
// line by line. Any bytes there (a person may have edited the file) are read without a crash, and the
// key-entry step leaves the file whole.
#include <string>

#include "fuzz/fuzz_file.h"
#include "platform/fs/durable_write.h"
#include "platform/fs/fs.h"
#include "project/module_stat_info_mgr.h"
#include "wizard/model/sv_ini_file.h"
#include "wizard/model/tf_template_generator.h"

namespace {

class C_FuzzGenerator final : public C_TFTemplateGenerator {
 public:
  using C_TFTemplateGenerator::C_TFTemplateGenerator;
  C_TemplateGenerator* CreateSubGenerator(int, int) override { return nullptr; }
};

C_ModuleStatInfoMgr& Project() {
  static C_ModuleStatInfoMgr* project = [] {
    auto* p = new C_ModuleStatInfoMgr();
    C_KestrulInfoMgr& k = p->KestrulInfo();
    k.SetKeyMatrixInputPinNum(2);
    k.SetKeyMatrixOutputPinNum(3);
    k.SetModePinNum(2);
    k.SetDirectTriggerNum(1);
    return p;
  }();
  return *project;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = FuzzFolder() + "/Generated.asm";
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (!pfs::WriteFileAtomic(path, bytes, pfs::NameRule::CaseBlind, pfs::Durability::Regenerable)) return 0;
  std::string previous;
  ReadTextFile(path.c_str(), previous);
  C_FuzzGenerator generator("K720A050", &Project(), 0, -1);
  generator.ApplyKeyEntryActions(path.c_str());
  return 0;
}
