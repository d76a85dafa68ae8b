// The tool panel: build, every tool operation, SoundAction.
#include <gtest/gtest.h>

#include "Driver.h"
#include "engine/Action.h"

#include "kit/Playarea.h"
#include "kit/SettingPanel.h"
#include "kit/SoundAction.h"

using namespace bbtest;
using eng::Vec2;

namespace {

// Exercises the tool panel through the driver's clock: slots and settings control are built with
// the scene, a tool is added to a slot, and then pulses, slides and sounds are sampled at chosen
// moments. Pulses act on the tool sprite and slides on the slot that holds it, so the two are
// checked separately. The fixture shows a new panel for each test, and the last tests run
// SoundAction by itself on a plain node. Samples are taken shortly before and after a change is
// due, because time moves only in frames.
const bool kPictures = fixturePicture("Playarea_Object-tray.png", 120, 100) && fixturePicture("Test_Tool.png", 50, 50);

class PlayareaTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kPictures);
        d.show(Playarea::scene());
        p = d.find<Playarea>();
        ASSERT_NE(p, nullptr);
    }
    // Adds each comparison as 0 or 1, so repeated plays of the slide sound are counted one by one.
    int woodPlays() const {
        int n = 0;
        for (const std::string& f : d.playedEffects()) n += f == "wood pannel.mp3";
        return n;
    }
    Driver d;
    Playarea* p = nullptr;
};

}  // namespace

TEST_F(PlayareaTest, BuildsTheTwoPartsEightSlotsAndTheSettingsControl) {
    EXPECT_EQ(p->backPart->getPosition(), Vec2(71, 383));
    EXPECT_EQ(p->backPart->getZOrder(), 3);
    EXPECT_EQ(p->frontPart->getPosition(), Vec2(70, 383));
    EXPECT_EQ(p->frontPart->getZOrder(), 6);
    // Entry 0 is a filler so that y[n] matches slot n. The heights mirror: slots n and 9 - n share
    // a row, for instance 3 and 6 at 508.
    const float y[] = {0, 157, 334, 508, 686, 686, 508, 334, 157};
    for (int n = 1; n <= 8; ++n) {
        EXPECT_EQ(p->slot(n)->getPosition(), Vec2(-35, y[n])) << n;
        EXPECT_EQ(p->slot(n)->getZOrder(), 4);
        EXPECT_EQ(p->slot(n)->getParent(), p);
    }
    ASSERT_NE(p->settings(), nullptr);
    EXPECT_EQ(p->settings()->getZOrder(), 1000);
    EXPECT_EQ(p->settings()->getPositionX(), 880.0f);
}

TEST_F(PlayareaTest, AddToolPutsADimTiltedToolInTheMiddleOfItsSlot) {
    p->Add_Tool(3, "Test_Tool.png");
    eng::Sprite* t = p->tool(3);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getParent(), p->slot(3));
    EXPECT_EQ(t->getTag(), 3);
    const eng::Size& s = p->slot(3)->getContentSize();
    // The tool is the slot's child, so its position is in slot coordinates and half the slot's
    // size is the middle.
    EXPECT_EQ(t->getPosition(), Vec2(s.width / 2, s.height / 2));
    EXPECT_EQ(t->getOpacity(), 100);
    EXPECT_EQ(t->getRotation(), 1.0f);
    EXPECT_TRUE(d.logged("Tap 3"));
}

TEST_F(PlayareaTest, StartAnimationPulsesADimToolAtItsOpacity) {
    p->Add_Tool(1, "Test_Tool.png");
    eng::Sprite* t = p->tool(1);
    // A scale other than 1 beforehand shows that StartAnimation resets it before the pulse begins.
    t->setScale(0.5f);
    p->StartAnimation(1);
    EXPECT_EQ(t->getScale(), 1.0f);
    // Each half of the pulse takes 0.15 s: down to 0.9 at 0.15 s, back to 1 at 0.3 s, down again
    // at 0.45 s.
    d.advance(0.15);
    EXPECT_FLOAT_EQ(t->getScale(), 0.9f);
    d.advance(0.15);
    EXPECT_FLOAT_EQ(t->getScale(), 1.0f);
    d.advance(0.15);
    EXPECT_FLOAT_EQ(t->getScale(), 0.9f);
    EXPECT_EQ(t->getOpacity(), 100);
}

TEST_F(PlayareaTest, DelayedStartAnimationLightsTheToolThenPulses) {
    p->Add_Tool(2, "Test_Tool.png");
    eng::Sprite* t = p->tool(2);
    // In this overload the delay comes first and the tool number second, and the tool goes to full
    // opacity when the delay ends; the immediate form leaves the opacity alone.
    p->StartAnimation(1.0f, 2);
    d.advance(0.9);
    EXPECT_EQ(t->getOpacity(), 100);
    EXPECT_EQ(t->getScale(), 1.0f);
    d.advance(0.15);
    EXPECT_EQ(t->getOpacity(), 255);
    d.advance(0.1);  // 1.15 s after the call: 0.15 s into the pulse
    EXPECT_LT(t->getScale(), 0.95f);
    d.advance(60);  // the huge repeat keeps pulsing like forever
    EXPECT_EQ(t->getNumberOfRunningActions(), 1);
}

TEST_F(PlayareaTest, StopAnimationLeavesScaleOneWhereverThePulseWas) {
    p->Add_Tool(1, "Test_Tool.png");
    eng::Sprite* t = p->tool(1);
    // Add_Tool leaves rotation 1 and opacity 100; other values are set here so the checks below
    // show that StopAnimation changes neither.
    t->setRotation(0);
    t->setOpacity(255);
    p->StartAnimation(1);
    // 0.1 s falls inside the first 0.15 s shrink, so the stop comes while the scale is between 0.9
    // and 1.
    d.advance(0.1);
    ASSERT_LT(t->getScale(), 1.0f);
    p->StopAnimation(1);
    EXPECT_EQ(t->getScale(), 1.0f);
    EXPECT_EQ(t->getNumberOfRunningActions(), 0);
    EXPECT_EQ(t->getRotation(), 0.0f);
    EXPECT_EQ(t->getOpacity(), 255);
}

TEST_F(PlayareaTest, SlidesEndExactlyOutAndInWithTheirSound) {
    p->AnimationPanelToolOut(0.2f, 4);
    d.advance(0.1);
    EXPECT_EQ(woodPlays(), 0);
    d.advance(0.15);
    EXPECT_EQ(woodPlays(), 1);
    // The id is kept to prove later that this very sound was stopped, not merely some sound.
    const unsigned id = d.idOfEffect("wood pannel.mp3");
    // This makes 0.75 s since the call: the sound began after the 0.2 s delay and its 0.5 s step
    // ended at about 0.7 s.
    d.advance(0.5);
    EXPECT_EQ(p->slot(4)->getPosition(), Vec2(149, 686));
    // The 0.5 s sound step cut its sound off.
    const auto stopped = d.stoppedEffects();
    EXPECT_NE(std::find(stopped.begin(), stopped.end(), id), stopped.end());

    p->AnimationPanelToolIn(0.0f, 4);
    // At 0.45 s the slot is on its way from x 149 back to -35; by 0.6 s it must rest exactly
    // there.
    d.advance(0.45);
    EXPECT_LT(p->slot(4)->getPositionX(), 100.0f);
    d.advance(0.15);
    EXPECT_EQ(p->slot(4)->getPosition(), Vec2(-35, 686));
    EXPECT_EQ(woodPlays(), 2);
}

TEST_F(PlayareaTest, CancelledSlideOutStillPlaysItsSound) {
    p->AnimationPanelToolOut(0.2f, 4);
    // The slide in arrives while the slide out is still waiting out its 0.2 s, so the slot never
    // stays out at x 149, yet both sounds are heard.
    p->AnimationPanelToolIn(0.0f, 4);
    d.advance(0.1);
    EXPECT_EQ(woodPlays(), 1);  // the slide in
    d.advance(0.2);
    EXPECT_EQ(woodPlays(), 2);  // the slide out's own sound, on the panel
    d.advance(1.0);
    EXPECT_EQ(p->slot(4)->getPosition(), Vec2(-35, 686));
}

TEST_F(PlayareaTest, ScaleEffectsPulsesAroundTheWindowStretch) {
    eng::Sprite* copy = eng::Sprite::create("Test_Tool.png");
    copy->setOpacity(150);
    p->addChild(copy);
    p->ScaleEffects(copy);
    EXPECT_EQ(copy->getOpacity(), 255);
    // This pulse is slower than the tool's: 0.5 s down to 0.9 and 0.5 s back.
    d.advance(0.5);
    EXPECT_FLOAT_EQ(copy->getScaleX(), 0.9f);
    EXPECT_FLOAT_EQ(copy->getScaleY(), 0.9f);
    d.advance(0.5);
    EXPECT_FLOAT_EQ(copy->getScaleX(), 1.0f);

    eng::Sprite* later = eng::Sprite::create("Test_Tool.png");
    later->setOpacity(150);
    p->addChild(later);
    p->ScaleEffects(3.0f, later);
    d.advance(2.9);
    EXPECT_EQ(later->getOpacity(), 150);
    EXPECT_EQ(later->getNumberOfRunningActions(), 1);  // the pending call counts as running
    // 2.9 + 0.2 = 3.1 s, just past the 3 s delay; only then does the opacity jump from 150 to 255
    // and the pulse start.
    d.advance(0.2);
    EXPECT_EQ(later->getOpacity(), 255);
    d.advance(0.4);
    EXPECT_LT(later->getScaleX(), 1.0f);
}

TEST_F(PlayareaTest, HideAndShowPanelReachTheSettingsControl) {
    p->HidePanel();
    EXPECT_FALSE(p->settings()->gearButton->isVisible());
    p->ShowPanel();
    EXPECT_TRUE(p->settings()->gearButton->isVisible());
}

TEST(SoundActionTest, PlaysAtItsStartAndStopsItsSoundAtTheEndOrWhenStopped) {
    Driver d;
    d.show(eng::Scene::create());
    eng::Node* n = eng::Node::create();
    d.scene()->addChild(n);

    n->runAction(eng::Sequence::create({eng::Delay::create(0.5f), SoundAction::create("a.mp3", 1.0f)}));
    // The sequence is stopped at 0.4 s of its 0.5 s delay, before the sound action has started, so
    // there is no id to stop.
    d.advance(0.4);
    EXPECT_TRUE(d.playedEffects().empty());
    n->stopAllActions();  // stopped in its leading delay: nothing to stop
    EXPECT_TRUE(d.stoppedEffects().empty());

    n->runAction(SoundAction::create("b.mp3", 1.0f));
    // The id is there without a frame passing, because runAction starts the action, and with it
    // the sound, at once.
    const unsigned b = d.idOfEffect("b.mp3");
    ASSERT_NE(b, 0u);
    d.advance(0.9);
    EXPECT_TRUE(d.stoppedEffects().empty());
    d.advance(0.2);
    EXPECT_EQ(d.stoppedEffects(), std::vector<unsigned>{b});

    n->runAction(SoundAction::create("c.mp3", 5.0f));
    d.advance(0.2);
    n->stopAllActions();
    // The list still holds the stop of b.mp3, so only its last entry is compared.
    EXPECT_EQ(d.stoppedEffects().back(), d.idOfEffect("c.mp3"));
}

TEST(SoundActionTest, CopyAndReverseKeepFileAndDuration) {
    SoundAction* a = SoundAction::create("wood pannel.mp3", 0.5f);
    // The cast gives both list entries one type, which the braced list needs for its element type
    // to be deduced.
    for (eng::Action* other : {a->clone(), static_cast<eng::Action*>(a->reverse())}) {
        auto* s = dynamic_cast<SoundAction*>(other);
        ASSERT_NE(s, nullptr);
        EXPECT_NE(s, a);
        EXPECT_EQ(s->fileName(), "wood pannel.mp3");
        EXPECT_DOUBLE_EQ(s->getDuration(), 0.5);
    }
    // No Driver exists in this test, so it empties the autorelease pool itself.
    eng::AutoreleasePool::drain();
}
