// The string table of Build720.
#include "builder/build_strings.h"

#include "base/messages.h"
#include "platform/module/resources.h"

namespace {

// Maps message ids to their English texts, which become available through the registrar object
// below rather than through a call in this file. Texts with placeholders are printf-style
// patterns, so the number, order and types of the placeholders must match what the code that
// formats them passes. For example IDS_BUILD_SUMMARY needs a string and then two integers, giving
// "main - 0 error(s), 2 warning(s)".
const sys::StringEntry kStrings[] = {
    {IDS_CU_ERROR_PREFIX, "Error: "},
    {IDS_CU_WARNING_PREFIX, "Warning: "},
    {IDS_CU_DIR_NOT_EXIST, "Directory [%s] does not exist."},
    {IDS_CU_FILE_NOT_EXIST, "File [%s] does not exist."},
    {IDS_CU_MAKE_DIR_FAILED, "Fail to make directory [%s]."},
    {IDS_BUILD_ERROR_CAPTION, "Error: "},
    {IDS_BUILD_FILE_MISSING, "File [%s] does not exist."},
    {IDS_BUILD_CHIP_UNSUPPORTED, "Chip item [%s] is not supported."},
    {IDS_BUILD_NO_LINKED_NAME, "Linked file name is not assigned."},
    {IDS_BUILD_ASSEMBLING, "Assembling %s ..."},
    {IDS_BUILD_LINKING, "Linking %s ..."},
    {IDS_BUILD_SUMMARY, "%s - %d error(s), %d warning(s)"},
    {IDS_BUILD_NOT_GENERATED, "%s: can't be generated!"},
    {IDS_BUILD_NO_FILES, "No file(s) in '%s' folder."},
    {IDS_BUILD_USE_RELEASE,
     "Please use 'Code_Release' target type in project options and build to generate 'request form'."},
    {IDS_BUILD_TOO_MANY_WARNINGS, "Error: Too Many Warning(s). (Exceed %d Warning(s))"},
    {IDS_BUILD_TOO_MANY_ERRORS, "Error: Too Many Error(s). (Exceed %d Error(s))"},
    {IDS_BUILD_FUTURE_SOURCE,
     "File time of source file %s is over system time!\nAdjust source file time for normal operation?"},
    {IDS_BUILD_FUTURE_OUTPUT, "File time of file %s is over system time. Deleted for normal operation."},
    {IDS_BUILD_SYNTH_LIB_VERSION, "Synthesis library '%s' version is %s.%s.%s."},
    {IDS_BUILD_PACKING, "Packing %s ..."},
};

// Constructed during static initialisation, with no explicit call. Nothing refers to it by name,
// so it takes effect only when this object file is part of the link.
sys::ResourceRegistrar gRegistrar(kStrings);

}  // namespace

// Referenced by the builder so the linker keeps this table.
void BuildRegisterStrings() {}
