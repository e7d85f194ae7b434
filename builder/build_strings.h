// String-table ids of Build720 and the fixed texts its messages use more than once.
#pragma once

#include "platform/core/wintypes.h"

constexpr UINT IDS_BUILD_ERROR_CAPTION = 10003;    // "Error: "
constexpr UINT IDS_BUILD_FILE_MISSING = 10008;     // "File [%s] does not exist."
constexpr UINT IDS_BUILD_CHIP_UNSUPPORTED = 10010;  // "Chip item [%s] is not supported."
constexpr UINT IDS_BUILD_NO_LINKED_NAME = 10013;   // "Linked file name is not assigned."
constexpr UINT IDS_BUILD_ASSEMBLING = 10018;       // "Assembling %s ..."
constexpr UINT IDS_BUILD_LINKING = 10019;          // "Linking %s ..."
constexpr UINT IDS_BUILD_SUMMARY = 10021;          // "%s - %d error(s), %d warning(s)"
constexpr UINT IDS_BUILD_NOT_GENERATED = 10041;    // "%s: can't be generated!"
constexpr UINT IDS_BUILD_NO_FILES = 10042;         // "No file(s) in '%s' folder."
constexpr UINT IDS_BUILD_USE_RELEASE = 10043;
constexpr UINT IDS_BUILD_TOO_MANY_WARNINGS = 10044;
constexpr UINT IDS_BUILD_TOO_MANY_ERRORS = 10045;
constexpr UINT IDS_BUILD_FUTURE_SOURCE = 10046;
constexpr UINT IDS_BUILD_FUTURE_OUTPUT = 10047;
constexpr UINT IDS_BUILD_SYNTH_LIB_VERSION = 10048;  // "Synthesis library '%s' version is %s.%s.%s."
constexpr UINT IDS_BUILD_PACKING = 10049;            // "Packing %s ..."

constexpr const char kBuilderCaption[] = "Builder";
constexpr const char kMaskOptionCaption[] = "Mask Option";
constexpr const char kBuildCanceled[] = "Build process canceled by user.";
constexpr const char kCompileCanceled[] = "Compile process canceled by user.";
constexpr const char kDefaultConfiguration[] = "Code_Release";
