// Generated-file key-entry post-processing: enable declarations, enable loads and the sound played
// after a mapped label, with the sound file copied beside the generated file.
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/cu_path.h"
#include "platform/fs/fs.h"
#include "project/kestrul_info_mgr.h"
#include "wizard/model/tf_template_generator.h"

namespace {

struct FileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

}  // namespace

int C_TFTemplateGenerator::GenerateFile(const char* templatePath, const char* outputPath, bool withKeyActions) {
  int result = Generate(templatePath, outputPath);
  if (!withKeyActions || !Info() || Info()->GetKeyEntryMapActionList()->GetCount() == 0) return result;
  int post = ApplyKeyEntryActions(outputPath);
  return post ? result : 0;
}

int C_TFTemplateGenerator::ApplyKeyEntryActions(const char* outputPath) {
  I_KestrulInfoMgr2* info = Info();
  if (!info || !outputPath) return 0;
  C_CUPath outPath(outputPath);
  std::string folder = outPath.GetFolder().str();
  std::string temp;
  if (!pfs::MakePrivateTempFile("", "tmp", "", temp)) return 0;
  struct Remover {
    std::string path;
    ~Remover() { std::remove(path.c_str()); }
  } remover{temp};
  if (!CopyFile(outputPath, temp.c_str(), FALSE)) return 0;
  FilePtr in(pfs::OpenFile(temp, "rt"));
  if (!in) return 0;
  FilePtr out(pfs::OpenFile(outputPath, "wt"));
  if (!out) return 0;
  int inputs = info->GetKeyMatrixInputPinNum(), outputs = info->GetKeyMatrixOutputPinNum();
  int modes = info->GetModePinNum(), triggers = info->GetDirectTriggerNum();
  int keys = inputs && outputs ? inputs * outputs : 0;
  bool copiesOk = true;
  char buffer[2048];
  while (std::fgets(buffer, sizeof buffer, in.get())) {
    std::fputs(buffer, out.get());
    std::string line(buffer);
    if (line.find("[Declaration]") != std::string::npos) {
      bool wrote = false;
      if (keys) {
        if (keys == 1) {
          std::fputs("ENABLE KEYF = {KEY1F}\n", out.get());
          std::fputs("ENABLE KEYR = {KEY1R}\n", out.get());
        } else {
          std::fprintf(out.get(), "ENABLE KEYF = {KEY1F~KEY%dF}\n", keys);
          std::fprintf(out.get(), "ENABLE KEYR = {KEY1R~KEY%dR}\n", keys);
        }
        wrote = true;
      }
      if (triggers) {
        if (triggers == 1) {
          std::fputs("ENABLE TGF = {TG1F}\n", out.get());
          std::fputs("ENABLE TGR = {TG1R}\n", out.get());
        } else {
          std::fprintf(out.get(), "ENABLE TGF = {TG1F~TG%dF}\n", triggers);
          std::fprintf(out.get(), "ENABLE TGR = {TG1R~TG%dR}\n", triggers);
        }
        wrote = true;
      }
      if (modes) {
        if (modes == 1)
          std::fputs("ENABLE MODE_EN = {MODE1}\n", out.get());
        else
          std::fprintf(out.get(), "ENABLE MODE_EN = {MODE1~MODE%d}\n", modes);
        wrote = true;
      }
      if (wrote) continue;
    }
    if (line.find("POI:") != std::string::npos) {
      bool wrote = false;
      if (keys) {
        std::fputs("\tLD EN, KEYF\n\tLD EN, KEYR\n", out.get());
        wrote = true;
      }
      if (triggers) {
        std::fputs("\tLD EN, TGF\n\tLD EN, TGR\n", out.get());
        wrote = true;
      }
      if (modes) {
        std::fputs("\tLD EN, MODE_EN\n", out.get());
        wrote = true;
      }
      if (wrote) continue;
    }
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    I_KeyEntryMapAction* action = info->FindKeyEntryMapAction(line.substr(0, colon + 1).c_str());
    const char* file = action ? action->GetAction() : nullptr;
    if (!file || !*file) continue;
    C_CUPath sound(file);
    std::fprintf(out.get(), "\n\tPLAYW %s\n", sound.GetFileName().GetString());
    std::fputs("\tEND\n", out.get());
    std::string target = folder + sound.GetFileNameAndExt().str();
    // A sound that cannot be copied beside the generated file is reported through the result.
    if (pfs::FullPath(file) == pfs::FullPath(target)) continue;  // already beside it
    if (!CopyFile(file, target.c_str(), FALSE)) copiesOk = false;
  }
  return copiesOk ? 1 : 0;
}
