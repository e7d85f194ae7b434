// The resource type-name table.
#include "reseditor/res_type_names.h"

#include "base/mb_text.h"

namespace {

// Maps the type names used in the editor's settings to numeric type codes through one constant
// table. The codes are neither consecutive nor sorted, as LP8 with 21 stands between 8 and 9, so a
// position in the table is not a code. Both functions read this table, one handing it out whole
// and the other searching it from the front.
constexpr S_ResTypeName kNames[] = {
    {"eRES_TYPE_SRC", 1},        {"eRES_TYPE_WAV", 2},         {"eRES_TYPE_KAM", 3},
    {"eRES_TYPE_KMD", 4},        {"eRES_TYPE_APM", 5},         {"eRES_TYPE_MPM", 6},
    {"eRES_TYPE_KM5", 7},        {"eRES_TYPE_PC8", 8},         {"eRES_TYPE_LP8", 21},
    {"eRES_TYPE_MID", 9},        {"eRES_TYPE_INS", 10},        {"eRES_TYPE_SIL", 11},
    {"eRES_TYPE_P10", 12},       {"eRES_TYPE_EN_SRC", 13},     {"eRES_TYPE_AP6", 14},
    {"eRES_TYPE_MDM", 15},       {"eRES_TYPE_CELP1", 22},      {"eRES_TYPE_CELP2", 23},
    {"eRES_TYPE_CELP3", 16},     {"eRES_TYPE_MD6", 17},        {"eRES_TYPE_EAM", 18},
    {"eRES_TYPE_EMM", 19},       {"eRES_TYPE_E2A", 20},        {"eRES_TYPE_PAM", 24},
    {"eRES_TYPE_KTI", 25},       {"eRES_TYPE_KTD", 26},        {"eRES_TYPE_MCELP", 27},
    {"eRES_TYPE_SBD", 28},       {"eRES_TYPE_KLP", 29},        {"eRES_TYPE_P16", 30},
    {"eRES_TYPE_MP3", 31},       {"eRES_TYPE_ESB", 37},        {"eRES_TYPE_KAX", 38},
    {"eRES_TYPE_S08", 39},       {"eRES_TYPE_S16", 40},        {"eRES_TYPE_SAM", 41},
    {"eRES_TYPE_SMM", 42},       {"eRES_TYPE_720_MPM", 43},    {"eRES_TYPE_720_PCM", 44},
    {"eRES_TYPE_EVO", 45},       {"eRES_TYPE_MVCELP", 46},     {"eRES_TYPE_MD4", 47},
    {"eRES_TYPE_MDR", 48},       {"eRES_TYPE_720_PCR", 49},    {"eRES_TYPE_QM4", 50},
    {"eRES_TYPE_MD4S", 51},      {"eRES_TYPE_QM4S", 52},       {"eRES_TYPE_720_MD4", 53},
    {"eRES_TYPE_XMDM", 54},      {"eRES_TYPE_XMD4", 55},       {"eRES_TYPE_720_QM4", 56},
    {"eRES_TYPE_Q720H_PCM", 57}, {"eRES_TYPE_Q720H_PCR", 58},  {"eRES_TYPE_720_EVO", 59},
    {"eRES_TYPE_LFM", 129},      {"eRES_TYPE_BMP", 130},       {"eRES_TYPE_BIN", 161},
};

}  // namespace

const S_ResTypeName* GetResTypeNames(int* count) {
  // The count comes from the array itself, so a new row needs no second edit here. A caller that
  // wants just the table may pass null.
  if (count) *count = static_cast<int>(sizeof kNames / sizeof kNames[0]);
  return kNames;
}

int32_t LookUpResourceType(const char* name) {
  // Null gives the same 0 as an unknown name. This works as "not found" because no row uses code
  // 0.
  if (!name) return 0;
  // A linear search in which case does not matter: "eres_type_wav" gives 2.
  for (const S_ResTypeName& n : kNames)
    if (cu_mb::CompareNoCase(n.name, name) == 0) return n.code;
  return 0;
}
