// The editor's command line over CLI11: a first pass finds where the options end and puts every option in
// one form, CLI11 then takes the values (first occurrence wins) and runs the argument checks as validators.
#include "lumetra/app/lumetra_options.h"

#include <CLI/CLI.hpp>
#include <strings.h>

#include <cstring>

#include "lumetra/app/about_dlg.h"
#include "lumetra/app/lumetra_console.h"
#include "platform/fs/fs.h"
#include "platform/module/module.h"
#include "platform/profile/profile.h"
#include "platform/sys/text.h"

namespace {

int ReportAndReject(bool report, const std::string& message) {
  if (report) LMTConsoleError(message.c_str());
  return LMT_ARG_ILLEGAL;
}
}  // namespace

int CheckChipItemArg(const char* arg, bool report) {
  if (arg) return LMT_ARG_OK;
  return ReportAndReject(report, "-c or --chipitem option should be followed by a chipitem name");
}

int CheckImportWaveArg(const char* arg, bool report) {
  if (!arg) return ReportAndReject(report, "-i or --import_wav_from option should be followed by a wave file name");
  if (*arg && pfs::FileExists(arg)) return LMT_ARG_OK;
  return ReportAndReject(report, std::string("Wave file path : ") + arg + " not found");
}

int CheckTargetArg(const char* arg, bool report) {
  if (!arg) return ReportAndReject(report, "-t or --target option should be followed by a lmt file name");
  if (*arg && pfs::FileExists(arg)) return LMT_ARG_OK;
  return ReportAndReject(report, std::string("Lumetra file path : ") + arg + " not found");
}

int CheckModeArg(const char* arg, bool report) {
  if (arg && (sys::EqualNoCase(arg, "NORMAL") || sys::EqualNoCase(arg, "SCALE") || sys::EqualNoCase(arg, "REPEAT")))
    return LMT_ARG_OK;
  return ReportAndReject(report, "-m or --mode option should be followed by either NORMAL, SCALE or REPEAT");
}

int CheckOutputArg(const char* arg, bool report) {
  // A file named "-" is never what is meant; standard output cannot take the whole-or-nothing save.
  if (arg && std::strcmp(arg, "-") == 0) return ReportAndReject(report, LMT_OUTPUT_STDOUT_REFUSED);
  if (arg) return LMT_ARG_OK;
  return ReportAndReject(report, "-o or --output option should be followed by a output file name");
}

const std::vector<S_LMTOptionRow>& LumetraOptionTable() {
  static const std::vector<S_LMTOptionRow> table = {
      {LMT_OPT_UNKNOWN, 0, "", "", nullptr, ""},
      {LMT_OPT_CHIPITEM, 0, "c", "chipitem", CheckChipItemArg,
       "  -c, --chipitem\t\tSpecify target chipitem for lumetra emulation"},
      {LMT_OPT_IMPORT, 0, "i", "import_wav_from", CheckImportWaveArg,
       "  -i, --import_wav_from\t\tImport other wave form from wave file."},
      {LMT_OPT_TARGET, 0, "t", "target", CheckTargetArg,
       "  -t, --target\t\tTarget file. The result will be saved in these file"},
      {LMT_OPT_MODE, 0, "m", "mode", CheckModeArg,
       "  -m, --mode\t\tImport mode. Default is NORMAL. You can choose NORMAL, SCALE, REPEAT."},
      {LMT_OPT_HELP, 0, "h", "help", nullptr, "  -h, --help\t\tShow help message."},
      {LMT_OPT_OUTPUT, 0, "o", "output", CheckOutputArg, "  -o, --output\t\tThe result save to this file."},
      {LMT_OPT_VERSION, 0, "", "version", nullptr, "      --version\t\tShow the program's version."},
  };
  return table;
}

namespace {
std::vector<std::string> SplitCells(const std::string& text) {
  std::vector<std::string> cells(1);
  for (char ch : text) {
    if (ch == '\t')
      cells.emplace_back();
    else
      cells.back() += ch;
  }
  return cells;
}

// Words of a text laid into lines of at most `room` characters (a longer word gets a line of its own).
std::vector<std::string> WrapWords(const std::string& text, int room) {
  std::vector<std::string> lines;
  std::string line;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    size_t j = i;
    while (j < text.size() && text[j] != ' ') ++j;
    if (j == i) break;
    std::string word = text.substr(i, j - i);
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > room) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    i = j;
  }
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

void RightTrim(std::string& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
}
}  // namespace

std::string FormatUsage(const std::vector<std::string>& helps, int width, int lastMinPercent, int lastOwnLinePercent) {
  const int kGap = 2;
  if (width < 10) width = 10;
  std::vector<std::vector<std::string>> rows;
  size_t columns = 0;
  for (const auto& h : helps) {
    if (h.empty()) continue;  // the catch-all row has nothing to show
    rows.push_back(SplitCells(h));
    columns = std::max(columns, rows.back().size());
  }
  // Width of every column but the last; an all-empty column takes no room.
  std::vector<int> colWidth(columns, 0);
  for (const auto& r : rows)
    for (size_t c = 0; c + 1 < r.size(); ++c) colWidth[c] = std::max(colWidth[c], static_cast<int>(r[c].size()));
  int lastStart = 0;
  for (size_t c = 0; c + 1 < columns; ++c)
    if (colWidth[c] > 0) lastStart += colWidth[c] + kGap;
  const int lastMin = (width * lastMinPercent + 50) / 100;
  const int ownLineWidth = std::max(1, (width * lastOwnLinePercent + 50) / 100);
  const bool ownLine = width - lastStart < lastMin;

  std::string out;
  for (const auto& r : rows) {
    std::string line;
    if (r.size() == 1) {  // a row without columns is printed as it is
      out += r[0] + "\n";
      continue;
    }
    int x = 0;
    for (size_t c = 0; c + 1 < r.size(); ++c) {
      if (colWidth[c] == 0) continue;
      line += r[c];
      x += colWidth[c] + kGap;
      line.resize(static_cast<size_t>(x), ' ');
    }
    const std::string& last = r.back();
    if (ownLine) {
      RightTrim(line);
      out += line + "\n";
      const int indent = width - ownLineWidth;
      for (const auto& word : WrapWords(last, ownLineWidth)) out += std::string(static_cast<size_t>(indent), ' ') + word + "\n";
    } else {
      line.resize(static_cast<size_t>(lastStart), ' ');
      bool first = true;
      for (const auto& word : WrapWords(last, width - lastStart)) {
        std::string l = first ? line + word : std::string(static_cast<size_t>(lastStart), ' ') + word;
        RightTrim(l);
        out += l + "\n";
        first = false;
      }
    }
  }
  return out;
}

std::string LumetraUsageTable() {
  std::vector<std::string> helps;
  for (const auto& row : LumetraOptionTable()) helps.emplace_back(row.help);
  return FormatUsage(helps);
}

std::string LumetraUsageText() {
  return LMT_USAGE_HEADER
         "\n"
         "  Lumetra [FILE]\n"
         "      opens a .wio file or a sound in the editor\n"
         "  Lumetra -t TARGET -i SOUND [-m NORMAL|SCALE|REPEAT] [-o OUTPUT]\n"
         "      batch import: SOUND's samples into the .wio file TARGET, saved to OUTPUT\n"
         "      (a file; \"-\" is refused) or over TARGET, without a window\n"
         "\n" +
         LumetraUsageTable() +
         "\n"
         "Exit codes:\n"
         "  0  the editor closed, the batch import saved its result, or help or the\n"
         "     version was shown\n"
         "  1  a rejected command line, a failed batch import, or no display for the\n"
         "     editor's window\n";
}

std::string LumetraVersionText() { return LumetraVersionTextOf(pfs::JoinPath(sys::ProgramFolder(), LMT_INI_FILE)); }

std::string LumetraVersionTextOf(const std::string& ini) {
  char version[32] = "";
  GetPrivateProfileString("Main", "Version", "????", version, sizeof(version), ini.c_str());
  return std::string("Lumetra Version ") + (version[0] ? version : "????") + "\n";
}

namespace {
const S_LMTOptionRow* FindShort(char letter) {
  for (const auto& row : LumetraOptionTable())
    if (row.shortName[0] == letter && row.shortName[1] == 0) return &row;
  return nullptr;
}
const S_LMTOptionRow* FindLong(const std::string& name) {
  for (const auto& row : LumetraOptionTable())
    if (*row.longName && name == row.longName) return &row;  // no abbreviations
  return nullptr;
}

// First pass: the options in front of the first plain argument (or "--"), each known one written as
// "--name" or "--name=value"; unknown options are dropped. A value-taking option at the very end
// has no value: it is left out and returned in `missing`.
void Normalize(int argc, const char* const* argv, std::vector<std::string>& options, std::vector<std::string>& rest,
               const S_LMTOptionRow*& missing) {
  missing = nullptr;
  int i = 1;
  auto addValueOption = [&](const S_LMTOptionRow* row, const std::string& attached, bool hasAttached) {
    if (hasAttached) {
      options.push_back(std::string("--") + row->longName + "=" + attached);
    } else if (i + 1 < argc) {
      options.push_back(std::string("--") + row->longName + "=" + argv[++i]);
    } else {
      missing = row;
    }
  };
  for (; i < argc; ++i) {
    const std::string a = argv[i] ? argv[i] : "";
    if (a == "--") {
      ++i;
      break;
    }
    if (a.size() < 2 || a[0] != '-') break;  // a plain argument (or "-") ends the options
    if (a[1] == '-') {
      const size_t eq = a.find('=');
      const std::string name = a.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
      const S_LMTOptionRow* row = FindLong(name);
      if (!row) continue;  // unknown: accepted and ignored
      if (!row->check)
        options.push_back(std::string("--") + row->longName);
      else
        addValueOption(row, eq == std::string::npos ? std::string() : a.substr(eq + 1), eq != std::string::npos);
      continue;
    }
    // A cluster of short options; a value-taking letter takes the rest of the word or the next one.
    for (size_t k = 1; k < a.size(); ++k) {
      const S_LMTOptionRow* row = FindShort(a[k]);
      if (!row) continue;
      if (!row->check) {
        options.push_back(std::string("--") + row->longName);
        continue;
      }
      addValueOption(row, a.substr(k + 1), k + 1 < a.size());
      break;
    }
  }
  for (; i < argc; ++i) rest.emplace_back(argv[i] ? argv[i] : "");
}

// Asked for, the usage is a result (standard output); after a rejected argument it belongs to the error.
void PrintUsage(bool error) {
  const std::string text = LumetraUsageText();
  if (error)
    LMTConsoleError(text.c_str());
  else
    LMTConsolePrint(text.c_str());
}
}  // namespace

int ParseLumetraOptions(int argc, const char* const* argv, S_LMTOptions& out) {
  out = S_LMTOptions();
  std::vector<std::string> options;
  const S_LMTOptionRow* missing = nullptr;
  Normalize(argc, argv, options, out.rest, missing);

  CLI::App app("Lumetra");
  app.set_help_flag();  // help is one of our own rows
  app.allow_extras();
  std::vector<std::string> values(LumetraOptionTable().size());
  std::vector<CLI::Option*> opts(LumetraOptionTable().size(), nullptr);
  for (const auto& row : LumetraOptionTable()) {
    if (!*row.longName) continue;
    const std::string names =
        (*row.shortName ? std::string("-") + row.shortName + "," : std::string()) + "--" + row.longName;
    if (!row.check) {
      opts[row.index] = app.add_flag(names);
      continue;
    }
    T_LMTArgCheck check = row.check;
    opts[row.index] = app.add_option(names, values[row.index])
                          ->multi_option_policy(CLI::MultiOptionPolicy::TakeFirst)
                          ->check(CLI::Validator(
                              [check](std::string& value) {
                                return check(value.c_str(), true) == LMT_ARG_OK ? std::string() : std::string("illegal");
                              },
                              "", ""));
  }

  // CLI11 takes the arguments in reverse order.
  std::vector<std::string> reversed(options.rbegin(), options.rend());
  bool failed = false;
  try {
    app.parse(reversed);
  } catch (const CLI::Error&) {
    failed = true;  // a check rejected its argument and has said why
  }
  if (!failed && missing) {
    // The last option lacks its value: its check is asked with no argument.
    missing->check(nullptr, true);
    failed = true;
  }
  if (failed) {
    PrintUsage(true);
    return 0;
  }

  out.chipItem = values[LMT_OPT_CHIPITEM];
  out.importWave = values[LMT_OPT_IMPORT];
  out.target = values[LMT_OPT_TARGET];
  out.output = values[LMT_OPT_OUTPUT];
  if (opts[LMT_OPT_MODE]->count() > 0) {
    const char* m = values[LMT_OPT_MODE].c_str();
    if (sys::EqualNoCase(m, "NORMAL"))
      out.importMode = NORMAL;
    else if (sys::EqualNoCase(m, "SCALE"))
      out.importMode = SCALE;
    else if (sys::EqualNoCase(m, "REPEAT"))
      out.importMode = REPEAT;
  }
  if (opts[LMT_OPT_HELP]->count() > 0) {
    out.help = true;
    PrintUsage(false);
    return 0;
  }
  if (opts[LMT_OPT_VERSION]->count() > 0) {
    out.version = true;
    LMTConsolePrint(LumetraVersionText().c_str());
    return 0;
  }
  return 1;
}
