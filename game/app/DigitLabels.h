// DigitLabels: number labels over the pack's digit atlases. Every atlas holds '0' to '9' in cells 0
// to 9 (first character '0'), a plus in cell 10 (written ':' in a label's text) and a minus in cell
// 11. A label made here draws the '-' of its text with the minus, so a loss reads as a loss
// ("-250") while its text stays what it says.
#pragma once

#include <string>

namespace engine {
class NumberLabel;
} // namespace engine

namespace digit_labels {

inline constexpr int kPlusCell = 10;
inline constexpr int kMinusCell = 11;

// A number label showing `text` from `atlas` (cells `cellWidth` x `cellHeight`) that draws its minus;
// null when it cannot be made.
engine::NumberLabel* create(const std::string& text, const std::string& atlas, int cellWidth, int cellHeight);

} // namespace digit_labels
