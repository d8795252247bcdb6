// LineReader: lines from a file descriptor (standard input for --control), either waiting for the
// next one (headless) or taking only what has already arrived (the window keeps running frames
// meanwhile). Reads with read(2) directly, so a pipe, a terminal and a file all work.
//
// A line longer than kLongestLine comes as one line: its first kLongestLine bytes, marked as cut
// (wasCut()); the rest, up to its newline, is dropped, so it never turns into further lines.
#pragma once

#include <optional>
#include <string>

class LineReader {
public:
    static constexpr size_t kLongestLine = 64 * 1024;

    explicit LineReader(int fd) : fd_(fd) {}

    // The next line without its newline; with `wait` false, only if it has arrived already. Nothing
    // once the input has ended (a last line without a newline still counts) or when none is there.
    std::optional<std::string> next(bool wait);
    bool atEnd() const { return ended_ && buffer_.empty(); }
    // Whether the line that next() returned last was longer than kLongestLine.
    bool wasCut() const { return cut_; }

private:
    // Reads what is there (waiting for it when asked); false when nothing came.
    bool fill(bool wait);

    int fd_;
    std::string buffer_;
    bool ended_ = false;
    bool cut_ = false;
    // Dropping the rest of a cut line, up to its newline.
    bool skipping_ = false;
};
