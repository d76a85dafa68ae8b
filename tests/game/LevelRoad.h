// The road a child takes to one level and the voices heard on it, shared by
// the experiments' playthroughs: launch, the main screen and its warning,
// the level list swiped to the level, its equipment and its instruction.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Driver.h"
#include "experiments/LevelTable.h"
#include "Road.h"
#include "engine/Audio.h"
#include "support/Mp3Length.h"

#include "shell/ConclusionScreen.h"
#include "services/GameState.h"
#include "shell/LevelScreen.h"
#include "shell/MainScreen.h"
#include "shell/ScrollLayer.h"

namespace bbtest {

// Launch to the level list, its slide-in finished, then turned to `page`.
inline void toLevelPage(Driver& d, int page) {
    ASSERT_NO_FATAL_FAILURE(reachLevelList(d));
    for (int k = 1; k < page; ++k) {
        d.drag(design(700, 409), design(400, 409), 6);
        d.advance(0.5);
    }
    ASSERT_EQ(d.find<LevelScreen>()->scroller()->currentPage(), page);
}

// From the level list at the level's page: its button, the equipment, the
// instruction to its end, and the experiment numbered `phase` in view.
inline void intoExperiment(Driver& d, int phase) {
    ASSERT_NO_FATAL_FAILURE(levelsToInstruction(d));
    ASSERT_EQ(RunningPhase, phase);
    d.advance(2.0 + LevelTable::ofExperiment(phase)->instructionSeconds + 1.7);
    ASSERT_EQ(d.sceneName(), "Experiment" + std::to_string(phase));
}

// From launch to the experiment of `level` (1..10) in view; fails the test
// where the road breaks.
inline void playToLevel(Driver& d, int level) {
    ASSERT_NO_FATAL_FAILURE(toLevelPage(d, level));
    ASSERT_NO_FATAL_FAILURE(intoExperiment(d, LevelTable::onPage(level)->experiment));
}

// After an experiment's last step: the conclusion opens within
// `toConclusion` seconds, the list comes back once its narration is over, and
// the next level (settings key `recorded`) is written on disk.
inline void throughTheConclusion(Driver& d, double toConclusion, const std::string& settingsFile,
                                 const std::string& recorded) {
    d.advance(toConclusion);
    ASSERT_NE(d.find<ConclusionScreen>(), nullptr) << "the conclusion is open";
    EXPECT_TRUE(d.effectPlayed("Level_comp_particle.mp3")) << "with the celebration";
    d.advance(LevelTable::ofExperiment(RunningPhase)->conclusionSeconds + 2.5);
    ASSERT_EQ(d.sceneName(), "LevelScreen");
    EXPECT_TRUE(storedFalse(settingsFile, recorded)) << recorded << " is recorded on disk";
    EXPECT_TRUE(d.everyWriteFlushed());
}

// The clips of `voices` that were played, in order; every sound played on
// the way had its file.
inline std::vector<std::string> voicesHeard(const Driver& d, const std::vector<std::string>& voices) {
    for (const std::string& file : d.missingSounds()) ADD_FAILURE() << file << " is missing";
    return d.heard(voices);
}

// A narration the game stopped before its clip had played to the end.
struct CutNarration {
    std::string file;
    double played, length;  // seconds
};
inline std::ostream& operator<<(std::ostream& os, const CutNarration& c) {
    return os << "\"" << c.file << "\" stopped after " << c.played << " s of " << c.length << " s";
}

// Every narration clip (the manifest's kind "narration") that the game
// stopped, by its next narration, a scene change or the menu music, before
// the clip's own length had played, with no touch or Back from the child in
// between: the scene's own timing cut the voice short. A child who acts
// while a voice speaks may cut it; that is not counted. Clips shorter than
// the stop by the file's encoder padding and the voice's trailing silence
// (0.15 s) are not cut.
inline std::vector<CutNarration> narrationsCutShort(const Driver& d) {
    static const std::set<std::string> narrations = [] {
        std::set<std::string> names;
        std::ifstream in(std::string(BB_TEST_ASSET_DIR) + "/MANIFEST.tsv");
        for (std::string line; std::getline(in, line);) {
            std::stringstream row(line);
            std::string file, kind;
            std::getline(row, file, '\t');
            std::getline(row, kind, '\t');
            if (kind == "narration") names.insert(file);
        }
        return names;
    }();
    EXPECT_FALSE(narrations.empty()) << "no manifest in " << BB_TEST_ASSET_DIR;
    struct Playing {
        std::string file;
        double start;
    };
    std::map<long long, Playing> effects;  // by id
    std::vector<Playing> music;            // the narration playing as music, if any
    std::vector<CutNarration> cut;
    const std::vector<double>& inputs = d.inputTimes();
    auto stopped = [&](const Playing& p, double at) {
        const double length = mp3Seconds(std::string(BB_TEST_ASSET_DIR) + "/" + p.file);
        const bool childActed = std::any_of(inputs.begin(), inputs.end(),
                                            [&](double t) { return t >= p.start && t <= at; });
        if (at - p.start < length - 0.15 && !childActed) cut.push_back({p.file, at - p.start, length});
    };
    for (const Driver::Timed& t : d.timedEvents()) {
        const eng::TraceEvent& e = t.event;
        if (e.event == "effect-play" && narrations.count(e.str("file")) && !e.find("missing")) {
            effects[static_cast<long long>(e.num("id"))] = {e.str("file"), t.time};
        } else if (e.event == "effect-stop") {
            auto it = effects.find(static_cast<long long>(e.num("id")));
            if (it != effects.end()) stopped(it->second, t.time), effects.erase(it);
        } else if (e.event == "effects-stop-all") {
            for (const auto& [id, p] : effects) stopped(p, t.time);
            effects.clear();
        } else if (e.event == "music-play" || e.event == "music-stop") {
            for (const Playing& p : music) stopped(p, t.time);
            music.clear();
            if (e.event == "music-play" && narrations.count(e.str("file"))) music.push_back({e.str("file"), t.time});
        }
    }
    return cut;
}

inline void expectNoNarrationCutShort(const Driver& d) {
    for (const CutNarration& c : narrationsCutShort(d)) ADD_FAILURE() << c;
}

}  // namespace bbtest
