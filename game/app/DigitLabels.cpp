/*
 * Builds the label with '0' as its first character, then maps '-' separately, since counting from
 * '0' would give cell -3 (45 - 48).
 */
#include "game/app/DigitLabels.h"

#include "engine/2d/NumberLabel.h"

namespace digit_labels {

engine::NumberLabel* create(const std::string& text, const std::string& atlas, int cellWidth,
                            int cellHeight) {
    engine::NumberLabel* label = engine::NumberLabel::create(text, atlas, cellWidth, cellHeight, '0');
    if (label != nullptr) {
        label->mapCharacter('-', kMinusCell);
    }
    return label;
}

} // namespace digit_labels
