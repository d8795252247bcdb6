/*
 * Translates between one line of text and a Command, in both directions. parse trims the line,
 * splits it into words, finds the first word in kNames and then checks the arguments that its kind
 * allows; toLine searches the same table by kind, so a word changed there changes for reading and
 * writing alike. The helpers pass string_views into the caller's line, which must stay alive until
 * parse returns. No state is kept between calls, and a refused line yields a message without a
 * command.
 */
#include "desktop/automation/Command.h"

#include "engine/platform/DecimalText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

namespace {

constexpr int kMostFrames = Command::kMostFrames;
// The frame limit at 60 frames a second: 100,000,000 / 60.0 is about 1,666,666.67 seconds.
constexpr double kMostSeconds = kMostFrames / 60.0;

struct Name {
    std::string_view word;
    Command::Kind kind;
};

// Each word and each kind stands here once. A kind without an entry could not be parsed, and
// toLine would find no word for it.
constexpr std::array kNames{
    Name{"step", Command::Kind::Step},
    Name{"wait", Command::Kind::Wait},
    Name{"down", Command::Kind::Down},
    Name{"move", Command::Kind::Move},
    Name{"up", Command::Kind::Up},
    Name{"cancel", Command::Kind::Cancel},
    Name{"tap", Command::Kind::Tap},
    Name{"press", Command::Kind::Press},
    Name{"key", Command::Kind::KeyBack},
    Name{"background", Command::Kind::Background},
    Name{"foreground", Command::Kind::Foreground},
    Name{"state", Command::Kind::State},
    Name{"screenshot", Command::Kind::Screenshot},
    Name{"quit", Command::Kind::Quit},
    Name{"kill", Command::Kind::Kill},
};

// A fixed set of characters, so the locale plays no part and a byte above 127 is simply not a
// space.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Any run of spaces separates two words: "tap  10 20" gives "tap", "10" and "20". The views point
// into text, so they live no longer than its storage.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> result;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isSpace(text[i])) {
            ++i;
        }
        size_t end = i;
        while (end < text.size() && !isSpace(text[end])) {
            ++end;
        }
        // Spaces at the end of the text leave an empty stretch here; without this test it would
        // become an empty last word.
        if (end > i) {
            result.push_back(text.substr(i, end - i));
        }
        i = end;
    }
    return result;
}

// Succeeds only when the whole word is a number: "12x" fails because parsing stops before the end.
template <class T> bool parseNumber(std::string_view word, T& value) {
    const char* first = word.data();
    const char* last = word.data() + word.size();
    // std::from_chars does not take a leading plus sign, so it is skipped first.
    if (first != last && *first == '+') {
        ++first;
    }
    std::from_chars_result result;
    if constexpr (std::is_floating_point_v<T>) {
        result = engine::DecimalText::parse(first, last, value);
    } else {
        result = std::from_chars(first, last, value);
    }
    // The last test refuses an empty word and a lone "+".
    return result.ec == std::errc() && result.ptr == last && first != last;
}

Command::Parsed failure(std::string message) {
    return {std::nullopt, std::move(message)};
}

std::string quoted(std::string_view word) {
    // Appended piece by piece: gcc 12 warns falsely (-Wrestrict) about "'" + std::string in Release.
    std::string text;
    text.reserve(word.size() + 2);
    text += '\'';
    text += word;
    text += '\'';
    return text;
}

Command::Parsed parsePoint(Command::Kind kind, std::string_view name,
                           const std::vector<std::string_view>& args) {
    if (args.size() != 2) {
        return failure(std::string(name) + " needs two numbers: " + std::string(name) + " X Y");
    }
    float x = 0;
    float y = 0;
    // Infinity and NaN are refused, but there is no range check: a point outside the design area
    // is accepted.
    if (!parseNumber(args[0], x) || !std::isfinite(x) || !parseNumber(args[1], y) || !std::isfinite(y)) {
        return failure(std::string(name) + ": " + quoted(args[0]) + " " + quoted(args[1]) +
                       " are not two numbers");
    }
    return {Command::touch(kind, {x, y}), {}};
}

std::string shortest(float value) {
    // The shortest form of a float fits well within 32 characters, so the error code is not looked
    // at.
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

} // namespace

Command Command::step(int frames) {
    Command command;
    command.kind = Kind::Step;
    command.frames = frames;
    return command;
}

// The kind is not checked. toLine writes the point for Down, Move, Up and Tap only.
Command Command::touch(Kind kind, engine::Vec2 point) {
    Command command;
    command.kind = kind;
    command.point = point;
    return command;
}

Command Command::simple(Kind kind) {
    Command command;
    command.kind = kind;
    return command;
}

Command::Parsed Command::parse(std::string_view line) {
    line = trim(line);
    if (line.empty() || line.front() == '#') {
        // Neither a command nor an error: ok() is true here, so callers must also test that
        // command holds a value.
        return {};
    }
    const std::vector<std::string_view> all = words(line);
    const std::string_view name = all.front();
    const std::vector<std::string_view> args(all.begin() + 1, all.end());
    // Cut from the line itself, not joined from args, so that inner spaces survive: "screenshot my
    // shot.png" keeps both spaces in the path.
    const std::string_view rest = trim(line.substr(name.size()));

    const Name* found = nullptr;
    for (const Name& entry : kNames) {
        if (entry.word == name) {
            found = &entry;
        }
    }
    if (found == nullptr) {
        return failure("unknown command " + quoted(name));
    }

    Command command = simple(found->kind);
    switch (found->kind) {
    case Kind::Step:
        // A number too big for int, such as 9999999999, already fails in parseNumber; the range
        // test handles the rest. "step 0" is valid.
        if (args.size() != 1 || !parseNumber(args[0], command.frames) || command.frames < 0 ||
            command.frames > kMostFrames) {
            return failure("step needs a whole number of frames from 0 to " + std::to_string(kMostFrames));
        }
        return {command, {}};
    case Kind::Wait:
        // NaN needs the isfinite test, since both range comparisons are false for it.
        if (args.size() != 1 || !parseNumber(args[0], command.seconds) || !std::isfinite(command.seconds) ||
            command.seconds < 0 || command.seconds > kMostSeconds) {
            return failure("wait needs a number of seconds from 0 to " + std::to_string(int(kMostSeconds)));
        }
        return {command, {}};
    case Kind::Down:
    case Kind::Move:
    case Kind::Up:
    case Kind::Tap:
        return parsePoint(found->kind, name, args);
    case Kind::Press:
    case Kind::Screenshot:
        if (rest.empty()) {
            return failure(std::string(name) +
                           (found->kind == Kind::Press ? " needs a picture name" : " needs a path"));
        }
        // Copied, because rest only points into the caller's line.
        command.text = std::string(rest);
        return {command, {}};
    case Kind::KeyBack:
        if (args.size() != 1 || args[0] != "back") {
            return failure("the only key is back: key back");
        }
        return {command, {}};
    case Kind::Cancel:
    case Kind::Background:
    case Kind::Foreground:
    case Kind::State:
    case Kind::Quit:
    case Kind::Kill:
        if (!args.empty()) {
            return failure(std::string(name) + " takes no arguments");
        }
        return {command, {}};
    }
    return failure("unknown command " + quoted(name));
}

std::string Command::toLine() const {
    std::string name;
    for (const Name& entry : kNames) {
        if (entry.kind == kind) {
            name = entry.word;
        }
    }
    switch (kind) {
    case Kind::Step:
        return name + " " + std::to_string(frames);
    case Kind::Wait: {
        std::array<char, 32> buffer{};
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), seconds);
        return name + " " + std::string(buffer.data(), result.ptr);
    }
    case Kind::Down:
    case Kind::Move:
    case Kind::Up:
    case Kind::Tap:
        return name + " " + shortest(point.x) + " " + shortest(point.y);
    case Kind::Press:
    case Kind::Screenshot:
        // parse trims the rest of the line, so a text that came from parse has no outer spaces and
        // reads back unchanged.
        return name + " " + text;
    case Kind::KeyBack:
        // The table holds only "key"; the argument that parse insists on is added here.
        return "key back";
    default:
        return name;
    }
}
