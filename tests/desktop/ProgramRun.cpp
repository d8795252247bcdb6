/*
 * Runs the program under test as a child process, with pipes for its standard streams. runProgram
 * does a whole run in one call: it feeds the input, collects both outputs until they close, then
 * reaps the child. LiveProgram keeps the child running between calls, so a test can send text,
 * read answers line by line and close either pipe at a chosen moment. Both start the child through
 * spawnProgram and reap it through waitForExit.
 */
#include "ProgramRun.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace desktop_test {

namespace {

// Takes over the test's own entries that `changes` does not name, then appends the changed ones,
// so a changed name never appears twice. A name without a value is left out, which unsets it for
// the child.
std::vector<std::string> childEnvironment(const Environment& changes) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        const std::string name = text.substr(0, text.find('='));
        if (changes.find(name) == changes.end()) {
            result.push_back(text);
        }
    }
    for (const auto& [name, value] : changes) {
        if (value) {
            result.push_back(name + "=" + *value);
        }
    }
    return result;
}

// The result points into `strings`, which must outlive it and stay unmodified. The closing null
// ends the array, as posix_spawn requires.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (std::string& text : strings) {
        result.push_back(text.data());
    }
    result.push_back(nullptr);
    return result;
}

// Starts the program (run by `launcher` when one is given) with the given pipe ends as its standard
// input, output and error (-1 leaves the stream the test's own); 0, or posix_spawn's error.
int spawnProgram(const std::vector<std::string>& args, const Environment& environment,
                 const std::vector<std::string>& launcher, const int (&streams)[3], pid_t& child) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int stream = 0; stream < 3; ++stream) {
        if (streams[stream] >= 0) {
            // The duplicate made by dup2 is not close-on-exec, so it survives into the program
            // while the original pipe end closes.
            posix_spawn_file_actions_adddup2(&actions, streams[stream], stream);
        }
    }
    // With a launcher, argv[0] is the launcher and the program becomes one of its arguments.
    // posix_spawn does not search PATH, so argv[0] has to be a path.
    std::vector<std::string> argv = launcher;
    argv.push_back(GS_PROGRAM);
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> envp = childEnvironment(environment);
    std::vector<char*> argvPointers = pointers(argv);
    std::vector<char*> envpPointers = pointers(envp);
    // A child that dies early must not kill the test with SIGPIPE while its input is written.
    signal(SIGPIPE, SIG_IGN);
    const int spawned =
        posix_spawn(&child, argv[0].c_str(), &actions, nullptr, argvPointers.data(), envpPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned;
}

// The exit status of `child`, or 128 + the signal that ended it.
int waitForExit(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by SIGKILL (9) gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Feeds the input and drains both outputs together, so that no pipe fills up and stalls the child.
void exchange(int in, int out, int err, const std::string& input, ProgramResult& result) {
    size_t written = 0;
    // With nothing to send, the child sees the end of its input at once; poll skips a negative
    // descriptor.
    if (input.empty()) {
        close(in);
        in = -1;
    }
    // The outputs alone decide the end: a child may close both without reading all its input.
    while (out >= 0 || err >= 0) {
        pollfd fds[3] = {{in, POLLOUT, 0}, {out, POLLIN, 0}, {err, POLLIN, 0}};
        if (poll(fds, 3, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if (in >= 0 && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
            const ssize_t n = write(in, input.data() + written, input.size() - written);
            written += n > 0 ? static_cast<size_t>(n) : 0;
            // A failed write ends only the feeding; the outputs are still drained. Closing after
            // the last byte gives the child its end of input.
            if (n < 0 || written == input.size()) {
                close(in);
                in = -1;
            }
        }
        int* streams[2] = {&out, &err};
        std::string* texts[2] = {&result.out, &result.err};
        for (int i = 0; i < 2; ++i) {
            if (*streams[i] >= 0 && (fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                char chunk[4096];
                const ssize_t n = read(*streams[i], chunk, sizeof chunk);
                if (n > 0) {
                    texts[i]->append(chunk, static_cast<size_t>(n));
                } else if (n == 0 || errno != EINTR) {
                    close(*streams[i]);
                    *streams[i] = -1;
                }
            }
        }
    }
    if (in >= 0) {
        close(in);
    }
}

} // namespace

std::vector<std::string> ProgramResult::lines() const {
    std::vector<std::string> result;
    std::istringstream stream(out);
    // A last line without a newline counts too; empty output gives no lines.
    for (std::string line; std::getline(stream, line);) {
        result.push_back(line);
    }
    return result;
}

ProgramResult runProgram(const std::vector<std::string>& args, const std::string& input,
                         const Environment& environment, const std::vector<std::string>& launcher) {
    ProgramResult result;
    int in[2];
    int out[2];
    int err[2];
    // Close-on-exec: the child keeps only the ends made its standard streams.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        result.err = std::string("pipe: ") + std::strerror(errno);
        return result;
    }
    pid_t child = 0;
    const int spawned = spawnProgram(args, environment, launcher, {in[0], out[1], err[1]}, child);
    // The test must drop its copies of the child's ends: while it held a write end itself, the
    // outputs would never reach their end and exchange would not return.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (spawned != 0) {
        close(in[1]);
        close(out[0]);
        close(err[0]);
        result.err = std::string("posix_spawn: ") + std::strerror(spawned);
        return result;
    }
    // Drain first, then wait: a child blocked on a full pipe would never exit.
    exchange(in[1], out[0], err[0], input, result);
    result.exitCode = waitForExit(child);
    return result;
}

LiveProgram::LiveProgram(const std::vector<std::string>& args) {
    int in[2];
    int out[2];
    if (pipe2(in, O_CLOEXEC) != 0) {
        return;
    }
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return;
    }
    pid_t child = 0;
    if (spawnProgram(args, {}, {}, {in[0], out[1], -1}, child) == 0) {
        pid_ = child;
    }
    close(in[0]);
    close(out[1]);
    in_ = in[1];
    out_ = out[0];
}

LiveProgram::~LiveProgram() {
    // Closing the input first gives a child that still reads it a reason to end before the wait.
    closeInput();
    closeOutput();
    if (pid_ > 0) {
        wait();
    }
}

// Loops over partial writes. Once the input is closed or a write fails, the rest of the text is
// dropped silently.
void LiveProgram::send(const std::string& text) {
    for (size_t written = 0; in_ >= 0 && written < text.size();) {
        const ssize_t n = write(in_, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        written += static_cast<size_t>(n);
    }
}

// Bytes read past a newline stay in pending_ for the next call: after "a\nb\nc" arrives, two calls
// return "a" and "b", and "c" waits for its newline. Text still unterminated when the output ends
// is not returned.
std::optional<std::string> LiveProgram::readLine() {
    while (out_ >= 0) {
        if (const size_t newline = pending_.find('\n'); newline != std::string::npos) {
            std::string line = pending_.substr(0, newline);
            pending_.erase(0, newline + 1);
            return line;
        }
        pollfd ready{out_, POLLIN, 0};
        // The minute limits each silence, not the whole line.
        if (poll(&ready, 1, 60'000) <= 0) {
            return std::nullopt;
        }
        char chunk[4096];
        const ssize_t n = read(out_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return std::nullopt;
        }
        pending_.append(chunk, static_cast<size_t>(n));
    }
    return std::nullopt;
}

void LiveProgram::closeOutput() {
    if (out_ >= 0) {
        close(out_);
        out_ = -1;
    }
}

void LiveProgram::closeInput() {
    if (in_ >= 0) {
        close(in_);
        in_ = -1;
    }
}

// Blocks without a time limit and leaves the input open, so the child needs its own reason to end.
// Returns -1 when there is no child left to reap; clearing pid_ keeps the destructor from waiting
// again.
int LiveProgram::wait() {
    if (pid_ <= 0) {
        return -1;
    }
    const int status = waitForExit(pid_);
    pid_ = -1;
    return status;
}

std::string assetDir() {
    return GS_ASSET_DIR;
}

} // namespace desktop_test
