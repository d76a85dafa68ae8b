/*
 * Plays a clay experiment in two phases: panel tools are dragged onto the table, then the table
 * sprites fill a bowl, sink a lump, lift it out with tongs and float a boat. Touch begin, move and
 * end go either to the panel handlers or to the pick, drag and undo tables, and `heldTool` tells
 * which. A drop starts an animation whose last callback offers the next object. The order of steps
 * rests on opacity, since a table object can be picked at exactly 255, and on small counters such
 * as `lumpState` and `tongsStage` that the callbacks and undos read.
 */
#include "experiments/Experiment8.h"

#include <string>

#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Log.h"

#include "services/DesignSpace.h"
#include "services/GameState.h"
#include "kit/Playarea.h"

using namespace eng;

namespace {

const char* const kSparkle = "SFX_sparcle tap.mp3";
const char* const kTongsClosed = "Exp8_plucker close.png";
const char* const kTongsGripping = "Exp8_plucker open with mask.png";

// Off-screen points, window units.
const Vec2 kIndicatorAway(54564, 46546);
const Vec2 kCopyUsed(45465, 56532);
const Vec2 kCopyCarried(646546, 45653620);  // a table sprite while its free twin is dragged

// Points in the bowl front's own space.
const Vec2 kLumpAtTheTop(201, 266);
// Sinking moves the lump from y 266 to y 89 in the bowl's space, 177 units down.
const Vec2 kLumpAtTheBottom(201, 89);
const Vec2 kTongsAbove(218, 315);
const Vec2 kTongsHeldLump(55, 58);  // in the outside tongs' space

// Window size over the 1024 x 768 design size, per axis: a 2048 x 1536 window gives (2, 2). The
// axes may differ, so a sprite scaled by it can be stretched.
Vec2 stretch() { return Vec2(winW() / 1024.0f, winH() / 768.0f); }

void sparkle() { AudioEngine::get()->playEffect(kSparkle); }

// A child of `parent` at a point of its own space, scale 1.
Sprite* addLocal(const std::string& file, Node* parent, const Vec2& local, int z, bool visible) {
    Sprite* s = Sprite::create(file);
    s->setPosition(local);
    s->setVisible(visible);
    parent->addChild(s, z);
    return s;
}

using E = Experiment8;

// Each test runs in turn at touch begin and a later match overrides an
// earlier one: tried here from the last, the first that matches decides.
const std::vector<PickRow<E>> kPicks = {
    {.step = kAnyStep, .touched = E::kBoat, .held = E::kHeldBoat, .pick = &E::takeBoat, .when = &E::armed},
    {.step = kAnyStep, .touched = &E::tongs, .held = E::kHeldTongs, .when = &E::armed},
    {.step = kAnyStep, .touched = E::kLump, .held = E::kHeldLump, .pick = &E::takeLump, .when = &E::armed},
    {.step = kAnyStep, .touched = E::kJug, .held = E::kHeldJug, .pick = &E::takeJug, .when = &E::armed},
    {.step = kAnyStep, .touched = E::kBowl, .held = E::kHeldBowl, .pick = &E::takeBowl, .when = &E::armed},
};

// The bowl and the jug: a 30 x 30 finger square on a sprite's box; the
// lump, the tongs and the boat: a 60 x 60 one on a fixed 30 x 30 square.
const Follow kLifted{.up = 40, .withPickY = true};
// The tongs have two rows under one held id, and `when` picks between dipping them in the bowl and
// letting the lump go. Marker and target are separate values: the lump's marker is at (535, 480)
// but its target at (535, 518), so moving one leaves the other behind.
const std::vector<DragRow<E>> kDrags = {
    {.step = kAnyStep, .held = E::kHeldBowl, .carried = E::kBowl, .follow = kLifted, .indicator = {534, 441},
     .drop = Drop::FingerMeetsBox, .onDrop = &E::bowlInTheMiddle, .dropBox = &E::bowlBack},
    {.step = kAnyStep, .held = E::kHeldJug, .carried = E::kJug, .follow = kLifted, .indicator = {760, 465},
     .drop = Drop::FingerMeetsBox, .onDrop = &E::jugOverTheBowl, .dropBox = &E::jugOverBowl},
    {.step = kAnyStep, .held = E::kHeldLump, .carried = &E::freeLump, .follow = kLifted, .indicator = {535, 480},
     .drop = Drop::FingerMeetsSquare, .onDrop = &E::lumpIntoTheWater, .target = {535, 518}, .fingerSide = 60,
     .targetSide = 30},
    {.step = kAnyStep, .held = E::kHeldTongs, .carried = &E::tongs, .follow = kLifted, .indicator = {542, 593},
     .drop = Drop::FingerMeetsSquare, .onDrop = &E::tongsIntoTheBowl, .target = {542, 593}, .fingerSide = 60,
     .targetSide = 30, .when = &E::tongsUnused},
    {.step = kAnyStep, .held = E::kHeldTongs, .carried = &E::tongs, .follow = kLifted, .indicator = {866, 545},
     .drop = Drop::FingerMeetsSquare, .onDrop = &E::tongsLetGo, .target = {903, 570}, .fingerSide = 60,
     .targetSide = 30, .when = &E::tongsHoldTheLump},
    {.step = kAnyStep, .held = E::kHeldBoat, .carried = &E::freeBoat, .follow = kLifted, .indicator = {535, 480},
     .drop = Drop::FingerMeetsSquare, .onDrop = &E::boatOnTheWater, .target = {528, 452}, .fingerSide = 60,
     .targetSide = 30},
};

// One row per held id. The tongs need a single row although they have two drags, because
// `returnTongs` branches on `tongsStage` itself.
const std::vector<UndoRow<E>> kUndos = {
    {.step = kAnyStep, .held = E::kHeldBowl, .undo = &E::returnBowl},
    {.step = kAnyStep, .held = E::kHeldJug, .undo = &E::returnJug},
    {.step = kAnyStep, .held = E::kHeldLump, .undo = &E::returnLump},
    {.step = kAnyStep, .held = E::kHeldTongs, .undo = &E::returnTongs},
    {.step = kAnyStep, .held = E::kHeldBoat, .undo = &E::returnBoat},
};

// While a picked object is dragged: what stops pulsing, what follows the
// finger (to z 100), and whether the table sprite goes away meanwhile.
struct Carry {
    // These differ for the lump and the boat: the table copy pulses while a free twin follows the
    // finger. For the others both name the same sprite.
    Thing<E> pulsing, dragged;
    bool awayWhileCarried;
};
// Indexed by `pickedObject()`, so the order must stay bowl, jug, lump, tongs, boat. Entry 0 stands
// for nothing picked, and `touchesMoved` does not call `carryPicked` in that case.
const Carry kCarry[] = {
    {},
    {.pulsing = E::kBowl, .dragged = E::kBowl, .awayWhileCarried = false},
    {.pulsing = E::kJug, .dragged = E::kJug, .awayWhileCarried = false},
    {.pulsing = E::kLump, .dragged = &E::freeLump, .awayWhileCarried = true},
    {.pulsing = &E::tongs, .dragged = &E::tongs, .awayWhileCarried = false},
    {.pulsing = E::kBoat, .dragged = &E::freeBoat, .awayWhileCarried = true},
};

}  // namespace

Experiment8* Experiment8::create() { return createAutoreleased<Experiment8>(); }

Scene* Experiment8::scene() { return sceneWithLayer<Experiment8>(); }

// Builds the whole scene up front; later steps show, move and park these sprites instead of
// creating them. `bowlFront` must exist before its children and water levels, and `tongs` before
// `heldLump`.
bool Experiment8::init() {
    if (!Layer::init()) return false;

    startViewScaling();
    sendPageHit(8);
    setKeypadEnabled(true);
    setTouchEnabled(true);
    useTouchCallback(&Experiment8::SetTouchOn);
    scheduleOnce(&Experiment8::Start_Sound, 1.7f);

    // The panel has no tools in slots 5 and 6: the slots tried end at 4.
    panelPhase.first = 1;
    panelPhase.last = 4;
    panelPhase.pickSound = "object pick.mp3";
    panelPhase.missPark = kIndicatorAway;
    addToolPanel(play8, 5);
    addBackground();
    addPanelTools("Exp8_PanelButton_%d.png", 4);
    offerFirstTools(4);
    highlightAndArm(1);

    // `returnCopy`, `returnLump` and `returnBoat` repeat the first four points when they put a
    // sprite back, so a change here has to be made there too.
    addTableCopies("Exp8_TableButton_%d.png", {Vec2(881, 181), Vec2(635, 209), Vec2(415, 176), Vec2(243, 176),
                                               Vec2(421, 131), Vec2(228, 134)});
    // Looks almost solid, yet fails the test for exactly 255 in `armed`, so no copy can be picked
    // until its pulse starts.
    for (int i = 1; i <= 6; ++i) tableCopy(i)->setOpacity(250);

    // The bowl is split into back and front so that its contents can be drawn between them. Lump,
    // boat, tongs and water are children of `bowlFront` at negative z, and their points are in its
    // own space, not design points.
    bowlBack = addSprite("Exp8_bowl-back.png", Vec2(532, 377), 0);
    freeBoat = addSprite("Exp8_clay-boat.png", Vec2(564654, 4653555), 0, 1, true);
    freeLump = addSprite("Exp8_Expclay-lump.png", Vec2(5324561, 37745), 0, 1, true);
    bowlFront = addSprite("Exp8_bowl-front.png", Vec2(532, 377), 0);
    jugOverBowl = addSprite("Exp8_Jug_1.png", Vec2(810, 525), 0);
    waterTopUp = addWaterLevel("Exp8_water-top-up.png", Vec2(198, 24), -1);
    sunkenLump = addLocal("Exp8_Expclay-lump.png", bowlFront, kLumpAtTheTop, -1, false);
    floatingBoat = addLocal("Exp8_clay-boat.png", bowlFront, Vec2(128, 212), -1, false);
    tongsInBowl = addLocal(kTongsClosed, bowlFront, kTongsAbove, -1, false);
    // Must not start at 255: `touchSpace` takes that value on this sprite as the sign that the
    // tongs are at work in the bowl.
    tongsInBowl->setOpacity(150);
    tongs = addSprite(kTongsClosed, Vec2(211, 404), 100);
    tongs->setOpacity(150);
    heldLump = addLocal("Exp8_Expclay-lump.png", tongs, kTongsHeldLump, -1, false);
    waterFill = addWaterLevel("Exp8_water-fill.png", Vec2(198, 32), -2);
    waterTopDown = addWaterLevel("Exp8_water-top-down.png", Vec2(198, 32), -1);
    stream = addSprite("Exp8_Woter.png", Vec2(685, 545), 0, 1, true);
    // Scale 0 hides the stream until the pour. With the anchor at the top right corner, that
    // corner stays at the jug while the water grows down and to the left.
    stream->setScale(0);
    stream->setAnchorPoint(Vec2(1, 1));

    // Kept in a member because the frames are played much later, when the jug is dropped over the
    // bowl.
    pouring = FrameAnimation::create(
        {"Exp8_Jug_2.png", "Exp8_Jug_3.png", "Exp8_Jug_4.png", "Exp8_Jug_5.png", "Exp8_Jug_6.png"}, 1.2f);
    addDropIndicator(4);
    return true;
}

// A bar that fills from the bottom, in the bowl front's space, not yet seen.
ProgressBar* Experiment8::addWaterLevel(const std::string& file, const Vec2& local, int z) {
    ProgressBar* bar = ProgressBar::create(file);
    bar->setMidpoint(Vec2(0, 0));
    // Change along y alone keeps the bar at full width while its height grows from the midpoint at
    // the bottom.
    bar->setBarChangeRate(Vec2(0, 1));
    bar->setAnchorPoint(Vec2(0.5f, 0.1f));
    bar->setPosition(local);
    bar->setOpacity(0);
    bowlFront->addChild(bar, z);
    return bar;
}

// ---- the timed callbacks ---------------------------------------------------------------

void Experiment8::SetTouchOn(float) { setTouchEnabled(true); }

// Scheduled by `init` as the first instruction. `boatOnTheWater` also calls it, with
// `boatFloating` already set, and then it stays silent.
void Experiment8::Start_Sound(float) {
    if (!boatFloating) narrate("take the glass bowl.mp3");
}

// The stream grows for 2 s and holds for 4 s, which matches the 6 s the water levels take to fill.
// Change one duration and the other must follow, or the jug leaves before the bowl is full.
void Experiment8::Woter_Animation(float) {
    scheduleOnce(&Experiment8::Woter_Sound_Start, 0.5f);
    const Vec2 s = stretch();
    stream->runAction(Sequence::create({ScaleTo::create(2.0f, 0.9f * s.x, 0.9f * s.y), Delay::create(4.0f),
                                        MoveTo::create(0, Vec2(4566514, 546545)),
                                        Call::create([this] { Bottale_Change(); })}));
    for (ProgressBar* level : {waterTopUp, waterFill, waterTopDown}) {
        level->setVisible(true);
        level->setOpacity(255);
        level->runAction(ProgressFromTo::create(6.0f, level->getPercentage(), 100));
    }
}

// The sound loops, so its id is kept for `Bottale_Change` to stop it. The 0.5 s delay before this
// call must stay shorter than the 6 s pour, or the stop would come before the start.
void Experiment8::Woter_Sound_Start(float) { pourSoundId = AudioEngine::get()->playEffect("water pour in bowl.mp3", true); }

// The jug is empty: the lump is next.
void Experiment8::Bottale_Change(float) {
    AudioEngine::get()->stopEffect(pourSoundId);
    narrate("now put some clay lump in the water .mp3", sceneNarrationId);
    park(jugOverBowl, Vec2(546464, 5646654));
    // This lights the plate; the lump itself becomes pickable through its pulse. Touch is off for
    // the same 2 s that the pulse is delayed.
    tableCopy(kLumpPlate)->setOpacity(255);
    touchOffFor(2.0f);
    panel->ScaleEffects(2.0f, tableCopy(kLump));
    burstAt(designPoint(535, 369));
    sparkle();
}

void Experiment8::Midal_Sound(float) { narrate("you'll observe that it sinks .mp3", sceneNarrationId); }

// Called when the lump has sunk (the tongs are offered) and again when the
// tongs have let it fall (the boat is offered).
void Experiment8::Plucker_Display(float) {
    // `lumpState` moves from 1 to 2 here, so the second call falls through to the other branch,
    // where `tongsStage` is 2 by then.
    if (lumpState == 1) {
        narrate("with the help of tongs bring the clay lumps out .mp3", sceneNarrationId);
        tongs->setVisible(true);
        lumpState = 2;
        // Ends the block that `lumpIntoTheWater` began. Touch is off for 1 s of sinking, 2.2 s of
        // waiting and these 2.5 s, 5.7 s in all.
        scheduleOnce(&Experiment8::SetTouchOn, 2.5f);
        panel->ScaleEffects(2.5f, tongs);
    } else if (tongsStage == 2) {
        touchOffFor(2.0f);
        tongs->setVisible(false);
        park(tongs, Vec2(156564, 6514651));
        // Below 255 the tongs can no longer be picked, which leaves the boat as the next object.
        tongs->setOpacity(150);
        tableCopy(kBoatPlate)->setOpacity(255);
        panel->ScaleEffects(2.0f, tableCopy(kBoat));
        narrate("now place the clay boat in the water .mp3", sceneNarrationId);
    }
}

void Experiment8::Plucker_Move(float) { tongsInBowl->setTexture(kTongsGripping); }

// The tongs reach the lump: they go behind it and lift it to the rim.
void Experiment8::Plucker_under(float) {
    // Both were created at z -1; the lump has to be in front for the tongs to look closed around
    // its far side.
    bowlFront->reorderChild(tongsInBowl, -2);
    bowlFront->reorderChild(sunkenLump, -1);
    // 250 instead of 255 is deliberate in effect: it looks the same, but `touchSpace` goes back to
    // the layer's own space.
    tongsInBowl->setOpacity(250);
    tongsInBowl->runAction(
        Sequence::create({MoveTo::create(0.5f, kTongsAbove), Call::create([this] { Plucker_Change(); })}));
    // Takes the same 0.5 s as the tongs' move, so both reach the rim together before
    // `Plucker_Change` swaps them out.
    sunkenLump->runAction(MoveTo::create(0.5f, Vec2(203, 300)));
    narrate("pick out.mp3", sceneNarrationId);
}

// Out of the bowl: the outside tongs take over, holding the lump.
void Experiment8::Plucker_Change(float) {
    park(tongsInBowl, Vec2(5645, 564651));
    park(sunkenLump, Vec2(5645, 564651));
    tongs->setTexture(kTongsGripping);
    // The same point that `returnTongs` uses at stage 1, so tongs let go too early come back here.
    tongs->setPosition(designPoint(557, 575));
    tongs->setVisible(true);
    heldLump->setPosition(kTongsHeldLump);
    heldLump->setVisible(true);
    // Arms the tongs again, for their second drag, which carries the lump away from the bowl.
    panel->ScaleEffects(tongs);
}

// Called 14 s after the boat is dropped, so `LevelComplete` runs at about 16 s, while the boat is
// still drifting.
void Experiment8::view_Complete(float) {
    celebrate(1.0f);
    scheduleOnce(&ExperimentBase::LevelComplete, 2.0f);
}

// ---- touch ---------------------------------------------------------------------------------

const Node* Experiment8::touchSpace() const {
    // Holds from `tongsIntoTheBowl` until `Plucker_under` lowers the opacity, about 1 s. The null
    // tests cover a call made before `init` has built the two sprites.
    if (tongsInBowl && bowlFront && tongsInBowl->getOpacity() == 255) return bowlFront;
    return this;
}

void Experiment8::touchesBegan(const TouchSet& touches) {
    takeTouch(touches);
    // A touch the panel accepts ends here, so one touch cannot take both a panel tool and a table
    // object.
    if (panelPhaseBegan()) {
        stopNarration();
        return;
    }
    pickByRows(*this, kPicks);
}

void Experiment8::touchesMoved(const TouchSet& touches) {
    const Vec2 p = takeTouch(touches);
    log("%1f*POSX,%1f*POSY", p.x, p.y);
    // `heldTool` has two ranges: 1 up to below `kPicked` is a panel tool, 0 is nothing, and the
    // rest are picked table objects, which go on to the row tables.
    if (heldTool > 0 && heldTool < kPicked) {
        panelPhaseMoved();
        return;
    }
    // Comes before the drag rows so that a drop in this same move has the last word: `settleCopy`
    // sets z 4, which `carryPicked` would raise to 100 again.
    if (pickedObject()) carryPicked();
    dragByRows(*this, kDrags);
}

void Experiment8::touchesEnded(const TouchSet& touches) {
    const Vec2 p = takeTouch(touches);
    log("%1f*POSX,%1f*POSY", p.x, p.y);
    if (heldTool > 0 && heldTool < kPicked) panelPhaseEnded();
    else undoByRows(*this, kUndos);
    panel->ShowPanel();
    if (isOpenConclusion) panel->HidePanel();
    // Cleared last, because the choice between panel and undo above still reads it.
    heldTool = 0;
}

void Experiment8::carryPicked() {
    const Carry& c = kCarry[pickedObject()];
    Node* pulsing = c.pulsing.of(*this);
    // Repeated on every move of a picked object. The running pulse has to end, or it would go on
    // scaling the sprite during the drag.
    pulsing->stopAllActions();
    reorderChild(c.dragged.of(*this), 100);
    if (c.awayWhileCarried) park(pulsing, kCopyCarried);
}

// ---- phase 1: setting the table ------------------------------------------------------------

void Experiment8::toolLanded(int tool) {
    panel->ShowPanel();
    // Indexed by the tool that has just landed, while the text asks for the one after it: entry 1,
    // the bowl, asks for the jug. Entry 4 is empty because the boat's branch below narrates for
    // itself.
    static const struct { const char* next; float touchOff; } kNext[] = {
        {},
        {.next = "take some water in the jug.mp3", .touchOff = 1.3f},
        {.next = "take some clay lump .mp3", .touchOff = 1.3f},
        {.next = "take a boat made out of clay .mp3", .touchOff = 1.7f},
        {},
    };
    if (kNext[tool].next) {
        touchOffFor(kNext[tool].touchOff);
        narrate(kNext[tool].next);
    }

    Sprite* copy = tableCopy(tool);
    copy->setVisible(true);
    // Dimmed and not pickable: the copy marks what is already on the table until phase 2 arms it.
    copy->setOpacity(150);
    parkIndicator(kIndicatorAway);
    dropPanelTool(0.2f);  // hides the tool, slides its slot in
    burstAt(copy->getPosition());
    sparkle();

    // The last tool ends phase 1. Instead of arming another panel slot, it offers the bowl on the
    // table after 1 s.
    if (tool == kBoat) {
        tableCopy(kBoatPlate)->setVisible(true);
        tableCopy(kBoatPlate)->setOpacity(150);
        touchOffFor(1.0f);
        narrate("take an empty glass bowl .mp3", sceneNarrationId);
        panel->ScaleEffects(1.0f, tableCopy(kBowl));
        return;
    }
    if (tool == kLump) {
        tableCopy(kLumpPlate)->setVisible(true);
        tableCopy(kLumpPlate)->setOpacity(150);
    }
    // Opens the panel slots one at a time: landing tool 1 arms tool 2. The boat has returned
    // above, so no slot past 4 is asked for.
    highlightAndArm(tool + 1);
}

// ---- phase 2: the picks ---------------------------------------------------------------------

// Only a sprite something has armed (its pulse sets 255) can be taken.
bool Experiment8::armed(Node* touched) const { return touched->getOpacity() == 255; }

// Swaps in the picture used while carrying, for index 1 "Exp8_TableButton_WS_1.png"; `returnCopy`
// restores the plain one. The instruction still playing is cut off, as the user has already acted
// on it.
void Experiment8::takeCopy(int i) {
    tableCopy(i)->setTexture("Exp8_TableButton_WS_" + std::to_string(i) + ".png");
    AudioEngine::get()->stopEffect(sceneNarrationId);
}

void Experiment8::takeBowl() { takeCopy(kBowl); }

void Experiment8::takeJug() { takeCopy(kJug); }

void Experiment8::takeLump() {
    // The plate goes while its lump is carried; `returnLump` shows it again.
    tableCopy(kLumpPlate)->setVisible(false);
    AudioEngine::get()->stopEffect(sceneNarrationId);
}

void Experiment8::takeBoat() {
    tableCopy(kBoatPlate)->setVisible(false);
    AudioEngine::get()->stopEffect(sceneNarrationId);
}

// ---- phase 2: the steps ---------------------------------------------------------------------

// A table sprite whose thing now stands in the scene.
void Experiment8::settleCopy(int i) {
    Sprite* copy = tableCopy(i);
    park(copy, kCopyUsed);
    // Takes away the 255 that made the copy pickable, so a used bowl or jug cannot be picked
    // twice. The z goes back from the 100 set while carrying.
    copy->setOpacity(150);
    reorderChild(copy, 4);
}

// The empty bowl stands in the middle.
void Experiment8::bowlInTheMiddle() {
    parkIndicator(kIndicatorAway);
    // Tells `returnBowl` not to start the pulse again, which would arm a bowl that is already in
    // use.
    bowlPlaced = 1;
    bowlBack->setVisible(true);
    bowlFront->setVisible(true);
    settleCopy(kBowl);
    narrate("pour some water in it .mp3", sceneNarrationId);
    burstAt(designPoint(535, 369));
    sparkle();
    touchOffFor(1.0f);
    panel->ScaleEffects(1.0f, tableCopy(kJug));
}

// The jug over the bowl tips and pours; the water rises.
void Experiment8::jugOverTheBowl() {
    parkIndicator(kIndicatorAway);
    jugPlaced = 1;
    jugOverBowl->setVisible(true);
    settleCopy(kJug);
    // After 1 s the tipping frames and the water start together. With the 6 s pour, the lump is
    // offered about 7 s after the drop.
    jugOverBowl->runAction(Sequence::create(
        {Delay::create(1.0f),
         Spawn::create({Call::create([this] { Woter_Animation(); }), Animate::create(pouring.get())})}));
    burstAt(designPoint(775, 330));
    sparkle();
}

// The lump drops into the water and sinks to the bottom.
void Experiment8::lumpIntoTheWater() {
    // No timer is set here: touch stays off until `Plucker_Display`, the last step of the sequence
    // below, schedules its return. Removing that call would leave the scene without touch.
    setTouchEnabled(false);
    narrate("clay lump splash.mp3", sceneNarrationId);
    sunkenLump->setVisible(true);
    park(freeLump, kIndicatorAway);
    parkIndicator(kIndicatorAway);
    // From here `returnLump` no longer pulses the table copy, and the first branch of
    // `Plucker_Display` can run.
    lumpState = 1;
    sunkenLump->runAction(Sequence::create({MoveTo::create(1.0f, kLumpAtTheBottom),
                                            Call::create([this] { Midal_Sound(); }), Delay::create(2.2f),
                                            Call::create([this] { Plucker_Display(); })}));
}

// The tongs go down into the bowl, opening on the way.
void Experiment8::tongsIntoTheBowl() {
    tongsInBowl->setOpacity(255);
    tongsInBowl->setVisible(true);
    tongsInBowl->setPosition(kTongsAbove);
    // The descent is cut in two halves of 0.5 s, to y 230 and then y 130, so that the picture can
    // change midway. Only at the bottom does `Plucker_under` put the tongs behind the lump.
    tongsInBowl->runAction(Sequence::create(
        {MoveTo::create(0.5f, Vec2(218, 230)),
         Spawn::create({Call::create([this] { Plucker_Move(); }), MoveTo::create(0.5f, Vec2(218, 130))}),
         Call::create([this] { Plucker_under(); })}));
    parkIndicator(Vec2(45654, 456212));
    tongs->setVisible(false);
    tongsStage = 1;
}

// Away from the bowl the tongs open and the lump falls out of sight.
void Experiment8::tongsLetGo() {
    parkIndicator(Vec2(866000, 545000));
    tongs->setTexture("Exp8_plucker open.png");
    // `tongsInBowl` is already parked and serves as a timer here. On `tongs` the wait could be
    // lost, since `carryPicked` stops all their actions on each move.
    tongsInBowl->runAction(
        Sequence::create({Delay::create(0.5f), Call::create([this] { Plucker_Display(); })}));
    // The fall is relative to where the lump hangs: from (55, 58) it ends at (55, -242) in the
    // tongs' space.
    heldLump->runAction(Sequence::create(
        {Spawn::create({MoveTo::create(1.0f, heldLump->getPosition() - Vec2(0, 300)), FadeTo::create(1.5f, 0)}),
         MoveTo::create(0, Vec2(4565546, 56565132))}));
    tongsStage = 2;
}

// The boat floats, drifting and rocking; the end follows after 14 s.
void Experiment8::boatOnTheWater() {
    narrate("boat water splash.mp3", sceneNarrationId);
    park(freeBoat, Vec2(45656, 54651));
    floatingBoat->setVisible(true);
    parkIndicator(kIndicatorAway);
    boatPlaced = 1;
    boatFloating = 1;
    // Two turns of 3.5 s fill one 7 s leg of the drift. Each leg calls this for a sequence of its
    // own, as a running action cannot be shared.
    auto rock = [] { return Sequence::create({RotateTo::create(3.5f, -5), RotateTo::create(3.5f, 5)}); };
    floatingBoat->runAction(Sequence::create({
        Spawn::create({MoveTo::create(7.0f, Vec2(190, 209)), rock()}),
        Spawn::create({MoveTo::create(7.0f, Vec2(256, 209)), Call::create([this] { Start_Sound(); }), rock()}),
        Call::create([this] { view_Complete(); }),
        Spawn::create({MoveTo::create(7.0f, Vec2(190, 209)), rock()}),
    }));
}

// ---- phase 2: the undos ----------------------------------------------------------------------

void Experiment8::returnCopy(int i, int placed) {
    // Meant for the bowl and the jug alone: any index but the bowl's gets the jug's place.
    Sprite* copy = tableCopy(i);
    reorderChild(copy, 4);
    copy->setPosition(i == kBowl ? designPoint(881, 181) : designPoint(635, 209));
    copy->setTexture("Exp8_TableButton_" + std::to_string(i) + ".png");
    if (!placed) panel->ScaleEffects(copy);
    parkIndicator(kIndicatorAway);
}

void Experiment8::returnBowl() { returnCopy(kBowl, bowlPlaced); }

void Experiment8::returnJug() { returnCopy(kJug, jugPlaced); }

void Experiment8::returnLump() {
    Sprite* copy = tableCopy(kLump);
    reorderChild(copy, 4);
    copy->setPosition(designPoint(415, 176));
    park(freeLump, kCopyCarried);
    tableCopy(kLumpPlate)->setVisible(true);
    reorderChild(tableCopy(kLumpPlate), 4);
    // The pulse is what makes the copy pickable again, so it is given back only while the lump has
    // not been dropped in the water.
    if (lumpState == 0) panel->ScaleEffects(copy);
    parkIndicator(kIndicatorAway);
}

void Experiment8::returnTongs() {
    // Stage 0 means the tongs have not reached the bowl, so they go back to their first place,
    // closed. At stage 1 they return to the rim with the lump; at stage 2 just the marker is
    // parked.
    if (tongsStage == 0) {
        panel->ScaleEffects(tongs);
        tongs->setPosition(designPoint(211, 404));
        tongs->setVisible(true);
        tongsInBowl->setVisible(false);
        tongsInBowl->setTexture(kTongsClosed);
    } else if (tongsStage == 1) {
        tongs->setPosition(designPoint(557, 575));
        heldLump->setPosition(Vec2(63, 55));
        panel->ScaleEffects(tongs);
    }
    parkIndicator(kIndicatorAway);
}

void Experiment8::returnBoat() {
    Sprite* copy = tableCopy(kBoat);
    reorderChild(copy, 4);
    copy->setPosition(designPoint(243, 176));
    // The free twin leaves the screen as the table copy takes its place again, so two boats are
    // not seen at once.
    park(freeBoat, kCopyCarried);
    floatingBoat->setVisible(false);
    tableCopy(kBoatPlate)->setVisible(true);
    reorderChild(tableCopy(kBoatPlate), 4);
    if (!boatPlaced) panel->ScaleEffects(copy);
    parkIndicator(kIndicatorAway);
}
