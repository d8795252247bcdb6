// InputRecorder: writes a game's input in the command language, each input preceded by the
// `step N` that brings a replay to the frame at which it took effect, so that
//     garden-siege --headless --seed S --script RECORDING
// with the same seed and the same settings file at the start reaches the same state. Every line is
// flushed as it is written: a recording survives a kill of the program, and a line that cannot be
// written is reported (hasFailed()), never passed over.
//
// Frame numbers are "frames completed": an input recorded at frame F was issued (or, from a window,
// dispatched) after F frames had run, exactly where a replay issues it after `step`s summing to F.
#pragma once

#include "desktop/automation/Command.h"

#include <cstdint>
#include <fstream>
#include <string>

class InputRecorder {
public:
    // Creates or truncates `path` (used as given: no shell, no expansion). False when it cannot be
    // written, its first lines included; error() then says why.
    bool open(const std::string& path, unsigned seed);
    bool isOpen() const { return out_.is_open(); }
    // True once a line could not be written (a full disk, a closed pipe): the recording is then
    // incomplete, error() says why, and nothing more is written.
    bool hasFailed() const { return failed_; }
    const std::string& error() const { return error_; }

    // Writes `input` as taking effect at `frame`. `framesTaken` are the frames the command itself
    // runs when replayed (1 for tap), so that the next input's step is counted from after them.
    void record(uint64_t frame, const Command& input, uint64_t framesTaken = 0);
    // The frames run after the last input, so that a replay ends on the same frame.
    void finish(uint64_t frame);

private:
    void writeLine(const std::string& line);
    // The steps from the last input to `frame`, in pieces that a replay accepts.
    void writeSteps(uint64_t frame);

    std::ofstream out_;
    std::string path_;
    std::string error_;
    bool failed_ = false;
    uint64_t frame_ = 0;
};
