/*
 * Draws a string as a row of fixed-size cells cut from one texture. init stores the cell size,
 * loads and retains the atlas, and then hands the text to setString, which derives the content
 * size from the cell size and so has to run after it is set. draw works out the grid from the
 * texture's size, turns each byte of the text into a cell number, lets the pairs stored by
 * mapCharacter override it, and queues one quad for each cell the atlas holds.
 */
#include "engine/2d/NumberLabel.h"

#include "engine/2d/Texture.h"
#include "engine/2d/TextureCache.h"
#include "engine/core/RenderQueue.h"

namespace engine {

NumberLabel* NumberLabel::create(const std::string& text, const std::string& atlasFile, int cellWidth,
                                 int cellHeight, char firstChar) {
    return createAutoreleased<NumberLabel>(text, atlasFile, cellWidth, cellHeight, firstChar);
}

bool NumberLabel::init(const std::string& text, const std::string& atlasFile, int cellWidth, int cellHeight,
                       char firstChar) {
    // draw divides by both cell sizes, so a zero or negative one is refused here.
    if (cellWidth <= 0 || cellHeight <= 0 || !Node::init()) {
        return false;
    }
    atlasFile_ = atlasFile;
    cellWidth_ = cellWidth;
    cellHeight_ = cellHeight;
    firstChar_ = firstChar;
    // A missing atlas is not fatal: the label keeps its text and size (the game reads them) and shows
    // nothing. The texture cache has logged it.
    atlas_ = TextureCache::instance().addImage(atlasFile);
    if (atlas_ != nullptr) {
        atlas_->retain();
    }
    setString(text);
    return true;
}

NumberLabel::~NumberLabel() {
    if (atlas_ != nullptr) {
        atlas_->release();
    }
}

void NumberLabel::setString(const std::string& text) {
    text_ = text;
    // The length counts bytes. An empty text is zero wide but keeps the cell height.
    setContentSize(Size(float(cellWidth_) * float(text_.size()), float(cellHeight_)));
}

void NumberLabel::mapCharacter(char c, int cell) {
    // Replacing in place keeps at most one pair per character, so the scan in draw has at most one
    // match.
    for (std::pair<char, int>& mapped : mappedCells_) {
        if (mapped.first == c) {
            mapped.second = cell;
            return;
        }
    }
    mappedCells_.emplace_back(c, cell);
}

void NumberLabel::draw(RenderQueue& queue, const Transform& nodeToWorld, Color4 displayedColor) {
    if (atlas_ == nullptr || displayedColor.a == 0) {
        return;
    }
    // Cells run left to right, then top to bottom; a partial cell at an edge is not a cell.
    const int columns = atlas_->getWidth() / cellWidth_;
    const int rows = atlas_->getHeight() / cellHeight_;
    const int cells = columns * rows;
    // An atlas smaller than one cell stops here; with zero columns the % below would divide by
    // zero.
    if (cells == 0) {
        return;
    }
    const float tw = float(atlas_->getWidth());
    const float th = float(atlas_->getHeight());
    const bool simple = nodeToWorld.b == 0 && nodeToWorld.c == 0 && nodeToWorld.a > 0 && nodeToWorld.d > 0 &&
                        displayedColor == Color4{255, 255, 255, 255};
    for (size_t i = 0; i < text_.size(); ++i) {
        int cell = int(static_cast<unsigned char>(text_[i])) - int(static_cast<unsigned char>(firstChar_));
        for (const std::pair<char, int>& mapped : mappedCells_) {
            if (mapped.first == text_[i]) {
                cell = mapped.second;
            }
        }
        // A skipped character still takes up its width, because x0 comes from the index in the
        // text.
        if (cell < 0 || cell >= cells) {
            continue;
        }
        // With 10 x 20 cells in a 100 x 40 atlas, cell 12 is column 2 of row 1: u0 = 20 / 100 =
        // 0.2 and v0 = 20 / 40 = 0.5.
        const float u0 = float((cell % columns) * cellWidth_) / tw;
        const float v0 = float((cell / columns) * cellHeight_) / th;
        const float u1 = u0 + float(cellWidth_) / tw;
        const float v1 = v0 + float(cellHeight_) / th;
        const float x0 = float(i) * float(cellWidth_);
        const float x1 = x0 + float(cellWidth_);
        const float y1 = float(cellHeight_);
        const Vec2 corners[4] = {{x0, 0}, {x1, 0}, {x0, y1}, {x1, y1}};
        const float us[4] = {u0, u1, u0, u1};
        const float vs[4] = {v1, v1, v0, v0};
        RenderQuad quad;
        quad.texture = atlas_;
        quad.simple = simple;
        for (int k = 0; k < 4; ++k) {
            const Vec2 p = nodeToWorld.apply(corners[k]);
            quad.vertices[k] = RenderVertex{p.x, p.y, us[k], vs[k], displayedColor};
        }
        queue.add(quad);
    }
}

} // namespace engine
