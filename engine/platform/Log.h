// Log: one-line debug messages with a tag ("main: start-up hook"), for developers only.
//
// Every line goes to one process-wide sink. The default sink writes "tag: message" and a newline to
// standard error; tests and hosts may install their own. Lines may be written from any thread (the
// start-up hook runs on the thread that loads the library, audio back ends log from theirs): the sink
// is called under a lock, one line at a time, and must not log itself.
#pragma once

#include <functional>
#include <string>

namespace engine {

// Receives one finished line: `tag` as given and `line` = "tag: message", without a newline.
using LogSink = std::function<void(const std::string& tag, const std::string& line)>;

// Formats `format` printf-style and hands the line to the sink. Trailing newlines of the message are
// dropped, so callers may end the format with "\n" or not. A null tag counts as "" and a null format
// as an empty message.
void logDebug(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Replaces the sink; an empty function puts the standard error sink back.
void setLogSink(LogSink sink);

} // namespace engine
