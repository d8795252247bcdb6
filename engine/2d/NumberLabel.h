// NumberLabel: text drawn from a digit atlas picture: cells of a fixed width and height, in
// character order from a first character. Character c uses cell (c - first); characters outside
// the atlas draw nothing. Content size = cell width x length by cell height; anchor (0, 0).
// A label whose atlas is missing keeps its text and size and draws nothing.
//
// An atlas may carry signs in cells after its digits: mapCharacter makes a character of the text
// (a minus, say, which comes before '0') draw with a chosen cell, so that the text stays what it
// says ("-250") and is drawn with the atlas's own sign.
//
// Implemented in NumberLabel.cpp (drawing).
#pragma once

#include "engine/core/Node.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {

class Texture;

class NumberLabel : public Node {
public:
    static NumberLabel* create(const std::string& text, const std::string& atlasFile, int cellWidth,
                               int cellHeight, char firstChar);
    using Node::init;
    bool init(const std::string& text, const std::string& atlasFile, int cellWidth, int cellHeight,
              char firstChar);
    ~NumberLabel() override;

    void setString(const std::string& text);
    // Character `c` draws with cell `cell` from now on instead of cell (c - first); a cell outside
    // the atlas draws nothing, as for any character. A later call for the same character replaces it.
    void mapCharacter(char c, int cell);
    const std::string& getString() const { return text_; }
    const std::string& getAtlasFile() const { return atlasFile_; }

    void draw(RenderQueue& queue, const Transform& nodeToWorld, Color4 displayedColor) override;

public:
    // Use the create factories; public only so that they can allocate.
    NumberLabel() = default;

private:
    std::string text_;
    std::string atlasFile_;
    Texture* atlas_ = nullptr;
    int cellWidth_ = 0;
    int cellHeight_ = 0;
    char firstChar_ = '0';
    // Characters drawn with a cell of their own (few: the atlas's signs).
    std::vector<std::pair<char, int>> mappedCells_;
};

} // namespace engine
