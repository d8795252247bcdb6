// Command: one line of the command language that drives the game from a script file, from standard
// input (--control) and from a recording (--record writes it, a replay reads it back):
//
//     step N            run N frames              wait SECONDS   run the frames that cover the time
//     down X Y          touch 0 goes down         move X Y       touch 0 moves
//     up X Y            touch 0 comes up          cancel         touch 0 is cancelled where it is
//     tap X Y           down, one frame, up       press PICTURE  tap the front-most button showing it
//     key back          the back key              background     the app loses the foreground
//     foreground        the app regains it        state          the game's state as JSON
//     screenshot PATH   the screen into a PNG     quit           the game's own exit (saves)
//     kill              end at once, saving nothing
//
// Coordinates are design points (800 x 480, origin bottom left). Blank lines and lines starting with
// '#' carry no command. PICTURE and PATH are the rest of the line, taken literally (no quoting, no
// expansion of any kind).
#pragma once

#include "engine/core/Geometry.h"

#include <optional>
#include <string>
#include <string_view>

class Command {
public:
    enum class Kind {
        Step,
        Wait,
        Down,
        Move,
        Up,
        Cancel,
        Tap,
        Press,
        KeyBack,
        Background,
        Foreground,
        State,
        Screenshot,
        Quit,
        Kill
    };

    // The outcome of parsing one line (defined below, once Command is complete).
    struct Parsed;

    // The longest `step` (and `wait`) a line may ask for: far beyond any test, and it keeps a typo such
    // as "step 9999999999" from running for ever.
    static constexpr int kMostFrames = 100'000'000;

    static Parsed parse(std::string_view line);
    // The line that parses back to this command; coordinates in their shortest exact form, so that
    // a recording replays the very same points.
    std::string toLine() const;

    static Command step(int frames);
    static Command touch(Kind kind, engine::Vec2 point);
    static Command simple(Kind kind);

    Kind kind = Kind::State;
    int frames = 0;
    double seconds = 0;
    engine::Vec2 point;
    // The picture of press, the path of screenshot.
    std::string text;
};

// A command, nothing (a blank or comment line) or an error message.
struct Command::Parsed {
    std::optional<Command> command;
    std::string error;
    bool ok() const { return error.empty(); }
};
