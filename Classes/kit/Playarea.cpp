/*
 * Stacks a back board, eight slots and a front board by z order and slides the slots sideways
 * between two design x positions. A tool is a child of its slot and carries the slot's number as
 * its tag, so it travels with the slot and is found again by that number. Add_Tool therefore has
 * to come before StartAnimation or StopAnimation for the same number. Slides run as actions on the
 * slot and pulses as actions on the tool, so stopping one leaves the other running.
 */
#include "kit/Playarea.h"

#include "engine/Action.h"
#include "engine/Check.h"
#include "engine/Log.h"

#include "services/DesignSpace.h"
#include "kit/SettingPanel.h"
#include "kit/SoundAction.h"

using namespace eng;

namespace {
// Design y of slot n (index 1..8); slots n and 9 - n share a place.
const float kSlotY[Playarea::kSlots + 1] = {0, 157, 334, 508, 686, 686, 508, 334, 157};

// One beat takes 0.3 seconds and ends at scale 1, the value callers set beforehand, so repeated
// beats join without a jump.
Action* toolPulse() {
    return Sequence::create({ScaleTo::create(0.15f, 0.9f), ScaleTo::create(0.15f, 1.0f)});
}

// ScaleTo sets an absolute scale, so the window stretch has to be multiplied in. In a 2048 x 1536
// window both factors are 2 and the sprite swings between 1.8 and 2. Tools in a slot need none of
// this, as they inherit the slot's stretch.
void pulseOnTable(Node* sprite) {
    sprite->setOpacity(255);
    const float sx = winW() / 1024.0f, sy = winH() / 768.0f;
    sprite->runAction(RepeatForever::create(
        Sequence::create({ScaleTo::create(0.5f, 0.9f * sx, 0.9f * sy), ScaleTo::create(0.5f, sx, sy)})));
}
}  // namespace

Playarea* Playarea::create() { return createAutoreleased<Playarea>(); }

Scene* Playarea::scene() { return sceneWithLayer<Playarea>(); }

bool Playarea::init() {
    if (!Layer::init()) return false;

    backPart = Sprite::create("Playarea_Panel-Back-Part.png");
    backPart->setPosition(designPoint(71, 383));
    windowStretch(backPart);
    addChild(backPart, 3);

    frontPart = Sprite::create("Playarea_Panel-Front-part.png");
    frontPart->setPosition(designPoint(70, 383));
    windowStretch(frontPart);
    addChild(frontPart, 6);

    // Between the back and the front part, so a slot that is in stays hidden.
    for (int n : {5, 6, 7, 8, 4, 3, 2, 1}) {
        Sprite* s = Sprite::create("Playarea_Object-tray.png");
        s->setPosition(designPoint(kSlotInX, kSlotY[n]));
        windowStretch(s);
        addChild(s, 4);
        slots[n] = s;
    }

    settingPanel = SettingPanel::create();
    addChild(settingPanel, 1000);
    // Together with the menu's -120 and the gear's 199 this puts the gear at design x 880 - 120 +
    // 199 = 959, near the right edge.
    settingPanel->setPositionX(880.0f * winW() / 1024.0f);
    return true;
}

Sprite* Playarea::slot(int n) const {
    // Index 0 exists in the array but never holds a slot, so the valid range starts at 1.
    ENG_CHECK(n >= 1 && n <= kSlots && slots[n], standIn());
    return slots[n];
}

Sprite* Playarea::tool(int n) const {
    ENG_CHECK(n >= 1 && n <= kSlots && slots[n], standIn());
    Node* t = slots[n]->getChildByTag(n);
    ENG_CHECK(t, standIn());
    return static_cast<Sprite*>(t);
}

Sprite* Playarea::standIn() const { return standInOf(const_cast<Playarea*>(this), standIn_); }

void Playarea::Add_Tool(int n, const std::string& file) {
    log("Tap %d", n);
    Sprite* s = slot(n);
    Sprite* t = Sprite::create(file);
    t->setTag(n);
    const Size& size = s->getContentSize();
    // Centre of the slot in the slot's own coordinates, so no window conversion is needed here.
    t->setPosition(size.width / 2, size.height / 2);
    // Dim and tilted: offered but not pickable until its experiment arms it.
    t->setOpacity(100);
    t->setRotation(1);
    s->addChild(t, 0, n);
}

void Playarea::StartAnimation(int n) {
    Sprite* t = tool(n);
    // A pulse already running would compete for the scale, and stopping it can leave the tool at,
    // say, 0.95; hence the reset to 1.
    t->stopAllActions();
    t->setScale(1);
    t->runAction(RepeatForever::create(toolPulse()));
}

void Playarea::StartAnimation(float delay, int n) {
    Sprite* t = tool(n);
    t->stopAllActions();
    t->setScale(1);
    // The zero-length fade lifts the opacity from Add_Tool's 100 only once the delay is over. A
    // Sequence needs steps that end, so the pulse is a counted Repeat: 4294967295 beats of 0.3
    // seconds last about 40 years.
    t->runAction(Sequence::create(
        {Delay::create(delay), FadeTo::create(0, 255), Repeat::create(toolPulse(), 4294967295u)}));
}

void Playarea::StopAnimation(int n) {
    Sprite* t = tool(n);
    t->stopAllActions();
    t->setScale(1);
}

void Playarea::AnimationPanelToolOut(float delay, int n) {
    Sprite* s = slot(n);
    // The latest call wins: a slide under way, or one still waiting out its delay, is dropped. The
    // target y is read now, so the slot moves only sideways.
    s->stopAllActions();
    s->runAction(Sequence::create(
        {Delay::create(delay), EaseBackOut::create(MoveTo::create(0.5f, Vec2(designX(kSlotOutX), s->getPositionY())))}));
    // On the panel, not the slot: a later slide of the slot leaves this sound alone.
    runAction(Sequence::create({Delay::create(delay), SoundAction::create("wood pannel.mp3", 0.5f)}));
}

void Playarea::AnimationPanelToolIn(float delay, int n) {
    Sprite* s = slot(n);
    s->stopAllActions();
    s->runAction(Sequence::create(
        {Delay::create(delay), EaseBackIn::create(MoveTo::create(0.5f, Vec2(designX(kSlotInX), s->getPositionY())))}));
    runAction(Sequence::create({Delay::create(delay), SoundAction::create("wood pannel.mp3", 0.5f)}));
}

void Playarea::ScaleEffects(Node* sprite) { pulseOnTable(sprite); }

void Playarea::ScaleEffects(float delay, Node* sprite) {
    // The opacity and scale stay as they are until the delay ends; stopping the sprite's actions
    // before then cancels the pulse too.
    sprite->runAction(Sequence::create({Delay::create(delay), CallN::create([](Node* n) { pulseOnTable(n); })}));
}

void Playarea::HidePanel() { settingPanel->HidePanel(); }

void Playarea::ShowPanel() { settingPanel->ShowPanel(); }
