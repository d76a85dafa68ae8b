/*
 * Runs a touch-driven experiment in which peroxide and yeast foam in a jar and a pasta standing in
 * its cap is lit and burns down. stepCounter names the current step and stepOpen gates new picks.
 * Finishing a step usually closes the gate, sets narrationIndex and schedules playAudio, whose
 * clip later calls myScalingEffect to announce the step and open the gate again. Steps 0 to 4
 * bring tools from the panel; later ones drag table copies, or sprites standing in for them,
 * through pick, drag and undo rows matched by heldTool. Spoon and lighter have their own move
 * methods.
 */
#include "experiments/Experiment10.h"

#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/ProgressBar.h"

#include "services/DesignSpace.h"
#include "services/GameState.h"
#include "kit/ParticleSetup.h"
#include "kit/Playarea.h"

using namespace eng;

namespace {

const char* const kTap = "Exp10_tap button.mp3";
const char* const kPut = "Exp10_put.mp3";

// Off-screen points: window units, except where a design point is named.
const Vec2 kParked(54564, 46546);
const Vec2 kCopyGone(454545, 454545);
const Vec2 kCapGone(45454, 454545);
Vec2 awayDesign() { return designPoint(871450, 301440); }

Vec2 at(float x, float y) { return designPoint(x, y); }

// Expands runs of {frame, times} into file names, so a picture is held longer by repeating its
// name at a fixed frame time. {{1, 2}, {2, 3}, {3, 4}} gives nine names, frames 1 1 2 2 2 3 3 3 3,
// which at 0.2 s apiece last 1.8 s.
std::vector<std::string> frames(const char* pattern, std::initializer_list<std::pair<int, int>> runs) {
    std::vector<std::string> out;
    char name[96];
    for (const auto& [frame, times] : runs)
        for (int k = 0; k < times; ++k) {
            std::snprintf(name, sizeof name, pattern, frame);
            out.push_back(name);
        }
    return out;
}

using E = Experiment10;

// The scene's picks, each only at its step; the lighter from the panel and
// the spoon's two stages are written out by hand.
const std::vector<PickRow<E>> kPicks = {
    {.step = 5, .touched = E::kJar, .held = E::kHeldJar, .pick = &E::takeJar},
    {.step = 6, .touched = E::kPeroxide, .held = E::kHeldPeroxide, .pick = &E::takePeroxide},
    {.step = 7, .touched = E::kSpoon, .held = E::kHeldSpoon, .pick = &E::takeSpoon, .when = &E::bottleStill},
    {.step = 9, .touched = E::kCap, .held = E::kHeldCap, .pick = &E::takeCap, .when = &E::spoonStill},
    {.step = 10, .touched = E::kPasta, .held = E::kHeldPasta, .pick = &E::takePasta},
    {.step = 12, .touched = &E::indicator, .pick = &E::ignite, .sound = ""},  // the lighter's own sound
};

// Shared by the jar, bottle, cap and lighter so that they ride the finger alike. The pasta and the
// spoon are set to the touch itself instead.
const Follow kDragLift{.up = 40, .withPickY = true};
// Rows go by what is held, at any step. The spoon and the lighter have no row because touchesMoved
// sends them to moveSpoon and moveLighter, so a new held key needs either a row here or a branch
// there.
const std::vector<DragRow<E>> kDrags = {
    {.step = kAnyStep, .held = E::kHeldJar, .carried = &E::jarFront, .indicator = &E::indicatorNow, .drop = Drop::Own,
     .onDrop = &E::jarPlaced, .ownFollow = &E::followJar, .ownTest = &E::jarInTheMiddle},
    {.step = kAnyStep, .held = E::kHeldPeroxide, .carried = &E::bottle, .follow = kDragLift,
     .indicator = &E::indicatorNow, .drop = Drop::Own, .onDrop = &E::peroxidePoured, .ownTest = &E::peroxideOverTheJar},
    {.step = kAnyStep, .held = E::kHeldCap, .carried = E::kCap, .indicator = &E::indicatorNow,
     .drop = Drop::BoxHoldsTarget, .onDrop = &E::capPlaced, .ownFollow = &E::followCap},
    {.step = kAnyStep, .held = E::kHeldPasta, .carried = &E::pastaOnJar, .indicator = &E::indicatorNow,
     .drop = Drop::Own, .onDrop = &E::pastaPlaced, .ownFollow = &E::followPasta, .ownTest = &E::pastaOnTheHole},
};

// Run from touchesEnded for an item let go short of its target. The spoon has a row here although
// it has none in kDrags; the lighter is put back by touchesEnded itself.
const std::vector<UndoRow<E>> kUndos = {
    {.step = kAnyStep, .held = E::kHeldJar, .undo = &E::returnJar},
    {.step = kAnyStep, .held = E::kHeldPeroxide, .undo = &E::returnPeroxide},
    {.step = kAnyStep, .held = E::kHeldSpoon, .undo = &E::returnSpoon},
    {.step = kAnyStep, .held = E::kHeldCap, .undo = &E::returnCap},
    {.step = kAnyStep, .held = E::kHeldPasta, .undo = &E::returnPasta},
};

// A rectangle of design units with its lower-left corner at a window point.
Rect designRect(const Vec2& corner, float w, float h) { return Rect(corner.x, corner.y, designX(w), designY(h)); }

}  // namespace

Experiment10* Experiment10::create() { return createAutoreleased<Experiment10>(); }

Scene* Experiment10::scene() { return sceneWithLayer<Experiment10>(); }

// Builds the sprites of the later steps up front and keeps them at opacity 0. The steps then just
// move, reorder and fade them, and can rely on their positions and boxes from the start.
bool Experiment10::init() {
    if (!Layer::init()) return false;

    sendPageHit(10);
    setKeypadEnabled(true);
    setTouchEnabled(true);
    // The welcome and the first tool: one timer that fires twice.
    schedule(&Experiment10::playAudio, 2.5f, 1, 0.2f);

    // The range 1 to 5 must agree with the heldTool tests in touchesMoved and touchesEnded, which
    // hand these tools to the panel phase. The lighter stays outside it because it is fetched much
    // later, at step 11.
    panelPhase.first = 1;
    panelPhase.last = 5;
    panelPhase.pickSound = kTap;
    panelPhase.missPark = kParked;
    panelPhase.rearmOnReturn = true;
    addToolPanel(play10, 5);
    addBackground();
    particle10 = addParticleLayer(500);
    addPanelTools("Exp10_Panel_obj_%d.png", 6);
    offerFirstTools(4, 1.2f);  // nothing armed until the first narration

    const float ds = designScale();
    addTableCopies("Exp10_table_Obj_%d.png", {Vec2(400, 200), Vec2(900, 200), Vec2(700, 210), Vec2(530, 105),
                                              Vec2(525, 170), Vec2(670, 642), Vec2(790, 190)});
    // Copies start faint. The yeast reaches full opacity when step 7 is announced, and the lighter
    // when it is dropped at its place.
    for (int i = 1; i <= 7; ++i) tableCopy(i)->setOpacity(150);
    auto clear = [](Sprite* s) {
        s->setVisible(true);
        s->setOpacity(0);
        return s;
    };
    lighterFlame = clear(addSprite("Exp10_Lighter_Fire_Animation_1.png", Vec2(670, 642), 5));
    lighterFlame->setScale(ds);
    addDropIndicator(100);
    jarFront = clear(addSprite("Exp10_jar-Front.png", Vec2(535, 370), 3));
    jarBack = clear(addSprite("Exp10_jar-Back.png", Vec2(535, 370), 1));
    liquidSurface = clear(addSprite("Exp10_Water-top.png", Vec2(535, 250), 2));
    liquidLevel = ProgressBar::create("Exp10_Water-Fill.png");
    // Midpoint at the bottom and a change rate of (0, 1) make the bar grow upwards at full width,
    // so 0 to 100 percent reads as a rising liquid level.
    liquidLevel->setMidpoint(Vec2(0.5f, 0));
    liquidLevel->setBarChangeRate(Vec2(0, 1));
    liquidLevel->setPercentage(0);
    const Size& jar = jarFront->getContentSize();
    liquidLevel->setPosition(jar.width / 2, jar.height / 2);
    // As a child the liquid moves with the jar, and the negative order draws it behind the jar's
    // front. The liquid surface is a sprite of its own and has to be moved separately.
    jarFront->addChild(liquidLevel, -1);

    bottle = clear(addSprite("Exp10_Bottleanim_step-1.png", Vec2(535, 250), 5));
    bottle->setScale(ds);
    pouringLiquid = clear(Sprite::create("Exp10_wateranim_Step-1.png"));
    // Placed as a fraction of the bottle picture, so the stream stays at the same spot on the
    // bottle wherever that is put.
    pouringLiquid->setPosition(bottle->getContentSize().width * 0.05f, bottle->getContentSize().height * 0.28f);
    bottle->addChild(pouringLiquid, 5);

    spoon = clear(addSprite("Exp10_Spoon-on-hand.png", Vec2(535, 250), 5));
    // The finger holds the spoon near its upper right corner, which is why moveSpoon looks for the
    // spoon's bowl to the left of and below the touch.
    spoon->setAnchorPoint(Vec2(0.9f, 0.9f));
    spoon->setScale(ds);
    const Size& sp = spoon->getContentSize();
    yeastOnSpoon = clear(Sprite::create("Exp10_Yeast-on-spoon.png"));
    yeastOnSpoon->setPosition(sp.width * 0.23f, sp.height * 0.38f);
    spoon->addChild(yeastOnSpoon, 0);
    fallingYeast = clear(Sprite::create("Exp10_Yeast-fall.png"));
    fallingYeast->setPosition(sp.width * 0.1f, sp.height * 0.05f);
    spoon->addChild(fallingYeast, 0);

    smallBubbles = clear(addSprite("Exp10_jar_Buuble-1.png", Vec2(535, 360), 2));
    foam = clear(addSprite("Exp10_jar_Bubble-2.png", Vec2(535, 360), 2));
    // Half height to begin with; moveSpoon later stretches the foam to full height while it shows.
    foam->setScale(ds, winH() / 768.0f * 0.5f);
    capOnJar = clear(addSprite("Exp10_Cap-on-Jar.png", Vec2(535, 475), 5));
    pastaOnJar = clear(addSprite("Exp10_Pasta-on-Jar.png", Vec2(535, 465), 4));
    // The foot is the anchor, so shrinking the height in ignite lowers the top and leaves the foot
    // in the cap.
    pastaOnJar->setAnchorPoint(Vec2(0.5f, 0));
    burntPasta = clear(addSprite("Exp10_Burnt-part-of-pasta.png", Vec2(535, 603), 4));
    burntPasta->setAnchorPoint(Vec2(0.5f, 1));
    pastaFlame = clear(addSprite("Exp10_Pasta_fire-1.png", Vec2(535, 578), 4));
    pastaFlame->setAnchorPoint(Vec2(0.5f, 0));
    pastaFlame->setScale(ds);

    completeTouchOff = true;
    completeShower = particle10;
    completeShowerDelay = 1.0f;
    startViewScaling();
    return true;
}

// ---- narration, effects, completion ----------------------------------------------------------

void Experiment10::playAudio(float) {
    // Plays the clip narrationIndex names and, if it has a delay, schedules the announcement of
    // the step. Clips 1 and 17 have a delay of 0 and announce nothing. Entries 7 to 10 are empty,
    // which is why toolLanded jumps from the last table tool to clip 11.
    struct Clip { const char* file; float announceAfter; };
    static const Clip kClips[18] = {
        {},
        {.file = "exp10_let's do an interesting experiment.mp3", .announceAfter = 0},
        {.file = "exp10_take some hydrogen peroxide .mp3", .announceAfter = 2.1f},
        {.file = "exp10_take some dry yeast .mp3", .announceAfter = 1.9f},
        {.file = "exp10_take a jar .mp3", .announceAfter = 1.1f},
        {.file = "exp10_take a cap with a hole in the center .mp3", .announceAfter = 2.25f},
        {.file = "exp10_take a pasta .mp3", .announceAfter = 1.3f},
        {}, {}, {}, {},
        {.file = "exp10_place the jar .mp3", .announceAfter = 1.3f},
        {.file = "exp10_pour some hydrogen peroxide in the jar .mp3", .announceAfter = 1.3f},
        {.file = "exp10_add some dry yeast with the help of a spoon .mp3", .announceAfter = 2.5f},
        {.file = "exp10_now place the cap .mp3", .announceAfter = 1.5f},
        {.file = "exp10_now place the pasta on the hole .mp3", .announceAfter = 1.65f},
        {.file = "exp10_with the help of a gas lighter ignite the pasta .mp3", .announceAfter = 3.4f},
        {.file = "exp10_thus we made a hibride rocket engine with a pasta and hydrogen peroxide .mp3",
         .announceAfter = 0},
    };
    stopNarration();
    const int index = narrationIndex;
    // Index 0 means nothing is waiting, so a further call stops the running narration and plays
    // nothing new.
    if (index < 1 || index > 17 || !kClips[index].file) return;
    narrationId = AudioEngine::get()->playEffect(kClips[index].file);
    if (kClips[index].announceAfter > 0) scheduleOnce(&Experiment10::myScalingEffect, kClips[index].announceAfter);
    // The welcome queues clip 2 for the second firing of the timer set in init. After any other
    // clip the index is cleared and the next step must set it.
    narrationIndex = index == 1 ? 2 : 0;
}

// The announced step opens: its tool is offered or its copy pulses.
void Experiment10::myScalingEffect(float) {
    // Reads stepCounter when the timer fires, so a step must set its successor before the
    // narration's delay runs out. Steps 8 and 12 have no case: they follow from 7 and 11 within
    // the same open gate.
    switch (stepCounter) {
        case 0: case 1: case 2: case 3: case 4: highlightAndArm(stepCounter + 1); break;
        case 5: panel->ScaleEffects(tableCopy(kJar)); break;
        case 6: panel->ScaleEffects(tableCopy(kPeroxide)); break;
        case 7:
            // The yeast is not picked up itself, only scooped from, so it is shown in full while
            // the spoon beside it is the one that pulses.
            tableCopy(kYeast)->setOpacity(255);
            panel->ScaleEffects(tableCopy(kSpoon));
            break;
        case 9: panel->ScaleEffects(tableCopy(kCap)); break;
        case 10: panel->ScaleEffects(tableCopy(kPasta)); break;
        case 11: highlightAndArm(kLighter); break;
        default: return;
    }
    stepOpen = 1;
}

// Starts the loop effectIndex names, or (called again) stops it.
void Experiment10::playFX() {
    static const char* const kLoops[4] = {nullptr, "Exp10_hydrogen peroxide pour in jar.mp3", "Exp10_stir in jar.mp3",
                                          "sExp10_pasta burn.mp3"};
    // Clearing effectIndex after a start is what turns the next call into a plain stop. Setting a
    // new index between the two calls would replace the loop instead of ending it, so one start
    // and stop pair must finish before the next step sets its own index.
    if (effectId) AudioEngine::get()->stopEffect(effectId);
    effectId = 0;
    if (effectIndex >= 1 && effectIndex <= 3) {
        effectId = AudioEngine::get()->playEffect(kLoops[effectIndex], true);
        effectIndex = 0;
    }
}

// Takes a float so that scheduleOnce can call it.
void Experiment10::levelComplate(float) { LevelComplete(); }

void Experiment10::tap() { AudioEngine::get()->playEffect(kTap); }

void Experiment10::put() { AudioEngine::get()->playEffect(kPut); }

// The place is read now and not when the delay ends, so the node must already stand where the
// burst belongs.
void Experiment10::burst(const Node* where, float delay) { burstVia(particle10, where->getPosition(), delay); }

// Gives the rows the live position, so each take method sets its target simply by parking the
// indicator.
Vec2 Experiment10::indicatorNow() const { return indicator->getPosition(); }

// ---- touch ---------------------------------------------------------------------------------------

void Experiment10::touchesBegan(const TouchSet& touches) {
    // Taken before the gate is checked, so touchPoint is current even when the touch picks
    // nothing.
    takeTouch(touches);
    if (!stepOpen) return;
    if (stepCounter <= 4) panelPhaseBegan();
    // The lighter is found under the finger itself, not 30 above it.
    if (stepCounter == 11 && heldTool == 0 && panelToolAt(touchPoint, 0, kLighter, kLighter)) {
        takeLighter();
        return;
    }
    pickByRows(*this, kPicks);
}

void Experiment10::touchesMoved(const TouchSet& touches) {
    takeTouch(touches);
    // Keys 1 to 5 belong to the panel phase. They are tested first, and whatever no branch claims
    // goes to the drag rows.
    if (heldTool >= 1 && heldTool <= 5) panelPhaseMoved();
    else if (heldTool == kHeldSpoon) moveSpoon();
    else if (heldTool == kHeldLighter) moveLighter();
    else dragByRows(*this, kDrags);
}

void Experiment10::touchesEnded(const TouchSet& touches) {
    const Vec2 p = takeTouch(touches);
    log("%1f*POSX,%1f*POSY", p.x, p.y);
    panel->ShowPanel();
    if (heldTool >= 1 && heldTool <= 5) {
        panelPhaseEnded();
    } else if (heldTool == kHeldLighter) {
        // A lighter let go short of its place returns to its slot and is armed again, so step 11
        // can be tried once more. After a successful drop heldTool is already 0 and this branch is
        // skipped.
        panel->tool(kLighter)->setPosition(startPoint);
        panel->reorderChild(panel->slot(kLighter), 4);
        panel->StartAnimation(kLighter);
        arm(panel->tool(kLighter));
        parkIndicator(kParked);
    } else {
        undoByRows(*this, kUndos);
    }
    // Cleared last, since the branches above and the undo rows choose by it.
    heldTool = 0;
}

// ---- steps 0 to 4: the tools ------------------------------------------------------------------------

void Experiment10::toolLanded(int tool) {
    // Closes the step for the tool that has landed. With tool 1, stepCounter becomes 1 and clip 3
    // plays 0.1 s later; 1.9 s after that myScalingEffect arms tool 2 and opens the gate.
    panel->ShowPanel();
    stepOpen = 0;
    stepCounter = tool;
    put();
    narrationIndex = tool == kPasta ? 11 : tool + 2;
    scheduleOnce(&Experiment10::playAudio, 0.1f);
    Sprite* copy = tableCopy(tool);
    copy->setVisible(true);
    parkIndicator(kParked);
    burst(copy);
    dropPanelTool(0.2f);
    // The spoon has no turn of its own in the panel; it appears on the table together with the
    // yeast.
    if (tool == kYeast) tableCopy(kSpoon)->setVisible(true);
    if (tool != kCap) {
        // Pickable at once, though not yet highlighted.
        panel->tool(tool + 1)->runAction(RotateTo::create(0.0001f, 0));
    } else {
        swapSlots({kLighter, kPasta}, {kJar, kCap});
        panel->AnimationPanelToolOut(0.2f, kPasta);
    }
    heldTool = 0;
}

// ---- step 5: the jar to the middle ------------------------------------------------------------------

void Experiment10::takeJar() {
    // Hides the table copy and shows the two jar halves under the finger. Stopping the copy's
    // actions may leave it at an odd size, so its scale is set back for a later return.
    Sprite* copy = tableCopy(kJar);
    copy->stopAllActions();
    copy->setScale(designScale());
    copy->setOpacity(0);
    parkIndicator(at(535, 340));
    for (Sprite* s : {jarBack, jarFront}) {
        reorderChild(s, 5);
        s->setPosition(touchPoint);
        s->setOpacity(255);
    }
}

void Experiment10::followJar(const Vec2&) {
    for (Sprite* s : {jarBack, jarFront}) s->setPosition(followed(kDragLift));
}

// A fixed place above the liquid surface, not the indicator's box.
bool Experiment10::jarInTheMiddle() const {
    // Uses the surface's starting place, (535, 250) in design units, so the box runs from 535 to
    // 615 across and from 340 to 440 up. This holds because the surface does not rise until
    // hydraAnimation in step 6.
    const Vec2 corner(liquidSurface->getPositionX(), liquidSurface->getPositionY() + designY(90));
    return fingerSquare(touchPoint).intersectsRect(designRect(corner, 80, 100));
}

void Experiment10::jarPlaced() {
    stepOpen = 0;
    stepCounter = 6;
    put();
    // Back from 5 to 1 and 3, so that the surface and bubbles at 2 lie between the jar's back and
    // front.
    reorderChild(jarBack, 1);
    reorderChild(jarFront, 3);
    parkIndicator(kParked);
    for (Sprite* s : {jarFront, jarBack}) s->setPosition(at(535, 370));
    burst(jarBack);
    park(tableCopy(kJar), kCopyGone);
    narrationIndex = 12;
    scheduleOnce(&Experiment10::playAudio, 0.1f);
}

void Experiment10::returnJar() {
    tableCopy(kJar)->setOpacity(255);
    panel->ScaleEffects(tableCopy(kJar));
    parkIndicator(kParked);
    jarBack->setOpacity(0);
    jarFront->setOpacity(0);
}

// ---- step 6: the peroxide poured -----------------------------------------------------------------------

void Experiment10::takePeroxide() {
    Sprite* copy = tableCopy(kPeroxide);
    copy->stopAllActions();
    copy->setScale(designScale());
    copy->setOpacity(0);
    bottle->setOpacity(255);
    bottle->setPosition(touchPoint);
    parkIndicator(at(705, 505));
}

bool Experiment10::peroxideOverTheJar() const {
    // The touch point is the lower left corner of the 50 by 50 box, not its middle.
    return indicator->boundingBox().intersectsRect(designRect(touchPoint, 50, 50));
}

void Experiment10::peroxidePoured() {
    stepOpen = 0;
    put();
    stepCounter = 7;
    // The pour is left to run by itself. The bottle is busy for 3.2 s, so the next narration waits
    // 3.5 s and the spoon is offered 2.5 s after that.
    hydraAnimation();
    burst(jarBack, 3.0f);
    parkIndicator(kParked);
    park(tableCopy(kPeroxide), kCopyGone);
    narrationIndex = 13;
    scheduleOnce(&Experiment10::playAudio, 3.5f);
}

// The bottle tips over the jar, the stream pours and the level rises.
void Experiment10::hydraAnimation() {
    bottle->setPosition(at(705, 505));
    // At 2 the bottle and its stream are drawn behind the jar's front.
    reorderChild(bottle, 2);
    bottle->runAction(Sequence::create(
        {Animate::create(FrameAnimation::create(
             frames("Exp10_Bottleanim_step-%d.png", {{1, 1}, {2, 1}, {3, 4}, {4, 4}, {5, 6}}), 0.2f)),
         MoveTo::create(0, Vec2(10245, 451215))}));
    // The index must be set before the stream's first playFX at 0.6 s starts the loop; the second
    // call stops it at 2.4 s, after nine frames of 0.2 s.
    effectIndex = 1;
    pouringLiquid->runAction(Sequence::create(
        {Delay::create(0.6f), FadeTo::create(0, 255), Call::create([this] { playFX(); }),
         Animate::create(FrameAnimation::create(frames("Exp10_wateranim_Step-%d.png", {{1, 2}, {2, 3}, {3, 4}}), 0.2f)),
         FadeTo::create(0, 0), Call::create([this] { playFX(); })}));
    // Level and surface are timed apart: the level rises from 0.8 to 3.8 s, while the surface
    // fades in at 1.1 s and climbs from 1.2 to 2.7 s.
    liquidLevel->runAction(Sequence::create({Delay::create(0.8f), ProgressTo::create(3.0f, 100)}));
    liquidSurface->runAction(
        Sequence::create({Delay::create(1.1f), FadeTo::create(0.1f, 255), MoveTo::create(1.5f, at(535, 370))}));
}

void Experiment10::returnPeroxide() {
    tableCopy(kPeroxide)->setOpacity(255);
    panel->ScaleEffects(tableCopy(kPeroxide));
    parkIndicator(kParked);
    bottle->setOpacity(0);
}

// ---- steps 7 and 8: the spoon -------------------------------------------------------------------------

bool Experiment10::bottleStill(Node*) const { return bottle->getNumberOfRunningActions() == 0; }

bool Experiment10::spoonStill(Node*) const { return spoon->getNumberOfRunningActions() == 0; }

void Experiment10::takeSpoon() {
    Sprite* copy = tableCopy(kSpoon);
    copy->stopAllActions();
    copy->setScale(designScale());
    copy->setOpacity(0);
    spoon->setPosition(touchPoint);
    spoon->setOpacity(255);
    parkIndicator(at(870, 300));
}

// The spoon's bowl touches the yeast and fills; brought over the jar's
// mouth, the yeast falls in and the spoon stirs.
void Experiment10::moveSpoon() {
    // Handles steps 7 and 8 in one drag, with the gate open throughout. Scooping moves stepCounter
    // to 8 and falls through to the second test in the same call, where the indicator already
    // marks the jar's mouth.
    spoon->setPosition(touchPoint);
    const Vec2 s = spoon->getPosition();
    if (stepCounter == 7) {
        parkIndicator(at(870, 300));
        // A small box 110 left of and 50 below the finger stands for the spoon's bowl. In design
        // units it meets the yeast's box with the finger at about 960 to 990 across and 330 to 360
        // up.
        const Rect bowl = designRect(Vec2(s.x - designX(110), s.y - designY(50)), 10, 10);
        if (designRect(at(860, 290), 20, 20).intersectsRect(bowl)) {
            panel->ShowPanel();
            AudioEngine::get()->playEffect("Exp10_dry yeast scoop.mp3");
            parkIndicator(awayDesign());
            yeastOnSpoon->setOpacity(255);
            stepCounter = 8;
        }
    }
    if (stepCounter != 8) return;
    parkIndicator(at(535, 500));
    // Larger and nearer the finger than in the scoop test. With the finger at (625, 540) the box
    // starts at (535, 500), right on the indicator.
    const Rect bowl = designRect(Vec2(s.x - designX(90), s.y - designY(40)), 30, 30);
    if (!indicator->boundingBox().intersectsRect(bowl)) return;

    panel->ShowPanel();
    stepOpen = 0;
    AudioEngine::get()->playEffect("Exp10_dry yeast pour.mp3");
    // Cleared here so that lifting the finger does not run returnSpoon and break off the stirring.
    heldTool = 0;
    stepCounter = 9;
    reorderChild(spoon, 2);
    yeastOnSpoon->runAction(FadeTo::create(0.2f, 0));
    fallingYeast->runAction(Sequence::create({FadeTo::create(0.1f, 255), Delay::create(0.2f), FadeTo::create(0.1f, 0)}));
    effectIndex = 2;
    // The stirring loop sounds from 0.5 to 2.5 s, through two rounds of moves adding up to 2 s,
    // and the spoon is gone at 2.7 s. The cap's narration starts later, at 3.5 s.
    spoon->runAction(Sequence::create({
        MoveTo::create(0, at(675, 555)), Delay::create(0.5f), MoveTo::create(0, at(565, 505)), RotateTo::create(0, -60),
        Call::create([this] { playFX(); }), MoveTo::create(0.5f, at(500, 505)), MoveTo::create(0.25f, at(530, 495)),
        MoveTo::create(0.25f, at(565, 505)), MoveTo::create(0.5f, at(500, 505)), MoveTo::create(0.25f, at(530, 495)),
        MoveTo::create(0.25f, at(565, 505)), Call::create([this] { playFX(); }), Delay::create(0.2f),
        MoveTo::create(0, Vec2(15454, 45454)),
    }));
    burst(foam, 3.0f);
    smallBubbles->runAction(Sequence::create({Delay::create(0.5f), FadeTo::create(0.5f, 255)}));
    foam->runAction(Sequence::create({Delay::create(1.0f), FadeTo::create(0.5f, 255),
                                      ScaleTo::create(1.0f, winW() / 1024.0f, winH() / 768.0f)}));
    parkIndicator(designPoint(545454, 142512));
    narrationIndex = 14;
    scheduleOnce(&Experiment10::playAudio, 3.5f);
    tableCopy(kYeast)->runAction(
        Sequence::create({Delay::create(1.0f), EaseBackInOut::create(MoveTo::create(1.0f, at(1600, 200)))}));
}

// Let go before pouring, the spoon goes back empty: the scoop starts again.
void Experiment10::returnSpoon() {
    // The spoon glides back in 0.2 s and vanishes at 0.25 s, its two yeast children at the same
    // moment. The table copy reappears at 0.3 s, so the two are not seen together.
    spoon->runAction(Sequence::create({MoveTo::create(0.2f, at(985, 350)), Delay::create(0.05f), FadeTo::create(0, 0)}));
    for (Sprite* s : {yeastOnSpoon, fallingYeast}) s->runAction(Sequence::create({Delay::create(0.25f), FadeTo::create(0, 0)}));
    tableCopy(kSpoon)->runAction(Sequence::create({Delay::create(0.3f), FadeTo::create(0, 255)}));
    scheduleOnce(&Experiment10::myScalingEffect, 0.3f);
    parkIndicator(kParked);
    // Set before the 0.3 s timer fires, because myScalingEffect has no case for step 8 and would
    // not make the spoon pulse again.
    stepCounter = 7;
}

// ---- step 9: the cap ----------------------------------------------------------------------------------

void Experiment10::takeCap() {
    // Unlike the jar, bottle and pasta, the cap's own table copy is dragged. returnCap therefore
    // restores a position instead of an opacity, and startPoint must hold the old place before
    // this method moves the copy.
    Sprite* cap = tableCopy(kCap);
    cap->stopAllActions();
    cap->setScale(designScale());
    cap->setPosition(touchPoint);
    parkIndicator(at(535, 480));
}

void Experiment10::followCap(const Vec2&) {
    Sprite* cap = tableCopy(kCap);
    // One above the pasta's copy, so the cap is not hidden behind it on the way.
    reorderChild(cap, tableCopy(kPasta)->getZOrder() + 1);
    cap->setPosition(followed(kDragLift));
}

void Experiment10::capPlaced() {
    stepOpen = 0;
    put();
    // Lowered from 5 to 3, beneath the pasta's 4, so the pasta is drawn in front of the cap.
    reorderChild(capOnJar, 3);
    stepCounter = 10;
    park(tableCopy(kCap), kCapGone);
    parkIndicator(awayDesign());
    capOnJar->setOpacity(255);
    burst(capOnJar);
    narrationIndex = 15;
    scheduleOnce(&Experiment10::playAudio, 0.1f);
}

void Experiment10::returnCap() {
    tableCopy(kCap)->setPosition(startPoint);
    panel->ScaleEffects(tableCopy(kCap));
    parkIndicator(kParked);
}

// ---- step 10: the pasta in the cap's hole ------------------------------------------------------------------

void Experiment10::takePasta() {
    Sprite* copy = tableCopy(kPasta);
    copy->stopAllActions();
    copy->setScale(designScale());
    copy->setOpacity(0);
    pastaOnJar->setOpacity(255);
    pastaOnJar->setPosition(touchPoint);
    parkIndicator(at(535, 480));
}

void Experiment10::followPasta(const Vec2& touch) { pastaOnJar->setPosition(touch); }

bool Experiment10::pastaOnTheHole() const {
    // A box around the pasta's foot, which is at the touch: 15 to either side, 10 below and 20
    // above.
    const Rect foot = designRect(Vec2(touchPoint.x - designX(15), touchPoint.y - designY(10)), 30, 30);
    return foot.intersectsRect(indicator->boundingBox());
}

void Experiment10::pastaPlaced() {
    stepOpen = 0;
    put();
    stepCounter = 11;
    parkIndicator(awayDesign());
    park(tableCopy(kPasta), kCapGone);
    // Snapped to its exact place before the burst, which reads the position at once.
    pastaOnJar->setPosition(at(535, 465));
    panel->AnimationPanelToolOut(0.2f, kLighter);
    burst(pastaOnJar);
    narrationIndex = 16;
    scheduleOnce(&Experiment10::playAudio, 0.1f);
}

void Experiment10::returnPasta() {
    tableCopy(kPasta)->setOpacity(255);
    panel->ScaleEffects(tableCopy(kPasta));
    pastaOnJar->setOpacity(0);
    parkIndicator(kParked);
}

// ---- steps 11 and 12: the lighter and the flame ------------------------------------------------------------

void Experiment10::takeLighter() {
    panel->HidePanel();
    tap();
    heldTool = kHeldLighter;
    startPoint = panel->tool(kLighter)->getPosition();
    panel->reorderChild(panel->slot(kLighter), 5);
    panel->StopAnimation(kLighter);
}

void Experiment10::moveLighter() {
    placePanelTool(kLighter, followed(kDragLift));
    Sprite* copy = tableCopy(kLighter);
    // The copy is still hidden, but its position and box already serve as the target.
    parkIndicator(copy->getPosition());
    if (!fingerSquare(touchPoint).intersectsRect(copy->boundingBox())) return;
    panel->ShowPanel();
    put();
    heldTool = 0;
    // stepOpen is left at 1 on purpose of the flow: step 12 has no narration to open it, and the
    // pick of the indicator needs the gate open.
    stepCounter = 12;
    copy->setVisible(true);
    panel->tool(kLighter)->setVisible(false);
    parkIndicator(kParked);
    panel->AnimationPanelToolIn(0.2f, kLighter);
    burst(copy);
    copy->setOpacity(255);
    // Then it marks the trigger.
    indicator->runAction(Sequence::create({Delay::create(0.5f), MoveTo::create(0, at(755, 645))}));
}

// The trigger: a flame from the nozzle lights the pasta, which burns down.
void Experiment10::ignite() {
    AudioEngine::get()->playEffect("Exp10_lighter.mp3");
    // The indicator is what step 12 picks, and stepCounter stays at 12, so moving it away is what
    // keeps a second touch from lighting the pasta again.
    parkIndicator(kParked);
    Sprite* lighter = tableCopy(kLighter);
    lighter->setTexture("Exp10_Lighter-on.png");
    lighterFlame->runAction(Sequence::create(
        {FadeTo::create(0, 255),
         Animate::create(FrameAnimation::create(frames("Exp10_Lighter_Fire_Animation_%d.png",
                                                       {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}}),
                                                0.15f)),
         Delay::create(0.2f), FadeTo::create(0, 0)}));
    // Leaves at 2.0 s, after the nozzle flame has gone out at 1.4 s: eight frames of 0.15 s and a
    // wait of 0.2 s.
    lighter->runAction(Sequence::create({Delay::create(2.0f), EaseBackInOut::create(MoveTo::create(1.0f, at(1600, 600)))}));
    burntPasta->runAction(Sequence::create({Delay::create(0.4f), FadeTo::create(0.4f, 255)}));
    effectIndex = 3;
    // Two sequences run on the flame together. This one flickers in rounds of 1 s, 10000 times,
    // which outlasts the scene's needs; the next one moves the flame down and hides it.
    pastaFlame->runAction(Sequence::create(
        {Delay::create(0.4f), Call::create([this] { playFX(); }), FadeTo::create(0.2f, 255),
         Repeat::create(Animate::create(FrameAnimation::create(
                            frames("Exp10_Pasta_fire-%d.png", {{1, 1}, {2, 1}, {3, 1}, {4, 1}}), 0.25f)),
                        10000)}));
    pastaFlame->runAction(Sequence::create({Delay::create(2.5f), MoveTo::create(5.0f, at(535, 448)), Delay::create(0.1f),
                                            FadeTo::create(0, 0), Call::create([this] { playFX(); })}));
    burntPasta->runAction(Sequence::create(
        {Delay::create(2.5f), MoveTo::create(5.0f, at(535, 472)), Delay::create(0.1f), FadeTo::create(0, 0)}));
    // Flame, burnt tip and pasta share one timing, 2.5 s of waiting and 5 s of burning, so they
    // sink together. Changing one duration would pull them apart.
    pastaOnJar->runAction(Sequence::create({Delay::create(2.5f), ScaleTo::create(5.0f, designScale(), 0.05f),
                                            Delay::create(0.1f), FadeTo::create(0, 0)}));
    narrationIndex = 17;
    scheduleOnce(&Experiment10::playAudio, 3.0f);
    // Comes just after the burning ends at 7.6 s, when the sprites are hidden and the loop is
    // stopped.
    scheduleOnce(&Experiment10::levelComplate, 8.0f);
}
