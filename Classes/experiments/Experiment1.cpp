/*
 * Leads the child through an experiment in two phases: first six tools go from the panel to the
 * table, then numbered steps cut, join, pour and pull. toolsPlaced decides which phase receives a
 * touch, and stepCounter decides which table rows apply. In the second phase a pick row takes an
 * object, a drag row calls its step method on a drop, and an undo row puts back what was released
 * early. Each step method starts its animations, advances stepCounter and wakes the next object by
 * making it pulse. Step 11 bypasses the rows and repeats a pull until enough are complete.
 */
#include "experiments/Experiment1.h"

#include <string>

#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Random.h"

#include "services/DesignSpace.h"
#include "services/GameState.h"
#include "kit/ParticleSetup.h"
#include "kit/Playarea.h"

using namespace eng;

namespace {

const char* const kPickSound = "Exp_1_object pick.mp3";
const char* const kCutNarration = "Exp6_cut it with  the cutter.mp3";  // two spaces, shared with experiment 6

// Off-screen points, in window units.
const Vec2 kIndicatorAway(54564, 46546);     // after a drag that missed
const Vec2 kIndicatorDone(54564, 64645);     // after a step succeeded
const Vec2 kCopyUsed(54564, 56464);

std::string tableButton(int i) { return "Exp1_TableButton_" + std::to_string(i) + ".png"; }
std::string tableButtonHeld(int i) { return "Exp1_TableButton_WS_" + std::to_string(i) + ".png"; }
// Copies 1, 4, 5 and 6 glow while held; the cutter and the balloon do not.
bool glowsWhenHeld(int i) { return i == 1 || i == 4 || i == 5 || i == 6; }

// Scale that fits art drawn for 1024 by 768 to the window; a 2048 by 1536 window gives 2 on both
// axes.
Vec2 stretch() { return Vec2(winW() / 1024.0f, winH() / 768.0f); }

using E = Experiment1;

// Phase 2, steps 1 to 10. Table copies pulse while they wait to be taken;
// the balloon top and the bottle are scene sprites.
const std::vector<PickRow<E>> kPicks = {
    {.step = 1, .touched = E::kBottle, .held = E::kBottle, .pick = &E::takeCopy, .when = &E::pulsingOnTheTable},
    {.step = 2, .touched = E::kCutter, .held = E::kCutter, .pick = &E::takeCopy, .when = &E::pulsingOnTheTable},
    {.step = 3, .touched = E::kBalloon, .held = E::kBalloon, .pick = &E::takeCopy, .when = &E::pulsingOnTheTable},
    {.step = 4, .touched = E::kCutter, .held = E::kCutter, .pick = &E::takeCopy, .when = &E::pulsingOnTheTable},
    {.step = 5, .touched = &E::balloonTop, .pick = &E::takeBalloonTop, .when = &E::balloonTopLoose},
    {.step = 6, .touched = &E::bottleTop, .pick = &E::takeBottle, .when = &E::bottleWaiting},
    {.step = 7, .touched = E::kBowl, .held = E::kBowl, .pick = &E::takeCopy, .when = &E::pulsingOnTheTable},
    {.step = 8, .touched = E::kJug, .held = E::kJug, .pick = &E::takeCopy, .when = &E::pulsingOnTheTable},
    {.step = 9, .touched = E::kFoodColour, .held = E::kFoodColour, .pick = &E::takeCopy, .when = &E::pulsingOnTheTable},
    {.step = 10, .touched = &E::bottleTop, .pick = &E::takeBottleToTheBowl, .when = &E::bottleWaiting},
};

// Shared by the first four drags: the object rides 40 design units above the finger, with the pick
// offset added.
const Follow kLifted{.up = 40, .withPickY = true};
// One row for each of steps 1 to 10; step 11 has none because touchesMoved hands it to pull first.
// An indicator is either a fixed design point or comes from a sprite or method, so it follows a
// target such as the bottle top. For steps 5, 6 and 10 the held key is the one heldKey derives
// from a sprite's opacity.
const std::vector<DragRow<E>> kDrags = {
    {.step = 1, .held = E::kBottle, .carried = E::kBottle, .follow = kLifted, .indicator = &E::bottleTop,
     .drop = Drop::BoxMeetsIndicator, .onDrop = &E::step1},
    {.step = 2, .held = E::kCutter, .carried = E::kCutter, .follow = kLifted, .indicator = {554, 593},
     .drop = Drop::BoxHoldsTarget, .onDrop = &E::step2},
    {.step = 3, .held = E::kBalloon, .carried = E::kBalloon, .follow = kLifted, .indicator = &E::uncutBalloon,
     .drop = Drop::BoxHoldsTarget, .onDrop = &E::step3},
    {.step = 4, .held = E::kCutter, .carried = E::kCutter, .follow = kLifted, .indicator = &E::uncutBalloon,
     .drop = Drop::BoxHoldsTarget, .onDrop = &E::step4},
    {.step = 5, .held = E::kHeldBalloonTop, .carried = &E::balloonTop, .follow = {.up = 10},
     .indicator = &E::balloonTopTarget, .drop = Drop::BoxHoldsTarget, .onDrop = &E::step5},
    {.step = 6, .held = E::kHeldBottleTop, .carried = &E::bottleTop, .follow = {.up = 20}, .indicator = {312, 555},
     .drop = Drop::BoxHoldsTarget, .onDrop = &E::step6},
    {.step = 7, .held = E::kBowl, .carried = E::kBowl, .follow = {.right = 25, .up = 55}, .indicator = {539, 365},
     .drop = Drop::BoxHoldsTarget, .onDrop = &E::step7},
    {.step = 8, .held = E::kJug, .carried = E::kJug, .follow = {.right = 50, .up = 100}, .indicator = {750, 379},
     .drop = Drop::BoxHoldsTarget, .onDrop = &E::step8},
    {.step = 9, .held = E::kFoodColour, .carried = E::kFoodColour, .follow = {.right = 50, .up = 50},
     .indicator = {597, 533}, .drop = Drop::BoxHoldsTarget, .onDrop = &E::step9},
    {.step = 10, .held = E::kHeldBottleTop, .carried = &E::bottleTop, .follow = {.up = 20}, .indicator = {542, 480},
     .drop = Drop::BoxHoldsTarget, .onDrop = &E::step10},
};

// Rows are keyed by what is held, not by step, so the cutter needs one row although steps 2 and 4
// both use it. The two marked sprites share returnMarked, which tells them apart by stepCounter.
const std::vector<UndoRow<E>> kUndos = {
    {.step = kAnyStep, .held = E::kBowl, .undo = &E::returnCopy},
    {.step = kAnyStep, .held = E::kCutter, .undo = &E::returnCopy},
    {.step = kAnyStep, .held = E::kBalloon, .undo = &E::returnCopy},
    {.step = kAnyStep, .held = E::kBottle, .undo = &E::returnCopy},
    {.step = kAnyStep, .held = E::kJug, .undo = &E::returnCopy},
    {.step = kAnyStep, .held = E::kFoodColour, .undo = &E::returnCopy},
    {.step = kAnyStep, .held = E::kHeldBalloonTop, .undo = &E::returnMarked},
    {.step = kAnyStep, .held = E::kHeldBottleTop, .undo = &E::returnMarked},
};

// One stage of a pull: the bottle's picture, the hand's lift, the water's squeeze.
struct PullRow {
    const char* bottle;
    float handUp;
    float sx, sy;
};
// Indexed by the stage a pull is leaving, so row 0 is empty and rows 1 to 3 are read. Over a full
// pull the hand rises 28 + 17 + 22 = 67 design units. Stage 4 has no row; pull must not run again
// until pullReleased has set the stage back to 1.
const PullRow kPull[Experiment1::kPullStages] = {
    {},
    {.bottle = "Exp1_bottle-2.png", .handUp = 28, .sx = 0.97f, .sy = 0.97f},  // 1 -> 2
    {.bottle = "Exp1_bottle-3.png", .handUp = 17, .sx = 0.96f, .sy = 0.94f},  // 2 -> 3
    {.bottle = "Exp1_bottle-4.png", .handUp = 22, .sx = 0.94f, .sy = 0.91f},  // 3 -> 4
};

}  // namespace

Experiment1* Experiment1::create() { return createAutoreleased<Experiment1>(); }

Scene* Experiment1::scene() { return sceneWithLayer<Experiment1>(); }

bool Experiment1::init() {
    if (!Layer::init()) return false;

    sendPageHit(1);
    setKeypadEnabled(true);
    setTouchEnabled(true);
    // Not kept as the narration: no later clip cuts the welcome short.
    AudioEngine::get()->playEffect("Exp_1_let's do a new science experiment today.mp3");
    // stepCounter is still 0 if no tool has yet completed the table, so this asks for the bowl.
    scheduleOnce(&Experiment1::sound, 3.0f);

    // These settings are for the panel phase: tools 1 to 6 may be taken, and a missed drag sends
    // the indicator to missPark.
    panelPhase.first = 1;
    panelPhase.last = 6;
    panelPhase.pickSound = kPickSound;
    panelPhase.missPark = kIndicatorAway;
    addToolPanel(play, 5);
    addBackground();
    addPanelTools("Exp1_PanelButton_%d.png", 6);
    offerFirstTools(4);
    // The bowl is armed first; toolLanded arms the tool that follows, which keeps the child to a
    // fixed order.
    highlightAndArm(kBowl);

    // The order of the points is the tool numbering: bowl, cutter, balloon, bottle, jug, food
    // colour. Moving an entry would give a copy another tool's place.
    addTableCopies("Exp1_TableButton_%d.png", {Vec2(558, 169), Vec2(815, 144), Vec2(711, 155), Vec2(937, 236),
                                               Vec2(360, 191), Vec2(173, 189)});
    // Dimmed copies show what is on the table but not yet wanted. A step raises its next copy to
    // 255 and starts the pulse.
    for (int i = 1; i <= 6; ++i) tableCopy(i)->setOpacity(150);

    addDropIndicator(5);
    handHint = addSprite("Lumidex Hand.png", Vec2(4545, 14457), 5, 1, true);  // parked until step 10
    balloonHand = addSprite("Exp1_hand.png", Vec2(548, 639), 3, 0.8f);
    // Both halves of the bottle share one centre, so together they look like a whole bottle until
    // step 2 drops the lower one.
    bottleTop = addSprite("Exp1_plasticbottle-up.png", Vec2(512, 549), 4);
    bottleBottom = addSprite("Exp1_plasticbottle-bottom.png", Vec2(512, 549), 4);
    // The whole balloon and its two halves share one centre too, so the swap in step 4 does not
    // make the picture jump.
    uncutBalloon = addSprite("Exp1_uncut-balloon.png", Vec2(762, 528), 4);
    balloonTop = addSprite("Exp1_cut-balloon-top.png", Vec2(762, 528), 4);
    balloonBottom = addSprite("Exp1_cut-ballon-bottom.png", Vec2(762, 528), 4);
    // The bowl is split in two so that things can stand inside it: its back, the water and the
    // upside-down bottle are at z 3, its front at z 4.
    bowlBack = addSprite("Exp1_bowl-back.png", Vec2(535, 337), 3);
    waterFill = Sprite::create("Exp1_water-fill.png");
    // With the anchor at the bottom centre, a change of vertical scale moves the water level and
    // leaves the base in place. The fill starts at half height, and step 8 brings it to full.
    waterFill->setAnchorPoint(Vec2(0.5f, 0));
    waterFill->setPosition(designPoint(533, 263));
    waterFill->setScale(0.85f * stretch().x, 0.5f * stretch().y);
    waterFill->setVisible(false);
    addChild(waterFill, 3);
    waterTopUp = addSprite("Exp1_water-top-up.png", Vec2(535, 298), 3, 0.9f);
    bottleInBowl = addSprite("Exp1_bottle-1.png", Vec2(536, 498), 3);
    waterTopDown = addSprite("Exp1_water-top-down.png", Vec2(535, 298), 3, 0.9f);
    pouringStream = addSprite("Exp1_fall.png", Vec2(623, 368), 4);
    bowlFront = addSprite("Exp1_bowl-front.png", Vec2(535, 337), 4);
    bowlGlow = addSprite("Exp1_bowl-outer-glow.png", Vec2(535, 337), 4);

    startViewScaling();
    return true;
}

// ---- narration and the timed callbacks ------------------------------------------------

void Experiment1::sound(float) {
    // Touch goes off even when no clip is chosen below, as happens in step 11 while the pull is at
    // stage 1.
    touchOffFor(2.0f);
    stopNarration();
    // The step is read when the timer fires, not when it was set. Callers therefore store the new
    // stepCounter within the same call: step2 sets 3, and two seconds later case 3 asks for the
    // balloon.
    switch (stepCounter) {
        case 0: narrate("Exp_1_take a bowl .mp3"); return;
        case 3: narrate("Exp_1_take a balloon .mp3"); return;
        case 5: narrate("Exp_1_close the bottom of the bottle with the balloon .mp3"); return;
        case 6: narrate("Exp_1_keep the bottle aside .mp3"); return;
        case 9: narrate("Exp_1_water pour in bowl.mp3"); return;
        case 10:
            // Played outside narrate so that it sounds together with the instruction that follows.
            AudioEngine::get()->playEffect("Exp_1_colors drop.mp3");
            narrate("Exp_1_now place the bottle up side down in the water .mp3");
            return;
        default: break;
    }
    // While pulling, the clip follows how far the pull has come by now, and
    // the child may keep pulling while it plays.
    const char* clip = nullptr;
    // The first pull sets a one-second timer and moves to stage 2. If the child reaches stage 3
    // within that second, the clip for stage 3 is the one heard.
    if (pullStage == 2) clip = "Exp_1_now gently pull the balloon .mp3";
    if (pullStage == 3) clip = "Exp_1_keep doing it .mp3";
    if (pullStage == 4) clip = "Exp_1_you'll observe that the water gets in to the bottle .mp3";
    if (!clip) return;
    // Cancels the two-second pause begun above; the pending touchEnable then merely switches touch
    // on again.
    setTouchEnabled(true);
    narrate(clip);
}

void Experiment1::Tool_Animation_6(float) {
    narrate("Exp_1_add few drops of yellow food color .mp3");
    // Until this pulse starts, pulsingOnTheTable refuses the food colour, although stepCounter has
    // been 9 since the jug was dropped.
    tableCopy(kFoodColour)->setOpacity(255);
    tablePulse(tableCopy(kFoodColour));
}

void Experiment1::WaterDrops(float) {
    Sprite* drop = addSprite("Exp1_Yellow-drop.png", Vec2(536, 466), 3, 1, true);
    drop->runAction(MoveTo::create(1.0f, designPoint(536, 466 - 175)));
    // Runs beside the fall: 0.8 s of waiting and 0.2 s of fading end together with the one-second
    // move.
    drop->runAction(Sequence::create({Delay::create(0.8f), FadeOut::create(0.2f)}));
}

void Experiment1::Change_Texture(float) {
    waterFill->setTexture("Exp1_color-water-fill.png");
    // Crosswise on purpose: the coloured surfaces are named the other way round.
    waterTopUp->setTexture("Exp1_color-water-top-down.png");
    waterTopDown->setTexture("Exp1_color-water-top-up.png");
}

// The pulse is also the permission to take the bottle, since bottleWaiting looks for a running
// action.
void Experiment1::Tool_Animation_Bottle() { tablePulse(bottleTop); }

// ---- touch --------------------------------------------------------------------------------

void Experiment1::touchesBegan(const TouchSet& touches) {
    // Must come first: pulsingOnTheTable reads the stored touchPoint rather than getting the point
    // as an argument.
    takeTouch(touches);
    if (!toolsPlaced) {
        panelPhaseBegan();
        return;
    }
    pickByRows(*this, kPicks);
}

// Names what is in the hand for the drag and undo rows. A table copy is known by its number in
// heldTool. The balloon top and the bottle have no such number, so an opacity of 254 instead of
// 255 marks them as held, a difference too small to see. Any code that sets their opacity
// therefore also changes whether they count as held.
int Experiment1::heldKey() const {
    if (heldTool) return heldTool;
    if (stepCounter == 5 && balloonTop->getOpacity() == 254) return kHeldBalloonTop;
    if ((stepCounter == 6 || stepCounter == 10) && bottleTop->getOpacity() == 254) return kHeldBottleTop;
    return 0;
}

// Only pulsing copies, and never from the upper part of the table; the
// balloon waits for its pulse to begin.
bool Experiment1::pulsingOnTheTable(Node* copy) const {
    if (touchPoint.y >= designY(291) || copy->getNumberOfRunningActions() == 0) return false;
    // The balloon was dimmed to 150 at the build, so a running action alone is not enough for it;
    // it must also have brightened to 250 or more.
    return copy != tableCopy(kBalloon) || static_cast<Sprite*>(copy)->getOpacity() >= 250;
}

// Step 5: the balloon top once its lower half has faded away.
bool Experiment1::balloonTopLoose(Node* top) const {
    // Step 4 starts the top's pulse at once, while the top is still hidden. The lower half waits 2
    // s and fades for 1 s, so the opacity test holds the pick back until 3 s after the drop.
    return top->getNumberOfRunningActions() > 0 && balloonBottom->getOpacity() == 0;
}

// Steps 6 and 10: the bottle, pulsing where it waits.
bool Experiment1::bottleWaiting(Node* bottle) const { return bottle->getNumberOfRunningActions() > 0; }

void Experiment1::takeCopy() {
    Sprite* copy = tableCopy(heldTool);
    if (glowsWhenHeld(heldTool)) copy->setTexture(tableButtonHeld(heldTool));
    // The pulse may stop at any size between 0.9 and 1 of the stretch, so the normal scale is set
    // again afterwards.
    copy->stopAllActions();
    windowStretch(copy);
    reorderChild(copy, 7);
}

void Experiment1::takeBalloonTop() { pickMarked(balloonTop); }

void Experiment1::takeBottle() { pickMarked(bottleTop); }

// Turned on its side for the bowl.
void Experiment1::takeBottleToTheBowl() {
    pickMarked(bottleTop);
    bottleTop->runAction(RotateTo::create(0.5f, -90));
}

// Takes a scene sprite that has no tool number. The opacity set at the end is what heldKey
// recognises, so a step or returnMarked has to replace it once the drag is over.
void Experiment1::pickMarked(Sprite* sprite) {
    sprite->stopAllActions();
    windowStretch(sprite);
    reorderChild(sprite, 7);
    sprite->setOpacity(254);  // held
}

// The target lies 15 design units right of the bottle's centre and is worked out from its current
// position.
Vec2 Experiment1::balloonTopTarget() const { return bottleTop->getPosition() + Vec2(designX(15), 0); }

void Experiment1::touchesMoved(const TouchSet& touches) {
    const Vec2 p = takeTouch(touches);
    if (!toolsPlaced) {
        panelPhaseMoved();
        return;
    }
    // Checked before the rows, since a pull follows the finger's direction and has no object to
    // carry to a target.
    if (stepCounter == 11) {
        pull(p);
        return;
    }
    dragByRows(*this, kDrags);
}

void Experiment1::touchesEnded(const TouchSet& touches) {
    const Vec2 p = takeTouch(touches);
    panel->ShowPanel();
    log("%1f*POSX,%1f*POSY", p.x, p.y);
    log("Experiment_Step : %d", stepCounter);

    if (!toolsPlaced) {
        panelPhaseEnded();
        return;
    }
    // The undo has to run before heldTool is cleared, because returnCopy uses it to find the copy.
    undoByRows(*this, kUndos);
    // Any release in step 11 counts, wherever the finger is. The release that ends the drag of
    // step 10 arrives here too; without a complete pull it just resets the scene.
    if (stepCounter == 11 && balloonHand->isVisible()) pullReleased();
    heldTool = 0;
}

void Experiment1::returnCopy() {
    Sprite* copy = tableCopy(heldTool);
    copy->setPosition(startPoint);
    // Pulsing again is what lets the copy be picked up a second time.
    tablePulse(copy);
    reorderChild(copy, 6);
    if (glowsWhenHeld(heldTool)) copy->setTexture(tableButton(heldTool));
    parkIndicator(kIndicatorAway);
}

void Experiment1::returnMarked() {
    Sprite* marked = stepCounter == 5 ? balloonTop : bottleTop;
    tablePulse(marked);
    // Back at 255 the sprite no longer counts as held; left at 254, heldKey would go on reporting
    // it after the release.
    marked->setOpacity(255);
    reorderChild(marked, 4);
    marked->setPosition(startPoint);
    parkIndicator(kIndicatorAway);
    // Undoes the quarter turn made by takeBottleToTheBowl; steps 5 and 6 do not turn what they
    // carry.
    if (stepCounter == 10) marked->runAction(RotateTo::create(0.5f, 0));
}

// ---- phase 1: setting the table ------------------------------------------------------------

void Experiment1::toolLanded(int tool) {
    panel->ShowPanel();
    // Indexed by the tool that has just landed, so entry 1, the bowl, asks for the cutter. The
    // last entry is null because the food colour's branch below starts its own narration.
    static const char* const kNext[7] = {nullptr,
                                         "Exp1_take a cutter.mp3",
                                         "Exp_1_take a balloon .mp3",
                                         "Exp_1_take a plastic bottle .mp3",
                                         "exp_9_take some water in a jug .mp3",
                                         "exp2 take some food color .mp3",
                                         nullptr};
    if (kNext[tool]) narrate(kNext[tool]);

    tableCopy(tool)->setVisible(true);
    parkIndicator(kIndicatorAway);
    burstAt(tableCopy(tool)->getPosition());
    dropPanelTool(0.2f);  // hides the tool, slot back to z 4, slides it in

    if (tool == kBottle) {
        // The panel has four places: the first four go, the last two come.
        panel->StartAnimation(kJug);
        // Tools 5 and 6 get the places of 3 and 4 before they slide out.
        swapSlots({5, 6}, {3, 4});
        panel->AnimationPanelToolOut(0.7f, kFoodColour);
        panel->AnimationPanelToolOut(0.2f, kJug);
        // The jug alone is armed here. When it lands, the last branch arms tool 5 + 1 = 6, the
        // food colour.
        arm(panel->tool(kJug));
    } else if (tool == kFoodColour) {
        Sprite* bottle = tableCopy(kBottle);
        bottle->setOpacity(255);
        tablePulse(bottle);
        // From here on touches go to the pick, drag and undo rows, and a stepCounter of 1 selects
        // the first of them.
        toolsPlaced = 1;
        stepCounter = 1;
        narrate("Exp_1_take a plastic bottle .mp3");
    } else {
        highlightAndArm(tool + 1);
    }
    heldTool = 0;
}

// ---- phase 2: the experiment ---------------------------------------------------------------

// Step 1: the plastic bottle stands in the middle.
void Experiment1::step1() {
    bottleTop->setVisible(true);
    bottleBottom->setVisible(true);
    burstAt(bottleTop->getPosition());
    // Used copies are moved out of the window, not removed, so tableCopy keeps returning a valid
    // sprite.
    park(tableCopy(kBottle), kCopyUsed);
    parkIndicator(kIndicatorDone);
    narrate(kCutNarration);
    tableCopy(kCutter)->setOpacity(255);
    // Besides drawing the eye, the pulse is what allows the cutter to be picked in step 2.
    tablePulse(tableCopy(kCutter));
    stepCounter = 2;
}

// Step 2: the cutter saws across the bottle; the bottom falls and fades.
void Experiment1::step2() {
    Sprite* cutter = tableCopy(kCutter);
    // The cutter jumps to the top of the cut, takes 2 s to move down from 625 to 527, then returns
    // to where it was picked up and dims, ready for its second use in step 4. The sound starts
    // now, while the burst and the falling bottom wait out the same 2 s.
    cutter->runAction(Sequence::create({MoveTo::create(0.001f, designPoint(597, 625)),
                                        MoveTo::create(2.0f, designPoint(594, 527)),
                                        MoveTo::create(0.0001f, startPoint), FadeTo::create(0, 150)}));
    AudioEngine::get()->playEffect("Exp_1_bottle cut.mp3");
    burstAt(bottleTop->getPosition(), 2.0f);
    const Vec2 fallTo(bottleTop->getPositionX(), bottleBottom->getPositionY() - designY(350));
    bottleBottom->runAction(Sequence::create({Delay::create(2.0f), MoveTo::create(1.0f, fallTo)}));
    // A second sequence, so the fade runs alongside the fall rather than after it.
    bottleBottom->runAction(Sequence::create({Delay::create(2.0f), FadeOut::create(1.0f)}));
    parkIndicator(kIndicatorDone);
    stepCounter = 3;
    scheduleOnce(&Experiment1::sound, 2.0f);
    panel->ScaleEffects(3.0f, tableCopy(kBalloon));
}

// Step 3: the balloon lies beside the bottle.
void Experiment1::step3() {
    uncutBalloon->setVisible(true);
    narrate(kCutNarration);
    burstAt(uncutBalloon->getPosition());
    park(tableCopy(kBalloon), kCopyUsed);
    parkIndicator(kIndicatorDone);
    stepCounter = 4;
    // Needed because step 2 left the cutter dimmed at 150.
    tableCopy(kCutter)->setOpacity(255);
    tablePulse(tableCopy(kCutter));
}

// Step 4: the cutter cuts the balloon; its lower half falls and fades.
void Experiment1::step4() {
    // This cut goes sideways, from 759 to 840 at height 588. Afterwards the cutter leaves the
    // window for good, as no later step asks for it.
    tableCopy(kCutter)->runAction(Sequence::create({MoveTo::create(0.001f, designPoint(759, 588)),
                                                    MoveTo::create(2.0f, designPoint(840, 588)),
                                                    MoveTo::create(0.0001f, Vec2(564654, 56464))}));
    AudioEngine::get()->playEffect("Exp_1_balloon cut.mp3");
    burstAt(uncutBalloon->getPosition(), 2.0f);
    // The swap happens at 2 s, as the cutter reaches the end of its stroke and the lower half
    // begins to fall.
    uncutBalloon->runAction(Sequence::create({Delay::create(2.0f), Hide::create(), Call::create([this] {
                                                  balloonTop->setVisible(true);
                                                  balloonBottom->setVisible(true);
                                              })}));
    balloonBottom->runAction(Sequence::create({Delay::create(2.0f), MoveBy::create(1.0f, Vec2(0, -designY(350)))}));
    balloonBottom->runAction(Sequence::create({Delay::create(2.0f), FadeOut::create(1.0f)}));
    stepCounter = 5;
    scheduleOnce(&Experiment1::sound, 2.0f);
    parkIndicator(kIndicatorDone);
    tablePulse(balloonTop);
}

// Step 5: the balloon top closes the cut end of the bottle.
void Experiment1::step5() {
    park(balloonTop, Vec2(45564, 5456));
    // Hides the loose top and also replaces the 254 that marked it as held.
    balloonTop->setOpacity(0);
    AudioEngine::get()->playEffect("Exp_1_balloon place on the bottle.mp3");
    burstAt(bottleTop->getPosition(), 0.0001f);
    // One picture now shows bottle and balloon together, so later steps move a single sprite.
    bottleTop->setTexture("Exp1_plasticbottle-top-with-balloon.png");
    stepCounter = 6;
    parkIndicator(kIndicatorDone);
    scheduleOnce(&Experiment1::sound, 1.0f);
    tablePulse(bottleTop);
}

// Step 6: the bottle waits at the left.
void Experiment1::step6() {
    bottleTop->setPosition(designPoint(312, 549));
    // Clears the held mark. No pulse is started, so the bottle cannot be taken again until step 9
    // wakes it.
    bottleTop->setOpacity(255);
    stepCounter = 7;
    parkIndicator(kIndicatorDone);
    burstAt(bottleTop->getPosition(), 0.0001f);
    narrate("Exp_1_take a bowl .mp3");
    tableCopy(kBowl)->setOpacity(255);
    tablePulse(tableCopy(kBowl));
}

// Step 7: the bowl stands in the middle.
void Experiment1::step7() {
    narrate("Exp_1_pour some water in it .mp3");
    bowlBack->setVisible(true);
    bowlFront->setVisible(true);
    bowlGlow->setVisible(true);
    burstAt(bowlGlow->getPosition());
    // The copy gives way to the separate back, front and glow sprites, which can enclose the
    // water.
    park(tableCopy(kBowl), Vec2(5454, 564564));
    parkIndicator(kIndicatorDone);
    stepCounter = 8;
    tableCopy(kJug)->setOpacity(255);
    tablePulse(tableCopy(kJug));
}

// Step 8: the jug pours and the bowl fills.
void Experiment1::step8() {
    parkIndicator(kIndicatorDone);
    Sprite* jug = tableCopy(kJug);
    jug->setPosition(designPoint(755, 435));
    jug->stopAllActions();
    // Six frames of 0.3 s take 1.8 s, so the jug starts to fade just as its pouring animation
    // ends.
    jug->runAction(Sequence::create({Delay::create(1.8f), FadeOut::create(0.2f)}));
    std::vector<std::string> frames;
    for (int k = 1; k <= 6; ++k) frames.push_back("Exp1_step (" + std::to_string(k) + ").png");
    jug->runAction(Animate::create(FrameAnimation::create(frames, 0.3f)));

    // The stream is visible from 0.9 s to 1.5 s. The water appears with it at 0.9 s and jumps to
    // its full size and final place as the stream stops.
    pouringStream->runAction(
        Sequence::create({Delay::create(0.9f), Show::create(), Delay::create(0.6f), Hide::create()}));
    const Vec2 full = stretch();
    const struct { Sprite* sprite; Vec2 to; } water[] = {
        {.sprite = waterFill, .to = designPoint(533, 237)},
        {.sprite = waterTopUp, .to = designPoint(535, 337)},
        {.sprite = waterTopDown, .to = designPoint(535, 337)}};
    // Fill and surfaces run the same sequence, so they change in step; only the end point differs.
    for (const auto& w : water)
        w.sprite->runAction(Sequence::create({Delay::create(0.9f), Show::create(), Delay::create(0.6f),
                                              ScaleTo::create(0.001f, full.x, full.y), MoveTo::create(0.0001f, w.to)}));
    burstAt(designPoint(726, 430), 1.5f);
    stepCounter = 9;
    scheduleOnce(&Experiment1::sound, 1.0f);
    // Set for the moment the jug begins to fade. Its narration replaces the one sound started at 1
    // s.
    scheduleOnce(&Experiment1::Tool_Animation_6, 1.8f);
}

// Step 9: the food colour tips, two drops fall and the water turns yellow.
void Experiment1::step9() {
    parkIndicator(kIndicatorDone);
    Sprite* colour = tableCopy(kFoodColour);
    colour->setPosition(designPoint(597, 533));
    colour->runAction(RotateTo::create(0.5f, -120));
    // The bottle begins to pulse after 1.5 + 0.2 = 1.7 s, when the colour has faded. Until then
    // step 10 cannot begin, even though stepCounter is already 10.
    colour->runAction(Sequence::create(
        {Delay::create(1.5f), FadeOut::create(0.2f), Call::create([this] { Tool_Animation_Bottle(); })}));
    // Two drops, 0.2 s apart: one repeating timer, since a second one-shot
    // of the same callback would be merged into the first.
    schedule(&Experiment1::WaterDrops, 0.2f, 1, 0.5f);
    scheduleOnce(&Experiment1::Change_Texture, 1.2f);
    burstAt(designPoint(581, 498), 1.5f);
    stepCounter = 10;
    scheduleOnce(&Experiment1::sound, 1.0f);
}

// Step 10: the bottle stands upside down in the water; the hand shows the pull.
void Experiment1::step10() {
    // A separate upside-down sprite takes over from the bottle. The old one keeps its opacity of
    // 254, but heldKey ignores it once stepCounter has left 10.
    bottleTop->setVisible(false);
    park(bottleTop, Vec2(56654, 6464));
    bottleInBowl->setVisible(true);
    stepCounter = 11;
    scheduleOnce(&Experiment1::sound, 1.0f);
    parkIndicator(kIndicatorDone);
    burstAt(bottleInBowl->getPosition(), 0.0001f);
    startHandHint();
    // pull and touchesEnded both test this visibility, so showing the hand is what opens the
    // pulling.
    balloonHand->setVisible(true);
}

void Experiment1::startHandHint() {
    // Called again after each release; without the stop a second endless loop would run beside the
    // first. The hint jumps to height 452 and glides up to 687 in one second.
    handHint->stopAllActions();
    handHint->runAction(RepeatForever::create(Sequence::create(
        {MoveTo::create(0.0001f, designPoint(585, 452)), MoveTo::create(1.0f, designPoint(585, 687))})));
}

void Experiment1::stretchWater(float fx, float fy) {
    const Vec2 s = stretch();
    for (Sprite* w : {waterFill, waterTopUp, waterTopDown}) w->setScale(fx * s.x, fy * s.y);
}

// Step 11: an upward drag on the hand advances the pull now and then.
void Experiment1::pull(const Vec2& p) {
    // An opacity of 254 means this pull is already complete. Refusing it here keeps pullStage from
    // being used as an index at 4, beyond the last row.
    if (!balloonHand->isVisible() || balloonHand->getOpacity() != 255 || !inReach(balloonHand, p))
        return;
    handHint->stopAllActions();
    park(handHint, Vec2(24564, 65454));
    // Roughly one move event in ten may advance the pull, and it must also go upward. This spreads
    // the three stages over a longer drag instead of using them up in the first few events.
    const bool lucky = Random::get()->below(10) == 5;
    if (!lucky || p.y <= previousTouchPoint.y) return;

    const PullRow& stage = kPull[pullStage];
    bottleInBowl->setTexture(stage.bottle);
    balloonHand->setPositionY(balloonHand->getPositionY() + designY(stage.handUp));
    stretchWater(stage.sx, stage.sy);
    panel->ShowPanel();
    // Each stage lowers the upper surface by 5 design units and sets the other 5 below it. From
    // 337 the first stage gives 332 and 327.
    waterTopUp->setPositionY(waterTopUp->getPositionY() - designY(5));
    waterTopDown->setPosition(waterTopUp->getPositionX(), waterTopUp->getPositionY() - designY(5));
    if (pullStage == 1) scheduleOnce(&Experiment1::sound, 1.0f);
    if (pullStage == 2) {
        AudioEngine::get()->playEffect("Exp_1_balloon pull .mp3");
        scheduleOnce(&Experiment1::sound, 1.0f);
    }
    // Blocks further stages and tells pullReleased that this release should count.
    if (pullStage == 3) balloonHand->setOpacity(254);  // this pull is complete
    ++pullStage;
}

// Puts hand, bottle and water back to the start of a pull, so letting go early loses the stages
// reached. A release that finds the hand at 254 also counts towards kPullsNeeded, and the last one
// needed ends the experiment.
void Experiment1::pullReleased() {
    pullStage = 1;
    balloonHand->setPosition(designPoint(548, 639));
    bottleInBowl->setTexture("Exp1_bottle-1.png");
    startHandHint();
    stretchWater(1, 1);
    waterTopUp->setPosition(designPoint(535, 337));
    waterTopDown->setPosition(designPoint(535, 337));

    if (balloonHand->getOpacity() == 254) {
        ++pullCount;
        burstAt(bottleInBowl->getPosition(), 0.0001f);
        if (pullCount == kPullsNeeded) {
            // Once hidden, the hand no longer lets touchesEnded call this method, so the count
            // cannot pass the goal and completion runs once.
            balloonHand->setVisible(false);
            park(balloonHand, Vec2(564564, 564564));
            stepCounter = 12;
            // startHandHint has just restarted the loop above, and its moves would bring the
            // parked hint back into view.
            handHint->stopAllActions();
            park(handHint, Vec2(564564, 564564));
            celebrate(0.0001f, 500);
            LevelComplete();
        }
    }
    // Comes after the test for 254, which it erases; the hand is then ready for the next pull.
    balloonHand->setOpacity(255);
}
