// DamagedPack: the generated asset pack with some of its files missing, as a damaged install would
// have it. The pack's folders are made anew under a given folder and every other file is linked in,
// so making one costs no copy.
//
//     options().assetRoot = test::packWithout(dataDir() + "/pack", {"start/but_start.png"});
#pragma once

#include <initializer_list>
#include <string>

namespace engine {
class MenuItem;
class Node;
} // namespace engine

namespace test {

// Builds the pack in `folder` (created) without the files `missing` (paths relative to the pack);
// returns `folder`.
std::string packWithout(const std::string& folder, std::initializer_list<std::string> missing);

// Whether `item` is a plain stand-in button: a menu item whose normal look is a solid colour layer
// (no picture), shown, with a size.
bool isStandIn(const engine::MenuItem* item);

} // namespace test
