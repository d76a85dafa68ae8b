// The ten levels, in the order of the level strip: what each one is, read
// by every screen that leads to, through or out of an experiment. A new
// level is a row here; no screen knows an experiment by its number.
#pragma once

#include <vector>

#include "engine/Base.h"

namespace eng {
class Scene;
}

class LevelTable {
public:
    // Where one piece of equipment is shown, in design points.
    struct Place {
        eng::Vec2 picture, name;
    };
    // Places of the equipment screen, item 1 first.
    struct Layout {
        std::vector<Place> places;
        bool namesFromTheLeft = false;  // names anchored at their left end, else centred
    };
    // A name size other than the screen's 30 points, for some languages;
    // the rules of a row are applied in order, so a later one wins.
    struct NameSize {
        int item;  // 1-based; 0 = every name
        float points;
        std::vector<int> languages = {};  // LanguageID values; empty = every language
    };
    // Fields without a default are named by every row (g++ warns where one
    // is left out).
    struct Row {
        int page;        // its page (and button) in the level strip, 1..10
        int experiment;  // the game's number: RunningPhase, its pictures, texts and sounds
        eng::Scene* (*scene)();
        // Names in the order of the pictures "Phase%d_Equip_%d.png".
        std::vector<const char*> equipment;
        const Layout* layout;
        std::vector<NameSize> nameSizes = {};
        float instructionSeconds;  // the instruction stays this long after its narration starts
        float conclusionSeconds;   // and the conclusion after its own
        int opens;  // the experiment whose "isLockedView%d" its conclusion clears
    };

    static const std::vector<Row>& rows();
    // The level on a page of the strip, or null outside the strip.
    static const Row* onPage(int page);
    // The level of an experiment, or null for a number that has none (2, 4, 13).
    static const Row* ofExperiment(int experiment);
    // Page the strip opens at for a RunningPhase: the page of the last level
    // whose experiment is not above it, so after a completion (the number
    // one past the experiment) the next level if there is one by that
    // number, else the level just played; page 1 below every level.
    static int pageOnArrival(int runningPhase);
    // The experiment recorded as open once `experiment` is concluded.
    static int opensAfter(int experiment);
};
