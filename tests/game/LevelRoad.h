// The road a child takes from launch to an experiment: the main screen, the
// level list turned to the level's page, the equipment and the instruction.
#pragma once

#include <gtest/gtest.h>

#include "Driver.h"

#include "ConclusionScreen.h"
#include "GameState.h"
#include "LevelScreen.h"
#include "MainScreen.h"
#include "ScrollLayer.h"

namespace bbtest {

// Launch to the level list, its slide-in finished, then turned to `page`.
inline void toLevelPage(Driver& d, int page) {
    d.launch();
    d.advance(4.2);
    ASSERT_EQ(d.sceneName(), "MainScreen");
    d.tap(d.find<MainScreen>()->playButton());
    d.advance(7.1);
    ASSERT_EQ(d.sceneName(), "LevelScreen");
    for (int k = 1; k < page; ++k) {
        d.drag(design(700, 409), design(400, 409), 6);
        d.advance(0.5);
    }
    ASSERT_EQ(d.find<LevelScreen>()->scroller()->currentPage(), page);
}

// From the level list at the level's page: its button, the equipment, the
// instruction to its end, and the experiment numbered `phase` in view.
inline void intoExperiment(Driver& d, int phase) {
    d.tap(design(512, 409));
    ASSERT_EQ(RunningPhase, phase);
    d.advance(1.1);
    ASSERT_EQ(d.sceneName(), "EquipmentScreen");
    d.tap(design(937.26f, 686.37f));
    d.advance(0.4);
    ASSERT_EQ(d.sceneName(), "ConclusionScreen");
    d.advance(2.0 + ConclusionScreen::instructionTime(phase) + 1.7);
    ASSERT_EQ(d.sceneName(), "Experiment" + std::to_string(phase));
}

}  // namespace bbtest
