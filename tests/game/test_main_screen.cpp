// The main menu: fly-in, title and its narration, the sound switch, the
// first-Play warning, later Plays, the bouncing and the Back key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Driver.h"
#include "services/GameState.h"
#include "shell/LevelScreen.h"
#include "shell/MainScreen.h"
#include "shell/ScrollLayer.h"
#include "engine/Audio.h"

using bbtest::design;
using bbtest::Driver;
using eng::Vec2;

namespace {

const char* const kTitleNarration = "bright beaker playroom.mp3";
// Compared letter for letter with the name the screen plays, so the spelling has to stay as it is.
const char* const kWarningNarration = "Kids should not perform these experiments without adult supervision-instuction.mp3";

// Shows the menu directly, without the launch sequence, so time in these tests counts from the
// menu's appearance. The pointer belongs to the scene and must not be used once another scene
// replaces it.
MainScreen* openMainScreen(Driver& d) {
    d.show(MainScreen::scene());
    return d.find<MainScreen>();
}

// Needed where a sound may rightly have played once already: effectPlayed would stay true and hide
// an unwanted repeat.
long countOf(const std::vector<std::string>& v, const std::string& s) { return std::count(v.begin(), v.end(), s); }

// The list is kept in a local so that begin and end come from the same vector.
bool hasMethod(const Driver& d, const std::string& method) {
    const auto m = d.hostMethods();
    return std::find(m.begin(), m.end(), method) != m.end();
}

TEST(MainScreen, TitleShowsTheFlagOfTheLanguage) {
    struct Case { bool local; int id; const char* picture; int languageId; };
    // The number in a picture's name isn't always the language id: id 7 shows Dutch8.png and id 8
    // shows Arabic7.png. An unknown id such as 42 falls back to the English picture but is still
    // kept as LanguageID, while without a local choice LanguageID becomes 13.
    const Case cases[] = {
        {true, 0, "Chinese(Simplified)0.png", 0}, {true, 1, "French1.png", 1}, {true, 2, "German2.png", 2},
        {true, 3, "Spanish3.png", 3},  {true, 4, "Russian4.png", 4}, {true, 5, "Korean5.png", 5},
        {true, 6, "Japanese6.png", 6}, {true, 7, "Dutch8.png", 7},   {true, 8, "Arabic7.png", 8},
        {true, 9, "Hindi9.png", 9},    {true, 10, "English10.png", 10}, {true, 42, "English10.png", 42},
        {false, 3, "English10.png", 13},  // no in-app choice: English whatever the stored id
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        Driver d;
        // Both settings must be in place before the menu opens, because the picture is checked
        // right after building, with no time advanced.
        d.settings().setBool("IsLocalAppLanguage", c.local);
        d.settings().setInt("MyMultiLanguageID", c.id);
        MainScreen* main = openMainScreen(d);
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->titleButton()->getNormalImage()->getFileName(), c.picture);
        EXPECT_EQ(LanguageID, c.languageId);
        ASSERT_FALSE(d.hostCalls().empty());
        const auto& calls = d.hostCalls();
        auto it = std::find_if(calls.begin(), calls.end(), [](const bbtest::HostCall& h) { return h.method == "call_multilang"; });
        ASSERT_NE(it, calls.end());
        // The host gets the id as decimal text, and it is the resulting LanguageID rather than the
        // stored one: the last case stores 3 and sends "13".
        EXPECT_EQ(it->arg, std::to_string(c.languageId));
    }
}

TEST(MainScreen, BuildPreparesGlobalsAndTellsTheHost) {
    Driver d;
    // Both globals start at the opposite of the expected values, so the checks prove that building
    // the menu resets them.
    isOpenMultiLanguage = true;
    isScrollLayerFirstTime = 1;
    openMainScreen(d);
    EXPECT_FALSE(isOpenMultiLanguage);
    EXPECT_EQ(isScrollLayerFirstTime, 0);
    EXPECT_FLOAT_EQ(pickPointY, 50);
    EXPECT_TRUE(hasMethod(d, "showMore"));
    EXPECT_TRUE(hasMethod(d, "mainScreenTrue"));
}

TEST(MainScreen, ButtonsFlyInFromAbove) {
    Driver d;
    MainScreen* main = openMainScreen(d);
    // Before any time passes the button is still above the top edge of the 768-high design.
    EXPECT_GT(main->playButton()->getPositionY(), 768);
    // Play and sound have landed by 2.05 s. The title is still above its place then and needs the
    // further second, up to 3.05 s.
    d.advance(2.05);
    EXPECT_EQ(main->playButton()->getPosition(), design(530.969f, 269.13235f));
    EXPECT_EQ(main->soundButton()->getPosition(), design(730.7106f, 249.19063f));
    EXPECT_GT(main->titleButton()->getPositionY(), 548.6409f) << "the title starts a second later";
    d.advance(1.0);
    EXPECT_EQ(main->titleButton()->getPosition(), design(532.9145f, 548.6409f));
}

TEST(MainScreen, TitleNarratesAtOneAndAHalfSecondsAndWigglesWhenTapped) {
    Driver d;
    MainScreen* main = openMainScreen(d);
    // The checks at 1.4 s and 1.6 s bracket the start of the narration.
    d.advance(1.4);
    EXPECT_FALSE(d.effectPlayed(kTitleNarration));
    d.advance(0.2);
    EXPECT_TRUE(d.effectPlayed(kTitleNarration));
    // The narration starts at about 1.5 s and the title stays disabled for 3 s after it, until
    // about 4.5 s. The checks at 4.4 s and 4.7 s stand on either side of that.
    d.advance(2.8);  // t = 4.4
    EXPECT_FALSE(main->titleButton()->isEnabled());
    d.tap(main->titleButton());
    EXPECT_EQ(countOf(d.playedEffects(), kTitleNarration), 1) << "a disabled title does nothing";
    d.advance(0.3);  // t = 4.7
    ASSERT_TRUE(main->titleButton()->isEnabled());

    d.tap(main->titleButton());
    d.step();
    EXPECT_FALSE(main->titleButton()->isEnabled());
    EXPECT_EQ(countOf(d.playedEffects(), kTitleNarration), 2);
    // Near the far end of the first swing, so the angle is checked as a range, from -10 up to but
    // not including -8, rather than as one exact value.
    d.advance(0.45);
    EXPECT_LT(main->titleButton()->getRotation(), -8);
    EXPECT_GE(main->titleButton()->getRotation(), -10);
    d.advance(1.0);
    EXPECT_FLOAT_EQ(main->titleButton()->getRotation(), 0) << "the wiggle ends straight";
    // The wiggle is over but the 3 s lock is not, so this tap must not start a third narration.
    d.tap(main->titleButton());
    EXPECT_EQ(countOf(d.playedEffects(), kTitleNarration), 2);
    // 0.45 + 1.0 + 1.6 makes just over 3 s since the tap that started the second narration.
    d.advance(1.6);
    EXPECT_TRUE(main->titleButton()->isEnabled()) << "enabled again 3 s after the narration";
    EXPECT_EQ(LanguageID, 13) << "the title does not change the language";
}

TEST(MainScreen, SoundSwitchTogglesMusicAndPicture) {
    // The two cases are the two directions of the switch. Only the music volume changes, to 0 or
    // 0.3, while the effects volume stays at 1; the click is expected only when sound is turned
    // on.
    struct Case { int start; const char* before; const char* after; float volume; bool click; };
    const Case cases[] = {
        {1, "Setting_soundon.png", "Setting_soundof.png", 0.0f, false},
        {0, "Setting_soundof.png", "Setting_soundon.png", 0.3f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        Driver d;
        // Set before the menu is built, because the button's first picture is checked without
        // advancing time.
        isPlaySound = c.start;
        MainScreen* main = openMainScreen(d);
        EXPECT_EQ(main->soundButton()->getNormalImage()->getFileName(), c.before);
        // The button has finished flying in by 2.05 s, so the tap meets it at rest.
        d.advance(2.1);
        // Drops what the opening has played, so the click found below can only come from the tap.
        d.clearAudio();
        d.tap(main->soundButton());
        EXPECT_EQ(isPlaySound, 1 - c.start);
        EXPECT_FLOAT_EQ(eng::AudioEngine::get()->getBackgroundMusicVolume(), c.volume);
        EXPECT_FLOAT_EQ(eng::AudioEngine::get()->getEffectsVolume(), 1.0f);
        EXPECT_EQ(d.effectPlayed("Other button.mp3"), c.click);
        EXPECT_EQ(main->soundButton()->getNormalImage()->getFileName(), c.after);
        // The pressed look has to change as well, or holding the button would show the old state.
        EXPECT_EQ(main->soundButton()->getSelectedImage()->getFileName(), c.after);
        EXPECT_FALSE(d.settings().has("isPlaySound")) << "the switch is not stored";
    }
}

TEST(MainScreen, FirstPlayShowsTheWarningThenTheSlideIn) {
    Driver d;
    // This flag makes the next Play count as the first one. The tap must clear it and flush that
    // write, or the warning would return on a later launch.
    d.settings().setBool("GameLaunch", true);
    d.settings().flush();
    MainScreen* main = openMainScreen(d);
    d.advance(2.1);
    // Opening the menu makes host calls of its own; clearing them leaves only those made from the
    // tap on.
    d.clearHostCalls();
    d.tap(main->playButton());
    EXPECT_TRUE(d.effectPlayed("play button.mp3"));
    EXPECT_TRUE(d.effectPlayed(kWarningNarration));
    EXPECT_FLOAT_EQ(main->warningLayer()->getScale(), 1);
    EXPECT_FALSE(d.settings().getBool("GameLaunch"));
    EXPECT_TRUE(d.everyWriteFlushed());
    // Building the menu sets this to 0 and only the first Play raises it to 1. The level screen
    // then opens with its strip locked for the slide-in, as checked at the end.
    EXPECT_EQ(isScrollLayerFirstTime, 1);
    EXPECT_TRUE(hasMethod(d, "hideMore"));

    // The blocker takes every tap; Back stays off, also once 5 s have passed.
    d.tap(main->soundButton());
    EXPECT_EQ(isPlaySound, 1);
    d.advance(3.5);  // t = 5.7
    d.back();
    // getInstance is the host call a working Back press makes, as the Back key test shows, so its
    // absence means the press was ignored.
    EXPECT_FALSE(hasMethod(d, "getInstance"));
    EXPECT_FALSE(d.effectPlayed("particle.mp3")) << "no burst with the warning";

    d.advance(1.6);  // the warning has stood 5.1 s
    EXPECT_EQ(d.sceneName(), "MainScreen");
    d.advance(0.3);
    ASSERT_EQ(d.sceneName(), "LevelScreen");
    LevelScreen* level = d.find<LevelScreen>();
    EXPECT_EQ(level->scroller()->dragState(), ScrollLayer::kLocked) << "the first visit plays the slide-in";
}

// Contrast as the web's accessibility guidelines measure it, from relative
// luminance; small letters need 4.5:1. The ratio does not depend on the size,
// so it holds on every device the popup is stretched to.
double luminance(eng::Color3B c) {
    // Turns one sRGB channel from 0..255 into linear light from 0 to 1. Dark values follow a
    // straight line and the rest a power curve; without this step the weights below would be
    // applied to encoded values and give wrong ratios.
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so black gives 0 and white gives 1.
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

// The lighter colour always goes on top, so the order of the arguments doesn't matter. The result
// runs from 1 for equal colours to 21 for black on white (1.05 / 0.05), and the added 0.05 keeps
// black from dividing by zero.
double contrast(eng::Color3B a, eng::Color3B b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(MainScreen, WarningTextsStandOutFromThePopup) {
    Driver d;
    MainScreen* main = openMainScreen(d);
    // the title sits on the popup's white badge; the text on its cream card,
    // whose darker end is #ffeccc
    EXPECT_GE(contrast(main->warningTitle()->getColor(), eng::Color3B(255, 255, 255)), 4.5);
    // Text that reaches 4.5 on so light a card must be darker than it, so the card's darker end
    // gives the lowest ratio and covers the lighter parts too.
    EXPECT_GE(contrast(main->warningText()->getColor(), eng::Color3B(0xff, 0xec, 0xcc)), 4.5);
    // Guards against a formula that passes everything: pure red has luminance 0.2126, so on white
    // it gives 1.05 / 0.2626, about 4.0, which is under the limit.
    EXPECT_LT(contrast(eng::Color3B(255, 0, 0), eng::Color3B(255, 255, 255)), 4.5) << "the measure itself";
}

TEST(MainScreen, LaterPlaysBurstAndLeaveAfterAThirdOfASecond) {
    Driver d;
    // Experiment 5 is the third level, so the strip must open at page 3; phase and page are
    // different numbers. GameLaunch is left unset here, which makes this a later Play without the
    // warning.
    RunningPhase = 5;
    MainScreen* main = openMainScreen(d);
    d.advance(2.1);
    d.tap(main->playButton());
    EXPECT_FALSE(main->playButton()->isEnabled());
    EXPECT_FALSE(d.effectPlayed(kWarningNarration));
    // Comes while the first tap's burst is still running, and must neither play the sound again
    // nor start a second change of scene.
    d.tap(main->playButton());
    EXPECT_EQ(countOf(d.playedEffects(), "play button.mp3"), 1) << "a second tap is ignored";
    EXPECT_TRUE(d.effectPlayed("particle.mp3"));
    // The checks bracket the change: still the menu 0.2 s after the taps, the level screen 0.1 s
    // later.
    d.advance(0.2);
    EXPECT_EQ(d.sceneName(), "MainScreen");
    d.advance(0.1);
    ASSERT_EQ(d.sceneName(), "LevelScreen");
    ScrollLayer* strip = d.find<LevelScreen>()->scroller();
    EXPECT_NE(strip->dragState(), ScrollLayer::kLocked);
    EXPECT_EQ(strip->currentPage(), 3) << "opens at the page of RunningPhase";
}

TEST(MainScreen, BackKeyOnlyAfterFiveSecondsAndTheGameStays) {
    Driver d;
    openMainScreen(d);
    // One press at 4.8 s and one at 5.1 s stand on either side of the five-second limit.
    d.advance(4.8);
    d.back();
    EXPECT_FALSE(hasMethod(d, "getInstance"));
    d.advance(0.3);
    d.back();
    EXPECT_TRUE(hasMethod(d, "getInstance"));
    EXPECT_TRUE(d.logged("Back Key Click"));
    // Gives a scene change two frames to show itself; the press may only tell the host and must
    // leave the menu up.
    d.step(2);
    EXPECT_EQ(d.sceneName(), "MainScreen");
}

TEST(MainScreen, ButtonsBounceAndComeBackToWhereTheyWere) {
    Driver d;
    MainScreen* main = openMainScreen(d);
    d.advance(5.0);
    // Taken after the fly-in has landed, as the reference for the rise and the return.
    const float playY = main->playButton()->getPositionY();
    const float soundY = main->soundButton()->getPositionY();
    d.advance(3.0);  // play has risen, sound is rising
    EXPECT_GT(main->playButton()->getPositionY(), playY + 40);
    EXPECT_GT(main->soundButton()->getPositionY(), soundY + 10);
    // 3 + 7 s is exactly two of play's 5 s loops, so it must be back at the reference height.
    // Sound's loop is a little over 6 s, which leaves it mid-loop at this moment, so only play is
    // compared.
    d.advance(7.0);  // play: two loops of 5 s; sound: a loop of 6 s and a bit
    EXPECT_NEAR(main->playButton()->getPositionY(), playY, 0.01);
}

}  // namespace
