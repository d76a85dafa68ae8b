// Roads through the game beyond the level list (reachLevelList is in
// Monkey.h): a level's instruction, the sprites without a picture, a flag
// as the settings file on disk holds it.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Driver.h"
#include "Monkey.h"
#include "engine/Settings.h"

#include "LevelScreen.h"
#include "MainScreen.h"

namespace bbtest {

// From the level list: swipes on to the level's page (counted from the
// page in view), chooses it and goes on from its equipment to its
// instruction.
inline void openInstruction(Driver& d, int level, int fromPage = 1) {
    for (int page = fromPage + 1; page <= level; ++page) {
        d.drag(design(800, 400), design(200, 400), 10);
        d.advance(0.5);
    }
    d.tap(design(512, 409));
    d.advance(0.6);
    ASSERT_EQ(d.sceneName(), "EquipmentScreen");
    d.advance(0.5);
    d.tap(design(937.26f, 686.37f));
    d.advance(0.4);
    ASSERT_EQ(d.sceneName(), "ConclusionScreen");
}

// Every sprite in view has its picture: the scenes of those that have none.
inline std::vector<std::string> emptySprites(Driver& d) {
    std::vector<std::string> where;
    for (eng::Node* n : d.runtime().allNodes())
        if (auto* s = dynamic_cast<eng::Sprite*>(n); s && !s->getTexture()) where.push_back(d.sceneName());
    return where;
}

// A boolean as the settings file on disk holds it; empty when the file does
// not parse or holds no boolean of that name.
inline std::optional<bool> storedFlag(const std::string& file, const std::string& key) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::map<std::string, eng::Settings::Value> stored;
    std::string error;
    if (!eng::Settings::parse(text.str(), stored, error)) return std::nullopt;
    auto it = stored.find(key);
    if (it == stored.end() || !std::holds_alternative<bool>(it->second)) return std::nullopt;
    return std::get<bool>(it->second);
}

}  // namespace bbtest
