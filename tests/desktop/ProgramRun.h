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

// `launcher`, when given, runs the program: its first word is the launcher's path and the program's
// path follows its last word (for example setpriv and its options, to run as another user).
ProgramResult runProgram(const std::vector<std::string>& args, const std::string& input = "",
                         const Environment& environment = {}, const std::vector<std::string>& launcher = {});

// The program running while a test talks to it line by line: its standard input and output are
// pipes that the test holds, its standard error is left to the test's own.
class LiveProgram {
public:
    explicit LiveProgram(const std::vector<std::string>& args);
    ~LiveProgram();
    LiveProgram(const LiveProgram&) = delete;
    LiveProgram& operator=(const LiveProgram&) = delete;

    bool started() const { return pid_ > 0; }
    void send(const std::string& text);
    // The next line of its output; nullopt when the output ended or nothing came within 60 s.
    std::optional<std::string> readLine();
    // The reader of its output goes away (its next answer meets a closed pipe).
    void closeOutput();
    void closeInput();
    // Waits for the end; the exit status, or 128 + the signal that ended it.
    int wait();

private:
    int pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string pending_;
};

// The asset pack the build generated, for --assets.
std::string assetDir();

} // namespace desktop_test
