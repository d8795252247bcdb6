// LabelCells: which atlas cells a number label draws, read from what it puts in a render queue, so
// that a test can tell a drawn minus from a character that draws nothing.
#pragma once

#include <vector>

namespace engine {
class NumberLabel;
} // namespace engine

namespace test {

// The cell of each quad the label draws, left to right (characters that draw nothing are absent).
std::vector<int> drawnCells(engine::NumberLabel* label);

} // namespace test
