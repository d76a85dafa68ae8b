// The settings control: layout, drop-down timing, home and sound buttons.
#include <gtest/gtest.h>

#include "Driver.h"
#include "engine/Director.h"

#include "services/GameState.h"
#include "kit/Playarea.h"
#include "kit/SettingPanel.h"

using namespace bbtest;
using eng::AudioEngine;
using eng::Vec2;

namespace {

// Evaluated during static initialisation, before a test body runs. The chain stops at the first
// picture that fails, and the result is kept here because no assertion can be made at this point.
const bool kPictures = fixturePicture("Setting_setting.png", 60, 60) && fixturePicture("Setting_menu.png", 60, 60) &&
                       fixturePicture("Setting_sound-on.png", 60, 60) && fixturePicture("Setting_sound-off.png", 60, 60);

class SettingPanelTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no layout is measured with a
    // picture that could not be set up.
    void SetUp() override { ASSERT_TRUE(kPictures); }
    // A tool panel as every experiment has it, carrying the control.
    SettingPanel* build() {
        // The scene has to be shown before the lookup, because the panel is found in the running
        // scene. Tests that use `panel` must call build() first; until then it is null.
        d.show(Playarea::scene());
        panel = d.find<SettingPanel>();
        return panel;
    }
    Driver d;
    SettingPanel* panel = nullptr;
};

}  // namespace

TEST_F(SettingPanelTest, BuildsCollapsedWithTheGearNearTheTopRight) {
    // Set before build(), because the buttons take the ratio while they are built. It narrows them
    // in x only: 0.8 across, 1.0 in height.
    ScaleingRatio = 0.8f;
    ASSERT_NE(build(), nullptr);
    EXPECT_EQ(panel->expandDirection, 1);
    EXPECT_EQ(panel->expanded, 0);
    // The three offsets add up to the gear's place on screen: 880 for the panel, -120 for the menu
    // and 199 for the button give the 959 expected below.
    EXPECT_EQ(panel->getPositionX(), 880.0f);
    EXPECT_EQ(panel->menu->getPosition(), Vec2(-120, 0));
    for (eng::MenuItem* b : {panel->gearButton, panel->homeButton, panel->soundButton}) {
        EXPECT_EQ(b->getPosition(), Vec2(199, 711));
        EXPECT_FLOAT_EQ(b->getScaleX(), 0.8f);
        EXPECT_EQ(b->getScaleY(), 1.0f);
    }
    EXPECT_EQ(panel->gearButton->getTag(), 1000);
    EXPECT_EQ(panel->homeButton->getTag(), 1001);
    EXPECT_EQ(panel->soundButton->getTag(), 1002);
    EXPECT_EQ(d.centreOf(panel->gearButton), Vec2(959, 711));
    // Gear drawn last, over the folded buttons.
    EXPECT_EQ(panel->menu->getChildren().back(), panel->gearButton);
    EXPECT_TRUE(panel->gearButton->isVisible());
    EXPECT_TRUE(panel->gearButton->isEnabled());
    for (eng::MenuItem* b : {panel->homeButton, panel->soundButton}) {
        EXPECT_FALSE(b->isVisible());
        EXPECT_FALSE(b->isEnabled());
    }
}

TEST_F(SettingPanelTest, SoundPictureFollowsTheMusicSwitch) {
    for (int sound : {1, 0}) {
        // The flag has to be set before create(), which chooses the picture from it. Normal and
        // selected image are the same file, so pressing the button does not show the other state.
        isPlaySound = sound;
        SettingPanel* p = SettingPanel::create();
        const std::string expected = sound ? "Setting_sound-on.png" : "Setting_sound-off.png";
        EXPECT_EQ(p->soundButton->getNormalImage()->getFileName(), expected);
        EXPECT_EQ(p->soundButton->getSelectedImage()->getFileName(), expected);
    }
}

// The gear is smaller than a child's fingertip: a tap within 40 units of
// its centre opens the panel, one beyond does not.
TEST_F(SettingPanelTest, TheGearTakesAFingerBesideIt) {
    build();
    const Vec2 gear = Driver::centreOf(panel->gearButton);
    // A box narrower than 80 reaches less than 40 units to either side, so the tap 41 units away
    // is clear of the picture itself. A wider fixture picture would make the miss below
    // meaningless.
    ASSERT_LT(eng::HeadlessRuntime::worldBox(panel->gearButton).size.width, 80);
    d.tap(gear + Vec2(41, 0));
    EXPECT_EQ(panel->expanded, 0);
    // The reach is measured on each axis, not as a radius: 38 across and 38 down is about 54 units
    // from the centre and still opens the panel.
    d.tap(gear + Vec2(38, -38));
    EXPECT_EQ(panel->expanded, 1);
}

TEST_F(SettingPanelTest, GearDropsTheButtonsWhichWaitOneSecondBeforeTheyWork) {
    build();
    d.tap(panel->gearButton);
    EXPECT_EQ(panel->expanded, 1);
    EXPECT_EQ(d.playedEffects(), std::vector<std::string>{"Other button.mp3"});
    EXPECT_TRUE(panel->homeButton->isVisible());
    EXPECT_TRUE(panel->soundButton->isVisible());

    d.advance(0.5);
    // Drops the record of the gear's own click, so that an empty list after the two taps proves
    // that neither button answered.
    d.clearAudio();
    d.tap(panel->homeButton);
    d.tap(panel->soundButton);
    EXPECT_TRUE(d.audio().empty());  // both still disabled
    EXPECT_EQ(isPlaySound, 1);

    d.advance(0.6);
    EXPECT_TRUE(panel->homeButton->isEnabled());
    EXPECT_TRUE(panel->soundButton->isEnabled());
    // The drop is measured in button heights, home one below the gear and sound two. With a height
    // of 60 they come to rest at y 651 and 591.
    const float h = panel->homeButton->boundingBox().size.height;
    EXPECT_EQ(panel->homeButton->getPosition(), Vec2(199, 711 - h));
    EXPECT_EQ(panel->soundButton->getPosition(), Vec2(199, 711 - 2 * h));
}

TEST_F(SettingPanelTest, SecondGearTapCollapsesEvenMidDrop) {
    build();
    d.tap(panel->gearButton);
    // Read before the second tap plays the same file again, so that this is surely the id of the
    // first click.
    const unsigned firstClick = d.idOfEffect("Other button.mp3");
    d.advance(0.3);
    d.tap(panel->gearButton);
    EXPECT_EQ(panel->expanded, 0);
    const auto stopped = d.stoppedEffects();
    EXPECT_NE(std::find(stopped.begin(), stopped.end(), firstClick), stopped.end());

    // 0.3 and 1.1 make at least 1.4 seconds since the first tap, well past the one second after
    // which the dropped buttons would have been enabled.
    d.advance(1.1);
    for (eng::MenuItem* b : {panel->homeButton, panel->soundButton}) {
        EXPECT_EQ(b->getPosition(), Vec2(199, 711));
        EXPECT_FALSE(b->isVisible());
        EXPECT_FALSE(b->isEnabled());  // the pending enable was cancelled
    }
}

TEST_F(SettingPanelTest, HomeLeavesForTheLevelScreenAfterAFewTenths) {
    build();
    d.tap(panel->gearButton);
    d.advance(1.1);
    d.clearAudio();
    d.tap(panel->homeButton);
    ASSERT_FALSE(d.audio().empty());
    // The stop has to be the first record. If it came after the button's click, it would cut that
    // click off as well.
    EXPECT_EQ(d.audio()[0].kind, eng::AudioRecord::EffectsStopAll);
    EXPECT_EQ(d.playedEffects(), std::vector<std::string>{"Other button.mp3"});
    // Disabled at once, while Playarea is still the running scene, so a second tap during the
    // short wait cannot ask for the change again.
    EXPECT_FALSE(panel->homeButton->isEnabled());
    EXPECT_EQ(d.sceneName(), "Playarea");
    d.advance(0.35);
    EXPECT_EQ(d.sceneName(), "LevelScreen");
}

TEST_F(SettingPanelTest, SoundButtonSwitchesOnlyTheMusic) {
    build();
    d.tap(panel->gearButton);
    d.advance(1.1);
    struct Expect {
        int isPlaySound;
        float music, effects;
        const char* picture;
    };
    // 5.0 is asked for on the way back; the engine plays it as 1.0.
    const Expect after[] = {{0, 0.0f, 1.0f, "Setting_sound-off.png"}, {1, 0.3f, 1.0f, "Setting_sound-on.png"}};
    // The rows form a sequence: the first tap starts from music on and switches it off, the second
    // starts from the state the first one left.
    for (const Expect& e : after) {
        // Saved before the tap, which overwrites lastEffectId with the id of the new click. The
        // older click must then be the latest one stopped.
        const unsigned previous = panel->lastEffectId;
        d.tap(panel->soundButton);
        EXPECT_EQ(isPlaySound, e.isPlaySound);
        EXPECT_FLOAT_EQ(AudioEngine::get()->getBackgroundMusicVolume(), e.music);
        EXPECT_FLOAT_EQ(AudioEngine::get()->getEffectsVolume(), e.effects);
        EXPECT_EQ(panel->soundButton->getNormalImage()->getFileName(), e.picture);
        EXPECT_NE(panel->lastEffectId, previous);
        EXPECT_EQ(d.stoppedEffects().back(), previous);
    }
}

TEST_F(SettingPanelTest, HideShowEnableDisable) {
    build();
    panel->HidePanel();
    for (eng::MenuItem* b : {panel->gearButton, panel->homeButton, panel->soundButton}) EXPECT_FALSE(b->isVisible());

    // Collapsed: the show brings back the gear only.
    panel->ShowPanel();
    d.step();
    EXPECT_TRUE(panel->gearButton->isVisible());
    EXPECT_FALSE(panel->homeButton->isVisible());
    EXPECT_FALSE(panel->soundButton->isVisible());

    // Hidden for good while a conclusion is on screen.
    panel->HidePanel();
    isRunningConclusion = true;
    panel->ShowPanel();
    d.step();
    EXPECT_FALSE(panel->gearButton->isVisible());
    // The flag is global and ShowPanel keeps the buttons hidden while it is set, so it must be
    // cleared before the last ShowPanel in this test.
    isRunningConclusion = false;

    panel->DisabledAll();
    EXPECT_FALSE(panel->gearButton->isEnabled());
    panel->EnabledAll();
    EXPECT_TRUE(panel->gearButton->isEnabled());
    EXPECT_FALSE(panel->homeButton->isEnabled());  // collapsed: gear only
    // Written directly, without a gear tap or a drop, to show that EnabledAll and ShowPanel go by
    // this field when they choose between the gear alone and all three buttons.
    panel->expanded = 1;
    panel->EnabledAll();
    EXPECT_TRUE(panel->homeButton->isEnabled());
    EXPECT_TRUE(panel->soundButton->isEnabled());
    panel->ShowPanel();
    d.step();
    EXPECT_TRUE(panel->homeButton->isVisible());  // expanded: all three
}
