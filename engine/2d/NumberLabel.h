// NumberLabel: text drawn from a digit atlas picture: cells of a fixed width and height, in
// character order from a first character. Character c uses cell (c - first); characters outside
// the atlas draw nothing. Content size = cell width x length by cell height; anchor (0, 0).
// A label whose atlas is missing keeps its text and size and draws nothing.
//
// Implemented in NumberLabel.cpp (drawing).
#pragma once

#include "engine/2d/Node.h"

#include <string>

namespace engine {

class Texture;

class NumberLabel : public Node {
public:
    static NumberLabel* create(const std::string& text, const std::string& atlasFile, int cellWidth,
                               int cellHeight, char firstChar);
    bool init(const std::string& text, const std::string& atlasFile, int cellWidth, int cellHeight,
              char firstChar);
    ~NumberLabel() override;

    void setString(const std::string& text);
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
};

} // namespace engine
