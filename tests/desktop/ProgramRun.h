// ProgramRun: runs the garden-siege program built beside the tests (GS_PROGRAM) as a child process,
// with the given arguments, standard input and environment changes, and collects its exit status
// and both outputs. Arguments go to the program as they are: no shell is involved.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace desktop_test {

struct ProgramResult {
    int exitCode = -1;
    std::string out;
    std::string err;
    // The standard output's lines.
    std::vector<std::string> lines() const;
};

// Environment changes: a value sets the variable, nullopt removes it.
using Environment = std::map<std::string, std::optional<std::string>>;

ProgramResult runProgram(const std::vector<std::string>& args, const std::string& input = "",
                         const Environment& environment = {});

// The asset pack the build generated, for --assets.
std::string assetDir();

} // namespace desktop_test
