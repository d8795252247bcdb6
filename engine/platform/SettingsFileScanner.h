// SettingsFileScanner: reads the entries of a settings file one by one, without a parser that gives
// up at the first fault, so that the damage in a file costs only the entries it touches. A settings
// file is a few hundred bytes that one program writes; a damaged one (a cut, a flipped byte, a NUL
// written by a crashing file system) still holds every other entry intact, and those are the player's
// progress.
//
// An entry is intact when its own bytes, from its "<" to the ">" of its closing tag, form exactly
// what a save writes: <int key="K">V</int> or <bool key="K">V</bool>, with optional XML white space
// around the value and between attributes, other attributes ignored, a key of XML characters in
// UTF-8 (the five named entities and character references decoded) and a whole value (an int is an
// optional sign and digits within 32 bits, a bool is true or false). Entries inside a closed comment
// or CDATA section are not entries. A file is scanned only when it is recognisably a settings file:
// its root's opening or closing tag is intact; a foreign file gives nothing.
//
// Stateless; any thread.
#pragma once

#include "engine/platform/SettingsStore.h"

#include <string>
#include <vector>

namespace engine {

class SettingsFileScanner {
public:
    // The intact entries of `bytes`, in file order; a key given twice appears twice.
    static std::vector<SettingsStore::Entry> intactEntries(const std::string& bytes);
    // Whether `key` can be written into a settings file and read back: well-formed UTF-8 of
    // characters that XML allows (no control characters but tab, line feed and carriage return).
    static bool isWritableKey(const std::string& key);
    // The value of an entry's text with its surrounding white space already removed; false when it
    // is not a whole value of the type.
    static bool readValue(bool isBool, const std::string& text, int32_t& value);
};

} // namespace engine
