// AutoplayPlot: a PNG picture of an autoplay report, drawn with cairo: above, the gold of every run
// over game time; below, the return to player per gun (bet 1 first, else the first bet played) as a
// bar with its 95 % interval and the break-even line at 1.
#pragma once

#include <string>

class AutoplayReport;

class AutoplayPlot {
public:
    // An error message, or empty when the file was written.
    static std::string write(const AutoplayReport& report, const std::string& path);
    // Frees the font caches that cairo and fontconfig keep for the process, so that a leak checker
    // sees a clean exit. Once, when the program has drawn its last plot.
    static void releaseFonts();

    // A label of the gold axis: `gold` in thousands, grouped by threes ("100,002.5"), with as many
    // decimals as a tick spacing of `step` gold needs to tell neighbouring ticks apart.
    static std::string thousands(double gold, double step);
};
