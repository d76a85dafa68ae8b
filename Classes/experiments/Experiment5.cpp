#include "experiments/Experiment5.h"

#include <string>

#include "engine/Audio.h"
#include "engine/Log.h"

#include "services/DesignSpace.h"
#include "services/GameState.h"
#include "kit/Playarea.h"

using namespace eng;

namespace {

const char* const kPickSound = "Exp_5_object pick.mp3";

// Off-screen, window units: where the indicator waits between drags.
const Vec2 kIndicatorAway(54564, 46546);

// Design points of phase 2: the bowl's place (where the cork floats and the
// needle is laid), the needle's place on the right, where the magnet starts.
const Vec2 kBowlPlace(355, 450);
const Vec2 kNeedlePlace(750, 450);
const Vec2 kMagnetStart(822, 514);

std::string tableButton(int i) { return "Exp5_TableButton_" + std::to_string(i) + ".png"; }
std::string tableButtonHeld(int i) { return "Exp5_TableButton_WS_" + std::to_string(i) + ".png"; }

using E = Experiment5;

// Phase 2: only the object of the current step can be taken.
const std::vector<PickRow<E>> kPicks = {
    {.step = E::kBowlReady, .touched = E::kBowl, .pick = &E::takeBowl},
    {.step = E::kCorkReady, .touched = E::kCork, .pick = &E::takeCork},
    {.step = E::kNeedleReady, .touched = E::kNeedle, .pick = &E::takeNeedle},
    {.step = E::kMagnetReady, .touched = E::kMagnet, .pick = &E::takeMagnet},
    {.step = E::kNeedleToCork, .touched = &E::needle, .pick = &E::takeNeedleToCork},
    {.step = E::kNeedleToCork + 1, .touched = &E::needle, .pick = &E::takeNeedleToCork},
};

// The held value of the counter is also the held key. Everything but the
// needle on its way to the right is lifted above the finger; the target is
// the indicator's box under the finger square.
const Follow kLifted{.up = 40, .withPickY = true};
const Follow kAtFinger{};
constexpr Drop kOnRing = Drop::FingerMeetsIndicator;
const std::vector<DragRow<E>> kDrags = {
    {.step = 2, .held = 2, .carried = E::kBowl, .follow = kLifted, .indicator = {355, 450}, .drop = kOnRing,
     .onDrop = &E::bowlDropped},
    {.step = 5, .held = 5, .carried = E::kCork, .follow = kLifted, .indicator = {355, 450}, .drop = kOnRing,
     .onDrop = &E::corkDropped},
    {.step = 8, .held = 8, .carried = E::kNeedle, .follow = kAtFinger, .indicator = {750, 450}, .drop = kOnRing,
     .onDrop = &E::needleDropped},
    {.step = 11, .held = 11, .carried = E::kMagnet, .follow = kLifted, .indicator = {822, 514}, .drop = kOnRing,
     .onDrop = &E::magnetDropped},
    {.step = 15, .held = 15, .carried = &E::needle, .follow = kLifted, .indicator = {355, 450}, .drop = kOnRing,
     .onDrop = &E::needleOnCorkDropped},
};

// Touch end: a dropped object settles, a held one goes back.
const std::vector<UndoRow<E>> kTouchEnds = {
    {.step = 3, .held = 3, .undo = &E::bowlPlaced},
    {.step = 2, .held = 2, .undo = &E::bowlBack},
    {.step = 6, .held = 6, .undo = &E::corkPlaced},
    {.step = 5, .held = 5, .undo = &E::corkBack},
    {.step = 9, .held = 9, .undo = &E::needlePlaced},
    {.step = 8, .held = 8, .undo = &E::needleBack},
    {.step = 12, .held = 12, .undo = &E::magnetPlaced},
    {.step = 11, .held = 11, .undo = &E::magnetBack},
    {.step = 16, .held = 16, .undo = &E::needleOnCork},
    {.step = 15, .held = 15, .undo = &E::needleBackToTheRight},
};

}  // namespace

Experiment5* Experiment5::create() { return createAutoreleased<Experiment5>(); }

Scene* Experiment5::scene() { return sceneWithLayer<Experiment5>(); }

bool Experiment5::init() {
    if (!Layer::init()) return false;

    // The squeeze comes first here; it also switches the Back key on.
    startViewScaling();
    sendPageHit(5);
    setKeypadEnabled(true);
    useTouchCallback(&Experiment5::touchEnable);
    touchOffFor(4.0f);
    scheduleOnce(&Experiment5::sound, 2.0f);
    stepCounter = kWaitBowl;

    panelPhase.first = 1;
    panelPhase.last = 4;
    panelPhase.pickSound = kPickSound;
    panelPhase.missPark = kIndicatorAway;
    parkOnDrop = kIndicatorAway;
    dragZ = 100;
    addToolPanel(play5, 5);
    addBackground();
    addPanelTools("Exp5_PanelButton_%d.png", 4);
    offerFirstTools(4);
    highlightAndArm(kBowl);

    addTableCopies("Exp5_TableButton_%d.png", {Vec2(850, 200), Vec2(600, 169), Vec2(400, 155), Vec2(220, 170)});
    addDropIndicator(4);

    // Invisible at scale 0 until each comes into play.
    bowl = addSprite("Exp5_bowl.png", kBowlPlace, 0, 0, true);
    cork = addSprite("Exp5_cork.png", kBowlPlace, 1, 0, true);
    needle = addSprite("Exp5_nidle.png", kNeedlePlace, 1, 0, true);
    compass = addSprite("Exp5_compass.png", Vec2(1500, 442), 1, 1, true);
    compass->setScale(designScale());
    compassNeedle = Sprite::create("Exp5_compass nidle.png");
    compassNeedle->setPosition(Vec2(188, 183));  // the compass's own, unscaled units
    compassNeedle->setRotation(-45);
    compass->addChild(compassNeedle, 1);

    std::vector<std::string> frames;
    for (int k = 0; k <= 65; ++k) frames.push_back("Exp_5_Bowl_" + std::to_string(k) + ".png");
    ripple = RepeatForever::create(Animate::create(FrameAnimation::create(frames, 0.1f)));
    return true;
}

// ---- narration and the timed callbacks ------------------------------------------------

void Experiment5::sound(float) {
    stopNarration();
    switch (stepCounter) {
        case kWaitBowl: narrate("Exp_5_take a bowl filled with water.mp3"); break;
        case kBowlReady: narrate("Exp_5_take the bowl and put the cork in the water .mp3"); break;
        // Restarted at every stroke of the magnet.
        case kRubbing: narrate("Exp_5_magnet rub on niddle.mp3"); break;
        case kCompass: narrate("Exp_5_you'll observe that the needle turns in to north direction .mp3"); break;
        default: break;
    }
}

void Experiment5::touchEnable(float) {
    if (stepCounter == kCompass) {
        stepCounter = kDone;
        narrate("Exp_5_you can try the experiment severel times .mp3");
    }
    setTouchEnabled(true);
}

void Experiment5::niddleMove(float) {
    narrate("Exp_5_now plave the needle on the cork .mp3");
    tableCopy(kMagnet)->runAction(MoveTo::create(1.0f, designPoint(2000, 1)));
    setTouchEnabled(true);
    stepCounter = kNeedleToCork;
    pulseNeedle();
}

void Experiment5::pulseNeedle() {
    const float ds = designScale();
    needle->runAction(RepeatForever::create(
        Sequence::create({ScaleTo::create(0.3f, 0.9f * ds), ScaleTo::create(0.3f, ds)})));
}

// ---- touch --------------------------------------------------------------------------------

int Experiment5::heldKey() const {
    switch (stepCounter) {
        case 2: case 3: case 5: case 6: case 8: case 9: case 11: case 12: case 15: case 16: return stepCounter;
        default: return heldTool;
    }
}

// Phase 1 runs while the counter is 0 or below.
void Experiment5::touchesBegan(const TouchSet& touches) {
    takeTouch(touches);
    if (stepCounter <= kWaitMagnet) panelPhaseBegan();
    else pickByRows(*this, kPicks);
}

void Experiment5::touchesMoved(const TouchSet& touches) {
    takeTouch(touches);
    if (stepCounter <= kWaitMagnet) panelPhaseMoved();
    else dragByRows(*this, kDrags);
}

void Experiment5::touchesEnded(const TouchSet& touches) {
    const Vec2 p = takeTouch(touches);
    panel->ShowPanel();
    log("%1f*POSX,%1f*POSY", p.x, p.y);
    log("Which_Tool_Used : %d", heldTool);
    if (stepCounter <= kWaitMagnet) panelPhaseEnded();
    else undoByRows(*this, kTouchEnds);
    heldTool = 0;
}

// ---- phase 1: setting the table ------------------------------------------------------------

void Experiment5::toolLanded(int tool) {
    panel->ShowPanel();
    // The counter as well as the tool: each narration plays once.
    if (tool == kBowl && stepCounter == kWaitBowl) {
        stepCounter = kWaitCork;
        narrate("Exp_5_take a cork .mp3");
    } else if (tool == kCork && stepCounter == kWaitCork) {
        stepCounter = kWaitNeedle;
        narrate("Exp_5_take a needle .mp3");
    } else if (tool == kNeedle && stepCounter == kWaitNeedle) {
        narrate("Exp_5_take a piece of magnet .mp3");
        stepCounter = kWaitMagnet;
    }
    Sprite* copy = tableCopy(tool);
    copy->setOpacity(150);
    copy->setVisible(true);
    parkIndicator(kIndicatorAway);
    dropPanelTool(0.2f);  // hides the tool, slides its slot in, clears the drag
    burstAt(copy->getPosition());

    if (tool < kMagnet) {
        highlightAndArm(tool + 1);
    } else if (stepCounter == kWaitMagnet) {
        stepCounter = kBowlReady;
        panel->ScaleEffects(2.5f, tableCopy(kBowl));
        scheduleOnce(&Experiment5::sound, 0.5f);
        touchOffFor(3.0f);
    }
    heldTool = 0;
    panel->ShowPanel();
}

// ---- phase 2: picks -----------------------------------------------------------------------

void Experiment5::take(int tool, int heldStep) {
    tableCopy(tool)->setTexture(tableButtonHeld(tool));
    stepCounter = heldStep;
}

void Experiment5::takeBowl() { take(kBowl, 2); }
void Experiment5::takeCork() { take(kCork, 5); }
void Experiment5::takeNeedle() { take(kNeedle, 8); }
void Experiment5::takeMagnet() { take(kMagnet, 11); }
void Experiment5::takeNeedleToCork() { stepCounter = 15; }

// ---- phase 2: drops during the move ----------------------------------------------------------

// The indicator is already parked by the common drop.
void Experiment5::dropAt(Node* held, const Vec2& designPt) {
    held->setPosition(designPoint(designPt.x, designPt.y));
    burstAt(held->getPosition());
}

// Step 5: the bowl on its place on the left.
void Experiment5::bowlDropped() {
    dropAt(tableCopy(kBowl), kBowlPlace);
    tableCopy(kCork)->setOpacity(255);
    stepCounter = 3;
}

// Step 6: the cork into the bowl.
void Experiment5::corkDropped() {
    dropAt(tableCopy(kCork), kBowlPlace);
    tableCopy(kNeedle)->setOpacity(255);
    stepCounter = 6;
}

// Step 7: the needle to its place on the right, exactly under the finger.
void Experiment5::needleDropped() {
    dropAt(tableCopy(kNeedle), kNeedlePlace);
    stepCounter = 9;
}

// Step 8: the magnet on the needle.
void Experiment5::magnetDropped() {
    dropAt(tableCopy(kMagnet), kMagnetStart);
    stepCounter = 12;
}

// Step 9: the needle onto the cork.
void Experiment5::needleOnCorkDropped() {
    dropAt(needle, kBowlPlace);
    needle->setScale(designScale());
    stepCounter = 16;
}

// ---- phase 2: touch ends ----------------------------------------------------------------------

// The copy's old pulse is stopped before the new one: a tap that never
// moved would otherwise leave one more pulse running on it each time.
void Experiment5::backToTable(int tool, const Vec2& designPt, float pulseDelay) {
    Sprite* copy = tableCopy(tool);
    copy->setTexture(tableButton(tool));
    reorderChild(copy, 0);
    copy->setPosition(designPoint(designPt.x, designPt.y));
    stepCounter = stepCounter - 1;
    parkIndicator(kIndicatorAway);
    copy->stopAllActions();
    if (pulseDelay > 0) panel->ScaleEffects(pulseDelay, copy);
    else panel->ScaleEffects(copy);
}

Sprite* Experiment5::settleCopy(int tool) {
    Sprite* copy = tableCopy(tool);
    reorderChild(copy, 0);
    copy->stopAllActions();
    return copy;
}

void Experiment5::bowlPlaced() {
    Sprite* copy = settleCopy(kBowl);
    stepCounter = kCorkReady;
    bowl->setScale(designScale());
    copy->setScale(designScale());
    copy->runAction(ripple.get());
    panel->ScaleEffects(tableCopy(kCork));
}

void Experiment5::bowlBack() { backToTable(kBowl, Vec2(850, 200), 0); }

void Experiment5::corkPlaced() {
    touchOffFor(2.0f);
    // The plop and the next narration together.
    AudioEngine::get()->playEffect("Exp_5_cork place in water.mp3");
    narrate("Exp_5_now take the needle and the magnet .mp3");
    settleCopy(kCork)->setScale(0);  // the scene's own picture takes over
    stepCounter = kNeedleReady;
    cork->setScale(designScale());
    panel->ScaleEffects(tableCopy(kNeedle));
}

void Experiment5::corkBack() { backToTable(kCork, Vec2(600, 169), 0); }

void Experiment5::needlePlaced() {
    narrate("Exp_5_rub the magnet on the needle for sometime .mp3");
    touchOffFor(3.0f);
    settleCopy(kNeedle)->setScale(0);  // the scene's own picture takes over
    stepCounter = kMagnetReady;
    needle->setScale(designScale());
    panel->ScaleEffects(2.5f, tableCopy(kMagnet));
}

// The only undo whose pulse waits.
void Experiment5::needleBack() { backToTable(kNeedle, Vec2(400, 155), 0.5f); }

// The magnet rubs the needle five times by itself, in one direction only:
// along it to the left, then lifted back over it.
void Experiment5::magnetPlaced() {
    narrate("Exp_5_rub it only in 1 direction .mp3");
    touchOffFor(5.5f);
    scheduleOnce(&Experiment5::sound, 3.0f);
    Sprite* magnet = tableCopy(kMagnet);
    reorderChild(magnet, 2);
    stepCounter = kRubbing;
    magnet->setPosition(designPoint(kMagnetStart.x, kMagnetStart.y));
    magnet->stopAllActions();
    // Its pulse stopped it part-way small when it was taken; it rubs at its
    // full size, its edge on the needle.
    windowStretch(magnet);
    Action* stroke = Sequence::create({MoveTo::create(0.1f, designPoint(837, 480)),
                                       Call::create([this] { sound(); }),
                                       MoveTo::create(0.5f, designPoint(633, 480)),
                                       MoveTo::create(0.1f, designPoint(633, 550)),
                                       MoveTo::create(0.3f, designPoint(837, 550))});
    magnet->runAction(Sequence::create({Delay::create(3.0f), Repeat::create(stroke, 5)}));
    scheduleOnce(&Experiment5::niddleMove, 8.0f);
}

void Experiment5::magnetBack() { backToTable(kMagnet, Vec2(220, 170), 0); }

// The compass slides in; needle and cork turn slowly until the needle
// points where the compass needle points.
void Experiment5::needleOnCork() {
    scheduleOnce(&Experiment5::sound, 3.0f);
    touchOffFor(13.0f);
    reorderChild(needle, 1);
    stepCounter = kCompass;
    needle->stopAllActions();
    compass->runAction(Sequence::create({Delay::create(1.0f), MoveTo::create(0.3f, designPoint(780, 442))}));
    for (Sprite* turning : {needle, cork})
        turning->runAction(Sequence::create({Delay::create(2.0f), RotateTo::create(12.0f, 90)}));
    compassNeedle->runAction(Sequence::create({Delay::create(2.0f), RotateTo::create(3.0f, 0)}));
    celebrate(14.0f, 500);
    completeTouchOff = true;
    scheduleOnce(&ExperimentBase::LevelComplete, 16.0f);
}

void Experiment5::needleBackToTheRight() {
    reorderChild(needle, 0);
    stepCounter = kNeedleToCork;
    needle->setPosition(designPoint(kNeedlePlace.x, kNeedlePlace.y));
    parkIndicator(kIndicatorAway);
    needle->stopAllActions();
    pulseNeedle();
}
