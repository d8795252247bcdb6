// The contact sheet: every picture and frame of the pack on one page, for reviewing the art.
#include "tools/FileWriter.h"
#include "tools/Generator.h"
#include "tools/Manifest.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>

namespace gsassets {

namespace {

// One cell of the page. collect() sets label, group and picture; drawContactSheet() then works out
// scale, position and cell size before drawing.
struct Item {
    std::string label;
    std::string group;
    Surface picture;
    double scale = 1;
    double x = 0, y = 0, cellWidth = 0, cellHeight = 0;
    bool heading = false;
};

constexpr double kPageWidth = 1800;
constexpr double kMaxCell = 420;
constexpr double kLabelHeight = 26;
constexpr double kPad = 10;

// Lists the matching items first and paints them afterwards, because growing the vector while
// threads write into it would move the items under them. items[i] and painters[i] belong together,
// so both are pushed in pairs.
std::vector<Item> collect(const std::string& filter) {
    std::vector<Item> items;
    std::vector<const Painter*> painters;
    for (const Asset& a : manifest()) {
        const bool assetMatches = filter.empty() || a.name.find(filter) != std::string::npos;
        if (a.kind == AssetKind::Png || a.kind == AssetKind::Jpeg) {
            if (assetMatches) {
                items.push_back({a.name, a.group, Surface(), 1, 0, 0, 0, 0, false});
                painters.push_back(&a.paint);
            }
        } else if (a.kind == AssetKind::Sheet) {
            for (const FrameAsset& f : a.frames) {
                // A sheet whose own name matches brings in its whole set of frames; otherwise a
                // frame must match by itself.
                if (assetMatches || f.name.find(filter) != std::string::npos) {
                    items.push_back({f.name, a.group, Surface(), 1, 0, 0, 0, 0, false});
                    painters.push_back(&f.paint);
                }
            }
        }
    }
    std::atomic<size_t> next{0};
    auto worker = [&] {
        // fetch_add hands each index to one thread, so no two threads write the same item and no
        // lock is needed.
        for (size_t i = next.fetch_add(1); i < items.size(); i = next.fetch_add(1)) {
            items[i].picture = (*painters[i])();
        }
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread paints too. hardware_concurrency() may return 0; the
    // clamp makes that 1, so no extra threads start.
    for (unsigned t = 1; t < std::clamp(std::thread::hardware_concurrency(), 1u, 8u); ++t) {
        pool.emplace_back(worker);
    }
    worker();
    for (auto& t : pool) {
        t.join();
    }
    return items;
}

void checker(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0.36, 0.38, 0.40);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.44, 0.46, 0.48);
    for (double yy = y; yy < y + h; yy += 8) {
        // Odd rows start 8 units further right to form the chequers; the clip trims squares that
        // overhang the area.
        for (double xx = x + (int((yy - y) / 8) % 2) * 8; xx < x + w; xx += 16) {
            cairo_rectangle(cr, xx, yy, 8, 8);
        }
    }
    cairo_fill(cr);
    cairo_restore(cr);
}

} // namespace

bool drawContactSheet(const std::string& file, const std::string& filter, double scale) {
    std::vector<Item> items = collect(filter);
    // Layout: rows of cells, a new row with a heading whenever the group changes.
    double x = kPad, y = kPad, rowHeight = 0;
    std::string group;
    std::vector<std::pair<std::string, double>> headings;
    for (Item& it : items) {
        // A group that comes back after another one gets a second heading. The row in progress has
        // not moved y yet, so its height is added here.
        if (it.group != group) {
            group = it.group;
            y += rowHeight + (headings.empty() ? 0 : kPad);
            x = kPad;
            rowHeight = 0;
            headings.push_back({group, y});
            y += 30;
        }
        const double w = it.picture.width(), h = it.picture.height();
        // Large pictures shrink, small ones are not enlarged, and the caller's scale comes on top:
        // at scale 1, 800 x 480 gets 420 / 800 = 0.525 and is drawn 420 x 252.
        it.scale = std::min(1.0, kMaxCell / std::max(w, h)) * scale;
        it.cellWidth = std::max(w * it.scale, 150.0) + kPad;
        it.cellHeight = h * it.scale + kLabelHeight + kPad;
        // Testing x > kPad keeps an overwide cell from wrapping off an empty row. At scale 1 the
        // limit is 1790, so cells 160 wide fit 11 to a row (10 + 11 * 160 = 1770).
        if (x + it.cellWidth > kPageWidth * std::max(1.0, scale) - kPad && x > kPad) {
            x = kPad;
            y += rowHeight;
            rowHeight = 0;
        }
        it.x = x;
        it.y = y;
        x += it.cellWidth;
        rowHeight = std::max(rowHeight, it.cellHeight);
    }
    const double pageHeight = y + rowHeight + kPad;
    Surface page(int(kPageWidth * std::max(1.0, scale)), int(std::ceil(pageHeight)));
    Pen pen(page);
    cairo_set_source_rgb(pen, 0.16, 0.17, 0.19);
    cairo_paint(pen);
    TextStyle headingStyle;
    headingStyle.size = 20;
    headingStyle.fill = hex(0xffe27a);
    for (const auto& [name, hy] : headings) {
        drawTextLeft(pen, name, kPad, hy + 14, headingStyle);
    }
    TextStyle labelStyle;
    labelStyle.size = 10;
    labelStyle.bold = false;
    labelStyle.fill = hex(0xe8e8e8);
    for (const Item& it : items) {
        const double w = it.picture.width() * it.scale, h = it.picture.height() * it.scale;
        checker(pen, it.x, it.y, w, h);
        cairo_save(pen);
        cairo_translate(pen, it.x, it.y);
        cairo_scale(pen, it.scale, it.scale);
        cairo_set_source_surface(pen, it.picture.get(), 0, 0);
        // The filter belongs to the current source pattern, so it must be set after the source;
        // nearest keeps the pixels crisp when nothing is shrunk.
        cairo_pattern_set_filter(cairo_get_source(pen),
                                 it.scale >= 1 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
        cairo_paint(pen);
        cairo_restore(pen);
        drawTextLeft(pen, it.label, it.x, it.y + h + 8, labelStyle, it.cellWidth - 4);
        char size[32];
        std::snprintf(size, sizeof size, "%d x %d", it.picture.width(), it.picture.height());
        drawTextLeft(pen, size, it.x, it.y + h + 20, labelStyle);
    }
    cairo_surface_flush(page.get());
    return writeFile(file, encodePng(page));
}

} // namespace gsassets
