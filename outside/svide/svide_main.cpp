// SvIDE: the shell stand-in as a program a user or a script drives. It loads the plug-ins by name
// from its own folder (SvIDEWrap, Build720, SvIDEOptionDlg, SVKResEditor, TFWizard720, Sentrel),
// hands them the host objects of svide_host and writes what they report: results on stdout,
// messages on stderr.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "outside/svide/svide_commands.h"
#include "outside/svide/svide_shell.h"
#include "platform/display/display.h"
#include "platform/fw/win_app.h"
#include "platform/msg/uihost.h"

namespace {

using namespace svide_shell;

// Turns a command line into one call of a command function. The first argument is looked up in a
// constant table whose rows carry both the help texts and the function to run, so the command
// list, the per-command help and the dispatch come from the same data. Help, version and usage
// errors are answered from that table alone, before any display is started. Otherwise the display
// is started, the way windows get their answers is settled, and the chosen function runs with the
// remaining arguments. Its return value becomes the exit status of the process.
constexpr const char kVersion[] = "SvIDE 1.0 (shell stand-in of the Sarvek tool set)";

// Rows are filled by position, so a new or moved field has to be matched in each row of the table.
// The pointers refer to string literals and need no release.
struct CommandInfo {
  const char* name;
  const char* synopsis;  // the arguments
  const char* summary;   // one line for the command list
  // Printed as it stands with nothing added after it, so the text has to bring its own line
  // breaks, the last one included.
  const char* details;   // the command's own help
  bool windows;          // shows windows (a display, a UI script or its own answers)
  // Gets the arguments after the command's name and returns the exit status of the program. A call
  // with --help or -h among its arguments never reaches it.
  int (*run)(const Args&);
};

int RunPages(const Args& a) { return CommandPages(a); }
int RunWizard(const Args& a) { return CommandWizard(a); }

// The order here is the order of the printed list. Names have to be unique, since the lookup stops
// at the first match. A name of up to 11 characters keeps a gap before its summary in that list.
const CommandInfo kCommands[] = {
    {"new", "<folder> --chip <chip> [--kind script|program]", "create a starter project in <folder>",
     "Creates <folder> and in it the project <folder>/<name>.sprj for the chip, through the project\n"
     "wrapper and the builder's new-project steps: the main script (script projects), the resource\n"
     "file <name>.qres, the source, include and resource folders and the chip's template files and\n"
     "defaults. A chip the chip information does not offer is refused with the list of those it\n"
     "offers. Prints the project's path.\n",
     false, CommandNew},
    {"add", "<project> <file>...", "add files to the project",
     "Adds source and include files to the project's folder for their extension (through the project\n"
     "manager), and sounds (.wav, ...), MIDI melodies (.mid) and light files (.wio) to the project's\n"
     "resource file (through the resource manager). Prints \"<folder or resource file>: <entry>\" for\n"
     "each file added.\n",
     false, CommandAdd},
    {"remove", "<project> <file>...", "remove files from the project",
     "Removes files from the project's folders or resources from its resource file; the files\n"
     "themselves stay on disk.\n",
     false, CommandRemove},
    {"build", "<project> [--rebuild]", "build the project",
     "Builds the project into its output folder (\"OutputFolder\" of the project, \"Code_Release\\\" by\n"
     "default); --rebuild builds every source again. Prints every output record as\n"
     "\"kind source: text\" (1 information, 2 warning, 3 error), then the memory-use rows as\n"
     "\"Memory: ...\". A source is built again when it or an include file it names is newer than\n"
     "its object. The project options are checked first; an error there stops the build.\n",
     false, CommandBuild},
    {"clean", "<project>", "remove what the builds made",
     "Removes every file and folder the project's builds made (listed in the output folder's\n"
     "\"SvIDE.made\"). The project's own files stay as the builds left them (the includes the\n"
     "wizard's code generators write, the memory use of the last build).\n",
     false, CommandClean},
    {"tree", "<project> [--png FILE]", "the project tree with its menus and commands",
     "Shows the project wrapper's project tree. Keys or script commands move through it: 32901 the\n"
     "next node, 32902 the one before, 32903 the node's context menu (a \"menu <id>\" line of the UI\n"
     "script chooses its command), 32904 a capture to FILE, 57665 closes. Prints each node as\n"
     "\"node: <label> (image <n>) menu: <items>\" (greyed items in brackets). Closing the project\n"
     "writes its history file <name>.info.\n",
     true, CommandTree},
    {"options", "<project> [--png FILE]", "the project's option dialog",
     "Shows the project's option dialog; headless and unscripted it is captured to FILE (default\n"
     "<project>_options.png) and cancelled. On a display or under a UI script it waits for its\n"
     "answer, and OK saves the project. The mask-option page's editor shows for real.\n",
     true, CommandOptions},
    {"resources", "<project> [--check] [--png FILE]", "the project's resource window",
     "Shows the resource window on the project's resource file, its memory bar fed from the last\n"
     "build, and prints the editor's output records as the build prints them. --check runs the\n"
     "settings check (its lines as records). Under a UI script its loop runs the script's\n"
     "commands (32905 the settings check, 32904 a capture, 57665 closes); the window is captured\n"
     "to FILE (default <project>_resources.png).\n",
     true, CommandResources},
    {"pages", "<project> [--page NAME] [--png FILE]", "the project's option page tree",
     "Lists the project's option page tree beside the page NAME (default \"ToolChain\") and captures\n"
     "both to FILE (default <project>_pages.png).\n",
     true, RunPages},
    {"wizard", "<project> [--page NAME] [--png FILE]", "the format wizard's pages",
     "Shows the format wizard's pages on the project (all four of a script project: \"Audio\n"
     "Synthesizer\", \"IO Settings\", \"Input Action\", \"Output State\") as tabs in a frame sized to\n"
     "the largest page, the page NAME first (default \"IO Settings\"). Commands 32901 and 32902\n"
     "switch pages, 32903 applies, 32904 captures, 57665 closes; any other command presses the shown\n"
     "page's button of that id (3113 \"MaskOption ...\" on \"Audio Synthesizer\"). The frame is captured\n"
     "to FILE (default <project>_wizard.png); then the pages are checked and applied, and Apply writes\n"
     "the project, its mask options included. Prints \"Pages: ...\", \"Check: ...\" and \"Apply: ...\".\n",
     true, RunWizard},
    {"breakpoints", "<project> [--png FILE]", "the breakpoint editor on the project's breakpoints",
     "Creates the breakpoint editor (Sentrel) as the shell does, by class id through the component\n"
     "registry and else through its plain factory, on the project's breakpoint table\n"
     "(<name>.bpt beside the project); OK keeps the edited table there. Headless and unscripted\n"
     "it is captured to FILE (default <project>_breakpoints.png) and cancelled. Prints the\n"
     "breakpoints.\n",
     true, CommandBreakpoints},
};

// Compares the whole name with regard to case: "build" is found, "Build" or "buil" gives null. The
// result points into the constant table, so it stays valid for the whole run and nobody frees it.
const CommandInfo* FindCommand(const std::string& name) {
  for (const CommandInfo& c : kCommands)
    if (name == c.name) return &c;
  return nullptr;
}

// Builds the text anew at each call and leaves the stream to the caller: standard output when help
// was asked for, standard error when the arguments were missing.
std::string Usage() {
  std::string text = "Usage: SvIDE <command> [arguments]\n\nCommands:\n";
  for (const CommandInfo& c : kCommands) {
    std::string head = std::string("  ") + c.name;
    // Sets the summary column: "  new" has 5 characters and gets 9 spaces, "  breakpoints" has 13
    // and gets one. A longer head would be cut at 14 characters, not pushed to the right.
    head.resize(14, ' ');
    text += head + c.summary + "\n";
  }
  text +=
      "\n"
      "SvIDE help <command> (or SvIDE <command> --help) describes a command; SvIDE --version names\n"
      "the program.\n"
      "Results go to standard output, messages to standard error.\n"
      "Exit status: 0 on success, 1 when the command failed (a build with errors, a file that\n"
      "cannot be read or written), 2 on bad usage (an unknown command or argument, an unknown chip).\n";
  return text;
}

std::string CommandHelp(const CommandInfo& c) {
  return std::string("Usage: SvIDE ") + c.name + " " + c.synopsis + "\n\n" + c.details;
}

// Looks at every position, even one where an option's value is expected: "new demo --chip -h"
// prints the help of "new" and creates nothing.
bool WantsHelp(const Args& args) {
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") return true;
  return false;
}

}  // namespace

// The program's application object: its main window is the one the plug-ins are told of.
CWinApp theApp("SvIDE");

int main(int argc, char** argv) {
  Args args(argv + 1, argv + argc);
  // A bare call counts as bad usage, so it ends with the usage status, while "--help" prints the
  // same text with success.
  if (args.empty()) {
    std::fputs(Usage().c_str(), stderr);
    return kExitUsage;
  }
  std::string command = args[0];
  // The name was copied first because erasing shifts the others down. From "build a.sprj
  // --rebuild" the command is "build" and a.sprj and --rebuild are left as its arguments.
  args.erase(args.begin());
  if (command == "--help" || command == "-h") {
    std::fputs(Usage().c_str(), stdout);
    return kExitOk;
  }
  if (command == "--version") {
    std::printf("%s\n", kVersion);
    return kExitOk;
  }
  if (command == "help") {
    if (args.empty()) {
      std::fputs(Usage().c_str(), stdout);
      return kExitOk;
    }
    // Only the first word after "help" is looked up; further words are ignored.
    const CommandInfo* about = FindCommand(args[0]);
    if (!about) {
      Message("no command " + args[0] + " (SvIDE --help lists them)");
      return kExitUsage;
    }
    std::fputs(CommandHelp(*about).c_str(), stdout);
    return kExitOk;
  }
  // The name is checked before the help flag, so "nosuch --help" is reported as an unknown command
  // with the usage status.
  const CommandInfo* c = FindCommand(command);
  if (!c) {
    Message("unknown command " + command + " (SvIDE --help lists the commands)");
    return kExitUsage;
  }
  // Asked before the display starts, so a command's help can be read even where no display can be
  // opened.
  if (WantsHelp(args)) {
    std::fputs(CommandHelp(*c).c_str(), stdout);
    return kExitOk;
  }
  // The commands with windows show them for real on a display; headless, without a UI script,
  // they answer their own windows. The others answer a dialog a plug-in shows by its default.
  std::string error;
  // A failed start ends the program with the failure status before the command has touched the
  // project.
  if (!display::Start("SvIDE", &error)) {
    Message(error);
    return kExitFailed;
  }
  // Set before the command runs, so it already holds when the first dialog opens. With a window
  // shown or a UI script installed it is left off, because the answers then come from the person
  // or the script.
  if (!display::Shown() && !uihost::installed()) display::AnswersItself();
  return c->run(args);
}
