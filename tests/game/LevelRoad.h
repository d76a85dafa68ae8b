// The road a child takes to one level and the voices heard on it, shared by
// the experiments' playthroughs: launch, the main screen and its warning,
// the level list swiped to the level, its equipment and its instruction.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Driver.h"
#include "engine/Audio.h"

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

// From launch to the experiment of `level` (1..10) in view; fails the test
// where the road breaks.
inline void playToLevel(Driver& d, int level) {
    ASSERT_NO_FATAL_FAILURE(toLevelPage(d, level));
    ASSERT_NO_FATAL_FAILURE(intoExperiment(d, LevelScreen::experimentOfLevel(level)));
}

// The clips of `voices` that were played, in order; every sound played on
// the way had its file.
inline std::vector<std::string> voicesHeard(const Driver& d, const std::vector<std::string>& voices) {
    const std::set<std::string> wanted(voices.begin(), voices.end());
    std::vector<std::string> heard;
    for (const eng::AudioRecord& r : d.audio()) {
        if (r.kind != eng::AudioRecord::EffectPlay && r.kind != eng::AudioRecord::MusicPlay) continue;
        EXPECT_FALSE(r.missing) << r.file;
        if (wanted.count(r.file)) heard.push_back(r.file);
    }
    return heard;
}

// No picture was missing on the way.
inline void expectNoMissingPicture(const Driver& d) {
    for (const std::string& line : d.logLines()) EXPECT_EQ(line.find("Cannot load picture"), std::string::npos) << line;
}

}  // namespace bbtest
