/*
 * Draws a number label into a queue of its own and works back from each quad's texture coordinates
 * to the atlas cell it shows.
 */
#include "support/LabelCells.h"

#include "engine/2d/NumberLabel.h"
#include "engine/2d/Texture.h"
#include "engine/core/RenderQueue.h"

#include <cmath>

namespace test {

std::vector<int> drawnCells(engine::NumberLabel* label) {
    std::vector<int> cells;
    if (label == nullptr || label->getString().empty()) {
        return cells;
    }
    engine::RenderQueue queue;
    label->draw(queue, engine::Transform::identity(), {255, 255, 255, 255});
    const float cellWidth = label->getContentSize().width / static_cast<float>(label->getString().size());
    for (const engine::RenderQuad& quad : queue.getQuads()) {
        // With u at 0.25 in a texture 256 wide, left is 64, and cells 16 wide give cell 4.
        // Rounding absorbs float error.
        const float left = quad.vertices[0].u * static_cast<float>(quad.texture->getWidth());
        cells.push_back(static_cast<int>(std::lround(left / cellWidth)));
    }
    return cells;
}

} // namespace test
