/*
 * Runs the program under test as a child process, gives it a text as standard input and returns
 * both its outputs and its exit status. Three pipes become the child's standard streams; data is
 * exchanged until both outputs have ended, and only then is the child waited for. If a pipe or the
 * child cannot be made, the reason goes into the error text and nothing is exchanged.
 */
#include "ProgramRun.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace desktop_test {

namespace {

// Changed names are left out of the copy first and those with a value are added after it, so a
// change replaces the inherited entry instead of standing beside it. A name without a value is
// simply gone.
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

// The result points into the strings' own buffers, so they must outlive it and stay unchanged
// until the spawn. The closing null marks the end of the array for posix_spawn.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (std::string& text : strings) {
        result.push_back(text.data());
    }
    result.push_back(nullptr);
    return result;
}

// Feeds the input and drains both outputs together, so that no pipe fills up and stalls the child.
void exchange(int in, int out, int err, const std::string& input, ProgramResult& result) {
    size_t written = 0;
    // Closing at once gives the child the end of its input. The -1 makes poll skip the entry.
    if (input.empty()) {
        close(in);
        in = -1;
    }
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
            if (n < 0 || written == input.size()) {
                close(in);
                in = -1;
            }
        }
        int* streams[2] = {&out, &err};
        std::string* texts[2] = {&result.out, &result.err};
        for (int i = 0; i < 2; ++i) {
            // When the child has closed its end and nothing is left to read, poll may report
            // POLLHUP alone; the read that returns 0 must still happen, or the loop would never
            // end.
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
    for (std::string line; std::getline(stream, line);) {
        result.push_back(line);
    }
    return result;
}

ProgramResult runProgram(const std::vector<std::string>& args, const std::string& input,
                         const Environment& environment) {
    ProgramResult result;
    int in[2];
    int out[2];
    int err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) {
        result.err = std::string("pipe: ") + std::strerror(errno);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    // The actions run in the order they were added, so the copies exist before the originals are
    // closed. A child that kept `in[1]` would hold its own input open and never see its end.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
        posix_spawn_file_actions_addclose(&actions, fd);
    }
    std::vector<std::string> argv = {GS_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> envp = childEnvironment(environment);
    std::vector<char*> argvPointers = pointers(argv);
    std::vector<char*> envpPointers = pointers(envp);

    // A child that dies early must not kill the test with SIGPIPE while its input is written.
    signal(SIGPIPE, SIG_IGN);
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, GS_PROGRAM, &actions, nullptr, argvPointers.data(), envpPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    // The child's ends must be closed here too: while this process holds a write end, reading that
    // output never reaches its end.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // posix_spawn returns the error number itself and need not set errno.
    if (spawned != 0) {
        close(in[1]);
        close(out[0]);
        close(err[0]);
        result.err = std::string("posix_spawn: ") + std::strerror(spawned);
        return result;
    }
    exchange(in[1], out[0], err[0], input, result);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal gets 128 plus its number, as in a shell: SIGABRT, 6, gives 134.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

std::string assetDir() {
    return GS_ASSET_DIR;
}

} // namespace desktop_test
