// The level list: the page it opens at, choosing a level, the leaves, the
// previous button, the Back key, and the road from every level to its
// instruction screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "shell/ConclusionScreen.h"
#include "Driver.h"
#include "experiments/LevelTable.h"
#include "shell/EquipmentScreen.h"
#include "services/GameState.h"
#include "shell/LevelScreen.h"
#include "shell/ScrollLayer.h"
#include "services/ViewManagement.h"
#include "services/ZelMultiLanguageString.h"
#include "engine/Random.h"
#include "Packages.h"

using bbtest::design;
using bbtest::Driver;
using eng::Vec2;

namespace {

// One point serves for all ten levels, because the scroller brings the current page's button to
// this spot.
const Vec2 kPageButton(512, 409);
// Experiment behind level 1..10.
const int kExperiment[11] = {0, 1, 3, 5, 6, 7, 8, 9, 10, 11, 12};

// RunningPhase has to be set before the scene is built, since the page the list opens at follows
// from it.
LevelScreen* openLevelScreen(Driver& d, int phase) {
    RunningPhase = phase;
    isScrollLayerFirstTime = 0;
    d.show(LevelScreen::scene());
    return d.find<LevelScreen>();
}

// The list is taken into a local first, so that begin and end belong to the same container.
bool hasMethod(const Driver& d, const std::string& method) {
    const auto methods = d.hostMethods();
    return std::find(methods.begin(), methods.end(), method) != methods.end();
}

TEST(LevelScreen, OpensAtThePageOfRunningPhase) {
    struct Case { int phase; int page; };
    // Phases 2 and 4 have no level of their own and open at the page of the experiment before
    // them. From 5 to 12 the page is the phase less 2, so 12 opens page 10, and 13 is held at that
    // last page.
    const Case cases[] = {{1, 1}, {2, 1}, {3, 2},  {4, 2},   {5, 3},   {6, 4},  {7, 5},
                          {8, 6}, {9, 7}, {10, 8}, {11, 9}, {12, 10}, {13, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE("RunningPhase " + std::to_string(c.phase));
        Driver d;
        LevelScreen* level = openLevelScreen(d, c.phase);
        ASSERT_NE(level, nullptr);
        d.step();
        EXPECT_EQ(level->scroller()->currentPage(), c.page);
        // The position is compared as well as the number, so the page must already be in place and
        // not still be scrolling there.
        EXPECT_EQ(level->scroller()->getPosition(), level->scroller()->pagePosition(c.page));
        EXPECT_EQ(RunningPhase, std::min(c.phase, 12)) << "13 turns into 12 and nothing else changes";
    }
}

TEST(LevelScreen, TappingTheLevelInViewChoosesItsExperiment) {
    for (int levelNo = 1; levelNo <= 10; ++levelNo) {
        SCOPED_TRACE("level " + std::to_string(levelNo));
        Driver d;
        openLevelScreen(d, kExperiment[levelNo]);
        RunningPhase = 99;  // the tap alone must set it
        d.advance(0.2);
        d.tap(kPageButton);
        EXPECT_EQ(RunningPhase, kExperiment[levelNo]);
        EXPECT_TRUE(isOpenMultiLanguage);
        // 0.4 s and then 0.15 s more bracket the half second between the tap and the change of
        // screen.
        d.advance(0.4);
        EXPECT_EQ(d.sceneName(), "LevelScreen") << "moves on only 0.5 s after the tap";
        EXPECT_TRUE(d.effectPlayed("particle.mp3")) << "the burst of leaves";
        d.advance(0.15);
        EXPECT_EQ(d.sceneName(), "EquipmentScreen");
        EXPECT_TRUE(hasMethod(d, "hideMore"));
    }
}

TEST(LevelScreen, ChosenLevelDisablesEveryButton) {
    Driver d;
    LevelScreen* level = openLevelScreen(d, 1);
    d.advance(0.2);
    d.tap(kPageButton);
    // All ten are checked, not just the one in view, so no second level can be chosen while the
    // first is waiting to open.
    for (int levelNo = 1; levelNo <= 10; ++levelNo) EXPECT_FALSE(level->levelButton(levelNo)->isEnabled());
    // Forgets the sounds of the first tap, so a click heard after this could come only from the
    // second.
    d.clearAudio();
    d.tap(kPageButton);
    EXPECT_FALSE(d.effectPlayed("Other button.mp3"));
}

TEST(LevelScreen, BackKeyWaitsTwoSecondsThenLeadsToTheMainScreen) {
    Driver d;
    openLevelScreen(d, 5);
    // The first press comes at 1.8 s, inside the two seconds, and must have no effect; the second
    // comes at about 2.1 s and is obeyed.
    d.advance(1.8);
    d.back();
    d.advance(0.1);
    EXPECT_EQ(d.sceneName(), "LevelScreen");
    d.advance(0.2);
    d.back();
    d.step(2);
    EXPECT_EQ(d.sceneName(), "MainScreen");
}

TEST(LevelScreen, BackJustAfterALevelTapDoesNotCancelIt) {
    Driver d;
    openLevelScreen(d, 7);
    // Past the two seconds, so the Back press below is really acted on and not just ignored for
    // coming too early.
    d.advance(2.1);
    d.tap(kPageButton);
    // Building the screen already sends showMore and mainScreenFalse, so without this the checks
    // below would pass whatever Back did.
    d.clearHostCalls();
    d.back();
    // The tap had set this to true and Back resets it, yet the move that the tap started still
    // runs and RunningPhase keeps the chosen experiment.
    EXPECT_FALSE(isOpenMultiLanguage);
    EXPECT_TRUE(hasMethod(d, "mainScreenFalse"));
    EXPECT_TRUE(hasMethod(d, "showMore"));
    d.advance(0.5);
    EXPECT_EQ(d.sceneName(), "EquipmentScreen");
    EXPECT_EQ(RunningPhase, 7);
}

TEST(LevelScreen, PreviousButtonLeadsHomeAfterAThirdOfASecond) {
    Driver d;
    LevelScreen* level = openLevelScreen(d, 1);
    d.advance(0.5);
    d.tap(design(75, 678.4243f));
    EXPECT_TRUE(d.effectPlayed("Other button.mp3"));
    // 0.25 s and then 0.1 s more bracket the third of a second. The rotation is read in between,
    // while the spin is still going on.
    d.advance(0.25);
    EXPECT_EQ(d.sceneName(), "LevelScreen");
    EXPECT_NE(level->previousButton()->getRotation(), 0) << "the button spins";
    d.advance(0.1);
    EXPECT_EQ(d.sceneName(), "MainScreen");
}

TEST(LevelScreen, BuildClearsConclusionFlagsAndAsksTheHost) {
    Driver d;
    // Both flags start out true, so finding them false afterwards shows that building the screen
    // cleared them.
    isRunningConclusion = true;
    isOpenConclusion = true;
    openLevelScreen(d, 1);
    EXPECT_FALSE(isRunningConclusion);
    EXPECT_FALSE(isOpenConclusion);
    EXPECT_TRUE(hasMethod(d, "showMore"));
    EXPECT_TRUE(hasMethod(d, "showInterstitialAd"));
    EXPECT_TRUE(hasMethod(d, "mainScreenFalse"));
}

// Leaves come from the game's random source: its first draw picks the
// picture by parity, the next two the start and end x.
TEST(LevelScreen, LeavesFallFromTheRandomSourceAtZ10) {
    // Looks for one seed whose first draw is odd and one whose first is even. Zero means not found
    // yet, which is why the search starts at 1.
    uint64_t oddSeed = 0, evenSeed = 0;
    for (uint64_t s = 1; s < 100 && (!oddSeed || !evenSeed); ++s) {
        eng::Random probe(s);
        (probe.next32() & 1u ? oddSeed : evenSeed) = s;
    }
    struct Case { uint64_t seed; const char* picture; int tag; };
    const Case cases[] = {{oddSeed, "leaf-particle.png", eng::kTagNone}, {evenSeed, "leaf-particle2.png", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        Driver d;
        LevelScreen* level = openLevelScreen(d, 1);
        d.advance(0.9);
        // Seeded shortly before the leaf is due, so that the leaf takes the first three draws. Any
        // other draw in between would shift the picture and both x values.
        eng::Random::get()->seed(c.seed);
        // A second generator with the same seed repeats the game's draws without using any of them
        // up. Its first draw, the one for the picture, is thrown away.
        eng::Random expect(c.seed);
        expect.next32();
        // Dividing by 2 to the power of 32 brings the draw into the range from 0 to 1, which is
        // then spread over the design width: a draw of 2147483648 gives x 512.
        const float startX = static_cast<float>(expect.next32() / 4294967296.0 * 1024);
        const float endX = static_cast<float>(expect.next32() / 4294967296.0 * 1024);

        eng::Sprite* leaf = nullptr;
        // Steps one frame at a time to catch the leaf as soon as it appears, while it is still
        // near its starting point, and gives up after 30.
        for (int i = 0; i < 30 && !leaf; ++i) {
            d.step();
            leaf = d.sprite(c.picture);
        }
        ASSERT_NE(leaf, nullptr);
        EXPECT_EQ(leaf->getParent(), level);
        EXPECT_EQ(leaf->getZOrder(), 10) << "above the strip, below the previous button";
        EXPECT_EQ(leaf->getTag(), c.tag);
        EXPECT_NEAR(leaf->getPositionX(), startX, 1e-3);
        EXPECT_NEAR(leaf->getPositionY(), 768, 20) << "starts on the top edge";
        d.advance(1.9);  // 95 % of the fall
        // At 95 % of the way about 5 % of the sideways distance is left, so 6 % and one unit are
        // allowed: for a distance of 600 that is 37.
        EXPECT_NEAR(leaf->getPositionX(), endX, 0.06 * std::fabs(endX - startX) + 1);
        EXPECT_LT(leaf->getPositionY(), 0);
        d.advance(0.1);
        // Other leaves with the same picture may be falling, so this one is searched for by its
        // address. The pointer is only compared and never followed, as the leaf may no longer
        // exist.
        const auto leaves = d.sprites(c.picture);
        EXPECT_EQ(std::count(leaves.begin(), leaves.end(), leaf), 0) << "a fallen leaf is removed";
    }
}

TEST(ViewManagement, UnlockViewRecordsAndFlushes) {
    Driver d;
    d.settings().setBool("isLockedView6", true);
    ViewManagement::UnlockView(6);
    // Unlocking stores false under the key and does not remove it, so the key must still be there.
    EXPECT_TRUE(d.settings().has("isLockedView6"));
    EXPECT_FALSE(d.settings().getBool("isLockedView6"));
    const auto keys = d.writtenKeys();
    EXPECT_NE(std::find(keys.begin(), keys.end(), "isLockedView6"), keys.end());
}

// From page 1 a child swipes to each level, chooses it, passes the
// equipment screen and reaches that experiment's instruction.
TEST(LevelScreen, EveryLevelReachesItsInstructionScreen) {
    for (int levelNo = 1; levelNo <= 10; ++levelNo) {
        SCOPED_TRACE("level " + std::to_string(levelNo));
        Driver d;
        LevelScreen* level = openLevelScreen(d, 1);
        d.advance(0.2);
        // Level n takes n - 1 swipes to the left, and level 1 none. The half second lets each page
        // settle before the next drag begins.
        for (int page = 1; page < levelNo; ++page) {
            d.drag(design(700, 409), design(400, 409), 6);
            d.advance(0.5);
        }
        ASSERT_EQ(level->scroller()->currentPage(), levelNo);
        d.tap(kPageButton);
        d.advance(0.6);
        ASSERT_EQ(d.sceneName(), "EquipmentScreen");
        EquipmentScreen* equipment = d.find<EquipmentScreen>();
        EXPECT_EQ(equipment->pictures().size(), LevelTable::ofExperiment(kExperiment[levelNo])->equipment.size());
        d.tap(design(937.26f, 686.37f));
        d.advance(0.4);
        ASSERT_EQ(d.sceneName(), "ConclusionScreen");
        // The same screen class serves for instruction and conclusion, so the scene name alone
        // does not tell which one has opened; the mode does.
        ConclusionScreen* instruction = d.find<ConclusionScreen>();
        EXPECT_FALSE(instruction->isConclusionMode());
        char key[16];
        // The key carries the experiment's number and not the level's: level 2 looks up "View3"
        // and later expects "Instruction3.mp3".
        std::snprintf(key, sizeof key, "View%d", kExperiment[levelNo]);
        const std::string text = ZelMultiLanguageString(key);
        EXPECT_FALSE(text.empty()) << key << " is missing from the text table";
        EXPECT_EQ(instruction->textLabel()->getString(), text);
        d.advance(2.0);
        char narration[32];
        std::snprintf(narration, sizeof narration, "Instruction%d.mp3", kExperiment[levelNo]);
        EXPECT_TRUE(d.effectPlayed(narration));
    }
}

}  // namespace

// On the page a level's pictures and sounds may still be coming: the level
// starts only once they are in, and not at all once the child has gone back.
TEST(LevelScreen, AChosenLevelWaitsForItsPackage) {
    for (const bool leave : {false, true}) {
        SCOPED_TRACE(leave ? "the child goes back meanwhile" : "the package comes");
        Driver d;
        bbtest::PackagesOnTheWay packages;
        openLevelScreen(d, 3);
        // Also gets past the two seconds in which Back is ignored, which the second round of the
        // loop needs.
        d.advance(2.1);
        d.tap(kPageButton);
        // Far longer than the usual half second after a tap, so only the absent package can be
        // holding the level back.
        d.advance(3);
        EXPECT_EQ(d.sceneName(), "LevelScreen");
        EXPECT_EQ(packages.asked, std::vector<std::string>{"Experiment3"});
        if (leave) {
            d.back();  // the first only lets the navigation run
            d.back();
            d.step(2);
            EXPECT_EQ(d.sceneName(), "MainScreen");
        }
        packages.arrive("Experiment3");
        d.step(2);
        // A package that arrives after the child has left must not pull the main screen away.
        EXPECT_EQ(d.sceneName(), leave ? "MainScreen" : "EquipmentScreen");
        EXPECT_EQ(packages.asked.size(), 1u) << "asked once";
    }
}
