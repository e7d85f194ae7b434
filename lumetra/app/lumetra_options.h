// The editor's command line: option table, argument checks, the usage table and the parse into option values.
#pragma once

#include <string>
#include <vector>

// Import modes of the batch run.
enum ImportMode { NORMAL = 0, SCALE = 1, REPEAT = 2 };

// Argument states an argument check returns.
enum T_LMTArgStatus { LMT_ARG_NONE = 0, LMT_ARG_OK = 1, LMT_ARG_IGNORE = 2, LMT_ARG_ILLEGAL = 3 };

// An argument check: the candidate argument (null when there is none) and whether to report errors.
typedef int (*T_LMTArgCheck)(const char* arg, bool report);

int CheckChipItemArg(const char* arg, bool report);
int CheckImportWaveArg(const char* arg, bool report);
int CheckTargetArg(const char* arg, bool report);
int CheckModeArg(const char* arg, bool report);
int CheckOutputArg(const char* arg, bool report);

// Option indexes of the table.
enum T_LMTOptionIndex {
  LMT_OPT_UNKNOWN = 0,
  LMT_OPT_CHIPITEM,
  LMT_OPT_IMPORT,
  LMT_OPT_TARGET,
  LMT_OPT_MODE,
  LMT_OPT_HELP,
  LMT_OPT_OUTPUT,
  LMT_OPT_VERSION
};

struct S_LMTOptionRow {
  int index;
  int kind;
  const char* shortName;
  const char* longName;
  T_LMTArgCheck check;  // null: the option takes no argument
  const char* help;
};

// The rows in usage order; the first is the catch-all for unknown options.
const std::vector<S_LMTOptionRow>& LumetraOptionTable();

#define LMT_USAGE_HEADER "\n\nUsage :"

// Lays out tab-separated help texts as columns for a line width: the last column takes at least
// lastMinPercent of the width, or moves to lines of its own taking at most lastOwnLinePercent.
std::string FormatUsage(const std::vector<std::string>& helps, int width = 80, int lastMinPercent = 50,
                        int lastOwnLinePercent = 75);
// The editor's usage table.
std::string LumetraUsageTable();
// What help prints: "\n\nUsage :", the synopsis, the usage table and the exit codes.
std::string LumetraUsageText();
// "Lumetra Version X" from the program's ini file, as the about box shows it.
std::string LumetraVersionText();
// The same from a given ini file.
std::string LumetraVersionTextOf(const std::string& ini);

// "-o -": the result is a .wio file written through a temporary file, which standard output cannot take.
#define LMT_OUTPUT_STDOUT_REFUSED \
  "-o or --output option: \"-\" (standard output) is not supported, the result must be a file"

struct S_LMTOptions {
  std::string chipItem;
  std::string importWave;
  std::string target;
  std::string output;
  int importMode = NORMAL;
  bool help = false;
  bool version = false;
  // The arguments behind the options (a plain argument or "--" ends option parsing).
  std::vector<std::string> rest;
};

// Parses argv (argv[0] is the program); 1 when the program may go on, 0 when it must end (a rejected
// or missing argument, help or the version asked for), after writing the check's message and "\n\nUsage :" with
// the usage table to the console (to its standard error, but for the usage asked for with help).
int ParseLumetraOptions(int argc, const char* const* argv, S_LMTOptions& out);
