// The command language's lines: what parses, what it parses to (written back as the canonical line
// a recording uses), and the message for what does not.
#include "desktop/automation/Command.h"

#include <gtest/gtest.h>

namespace {

// One row for either suite below: the valid rows expect a canonical line, the invalid ones a
// message.
struct Line {
    const char* text;
    // The canonical line, or the error message.
    const char* expected;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of Line. Without it a
// failing row would be printed as the raw bytes of two pointers.
void PrintTo(const Line& value, std::ostream* out) {
    *out << '"' << value.text << '"';
}

class CommandParseTest : public ::testing::TestWithParam<Line> {};

TEST_P(CommandParseTest, ParsesToItsCanonicalLine) {
    const Command::Parsed parsed = Command::parse(GetParam().text);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    // ok() alone isn't enough: a blank line also parses without error but carries no command, and
    // the next line dereferences it.
    ASSERT_TRUE(parsed.command.has_value());
    EXPECT_EQ(parsed.command->toLine(), GetParam().expected);
    // The canonical line is a fixed point, so a recording reads back the very same command.
    EXPECT_EQ(Command::parse(parsed.command->toLine()).command->toLine(), GetParam().expected);
}

// Covers what the canonical form drops and what it keeps. Surrounding blanks, the tab, the plus
// sign and a trailing carriage return go, so "  step\t+12  \r" becomes "step 12"; numbers are
// rewritten, 1e2 as 100. Inside a path, spaces and shell characters stay exactly as typed.
INSTANTIATE_TEST_SUITE_P(Valid, CommandParseTest,
                         ::testing::Values(Line{"step 0", "step 0"}, Line{"  step\t+12  \r", "step 12"},
                                           Line{"wait 0.7", "wait 0.7"}, Line{"down 400 73", "down 400 73"},
                                           Line{"move -3.5 1e2", "move -3.5 100"},
                                           Line{"up 0.1 479.99", "up 0.1 479.99"},
                                           Line{"tap 123.456789 0.3", "tap 123.45679 0.3"},
                                           Line{"cancel", "cancel"},
                                           Line{"press start/but_start.png", "press start/but_start.png"},
                                           Line{"key back", "key back"}, Line{"background", "background"},
                                           Line{"foreground", "foreground"}, Line{"state", "state"},
                                           Line{"screenshot  /tmp/a b.png ", "screenshot /tmp/a b.png"},
                                           Line{"screenshot $(rm -rf x);.png", "screenshot $(rm -rf x);.png"},
                                           Line{"quit", "quit"}, Line{"kill", "kill"}));

class CommandErrorTest : public ::testing::TestWithParam<Line> {};

TEST_P(CommandErrorTest, ExplainsTheMistake) {
    const Command::Parsed parsed = Command::parse(GetParam().text);
    EXPECT_FALSE(parsed.command.has_value());
    // Compares the whole message, so any change of wording in the parser has to be made in the
    // rows below too.
    EXPECT_EQ(parsed.error, GetParam().expected);
}

// The step rows sit around the limits: 100000001 is one too many, and the twenty-digit number
// doesn't fit 64 bits yet gets the same message instead of wrapping round. The nan and inf rows
// matter because common number parsers accept these words. Commands are case-sensitive, as STEP
// shows.
INSTANTIATE_TEST_SUITE_P(
    Invalid, CommandErrorTest,
    ::testing::Values(
        Line{"jump 3", "unknown command 'jump'"}, Line{"STEP 3", "unknown command 'STEP'"},
        Line{"step", "step needs a whole number of frames from 0 to 100000000"},
        Line{"step -1", "step needs a whole number of frames from 0 to 100000000"},
        Line{"step 1.5", "step needs a whole number of frames from 0 to 100000000"},
        Line{"step 100000001", "step needs a whole number of frames from 0 to 100000000"},
        Line{"step 99999999999999999999", "step needs a whole number of frames from 0 to 100000000"},
        Line{"wait -0.1", "wait needs a number of seconds from 0 to 1666666"},
        Line{"wait nan", "wait needs a number of seconds from 0 to 1666666"},
        Line{"tap 1", "tap needs two numbers: tap X Y"},
        Line{"down 1 2 3", "down needs two numbers: down X Y"},
        Line{"move x 2", "move: 'x' '2' are not two numbers"},
        Line{"up inf 2", "up: 'inf' '2' are not two numbers"}, Line{"press", "press needs a picture name"},
        Line{"screenshot", "screenshot needs a path"}, Line{"key", "the only key is back: key back"},
        Line{"key escape", "the only key is back: key back"}, Line{"state now", "state takes no arguments"},
        Line{"quit 0", "quit takes no arguments"}));

// The third outcome besides a command and an error: success with nothing to run. Code that uses a
// parsed line must therefore check command even when ok() is true.
TEST(CommandTest, BlankAndCommentLinesCarryNothing) {
    for (const char* line : {"", "   ", "\r", "# step 3", "   # indented comment"}) {
        const Command::Parsed parsed = Command::parse(line);
        EXPECT_TRUE(parsed.ok()) << line;
        EXPECT_FALSE(parsed.command.has_value()) << line;
    }
}

} // namespace
