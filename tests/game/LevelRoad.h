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

// From launch to the experiment of `level` (1..10) in view; fails the test
// where the road breaks.
inline void playToLevel(Driver& d, int level) {
    d.launch();
    d.advance(4.2);
    ASSERT_EQ(d.sceneName(), "MainScreen");
    d.tap(d.find<MainScreen>()->playButton());
    d.advance(7.1);
    ASSERT_EQ(d.sceneName(), "LevelScreen");
    for (int page = 1; page < level; ++page) {
        d.drag(design(700, 409), design(400, 409), 6);
        d.advance(0.5);
    }
    ASSERT_EQ(d.find<LevelScreen>()->scroller()->currentPage(), level);
    d.tap(design(512, 409));
    const int phase = LevelScreen::experimentOfLevel(level);
    ASSERT_EQ(RunningPhase, phase);
    d.advance(1.1);
    ASSERT_EQ(d.sceneName(), "EquipmentScreen");
    d.tap(design(937.26f, 686.37f));
    d.advance(0.4);
    ASSERT_EQ(d.sceneName(), "ConclusionScreen");
    d.advance(2.0 + ConclusionScreen::instructionTime(phase) + 1.7);
    ASSERT_EQ(d.sceneName(), "Experiment" + std::to_string(phase));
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
