/*
 * Draws two charts onto one in-memory cairo image and saves it as a PNG. write() owns the surface
 * and the context, paints the ground, picks the font and gives each chart its box; the charts only
 * read the report, one its raw samples, the other its computed rows. Each chart scans its data for
 * the axis range first and then maps values to pixels, with y turned over because cairo counts it
 * downwards. Colour and line width stay in the shared context from one step to the next, so a step
 * that wants another must set it first.
 */
#include "desktop/autoplay/AutoplayPlot.h"

#include "desktop/autoplay/AutoplayReport.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdio>
#include <fontconfig/fontconfig.h>
#include <map>

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 760;
// The left margin holds the axis labels, which start at x 5 and x 40. With the right margin it
// leaves a plot 1000 - 90 - 30 = 880 pixels wide.
constexpr double kLeft = 90;
constexpr double kRight = 30;

// A plot area in pixels, x and y being its top left corner. Titles go 10 above it and tick labels
// 16 below, so the caller must leave room around it.
struct Box {
    double x, y, w, h;
};

// y is the baseline of the words, not their top; hence the + 4 on the tick labels, which brings
// them about level with their value.
void text(cairo_t* cr, double x, double y, const std::string& words, double size = 13) {
    cairo_set_font_size(cr, size);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, words.c_str());
}

void frame(cairo_t* cr, const Box& box) {
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, box.x, box.y, box.w, box.h);
    cairo_stroke(cr);
}

void goldOverTime(cairo_t* cr, const AutoplayReport& report, const Box& box) {
    // Starting values that keep the divisions below valid when there is no sample at all.
    double maxTime = 1;
    double low = 0;
    double high = 1;
    bool any = false;
    for (const auto& run : report.runs()) {
        const nlohmann::ordered_json samples = run.value("goldOverTime", nlohmann::ordered_json::array());
        for (const auto& sample : samples) {
            const double gold = sample[1].get<double>();
            maxTime = std::max(maxTime, sample[0].get<double>());
            // The first sample replaces the starting range instead of widening it. Gold between
            // 100,000,000 and 100,002,000 thus fills the height; a range that still held 0 would
            // flatten it against the top.
            low = any ? std::min(low, gold) : gold;
            high = any ? std::max(high, gold) : gold;
            any = true;
        }
    }
    // Gold that never moved would divide by zero in the y mapping. One gold of height puts its
    // line on the bottom edge.
    if (high - low < 1) {
        high = low + 1;
    }
    frame(cr, box);
    cairo_set_source_rgb(cr, 0, 0, 0);
    text(cr, box.x, box.y - 10, "Gold over game time, in thousands (each line one run)", 15);
    char label[64];
    for (int i = 0; i <= 4; ++i) {
        const double gold = low + (high - low) * i / 4;
        text(cr, 5, box.y + box.h - box.h * i / 4 + 4, AutoplayPlot::thousands(gold, (high - low) / 4), 11);
        // Ticks under a minute apart need a decimal, or two of them read the same.
        std::snprintf(label, sizeof label, "%.*f min", maxTime / 60 / 4 < 1 ? 1 : 0, maxTime / 60 * i / 4);
        text(cr, box.x + box.w * i / 4 - 15, box.y + box.h + 16, label, 11);
    }
    int index = 0;
    for (const auto& run : report.runs()) {
        // The share grows from 0 for the first run and stays below 1, which shifts the colour from
        // blue to red; of four runs the last gets 0.75.
        const double hue = static_cast<double>(index++) / std::max<size_t>(report.runs().size(), 1);
        cairo_set_source_rgb(cr, 0.2 + 0.7 * hue, 0.3, 0.9 - 0.7 * hue);
        cairo_set_line_width(cr, 1.5);
        bool first = true;
        const nlohmann::ordered_json samples = run.value("goldOverTime", nlohmann::ordered_json::array());
        for (const auto& sample : samples) {
            const double x = box.x + box.w * sample[0].get<double>() / maxTime;
            const double y = box.y + box.h - box.h * (sample[1].get<double>() - low) / (high - low);
            // The first sample only moves the pen, so that a run starts its own line.
            first ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
            first = false;
        }
        cairo_stroke(cr);
    }
}

void returnPerGun(cairo_t* cr, const AutoplayReport& report, const Box& box) {
    std::map<int, AutoplayReport::Return> byGun;
    for (const auto& entry : report.returns()) {
        if (!entry.hasReturn()) {
            continue; // nothing spent: no bar to draw
        }
        const auto known = byGun.find(entry.gun);
        // The first row with a return stands, and a bet of 1 replaces any other. The report lists
        // bets in ascending order, so a gun played at 5 and 10 only shows its bet 5.
        if (known == byGun.end() || (entry.bet == 1 && known->second.bet != 1)) {
            byGun[entry.gun] = entry;
        }
    }
    // At least 1.2, which keeps the break-even line at 1 inside the frame. An interval that ends
    // at 1.5 raises the top to 1.6.
    double top = 1.2;
    for (const auto& [gun, entry] : byGun) {
        top = std::max(top, entry.high() + 0.1);
    }
    frame(cr, box);
    cairo_set_source_rgb(cr, 0, 0, 0);
    text(cr, box.x, box.y - 10, "Return to player per gun (gold won / gold spent), 95 % interval", 15);
    const auto yOf = [&](double value) {
        return box.y + box.h - box.h * value / top;
    };
    char label[64];
    for (int i = 0; i <= 4; ++i) {
        std::snprintf(label, sizeof label, "%.2f", top * i / 4);
        text(cr, 40, yOf(top * i / 4) + 4, label, 11);
    }
    // Six slots indexed by the gun number itself, so numbers 0 to 5 fit the frame. The bar takes
    // the middle half of its slot.
    const double slot = box.w / 6;
    for (const auto& [gun, entry] : byGun) {
        const double x = box.x + slot * gun + slot * 0.25;
        cairo_set_source_rgb(cr, 0.35, 0.65, 0.35);
        cairo_rectangle(cr, x, yOf(entry.mean), slot * 0.5, yOf(0) - yOf(entry.mean));
        cairo_fill(cr);
        // No whisker for a single run, nor for runs whose returns are all equal.
        if (entry.halfWidth > 0) {
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_set_line_width(cr, 2);
            const double mid = x + slot * 0.25;
            cairo_move_to(cr, mid, yOf(entry.low()));
            cairo_line_to(cr, mid, yOf(entry.high()));
            cairo_move_to(cr, mid - 8, yOf(entry.low()));
            cairo_line_to(cr, mid + 8, yOf(entry.low()));
            cairo_move_to(cr, mid - 8, yOf(entry.high()));
            cairo_line_to(cr, mid + 8, yOf(entry.high()));
            cairo_stroke(cr);
        }
        cairo_set_source_rgb(cr, 0, 0, 0);
        std::snprintf(label, sizeof label, "gun %d (bet %d)", gun, entry.bet);
        text(cr, x - 10, box.y + box.h + 16, label, 11);
        std::snprintf(label, sizeof label, "%.3f", entry.mean);
        text(cr, x + 4, yOf(entry.mean) - 6, label, 12);
    }
    // Drawn last, so that the line lies over the bars.
    cairo_set_source_rgb(cr, 0.8, 0.1, 0.1);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, box.x, yOf(1));
    cairo_line_to(cr, box.x + box.w, yOf(1));
    cairo_stroke(cr);
}

} // namespace

std::string AutoplayPlot::write(const AutoplayReport& report, const std::string& path) {
    // A failed creation needs no check here: cairo then returns an error object, and writing the
    // PNG hands back its status.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    goldOverTime(cr, report, {kLeft, 40, kWidth - kLeft - kRight, 300});
    returnPerGun(cr, report, {kLeft, 420, kWidth - kLeft - kRight, 300});
    // The context holds its own reference to the surface, so both must be destroyed to free the
    // pixels.
    cairo_destroy(cr);
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    return status == CAIRO_STATUS_SUCCESS ? std::string()
                                          : "cannot write " + path + ": " + cairo_status_to_string(status);
}

// Works on the absolute value and puts the sign back at the end, so that the grouping counts
// digits only: -1,234,500 gold with a step of 500 becomes "-1,234.5".
std::string AutoplayPlot::thousands(double gold, double step) {
    const double value = gold / 1000;
    const double tick = std::fabs(step) / 1000;
    int decimals = 0;
    // Adds decimals until one unit of the last digit is no larger than a tick, three at most. A
    // step of 250 gold is 0.25 thousand, below 1 but not below 0.1, so one decimal is enough; a
    // step of 0 adds none.
    while (decimals < 3 && tick > 0 && tick < std::pow(10.0, -decimals)) {
        ++decimals;
    }
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.*f", decimals, std::fabs(value));
    std::string whole = digits;
    std::string fraction;
    if (const size_t point = whole.find('.'); point != std::string::npos) {
        fraction = whole.substr(point);
        whole.resize(point);
    }
    std::string grouped;
    for (size_t i = 0; i < whole.size(); ++i) {
        // A comma goes before a digit when the digits from it onwards are a multiple of three: in
        // 100002 that is index 3.
        if (i > 0 && (whole.size() - i) % 3 == 0) {
            grouped += ',';
        }
        grouped += whole[i];
    }
    // "-0" reads as nothing lost; only a value that shows as non-zero keeps its sign.
    const bool negative = value < 0 && (grouped + fraction).find_first_not_of("0.,") != std::string::npos;
    return (negative ? "-" : "") + grouped + fraction;
}

void AutoplayPlot::releaseFonts() {
    // cairo lets go of its cached fonts first, since they refer to fontconfig data, which FcFini()
    // then frees.
    cairo_debug_reset_static_data();
    FcFini();
}
