// garden-siege: the game on the desktop, in a window or headless; see DesktopProgram.
#include "desktop/DesktopProgram.h"
#include "desktop/ProgramOptions.h"

#include <iostream>

int main(int argc, char** argv) {
    const ProgramOptions::Parsed parsed = ProgramOptions::parse(argc, argv, std::cout, std::cerr);
    if (!parsed.options) {
        return parsed.exitCode;
    }
    return DesktopProgram(*parsed.options).run();
}
