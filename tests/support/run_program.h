// The running of programs from a test: an argument vector (never a shell), standard input from
// /dev/null, and the program's output kept in files or collected for the test.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// How a program run ended and what it wrote.
struct ProgramRun {
  int status = -1;  // the exit code, 128 + the signal that ended it, or -1 when it could not start
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs argv[0] with argv, standard output into outFile and standard error into errFile (empty: with
// the output), in folder when one is given. Returns ProgramRun::status's value.
int RunProgramToFiles(const std::vector<std::string>& argv, const std::string& outFile, const std::string& errFile = "",
                      const std::string& folder = "");
// Runs argv[0] with argv and collects its standard output and error apart.
ProgramRun RunProgramApart(const std::vector<std::string>& argv, const std::string& folder = "");
// Runs a program with an argument vector; *output (when given) collects its standard output and error.
// Returns the exit code, or -1 when it could not be started or did not end normally.
int RunProgram(const std::vector<std::string>& argv, std::string* output = nullptr);

}  // namespace testsupport
