// Steps of the road a child takes that several test programs share: from
// the level list on to a level's instruction, and one panel tool set on the
// table the way a child does it.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Settings.h"

#include "Driver.h"

namespace bbtest {

// From the level list: the level in view, its equipment, its instruction.
inline void levelsToInstruction(Driver& d) {
    d.tap(design(512, 409));
    d.advance(0.6);
    ASSERT_EQ(d.sceneName(), "EquipmentScreen");
    d.advance(0.5);
    d.tap(design(937.26f, 686.37f));
    d.advance(0.4);
    ASSERT_EQ(d.sceneName(), "ConclusionScreen");
}

// The tool showing `panelPicture`, fingertip just below it: first dropped in
// the wrong place (it comes back), then pulled onto the ring, which shows on
// its place on the table from the first move.
inline void setToolOnTable(Driver& d, const std::string& panelPicture) {
    eng::Sprite* onPanel = d.sprite(panelPicture);
    ASSERT_NE(onPanel, nullptr) << panelPicture;
    const eng::Vec2 grip = Driver::centreOf(onPanel) - eng::Vec2(0, 30);
    d.drag(grip, design(450, 650), 6);
    EXPECT_TRUE(onPanel->isVisible()) << "a wrong place sends " << panelPicture << " back";
    d.press(grip);
    d.move(grip + eng::Vec2(2, 2));
    const eng::Vec2 to = Driver::centreOf(d.sprite("Indication.png"));
    for (int k = 1; k <= 12 && onPanel->isVisible(); ++k) d.move(grip + (to - grip) * (k / 12.0f));
    EXPECT_FALSE(onPanel->isVisible()) << panelPicture << " is on the table";
    d.release(to);
}

// The scene's name once for every sprite in view that has no picture.
inline std::vector<std::string> emptySprites(Driver& d) {
    std::vector<std::string> where;
    for (eng::Node* n : d.runtime().allNodes())
        if (auto* s = dynamic_cast<eng::Sprite*>(n); s && !s->getTexture()) where.push_back(d.sceneName());
    return where;
}

// A boolean as the settings file on disk holds it; none (and `error` set)
// when the file does not parse or holds no boolean of that name.
inline std::optional<bool> storedBool(const std::string& file, const std::string& key, std::string& error) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::map<std::string, eng::Settings::Value> stored;
    if (!eng::Settings::parse(text.str(), stored, error)) return std::nullopt;
    auto it = stored.find(key);
    if (it == stored.end() || !std::holds_alternative<bool>(it->second)) {
        error = "no boolean " + key;
        return std::nullopt;
    }
    return std::get<bool>(it->second);
}

// Which of `voices` were played, effects and music alike, in order; a play
// of a file that is missing fails the test.
inline std::vector<std::string> heardVoices(const Driver& d, const std::vector<std::string>& voices) {
    const std::set<std::string> wanted(voices.begin(), voices.end());
    std::vector<std::string> heard;
    for (const eng::AudioRecord& r : d.audio()) {
        if (r.kind != eng::AudioRecord::EffectPlay && r.kind != eng::AudioRecord::MusicPlay) continue;
        EXPECT_FALSE(r.missing) << r.file;
        if (wanted.count(r.file)) heard.push_back(r.file);
    }
    return heard;
}

}  // namespace bbtest
