// Roads through the game beyond the level list (reachLevelList is in
// Monkey.h): a level's instruction, a tool set on the table, the sprites
// without a picture.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Driver.h"
#include "Monkey.h"

#include "shell/LevelScreen.h"
#include "shell/MainScreen.h"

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

// From the level list: swipes on to the level's page (counted from the
// page in view), chooses it and goes on from its equipment to its
// instruction.
inline void openInstruction(Driver& d, int level, int fromPage = 1) {
    for (int page = fromPage + 1; page <= level; ++page) {
        d.drag(design(800, 400), design(200, 400), 10);
        d.advance(0.5);
    }
    levelsToInstruction(d);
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

// Every sprite in view has its picture: the scenes of those that have none.
inline std::vector<std::string> emptySprites(Driver& d) {
    std::vector<std::string> where;
    for (eng::Node* n : d.runtime().allNodes())
        if (auto* s = dynamic_cast<eng::Sprite*>(n); s && !s->getTexture()) where.push_back(d.sceneName());
    return where;
}

}  // namespace bbtest
