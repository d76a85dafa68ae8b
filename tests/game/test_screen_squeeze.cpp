// The host's vertical squeeze on the menu screens: which screens take it at
// build time, which animate to it, and that the level strip still works
// squeezed.
#include <gtest/gtest.h>

#include <functional>

#include "shell/ConclusionScreen.h"
#include "Driver.h"
#include "shell/EquipmentScreen.h"
#include "services/GameState.h"
#include "shell/LevelScreen.h"
#include "shell/MainScreen.h"
#include "shell/ScrollLayer.h"

using bbtest::design;
using bbtest::Driver;

namespace {

// Checks how each menu screen reacts to the host's squeeze percentage. Each case sets the globals,
// builds a layer inside a scene, reads its scale before the scene is shown and again while time
// runs, which separates screens that shrink during the build from those that ease into it and from
// one that ignores it. A last test drags the level strip under a squeeze and expects it to settle
// exactly on a page.
struct Built {
    eng::Scene* scene;
    eng::Layer* layer;
};

Built wrap(eng::Layer* layer) {
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer);
    return {scene, layer};
}

TEST(ScreenSqueeze, EachScreenTakesTheHostPercentageItsOwnWay) {
    struct Case {
        const char* name;
        // A function rather than a finished layer, because the screen must be created after the
        // case has set ScalePixels and IsScaleWithAnimation.
        std::function<Built()> build;
        bool atBuild;   // ScaleMyView_Init during the build
        bool animates;  // per-frame ScaleMyView
    };
    const Case cases[] = {
        {"MainScreen", [] { return wrap(MainScreen::create()); }, false, true},
        {"LevelScreen", [] { return wrap(LevelScreen::create()); }, true, false},
        {"EquipmentScreen", [] { return wrap(EquipmentScreen::create()); }, true, false},
        {"instruction", [] { isOpenConclusion = false; return wrap(ConclusionScreen::create()); }, true, false},
        {"conclusion", [] { isOpenConclusion = true; return wrap(ConclusionScreen::create()); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Driver d;
        ScalePixels = 90;
        IsScaleWithAnimation = true;
        Built b = c.build();
        EXPECT_FLOAT_EQ(b.layer->getScaleY(), c.atBuild ? 0.9f : 1.0f);
        EXPECT_EQ(IsScaleWithAnimation, !c.atBuild) << "taking it at build time consumes the host's request";
        d.show(b.scene);
        // 0.25 s catches an animating screen between 1 and 0.9; the further 0.35 s brings it to
        // 0.9, while the conclusion stays at 1.
        d.advance(0.25);
        if (c.animates) {
            EXPECT_GT(b.layer->getScaleY(), 0.9f);
            EXPECT_LT(b.layer->getScaleY(), 1.0f);
        }
        d.advance(0.35);
        EXPECT_FLOAT_EQ(b.layer->getScaleY(), (c.atBuild || c.animates) ? 0.9f : 1.0f);
        EXPECT_FLOAT_EQ(b.layer->getScaleX(), 1.0f);
        if (c.atBuild || c.animates) EXPECT_EQ(b.layer->getAnchorPoint(), eng::Vec2(0.5f, 1.0f)) << "top edge stays";
    }
}

TEST(ScreenSqueeze, SqueezedStripStillSnapsAndSizesExactly) {
    Driver d;
    ScalePixels = 80;
    RunningPhase = 3;
    isScrollLayerFirstTime = 0;
    d.show(LevelScreen::scene());
    LevelScreen* level = d.find<LevelScreen>();
    ScrollLayer* strip = level->scroller();
    d.advance(0.2);
    EXPECT_FLOAT_EQ(level->levelButton(2)->getScaleX(), 0.9f) << "the settled button is found at x 0";
    d.drag(design(600, 300), design(429, 300), 8);  // 171 to the left
    d.advance(0.5);
    EXPECT_EQ(strip->currentPage(), 3);
    // Compared exactly, not approximately: the vertical squeeze must not disturb where the strip
    // comes to rest.
    EXPECT_EQ(strip->getPosition(), strip->pagePosition(3));
}

}  // namespace
