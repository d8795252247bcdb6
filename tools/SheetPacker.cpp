/*
 * Packs painted frames into one texture and describes the result as a property list. packSheet
 * trims each frame with trimBox, lays the trimmed boxes out on shelves and copies the pixels;
 * sheetPlist then turns the recorded places into text and needs nothing but the finished sheet.
 * Boxes and places are indexed like the input frames throughout, and only a separate list of
 * indices is sorted, so the output keeps the caller's order.
 */
#include "tools/SheetPacker.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <sstream>

namespace gsassets {

namespace {

constexpr int kGap = 2;

// Grows [lo, lo + len) inside [0, total) by one point so that (total - len) becomes even.
void evenMargins(int& lo, int& len, int total) {
    // An odd difference means that at least one point is free, so one of the branches below
    // applies. The box only grows, so no visible pixel is lost: in a total of 10, lo 3 and len 5
    // become 3 and 6.
    if ((total - len) % 2 == 0) {
        return;
    }
    if (lo + len < total) {
        ++len;
    } else if (lo > 0) {
        --lo;
        ++len;
    }
}

// Escapes what matters in element text. Quotes pass unchanged, so the result is not fit for an
// attribute value.
std::string escapeXml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

TrimBox trimBox(const Surface& surface) {
    const int w = surface.width();
    const int h = surface.height();
    const uint8_t* data = surface.data();
    const int stride = surface.stride();
    // The start values are reversed, so the first visible pixel sets all four; maxX still at -1
    // afterwards means that there was none.
    int minX = w, minY = h, maxX = -1, maxY = -1;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < w; ++x) {
            // The top byte of a pixel is its alpha; even the faintest nonzero value counts as
            // visible.
            if ((row[x] >> 24) != 0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    TrimBox box;
    if (maxX < 0) {
        // Nothing visible: keep one transparent point in the middle.
        box = {w / 2, h / 2, 1, 1};
    } else {
        box = {minX, minY, maxX - minX + 1, maxY - minY + 1};
    }
    evenMargins(box.x, box.width, w);
    evenMargins(box.y, box.height, h);
    return box;
}

PackedSheet packSheet(const std::vector<NamedSurface>& frames) {
    PackedSheet sheet;
    std::vector<TrimBox> boxes;
    boxes.reserve(frames.size());
    for (const auto& f : frames) {
        boxes.push_back(trimBox(f.surface));
    }
    // Shelf packing, tallest first (ties by name, so the layout never depends on anything else).
    std::vector<size_t> order(frames.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (boxes[a].height != boxes[b].height) {
            return boxes[a].height > boxes[b].height;
        }
        return frames[a].name < frames[b].name;
    });
    double area = 0;
    int widest = 1;
    for (const auto& b : boxes) {
        // The gap is counted in, and 15% is added for space lost on the shelves. Four 30 by 30
        // frames give 4 * 32 * 32 * 1.15 = 4710.4, so a width of 69: two frames to a shelf and a
        // texture of 62 by 62.
        area += double(b.width + kGap) * double(b.height + kGap);
        // The atlas is at least this wide, so every frame fits on a fresh shelf and one wrap is
        // enough.
        widest = std::max(widest, b.width + kGap);
    }
    const int atlasWidth = std::max(widest, int(std::ceil(std::sqrt(area * 1.15))));
    std::vector<PackedFrame> placed(frames.size());
    int x = 0, y = 0, shelf = 0;
    for (size_t i : order) {
        const TrimBox& b = boxes[i];
        // Tests the width without the gap, since the last picture on a shelf needs none after it.
        if (x + b.width > atlasWidth) {
            x = 0;
            y += shelf + kGap;
            shelf = 0;
        }
        placed[i] = {frames[i].name,
                     x,
                     y,
                     b.width,
                     b.height,
                     b.x,
                     b.y,
                     frames[i].surface.width(),
                     frames[i].surface.height()};
        x += b.width + kGap;
        shelf = std::max(shelf, b.height);
    }
    int usedWidth = 1;
    for (const auto& p : placed) {
        usedWidth = std::max(usedWidth, p.x + p.width);
    }
    // With no frames at all, the texture is still one point by one.
    const int atlasHeight = std::max(1, y + shelf);
    sheet.texture = Surface(usedWidth, atlasHeight);
    {
        Pen pen(sheet.texture);
        // SOURCE copies colour and alpha as they are instead of blending them with the texture.
        cairo_set_operator(pen, CAIRO_OPERATOR_SOURCE);
        for (size_t i = 0; i < frames.size(); ++i) {
            const PackedFrame& p = placed[i];
            // Places the whole canvas so that its trimmed part lands on the frame's spot: with p.x
            // 32 and sourceX 5 the canvas starts at 27. The rectangle then lets only that part
            // through.
            cairo_set_source_surface(pen, frames[i].surface.get(), p.x - p.sourceX, p.y - p.sourceY);
            cairo_rectangle(pen, p.x, p.y, p.width, p.height);
            cairo_fill(pen);
        }
    }
    cairo_surface_flush(sheet.texture.get());
    sheet.frames = std::move(placed);
    return sheet;
}

std::string sheetPlist(const PackedSheet& sheet, const std::string& textureFileName) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n"
           "<dict>\n"
           "    <key>frames</key>\n"
           "    <dict>\n";
    for (const PackedFrame& f : sheet.frames) {
        // Offset: centre of the trimmed rectangle minus centre of the canvas, y pointing up.
        const int offsetX = (2 * f.sourceX + f.width - f.sourceWidth) / 2;
        // The signs are reversed because sourceY counts downwards: the same numbers vertically
        // give (100 - 20 - 40) / 2 = 20, above the centre.
        const int offsetY = (f.sourceHeight - 2 * f.sourceY - f.height) / 2;
        out << "        <key>" << escapeXml(f.name) << "</key>\n"
            << "        <dict>\n"
            << "            <key>frame</key>\n"
            << "            <string>{{" << f.x << "," << f.y << "},{" << f.width << "," << f.height
            << "}}</string>\n"
            << "            <key>offset</key>\n"
            << "            <string>{" << offsetX << "," << offsetY << "}</string>\n"
            << "            <key>rotated</key>\n"
            << "            <false/>\n"
            << "            <key>sourceColorRect</key>\n"
            << "            <string>{{" << f.sourceX << "," << f.sourceY << "},{" << f.width << ","
            << f.height << "}}</string>\n"
            << "            <key>sourceSize</key>\n"
            << "            <string>{" << f.sourceWidth << "," << f.sourceHeight << "}</string>\n"
            << "        </dict>\n";
    }
    out << "    </dict>\n"
           "    <key>metadata</key>\n"
           "    <dict>\n"
           "        <key>format</key>\n"
           "        <integer>2</integer>\n"
           "        <key>realTextureFileName</key>\n"
           "        <string>"
        << escapeXml(textureFileName)
        << "</string>\n"
           "        <key>size</key>\n"
           "        <string>{"
        << sheet.texture.width() << "," << sheet.texture.height()
        << "}</string>\n"
           "        <key>textureFileName</key>\n"
           "        <string>"
        << escapeXml(textureFileName)
        << "</string>\n"
           "    </dict>\n"
           "</dict>\n"
           "</plist>\n";
    return out.str();
}

} // namespace gsassets
