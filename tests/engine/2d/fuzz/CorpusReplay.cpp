// Replays the seed corpus through the fuzz entry, for compilers without libFuzzer: every seed whole,
// cut at every length, and with every byte replaced by each of a few XML and brace characters.
#include "PropertyListFuzz.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    const char replacements[] = {'<', '>', '/', '{', '}', ',', '\0', '\xFF', '&', ']'};
    size_t seeds = 0;
    size_t inputs = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1], error)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string seed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto* bytes = reinterpret_cast<const uint8_t*>(seed.data());
        ++seeds;
        for (size_t length = 0; length <= seed.size(); ++length) {
            test::fuzzPropertyList(bytes, length);
            ++inputs;
        }
        std::string mutated = seed;
        for (size_t at = 0; at < seed.size(); ++at) {
            for (const char c : replacements) {
                mutated[at] = c;
                test::fuzzPropertyList(reinterpret_cast<const uint8_t*>(mutated.data()), mutated.size());
                ++inputs;
            }
            mutated[at] = seed[at];
        }
    }
    if (error || seeds == 0) {
        std::fprintf(stderr, "no seeds in %s\n", argv[1]);
        return 1;
    }
    std::printf("%zu inputs from %zu seeds replayed\n", inputs, seeds);
    return 0;
}
