/*
 * Runs a touch-driven experiment as one chain of stages held in stepCounter, from four placing
 * stages through building a bottle fountain to the closing celebration. A touch begin first tries
 * the panel tools, then the taps, then the pick table; a move feeds the drag table; an end either
 * undoes an unfinished drag or runs the follow-up of the stage just reached. Drop handlers
 * therefore advance the stage while the finger is still down, and stageEnded does the rest when it
 * lifts. touchTaken links the two: an end whose begin took nothing changes no stage. Timed
 * callbacks read stepCounter when they fire, so stages and delays must be changed together.
 */
#include "experiments/Experiment7.h"

#include <cstdio>
#include <string>

#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Particles.h"

#include "services/DesignSpace.h"
#include "services/GameState.h"
#include "kit/ParticleSetup.h"
#include "kit/Playarea.h"
#include "kit/SettingPanel.h"
#include "kit/SoundAction.h"

using namespace eng;

namespace {

const char* const kTap = "Exp_7_tap button.mp3";
const char* const kTapeSound = "Exp_7_duck tape joint.mp3";

// Off-screen points, in window units.
const Vec2 kIndicatorAway(54564, 46546);
// Table copies that have been replaced by a larger sprite are scaled to 0 and moved here, so a
// finger on their old place on the table does not meet them.
const Vec2 kCopyUsed(10000, 10000);
const Vec2 kToolUsed(100000, 100000);

// Window size over the 1024 x 768 design, separately for each axis: a 1920 x 1080 window gives
// (1.875, 1.40625). The drilled hole and the falling water use it, where most sprites take the
// single factor designScale.
Vec2 stretch() { return Vec2(winW() / 1024.0f, winH() / 768.0f); }

// Forever: scale-to 0.3 s to lo x design scale, 0.3 s to hi x design scale.
void pulse(Node* n, float lo, float hi) {
    // One beat lasts 0.6 s and the loop has no end of its own. Whoever takes or hides the node
    // must call stopAllActions first, or the next beat overwrites the scale just set. With a
    // design scale of 2, lo 0.9 and hi 1 swing between 1.8 and 2.
    const float ds = designScale();
    n->runAction(RepeatForever::create(Sequence::create({ScaleTo::create(0.3f, lo * ds), ScaleTo::create(0.3f, hi * ds)})));
}
void pulseFrom(Node* n, float delay, float lo, float hi) {
    // An endless action has no finite length to be a sequence member, so a call at the end of the
    // delay starts it as an action of its own. The waiting sequence runs on the same node, so
    // stopAllActions before the delay is over cancels the pulse too.
    n->runAction(Sequence::create({Delay::create(delay), Call::create([n, lo, hi] { pulse(n, lo, hi); })}));
}
Action* after(float delay, FiniteAction* then) { return Sequence::create({Delay::create(delay), then}); }

using E = Experiment7;

// The experiment's own drags. Table copies are taken where they lie; the
// close-up's screwdriver and straw and the lid with its straw are sprites.
const std::vector<PickRow<E>> kPicks = {
    {.step = 1, .touched = E::kBottle, .pick = &E::takeBottle},
    {.step = 2, .touched = E::kBottle, .pick = &E::takeBottle},
    {.step = 4, .touched = E::kDrill, .pick = &E::takeDrill},
    {.step = 5, .touched = E::kDrill, .pick = &E::takeDrill},
    {.step = 7, .touched = E::kBalloon, .pick = &E::takeBalloon},
    {.step = 8, .touched = E::kBalloon, .pick = &E::takeBalloon},
    {.step = 12, .touched = E::kPump, .pick = &E::takePump},
    {.step = 19, .touched = E::kJug, .pick = &E::takeJug, .when = &E::jugOnTheTable},
    {.step = 24, .touched = &E::screwdriver, .pick = &E::takeScrewdriver},
    {.step = 26, .touched = &E::straw, .pick = &E::takeStraw},
    {.step = 28, .touched = &E::capWithStraw, .pick = &E::takeLid},
};

const Follow kAbove{.up = 40};
const Follow kLifted{.up = 40, .withPickY = true};
// The value heldKey gives in the drag stages when no panel tool is in the finger.
const int H = E::kDragging;
// A row is live while stepCounter equals its step, which taken() sets at the pick. The handler in
// onDrop moves the stage on at once, so later moves of the same finger find no row and the drop
// happens once.
const std::vector<DragRow<E>> kDrags = {
    {.step = 2, .held = H, .carried = E::kBottle, .follow = kAbove, .indicator = {507, 359},
     .drop = Drop::FingerMeetsIndicator, .onDrop = &E::bottleToTheMiddle},
    // The hidden hint marker is the drill's probe: the bit reaches where the machine cannot go.
    {.step = 5, .held = H, .carried = &E::hintMarker, .indicator = {457, 272}, .drop = Drop::BoxMeetsIndicator,
     .onDrop = &E::drillTheHole, .ownFollow = &E::followDrill},
    {.step = 8, .held = H, .carried = E::kBalloon, .follow = kLifted, .indicator = {508, 527},
     .drop = Drop::FingerMeetsIndicator, .onDrop = &E::balloonOnTheNeck},
    {.step = 13, .held = H, .carried = E::kPump, .follow = kLifted, .indicator = {508, 527},
     .drop = Drop::FingerMeetsIndicator, .onDrop = &E::pumpOnTheNeck},
    {.step = 20, .held = H, .carried = E::kJug, .follow = kAbove, .indicator = {630, 609},
     .drop = Drop::FingerMeetsIndicator, .onDrop = &E::jugOverTheBalloon},
    {.step = 25, .held = H, .carried = &E::screwdriver, .follow = kLifted, .indicator = {471, 498},
     .drop = Drop::BoxMeetsIndicator, .onDrop = &E::holeInTheLid},
    {.step = 27, .held = H, .carried = &E::straw, .follow = kLifted, .indicator = {471, 498},
     .drop = Drop::BoxMeetsIndicator, .onDrop = &E::strawInTheLid},
    {.step = 29, .held = H, .carried = &E::capWithStraw, .follow = kLifted, .indicator = {508, 590},
     .drop = Drop::BoxMeetsIndicator, .onDrop = &E::closeTheBottle},
};

// Runs when the finger lifts with the stage still on a drag, meaning the drop was not reached.
// Steps here, in kDrags and in hasOwnDrag are the same eight numbers; a new drag needs an entry in
// all three, plus a pick row leading to it.
const std::vector<UndoRow<E>> kUndos = {
    {.step = 2, .held = H, .undo = &E::returnBottle},
    {.step = 5, .held = H, .undo = &E::returnDrill},
    {.step = 8, .held = H, .undo = &E::returnBalloon},
    {.step = 13, .held = H, .undo = &E::returnPump},
    {.step = 20, .held = H, .undo = &E::returnJug},
    {.step = 25, .held = H, .undo = &E::returnScrewdriver},
    {.step = 27, .held = H, .undo = &E::returnStraw},
    {.step = 29, .held = H, .undo = &E::returnLid},
};

}  // namespace

// True while one of the scene's own objects is being carried. It decides both what heldKey reports
// and whether touchesMoved leaves a held panel tool alone.
bool Experiment7::hasOwnDrag(int stage) {
    switch (stage) {
        case 2: case 5: case 8: case 13: case 20: case 25: case 27: case 29: return true;
        default: return false;
    }
}

Experiment7* Experiment7::create() { return createAutoreleased<Experiment7>(); }

Scene* Experiment7::scene() { return sceneWithLayer<Experiment7>(); }

bool Experiment7::init() {
    if (!Layer::init()) return false;

    sendPageHit(7);
    setKeypadEnabled(true);
    useTouchCallback(&Experiment7::touchEnable);
    // First of the placing stages -100, -200, -300 and 0, which toolLanded walks as bottle, drill,
    // balloon and pump reach the table. The narration scheduled below finds -100 after 2 s and
    // speaks the opening line.
    stepCounter = -100;
    scheduleOnce(&Experiment7::sound, 2.0f);
    touchOffFor(4.0f);

    panelPhase.first = 1;
    panelPhase.last = 8;
    panelPhase.pickSound = kTap;
    panelPhase.missPark = kIndicatorAway;
    parkOnDrop = kIndicatorAway;
    addToolPanel(play7, 5);
    addBackground();
    addPanelTools("Exp7_PanelButton_%d.png", 8);
    offerFirstTools(4);
    highlightAndArm(kBottle);

    // Places for tools 1 to 8, in order. The last three reuse the spots of the bottle, balloon and
    // pump, whose copies have been parked by the time the second set of tools is offered. The
    // return functions repeat these numbers by hand, so a moved copy needs both places changed.
    addTableCopies("Exp7_TableButton_%d.png", {Vec2(850, 200), Vec2(220, 170), Vec2(400, 155), Vec2(600, 169),
                                               Vec2(459, 271), Vec2(850, 200), Vec2(400, 155), Vec2(600, 169)});
    addDropIndicator(4);

    const float ds = designScale();
    // Built invisible by scale 0 and shown later by a scale.
    auto hidden = [this](const char* file, float x, float y, int z) { return addSprite(file, Vec2(x, y), z, 0, true); };
    drill = hidden("Exp7_drill-machine.png", 220, 120, 0);
    // Positions given to the drill refer to a point a fifth of the way across and near the top of
    // its picture, so followDrill and drillTheHole depend on this anchor.
    drill->setAnchorPoint(Vec2(0.2f, 0.8f));
    bottleShadow = hidden("Exp7_Bottle-Shadow.png", 507, 450, 0);
    bottle = hidden("Exp7_plastic-bottle.png", 507, 450, 2);
    bottleHole = hidden("Exp7_Hole-on-bottle.png", 507, 450, 2);
    rimFront = hidden("Exp7_baloon-top-on-bottle-Front-part.png", 506, 445, 2);
    rimBack = hidden("Exp7_baloon-top-on-bottle-Back-part.png", 506, 446, 2);
    balloon = hidden("Exp7_baloon-on-bottle-step-1.png", 506, 520, 2);
    balloon->setAnchorPoint(Vec2(0.5f, 0.65f));
    airStream = hidden("Exp7_air-2.png", 508, 493, 2);
    pump = hidden("Exp7_blower-off.png", 490, 640, 2);
    pumpPipe = hidden("Exp7_pipe-animation-1.png", 489, 641, 2);
    // One marker does four jobs in turn: the drill's probe at stage 5, then the tap target for the
    // neck at 10, the pump's switch at 14 and the tape at 30. tapped() asks just for the stage and
    // the marker, so the marker has to be moved into place before each of those taps.
    hintMarker = addSprite("hint-indication.png", Vec2(), 1);
    hintMarker->setPosition(218, 704);  // a window point
    hintMarker->setScale(0.1f * ds);
    tape = hidden("Exp7_Tape-on-bottle.png", 475, 275, 2);
    waterStream = hidden("Exp7_Water-Fall.png", 556, 613, 2);
    waterStream->setAnchorPoint(Vec2(0.25f, 0.55f));

    // The close-up waits to the left, off-screen.
    auto closeUp = [this, ds](const char* file, float x, float y) {
        // At z 150 the close-up covers table objects, which are lifted to 100 while dragged.
        Sprite* s = addSprite(file, Vec2(x, y), 150, 1, true);
        s->setScale(ds);
        return s;
    };
    backdrop = addSprite("Exp7_Black-Transperent-Layer.png", Vec2(), 150, 1, true);
    backdrop->setPosition(10000, 100000);
    backdrop->setScale(3 * ds);
    zoomPanel = addSprite("Exp7_Zoom-Panel.png", Vec2(), 150, 1, true);
    zoomPanel->setPosition(winW() / 2 - 1500, designY(424));
    capShadow = closeUp("Exp7_Cap-Shadow.png", -1500, 495);
    capBack = closeUp("Exp7_Cap-back.png", -1500, 495);
    holeBack = closeUp("Exp7_Hole-Back.png", 435, 495);
    // The hole does not slide in with the cap. It waits at its final place and is kept out of
    // sight by visibility until the screwdriver has done its work.
    holeBack->setVisible(false);
    screwdriver = closeUp("Exp7_Screw-driver.png", -1500, 372);
    screwdriver->setAnchorPoint(Vec2(0.8f, 0.5f));
    straw = closeUp("Exp7_Straw.png", -1500, 292);
    capFront = closeUp("Exp7_Cap-Front.png", -1500, 496);
    holeFront = hidden("Exp7_Hole-Front.png", 437, 495, 150);
    // The finished lid on the table; it stays at scale 0 until the close-up leaves in
    // strawInTheLid.
    capWithStraw = hidden("Cap-with-Straw-on-Table.png", 513, 169, 2);
    strawOnCap = hidden("Exp7_Straw-on-cap.png", 508, 612, 0);
    capOnBottle = hidden("Exp7_Cap-on-Bottle.png", 508, 612, 2);
    fountainSprite = hidden("Exp7_Fountaion_01.png", 508, 436, 2);
    fountainSprite->setAnchorPoint(Vec2(0.5f, 0));
    fountain = ParticleSystem::create("fountain.plist");
    // Loading the particle file may fail and leave null. The scene then goes on with the drawn
    // fountain alone, and fountainAnimation makes the same check.
    if (fountain) {
        fountain->setPosition(designPoint(508, 603));
        fountain->setScale(0);
        addChild(fountain, 100);
    }
    return true;
}

// ---- narration and the timed callbacks ------------------------------------------------

void Experiment7::sound(float) {
    // The stage is read now, not when the call was scheduled, so a case may set its next stage
    // after scheduling this. Stages without a case still have their running narration stopped.
    stopNarration();
    switch (stepCounter) {
        case -100: narrate("Exp_7_take a plastic bottle .mp3"); break;
        case 4: narrate("Exp_7_with the help of a drilling machine make a hole in thew lower end of the bottle .mp3"); break;
        case 7: narrate("Exp_7_attach the balloon to the bottle .mp3"); break;
        case 10: narrate("Exp_7_place it inside the bottle .mp3"); break;
        case 11:
            // The pump can be picked up from stage 12 on, so this step is what releases it.
            // stageEnded schedules it after 1 s and brings touch back after 3 s, so the stage is
            // already 12 when the finger can act.
            stepCounter = 12;
            narrate("Exp_7_with the help of the air pump try and inflate the balloon.mp3");
            break;
        case 14: narrate("Exp_7_switch on the air pump.mp3"); break;
        case 18: narrate("Exp_7_take a lid of the bottle .mp3"); break;
        case 24: narrate("Exp_7_with the help of the screw driver make a hole in the lid .mp3"); break;
        case 26: narrate("Exp_7_place the straw in the lid .mp3"); break;
        case 28:
            AudioEngine::get()->stopAllEffects();
            narrate("Exp_7_now close the bottle with the lid .mp3");
            break;
        case 30: narrate("Exp_7_remove the tap .mp3"); break;
        default: break;
    }
}

// At stage 31 the fountain's sounds end here. Only the scene's own: the
// celebration's fanfare starts in the same moment and must be heard.
void Experiment7::touchEnable(float) {
    if (stepCounter == 31) {
        stopNarration();
        AudioEngine::get()->stopEffect(fountainSoundId);
    }
    setTouchEnabled(true);
}

// Callers pass a touch delay longer than the sound delay, so the narration, and the stage change
// it makes at stage 11, comes before the next touch.
void Experiment7::pauseFor(float soundDelay, float touchDelay) {
    touchOffFor(touchDelay);
    scheduleOnce(&Experiment7::sound, soundDelay);
}

// Stage 15 to 16: the balloon is full, the pump goes; the tape is offered.
void Experiment7::blowerOutofScreen(float) {
    narrate("Exp_7_seal the hole of the botle with the tap .mp3");
    // toolLanded accepts the tape at stage 16, so the stage has to change along with the offer.
    stepCounter = 16;
    panel->slot(4)->setVisible(false);
    panel->StartAnimation(kTape);
    panel->slot(kTape)->setVisible(true);
    panel->AnimationPanelToolOut(0.2f, kTape);
    arm(panel->tool(kTape));
    setTouchEnabled(true);
    airStream->setScale(0);
    pump->setTexture("Exp7_blower-off.png");
    // A move of zero length after a 1 s wait: the pump and its pipe vanish upward in one jump
    // rather than sliding.
    for (Sprite* s : {pumpPipe, pump}) s->runAction(after(1.0f, MoveTo::create(0, designPoint(1, 3000))));
}

// Stage 22 to 23: the balloon is full of water; the lid waits to be tapped.
void Experiment7::capZoomInOut(float) {
    AudioEngine::get()->stopAllEffects();
    // toolLanded left the copy half transparent at 150. Full opacity and the pulse show that it
    // can now be tapped, which tapped() accepts from stage 23.
    tableCopy(kLid)->setOpacity(255);
    pulse(tableCopy(kLid), 0.9f, 1);
    stepCounter = 23;
}

// Stage 30 to 31: the water spouts through the straw.
void Experiment7::fountainAnimation(float) {
    // The id is kept apart from the narration's so that touchEnable can end this one effect
    // without silencing the rest.
    fountainSoundId = AudioEngine::get()->playEffect("Exp_7_water balloon fountain.mp3");
    narrate("Exp_7_you'll see water coming out like a fountain .mp3");
    // Must be set before the callback scheduled below fires, since touchEnable stops the
    // fountain's sounds at stage 31 and otherwise just turns touch on.
    stepCounter = 31;
    scheduleOnce(&Experiment7::touchEnable, 4.0f);
    const float ds = designScale();
    fountainSprite->setScale(ds);
    fountainSprite->runAction(Animate::create(FrameAnimation::create(
        frames("Exp7_Fountaion_0%d.png", {1, 2, 3, 4, 5, 6}), 0.66f)));
    fountainSprite->runAction(after(4.0f, ScaleTo::create(0, 0)));
    // The spray starts 0.66 s after the drawn fountain and ends with it: 0.66 + 3.34 = 4 s, the
    // same moment the sprite is scaled to 0.
    if (fountain)
        fountain->runAction(Sequence::create(
            {Delay::create(0.66f), ScaleTo::create(0, ds), Delay::create(4.0f - 0.66f), ScaleTo::create(0, 0)}));
    // Pictures 5 down to 2 run the inflation backwards, so the balloon empties while the water
    // spouts.
    balloon->runAction(Animate::create(FrameAnimation::create(frames("Exp7_baloon-on-bottle-step-%d.png", {5, 4, 3, 2}), 1.0f)));
    celebrate(5.0f, 500);
    scheduleOnce(&ExperimentBase::LevelComplete, 6.0f);
}

// Builds picture names from a printf pattern that must hold exactly one integer conversion:
// "Exp7_WaterJug_0%d.png" with 1, 2 gives Exp7_WaterJug_01.png and Exp7_WaterJug_02.png. The order
// of the numbers is kept, and an empty list gives an empty result. The fixed 0 in such patterns
// suits one-digit numbers. A name longer than 95 characters would be cut to fit the buffer.
std::vector<std::string> Experiment7::frames(const char* pattern, std::initializer_list<int> numbers) {
    std::vector<std::string> out;
    char name[96];
    for (int k : numbers) {
        std::snprintf(name, sizeof name, pattern, k);
        out.push_back(name);
    }
    return out;
}

// ---- touch --------------------------------------------------------------------------------

int Experiment7::heldKey() const {
    // A panel tool in the finger wins over the stage, so its number is reported even during a drag
    // stage. 0 means that nothing is carried.
    if (heldTool) return heldTool;
    return hasOwnDrag(stepCounter) ? kDragging : 0;
}

void Experiment7::touchesBegan(const TouchSet& touches) {
    takeTouch(touches);
    if (panelPhaseBegan()) touchTaken = 1;
    // Taps go before picks because a tap can advance the stage. The tap on the lid moves 23 to 24,
    // and skipping the picks keeps that same touch from also taking the screwdriver.
    if (!tapped()) pickByRows(*this, kPicks);
}

void Experiment7::touchesMoved(const TouchSet& touches) {
    takeTouch(touches);
    // A panel tool in the finger ends the move here, so the drag table does not run while one is
    // carried.
    if (heldTool > 0) {
        if (!hasOwnDrag(stepCounter)) panelPhaseMoved();
        return;
    }
    dragByRows(*this, kDrags);
}

void Experiment7::touchesEnded(const TouchSet& touches) {
    const Vec2 p = takeTouch(touches);
    panel->ShowPanel();
    parkIndicator(kIndicatorAway);
    log("%1f*POSX,%1f*POSY", p.x, p.y);
    if (touchTaken == 1) {
        // A tool still held at this point has not landed on the table, so it goes back to its slot
        // and the stage stays as it was.
        if (heldTool > 0) {
            touchTaken = 0;
            returnPanelTool(kIndicatorAway);
        } else if (!undoByRows(*this, kUndos)) {
            // Reached when no undo row fits the stage. A successful drop has already moved on, for
            // example from 2 to 3, so the lift finishes that stage instead of sending the object
            // back.
            stageEnded();
        }
    }
    heldTool = 0;
}

bool Experiment7::tapped() {
    // Returning false with a tool in the finger leaves the touch to the panel phase.
    if (heldTool) return false;
    const bool onMarker = inReach(hintMarker, touchPoint);
    auto tap = [this] {
        touchTaken = 1;
        panel->HidePanel();
        AudioEngine::get()->playEffect(kTap);
    };
    // Stage 10: the neck, through the hidden marker; the balloon goes in.
    if (stepCounter == 10 && onMarker) {
        tap();
        hintMarker->setScale(0);
        // Ends the attention effect begun in stageEnded before the balloon gets its new place.
        balloon->stopAllActions();
        // The bottle is at z 2, so z 0 draws the balloon behind it and makes it appear inside.
        reorderChild(balloon, 0);
        balloon->setTexture("Exp7_baloon-on-bottle-step-2.png");
        balloon->setPosition(designPoint(507, 515));
        burstAt(balloon->getPosition(), 0.05f);
        stepCounter = 11;
        return true;
    }
    // Stage 14: the pump's switch; the balloon inflates while the air blows.
    if (stepCounter == 14 && onMarker) {
        touchTaken = 1;
        AudioEngine::get()->playEffect(kTap);
        // The looping pump noise takes the narration's id, so the next stopNarration, made by
        // sound at stage 15, ends it as it would end speech.
        narrationId = AudioEngine::get()->playEffect("Exp_7_air pump tap.mp3", true);
        stepCounter = 15;
        // The pulse must stop first; a running one would bring the marker back from scale 0.
        hintMarker->stopAllActions();
        hintMarker->setScale(0);
        pump->setTexture("Exp7_blower-on.png");
        airStream->setScale(designScale());
        airStream->runAction(Repeat::create(
            Animate::create(FrameAnimation::create({"Exp7_air-1.png", "Exp7_air-2.png"}, 0.2f)), 7));
        balloon->runAction(
            Animate::create(FrameAnimation::create(frames("Exp7_baloon-on-bottle-step-%d.png", {3, 4, 5}), 0.8f)));
        // These 3 s count from the tap, not from the lift of the finger. The callback moves the
        // scene to stage 16 and removes the air stream and the pump.
        scheduleOnce(&Experiment7::blowerOutofScreen, 3.0f);
        burstAt(balloon->getPosition(), 3.0f);
        return true;
    }
    // Stage 23: the lid on the table; the close-up slides in.
    if (stepCounter == 23 && inReach(tableCopy(kLid), touchPoint)) {
        touchTaken = 1;
        AudioEngine::get()->playEffect(kTap);
        // Changing the stage at once keeps a second tap from starting the close-up again while it
        // is still sliding in.
        stepCounter = 24;
        scheduleOnce(&Experiment7::sound, 3.0f);
        scheduleOnce(&Experiment7::touchEnable, 5.0f);
        // The close-up has its own straw sprite, so the copy on the table disappears before the
        // panel arrives.
        tableCopy(kStraw)->setScale(0);
        tableCopy(kLid)->stopAllActions();
        tableCopy(kLid)->setScale(0);
        // Paired with EnabledAll in strawInTheLid; the settings stay off for as long as the
        // close-up is open.
        panel->settings()->DisabledAll();
        // The close-up arrives in layers: backdrop and panel start at 1 s, the cap at 2 s, the
        // screwdriver at 2.5 s. The screwdriver is in place at 3 s, when its pulse and the
        // narration begin, and the callback at 5 s enables touch.
        for (Sprite* s : {backdrop, zoomPanel}) s->runAction(after(1.0f, MoveTo::create(0.5f, designPoint(512, 400))));
        for (Sprite* s : {capShadow, capBack}) s->runAction(after(2.0f, MoveTo::create(0.5f, designPoint(434, 495))));
        capFront->runAction(after(2.0f, MoveTo::create(0.5f, designPoint(435, 496))));
        screwdriver->runAction(after(2.5f, MoveTo::create(0.5f, designPoint(732, 372))));
        pulseFrom(screwdriver, 3.0f, 0.9f, 1);
        return true;
    }
    // Stage 30: the tape comes off; the fountain follows.
    if (stepCounter == 30 && onMarker) {
        touchTaken = 1;
        panel->HidePanel();
        AudioEngine::get()->playEffect(kTapeSound);
        hintMarker->stopAllActions();
        hintMarker->setScale(0);
        tape->runAction(MoveTo::create(0.5f, designPoint(1, -200)));
        scheduleOnce(&Experiment7::fountainAnimation, 2.0f);
        return true;
    }
    return false;
}

void Experiment7::stageEnded() {
    // Each handled case clears touchTaken, so another end without a new taken touch does not run
    // the follow-up twice.
    switch (stepCounter) {
        case 3:  // the bottle stands in the middle
            stepCounter = 4;
            touchTaken = 0;
            pauseFor(0.2f, 5.0f);
            reorderChild(tableCopy(kBottle), 0);
            park(tableCopy(kBottle), kCopyUsed);
            tableCopy(kBottle)->stopAllActions();
            panel->ScaleEffects(5.0f, tableCopy(kDrill));
            break;
        case 6: {  // the hole is drilled; the machine leaves
            touchTaken = 0;
            pauseFor(1.0f, 3.0f);
            reorderChild(tableCopy(kBottle), 0);
            Sprite* copy = tableCopy(kDrill);
            copy->setScale(0);
            park(copy, kCopyUsed);
            copy->stopAllActions();
            copy->setTexture("Exp7_TableButton_2.png");
            copy->setAnchorPoint(Vec2(0.5f, 0.5f));
            drill->runAction(after(1.0f, MoveTo::create(0.1f, designPoint(1, -1500))));
            drill->runAction(after(2.0f, ScaleTo::create(0.1f, 0)));
            // Set after pauseFor but well before its 1 s sound delay runs out, so the narration
            // spoken is the one for stage 7.
            stepCounter = 7;
            panel->ScaleEffects(1.0f, tableCopy(kBalloon));
            break;
        }
        case 9:  // the balloon sits on the neck; the neck waits for a tap
            touchTaken = 0;
            pauseFor(1.0f, 3.0f);
            // Enlarges the former drill probe and puts it on the neck as the target for the stage
            // 10 tap.
            hintMarker->setScale(0.5f * designScale());
            hintMarker->setPosition(designPoint(508, 620));
            reorderChild(tableCopy(kBalloon), 0);
            stepCounter = 10;
            panel->ScaleEffects(1.0f, balloon);
            break;
        case 11:  // the balloon is inside; `sound` moves on to the pump
            touchTaken = 0;
            pauseFor(1.0f, 3.0f);
            tableCopy(kPump)->setPosition(designPoint(600, 169));
            panel->ScaleEffects(1.0f, tableCopy(kPump));
            break;
        case 12:
            returnPump();
            break;
        case 14:  // the pump is on the neck; its switch pulses
            touchTaken = 0;
            pauseFor(1.0f, 3.0f);
            hintMarker->setVisible(true);
            reorderChild(hintMarker, 100);
            hintMarker->setPosition(designPoint(447, 607));
            pulse(hintMarker, 0.3f, 0.4f);
            break;
        case 15:  // pumping; `sound` only stops the pump
            touchTaken = 0;
            pauseFor(2.0f, 3.0f);
            break;
        case 17:  // taped: the panel offers its last three tools
            stepCounter = 18;
            touchTaken = 0;
            // The last tools take over the first four slots, then slide out half a second apart.
            // The lid is the one armed; toolLanded arms the straw after it and the jug after that.
            swapSlots({5, 6, 7, 8}, {1, 2, 3, 4});
            panel->AnimationPanelToolOut(0.2f, kJug);
            panel->AnimationPanelToolOut(0.7f, kStraw);
            panel->AnimationPanelToolOut(1.2f, kLid);
            pauseFor(2.0f, 4.0f);
            highlightAndArm(kLid);
            break;
        case 19:  // the jug on the table
            touchTaken = 0;
            // Stage 19 begins when the straw lands, so this case also runs at the end of that
            // touch, with the jug's copy still hidden. The check holds back the effect until the
            // jug itself has landed.
            if (jugOnTheTable(tableCopy(kJug))) panel->ScaleEffects(1.0f, tableCopy(kJug));
            break;
        case 21: {  // the jug pours into the balloon
            touchTaken = 0;
            runAction(after(0.4f, SoundAction::create("Exp10_hydrogen peroxide pour in jar.mp3", 2.5f)));
            const Vec2 s = stretch();
            // The water starts at 0.5 s, is full at 0.8 s and gone at 2.8 s. The jug leaves at 3
            // s, and at 3.5 s capZoomInOut opens the next stage; stage 22 accepts no touch in
            // between.
            waterStream->runAction(Sequence::create({Delay::create(0.5f), ScaleTo::create(0.3f, s.x, s.y),
                                                     Delay::create(2.0f), ScaleTo::create(0, 0)}));
            parkIndicator(kIndicatorAway);
            Sprite* jug = tableCopy(kJug);
            jug->runAction(Animate::create(FrameAnimation::create(frames("Exp7_WaterJug_0%d.png", {1, 2, 3, 4, 5}), 0.5f)));
            stepCounter = 22;
            jug->runAction(after(3.0f, MoveTo::create(0.3f, designPoint(10000, 1))));
            jug->runAction(after(4.0f, ScaleTo::create(0, 0)));
            scheduleOnce(&Experiment7::capZoomInOut, 3.5f);
            break;
        }
        case 26:  // the lid has its hole; the straw comes
            touchTaken = 0;
            // The straw slides in from 5 s and pulses from 6 s after the drop, so the narration
            // waits for it and touch returns later still.
            pauseFor(6.0f, 8.0f);
            break;
        case 30:  // the lid is on, and again after the tap on the tape
            touchTaken = 0;
            pauseFor(5.0f, 7.0f);
            break;
        default:
            break;
    }
}

// ---- panel tools to the table ------------------------------------------------------------

void Experiment7::toolLanded(int tool) {
    panel->ShowPanel();
    touchTaken = 1;
    Sprite* copy = tableCopy(tool);
    copy->setOpacity(150);
    copy->setVisible(true);
    dropPanelTool(0.2f);  // hides the tool, slot back to z 4, slides it in
    panel->tool(tool)->setPosition(kToolUsed);
    parkIndicator(kIndicatorAway);
    burstAt(copy->getPosition());

    const int stage = stepCounter;
    // Tool and stage are checked together, so the opening chain advances just in the order bottle,
    // drill, balloon, pump: -100, -200, -300, 0, 1.
    if (tool == kBottle && stage == -100) {
        stepCounter = -200;
        narrate("Exp_7_take a drilling machine .mp3");
    } else if (tool == kDrill && stage == -200) {
        stepCounter = -300;
        narrate("Exp_7_tak a balloon.mp3");
    } else if (tool == kBalloon && stage == -300) {
        narrate("Exp_7_take an air pump .mp3");
        stepCounter = 0;
    } else if (tool == kPump && stage == 0) {
        stepCounter = 1;
        panel->ScaleEffects(1.0f, tableCopy(kBottle));
    } else if (tool == kTape && stage == 16) {
        AudioEngine::get()->playEffect(kTapeSound);
        // The tape is not left on the table: its copy is hidden and the strip on the bottle is
        // shown in its place.
        copy->setScale(0);
        tape->setScale(designScale());
        stepCounter = 17;
    } else if (tool == kLid) {
        narrate("Exp_7_take a straw .mp3");
        panel->AnimationPanelToolIn(0.2f, kLid);
        highlightAndArm(kStraw);
    } else if (tool == kStraw) {
        narrate("Exp_7_take some water .mp3");
        panel->AnimationPanelToolIn(0.2f, kStraw);
        highlightAndArm(kJug);
        // The lid leaves the stage at 18 and the straw moves it to 19, where the jug can be taken
        // once it is on the table.
        stepCounter = 19;
    }
    // Relies on the first four tools having consecutive numbers: bottle arms drill, drill arms
    // balloon, balloon arms pump.
    if (tool <= kBalloon) highlightAndArm(tool + 1);
}

// ---- the drags ----------------------------------------------------------------------------

// The jug's table copy keeps its box while hidden: only the jug set on the table is taken.
bool Experiment7::jugOnTheTable(Node* jug) const { return jug->isVisible(); }

// Common start of a drag: it enters the drag stage whose rows then follow, drop or undo the
// object. lifted is null when the carried thing is not a table copy; the caller then stops that
// sprite's actions itself.
void Experiment7::taken(int stage, Node* lifted) {
    touchTaken = 1;
    stepCounter = stage;
    if (!lifted) return;
    reorderChild(lifted, 100);
    // The waiting object is pulsing, and without this its scale would keep changing in the finger.
    lifted->stopAllActions();
}

void Experiment7::takeBottle() {
    tableCopy(kBottle)->setTexture("Exp7_TableButton_WS_1.png");
    taken(2, tableCopy(kBottle));
}

void Experiment7::takeDrill() {
    // Stopped before the scale is set, since a pulse still running would show the copy again
    // beside the large drill that replaces it.
    tableCopy(kDrill)->stopAllActions();
    tableCopy(kDrill)->setScale(0);
    drill->setScale(designScale());
    taken(5);
}

void Experiment7::takeBalloon() { taken(8, tableCopy(kBalloon)); }

void Experiment7::takePump() { taken(13, tableCopy(kPump)); }

void Experiment7::takeJug() {
    tableCopy(kJug)->setTexture("Exp1_TableButton_WS_5.png");
    taken(20, tableCopy(kJug));
}

// The close-up's drags: the indicator is drawn above the panel.
void Experiment7::takeScrewdriver() {
    taken(25);
    reorderChild(indicator, 151);
    screwdriver->stopAllActions();
}

void Experiment7::takeStraw() {
    taken(27);
    reorderChild(indicator, 151);
    straw->stopAllActions();
}

void Experiment7::takeLid() {
    taken(29);
    capWithStraw->stopAllActions();
}

// The machine never rises above design height 540; its probe follows the finger.
void Experiment7::followDrill(const Vec2& touch) {
    reorderChild(drill, 100);
    // In design units a finger at 460 puts the machine at 500, one at 500 puts it at 540, and one
    // at 620 still leaves it at 540.
    const float y = touch.y <= designY(500) ? touch.y + designY(40) : designY(540);
    drill->setPosition(touch.x, y);
    // The probe is 170 to the right of the finger and 120 above it, without the height limit. To
    // bring it onto the target at (457, 272) the finger goes to about (287, 152).
    hintMarker->setPosition(touch.x + designX(170), touch.y + designY(120));
}

// Stage 2 to 3.
void Experiment7::bottleToTheMiddle() {
    touchTaken = 1;
    // Stage 3 has no drag row, so the rest of this touch moves nothing; its end runs the follow-up
    // that introduces the drill.
    stepCounter = 3;
    tableCopy(kBottle)->setScale(0);
    park(tableCopy(kBottle), kCopyUsed);
    windowStretch(bottle);
    windowStretch(bottleShadow);
    burstAt(bottle->getPosition());
}

// Stage 5 to 6.
void Experiment7::drillTheHole() {
    touchTaken = 1;
    stepCounter = 6;
    AudioEngine::get()->playEffect("Exp_7_drill.mp3");
    const Vec2 s = stretch();
    bottleHole->runAction(after(1.0f, ScaleTo::create(0, s.x, s.y)));
    reorderChild(tableCopy(kBottle), 101);
    // One below the bottle's z, so the bit disappears behind the plastic as if it had gone in.
    reorderChild(drill, bottle->getZOrder() - 1);
    drill->setPosition(designPoint(297, 150));
    burstAt(hintMarker->getPosition(), 2.0f);
}

// Stage 8 to 9.
void Experiment7::balloonOnTheNeck() {
    touchTaken = 1;
    stepCounter = 9;
    balloon->setScale(designScale());
    windowStretch(rimFront);
    windowStretch(rimBack);
    tableCopy(kBalloon)->setScale(0);
    park(tableCopy(kBalloon), kCopyUsed);
    burstAt(balloon->getPosition());
}

// Stage 13 to 14. The burst is where the copy is parked: only its sound is heard.
void Experiment7::pumpOnTheNeck() {
    touchTaken = 1;
    stepCounter = 14;
    tableCopy(kPump)->setScale(0);
    park(tableCopy(kPump), kCopyUsed);
    pumpPipe->setScale(designScale());
    pump->setScale(designScale());
    burstAt(tableCopy(kPump)->getPosition());
}

// Stage 20 to 21.
void Experiment7::jugOverTheBalloon() {
    touchTaken = 1;
    tableCopy(kJug)->setPosition(designPoint(625, 609));
    stepCounter = 21;
    burstAt(tableCopy(kJug)->getPosition());
}

// Stage 25 to 26: the screwdriver twists a hole into the lid and leaves; the straw comes.
void Experiment7::holeInTheLid() {
    touchTaken = 1;
    runAction(after(1.4f, SoundAction::create("Exp_7_hole in bottle cap.mp3", 0.5f)));
    const float ds = designScale();
    for (Sprite* s : {holeBack, holeFront}) {
        s->setVisible(true);
        // holeBack was built at full scale, so making it visible without this would show the hole
        // before the screwdriver arrives at 1.5 s.
        s->setScale(0);
        s->runAction(after(1.5f, ScaleTo::create(0, ds)));
    }
    screwdriver->setPosition(designPoint(671, 492));
    // Forward by 1.5 s, which is when the hole appears; held until 3 s, back by 3.5 s, held until
    // 5 s and off to the right by 5.5 s. The straw slides in during that last half second.
    screwdriver->runAction(Sequence::create({Delay::create(1.0f), MoveTo::create(0.5f, designPoint(610, 492)),
                                             Delay::create(1.5f), MoveTo::create(0.5f, designPoint(671, 492)),
                                             Delay::create(1.5f), MoveTo::create(0.5f, designPoint(2671, 497))}));
    straw->runAction(after(5.0f, MoveTo::create(0.5f, designPoint(381, 292))));
    pulseFrom(straw, 6.0f, 0.9f, 1);
    stepCounter = 26;
}

// Stage 27 to 28: the straw goes into the hole; the close-up leaves. Touch
// goes off inside this move, so its end never comes: nothing is left taken
// for a later stray tap's end to finish.
void Experiment7::strawInTheLid() {
    touchTaken = 0;
    runAction(after(0.1f, SoundAction::create("Exp_7_straw drag.mp3", 0.5f)));
    holeBack->setVisible(false);
    straw->setPosition(designPoint(570, 492));
    straw->runAction(MoveTo::create(0.5f, designPoint(364, 492)));
    stepCounter = 28;
    panel->settings()->EnabledAll();
    // The close-up stays 6 s so the straw can be seen going in, then its parts leave together. The
    // lid on the table appears at that moment and touch returns at 8 s. holeBack is already
    // invisible, so it does not need to leave.
    const auto away = [this](Node* n, const Vec2& to) { n->runAction(after(6.0f, MoveTo::create(0.5f, to))); };
    away(backdrop, Vec2(4512, winH() / 2));  // window points
    away(zoomPanel, Vec2(4512, winH() / 2 + 40));
    away(capShadow, designPoint(4434, 495));
    away(capBack, designPoint(4434, 495));
    away(capFront, designPoint(4435, 496));
    away(straw, designPoint(4364, 492));
    away(holeFront, designPoint(4364, 492));
    capWithStraw->runAction(after(6.0f, ScaleTo::create(0, designScale())));
    pulseFrom(capWithStraw, 7.0f, 0.9f, 1);
    panel->ShowPanel();
    pauseFor(6.0f, 8.0f);
}

// Stage 29 to 30: the lid closes the bottle; the bottle comes forward; the tape pulses.
void Experiment7::closeTheBottle() {
    touchTaken = 1;
    AudioEngine::get()->playEffect("Exp_7_bottle close.mp3");
    stepCounter = 30;
    capWithStraw->setScale(0);
    capWithStraw->setPosition(designPoint(570, 492));
    const float ds = designScale();
    for (Sprite* s : {capOnBottle, strawOnCap}) s->setScale(ds);
    capOnBottle->runAction(after(1.0f, MoveTo::create(1.0f, designPoint(508, 500))));
    // Lid and straw sink together from 1 s to 2 s; the straw's sprite is then hidden, before the
    // bottle comes forward at 3 s.
    strawOnCap->runAction(
        Sequence::create({Delay::create(1.0f), MoveTo::create(1.0f, designPoint(508, 500)), ScaleTo::create(0, 0)}));
    reorderChild(backdrop, 7);
    backdrop->setVisible(true);
    backdrop->runAction(after(3.0f, MoveTo::create(0, designPoint(512, 386))));
    // Adding 7 to each z keeps the order within the group: 0 becomes 7 and 2 becomes 9, level with
    // the backdrop or above it.
    for (Sprite* s : {balloon, bottle, bottleShadow, rimFront, rimBack, capOnBottle, bottleHole, tape, fountainSprite}) {
        reorderChild(s, s->getZOrder() + 7);
        // The move is relative, so the lid, already down at 500, ends at 400 while the bottle goes
        // from 450 to 350. The fountain sprite was built where it is needed after this move and
        // stays put.
        if (s != fountainSprite) s->runAction(after(3.0f, MoveBy::create(1.0f, Vec2(designX(1), -designY(100)))));
    }
    hintMarker->setVisible(true);
    hintMarker->setScale(0);
    reorderChild(hintMarker, 200);
    // Aimed at the tape after its move: 275 less 100 is 175, close to this 171. The pulse waits
    // until 4 s, when the 1 s slide begun at 3 s is over.
    hintMarker->setPosition(designPoint(463, 171));
    pulseFrom(hintMarker, 4.0f, 0.6f, 0.5f);
}

// Common end of an undone drag. Going back to the stage before the drag makes the pick row match
// again, and the effect marks the object as waiting.
void Experiment7::released(int stage, Node* sprite, float x, float y) {
    touchTaken = 0;
    stepCounter = stage;
    sprite->setPosition(designPoint(x, y));
    panel->ScaleEffects(1.0f, sprite);
}

void Experiment7::returnBottle() {
    tableCopy(kBottle)->setTexture("Exp7_TableButton_1.png");
    reorderChild(tableCopy(kBottle), 0);
    released(1, tableCopy(kBottle), 850, 200);
}

void Experiment7::returnDrill() {
    // takeDrill hid the copy by scale, so its size is restored before released starts the effect
    // on it.
    tableCopy(kDrill)->setScale(designScale());
    drill->setPosition(designPoint(220, 120));
    drill->setScale(0);
    released(4, tableCopy(kDrill), 220, 170);
}

void Experiment7::returnBalloon() {
    reorderChild(tableCopy(kBalloon), 0);
    released(7, tableCopy(kBalloon), 400, 155);
}

void Experiment7::returnPump() { released(12, tableCopy(kPump), 600, 169); }

void Experiment7::returnJug() {
    tableCopy(kJug)->setTexture("Exp7_TableButton_6.png");
    released(19, tableCopy(kJug), 850, 200);
}

// The point is where the screwdriver came to rest when the close-up opened. The straw and the lid
// below likewise return to where they first waited, so those numbers change together.
void Experiment7::returnScrewdriver() { released(24, screwdriver, 732, 372); }

void Experiment7::returnStraw() { released(26, straw, 381, 292); }

void Experiment7::returnLid() { released(28, capWithStraw, 513, 169); }
