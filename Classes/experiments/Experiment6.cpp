/*
 * Runs a lesson in which a stand, pin, magnet and threaded clip are assembled, the clip is stroked
 * up to the magnet, and a paper kite is cut, glued and stroked up in turn. stepCounter, from 0 to
 * 12, drives it: together with heldTool it selects the rows for picks, drags and undos, and their
 * handlers move it on. Steps 0, 6 and 7 use the panel phase instead. A finished step typically
 * clears touchOpen, sets narrationIndex and schedules playAudio, which speaks and schedules
 * setTouchON to admit touches and point out the next object. Both strokes count their progress in
 * strokeState.
 */
#include "experiments/Experiment6.h"

#include <cmath>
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

const char* const kPickSound = "exp_6_object pick.mp3";

// Off-screen points, in window units.
const Vec2 kMissPark(54564, 46546);  // the indicator after a panel tool went back
const Vec2 kAway(10000, 100000);     // everything else that waits

// Where the clip assembly hangs once it is tied to the pin.
const Vec2 kClipSetAt(574.90564f, 470.738434f);

// A stroke advances only on moves longer than this, in scene points.
constexpr float kStrokeStep = 5;

using E = Experiment6;

// Steps 1..5 and 8..11 start on a scene object; the panel steps (0, 6, 7)
// go through the skeleton's phase 1.
const std::vector<PickRow<E>> kPicks = {
    {.step = 1, .touched = E::kStand, .held = 1, .pick = &E::takeApparatus},
    {.step = 2, .touched = E::kPin, .held = 1, .pick = &E::takeApparatus},
    {.step = 3, .touched = E::kMagnet, .held = 1, .pick = &E::takeApparatus},
    {.step = 4, .touched = E::kClip, .held = 1, .pick = &E::takeClipAssembly},
    {.step = 5, .touched = &E::clipSet, .held = 1, .pick = &E::takeClip},
    {.step = 8, .touched = E::kPaper, .pick = &E::openBoard},
    {.step = 9, .touched = E::kGlue, .held = 1, .pick = &E::takeGlue, .when = &E::boardClosed},
    {.step = 11, .touched = &E::hangingKite, .held = 1, .pick = &E::takeKite},
};

const Follow kLifted{.up = 40, .withPickY = true};
// Steps 5 and 12 have no row, because touchesMoved hands them to the stroke methods first. The
// indicator shows where to aim, not where the object ends: the pin is aimed at y 358.95 but
// placePin leaves it at 345.95. The glue is tested against its own target, (556.9, 385.9), and not
// against the indicator at (518.0, 356.0).
const std::vector<DragRow<E>> kDrags = {
    {.step = 1, .held = 1, .carried = &E::stand, .indicator = {540.858765f, 469.765686f},
     .drop = Drop::FingerMeetsIndicator, .onDrop = &E::placeStand},
    {.step = 2, .held = 1, .carried = &E::pin, .follow = kLifted, .indicator = {661.806213f, 358.951233f},
     .drop = Drop::FingerMeetsIndicator, .onDrop = &E::placePin},
    {.step = 3, .held = 1, .carried = &E::magnet, .follow = kLifted, .indicator = {486.05954f, 641.459167f},
     .drop = Drop::FingerMeetsIndicator, .onDrop = &E::placeMagnet},
    {.step = 4, .held = 1, .carried = &E::clipSet, .follow = {.up = 100}, .indicator = {665, 345},
     .drop = Drop::FingerMeetsIndicator, .onDrop = &E::placeClip},
    {.step = 10, .held = 1, .carried = &E::carriedGlue, .indicator = {517.998718f, 355.951874f},
     .drop = Drop::FingerMeetsSquare, .onDrop = &E::glueKite, .target = {556.909424f, 385.945526f}},
};

// Each undo must leave a step that a pick row accepts, or the object could not be taken again.
// Steps 1 to 5 keep their number; 10 goes back to 9 and 12 to 11, because takeGlue and takeKite
// had already moved the counter on at the pick.
const std::vector<UndoRow<E>> kUndos = {
    {.step = 1, .held = 1, .undo = &E::returnApparatus},
    {.step = 2, .held = 1, .undo = &E::returnApparatus},
    {.step = 3, .held = 1, .undo = &E::returnApparatus},
    {.step = 4, .held = 1, .undo = &E::returnApparatus},
    {.step = 5, .held = 1, .undo = &E::clipFallsBack},
    {.step = 10, .held = 1, .undo = &E::returnGlue},
    {.step = 12, .held = 1, .undo = &E::kiteFallsBack},
};

// The narrations by index: the clip, what setTouchON arms afterwards and
// when it runs (0: it does not).
constexpr int kUnchanged = -1;
struct NarrationRow {
    const char* file;
    int highlight;
    float touchAfter;
};
// Entry 0 is empty so that narrationIndex can be used directly. A highlight of 0 differs from
// kUnchanged: row 9 must overwrite the 8 left by row 8, or setTouchON would set the clip's table
// copy pulsing again after it has been used.
const NarrationRow kNarration[E::kNarrations + 1] = {
    {},
    {.file = "exp_6_take a stand.mp3", .highlight = 1, .touchAfter = 1.0f},
    {.file = "exp_6_take a pin .mp3", .highlight = 2, .touchAfter = 1.0f},
    {.file = "exp_6_take a magnet .mp3", .highlight = 3, .touchAfter = 1.0f},
    {.file = "exp_6_take a clip attached with the thread .mp3", .highlight = 4, .touchAfter = 1.9f},
    {.file = "exp_6_place the stand properly .mp3", .highlight = 5, .touchAfter = 1.5f},
    {.file = "exp_6_insert the pin .mp3", .highlight = 6, .touchAfter = 1.0f},
    {.file = "exp_6_cling the magnet to the iron rod .mp3", .highlight = 7, .touchAfter = 1.9f},
    {.file = "exp_6_now attach the thread to the pin .mp3", .highlight = 8, .touchAfter = 1.9f},
    {.file = "exp_6_now take the clip near the magnet .mp3", .highlight = 0, .touchAfter = 1.0f},
    {.file = "exp_6_you can see that the clip gets attracted to the magnet .mp3", .highlight = kUnchanged,
     .touchAfter = 0},
    {.file = "exp_6_take a sheet of paper .mp3", .highlight = 11, .touchAfter = 1.5f},
    {.file = "exp_6_take some glue .mp3", .highlight = 12, .touchAfter = 1.0f},
    {.file = "with the help of the cutter cut it into shape of a kite.mp3", .highlight = 13, .touchAfter = 2.0f},
    {.file = "exp_6_apply some glue on a kite .mp3", .highlight = 14, .touchAfter = 1.5f},
    {.file = "exp_6_take it near to the magnt .mp3", .highlight = kUnchanged, .touchAfter = 0},
    {.file = "exp_6_you'll observe that the kite is attracted to the magnet .mp3", .highlight = kUnchanged,
     .touchAfter = 0},
};

// The cutter's way round the dotted kite, then off the board to the right.
const Vec2 kCutPath[] = {
    {685.639038f, 532.671326f}, {606.844849f, 608.54718f},  {514.918274f, 689.367981f}, {435.151367f, 615.518677f},
    {352.141876f, 526.672607f}, {419.100708f, 452.823303f}, {498.057007f, 373.948059f}, {448.121582f, 324.012665f},
    {579.93158f, 324.985443f},  {528.050659f, 374.920837f}, {599.873352f, 450.796692f}, {675.749207f, 528.699158f},
    {1200, 528.699158f},
};

Vec2 at(const Vec2& design) { return designPoint(design.x, design.y); }

// Measures the straight distance whatever the direction, and the limit itself does not count: a
// move of (3, 4) is exactly 5 and is ignored, while (4, 4) is about 5.7 and advances the stroke.
bool longMove(const Vec2& from, const Vec2& to) { return std::hypot(to.x - from.x, to.y - from.y) > kStrokeStep; }

}  // namespace

Experiment6* Experiment6::create() { return createAutoreleased<Experiment6>(); }

Scene* Experiment6::scene() { return sceneWithLayer<Experiment6>(); }

// In steps 1 to 4 the step number is also the tool number, which is why the counter is compared
// with tool names here. The default stands for step 4, so call this only during those four steps.
Sprite* Experiment6::apparatus() const {
    switch (stepCounter) {
        case kStand: return stand;
        case kPin: return pin;
        case kMagnet: return magnet;
        default: return clipSet;
    }
}

bool Experiment6::init() {
    if (!Layer::init()) return false;

    sendPageHit(6);
    setKeypadEnabled(true);
    // Touch is on, but every begin waits for the first setTouchON.
    setTouchEnabled(true);
    scheduleOnce(&Experiment6::playAudio, 2.0f);

    panelPhase.first = 1;
    panelPhase.last = 6;
    panelPhase.pickLift = 30;
    panelPhase.moveLift = 40;
    panelPhase.pickSound = kPickSound;
    panelPhase.missPark = kMissPark;
    parkOnDrop = kAway;
    addToolPanel(play6, 5);
    particle6 = addParticleLayer(500);
    addBackground();
    addPanelTools("Exp6_Panel_%d.png", 6);
    offerFirstTools(4);
    highlightAndArm(kStand);

    addTableCopies("Exp6_Table_%d.png", {Vec2(811.612427f, 295.072845f), Vec2(550.910706f, 154.345795f),
                                         Vec2(391.214691f, 167.316025f), Vec2(208.496521f, 151.34642f),
                                         Vec2(336.253326f, 158.317917f), Vec2(756.651062f, 159.290695f)});

    stand = addSprite("Exp6_Used_stand.png", Vec2(544545, 157), 4);
    pin = addSprite("Exp6_Used_push-pin.png", Vec2(544545, 157), 4);
    magnet = addSprite("Exp6_Used_magnet.png", kClipSetAt, 4);
    clipSet = addSprite("Exp6_Used_pin-set-1.png", kClipSetAt, 4);
    kiteOnStand = addSprite("Exp6_Used_KITE on stand.png", Vec2(523.997437f, 358.951233f), 4);
    glueOnKite = addSprite("Exp6_Used_glue-on-kite.png", Vec2(518.997437f, 358.951233f), 4, 1, true);
    glueOnKite->setOpacity(0);
    carriedGlue = addSprite("Exp6_Table_5.png", kClipSetAt, 4);
    hangingKite = addSprite("Exp6_Used_kite-1.png", Vec2(570.90564f, 455), 5);
    addDropIndicator(5);

    board = Layer::create();
    board->setScale(0);
    // Scale 0 is the closed state that boardClosed tests for. The paper, kite, outline and cutter
    // are children of the board, so they appear and vanish with its scale.
    addChild(board, 100);
    backdrop = MenuItem::create("Black-Transparent-Layer.png", "Black-Transparent-Layer.png");
    backdrop->setPosition(designPoint(512, 384));
    windowStretch(backdrop);
    Menu* backdropGroup = Menu::createWithItems({backdrop});
    backdropGroup->setPosition(0, 0);
    board->addChild(backdropGroup);
    addSprite("Exp6_Used_panel.png", Vec2(512, 384), 0, 1, true, board);
    boardPaper = addSprite("Exp6_Used_paper.png", Vec2(512, 384), 0, 1, true, board);
    boardKite = addSprite("Exp6_Used_kite.png", Vec2(512, 384), 0, 1, true, board);
    dottedShape = addSprite("Exp6_Used_dotted-shape.png", Vec2(512, 384), 0, 1, true, board);

    handHint = Sprite::create("Indication_Hand.png");
    handHint->setPosition(designPoint(553, 300));
    handHint->setScale(designScale());
    handHint->setVisible(false);
    addChild(handHint, 10);

    // Added after the backdrop, so its group is asked first.
    cutter = MenuItem::create("Exp6_Used_cutter.png", "Exp6_Used_cutter.png",
                              [this](Node* sender) { ActionOnKnife(sender); });
    // ActionOnKnife checks this tag before it starts the cut.
    cutter->setTag(kCutterTag);
    cutter->setPosition(designPoint(761.677002f, 384.891693f));
    windowStretch(cutter);
    Menu* cutterGroup = Menu::createWithItems({cutter});
    cutterGroup->setCancelActivates(true);  // the cut is a step, not a button
    cutterGroup->setPosition(0, 0);
    board->addChild(cutterGroup);

    // Both clips are made once and kept, since clipFalls is played again after each unfinished
    // stroke.
    clipFalls = FrameAnimation::create({"Exp6_Used_pin-set-2.png", "Exp6_Used_pin-set-1.png"}, 0.2f);
    clipHangs = FrameAnimation::create({"Exp6_Used_pin-set-3.png", "Exp6_Used_pin-set-4.png"}, 0.5f);
    return true;
}

// ---- narration and the timed callbacks ------------------------------------------------

void Experiment6::playAudio(float) {
    stopNarration();
    // The table has no clip for index 0, so narrationIndex must be set before this callback runs.
    ENG_CHECK(narrationIndex >= 1 && narrationIndex <= kNarrations);
    const NarrationRow& row = kNarration[narrationIndex];
    narrate(row.file);
    if (row.highlight != kUnchanged) highlightIndex = row.highlight;
    // Touch reopens only through this timer. A row with touchAfter 0 leaves touchOpen as it was,
    // so after narration 10 touches stay shut until narration 11 has played.
    if (row.touchAfter > 0) scheduleOnce(&Experiment6::setTouchON, row.touchAfter);
    // The clip's lesson leads straight into the paper.
    if (narrationIndex == 10) narrationIndex = 11;
}

// Reopens touch and points out what comes next. Values 1 to 4, 11 and 12 arm a tool in the panel,
// 5 to 8 and 14 pulse a copy on the table, and 13 wakes the cutter.
void Experiment6::setTouchON(float) {
    touchOpen = 1;
    switch (highlightIndex) {
        case 1: case 2: case 3: case 4: highlightAndArm(highlightIndex); break;
        case 11: highlightAndArm(kPaper); break;
        case 12: highlightAndArm(kGlue); break;
        case 5: panel->ScaleEffects(tableCopy(kStand)); break;
        case 6: panel->ScaleEffects(tableCopy(kPin)); break;
        case 7: panel->ScaleEffects(tableCopy(kMagnet)); break;
        case 8: panel->ScaleEffects(tableCopy(kClip)); break;
        case 14: panel->ScaleEffects(tableCopy(kGlue)); break;
        case 13: {
            // Full opacity is also the cutter's unlock: ActionOnKnife refuses a tap at the 150 set
            // by openBoard.
            cutter->setOpacity(255);
            const float ds = designScale();
            cutter->runAction(RepeatForever::create(Sequence::create(
                {ScaleTo::create(0.5f, 0.9f * ds), ScaleTo::create(0.5f, winW() / 1024.0f, winH() / 768.0f)})));
            break;
        }
        default: break;  // 0: nothing to arm
    }
}

// An upward swipe from the stand's foot toward the magnet.
void Experiment6::hand_indication_show(float) {
    setTouchEnabled(true);
    // Called again after every failed clip stroke, so the old swipe must stop first or two endless
    // moves would pull at the same hand.
    handHint->stopAllActions();
    handHint->setVisible(true);
    handHint->runAction(RepeatForever::create(Sequence::create(
        {MoveTo::create(0.5f, designPoint(547, 547)), MoveTo::create(0, designPoint(553, 300))})));
}

// The sound loops until it is stopped, so its id is kept for StopKnifeSound.
void Experiment6::StartKnifeSound(float) { knifeSoundId = AudioEngine::get()->playEffect("exp_6_paper cut.mp3", true); }

void Experiment6::StopKnifeSound(float) { AudioEngine::get()->stopEffect(knifeSoundId); }

// Swaps the clip, the loose kite and the glue dab for one picture of the kite hanging on the
// thread. The clip's endless swing is stopped as well as hidden. Touch, switched off by glueKite,
// comes back here.
void Experiment6::EnabledKite(float) {
    clipSet->stopAllActions();
    clipSet->setVisible(false);
    hangingKite->setVisible(true);
    glueOnKite->setVisible(false);
    kiteOnStand->setVisible(false);
    setTouchEnabled(true);
}

// ---- touch --------------------------------------------------------------------------------

bool Experiment6::panelToolHeld() const {
    // heldTool has two meanings, and the step tells them apart: at step 0 the value 1 is a panel
    // tool, while in the later drags 1 merely says that something is held.
    switch (stepCounter) {
        case 0: return heldTool >= kStand && heldTool <= kClip;
        case 6: return heldTool == kPaper;
        case 7: return heldTool == kGlue;
        default: return false;
    }
}

void Experiment6::touchesBegan(const TouchSet& touches) {
    takeTouch(touches);
    // Only the start of a touch is held back by touchOpen. Moves and ends still arrive, so a drag
    // already under way can finish or be undone; setTouchEnabled(false) is the switch used where
    // the whole layer must pause.
    if (!touchOpen) return;
    if (stepCounter == 0 || stepCounter == 6 || stepCounter == 7) {
        panelPhaseBegan();
        return;
    }
    pickByRows(*this, kPicks);
}

void Experiment6::touchesMoved(const TouchSet& touches) {
    takeTouch(touches);
    if (panelToolHeld()) {
        panelPhaseMoved();
        return;
    }
    // The strokes do not carry an object to a target, so they are caught here before the drag
    // rows.
    if (heldTool == 1 && stepCounter == 5) {
        strokeClip();
        return;
    }
    if (heldTool == 1 && stepCounter == 12) {
        strokeKite();
        return;
    }
    dragByRows(*this, kDrags);
}

void Experiment6::touchesEnded(const TouchSet& touches) {
    const Vec2 p = takeTouch(touches);
    log("\n%1f*POSX,%1f*POSY", p.x, p.y);
    // After the clip stroke the held index is still 1 at counter 6: no row
    // matches it, so nothing snaps back.
    if (panelToolHeld()) panelPhaseEnded();
    else undoByRows(*this, kUndos);
    panel->ShowPanel();
    // Cleared last, because panelToolHeld and the undo rows above still need to know what was
    // held.
    heldTool = 0;
}

// ---- step 0 and steps 6, 7: panel tools to the table ------------------------------------

void Experiment6::landOnTable(int tool) {
    AudioEngine::get()->playEffect(kPickSound);
    Sprite* copy = tableCopy(tool);
    copy->setVisible(true);
    copy->setOpacity(150);
    parkIndicator(kMissPark);
    dropPanelTool(0.2f);  // hides the tool, slides its slot in, ShowPanel, held 0
}

// Reached at steps 0, 6 and 7. At step 0 the counter stays put until the clip, the fourth tool,
// has landed; the paper and the glue each move it on by one.
void Experiment6::toolLanded(int tool) {
    landOnTable(tool);
    const Vec2 where = tableCopy(tool)->getPosition();
    if (stepCounter == 0) {
        burstVia(particle6, where);
        touchOpen = 0;
        // The next instruction is one past the tool: the stand, tool 1, is followed by clip 2, and
        // the clip, tool 4, by clip 5, which opens the assembly.
        narrationIndex = tool + 1;
        scheduleOnce(&Experiment6::playAudio, 0.1f);
        if (tool == kClip) {
            stepCounter = 1;
            // Four places on the panel: the paper and the glue come out later
            // where the magnet and the clip were.
            swapSlots({kGlue, kPaper}, {kMagnet, kClip});
        }
    } else if (stepCounter == 6) {
        burstAt(where);
        stepCounter = 7;
        touchOpen = 0;
        narrationIndex = 12;
        scheduleOnce(&Experiment6::playAudio, 0.1f);
    } else if (stepCounter == 7) {
        // No narration follows the glue, so touchOpen is left alone and the paper can be tapped at
        // once.
        burstAt(where);
        stepCounter = 8;
        panel->ScaleEffects(tableCopy(kPaper));
    }
}

// ---- steps 1 to 4: building the apparatus -------------------------------------------------

void Experiment6::takeApparatus() {
    // The step number picks both the table copy and the working sprite that takes its place,
    // starting where the copy lies. The loop then moves the indicator to this step's target, which
    // the drop test needs before the first move.
    Sprite* copy = tableCopy(stepCounter);
    Sprite* thing = apparatus();
    copy->setVisible(false);
    thing->setVisible(true);
    thing->setPosition(copy->getPosition());
    for (const DragRow<E>& r : kDrags)
        if (r.step == stepCounter) parkIndicator(r.indicator.at(*this));
}

void Experiment6::takeClipAssembly() {
    // Hung by its bottom middle, the whole picture stands above the carried point while it is
    // dragged. placeClip must put the centre anchor back.
    clipSet->setAnchorPoint(Vec2(0.5f, 0));
    takeApparatus();
    handHint->setVisible(false);
}

// Common end of steps 1 to 4. The counter moves on at once, but the next piece cannot be taken
// until the narration has run its course: after the stand, clip 6 starts at 0.1 s and touch
// reopens 1.0 s later, at 1.1 s.
void Experiment6::placed(Sprite* sprite, const Vec2& designFinal, const char* sound, int nextNarration) {
    AudioEngine::get()->playEffect(sound);
    ++stepCounter;
    sprite->setPosition(at(designFinal));
    burstVia(particle6, sprite->getPosition());
    touchOpen = 0;
    narrationIndex = nextNarration;
    scheduleOnce(&Experiment6::playAudio, 0.1f);
}

// Step 1: the stand in its working place.
void Experiment6::placeStand() { placed(stand, Vec2(540.858765f, 469.765686f), kPickSound, 6); }

// Step 2: the pin pushed into the stand's foot; its point disappears.
void Experiment6::placePin() {
    pin->setTexture("Exp6_Used_push-pin--with-mask.png");
    placed(pin, Vec2(661.806213f, 345.951233f), kPickSound, 7);
}

// Step 3: the magnet clings to the top of the iron rod, behind it.
void Experiment6::placeMagnet() {
    // z 3 is just under the stand's 4.
    reorderChild(magnet, 3);
    placed(magnet, Vec2(486.05954f, 651.459167f), "exp_6_magnet place on stand.mp3", 8);
}

// Step 4: the thread tied to the pin; the hand shows the stroke.
void Experiment6::placeClip() {
    // kClipSetAt is a centre point; with the bottom anchor left on, the assembly would sit half
    // its height too high.
    clipSet->setAnchorPoint(Vec2(0.5f, 0.5f));
    placed(clipSet, kClipSetAt, kPickSound, 9);
    handHint->stopAllActions();
    handHint->setVisible(false);
    // Clip 9 lets setTouchON reopen touchOpen at about 1.1 s, but the layer takes no touches until
    // the hand appears at 1.5 s.
    setTouchEnabled(false);
    scheduleOnce(&Experiment6::hand_indication_show, 1.5f);
}

void Experiment6::returnApparatus() {
    // The step is unchanged, so apparatus() and the table copy still name the same piece and it
    // can be picked again. Its position needs no reset, since takeApparatus sets it at each pick.
    Sprite* thing = apparatus();
    thing->setVisible(false);
    tableCopy(stepCounter)->setVisible(true);
    parkIndicator(kAway);
}

// ---- step 5: the clip stroked up ------------------------------------------------------------

void Experiment6::takeClip() { parkIndicator(kAway); }

void Experiment6::strokeClip() {
    // Two long moves complete the stroke: the first lifts the clip half-way, the second leaves it
    // hanging by the magnet. If the finger lifts after only one, clipFallsBack starts the count
    // again.
    if (!longMove(previousTouchPoint, touchPoint)) return;
    if (strokeState == 0) {
        clipSet->setTexture("Exp6_Used_pin-set-2.png");
        strokeState = 1;
        return;
    }
    if (strokeState != 1) return;
    AudioEngine::get()->playEffect("exp_6_place pin near magnet.mp3");
    panel->AnimationPanelToolOut(2.7f, kPaper);
    panel->AnimationPanelToolOut(2.2f, kGlue);
    panel->tool(kGlue)->runAction(FadeTo::create(0.0001f, 150));
    panel->tool(kPaper)->runAction(FadeTo::create(0.0001f, 150));
    panel->ShowPanel();
    strokeState = 2;
    // Leaving step 5 here, with the finger still down, keeps clipFallsBack from undoing the
    // finished stroke when the touch ends.
    stepCounter = 6;
    // clipFalls lasts 0.4 s and may still be running after a quick retry; left alone, it would
    // write its old frames over the new texture.
    clipSet->stopAllActions();
    clipSet->setTexture("Exp6_Used_pin-set-3.png");
    clipSet->runAction(RepeatForever::create(Animate::create(clipHangs.get())));
    burstVia(particle6, clipSet->getPosition(), 0.01f);
    handHint->setVisible(false);
    touchOpen = 0;
    // playAudio itself raises the index to 11 after this clip, so the timer's second run, 3.7 s
    // from now, asks for the paper. Touch then reopens 1.5 s later, at about 5.2 s.
    narrationIndex = 10;
    // The lesson at 0.2 s, then the paper 3.5 s later: one repeating timer,
    // since a second one-shot of the same callback would merge into the first.
    schedule(&Experiment6::playAudio, 3.5f, 1, 0.2f);
    // Steps 6 and 7 take the tool right under the finger.
    panelPhase.pickLift = 0;
}

void Experiment6::clipFallsBack() {
    setTouchEnabled(false);
    hand_indication_show();
    // takeClip does not reset the count, so it has to be done here. The two frames then lead from
    // the lifted clip back to the hanging one.
    strokeState = 0;
    clipSet->runAction(Animate::create(clipFalls.get()));
}

// ---- steps 8 to 10: the kite cut and glued ---------------------------------------------------

void Experiment6::openBoard() {
    park(tableCopy(kPaper), kAway);
    board->runAction(ScaleTo::create(0.3f, 1));
    // Dimmed and locked until clip 13 has played and setTouchON restores 255, about 2.1 s from
    // now.
    cutter->setOpacity(150);
    narrationIndex = 13;
    touchOpen = 0;
    scheduleOnce(&Experiment6::playAudio, 0.1f);
    // From here the glue's pick row matches, and setTouchON opens touch while the board still
    // covers the scene. The row's boardClosed condition is what keeps the glue from being taken
    // before the cut is over.
    stepCounter = 9;
}

void Experiment6::ActionOnKnife(Node* sender) {
    if (sender->getTag() != kCutterTag || cutter->getOpacity() != 255) return;
    // Tapping may catch the pulse at any size, so it is stopped and the cutter is stretched back
    // to its normal scale before it travels.
    cutter->stopAllActions();
    windowStretch(cutter);
    std::vector<Action*> path;
    // Thirteen legs of 0.5 s make 6.5 s. The outline is done after twelve, at 6.0 s, which is when
    // the knife sound stops; the last leg only carries the cutter off the board. Change the path
    // and these times must follow.
    for (const Vec2& p : kCutPath) path.push_back(MoveTo::create(0.5f, at(p)));
    path.push_back(Hide::create());
    path.push_back(Call::create([this] { CompleteKnifeAction(); }));
    cutter->runAction(Sequence::create(path));
    scheduleOnce(&Experiment6::StartKnifeSound, 0.3f);
    scheduleOnce(&Experiment6::StopKnifeSound, 6.0f);
    burstVia(particle6, designPoint(512, 400), 6.1f);
    AudioEngine::get()->playEffect("tap button.mp3");
    // The opacity stays at 255 after the tap, so disabling the item is what prevents a second cut.
    cutter->setEnabled(false);
}

void Experiment6::CompleteKnifeAction() {
    dottedShape->setVisible(false);
    boardPaper->runAction(FadeOut::create(2.0f));
    // Shown while the board still covers the stand, so the kite is already in place when the board
    // closes.
    kiteOnStand->setVisible(true);
    board->runAction(Sequence::create({Delay::create(2.0f), ScaleTo::create(0.5f, 0)}));
    touchOpen = 0;
    narrationIndex = 14;
    AudioEngine::get()->stopAllEffects();
    // The board waits 2.0 s and shrinks for 0.5 s, so it is closed at 2.5 s. The glue clip starts
    // at 2.2 s and reopens touch 1.5 s later, at 3.7 s, when boardClosed already holds.
    scheduleOnce(&Experiment6::playAudio, 2.2f);
}

// The glue waits until the board has closed.
bool Experiment6::boardClosed(Node*) const { return board->getScaleX() == 0 && board->getScaleY() == 0; }

void Experiment6::takeGlue() {
    parkIndicator(designPoint(517.998718f, 355.951874f));
    // The drag and undo rows for the glue are keyed to step 10. The indicator is parked by hand
    // above, because only takeApparatus looks it up in the drag rows.
    stepCounter = 10;
    tableCopy(kGlue)->setVisible(false);
    carriedGlue->setVisible(true);
    carriedGlue->setPosition(touchPoint);
}

// Step 10: a dab of glue on the kite; the kite is tied to the clip.
void Experiment6::glueKite() {
    carriedGlue->setPosition(designPoint(556.909424f, 385.945526f));
    stepCounter = 11;
    // Touch stays off while the bottle wipes for 0.5 s and fades for 0.1 s; EnabledKite turns it
    // on again at 0.7 s, once the hanging kite has replaced the separate pictures.
    setTouchEnabled(false);
    AudioEngine::get()->playEffect("exp_6_glue.mp3");
    reorderChild(carriedGlue, 10);
    carriedGlue->runAction(Sequence::create({MoveTo::create(0.5f, designPoint(639.756836f, 384.891693f)),
                                             FadeOut::create(0.1f), MoveTo::create(0, kAway)}));
    burstVia(particle6, glueOnKite->getPosition(), 0.6f);
    glueOnKite->setOpacity(255);
    glueOnKite->setVisible(true);
    // One above the kite, so that the dab is drawn on it.
    reorderChild(glueOnKite, kiteOnStand->getZOrder() + 1);
    scheduleOnce(&Experiment6::EnabledKite, 0.7f);
    narrationIndex = 15;
    scheduleOnce(&Experiment6::playAudio, 0.1f);
    scheduleOnce(&Experiment6::hand_indication_show, 1.5f);
}

void Experiment6::returnGlue() {
    parkIndicator(kAway);
    park(carriedGlue, kAway);
    tableCopy(kGlue)->setVisible(true);
    // Back to the step whose pick row offers the glue.
    stepCounter = 9;
}

// ---- steps 11 and 12: the kite stroked up --------------------------------------------------

void Experiment6::takeKite() {
    handHint->setVisible(false);
    // The clip's stroke left this at 2, which strokeKite would take for a kite already two moves
    // up.
    strokeState = 0;
    stepCounter = 12;
}

void Experiment6::strokeKite() {
    // Three long moves finish this stroke, one more than the clip needs. State 3 is final: further
    // moves must not start the celebration or schedule LevelComplete again.
    if (strokeState >= 3 || !longMove(previousTouchPoint, touchPoint)) return;
    if (strokeState == 0) {
        hangingKite->setTexture("Exp6_Used_kite-2.png");
        strokeState = 1;
        return;
    }
    if (strokeState == 1) {
        hangingKite->setTexture("Exp6_Used_kite-3.png");
        strokeState = 2;
        return;
    }
    panel->ShowPanel();
    strokeState = 3;
    hangingKite->setTexture("Exp6_Used_kite-4.png");
    hangingKite->runAction(RepeatForever::create(
        Animate::create(FrameAnimation::create({"Exp6_Used_kite-3.png", "Exp6_Used_kite-4.png"}, 0.6f))));
    narrationIndex = 16;
    scheduleOnce(&Experiment6::playAudio, 0.1f);
    burstVia(particle6, hangingKite->getPosition(), 0.1f);
    celebrate(3.0f, 99);
    setTouchEnabled(false);
    scheduleOnce(&ExperimentBase::LevelComplete, 4.0f);
}

void Experiment6::kiteFallsBack() {
    // A finished kite stays up: the counter is still 12 then, so the undo row matches even after
    // success. Otherwise step 11 lets the kite be taken again, and takeKite resets the count.
    if (strokeState >= 3) return;
    stepCounter = 11;
    hangingKite->setTexture("Exp6_Used_kite-1.png");
}
