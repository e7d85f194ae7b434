// The commands of the program SvIDE: each takes its arguments (the command name removed) and
// answers the program's exit status.
#pragma once

#include <string>
#include <vector>

namespace svide_shell {

using Args = std::vector<std::string>;

int CommandNew(const Args& args);
int CommandAdd(const Args& args);
int CommandRemove(const Args& args);
int CommandBuild(const Args& args);
int CommandClean(const Args& args);
int CommandOptions(const Args& args);
int CommandResources(const Args& args);
int CommandPages(Args args);
int CommandWizard(Args args);
int CommandTree(const Args& args);
int CommandBreakpoints(const Args& args);

}  // namespace svide_shell
