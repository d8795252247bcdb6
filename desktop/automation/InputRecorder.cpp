/*
 * Turns absolute frame numbers into the relative steps of a script. frame_ is the frame a replay
 * has reached after the lines so far, and each input first closes the gap from there.
 */
#include "desktop/automation/InputRecorder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

bool InputRecorder::open(const std::string& path, unsigned seed) {
    out_.open(path, std::ios::out | std::ios::trunc);
    if (!out_.is_open()) {
        error_ = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    path_ = path;
    failed_ = false;
    error_.clear();
    frame_ = 0;
    writeLine("# garden-siege input recording; replay: garden-siege --headless --seed " +
              std::to_string(seed) + " --script FILE");
    writeLine("# (starting from the same settings file as the recorded game)");
    return !failed_;
}

void InputRecorder::record(uint64_t frame, const Command& input, uint64_t framesTaken) {
    if (!isOpen() || failed_) {
        return;
    }
    writeSteps(frame);
    writeLine(input.toLine());
    // max keeps the count from running backwards: with frame_ at 11, an input at 10 adds no step
    // and leaves 11.
    frame_ = std::max(frame, frame_) + framesTaken;
}

void InputRecorder::finish(uint64_t frame) {
    if (isOpen() && !failed_) {
        writeSteps(frame);
        frame_ = std::max(frame, frame_);
    }
}

void InputRecorder::writeSteps(uint64_t frame) {
    // A gap of twice kMostFrames plus 5 becomes two full steps and a step of 5; no gap writes
    // nothing.
    for (uint64_t at = frame_; at < frame;) {
        const uint64_t frames = std::min<uint64_t>(frame - at, Command::kMostFrames);
        writeLine(Command::step(static_cast<int>(frames)).toLine());
        at += frames;
    }
}

void InputRecorder::writeLine(const std::string& line) {
    if (failed_) {
        return;
    }
    // Cleared so that an older error is not reported as the cause.
    errno = 0;
    out_ << line << '\n';
    out_.flush();
    if (!out_) {
        failed_ = true;
        error_ = "cannot write the recording " + path_ + ": " +
                 (errno != 0 ? std::strerror(errno) : "write error") + "; it is incomplete";
    }
}
