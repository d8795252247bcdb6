/*
 * Cuts a byte stream into lines by collecting what read(2) delivers in a buffer. next() serves
 * from that buffer first and calls fill() only when it holds neither a newline nor too many bytes;
 * ended_, set by fill(), then tells the end of the input from nothing having arrived yet.
 */
#include "desktop/LineReader.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

// One line of the command language is short; a stream without newlines must not grow for ever.
std::optional<std::string> LineReader::next(bool wait) {
    for (;;) {
        if (skipping_) {
            const size_t newline = buffer_.find('\n');
            if (newline != std::string::npos) {
                buffer_.erase(0, newline + 1);
                skipping_ = false;
                continue;
            }
            // Discarded at each pass, so the rest of an endless line takes no growing memory.
            buffer_.clear();
            if (ended_) {
                skipping_ = false;
                return std::nullopt;
            }
            if (!fill(wait)) {
                if (!ended_) {
                    return std::nullopt;
                }
            }
            continue;
        }
        const size_t newline = buffer_.find('\n');
        // The newline's position is the line's length: 65536 bytes still pass whole, 65537 are
        // cut.
        if (newline != std::string::npos && newline <= kLongestLine) {
            std::string line = buffer_.substr(0, newline);
            buffer_.erase(0, newline + 1);
            cut_ = false;
            return line;
        }
        if (buffer_.size() > kLongestLine) {
            std::string line = buffer_.substr(0, kLongestLine);
            buffer_.erase(0, kLongestLine);
            skipping_ = true;
            cut_ = true;
            return line;
        }
        if (ended_) {
            if (buffer_.empty()) {
                return std::nullopt;
            }
            std::string line;
            // Leaves the buffer empty, so the next call reports the end.
            line.swap(buffer_);
            cut_ = false;
            return line;
        }
        if (!fill(wait)) {
            if (!ended_) {
                return std::nullopt;
            }
        }
    }
}

bool LineReader::fill(bool wait) {
    pollfd ready{fd_, POLLIN, 0};
    int polled = 0;
    do {
        polled = poll(&ready, 1, wait ? -1 : 0);
    } while (polled < 0 && errno == EINTR);
    if (polled == 0) {
        return false;
    }
    char chunk[4096];
    ssize_t got = 0;
    do {
        got = read(fd_, chunk, sizeof chunk);
    } while (got < 0 && errno == EINTR);
    // Zero is the end of the stream; a read error ends the input likewise.
    if (got <= 0) {
        ended_ = true;
        return false;
    }
    buffer_.append(chunk, static_cast<size_t>(got));
    return true;
}
