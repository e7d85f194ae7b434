// Generated-file key-entry post-processing: enable declarations, enable loads and the sound played
// after a mapped label, with the sound file copied beside the generated file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/cu_path.h"
#include "base/encrypt_new_pc1.h"
#include "platform/fs/durable_write.h"
#include "platform/fs/fs.h"
#include "project/kestrul_info_mgr.h"
#include "wizard/model/template_text_io.h"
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
  // A failed expansion writes no file, so there is nothing of this run to post-process.
  if (!result || !withKeyActions || !Info() || Info()->GetKeyEntryMapActionList()->GetCount() == 0) return result;
  int post = ApplyKeyEntryActions(outputPath);
  return post ? result : 0;
}

namespace {

// Copies the lines of in to out with the enable, load and play lines inserted; false when an action
// file could not be copied beside the generated file.
bool InsertKeyEntryLines(FILE* in, FILE* out, I_KestrulInfoMgr2* info, const std::string& folder) {
  int inputs = info->GetKeyMatrixInputPinNum(), outputs = info->GetKeyMatrixOutputPinNum();
  int modes = info->GetModePinNum(), triggers = info->GetDirectTriggerNum();
  int keys = inputs && outputs ? inputs * outputs : 0;
  bool copiesOk = true;
  char buffer[2048];
  while (std::fgets(buffer, sizeof buffer, in)) {
    std::fputs(buffer, out);
    std::string line(buffer);
    // A last line without its line end gets one before any line put behind it, so the inserted
    // lines never run on from it.
    bool ended = !line.empty() && line.back() == '\n';
    auto endLine = [&] {
      if (!ended && std::feof(in)) std::fputc('\n', out);
      ended = true;
    };
    if (line.find("[Declaration]") != std::string::npos) {
      bool wrote = false;
      if (keys || triggers || modes) endLine();
      if (keys) {
        if (keys == 1) {
          std::fputs("ENABLE KEYF = {KEY1F}\n", out);
          std::fputs("ENABLE KEYR = {KEY1R}\n", out);
        } else {
          std::fprintf(out, "ENABLE KEYF = {KEY1F~KEY%dF}\n", keys);
          std::fprintf(out, "ENABLE KEYR = {KEY1R~KEY%dR}\n", keys);
        }
        wrote = true;
      }
      if (triggers) {
        if (triggers == 1) {
          std::fputs("ENABLE TGF = {TG1F}\n", out);
          std::fputs("ENABLE TGR = {TG1R}\n", out);
        } else {
          std::fprintf(out, "ENABLE TGF = {TG1F~TG%dF}\n", triggers);
          std::fprintf(out, "ENABLE TGR = {TG1R~TG%dR}\n", triggers);
        }
        wrote = true;
      }
      if (modes) {
        if (modes == 1)
          std::fputs("ENABLE MODE_EN = {MODE1}\n", out);
        else
          std::fprintf(out, "ENABLE MODE_EN = {MODE1~MODE%d}\n", modes);
        wrote = true;
      }
      if (wrote) continue;
    }
    if (line.find("POI:") != std::string::npos) {
      bool wrote = false;
      if (keys || triggers || modes) endLine();
      if (keys) {
        std::fputs("\tLD EN, KEYF\n\tLD EN, KEYR\n", out);
        wrote = true;
      }
      if (triggers) {
        std::fputs("\tLD EN, TGF\n\tLD EN, TGR\n", out);
        wrote = true;
      }
      if (modes) {
        std::fputs("\tLD EN, MODE_EN\n", out);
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
    endLine();
    std::fprintf(out, "\n\tPLAYW %s\n", sound.GetFileName().GetString());
    std::fputs("\tEND\n", out);
    std::string target = folder + sound.GetFileNameAndExt().str();
    // A sound that cannot be copied beside the generated file is reported through the result.
    if (pfs::FullPath(file) == pfs::FullPath(target)) continue;  // already beside it
    if (!CopyFile(file, target.c_str(), FALSE)) copiesOk = false;
  }
  return copiesOk;
}

}  // namespace

int C_TFTemplateGenerator::ApplyKeyEntryActions(const char* outputPath) {
  I_KestrulInfoMgr2* info = Info();
  if (!info || !outputPath) return 0;
  C_CUPath outPath(outputPath);
  std::string folder = outPath.GetFolder().str();
  C_EncryptNewPC1 cipher;
  if (cipher.IsEncryptedFile(outputPath, nullptr, nullptr)) {
    // An enciphered output is worked on in memory and enciphered again under the same phrase.
    std::string plain;
    if (cipher.DecryptToMemory(outputPath, TemplatePassPhrase().c_str(), plain) != kEncOk) return 0;
    plain = template_text::FromDiskText(plain);
    FilePtr in(plain.empty() ? std::fopen("/dev/null", "r") : fmemopen(plain.data(), plain.size(), "r"));
    if (!in) return 0;
    char* text = nullptr;
    size_t size = 0;
    FILE* mem = open_memstream(&text, &size);
    if (!mem) return 0;
    bool copies = InsertKeyEntryLines(in.get(), mem, info, folder);
    std::fclose(mem);
    std::string disk = template_text::ToDiskText(text ? text : "", size);
    std::free(text);
    template_text::C_MemoryFile memory;
    if (!memory.Write(disk)) return 0;
    C_EncryptNewPC1 writer;
    if (writer.EncryptFile(memory.Path().c_str(), outputPath, TemplatePassPhrase().c_str(), nullptr) != kEncOk) return 0;
    return copies ? 1 : 0;
  }
  // The generated file is read whole and written back at once (never half written).
  std::string text;
  if (!pfs::ReadTextFile(outputPath, text)) return 0;
  FilePtr in(text.empty() ? std::fopen("/dev/null", "r") : fmemopen(text.data(), text.size(), "r"));
  if (!in) return 0;
  char* result = nullptr;
  size_t size = 0;
  FILE* mem = open_memstream(&result, &size);
  if (!mem) return 0;
  bool copies = InsertKeyEntryLines(in.get(), mem, info, folder);
  std::fclose(mem);
  std::string processed(result ? result : "", size);
  std::free(result);
  if (!pfs::WriteTextFileAtomic(outputPath, processed, pfs::Durability::Regenerable)) return 0;
  return copies ? 1 : 0;
}
