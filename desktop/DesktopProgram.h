// DesktopProgram: garden-siege after its command line is read: finds the asset pack and the data
// folder, starts the game in a window (SdlHost) or headless (HeadlessHost) through the start-up hook
// and launch-finished, feeds it the script and the control channel, records its input, and ends.
//
// How it ends:
//   - the game ends itself (the window's close, `quit`, the exit confirmation): it has saved; the
//     hosts tear down normally; status 0;
//   - the control channel's input ends, or its answers can no longer be written (the reader went
//     away): as `quit`, the game's exit, which saves; status 0;
//   - `kill`, or a script without --control runs out: at once, with nothing saved and no tear-down
//     (which would save), as when the system kills the app; status 0;
//   - a script command fails: its message, then as `kill`; status 1 (status 1 also for a script
//     with bad lines, which runs nothing);
//   - an exception escapes the game or the program: it is logged, the settings are saved, status 1.
// Status 1 also for a missing display, asset pack or data folder, or a data folder that another
// garden-siege holds (it is locked for the life of the game); 2 for a --script file that cannot be a
// script (not a regular file, too large) and for a --record file that cannot be created.
#pragma once

#include "desktop/ProgramOptions.h"
#include "desktop/automation/Command.h"
#include "desktop/automation/CommandRunner.h"
#include "engine/platform/FolderLock.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class GameDriver;
class InputRecorder;
class LineReader;

class DesktopProgram {
public:
    explicit DesktopProgram(ProgramOptions options) : options_(std::move(options)) {}

    int run();

private:
    struct ScriptLine {
        int number = 0;
        Command command;
    };

    bool findAssets();
    bool prepareDataDir();
    // 0, or the exit status of a script that cannot run (reported).
    int loadScript();
    int runHeadless(InputRecorder& recorder);
    int runWindowed(InputRecorder& recorder);
    // Runs the script; false when a command failed (reported).
    bool runScript(CommandRunner& runner);
    // One line of the control channel, answered on standard output; `cut` when it was too long.
    void control(CommandRunner& runner, const std::string& line, bool cut);
    // Writes one answer; a write that fails marks the answers as lost.
    void answer(const CommandRunner::Reply& reply);
    // The control channel is over (its input ended or its answers are lost): the game's exit.
    void endSession(CommandRunner& runner);
    // The end of the run, by the rules above; returns only when the game ended by itself.
    int finish(CommandRunner& runner, GameDriver& driver, InputRecorder& recorder, bool failed);
    void printFramesPerSecond(uint64_t frames) const;
    // Inside a catch: says what escaped, saves what the game holds, ends with status 1.
    [[noreturn]] void endAfterException();
    // One line each for a damaged settings file (kept aside) and a store that may not save; with saving
    // off, the store's own log line has said why.
    void reportSettingsFile() const;

    ProgramOptions options_;
    std::string assetDir_;
    std::string dataDir_;
    engine::FolderLock dataDirLock_;
    // The game has started (so there are settings of its own to save).
    bool launched_ = false;
    // Standard output is closed: the control session is over.
    bool answersLost_ = false;
    std::vector<ScriptLine> script_;
    std::chrono::steady_clock::time_point started_;
};
