/*
 * Runs a water-and-mesh experiment as a touch scene: a bottle is cut, closed with mesh and a band,
 * filled upside down, covered with a card, turned upright and finally uncapped. While stepCounter
 * is 0 the touch handlers serve the tool panel; from 1 on they go through the pick, drag and undo
 * tables, whose rows name the methods to run. Drops start timers that narrate, animate and arm
 * what comes next, and the step order is 1, 2, 3, 4, 6, 5, because the jug is used before the
 * card. Past the card drop stepCounter stays at 5, and cardWaiting, the opacity of cardMarker,
 * cardSlideLocked, bottleMoveState and moveCounter carry the progress.
 */
#include "experiments/Experiment9.h"

#include <algorithm>
#include <string>

#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/ProgressBar.h"

#include "services/DesignSpace.h"
#include "services/GameState.h"
#include "kit/Playarea.h"

using namespace eng;

namespace {

const char* const kTap = "exp_9_tap button.mp3";
const char* const kPut = "exp_9_put.mp3";
const char* const kWater = "exp_9_water fill_part4.png";
const char* const kCap = "exp_9_play_green_cap.png";
const char* const kMeshPicture = "exp_9_play_net-on-bottle.png";
const char* const kBandPicture = "exp_9_ruber-on-bottle.png";
const char* const kBottleTop = "exp_9play_bottle-top.png";

// Off-screen points, in window units.
const Vec2 kIndicatorAway(54564, 46546);  // step 0
const Vec2 kParked(10000, 100000);        // every later step

// Where the table copies rest, design points.
const Vec2 kCopyAt[7] = {{}, {937, 236}, {797, 153}, {678, 156}, {533, 159}, {196, 162}, {400, 206}};

using E = Experiment9;

// Touch begin after step 0, in the order of the scene's tests. The band and
// the card are taken only while they still lie on the table: their copies
// stay hidden where they were, under the bottle and on the table.
const std::vector<PickRow<E>> kPicks = {
    {.step = 1, .touched = E::kBottle, .held = E::kHeld, .pick = &E::takeBottle},
    {.step = 2, .touched = E::kCutter, .held = E::kHeld, .pick = &E::takeCutter},
    {.step = 3, .touched = E::kMesh, .held = E::kHeld, .pick = &E::takeMesh},
    {.step = 4, .touched = E::kBand, .held = E::kHeld, .pick = &E::takeBand, .when = &E::bandStillOnTheTable},
    {.step = kAnyStep, .touched = &E::closedBottle, .pick = &E::flipBottle, .when = &E::readyToFlip},
    {.step = 6, .touched = E::kJug, .held = E::kHeld, .pick = &E::takeJug},
    {.step = 5, .touched = E::kCard, .held = E::kHeld, .pick = &E::takeCard, .when = &E::cardStillOnTheTable},
    {.step = kAnyStep, .touched = &E::invertedBottle, .pick = &E::turnUpright, .when = &E::readyToTurnUpright},
    {.step = kAnyStep, .touched = &E::looseCap, .pick = &E::openCap, .when = &E::capReady, .sound = ""},
};

// Each indicator point repeats the one its pick method parks the ring on, for example (670, 400)
// here and in takeJug, so the two must change together. The cutter row alone tests against another
// sprite's box, cuttingTarget, which is offset from its ring and stretched sideways. Rows naming a
// member carry a separate sprite; rows naming a tool number carry the table copy itself.
const std::vector<DragRow<E>> kDrags = {
    {.step = 1, .held = E::kHeld, .carried = &E::closedBottle, .follow = {.up = 20, .z = 10},
     .indicator = {540.858765f, 469.765686f}, .drop = Drop::BoxMeetsIndicator, .onDrop = &E::bottleToTheMiddle},
    {.step = 2, .held = E::kHeld, .carried = &E::cutter, .follow = {.right = 30, .up = 40, .z = 10},
     .indicator = {559, 461}, .drop = Drop::BoxMeetsBox, .onDrop = &E::cutTheBottle, .dropBox = &E::cuttingTarget},
    {.step = 3, .held = E::kHeld, .carried = E::kMesh, .follow = {.up = 70, .z = 10}, .indicator = {559, 440},
     .drop = Drop::BoxMeetsIndicator, .onDrop = &E::meshOnTheBottle},
    {.step = 4, .held = E::kHeld, .carried = E::kBand, .follow = {.up = 70, .z = 10}, .indicator = {559, 440},
     .drop = Drop::BoxMeetsIndicator, .onDrop = &E::bandOnTheBottle},
    {.step = 6, .held = E::kHeld, .carried = E::kJug, .follow = {.up = 70, .z = 10}, .indicator = {670, 400},
     .drop = Drop::BoxMeetsIndicator, .onDrop = &E::pourTheJug},
    {.step = 5, .held = E::kHeld, .carried = &E::cardInHand, .follow = {.up = 70, .z = 10}, .indicator = {560, 450},
     .drop = Drop::BoxMeetsIndicator, .onDrop = &E::cardOnTheMesh},
};

// The bottle, cutter and mesh drops raise stepCounter, so their rows no longer match when the
// finger lifts. The band, card and jug drops leave the step as it is, so there the step alone does
// not tell a finished drop from a missed one; the held key has to.
const std::vector<UndoRow<E>> kUndos = {
    {.step = 1, .held = E::kHeld, .undo = &E::returnBottle},
    {.step = 2, .held = E::kHeld, .undo = &E::returnCutter},
    {.step = 3, .held = E::kHeld, .undo = &E::returnMesh},
    {.step = 4, .held = E::kHeld, .undo = &E::returnBand},
    {.step = 5, .held = E::kHeld, .undo = &E::returnCard},
    {.step = 6, .held = E::kHeld, .undo = &E::returnJug},
};

Vec2 at(float x, float y) { return designPoint(x, y); }

void effect(const char* file) { AudioEngine::get()->playEffect(file); }

// A picture inside a parent, at the parent's own unscaled local point.
Sprite* child(Node* parent, const char* file, float x, float y, int z, bool flipped = false) {
    // No scale is set here: the child inherits designScale() from its parent, and setting it again
    // would apply it twice. It also moves, shows and hides with the parent.
    Sprite* s = Sprite::create(file);
    s->setPosition(Vec2(x, y));
    s->setFlipY(flipped);
    parent->addChild(s, z);
    return s;
}

FrameAnimation* frames(std::initializer_list<const char*> files, float perFrame) {
    return FrameAnimation::create(std::vector<std::string>(files.begin(), files.end()), perFrame);
}

}  // namespace

Experiment9* Experiment9::create() { return createAutoreleased<Experiment9>(); }

Scene* Experiment9::scene() { return sceneWithLayer<Experiment9>(); }

Sprite* Experiment9::scaled(const std::string& file, float x, float y, int z, bool flipped) {
    Sprite* s = addSprite(file, Vec2(x, y), z);
    s->setScale(designScale());
    s->setFlipY(flipped);
    return s;
}

// Builds every sprite of all steps up front, so later steps only show, hide, move or fade what
// already exists. The bottle exists in several forms: closed, cut into loose parts, upright as one
// group and upside down as one group. The steps switch between these forms, so their positions
// have to agree.
bool Experiment9::init() {
    if (!Layer::init()) return false;

    startViewScaling();
    sendPageHit(9);
    setKeypadEnabled(true);
    setTouchEnabled(true);
    useTouchCallback(&Experiment9::set_touch_method);
    completeTouchOff = true;
    scheduleOnce(&Experiment9::preToolSound, 0.2f);

    panelPhase.first = 1;
    panelPhase.last = 6;
    panelPhase.pickSound = kTap;
    panelPhase.missPark = kIndicatorAway;
    parkOnDrop = kParked;
    addToolPanel(play9, 5);
    addBackground();
    addPanelTools("Exp9_Panel_%d.png", 6);
    offerTools({1, 2, 3, 4});  // nothing armed: preToolSound arms tool 1

    darkOverlay = addSprite("Black-Transparent-Layer.png", Vec2(512, 384), 2, 5, true);
    // Stays fully transparent until pourTheJug fades it to 150.
    darkOverlay->setOpacity(0);
    addTableCopies("Exp9_Table_%d.png", {kCopyAt[1], kCopyAt[2], kCopyAt[3], kCopyAt[4], kCopyAt[5], kCopyAt[6]});
    for (int i = 1; i <= 6; ++i) tableCopy(i)->setOpacity(150);
    addDropIndicator(4);

    closedBottle = scaled("exp_9_play_bottle.png", 937, 236, 3);
    child(closedBottle, kCap, 72, 335, 4);
    // The upright bottle with cap, water, band and mesh as children, so that moveBottle can shift
    // them all by setting one x. The loose sprites that follow show the same bottle in pieces, for
    // the steps where cap, water or bottom move on their own.
    uprightBottle = scaled(kBottleTop, 559, 463, 4);
    child(uprightBottle, kCap, 70, 330, 4);
    child(uprightBottle, kWater, 70, 220, 4, true);
    child(uprightBottle, kBandPicture, 65, 170, 5);
    child(uprightBottle, kMeshPicture, 65, 180, 4);
    waterfall = addSprite("exp_9_final_waterfall_1.png", Vec2(559, 215), 4);
    waterfall->setScale(winW() / 1024.0f, winH() / 768.0f * 1.2f);
    cutBottle = scaled(kBottleTop, 559, 463, 4);
    waterColumn = scaled(kWater, 560, 514, 5, true);
    cutBottom = scaled("exp_9_play_bottle-bottom.png", 559, 461, 3);
    looseCap = scaled(kCap, 560, 624, 4);
    cutter = scaled("exp_9_play_cutter.png", 797, 153, 4);
    meshOnBottle = scaled(kMeshPicture, 560, 465, 6);
    bandOnBottle = scaled(kBandPicture, 560, 465, 7);
    // Flipping the parent does not turn its children over, so each child is flipped itself and
    // given a mirrored place: the cap sits at y 20 here and at y 330 on the upright bottle.
    invertedBottle = scaled(kBottleTop, 560, 366, 4, true);
    child(invertedBottle, kCap, 70, 20, 5, true);
    child(invertedBottle, kMeshPicture, 72, 175, 6, true);
    // The band stays on the mouth while the bottle is upside down.
    invertedBand = child(invertedBottle, kBandPicture, 72, 178, 7, true);
    // With a change rate of 0 in x and 1 in y, the percentage alters the height of the water and
    // leaves its width alone. It starts at 0 and is raised in jumps by fillTo.
    waterLevel = ProgressBar::create(kWater);
    waterLevel->setMidpoint(Vec2(0, 0));
    waterLevel->setBarChangeRate(Vec2(0, 1));
    waterLevel->setPercentage(0);
    waterLevel->setPosition(Vec2(70, 130));
    invertedBottle->addChild(waterLevel, 10);
    stream = scaled("exp_9_playfall.png", 600, 377, 4);
    // Only its box and position matter to the code: it is the drop area for the cutter and the
    // place of the burst when the cut is done.
    cuttingTarget = addSprite("exp_9_dumy_cutter.png", Vec2(587, 447), 4);
    cuttingTarget->setScale(winW() / 1024.0f * 1.4f, winH() / 768.0f);
    cardInHand = scaled("exp_9_play_cart.png", 196, 162, 3, true);
    // Its opacity doubles as a phase flag. Above 200 the bottle has not been turned upright yet;
    // turnUpright sets 150, which lets slideCard run and makes heldKey report nothing in step 5.
    // Changing this opacity for looks alone would change the flow.
    cardMarker = scaled("exp_9_play_cart.png", 660, 419, 3);
    handHint = scaled("Indication_Hand.png", 596, 300, 5);
    handHint->runAction(RepeatForever::create(
        Sequence::create({MoveTo::create(0.5f, at(721, 300)), MoveTo::create(0, at(596, 300))})));
    return true;
}

// ---- touch ------------------------------------------------------------------------------------

void Experiment9::touchesBegan(const TouchSet& touches) {
    takeTouch(touches);
    if (stepCounter == 0) {
        panelPhaseBegan();
        return;
    }
    pickByRows(*this, kPicks);
}

void Experiment9::touchesMoved(const TouchSet& touches) {
    const Vec2 p = takeTouch(touches);
    log(" POSX --> %3.0f , POSY-->%3.0f  ", p.x, p.y);
    if (stepCounter == 0) {
        panelPhaseMoved();
        return;
    }
    dragByRows(*this, kDrags);
    // These two gestures need no picked object, so they run on every move after step 0 and each
    // checks its own flags first. Their phases do not overlap: bottle_move_method opens the second
    // one 0.7 seconds after the first has finished.
    slideCard();
    moveBottle();
}

void Experiment9::touchesEnded(const TouchSet& touches) {
    takeTouch(touches);
    if (stepCounter == 0) {
        panelPhaseEnded();
        return;
    }
    panel->ShowPanel();
    // The undo rows match on the held key, so heldTool may be cleared only after they have run.
    undoByRows(*this, kUndos);
    heldTool = 0;
}

// ---- step 0: the table ---------------------------------------------------------------------------

void Experiment9::toolLanded(int i) {
    effect(kPut);
    panel->ShowPanel();
    // The number is a turn in the asking order, capped at 6 because kAsk ends there. Landing the
    // band, for instance, leads to turn 5, which asks for the jug.
    nextTool = std::min(i + 1, 6);
    scheduleOnce(&Experiment9::preToolSound, 0.25f);
    Sprite* copy = tableCopy(i);
    copy->setVisible(true);
    parkIndicator(kIndicatorAway);
    dropPanelTool(0.2f);  // hides the tool and slides its slot in
    burstAt(copy->getPosition());
    panel->AnimationPanelToolIn(0.2f, i);
    effect(kPut);
    if (i == kBand) {
        // The jug and the card come out where the band and the mesh were.
        panel->AnimationPanelToolIn(0.2f, i);
        effect(kPut);
        swapSlots({kJug}, {kBand});
        panel->AnimationPanelToolOut(0.2f, kCard);
        panel->AnimationPanelToolOut(0.2f, kJug);
        swapSlots({kCard}, {kMesh});
    } else if (i == kCard) {
        // The card is the last tool, so the request scheduled a few lines up is cancelled;
        // otherwise the narration would ask for a tool again after the table phase had ended.
        unschedule(&Experiment9::preToolSound);
        panel->AnimationPanelToolIn(0.2f, i);
        effect(kPut);
        stepCounter = 1;
        scheduleOnce(&Experiment9::take_closed_bottle, 0.1f);
    }
    heldTool = 0;
    panel->ShowPanel();
}

// Asks for the tool whose turn it is: stops the previous request, plays the new clip, and arms the
// tool only after a delay of 0.8 to 1.2 seconds through myScalingEffect. A nextTool outside 1 to 6
// ends in silence with nothing armed.
void Experiment9::preToolSound(float) {
    struct Ask {
        const char* clip;
        int highlight;
        float after;
    };
    // Indexed by turn, not by tool, hence the separate highlight: turn 5 points at the jug and
    // turn 6 at the card. Entry 0 is empty and is kept out by the range check.
    static const Ask kAsk[7] = {{},
                                {.clip = "exp_9_take a plastic bottle.mp3", .highlight = kBottle, .after = 1.2f},
                                {.clip = "Exp1_take a cutter.mp3", .highlight = kCutter, .after = 0.8f},
                                {.clip = "exp_9_take a piece of mesh .mp3", .highlight = kMesh, .after = 1.2f},
                                {.clip = "exp_9_take a rubber band .mp3", .highlight = kBand, .after = 1.0f},
                                {.clip = "exp_9_take some water in a jug .mp3", .highlight = kJug, .after = 1.2f},
                                {.clip = "exp_9_take a piece of card board .mp3", .highlight = kCard, .after = 1.2f}};
    if (toolNarrationId != 0) AudioEngine::get()->stopEffect(toolNarrationId);
    toolNarrationId = 0;
    if (nextTool < 1 || nextTool > 6) return;
    const Ask& ask = kAsk[nextTool];
    narrateOn(toolNarrationId, ask.clip);
    highlightTool = ask.highlight;
    scheduleOnce(&Experiment9::myScalingEffect, ask.after);
}

void Experiment9::myScalingEffect(float) { highlightAndArm(highlightTool); }

// ---- callbacks of the later steps --------------------------------------------------------------

void Experiment9::take_closed_bottle(float) {
    narrate("exp_9_take a closed bottle .mp3");
    panel->ScaleEffects(tableCopy(kBottle));
}

void Experiment9::cut_with_blade(float) {
    narrate("Exp6_cut it with the cutter.mp3");
    panel->ScaleEffects(tableCopy(kCutter));
}

// The cutter saws across the bottle and leaves; the bottom drops away.
void Experiment9::cutter_in_use(float) {
    // The sequence takes 0.2 + 0.5 + 0.5 + 0.5 + 0.5 + 0.5 = 2.7 seconds. Started 0.2 seconds
    // after the drop, the cutter is gone at 2.9, just before place_the_mesh_bottom runs at 3.0.
    cutter->runAction(Sequence::create({RotateTo::create(0, -60), Delay::create(0.2f),
                                        MoveTo::create(0.5f, at(602, 480)), MoveTo::create(0.5f, at(520, 480)),
                                        Delay::create(0.5f), RotateTo::create(0.5f, 0),
                                        MoveTo::create(0.5f, at(-5600, 480))}));
    // The whole bottle is exchanged for loose parts at the same spot, so the bottom can fall away
    // by itself.
    closedBottle->setVisible(false);
    cutBottle->setVisible(true);
    cutBottom->setVisible(true);
    looseCap->setVisible(true);
    // The fade ends 3.0 seconds after the start and the fall at 3.5, so the bottom is already
    // invisible when it stops.
    cutBottom->runAction(Sequence::create(
        {Delay::create(1.5f), Spawn::create({MoveTo::create(2.0f, at(559, 370)), FadeTo::create(1.5f, 0)})}));
}

// Starts the cutting sound, 0.2 seconds after the drop and thus together with the cutter's
// movement.
void Experiment9::cut_sound_stop(float) { effect("exp_9_bottle cut.mp3"); }

void Experiment9::place_the_mesh_bottom(float) {
    burstAt(cuttingTarget->getPosition());
    narrate("exp_9_place the mesh at the bottom of the bottle .mp3");
    scheduleOnce(&Experiment9::tool3_scale, 1.2f);
}

void Experiment9::tool3_scale(float) {
    reorderChild(cutter, 4);
    panel->ScaleEffects(tableCopy(kMesh));
    stepCounter = 3;
}

void Experiment9::set_touch_method(float) { setTouchEnabled(true); }

void Experiment9::tighten_with_rubberband(float) {
    narrate("exp_9_tighten it with the rubber band .mp3");
    panel->ScaleEffects(tableCopy(kBand));
}

// Used after the band and again after the card. Both times the ring marks the bottle, which is to
// be tapped next, first to flip it and then to turn it upright. Depth 10 lifts it over the mesh at
// 6 and the band at 7.
void Experiment9::indication_show(float) {
    parkIndicator(at(559, 440));
    reorderChild(indicator, 10);
}

void Experiment9::place_the_bottle_upside_down(float) { narrate("exp_9_place the bottle up side down .mp3"); }

void Experiment9::pour_the_water(float) {
    narrate("exp_9_now pour water in the bottle from the mesh .mp3");
    panel->ScaleEffects(tableCopy(kJug));
}

void Experiment9::water_fall_visible(float) { stream->setVisible(true); }

void Experiment9::fillTo(float percent) { waterLevel->setPercentage(percent); }

void Experiment9::bottle_water_anim(float) {
    // The sound loops, so its id is kept; bottle_water_anim3 stops it when the level reaches 100.
    pourSoundId = AudioEngine::get()->playEffect("exp_9_water pour in bottle.mp3", true);
    fillTo(40);
    scheduleOnce(&Experiment9::bottle_water_anim1, 0.6f);
}

void Experiment9::bottle_water_anim1(float) {
    fillTo(60);
    scheduleOnce(&Experiment9::bottle_water_anim2, 0.6f);
}

void Experiment9::bottle_water_anim2(float) {
    fillTo(80);
    scheduleOnce(&Experiment9::bottle_water_anim3, 0.6f);
}

void Experiment9::bottle_water_anim3(float) {
    fillTo(100);
    scheduleOnce(&Experiment9::bottle_animation_complete, 0.5f);
    scheduleOnce(&Experiment9::set_touch_method, 0.5f);
    AudioEngine::get()->stopEffect(pourSoundId);
    scheduleOnce(&Experiment9::place_the_card_on_mesh, 0.7f);
}

void Experiment9::bottle_animation_complete(float) {
    burstAt(cutBottle->getPosition());
    Sprite* jug = tableCopy(kJug);
    jug->setRotation(0);
    jug->runAction(MoveTo::create(1.0f, at(-720, 480)));
    stream->setVisible(false);
    // Going from 6 down to 5 is intended: the card's rows carry step 5 although the card is used
    // after the jug.
    stepCounter = 5;
}

void Experiment9::place_the_card_on_mesh(float) {
    narrate("exp_9_now place the card on the mesh .mp3");
    panel->ScaleEffects(tableCopy(kCard));
}

void Experiment9::hold_bottle_upright(float) { narrate("exp_9_now hold the bottle up right .mp3"); }

void Experiment9::green_cart_move_method(float) { cardSlideLocked = 0; }

void Experiment9::showCutBottle(bool shown) {
    for (Sprite* s : {meshOnBottle, bandOnBottle, cutBottle, looseCap, waterColumn}) s->setVisible(shown);
}

// Exchanges the loose parts for the grouped upright bottle and sets the state that lets moveBottle
// react to drags.
void Experiment9::bottle_move_method(float) {
    bottleMoveState = 0;
    showCutBottle(false);
    uprightBottle->setVisible(true);
}

void Experiment9::try_move_bottle(float) { narrate("exp_9_try and move the bottle .mp3"); }

// Runs 3.2 seconds after the cap is opened, when the six waterfall pictures have played for 3
// seconds. The fall then slides below the screen, and the celebration starts 0.2 seconds after it
// has left.
void Experiment9::waterfall_hide(float) {
    stopNarration();
    waterLevel->setVisible(false);
    waterfall->runAction(MoveTo::create(1.0f, at(559, -259)));
    scheduleOnce(&Experiment9::full_screen_particle, 1.2f);
}

void Experiment9::full_screen_particle(float) {
    celebrate(0, 500);
    scheduleOnce(&ExperimentBase::LevelComplete, 1.0f);
}

// ---- touch begin after step 0 ---------------------------------------------------------------------

int Experiment9::heldKey() const {
    if (stepCounter == 5 && cardMarker->getOpacity() <= 200) return 0;  // the card is under the bottle
    return heldTool;
}

bool Experiment9::bandStillOnTheTable(Node*) const { return !bandOnBottle->isVisible(); }

// flipArmed makes the flip happen once: flipBottle clears it, and it also hides bandOnBottle, so
// either test fails afterwards.
bool Experiment9::readyToFlip(Node*) const { return bandOnBottle->isVisible() && flipArmed == 1; }

bool Experiment9::cardStillOnTheTable(Node*) const { return cardWaiting == 1; }

// True between the card drop, which clears cardWaiting, and turnUpright, which lowers the marker's
// opacity to 150.
bool Experiment9::readyToTurnUpright(Node*) const { return cardWaiting == 0 && cardMarker->getOpacity() > 200; }

// 71 is a marker rather than a count: moveBottle sets it when enough moves were made, and openCap
// replaces it with 72, so the cap opens once.
bool Experiment9::capReady(Node*) const { return moveCounter == 71; }

// The finger carries closedBottle while the table copy is hidden and shows another picture.
// returnBottle has to undo all of this, texture included.
void Experiment9::takeBottle() {
    Sprite* copy = tableCopy(kBottle);
    copy->setTexture("Exp9_TableButton_WS_1.png");
    copy->setVisible(false);
    closedBottle->setVisible(true);
    parkIndicator(at(540.858765f, 469.765686f));
}

void Experiment9::takeCutter() {
    parkIndicator(at(559, 461));
    cutter->setVisible(true);
    tableCopy(kCutter)->setVisible(false);
}

// The table copy itself is dragged, so nothing is hidden or swapped here and returnMesh only has
// to send it back.
void Experiment9::takeMesh() { parkIndicator(at(559, 440)); }

void Experiment9::takeBand() {
    reorderChild(indicator, 10);
    parkIndicator(at(559, 440));
}

// Step 6: the bottle is shown upside down, its mouth with the mesh on top.
void Experiment9::flipBottle() {
    invertedBottle->setVisible(true);
    flipArmed = 0;
    for (Sprite* s : {cutBottle, looseCap, meshOnBottle, bandOnBottle}) s->setVisible(false);
    parkIndicator(kParked);
    stepCounter = 6;
    scheduleOnce(&Experiment9::pour_the_water, 0.2f);
}

void Experiment9::takeJug() {
    tableCopy(kJug)->setTexture("Exp9_TableButton_WS_6.png");
    parkIndicator(at(670, 400));
}

void Experiment9::takeCard() {
    cardInHand->setVisible(true);
    // Starts the card under the finger, so it does not flash at its old place before the first
    // move event.
    cardInHand->setPosition(touchPoint);
    tableCopy(kCard)->setVisible(false);
    parkIndicator(at(560, 450));
}

// Upright again, the bottle rests on the card; the hand shows the slide.
void Experiment9::turnUpright() {
    // The grouped upside-down bottle gives way to the loose parts. The marker's new opacity of 150
    // ends the turning step and satisfies one condition of slideCard; the lock is released half a
    // second later by green_cart_move_method.
    invertedBottle->setVisible(false);
    showCutBottle(true);
    parkIndicator(kParked);
    for (int n = 1; n <= 8; ++n) panel->slot(n)->setOpacity(150);
    handHint->setVisible(true);
    cardMarker->setOpacity(150);
    narrate("exp_9_gently remove the card board .mp3");
    burstAt(meshOnBottle->getPosition());
    scheduleOnce(&Experiment9::green_cart_move_method, 0.5f);
}

// The last step: the cap lifts and the water runs out through the mesh.
void Experiment9::openCap() {
    parkIndicator(kParked);
    // 20 design units above its resting place at 624, so the cap is seen to lift.
    looseCap->setPosition(at(560, 644));
    waterfall->setVisible(true);
    moveCounter = 72;
    effect("exp_9_bottle open.mp3");
    burstAt(looseCap->getPosition());
    narrate("exp_9_water out of bottle.mp3");
    waterfall->runAction(Animate::create(frames({"exp_9_final_waterfall_1.png", "exp_9_final_waterfall_2.png",
                                                 "exp_9_final_waterfall_3.png", "exp_9_final_waterfall_4.png",
                                                 "exp_9_final_waterfall_5.png", "exp_9_final_waterfall_6.png"},
                                                0.5f)));
    scheduleOnce(&Experiment9::waterfall_hide, 3.2f);
    // The water inside shrinks to nothing in the first second while it sinks, so the end of its
    // 3-second move is not seen.
    waterColumn->runAction(Spawn::create({MoveTo::create(3.0f, at(560, 400)), ScaleTo::create(1.0f, 0)}));
}

// ---- drops ------------------------------------------------------------------------------------------

void Experiment9::bottleToTheMiddle() {
    effect(kPut);
    stepCounter = 2;
    reorderChild(closedBottle, 4);
    closedBottle->setPosition(at(560, 464));
    burstAt(closedBottle->getPosition());
    scheduleOnce(&Experiment9::cut_with_blade, 0.1f);
}

void Experiment9::cutTheBottle() {
    effect(kPut);
    stepCounter = 3;
    cutter->setPosition(at(650, 480));
    // Covers the cut and the start of the mesh narration; the mesh begins to pulse at 3.0 + 1.2 =
    // 4.2 seconds, shortly after touch returns.
    touchOffFor(4.0f);
    scheduleOnce(&Experiment9::cutter_in_use, 0.2f);
    scheduleOnce(&Experiment9::place_the_mesh_bottom, 3.0f);
    scheduleOnce(&Experiment9::cut_sound_stop, 0.2f);
}

void Experiment9::meshOnTheBottle() {
    effect(kPut);
    reorderChild(tableCopy(kMesh), 4);
    meshOnBottle->setVisible(true);
    tableCopy(kMesh)->setVisible(false);
    stepCounter = 4;
    burstAt(meshOnBottle->getPosition());
    scheduleOnce(&Experiment9::tighten_with_rubberband, 0.2f);
}

void Experiment9::bandOnTheBottle() {
    effect(kPut);
    reorderChild(tableCopy(kBand), 4);
    bandOnBottle->setVisible(true);
    tableCopy(kBand)->setVisible(false);
    scheduleOnce(&Experiment9::indication_show, 0.1f);
    burstAt(bandOnBottle->getPosition());
    scheduleOnce(&Experiment9::place_the_bottle_upside_down, 0.1f);
}

// The room darkens over the panel while the jug tips and the bottle fills.
void Experiment9::pourTheJug() {
    effect(kPut);
    reorderChild(panel, 2);
    // Both get depth 2, so the order of the calls decides: the overlay, moved last, is drawn over
    // the panel and darkens it. The jug goes to 4 and stays bright.
    reorderChild(darkOverlay, 2);
    darkOverlay->runAction(Sequence::create({Delay::create(1.0f), FadeTo::create(0.5f, 150)}));
    Sprite* jug = tableCopy(kJug);
    jug->setPosition(at(720, 480));
    reorderChild(jug, 4);
    jug->stopAllActions();
    windowStretch(jug);  // the pulse ends at full size, so the spout meets the stream
    // Touch stays off until bottle_water_anim3 has set_touch_method turn it on: 1.0 until the
    // water starts, 1.8 to fill and 0.5 to wait, about 3.3 seconds in all.
    setTouchEnabled(false);
    jug->runAction(Animate::create(frames({"exp_9_play_water_anim1.png", "exp__play_water_anim2.png",
                                           "exp_9_play_water_anim3.png", "exp_9_play_water_anim4.png",
                                           "exp_9_play_water_anim5.png", "exp_9_play_water_anim6.png"},
                                          0.4f)));
    // At 0.4 seconds a picture, 0.8 is when the third one appears, so the stream starts with the
    // jug already tipping. The level begins to rise 0.2 seconds later.
    scheduleOnce(&Experiment9::water_fall_visible, 0.8f);
    scheduleOnce(&Experiment9::bottle_water_anim, 1.0f);
}

void Experiment9::cardOnTheMesh() {
    effect(kPut);
    reorderChild(cardInHand, 3);
    cardInHand->setPosition(at(558, 420));
    cardInHand->stopAllActions();
    // Closes the card's pick row and opens the tap that turns the bottle upright; stepCounter
    // stays 5.
    cardWaiting = 0;
    scheduleOnce(&Experiment9::indication_show, 0.5f);
    burstAt(cutBottle->getPosition());
    scheduleOnce(&Experiment9::hold_bottle_upright, 0.7f);
}

// ---- gestures beside the rows --------------------------------------------------------------------------

// Any drag moves the card once it may slide; meeting the marker, it spins away.
void Experiment9::slideCard() {
    // The exact scale comparison holds because scaled() set the same value. Once the card starts
    // to shrink it fails, so the slide cannot be finished twice. The opacity test keeps the card
    // still until turnUpright has run.
    if (cardSlideLocked != 0 || cardInHand->getScale() != designScale() || cardMarker->getOpacity() >= 170) return;
    reorderChild(cardInHand, 10);
    cardInHand->setPosition(followed({0, 40, true}));
    if (!cardInHand->boundingBox().intersectsRect(cardMarker->boundingBox())) return;
    panel->ShowPanel();
    effect(kPut);
    heldTool = 0;
    const Vec2 m = cardMarker->getPosition();
    cardInHand->setPosition(Vec2(m.x + designX(100), m.y));
    cardInHand->runAction(Spawn::create({RotateTo::create(1.0f, 720), ScaleTo::create(1.0f, 0)}));
    handHint->setVisible(false);
    park(handHint, kParked);
    // Any running pulse has to stop before the sideways sweep starts, or both would act on the
    // ring at once.
    indicator->stopAllActions();
    touchOffFor(0.7f);
    narrate("exp_9_you'll observe that the water does not come out from the mesh.mp3");
    // The ring sweeps sideways: the bottle is to be moved that way next.
    indicator->runAction(RepeatForever::create(
        Sequence::create({MoveTo::create(1.0f, at(359, 467)), MoveTo::create(1.0f, at(731, 467))})));
    scheduleOnce(&Experiment9::bottle_move_method, 0.7f);
    scheduleOnce(&Experiment9::try_move_bottle, 3.7f);
    burstAt(m);
}

// The bottle follows the finger sideways; 70 accepted moves show it held
// and ask for the cap.
void Experiment9::moveBottle() {
    if (bottleMoveState != 0) return;
    parkIndicator(kParked);
    indicator->setVisible(false);
    // Moves outside the band, such as one at design x 720, neither shift the bottle nor count.
    // Inside it each move event adds one, however short the distance.
    if (touchPoint.x > designX(450) && touchPoint.x < designX(700)) {
        uprightBottle->setPositionX(touchPoint.x);
        ++moveCounter;
        log("%d", moveCounter);
    }
    if (moveCounter != kMovesNeeded) return;
    effect(kPut);
    // Back to loose parts, since openCap lifts the cap and drains the water column separately from
    // the bottle.
    showCutBottle(true);
    moveCounter = 71;
    log("%d", moveCounter);
    panel->ShowPanel();
    indicator->stopAllActions();
    uprightBottle->setVisible(false);
    // Any value but 0 stops this method at its first line, so further drags leave the bottle and
    // the counter alone.
    bottleMoveState = 2;
    const float ds = designScale();
    indicator->runAction(RepeatForever::create(
        Sequence::create({ScaleTo::create(0.15f, 0.75f * ds), ScaleTo::create(0.15f, 0.85f * ds)})));
    parkIndicator(looseCap->getPosition());
    // Needed because the ring was hidden on every earlier move of the bottle.
    indicator->setVisible(true);
    narrate("exp_9_now open the lid of the bottle .mp3");
}

// ---- touch end ---------------------------------------------------------------------------------------

void Experiment9::sendBack(int copyNumber) {
    Sprite* copy = tableCopy(copyNumber);
    copy->setPosition(at(kCopyAt[copyNumber].x, kCopyAt[copyNumber].y));
    copy->setVisible(true);
    parkIndicator(kParked);
}

void Experiment9::returnBottle() {
    tableCopy(kBottle)->setTexture("Exp9_Table_1.png");
    sendBack(kBottle);
    closedBottle->setVisible(false);
}

void Experiment9::returnCutter() {
    cutter->setVisible(false);
    sendBack(kCutter);
}

void Experiment9::returnMesh() { sendBack(kMesh); }

void Experiment9::returnBand() { sendBack(kBand); }

void Experiment9::returnCard() {
    sendBack(kCard);
    cardInHand->setVisible(false);
}

void Experiment9::returnJug() {
    tableCopy(kJug)->setTexture("Exp9_Table_6.png");
    sendBack(kJug);
    reorderChild(tableCopy(kJug), 4);
}
