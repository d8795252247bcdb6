// Paint: the small drawing kit that every picture of the asset pack is made with. A Surface owns one
// cairo ARGB32 image (premultiplied, 1 pixel = 1 design point); the helpers below draw the cartoon
// look of the pack: outlined shapes, glossy buttons, outlined text, soft shadows.
//
// Everything here is deterministic: no clock, no global random source (Rng is a seeded generator),
// and text uses cairo's toy API with the generic "sans-serif" family. Surfaces are independent, so
// different threads may paint different surfaces at the same time.
#pragma once

#include <cairo.h>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace gsassets {

struct Rgb {
    double r = 0;
    double g = 0;
    double b = 0;
};

constexpr Rgb hex(uint32_t v) {
    return {double((v >> 16) & 255u) / 255.0, double((v >> 8) & 255u) / 255.0, double(v & 255u) / 255.0};
}
// t = 0 gives a, t = 1 gives b.
Rgb mix(Rgb a, Rgb b, double t);
// amount > 0 lightens toward white, < 0 darkens toward black (-1 .. 1).
Rgb shade(Rgb c, double amount);

// Owns one ARGB32 image surface.
class Surface {
public:
    Surface() = default;
    Surface(int width, int height);
    ~Surface();
    Surface(Surface&& other) noexcept;
    Surface& operator=(Surface&& other) noexcept;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    bool valid() const { return surface_ != nullptr; }
    cairo_surface_t* get() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Premultiplied ARGB32 in native byte order, `stride()` bytes per row (flushes first).
    const uint8_t* data() const;
    uint8_t* mutableData();
    int stride() const;

private:
    cairo_surface_t* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

// A cairo context on a surface, destroyed with the object.
class Pen {
public:
    explicit Pen(Surface& surface);
    ~Pen();
    Pen(const Pen&) = delete;
    Pen& operator=(const Pen&) = delete;
    operator cairo_t*() const { return cr_; }
    cairo_t* get() const { return cr_; }

private:
    cairo_t* cr_;
};

// splitmix64: a seeded source for scattered details (grass blades, speckles). Take one draw per
// statement: the order in which a call's arguments or an expression's operands are evaluated is
// unspecified, and compilers differ, so two draws in one call make another pack on another compiler.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next();
    // Uniform in [0, 1).
    double unit();
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }

private:
    uint64_t state_;
};

// --- colour and paths ---
void setColor(cairo_t* cr, Rgb c, double alpha = 1.0);
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void circle(cairo_t* cr, double cx, double cy, double r);
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation);
// Fills the current path with `fill`, then strokes it with `line` (line width `width`); clears it.
void fillStroke(cairo_t* cr, Rgb fill, Rgb line, double width, double alpha = 1.0);
// Fills the current path with a vertical gradient from `top` (at y0) to `bottom` (at y1), then
// strokes it; clears the path.
void fillStrokeV(cairo_t* cr, Rgb top, Rgb bottom, double y0, double y1, Rgb line, double width);
// A thick limb along the points: an outline stroke, then the coloured stroke inside it.
void limb(cairo_t* cr, const std::vector<std::pair<double, double>>& points, double width, Rgb fill, Rgb line,
          double outline = 1.6);
// A soft dark ellipse (drop shadow).
void softShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha);
// A white highlight ellipse, for gloss.
void gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha);

// --- text ---
struct TextStyle {
    double size = 20;
    bool bold = true;
    Rgb fill = hex(0xffffff);
    Rgb fillBottom = hex(0xffffff); // vertical gradient to this colour
    bool gradient = false;
    Rgb outline = hex(0x000000);
    double outlineWidth = 0; // 0: no outline
    bool shadow = false;     // a dark copy 2 points lower
};
// Draws `text` centred on (cx, cy) (centre of its ink box); shrinks the size until the text fits in
// maxWidth (when > 0). Returns the width drawn.
double drawText(cairo_t* cr, const std::string& text, double cx, double cy, TextStyle style,
                double maxWidth = 0);
// Left-aligned variant: the ink box starts at x, centred vertically on cy.
double drawTextLeft(cairo_t* cr, const std::string& text, double x, double cy, TextStyle style,
                    double maxWidth = 0);
// Width of the text's ink box at a given size.
double textWidth(cairo_t* cr, const std::string& text, double size, bool bold);

// --- ready-made pieces ---
// A glossy rounded button face filling (x, y, w, h): base colour, dark rim, top highlight.
void buttonFace(cairo_t* cr, double x, double y, double w, double h, double radius, Rgb base);
// A gold coin face (seen head-on) of radius r.
void coinFace(cairo_t* cr, double cx, double cy, double r);
// A small red flower head with a yellow heart (used by icons).
void flowerIcon(cairo_t* cr, double cx, double cy, double r, Rgb petals);

} // namespace gsassets
