/*
 * Formats a printf-style message, puts the tag before it and hands the line to one process-wide
 * sink, or to standard error when none is set. Formatting is done before the lock is taken. The
 * mutex covers both the sink call and its replacement, so setLogSink() waits for a line in
 * progress.
 */
#include "engine/platform/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;
    LogSink sink;
};

LogState& state() {
    // Never destroyed: a line logged from a static destructor or a late thread must still find it.
    static LogState* value = new LogState();
    return *value;
}

std::string format(const char* pattern, va_list arguments) {
    if (pattern == nullptr) {
        return {};
    }
    va_list copy;
    // The measuring pass uses up its va_list, and the writing pass below needs a fresh one.
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, pattern, copy);
    va_end(copy);
    if (length <= 0) {
        return {};
    }
    // One more for the NUL that vsnprintf writes: "%d" with 42 has length 2 and needs 3 bytes.
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), pattern, arguments);
    return std::string(buffer.data(), static_cast<size_t>(length));
}

} // namespace

void logDebug(const char* tag, const char* pattern, ...) {
    va_list arguments;
    va_start(arguments, pattern);
    std::string message = format(pattern, arguments);
    va_end(arguments);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
        message.pop_back();
    }
    const std::string tagText = tag != nullptr ? tag : "";
    const std::string line = tagText + ": " + message;

    LogState& log = state();
    std::lock_guard<std::mutex> lock(log.mutex);
    if (log.sink) {
        log.sink(tagText, line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

void setLogSink(LogSink sink) {
    LogState& log = state();
    std::lock_guard<std::mutex> lock(log.mutex);
    log.sink = std::move(sink);
}

} // namespace engine
