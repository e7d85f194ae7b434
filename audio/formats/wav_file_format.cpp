// The factory's trial of the openers and the probes of the type table.
#include "audio/formats/wav_file_format.h"

#include <array>
#include <mutex>
#include <new>

#include "audio/formats/apm_file.h"
#include "audio/formats/rbf_file.h"
#include "audio/formats/src_file.h"

namespace {

// Finds the format class that fits a sound file by making one object per row and letting it try
// the path. Opening walks the rows below, while probing walks a separate order kept with the
// resource type table and yields only a type id or a yes or no. Makers come from the per-row
// overrides or from the type table, and a row without a maker is skipped. A rejected object is
// deleted before the next row is tried; one accepted by Open passes to the caller.
constexpr std::array<S_WavFileOpener, WAV_OPENER_COUNT> kOpeners = {{
    {1, 1, "C_SrcFile"},         {2, 2, "C_WavFile"},          {3, 3, "C_KamFile"},
    {4, 4, "C_KmdFile"},         {5, 7, "C_K784KmdFile"},      {6, 5, "C_NewApmFile"},
    {7, 5, "C_ApmFile"},         {8, 6, "C_MpmFile"},          {9, 8, "C_Pc8File"},
    {10, 21, "C_Lp8File"},       {11, 12, "C_P10File"},        {12, 14, "C_Apm6BitFile"},
    {13, 15, "C_MdmFile"},       {14, 47, "C_Md4File"},        {15, 50, "C_QM4File"},
    {16, 51, "C_MD4SFile"},      {17, 52, "C_QM4SFile"},       {18, 17, "C_Mdm6BitFile"},
    {19, 22, "C_Clp1File"},      {20, 23, "C_Clp2File"},       {21, 16, "C_Clp3File"},
    {22, 18, "C_EamFile"},       {23, 19, "C_EmmFile"},        {24, 20, "C_E2aFile"},
    {25, 24, "C_PamFile"},       {26, 27, "C_MclpFile"},       {27, 28, "C_SbdFile"},
    {28, 29, "C_KlpcFile"},      {29, 30, "C_P16File"},        {30, 48, "C_MdrFile"},
    {31, 43, "C_K720MpmFile"},   {32, 44, "C_K720PcmFile"},    {33, 49, "C_K720PcrFile"},
    {34, 53, "C_Q720Md4File"},   {35, 15, "C_RBFFile"},        {36, 37, "C_EsbFile"},
    {37, 39, "C_S08File"},       {38, 40, "C_S16File"},        {39, 41, "C_SamFile"},
    {40, 42, "C_SmmFile"},       {41, 46, "C_MvclpFile"},
}};

std::mutex& RowMutex() {
  static std::mutex m;
  return m;
}

// Rows 7 and 35 have classes of their own, not their type's opener; the other rows start empty and
// use their type's.
std::array<T_WavFileMaker, WAV_OPENER_COUNT + 1>& RowMakers() {
  // One slot longer than the row count, so that orders 1 to 41 index it directly; slot 0 stays
  // unused.
  static std::array<T_WavFileMaker, WAV_OPENER_COUNT + 1> makers = [] {
    std::array<T_WavFileMaker, WAV_OPENER_COUNT + 1> m{};
    m[WAV_OPENER_ROW_OLD_APM] = &MakeApmFile;
    m[WAV_OPENER_ROW_RBF] = &MakeRbfFile;
    return m;
  }();
  return makers;
}

// The probe of the second type-5 row tries the older APM layout, the class of opener row 7.
T_WavFileMaker ProbeMaker(size_t row, DWORD typeId) {
  const auto& order = GetResourceProbeOrder();
  // Type 5 fills indexes 6 and 7 of the probe order. Index 7 finds a 5 before it and gets row 7's
  // maker; index 6 finds a 7 there and gets the type table's. The two entries must stay adjacent
  // for this test to work.
  if (typeId == 5 && row > 0 && order[row - 1] == 5) return GetWavFileOpenerAt(WAV_OPENER_ROW_OLD_APM);
  return GetResourceTypeOpener(typeId);
}

// Gives null for an object not derived from C_WavFile; callers then fall back to the plain
// I_WavFile calls.
C_WavFile* AsWavFile(I_WavFile* f) { return dynamic_cast<C_WavFile*>(f); }

}  // namespace

const S_WavFileOpener* GetWavFileOpeners() { return kOpeners.data(); }

// A null maker returns a row to its type's opener, but switches off rows 7 and 35, which have no
// such fallback.
bool SetWavFileOpenerAt(int order, T_WavFileMaker maker) {
  if (order < 1 || order > WAV_OPENER_COUNT) return false;
  std::lock_guard<std::mutex> lock(RowMutex());
  RowMakers()[static_cast<size_t>(order)] = maker;
  return true;
}

T_WavFileMaker GetWavFileOpenerAt(int order) {
  if (order < 1 || order > WAV_OPENER_COUNT) return nullptr;
  {
    // The lock ends with this block, so the type table's own lock is never taken while this one is
    // held.
    std::lock_guard<std::mutex> lock(RowMutex());
    if (T_WavFileMaker m = RowMakers()[static_cast<size_t>(order)]) return m;
  }
  // Rows 7 and 35 have classes of their own; only a maker set for them counts.
  if (order == WAV_OPENER_ROW_OLD_APM || order == WAV_OPENER_ROW_RBF) return nullptr;
  // Relies on each order being its position plus one: order 13 reads index 12, which holds type
  // 15.
  return GetResourceTypeOpener(kOpeners[static_cast<size_t>(order - 1)].typeId);
}

bool C_WavFileFormat::RunProbe(size_t row, LPCSTR path) {
  const auto& order = GetResourceProbeOrder();
  const DWORD typeId = order[row];
  T_WavFileMaker maker = ProbeMaker(row, typeId);
  if (!maker) return false;
  bool accepted = false;
  // Declared outside the try block so that the delete below still reaches the object when its
  // probe runs out of memory.
  I_WavFile* file = nullptr;
  try {
    file = maker();
    if (!file) return false;
    bool flag = false;
    C_WavFile* w = AsWavFile(file);
    accepted = w ? w->Probe(path, &flag) : file->Open(path, false, &flag);
    // The two source-file rows differ only by the scrambled flag.
    if (accepted && typeId == SRC_TYPE_PLAIN) accepted = !flag;
    if (accepted && typeId == SRC_TYPE_SCRAMBLED) accepted = flag;
  } catch (const std::bad_alloc&) {
    accepted = false;
  }
  delete file;
  return accepted;
}

DWORD C_WavFileFormat::ProbeType(LPCSTR path) {
  if (!path) return 0;
  const auto& order = GetResourceProbeOrder();
  for (size_t row = 0; row < order.size(); ++row)
    if (RunProbe(row, path)) return order[row];
  return 0;
}

bool C_WavFileFormat::ProbeAsType(DWORD typeId, LPCSTR path) {
  if (!path) return false;
  const auto& order = GetResourceProbeOrder();
  // The first row with this id alone decides. An id absent from the probe order, such as 9, gives
  // false without touching the file.
  for (size_t row = 0; row < order.size(); ++row)
    if (order[row] == typeId) return RunProbe(row, path);
  return false;
}

I_WavFile* C_WavFileFormat::Open(LPCSTR path, int loadFlag, int loadArgument) {
  if (!path) return nullptr;
  for (const S_WavFileOpener& row : kOpeners) {
    T_WavFileMaker maker = GetWavFileOpenerAt(row.order);
    if (!maker) continue;
    I_WavFile* file = nullptr;
    bool ok = false;
    try {
      file = maker();
      if (!file) continue;
      C_WavFile* w = AsWavFile(file);
      if (loadFlag) {
        // A failed load counts as a refusal, so the search goes on with the next format.
        ok = w ? w->OpenAndLoad(path, loadArgument) : (file->Open(path, true, nullptr) && file->Load(loadArgument));
      } else {
        ok = file->Open(path, true, nullptr);
        // OpenAndLoad remembers the path itself; the open-only route has to do it here.
        if (ok && w) w->RememberPath(path);
      }
    } catch (const std::bad_alloc&) {
      ok = false;
    }
    // The caller now owns the object.
    if (ok) return file;
    // Deleting the object also removes a deciphered copy it made.
    delete file;
  }
  return nullptr;
}
