// Resource binaries to objects or assembler text: sections per range, start/end/user-play labels, K744 .ins.
#include "resources/res_bin_file_converter.h"

#include <strings.h>

#include <cstring>
#include <vector>

#include "audio/resource_type.h"
#include "base/cu_path.h"
#include "base/file_helpers.h"
#include "base/module_helpers.h"
#include "base/path_text.h"
#include "project/prj_stat_addr_range.h"
#include "project/prj_stat_res_info.h"

namespace {

// Cuts a resource's .rbf into the sections named by its address ranges and writes them as an
// object or as assembler text, with start, end and user-play labels. ConvertRbfToObject and
// ConvertResourceToAsm decide by file times whether anything has to be written. Both outputs then
// run the same virtual WriteResource on a different writer, and the writer's Finish is called only
// after WriteResource has returned 1. The file is read strictly forward, range after range, and
// m_eof carries its end from one range to the next.
constexpr int kKindSilence = 11;

C_CUString Upper(C_CUString s) {
  s.MakeUpper();
  return s;
}

I_PrjStatResUIDInfo* CommonPart(I_PrjStatResInfo* record) {
  void* p = nullptr;
  if (!record || !record->QueryInfo(kStatInfo, &p)) return nullptr;
  return static_cast<I_PrjStatResUIDInfo*>(p);
}

// Null entries are dropped, so the first, third and last range in the callers mean non-null ones.
// The vector does not own the ranges, and a missing list gives an empty vector.
std::vector<I_PrjStatAddrRange*> RangesOf(I_PrjStatResUIDInfo* info) {
  std::vector<I_PrjStatAddrRange*> out;
  I_CUList<I_PrjStatAddrRange>* list = info ? info->GetAddrRangeList() : nullptr;
  if (!list) return out;
  for (int i = 0; i < list->GetCount(); ++i)
    if (I_PrjStatAddrRange* r = list->GetAt(i)) out.push_back(r);
  return out;
}

}  // namespace

bool IsK720Family(const char* chip) {
  return cu_text::StartsWithNoCase(chip, "K720") || cu_text::StartsWithNoCase(chip, "Q720");
}

// The name keeps its extension, so a.wav and a.mid do not share an output: with folder out and
// extension .rbf they become out/a.wav.rbf and out/a.mid.rbf.
std::string C_ResBinFileConverter::OutputBase(const char* outFolder, const char* name) {
  std::string base = outFolder ? outFolder : "";
  if (!base.empty() && base.back() != '\\' && base.back() != '/') base += '/';
  C_CUPath path(name);
  return base + path.GetFileNameWithExt().GetString();
}

C_CUString C_ResBinFileConverter::GetSymbolName(const char* path) {
  C_CUPath p(path);
  C_CUString s;
  s.Format("_%s", p.GetFileNameWithExt().GetString());
  return s;
}

C_CUString C_ResBinFileConverter::GetEndSymbolName(const char* path) {
  C_CUPath p(path);
  C_CUString s;
  s.Format("_END_%s", p.GetFileNameWithExt().GetString());
  return s;
}

// Repeats the SetSectionName calls of WriteResource in the same order and with the same choice of
// range. A change to the label placement there has to be made here as well.
void C_ResBinFileConverter::PublishResourceSymbol(I_PrjStatResInfo* record, const char* chip) {
  if (!record) return;
  std::vector<I_PrjStatAddrRange*> ranges = RangesOf(CommonPart(record));
  if (ranges.empty()) return;
  // The same steps as WriteResource's, without the writing.
  const C_CUString sym = Upper(GetSymbolName(record->GetName()));
  const C_CUString endSym = Upper(GetEndSymbolName(record->GetName()));
  const bool k720 = IsK720Family(chip);
  const int userOffset = k720 ? 3 : 6;
  C_CUString userLabel;
  userLabel.Format("%s_@USERPLAY", sym.GetString());
  const size_t count = ranges.size();
  // -1 means nothing is pending, because 0 is a real offset: a first range of exactly 6 bytes
  // leaves 6 - 6 = 0.
  int pendingOffset = -1;
  for (size_t i = 1; i <= count; ++i) {
    I_PrjStatAddrRange* range = ranges[i - 1];
    if (i == 3 && pendingOffset >= 0) {
      range->SetSectionName(userLabel.GetString());
      pendingOffset = -1;
    }
    if (i == 1) {
      range->SetSectionName(sym.GetString());
      const int size = GetRangeSize(range);
      if (size > userOffset)
        range->SetSectionName(userLabel.GetString());
      else
        pendingOffset = userOffset - size;
    }
    if (i == count && !k720) range->SetSectionName(endSym.GetString());
  }
  if (pendingOffset >= 0) ranges.front()->SetSectionName(userLabel.GetString());
  if (k720) ranges.back()->SetSectionName(endSym.GetString());
}

// The end is inclusive: 0x100 to 0x1FF gives 256, and an end one below the start gives 0. Only the
// second number of each end counts; the first is ignored.
int C_ResBinFileConverter::GetRangeSize(I_PrjStatAddrRange* range) {
  int sb = 0, sa = 0, eb = 0, ea = 0;
  range->GetStart(&sb, &sa);
  range->GetEnd(&eb, &ea);
  return ea - sa + 1;
}

// Each address stands for two bytes of the file: 0 to 99 is 100 addresses and 200 bytes.
int C_ResBinFileConverterK720::GetRangeSize(I_PrjStatAddrRange* range) {
  return 2 * C_ResBinFileConverter::GetRangeSize(range);
}

// Reads on from where the file stands, so calls must follow the order of the ranges. A file that
// ends early is no error: with 10 bytes left and a range of 16, the writer gets a read count of
// 10, a full size of 16 and a buffer whose last 6 bytes are zero. A negative size or a read error
// returns 0.
int C_ResBinFileConverter::ReadRange(FILE* file, C_ConvertToFile* writer, int size) {
  if (size < 0) return 0;
  std::vector<uint8_t> buffer(static_cast<size_t>(size));
  size_t got = 0;
  if (!m_eof && size > 0) {
    got = std::fread(buffer.data(), 1, buffer.size(), file);
    if (got < buffer.size()) {
      if (std::ferror(file)) return 0;
      // From here on, later ranges skip fread and pass a read count of 0 with their full size.
      m_eof = true;
    }
  }
  return writer->WriteData(buffer.data(), got, buffer.size());
}

int C_ResBinFileConverter::WriteRangeLabelFirst(FILE* file, C_ConvertToFile* writer, I_PrjStatAddrRange* range,
                                                const char* label) {
  if (label && *label && !writer->AddLabel(label)) return 0;
  return ReadRange(file, writer, GetRangeSize(range));
}

// The bytes go first, so the label lands behind the range's last byte, as an end label must.
int C_ResBinFileConverter::WriteRangeLabelLast(FILE* file, C_ConvertToFile* writer, I_PrjStatAddrRange* range,
                                               const char* label) {
  if (!ReadRange(file, writer, GetRangeSize(range))) return 0;
  if (label && *label && !writer->AddLabel(label)) return 0;
  return 1;
}

// Writes no bytes. WriteResource follows it with WriteSectionData for the same range and a null
// label, so the start label is written only once.
int C_ResBinFileConverter::OpenSectionWithLabel(C_ConvertToFile* writer, I_PrjStatAddrRange* range,
                                                const char* label) {
  if (!writer->AddSection(Upper(C_CUString(range->GetName())).GetString())) return 0;
  range->SetSectionName(label);
  return writer->AddLabel(label);
}

int C_ResBinFileConverter::WriteSectionData(FILE* file, C_ConvertToFile* writer, I_PrjStatAddrRange* range,
                                            const char* label) {
  if (!writer->AddSection(Upper(C_CUString(range->GetName())).GetString())) return 0;
  return WriteRangeLabelFirst(file, writer, range, label);
}

int C_ResBinFileConverter::WriteSectionDataEnd(FILE* file, C_ConvertToFile* writer, I_PrjStatAddrRange* range,
                                               const char* label) {
  if (!writer->AddSection(Upper(C_CUString(range->GetName())).GetString())) return 0;
  if (label && *label) range->SetSectionName(label);
  return WriteRangeLabelLast(file, writer, range, label);
}

// A record whose list holds no ranges returns 1 without even a chip header. Section names already
// set on the ranges stay there when a later step fails.
int C_ResBinFileConverter::WriteResource(I_PrjStatResInfo* record, FILE* file, C_ConvertToFile* writer,
                                         const char* chip) {
  if (!file || !writer || !record) return 0;
  I_PrjStatResUIDInfo* info = CommonPart(record);
  if (!info || !info->GetAddrRangeList()) return 0;
  std::vector<I_PrjStatAddrRange*> ranges = RangesOf(info);
  if (ranges.empty()) return 1;
  // One converter can write several resources, so the mark left by the previous file must go, or
  // the next resource would be written without its bytes.
  m_eof = false;
  if (!writer->WriteChipHeader(chip)) return 0;
  C_CUString sym = Upper(GetSymbolName(record->GetName()));
  C_CUString endSym = Upper(GetEndSymbolName(record->GetName()));
  if (!writer->AddPublic(sym.GetString()) || !writer->AddPublic(endSym.GetString())) return 0;
  const bool k720 = IsK720Family(chip);
  int userOffset = k720 ? 3 : 6;
  C_CUString userLabel;
  userLabel.Format("%s_@USERPLAY", sym.GetString());
  C_CUString startLabel = sym;
  C_CUString endLabel = endSym;
  const size_t count = ranges.size();
  int pendingOffset = -1;  // user-play offset still to place when the first range was too short
  for (size_t i = 1; i <= count; ++i) {
    I_PrjStatAddrRange* range = ranges[i - 1];
    // A first range of 4 bytes leaves 6 - 4 = 2, so the label belongs 2 bytes into the second
    // range. That section is current only until the third one opens, so the label has to be placed
    // before anything else in this round.
    if (i == 3 && pendingOffset >= 0) {
      // The second range's section is still current.
      range->SetSectionName(userLabel.GetString());
      writer->AddLabelAt(userLabel.GetString(), static_cast<uint32_t>(pendingOffset));
      pendingOffset = -1;
    }
    if (i == 1) {
      if (!OpenSectionWithLabel(writer, range, startLabel.GetString())) return 0;
      startLabel.Clear();
      int size = GetRangeSize(range);
      // The label needs a first range longer than the offset: with an offset of 6, a range of 10
      // bytes takes it at once, while one of 6 bytes passes it on.
      if (size > userOffset) {
        range->SetSectionName(userLabel.GetString());
        if (!writer->AddLabelAt(userLabel.GetString(), static_cast<uint32_t>(userOffset))) return 0;
      } else {
        pendingOffset = userOffset - size;
      }
    }
    if (i < count) {
      if (!WriteSectionData(file, writer, range, nullptr)) return 0;
    } else {
      if (!WriteSectionDataEnd(file, writer, range, k720 ? nullptr : endLabel.GetString())) return 0;
      endLabel.Clear();
    }
  }
  // With two ranges the loop ends before i == 3. The second range's section is still current, so
  // the label can be placed now.
  if (pendingOffset >= 0) {
    ranges.front()->SetSectionName(userLabel.GetString());
    writer->AddLabelAt(userLabel.GetString(), static_cast<uint32_t>(pendingOffset));
  }
  // K720 sizes are in bytes but the label offset counts two-byte addresses, so the total is
  // halved: ranges of 200 and 100 bytes give 150.
  if (k720) {
    int sum = 0;
    for (I_PrjStatAddrRange* r : ranges) sum += GetRangeSize(r);
    ranges.back()->SetSectionName(endSym.GetString());
    if (!writer->AddLabelAt(endSym.GetString(), static_cast<uint32_t>(sum / 2))) return 0;
  }
  return 1;
}

// The seek has to come before the base call, because the base method does not rewind and reads on
// from the current position.
int C_ResBinFileConverterK720::WriteResource(I_PrjStatResInfo* record, FILE* file, C_ConvertToFile* writer,
                                             const char* chip) {
  if (record && file) {
    int kind = record->GetType();
    // Sounds carry a 6-byte header the chip does not store.
    if (kind == kKindSilence || GetResourceCategory(static_cast<DWORD>(kind)) == RES_CAT_SOUND)
      std::fseek(file, 6, SEEK_SET);
  }
  return C_ResBinFileConverter::WriteResource(record, file, writer, chip);
}

int C_ResBinFileConverter::WriteObjectFromRbfFile(I_PrjStatResInfo* record, const char* rbf, const char* obj,
                                                  const char* chip) {
  FILE* fp = rbf ? std::fopen(rbf, "rb") : nullptr;
  if (!fp) return 0;
  C_ConvertToObjFile writer(obj, 0);
  int r = WriteResource(record, fp, &writer, chip);
  std::fclose(fp);
  // The object appears only for a complete resource, so a failed write never leaves an object newer
  // than its .rbf for the next build to take as up to date.
  if (r == 1) r = writer.Finish();
  return r;
}

int C_ResBinFileConverter::WriteAsmFromRbf(I_PrjStatResInfo* record, const char* rbf, const char* out,
                                           const char* chip) {
  FILE* fp = rbf ? std::fopen(rbf, "rb") : nullptr;
  if (!fp) return 0;
  C_ConvertToAsmFile writer(out);
  int r = WriteResource(record, fp, &writer, chip);
  std::fclose(fp);
  if (r == 1) r = writer.Finish();
  return r;
}

// Makes no .rbf itself. An object not older than its source is kept and only the section names are
// set again; otherwise the .rbf must exist and must not be older than the source, or the result is
// 0.
int C_ResBinFileConverter::ConvertRbfToObject(I_PrjStatResInfo* record, const char* outFolder, const char* rbfExt,
                                              const char* objExt, const char* chip) {
  if (!record || !rbfExt || !objExt) return 0;
  std::string base = OutputBase(outFolder, record->GetName());
  std::string rbf = base + rbfExt, obj = base + objExt;
  const char* src = record->GetName();
  // A missing source never counts as up to date unless its object is there.
  if (FileExists(obj.c_str()) && !IsFileNewer(src, obj.c_str())) {
    PublishResourceSymbol(record, chip);
    return 1;
  }
  if (IsFileNewer(src, rbf.c_str()) || !FileExists(rbf.c_str())) return 0;
  return WriteObjectFromRbfFile(record, rbf.c_str(), obj.c_str(), chip);
}

// A silence is judged by its .rbf and object alone, never by the time of a source file. Without a
// newer .rbf, an existing object is kept and its section names are set again.
int C_ResBinFileConverterK720::ConvertRbfToObject(I_PrjStatResInfo* record, const char* outFolder,
                                                  const char* rbfExt, const char* objExt, const char* chip) {
  if (!record || record->GetType() != kKindSilence)
    return C_ResBinFileConverter::ConvertRbfToObject(record, outFolder, rbfExt, objExt, chip);
  if (!rbfExt || !objExt) return 0;
  std::string base = OutputBase(outFolder, record->GetName());
  std::string rbf = base + rbfExt, obj = base + objExt;
  if (IsFileNewer(rbf.c_str(), obj.c_str())) return WriteObjectFromRbfFile(record, rbf.c_str(), obj.c_str(), chip);
  if (!FileExists(obj.c_str())) return 0;
  PublishResourceSymbol(record, chip);
  return 1;
}

// The check file is looked at first: if it is not older than the source, nothing else is examined.
// A result of 1 can therefore mean that no text was written in this call.
int C_ResBinFileConverter::ConvertResourceToAsm(I_PrjStatResInfo* record, const char* outFolder, const char* rbfExt,
                                                const char* outExt, const char* checkExt, const char* chip) {
  if (!record || !rbfExt || !outExt || !checkExt) return 0;
  std::string base = OutputBase(outFolder, record->GetName());
  std::string rbf = base + rbfExt, out = base + outExt, check = base + checkExt;
  const char* src = record->GetName();
  if (FileExists(check.c_str()) && !IsFileNewer(src, check.c_str())) return 1;
  if (IsFileNewer(src, rbf.c_str()) || !FileExists(rbf.c_str())) return 0;
  if (IsFileNewer(rbf.c_str(), out.c_str())) return WriteAsmFromRbf(record, rbf.c_str(), out.c_str(), chip);
  return 1;
}

// Stops at the first failure: earlier outputs stay and later resources are not tried. An empty
// list succeeds, a missing one does not.
int C_ResBinFileConverter::ConvertAllToAsm(I_ModuleStatInfoMgr* mgr, const char* outFolder, const char* rbfExt,
                                           const char* outExt, const char* checkExt, const char* chip) {
  I_PrjStatResInfoList* list = mgr ? mgr->GetResInfoList() : nullptr;
  if (!list) return 0;
  for (int i = 0; i < list->GetCount(); ++i)
    if (!ConvertResourceToAsm(list->GetAt(i), outFolder, rbfExt, outExt, checkExt, chip)) return 0;
  return 1;
}

int C_ResBinFileConverter::ConvertAllResources(I_ModuleStatInfoMgr* mgr, const char* outFolder, const char* rbfExt,
                                               const char* objExt, const char* chip) {
  I_PrjStatResInfoList* list = mgr ? mgr->GetResInfoList() : nullptr;
  if (!list) return 0;
  for (int i = 0; i < list->GetCount(); ++i)
    if (!ConvertRbfToObject(list->GetAt(i), outFolder, rbfExt, objExt, chip)) return 0;
  return 1;
}

int C_ResBinFileConverter::WriteObjectFromRbf(const char* resPath, const char* rbf, const char* obj) {
  C_PrjStatResInfo record(resPath, nullptr);
  int length = GetFileLength(rbf);
  if (length < 0) return 0;
  // The inclusive end makes GetRangeSize return the file length: 100 bytes become 0 to 99.
  record.AddAddrRange("AUDIO_DATA", 0, 0, 0, length - 1);
  return WriteObjectFromRbfFile(&record, rbf, obj, "K744");
}

// The info object's code lives in the loaded module, so it is released before the module is freed.
C_InsInfoAgent::~C_InsInfoAgent() {
  if (m_info) m_info->Release();
  if (m_module) FreeLibrary(m_module);
}

// The module is loaded once and kept, while a failed load is tried again on the next call. After a
// failed call m_kind and m_chip can still hold the previous file's values, so the result must be
// looked at first, as GetSymbolName does.
int C_InsInfoAgent::LoadInsInfo(const char* path) {
  if (!m_module) {
    C_CUString modulePath = GetModuleDirectory(1);
    modulePath.str() += "CIns744x.dll";
    m_module = LoadLibraryWithMessage(modulePath.GetString(), "Resource Locator", m_host, 1);
    if (!m_module) return 0;
    m_get = reinterpret_cast<T_GetInsInfo>(GetProcAddressWithMessage(m_module, "GetInsInfo", "Resource Locator", m_host, 1));
  }
  if (!m_get) return 0;
  if (m_info) {
    m_info->Release();
    m_info = nullptr;
  }
  m_path = path ? path : "";
  I_InsInfo* info = nullptr;
  if (m_get(m_path.c_str(), &info) && info) {
    char chip[kInsTextBufferSize] = {};
    info->GetChipName(chip, sizeof chip);
    chip[sizeof chip - 1] = 0;
    m_chip = chip;
    m_value = info->GetValue();
    m_kind = info->GetKind();
    m_info = info;
    return 1;
  }
  if (info) info->Release();
  return 0;
}

// Appends without clearing the list, and names read before a failure stay in it. WriteResource
// therefore empties the list before it collects the equate lines.
bool C_InsInfoAgent::CollectPublicNames(C_CUStringList& list) {
  if (!m_info) return false;
  int n = m_info->GetNameCount(1, 1);
  for (int i = 0; i < n; ++i) {
    char buffer[kInsTextBufferSize] = {};
    if (!m_info->GetName(i, buffer, 1, 1)) return false;
    buffer[sizeof buffer - 1] = 0;
    list.Add(buffer);
  }
  return true;
}

bool C_InsInfoAgent::CollectEquateLines(C_CUStringList& list) {
  if (!m_info) return false;
  int n = m_info->GetNameCount(0, 1);
  for (int i = 0; i < n; ++i) {
    char buffer[kInsTextBufferSize] = {};
    if (!m_info->GetEquateLine(i, 0, 1, buffer)) return false;
    buffer[sizeof buffer - 1] = 0;
    list.Add(buffer);
  }
  return true;
}

// An .ins name ends in _WTB for a wave table and in _EVP otherwise, also when the file could not
// be loaded. The agent lives only for this call, so the module is loaded and freed each time.
C_CUString C_ResBinFileConverterK744::GetSymbolName(const char* path) {
  if (!path || !cu_text::EndsWithNoCase(path, ".ins")) return C_ResBinFileConverter::GetSymbolName(path);
  C_InsInfoAgent agent(m_host);
  bool waveTable = agent.LoadInsInfo(path) && agent.IsWaveTable();
  C_CUPath p(path);
  C_CUString s;
  s.Format("_%s%s", p.GetFileName().GetString(), waveTable ? "_WTB" : "_EVP");
  return s;
}

// The chip argument is ignored and the header is written for 65816. For an .ins file the sections
// come from the instrument's blocks; the record's range list must exist, but its ranges are not
// used.
int C_ResBinFileConverterK744::WriteResource(I_PrjStatResInfo* record, FILE* file, C_ConvertToFile* writer,
                                             const char*) {
  if (!record || !cu_text::EndsWithNoCase(record->GetName(), ".ins"))
    return C_ResBinFileConverter::WriteResource(record, file, writer, "65816");
  if (!file || !writer) return 0;
  I_PrjStatResUIDInfo* info = CommonPart(record);
  if (!info || !info->GetAddrRangeList()) return 0;
  C_InsInfoAgent agent(m_host);
  if (!agent.LoadInsInfo(record->GetName())) return 0;
  if (!cu_text::StartsWithNoCase(agent.GetChipName(), "K744")) return 0;
  m_eof = false;
  if (!writer->WriteChipHeader("65816")) return 0;
  C_CUStringList names;
  if (!agent.CollectPublicNames(names)) return 0;
  for (int i = 0; i < names.GetCount(); ++i)
    if (!writer->AddPublic(names.GetAt(i))) return 0;
  names.RemoveAll();
  if (!agent.CollectEquateLines(names)) return 0;
  for (int i = 0; i < names.GetCount(); ++i)
    if (!writer->AddLine(names.GetAt(i))) return 0;
  I_InsInfo* ins = agent.Info();
  // Blocks take their bytes from the file in turn. One that is neither code nor audio is skipped
  // without reading, so the next block starts where the last written one ended.
  for (int i = 0; i < ins->GetBlockCount(); ++i) {
    char label[kInsTextBufferSize] = {};
    int value = 0, size = 0;
    int kind = ins->GetBlock(i, label, &value, &size);
    label[sizeof label - 1] = 0;
    const char* section = ins->IsCodeBlock(kind) ? "CODE" : ins->IsAudioBlock(kind) ? "AUDIO_DATA" : nullptr;
    if (!section) continue;
    C_PrjStatAddrRange range(section, 0, 0, 0, size - 1);
    if (!WriteSectionData(file, writer, &range, label)) return 0;
  }
  return 1;
}
