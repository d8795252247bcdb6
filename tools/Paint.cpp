/*
 * Implements the drawing kit on top of cairo: image ownership, a seeded number generator, path
 * builders, painters and text. Shape functions such as circle and star add to the context's
 * current path, and fillStroke or fillStrokeV then paint that path and clear it. A path that is
 * left unpainted therefore ends up in the next fill. Larger pieces such as buttons and coins are
 * layered from back to front with these same helpers, and their sizes derive from the radius or
 * box they are given.
 */
#include "tools/Paint.h"

#include <algorithm>
#include <cmath>

namespace gsassets {

// Works per channel and doesn't clamp t, so values outside 0 to 1 run past the end colours.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The sign picks the target and the size is the weight. With 0.25 a channel of 0.4 rises to 0.55;
// with -0.55 a channel keeps 45 percent of its value.
Rgb shade(Rgb c, double amount) {
    return amount >= 0 ? mix(c, hex(0xffffff), amount) : mix(c, hex(0x000000), -amount);
}

// --- Surface ---

Surface::Surface(int width, int height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, width), std::max(1, height))),
      width_(std::max(1, width)), height_(std::max(1, height)) {}

// The pointer is null for a default-made or moved-from surface, which then has nothing to release.
Surface::~Surface() {
    if (surface_ != nullptr) {
        cairo_surface_destroy(surface_);
    }
}

// Takes the image over and leaves the source null with size 0 by 0, so the image is released once
// and valid() on the source returns false.
Surface::Surface(Surface&& other) noexcept
    : surface_(std::exchange(other.surface_, nullptr)), width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)) {}

Surface& Surface::operator=(Surface&& other) noexcept {
    // Without this test a self-move would destroy the image and then keep the pointer to it.
    if (this != &other) {
        if (surface_ != nullptr) {
            cairo_surface_destroy(surface_);
        }
        surface_ = std::exchange(other.surface_, nullptr);
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
    }
    return *this;
}

const uint8_t* Surface::data() const {
    // Cairo may still have drawing pending, and flushing completes it before the raw pixels are
    // read.
    cairo_surface_flush(surface_);
    return cairo_image_surface_get_data(surface_);
}

uint8_t* Surface::mutableData() {
    cairo_surface_flush(surface_);
    return cairo_image_surface_get_data(surface_);
}

int Surface::stride() const {
    // Step from row to row by this value, as cairo chooses the row length in bytes.
    return cairo_image_surface_get_stride(surface_);
}

// The context takes its own reference to the surface. Round joins and caps become the default for
// strokes made with this pen, which gives outlines their soft corners.
Pen::Pen(Surface& surface) : cr_(cairo_create(surface.get())) {
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

Pen::~Pen() {
    cairo_destroy(cr_);
    // The surface is read right after painting; make sure cairo has written everything.
}

// --- Rng ---

uint64_t Rng::next() {
    // The state moves on by a fixed odd step with intended 64-bit wraparound, and the lines below
    // scramble a copy of it. Equal seeds give equal sequences, so changing the number or order of
    // draws shifts the details painted after them.
    state_ += 0x9e3779b97f4a7c15ull;
    uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

double Rng::unit() {
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2 to the power 53.
    // The largest result is just below 1, so 1 itself can't occur.
    return double(next() >> 11) * (1.0 / 9007199254740992.0);
}

// --- paths ---

void setColor(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius above half a side would make the corner arcs overlap. A box of 10 by 6 with radius
    // 5 gets radius 3.
    r = std::min({r, w / 2, h / 2});
    // Starts a separate outline; otherwise cairo would draw a line from the current point to the
    // first arc. The arcs run clockwise from the top right, and cairo joins them with the straight
    // edges.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // A zero scale can't be inverted and would put the context into an error state, hence the
    // small floor.
    cairo_scale(cr, std::max(rx, 0.01), std::max(ry, 0.01));
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    // Restoring the matrix before the caller strokes keeps the line width even all round. The path
    // survives, since it isn't part of the saved state.
    cairo_restore(cr);
}

void circle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(cr);
}

// Places twice as many corners as points, switching between the outer and inner radius. Five
// points give ten corners 36 degrees apart, and with rotation 0 the first tip points straight up.
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        const double r = (i % 2 == 0) ? outer : inner;
        const double a = rotation + M_PI * double(i) / double(points) - M_PI / 2;
        const double x = cx + r * std::cos(a);
        const double y = cy + r * std::sin(a);
        if (i == 0) {
            cairo_move_to(cr, x, y);
        } else {
            cairo_line_to(cr, x, y);
        }
    }
    cairo_close_path(cr);
}

// The stroke comes second and is centred on the path, so half its width covers the edge of the
// fill. A width of 0 or less skips the stroke.
void fillStroke(cairo_t* cr, Rgb fill, Rgb line, double width, double alpha) {
    setColor(cr, fill, alpha);
    if (width > 0) {
        cairo_fill_preserve(cr);
        setColor(cr, line, alpha);
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
}

// The gradient spans y0 to y1 in user coordinates, whatever the height of the path; beyond the
// ends the nearest end colour carries on.
void fillStrokeV(cairo_t* cr, Rgb top, Rgb bottom, double y0, double y1, Rgb line, double width) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    if (width > 0) {
        cairo_fill_preserve(cr);
        setColor(cr, line);
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
    // The context holds its own reference to the pattern, so this gives up just ours.
    cairo_pattern_destroy(p);
}

void limb(cairo_t* cr, const std::vector<std::pair<double, double>>& points, double width, Rgb fill, Rgb line,
          double outline) {
    if (points.empty()) {
        return;
    }
    // The path is built twice because cairo_stroke clears it after the wide outline pass.
    auto path = [&] {
        cairo_move_to(cr, points[0].first, points[0].second);
        for (size_t i = 1; i < points.size(); ++i) {
            cairo_line_to(cr, points[i].first, points[i].second);
        }
        // A lone move leaves nothing to stroke. The tiny segment lets the round caps draw a dot.
        if (points.size() == 1) {
            cairo_line_to(cr, points[0].first + 0.01, points[0].second);
        }
    };
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    path();
    setColor(cr, line);
    // The outline sticks out on both sides: width 10 with outline 1.6 is stroked 13.2 wide,
    // leaving a rim of 1.6 around the colour.
    cairo_set_line_width(cr, width + 2 * outline);
    cairo_stroke(cr);
    path();
    setColor(cr, fill);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void softShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, std::max(rx, 0.01), std::max(ry, 0.01));
    // The gradient lives on a unit circle that the matrix stretches into the ellipse. With alpha
    // 0.4 the shadow is 0.4 at the centre, 0.3 at 60 percent of the radius and 0 at the rim, so no
    // edge shows.
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.6, 0, 0, 0, alpha * 0.75);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

void gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    ellipse(cr, cx, cy, rx, ry);
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_fill(cr);
}

// --- text ---

namespace {

void selectFont(cairo_t* cr, double size, bool bold) {
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

// Scales the size once by the ratio of allowed to measured width, counting the outline on both
// sides. Size 20 with 96 of ink and an outline of 2 measures 100, so a limit of 80 gives size 16.
// A maxWidth of 0 turns this off.
double fittedSize(cairo_t* cr, const std::string& text, TextStyle& style, double maxWidth) {
    double size = style.size;
    if (maxWidth > 0) {
        const double w = textWidth(cr, text, size, style.bold) + 2 * style.outlineWidth;
        if (w > maxWidth) {
            size *= maxWidth / w;
        }
    }
    return size;
}

double paintText(cairo_t* cr, const std::string& text, double x, double cy, const TextStyle& style,
                 double size) {
    selectFont(cr, size, style.bold);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    const double baseline = cy + 0.36 * size; // centres the capital letters on cy
    // Glyph ink may start left or right of the text origin; taking the bearing off puts the ink's
    // left edge at x.
    const double originX = x - ext.x_bearing;
    cairo_save(cr);
    // Goes down before the letters so that they cover it. It is stroked as wide as the outline, so
    // it matches the outlined shape.
    if (style.shadow) {
        cairo_move_to(cr, originX + 1, baseline + 2);
        cairo_text_path(cr, text.c_str());
        cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
        if (style.outlineWidth > 0) {
            cairo_set_line_width(cr, style.outlineWidth * 2);
            cairo_stroke_preserve(cr);
        }
        cairo_fill(cr);
    }
    cairo_move_to(cr, originX, baseline);
    cairo_text_path(cr, text.c_str());
    if (style.outlineWidth > 0) {
        setColor(cr, style.outline);
        // Half of the stroke falls inside the letters, where the fill painted next hides it.
        // Doubling the width leaves the full outlineWidth visible outside.
        cairo_set_line_width(cr, style.outlineWidth * 2);
        cairo_stroke_preserve(cr);
    }
    if (style.gradient) {
        // Runs from about the top of the capitals to the baseline; parts below the baseline keep
        // the bottom colour.
        cairo_pattern_t* p = cairo_pattern_create_linear(0, baseline - 0.75 * size, 0, baseline);
        cairo_pattern_add_color_stop_rgb(p, 0, style.fill.r, style.fill.g, style.fill.b);
        cairo_pattern_add_color_stop_rgb(p, 1, style.fillBottom.r, style.fillBottom.g, style.fillBottom.b);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    } else {
        setColor(cr, style.fill);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    return ext.width;
}

} // namespace

// Saving and restoring keeps the caller's font unchanged, so measuring has no side effect on later
// text.
double textWidth(cairo_t* cr, const std::string& text, double size, bool bold) {
    cairo_save(cr);
    selectFont(cr, size, bold);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    cairo_restore(cr);
    return ext.width;
}

double drawText(cairo_t* cr, const std::string& text, double cx, double cy, TextStyle style,
                double maxWidth) {
    const double size = fittedSize(cr, text, style, maxWidth);
    // Measured again at the final size, because centring needs the width of the text as it will be
    // drawn.
    const double w = textWidth(cr, text, size, style.bold);
    return paintText(cr, text, cx - w / 2, cy, style, size);
}

double drawTextLeft(cairo_t* cr, const std::string& text, double x, double cy, TextStyle style,
                    double maxWidth) {
    const double size = fittedSize(cr, text, style, maxWidth);
    return paintText(cr, text, x, cy, style, size);
}

// --- pieces ---

void buttonFace(cairo_t* cr, double x, double y, double w, double h, double radius, Rgb base) {
    // Dark lower lip, then the face, then a highlight band over its upper half.
    roundRect(cr, x, y + 2, w, h - 2, radius);
    setColor(cr, shade(base, -0.55));
    cairo_fill(cr);
    // The face stops short of the bottom so that the lip shows. At height 40 the lip reaches 40
    // and the face with its rim ends at 36.5, leaving 3.5 visible.
    roundRect(cr, x + 1.5, y + 1.5, w - 3, h - 6, radius - 1);
    fillStrokeV(cr, shade(base, 0.25), shade(base, -0.15), y, y + h - 5, shade(base, -0.6), 2.0);
    roundRect(cr, x + 5, y + 4, w - 10, (h - 6) * 0.42, std::max(2.0, radius - 4));
    cairo_set_source_rgba(cr, 1, 1, 1, 0.28);
    cairo_fill(cr);
}

void coinFace(cairo_t* cr, double cx, double cy, double r) {
    circle(cr, cx, cy, r);
    // The rim scales with the coin but has a floor: radius 20 gives 2.4, while radius 5 gives 1.2
    // instead of 0.6, so small coins keep a visible edge.
    fillStrokeV(cr, hex(0xfff08a), hex(0xe09a12), cy - r, cy + r, hex(0x8a5200), std::max(1.2, r * 0.12));
    circle(cr, cx, cy, r * 0.7);
    setColor(cr, hex(0xc97f0c));
    cairo_set_line_width(cr, std::max(1.0, r * 0.09));
    cairo_stroke(cr);
    // A raised star in the middle.
    star(cr, cx, cy, r * 0.45, r * 0.2, 5, 0);
    setColor(cr, hex(0xfff6c0));
    cairo_fill_preserve(cr);
    setColor(cr, hex(0xb06d06));
    cairo_set_line_width(cr, std::max(0.8, r * 0.05));
    cairo_stroke(cr);
    gloss(cr, cx - r * 0.35, cy - r * 0.45, r * 0.35, r * 0.18, 0.55);
}

// Six petals sit 60 degrees apart. Their centres lie at 0.55 r with radius 0.45 r, so the flower
// reaches r before the outline. Neighbours overlap, later ones on top, and the heart drawn last
// hides where they meet.
void flowerIcon(cairo_t* cr, double cx, double cy, double r, Rgb petals) {
    for (int i = 0; i < 6; ++i) {
        const double a = M_PI * 2 * i / 6;
        ellipse(cr, cx + std::cos(a) * r * 0.55, cy + std::sin(a) * r * 0.55, r * 0.45, r * 0.45);
        fillStroke(cr, petals, shade(petals, -0.55), std::max(1.0, r * 0.08));
    }
    circle(cr, cx, cy, r * 0.42);
    fillStroke(cr, hex(0xffd23a), hex(0x9a6a00), std::max(1.0, r * 0.08));
    gloss(cr, cx - r * 0.12, cy - r * 0.15, r * 0.16, r * 0.1, 0.7);
}

} // namespace gsassets
