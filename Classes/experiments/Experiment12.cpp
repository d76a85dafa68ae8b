/*
 * Runs a touch scene in which four tools are dragged from a panel to the table, then carried one
 * after another to build a diver in a bottle, which is pressed until it is done. Touches go to the
 * base class's panel handlers until toolsPlaced becomes 1, and to the pick, drag and undo tables
 * after that. Those rows accept any step, so the order of play rests on opacity and dropperState:
 * a drop step dims its own table copy to 150 and pulses the next tool up to the 255 that picking
 * needs. heldTool links the three tables, since it selects the drag row and the undo row and tells
 * carry which sprite to move.
 */
#include "experiments/Experiment12.h"

#include <string>

#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Log.h"

#include "services/DesignSpace.h"
#include "services/GameState.h"
#include "kit/ParticleSetup.h"
#include "kit/Playarea.h"

using namespace eng;

namespace {

const char* const kPickSound = "object pick.mp3";
// Played twice: at the start for the panel tool, and again when the lid lands, because the bottle
// is also the first thing to take from the table.
const char* const kFirstTool = "EXp_12_take a plastic bottle filled with water .mp3";

// Off-screen points, in window units (the lid's is a design point).
const Vec2 kIndicatorAway(54564, 46546);
// Carried copies wait here. The drop steps leave them here, and sendBack brings one home when a
// carry is undone.
const Vec2 kCopyAway(4564654, 4656546);
const Vec2 kLidAway(55256, 66365);

// Where the table copies rest, design points.
const Vec2 kCopyAt[5] = {{}, {859, 251}, {652, 172}, {402, 160}, {226, 156}};

const Vec2 kBottleAt(550, 460);   // the bottle in the middle, and every picture of it
const Vec2 kBowlAt(310, 340);
const Vec2 kDropperInBowl(315, 435);
const Vec2 kDropperFloats(552, 573);
const Vec2 kDropperSunk(552, 330);

using E = Experiment12;

// After the table is set: copies 1-3, the dropper once it is filled, its
// taps before that, the lid's copy, and the bottle once the lid is on. Each
// waits for full opacity, which its pulse gives it.
const std::vector<PickRow<E>> kPicks = {
    {.step = kAnyStep, .touched = E::kBottle, .held = E::kHeldBottle, .pick = &E::takeCopy, .when = &E::fullyOpaque},
    {.step = kAnyStep, .touched = E::kBowl, .held = E::kHeldBowl, .pick = &E::takeCopy, .when = &E::fullyOpaque},
    {.step = kAnyStep, .touched = E::kDropper, .held = E::kHeldDropperToBowl, .pick = &E::takeCopy,
     .when = &E::fullyOpaque},
    {.step = kAnyStep, .touched = &E::dropper, .held = E::kHeldDropperToBottle, .when = &E::dropperFilled},
    {.step = kAnyStep, .touched = &E::dropper, .pick = &E::tapDropper, .when = &E::fullyOpaque, .sound = ""},
    {.step = kAnyStep, .touched = E::kLid, .held = E::kHeldLid, .pick = &E::takeCopy, .when = &E::fullyOpaque},
    {.step = kAnyStep, .touched = &E::bottleFront, .held = E::kPressing, .pick = &E::pressBottle,
     .when = &E::fullyOpaque, .sound = ""},
};

// The bottle and the bowl take a 30-unit finger square; the dropper and the
// lid a 60-unit one. Every target square is 30 units.
const std::vector<DragRow<E>> kDrags = {
    {.step = kAnyStep, .held = E::kHeldBottle, .carried = &E::bottleFront, .indicator = {553, 467},
     .drop = Drop::FingerMeetsSquare, .onDrop = &E::bottleToTheMiddle, .ownFollow = &E::carryExactly},
    {.step = kAnyStep, .held = E::kHeldBowl, .carried = &E::bowl, .indicator = {303, 348},
     .drop = Drop::FingerMeetsSquare, .onDrop = &E::bowlToTheLeft, .ownFollow = &E::carryExactly},
    {.step = kAnyStep, .held = E::kHeldDropperToBowl, .carried = &E::dropper, .indicator = {312, 400},
     .drop = Drop::FingerMeetsSquare, .onDrop = &E::dropperIntoTheBowl, .fingerSide = 60, .ownFollow = &E::carryLifted,
     .targetSide = 30},
    {.step = kAnyStep, .held = E::kHeldDropperToBottle, .carried = &E::dropper, .indicator = {552, 680},
     .drop = Drop::FingerMeetsSquare, .onDrop = &E::dropperIntoTheBottle, .target = {550, 680}, .fingerSide = 60,
     .ownFollow = &E::carryDropperToTheBottle, .targetSide = 30},
    {.step = kAnyStep, .held = E::kHeldLid, .carried = &E::lidInHand, .indicator = {552, 643},
     .drop = Drop::FingerMeetsSquare, .onDrop = &E::lidOnTheBottle, .fingerSide = 60, .ownFollow = &E::carryLifted,
     .targetSide = 30},
};

// Run when the finger lifts. Letting go of the pressed bottle is handled as an undo too, which is
// how a press gets its matching release.
const std::vector<UndoRow<E>> kUndos = {
    {.step = kAnyStep, .held = E::kHeldBottle, .undo = &E::returnBottle},
    {.step = kAnyStep, .held = E::kHeldBowl, .undo = &E::returnBowl},
    {.step = kAnyStep, .held = E::kHeldDropperToBowl, .undo = &E::returnDropper},
    {.step = kAnyStep, .held = E::kHeldDropperToBottle, .undo = &E::returnDropperToTheBowl},
    {.step = kAnyStep, .held = E::kHeldLid, .undo = &E::returnLid},
    {.step = kAnyStep, .held = E::kPressing, .undo = &E::releaseBottle},
};

// Turns a design point into window units. The away points kIndicatorAway and kCopyAway are already
// in window units and must not go through it.
Vec2 at(const Vec2& design) { return designPoint(design.x, design.y); }

// A picture of the bottle inside the front's own, unscaled space.
Sprite* bottlePart(Sprite* front, const char* file) {
    Sprite* s = Sprite::create(file);
    // Measured in the front's space, not the window's. As a child the part follows the front, so
    // carry can move the whole bottle by placing the front alone.
    s->setPosition(Vec2(79, 196));
    front->addChild(s, -1);
    return s;
}

}  // namespace

Experiment12* Experiment12::create() { return createAutoreleased<Experiment12>(); }

Scene* Experiment12::scene() { return sceneWithLayer<Experiment12>(); }

bool Experiment12::init() {
    if (!Layer::init()) return false;

    startViewScaling();
    sendPageHit(12);
    setKeypadEnabled(true);
    setTouchEnabled(true);
    useTouchCallback(&Experiment12::SetTouchOn);
    scheduleOnce(&Experiment12::Start_Sound, 1.7f);

    // The panel phase runs over the Tool numbers, kBottle = 1 to kLid = 4.
    panelPhase.first = 1;
    panelPhase.last = 4;
    panelPhase.pickSound = kPickSound;
    panelPhase.missPark = kIndicatorAway;
    parkOnDrop = kIndicatorAway;
    pickHidesSettings = false;  // only the drops touch the settings control
    addToolPanel(play12, 5);
    addBackground();
    addPanelTools("Exp12_PanelButton_%d.png", 4);
    offerFirstTools(4);
    // Arms the bottle alone; toolLanded arms the next tool as each one lands.
    highlightAndArm(kBottle);

    // Given in Tool order, so that tableCopy(kBowl) is the one at kCopyAt[2]. Entry 0 of kCopyAt
    // is a filler because tools count from 1.
    addTableCopies("Exp12_TableButton_%d.png", {kCopyAt[1], kCopyAt[2], kCopyAt[3], kCopyAt[4]});
    // At 150 a copy fails fullyOpaque, so it cannot be picked before its pulse.
    for (int i = 1; i <= 4; ++i) tableCopy(i)->setOpacity(150);

    bottleFront = addSprite("Exp12_bottle-front.png", kBottleAt, 8);
    bottleFront->setOpacity(254);  // pressable once the lid makes it 255
    bowl = addSprite("Exp12_bowl.png", kBowlAt, 8);
    lidInHand = addSprite("Exp12_Cap1.png", kDropperInBowl, 8);
    capOnBottle = addSprite("Exp12_cap.png", Vec2(553, 637), 10);
    bottleBack = bottlePart(bottleFront, "Exp12_bottle-back.png");
    bottleGlow = bottlePart(bottleFront, "Exp12_bottle-outer-glow.png");
    water = bottlePart(bottleFront, "Exp12_water-fill.png");
    // The pressed pictures are placed straight in the scene, at the orders 2, 4 and 6 that
    // dropperIntoTheBottle later gives the unpressed ones, so swapping the sets keeps the layering
    // around the dropper.
    pressedFront = addSprite("Exp12_bottle-front-pushed.png", kBottleAt, 8);
    pressedBack = addSprite("Exp12_bottle-back-pushed.png", kBottleAt, 2);
    pressedGlow = addSprite("Exp12_bottle-outer-glow-pushed.png", kBottleAt, 4);
    pressedWater = addSprite("Exp12_water-fill-pushed.png", kBottleAt, 6);
    dropper = addSprite("Exp12_Dropper_1.png", kDropperInBowl, 8);

    addDropIndicator(10);
    return true;
}

// ---- callbacks ------------------------------------------------------------------------------

void Experiment12::Start_Sound(float) {
    touchOffFor(2.0f);
    toolNarrationId = AudioEngine::get()->playEffect(kFirstTool);
}

void Experiment12::SetTouchOn(float) { setTouchEnabled(true); }

// Called once the dropper is in the bottle: its plop, then the next ask,
// together.
void Experiment12::Droper_Sound(float) {
    // The first block moves the state from 1 to 2 and the second picks it up at once, so one call
    // plays both clips and ends at 3. A call in state 0 or 3 does nothing.
    if (dropperSoundState == 1) {
        dropperSoundState = 2;
        AudioEngine::get()->playEffect("EXp_12_dropper put in bottle.mp3");
    }
    if (dropperSoundState == 2) {
        dropperSoundState = 3;
        narrate("EXp_12_close the lid .mp3");
    }
}

void Experiment12::Bottel_Sound(float) {
    // lidOnTheBottle schedules this 1.7 s after the lid drops, which leaves time for the closing
    // clip before the squeeze is asked for.
    narrate("EXp_12_now squeeze the bottle .mp3");
    parkIndicator(designPoint(512, 412));
}

void Experiment12::view_Complete(float) {
    // Comes 5 s after the third release. With touch off no further press can start during the 2 s
    // before LevelComplete.
    setTouchEnabled(false);
    parkIndicator(kIndicatorAway);
    celebrate(1.0f, 500);
    scheduleOnce(&ExperimentBase::LevelComplete, 2.0f);
}

// ---- touch ------------------------------------------------------------------------------------

void Experiment12::touchesBegan(const TouchSet& touches) {
    takeTouch(touches);
    if (!toolsPlaced) {
        panelPhaseBegan();
        return;
    }
    pickByRows(*this, kPicks);
}

void Experiment12::touchesMoved(const TouchSet& touches) {
    takeTouch(touches);
    if (!toolsPlaced) {
        panelPhaseMoved();
        return;
    }
    dragByRows(*this, kDrags);
}

void Experiment12::touchesEnded(const TouchSet& touches) {
    const Vec2 p = takeTouch(touches);
    log("%1f*POSX,%1f*POSY", p.x, p.y);
    if (!toolsPlaced) {
        panelPhaseEnded();
        return;
    }
    // Must come before heldTool is cleared, because the undo rows are matched by what is held.
    undoByRows(*this, kUndos);
    heldTool = 0;
}

// ---- steps 1 to 4: the table --------------------------------------------------------------------

void Experiment12::toolLanded(int tool) {
    // Both tables are indexed by the tool that has just landed and describe the one to take next:
    // when the bowl (2) lands, the eye dropper is asked for and touch rests for 1.3 s.
    static const char* const kNext[4] = {nullptr, "EXp_12_take a bowl filled with water .mp3",
                                         "EXp_12_take an eye dropper .mp3", "Exp_12_take a lid.mp3"};
    static const float kPause[4] = {0, 1.7f, 1.3f, 1.3f};
    // The lid is number 4, one past the end of both tables, and has no next panel tool.
    if (tool < kLid) {
        touchOffFor(kPause[tool]);
        toolNarrationId = AudioEngine::get()->playEffect(kNext[tool]);
    }
    Sprite* copy = tableCopy(tool);
    copy->setOpacity(150);
    copy->setVisible(true);
    parkIndicator(kIndicatorAway);
    burstAt(copy->getPosition());
    dropPanelTool(0.2f);  // hides the tool, slot back to z 4, slides it in, ShowPanel
    if (tool == kLid) {
        narrate(kFirstTool);
        touchOffFor(2.0f);
        panel->ScaleEffects(3.0f, tableCopy(kBottle));
        // From here on touches go to the row tables instead of the panel handlers.
        toolsPlaced = 1;
    } else {
        highlightAndArm(tool + 1);
    }
}

// ---- steps 5 to 11: picks and taps ---------------------------------------------------------------

bool Experiment12::fullyOpaque(Node* thing) const { return thing->getOpacity() == 255; }

// A filled dropper at full opacity also meets the condition of the tap row, so the carrying row
// has to stand before it in kPicks; tapDropper would do nothing in state 3.
bool Experiment12::dropperFilled(Node* d) const { return dropperState == 3 && fullyOpaque(d); }

// The copy stays in view at the pick; carry hides it on the first move. A touch that never moves
// therefore leaves the copy where it was.
void Experiment12::takeCopy() { stopNarration(); }

// Step 8: two taps fill the dropper; before it lies in the bowl a tap does nothing.
void Experiment12::tapDropper() {
    if (dropperState == 1) {
        AudioEngine::get()->playEffect("EXp_12_dropper tap.mp3");
        // Moves of zero length are jumps: the indicator vanishes, waits 1 s and returns to the
        // same spot to ask for the second tap. Touch is off for that same second.
        indicator->runAction(Sequence::create(
            {MoveTo::create(0, kIndicatorAway), Delay::create(1.0f), MoveTo::create(0, designPoint(318, 487))}));
        dropperState = 2;
        touchOffFor(1.0f);
        dropper->setTexture("Exp12_Dropper_2.png");
    } else if (dropperState == 2) {
        parkIndicator(kIndicatorAway);
        narrate("EXp_12_put the dropper in the bottle .mp3");
        touchOffFor(1.3f);
        // State 3 ends the tapping and lets the next touch pick the dropper up for the bottle.
        dropperState = 3;
        dropper->setTexture("Exp12_Dropper_3.png");
        panel->ScaleEffects(1.3f, dropper);
    }
}

// Step 11: squeezed, the bottle shows its pressed pictures and the dropper sinks.
void Experiment12::pressBottle() {
    parkIndicator(kIndicatorAway);
    stopNarration();
    AudioEngine::get()->playEffect("EXp_12_bottle press.mp3");
    showPressed(true);
    // Order 7 lies between the pressed water at 6 and the pressed front at 8, so the dropper shows
    // inside the bottle.
    reorderChild(dropper, 7);
    // Ends a rise still under way from the last release, which would otherwise pull against the
    // sinking move.
    dropper->stopAllActions();
    if (!firstPressDone) {
        firstPressDone = 1;
        AudioEngine::get()->playEffect("EXp_12_you'll observe that the dropper comes down .mp3");
    }
    // The time is fixed, not the speed: from kDropperFloats it sinks 243 units in 2 s, and from a
    // point halfway up it covers the shorter way in the same time.
    dropper->runAction(MoveTo::create(2.0f, at(kDropperSunk)));
}

void Experiment12::showPressed(bool pressed) {
    // The back, glow and water are switched one by one because they are no longer children of the
    // front by the time the bottle can be pressed.
    for (Sprite* s : {bottleFront, bottleBack, bottleGlow, water}) s->setVisible(!pressed);
    for (Sprite* s : {pressedFront, pressedBack, pressedGlow, pressedWater}) s->setVisible(pressed);
}

// ---- steps 5 to 10: carrying ----------------------------------------------------------------------

// The carried sprite rides above everything; a copy it stands in for goes away.
void Experiment12::carry(const Vec2& to) {
    // Indexed by heldTool. Entry 4 is 0 because the filled dropper is lifted out of the bowl and
    // has no table copy to hide.
    static const int kCopyOf[6] = {0, kBottle, kBowl, kDropper, 0, kLid};
    Sprite* carried = heldTool == kHeldBottle ? bottleFront
                      : heldTool == kHeldBowl ? bowl
                      : heldTool == kHeldLid  ? lidInHand
                                              : dropper;
    // The drop step or the return method has to lower the sprite again, or it would stay above the
    // rest of the scene.
    reorderChild(carried, 100);
    if (heldTool >= 1 && heldTool <= 5 && kCopyOf[heldTool]) {
        Sprite* copy = tableCopy(kCopyOf[heldTool]);
        // Stops the pulse so that it does not go on changing the hidden copy. This part repeats on
        // later moves with the same result.
        copy->stopAllActions();
        copy->setVisible(false);
        park(copy, kCopyAway);
        carried->setVisible(true);
    }
    carried->setPosition(to);
}

void Experiment12::carryExactly(const Vec2& touch) { carry(touch); }

// Holds the tool 40 units up from the finger, so the finger does not cover it.
void Experiment12::carryLifted(const Vec2&) { carry(followed({0, 40, true})); }

void Experiment12::carryDropperToTheBottle(const Vec2& touch) {
    // The bowl leaves on the first move, not at the pick. returnDropperToTheBowl puts it back;
    // after a good drop it stays away.
    park(bowl, kIndicatorAway);
    carryLifted(touch);
}

// Step 5.
void Experiment12::bottleToTheMiddle() {
    bottlePlaced = 1;
    bottleFront->setPosition(at(kBottleAt));
    bottleFront->setVisible(true);
    for (Sprite* s : {bottleBack, bottleGlow, water}) s->setVisible(true);
    reorderChild(bottleFront, 8);
    // Back at 150 the copy can no longer match its pick row. The pulse started below for the
    // bowl's copy is what opens the next step.
    tableCopy(kBottle)->setOpacity(150);
    reorderChild(tableCopy(kBottle), 4);
    narrate("EXp_12_take a bowl filled with water .mp3");
    burstAt(designPoint(553, 467));
    touchOffFor(1.7f);
    panel->ScaleEffects(2.0f, tableCopy(kBowl));
}

// Step 6.
void Experiment12::bowlToTheLeft() {
    bowlPlaced = 1;
    bowl->setPosition(at(kBowlAt));
    reorderChild(bowl, 4);
    tableCopy(kBowl)->setOpacity(150);
    reorderChild(tableCopy(kBowl), 4);
    narrate("EXp_12_take some water in the dropper .mp3");
    burstAt(designPoint(303, 348));
    touchOffFor(1.5f);
    panel->ScaleEffects(2.0f, tableCopy(kDropper));
}

// Step 7: the indicator then asks for the taps.
void Experiment12::dropperIntoTheBowl() {
    // Lets tapDropper react. Touch is not paused here, so the first tap may follow at once.
    dropperState = 1;
    dropper->setPosition(at(kDropperInBowl));
    reorderChild(dropper, 4);
    tableCopy(kDropper)->setOpacity(150);
    reorderChild(tableCopy(kDropper), 4);
    burstAt(designPoint(312, 290));
    parkIndicator(designPoint(318, 487));
}

// Step 9: the dropper goes into the bottle, whose back, glow and water move
// from the front into the scene so the dropper can float between them.
void Experiment12::dropperIntoTheBottle() {
    // Arms Droper_Sound, and also tells returnDropperToTheBowl that the dropper has reached the
    // bottle and needs no new pulse.
    dropperSoundState = 1;
    dropper->setScale(0.5f * designScale());
    dropper->setPosition(designPoint(552, 680));
    const int z[3] = {2, 4, 6};
    int k = 0;
    for (Sprite* s : {bottleBack, bottleGlow, water}) {
        s->removeFromParentAndCleanup(false);
        addChild(s, z[k++]);
        // Once out of the front, the part no longer inherits its scale and position, so it gets
        // its own stretch and the bottle's place in window units.
        windowStretch(s);
        s->setPosition(at(kBottleAt));
    }
    reorderChild(dropper, 6);
    // Below 255 the dropper fails both of its pick rows, so it cannot be tapped or taken out of
    // the bottle again.
    dropper->setOpacity(200);
    burstAt(designPoint(552, 680));
    // After 2 s the sounds start together with a 1 s fall from y 680 to 573. It comes to rest at 3
    // s, just when the lid's pulse is due; touch is back at 2.5 s.
    dropper->runAction(Sequence::create(
        {Delay::create(2.0f),
         Spawn::create({Call::create([this] { Droper_Sound(); }), MoveTo::create(1.0f, at(kDropperFloats))})}));
    touchOffFor(2.5f);
    panel->ScaleEffects(3.0f, tableCopy(kLid));
}

// Step 10: the lid closes the bottle, which can now be pressed.
void Experiment12::lidOnTheBottle() {
    lidPlaced = 1;
    lidInHand->setPosition(at(kLidAway));
    lidInHand->setVisible(false);
    reorderChild(lidInHand, 8);
    tableCopy(kLid)->setOpacity(150);
    reorderChild(tableCopy(kLid), 4);
    // The step from 254 to 255 cannot be seen, but it is what makes the bottle's pick row match.
    bottleFront->setOpacity(255);
    capOnBottle->setVisible(true);
    narrate("EXp_12_bottle close.mp3");
    scheduleOnce(&Experiment12::Bottel_Sound, 1.7f);
    burstAt(designPoint(552, 643));
}

// ---- touch end ------------------------------------------------------------------------------------

void Experiment12::sendBack(int copyNumber, const Vec2& designPt, bool pulse) {
    // Reverses what carry did to the copy. As carry also stopped the pulse, a tool that is still
    // needed asks for a new one through the last argument; otherwise the opacity stays as it was
    // left.
    Sprite* copy = tableCopy(copyNumber);
    copy->setPosition(at(designPt));
    copy->setVisible(true);
    parkIndicator(kIndicatorAway);
    if (pulse) panel->ScaleEffects(copy);
}

void Experiment12::returnBottle() {
    reorderChild(bottleFront, 4);
    bottleFront->setVisible(false);
    sendBack(kBottle, kCopyAt[kBottle], !bottlePlaced);
}

void Experiment12::returnBowl() {
    reorderChild(bowl, 4);
    bowl->setVisible(false);
    sendBack(kBowl, kCopyAt[kBowl], !bowlPlaced);
}

void Experiment12::returnDropper() {
    reorderChild(dropper, 4);
    dropper->setVisible(false);
    // State 0 means the dropper has not yet been dropped in the bowl, so its copy is still the
    // next thing to take.
    sendBack(kDropper, kCopyAt[kDropper], dropperState == 0);
}

void Experiment12::returnDropperToTheBowl() {
    reorderChild(dropper, 4);
    dropper->setPosition(at(kDropperInBowl));
    // Needed because carrying the dropper sent the bowl off screen.
    bowl->setPosition(at(kBowlAt));
    parkIndicator(kIndicatorAway);
    if (dropperSoundState == 0) panel->ScaleEffects(dropper);
}

void Experiment12::returnLid() {
    reorderChild(lidInHand, 8);
    lidInHand->setVisible(false);
    // No pulse is asked for here because the next line starts one with its own delay of 0.3 s.
    sendBack(kLid, kCopyAt[kLid], false);
    panel->ScaleEffects(0.3f, tableCopy(kLid));
}

// Released, the bottle springs back and the dropper rises; the third
// release finishes the experiment.
void Experiment12::releaseBottle() {
    // Counts 1, 2, 3 and schedules the ending on reaching 3. Later releases fail the first test,
    // so the count stops there and the ending is not scheduled twice, though the bottle still
    // springs back.
    if (pressCount < kPressesNeeded && ++pressCount == kPressesNeeded) scheduleOnce(&Experiment12::view_Complete, 5.0f);
    showPressed(false);
    // Cuts short a sinking move that has not finished, so that a quick release makes the dropper
    // rise from wherever it has got to.
    dropper->stopAllActions();
    parkIndicator(designPoint(613, 412));
    dropper->runAction(MoveTo::create(2.0f, at(kDropperFloats)));
}
