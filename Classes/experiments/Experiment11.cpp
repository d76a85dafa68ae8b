/*
 * Runs a touch-driven activity in which a paper sheet is cut, glued, folded and mounted as a wheel
 * that spins before a fan. The counter activityNo decides what a touch can do: at 0 and 8 tools
 * come from the panel, at 2 the scissors have their own handler, and at the other steps the pick,
 * drag and undo tables name the methods. A pick puts a sprite under the finger and the indicator
 * at its goal; a passed drop test runs the step method, whose timed actions prepare the next
 * activity, while a miss runs the undo. Sprites are made once in init() and afterwards shown,
 * hidden or moved off screen, so each step relies on the state the previous one left.
 */
#include "experiments/Experiment11.h"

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

const char* const kTap = "tap button.mp3";
const char* const kPut = "put.mp3";

// Off-screen points, window units.
const Vec2 kParked(10000, 100000);
const Vec2 kAway(54564, 46546);

// Design points.
const Vec2 kSheetAt(500.98f, 487.76f);
const Vec2 kWheelAt(231.36f, 461.82f);
// kFanMark is where the finished wheel is picked up, about 41 units below kWheelAt; kFanWind is
// where it has to be dropped.
const Vec2 kFanMark(233.46f, 420.88f);
const Vec2 kFanWind(485.09f, 430.85f);
// Indexed by tool number, so entry 0 is a filler. init() places the table copies here and the
// return methods put them back at the same points.
const Vec2 kCopyAt[6] = {{}, {393.16f, 145.35f}, {569.88f, 145.35f}, {747.73f, 151.35f}, {933.37f, 153.29f},
                         {237.52f, 155.32f}};

// Turns a design point into window units; the constants above must go through it before they reach
// a sprite.
Vec2 at(const Vec2& design) { return designPoint(design.x, design.y); }

// Scale to 0.9 of the design scale and back, 0.3 s each way, for good.
Action* pulse() {
    const float ds = designScale();
    // One round takes 0.6 s, so ten million rounds outlast any session. In a Sequence it has to
    // come last, because a later action would not get its turn.
    return Repeat::create(Sequence::create({ScaleTo::create(0.3f, 0.9f * ds), ScaleTo::create(0.3f, ds)}), 10000000u);
}

// One snip of the cutting, per corner: the scissors' tilt and mirror, where
// they start and stop, the sheets that go and the sheet that comes at 2 s.
struct Snip {
    float rotation;
    bool mirrored;
    Vec2 from, to;
    int outA;  // dotted line number, or -1 for paper sheet 1
    int outCut;  // cut sheet that goes, 0 none
    int in;      // cut sheet that comes
};
// Indexed by subStep, which starts at 1, hence the empty first row. The corners go upper right,
// lower right, lower left, upper left, and each path runs about 142 design units diagonally
// inward: row 1 goes from x 766.54 to 623.71.
const Snip kSnips[5] = {
    {},
    {.rotation = -45, .mirrored = false, .from = {766.54f, 750.25f}, .to = {623.71f, 609.52f},
     .outA = 1, .outCut = 0, .in = 1},
    {.rotation = 45, .mirrored = false, .from = {766.7f, 220.17f}, .to = {624.84f, 362.92f},
     .outA = 2, .outCut = 1, .in = 2},
    {.rotation = -45, .mirrored = true, .from = {236.54f, 219.2f}, .to = {377.27f, 361.95f},
     .outA = 3, .outCut = 2, .in = 3},
    {.rotation = 45, .mirrored = true, .from = {232.33f, 751.3f}, .to = {377.11f, 608.55f},
     .outA = 4, .outCut = 3, .in = 4},
};

// One tap of the folding: where the indicator goes next and how big the glue stays.
struct Fold { Vec2 next; float glue; };
// Indexed by subStep like kSnips. The last row has no next point because fold() parks the
// indicator after the fourth tap.
const Fold kFolds[5] = {
    {},
    {.next = {674.84f, 619}, .glue = 0.75f},
    {.next = {624.84f, 315.01f}, .glue = 0.5f},
    {.next = {322.31f, 351.01f}, .glue = 0.25f},
    {.next = {}, .glue = 0},
};

using E = Experiment11;

// Steps 0 and 8 have no row because the panel handles them, and step 2 has none because
// cuttingTouched() does. Rows that name the indicator are picked by touching the marker, so
// parking it also blocks the pick.
const std::vector<PickRow<E>> kPicks = {
    {.step = 1, .touched = E::kPaper, .pick = &E::tapPaper},
    {.step = 3, .touched = E::kGlue, .pick = &E::takeGlue},
    {.step = 4, .touched = &E::indicator, .pick = &E::fold, .hidesSettings = false},
    {.step = 5, .touched = E::kStick, .pick = &E::takeStick},
    {.step = 6, .touched = &E::indicator, .pick = &E::takePaperWheel, .hidesSettings = false},
    {.step = 7, .touched = E::kPin, .pick = &E::takePin},
    {.step = 9, .touched = &E::indicator, .pick = &E::takeWheel},
};

// The indicator stays where the pick put it; each drop has its own test.
const std::vector<DragRow<E>> kDrags = {
    {.step = 2, .held = E::kHolding, .carried = &E::scissors0, .indicator = &E::indicatorNow,
     .drop = Drop::BoxMeetsIndicator, .onDrop = &E::snip, .ownFollow = &E::followScissors},
    {.step = 3, .held = E::kHolding, .carried = &E::glue, .indicator = &E::indicatorNow, .drop = Drop::Own,
     .onDrop = &E::glued, .ownFollow = &E::followGlue, .ownTest = &E::glueOnTheDrop},
    {.step = 5, .held = E::kHolding, .carried = &E::stickHeld, .indicator = &E::indicatorNow, .drop = Drop::Own,
     .onDrop = &E::stickPlaced, .ownFollow = &E::followStick, .ownTest = &E::stickOnItsMark},
    {.step = 6, .held = E::kHolding, .carried = &E::paperWheelHeld, .indicator = &E::indicatorNow, .drop = Drop::Own,
     .onDrop = &E::paperOnStick, .ownFollow = &E::followPaperWheel, .ownTest = &E::paperOnTheStick},
    {.step = 7, .held = E::kHolding, .carried = E::kPin, .indicator = &E::indicatorNow, .drop = Drop::Own,
     .onDrop = &E::pinned, .ownFollow = &E::followPin, .ownTest = &E::pinInTheCentre},
    {.step = 9, .held = E::kHolding, .carried = &E::stickHeld, .indicator = &E::indicatorNow, .drop = Drop::Own,
     .onDrop = &E::wheelAtFan, .ownFollow = &E::followWheel, .ownTest = &E::wheelAtTheFan},
};

// Each drag step has its undo here. A successful drop clears holding, so heldKey() no longer gives
// kHolding when the finger lifts; this matters where the activity number changes only later, as
// after stickPlaced().
const std::vector<UndoRow<E>> kUndos = {
    {.step = 2, .held = E::kHolding, .undo = &E::returnScissors},
    {.step = 3, .held = E::kHolding, .undo = &E::returnGlue},
    {.step = 5, .held = E::kHolding, .undo = &E::returnStick},
    {.step = 6, .held = E::kHolding, .undo = &E::returnPaperWheel},
    {.step = 7, .held = E::kHolding, .undo = &E::returnPin},
    {.step = 9, .held = E::kHolding, .undo = &E::returnWheel},
};

}  // namespace

Experiment11* Experiment11::create() { return createAutoreleased<Experiment11>(); }

Scene* Experiment11::scene() { return sceneWithLayer<Experiment11>(); }

bool Experiment11::init() {
    if (!Layer::init()) return false;

    sendPageHit(11);
    setKeypadEnabled(true);
    // Touches stay off for the first 2 s, until the scheduled setTouch() turns them on and shows
    // the panel; the first tool narration is timed for the same moment.
    setTouchEnabled(false);
    useTouchCallback(&Experiment11::setTouch);
    AudioEngine::get()->playEffect("let's do a wonderful experiment.mp3");
    scheduleOnce(&Experiment11::setTouch, 2.0f);
    nextTool = 1;
    scheduleOnce(&Experiment11::preToolSound, 2.0f);

    panelPhase.first = 1;
    // The range ends at 6 so that the same panel handling also serves kFan in activity 8.
    panelPhase.last = 6;
    panelPhase.pickLift = 30;
    panelPhase.moveLift = 70;
    panelPhase.moveLiftByWidth = true;
    panelPhase.pickSound = kTap;
    panelPhase.returnSound = kPut;
    panelPhase.showOnReturn = false;  // setTouch shows it again
    panelPhase.missPark = kAway;
    addToolPanel(play11, 12);
    addBackground();
    addPanelTools("Phase11_Panel_tool_%d.png", 6);
    offerFirstTools(4);
    highlightAndArm(kStick);

    addTableCopies("Phase11_table_tools_%d.png", {kCopyAt[1], kCopyAt[2], kCopyAt[3], kCopyAt[4], kCopyAt[5]});
    const float ds = designScale();
    for (int i = 1; i <= 5; ++i) {
        tableCopy(i)->setScale(ds);
        // The copies start half transparent; the step that needs a tool raises its copy to 255 and
        // sets it pulsing.
        tableCopy(i)->setOpacity(150);
    }
    tableFan = addSprite("Phase11_step-1.png", Vec2(778.54f, 473.74f), 4);
    tableFan->setScale(ds);

    // All the sheets lie on the same spot with opacity 0, so cutting and folding are shown by
    // switching opacities and nothing has to be moved.
    auto sheet = [&](const std::string& file) {
        Sprite* s = addSprite(file, kSheetAt, 3, 1, true);
        s->setOpacity(0);
        return s;
    };
    for (int i = 1; i <= 4; ++i) {
        // There are three plain sheets but four of each other kind, so paperSheet ends at index 3
        // and must not be read at 4.
        if (i < 4) paperSheet[i] = sheet("Phase11_paper_" + std::to_string(i) + ".png");
        dottedLine[i] = sheet("Phase11_dotted-line-" + std::to_string(i) + ".png");
        cutSheet[i] = sheet("Phase11_paper-cut-" + std::to_string(i) + ".png");
        foldedSheet[i] = sheet("Phase11_paper-fold-" + std::to_string(i) + ".png");
    }

    // These sprites wait far off screen at full design scale; a pick brings one in just by setting
    // its position.
    auto parkedSprite = [&](const std::string& file, int z) {
        Sprite* s = addSprite(file, Vec2(), z, 1, true);
        s->setScale(ds);
        park(s, kParked);
        return s;
    };
    // The two pictures of the scissors travel together and snip() swaps their opacity, so the
    // second starts invisible.
    scissors0 = parkedSprite("Phase11_sciccor_0.png", 10);
    scissors1 = parkedSprite("Phase11_sciccor_1.png", 10);
    scissors1->setOpacity(0);
    glue = parkedSprite("Phase11_glue.png", 10);
    // The drop is invisible until glued(), but its position and box already serve as the goal for
    // the glue.
    glueDrop = addSprite("Phase11_glue-drop.png", kSheetAt, 10, 1, true);
    glueDrop->setScale(ds);
    glueDrop->setOpacity(0);
    for (int i = 1; i <= 3; ++i) wheelPart[i] = parkedSprite("Phase11_paper_fan_" + std::to_string(i) + ".png", 10);
    spinningWheel = parkedSprite("Phase11_step 1.png", 12);

    addDropIndicator(50);
    indicator->setScale(ds);
    return true;
}

// ---- callbacks ------------------------------------------------------------------------------

void Experiment11::setTouch(float) {
    setTouchEnabled(true);
    panel->ShowPanel();
}

// Stops the previous tool clip before starting the next, so that two do not overlap. Once the pin
// has landed nextTool is 6, which is outside the clip table, and the range test keeps it silent.
void Experiment11::preToolSound(float) {
    static const char* const kClips[6] = {nullptr, "now take a wooden stick .mp3", "exp_6_take some glue .mp3",
                                          "exp11_take a scissor .mp3", "take a piece of paper.mp3", "take a pin .mp3"};
    AudioEngine::get()->stopEffect(toolNarrationId);
    if (nextTool >= 1 && nextTool <= 5) toolNarrationId = AudioEngine::get()->playEffect(kClips[nextTool]);
}

// Moves to the next activity and restarts its sub-steps at 1. activityNo is a reference to
// stepCounter, so the tables see the change at once. Several steps call this from a delayed
// action, and until then the old activity's rows still apply.
void Experiment11::setActivityNo() {
    subStep = 1;
    ++activityNo;
    log(" Activity No :%d", activityNo);
}

void Experiment11::sciccorSFX() { AudioEngine::get()->playEffect("cut scissors.mp3"); }

// Step narrations are never stopped by the scene.
void Experiment11::narrateStep(const char* clip) { AudioEngine::get()->playEffect(clip); }

void Experiment11::put() { AudioEngine::get()->playEffect(kPut); }

void Experiment11::tap() { AudioEngine::get()->playEffect(kTap); }

// White restores the sprite's own colours. The colour stays until the next call, so steps that
// follow a red one have to reset it.
void Experiment11::tint(bool red) { indicator->setColor(red ? Color3B(255, 0, 0) : Color3B(255, 255, 255)); }

// ---- touch -----------------------------------------------------------------------------------

int Experiment11::heldKey() const { return heldTool ? heldTool : holding ? kHolding : 0; }

// At 0 and 8 the row lookup still runs after the panel handling but finds nothing, since no row
// has those steps.
void Experiment11::touchesBegan(const TouchSet& touches) {
    takeTouch(touches);
    if (activityNo == 0 || activityNo == 8) panelPhaseBegan();
    if (activityNo == 2) cuttingTouched();
    else pickByRows(*this, kPicks);
}

void Experiment11::touchesMoved(const TouchSet& touches) {
    takeTouch(touches);
    // With a panel tool in hand the scene rows are skipped; toolLanded() clears heldTool, which
    // gives later touches back to them.
    if (heldTool) panelPhaseMoved();
    else dragByRows(*this, kDrags);
}

void Experiment11::touchesEnded(const TouchSet& touches) {
    const Vec2 p = takeTouch(touches);
    log("%1f*POSX,%1f*POSY", p.x, p.y);
    if (heldTool) panelPhaseEnded();
    else undoByRows(*this, kUndos);
}

// ---- the tools and the fan -------------------------------------------------------------------

Node* Experiment11::landingPlace(int n) const { return n == kFan ? tableFan : tableCopy(n); }

// Runs when a panel tool reaches its place: it shows the table sprite, queues the next narration
// and then prepares the next tool. The pin is the last tool of activity 0 and opens activity 1; in
// activity 8 the fan opens activity 9.
void Experiment11::toolLanded(int tool) {
    panel->ShowPanel();
    nextTool = tool + 1;
    scheduleOnce(&Experiment11::preToolSound, 0.05f);
    put();
    Node* place = landingPlace(tool);
    place->setVisible(true);
    parkIndicator(kAway);
    burstAt(place->getPosition());
    dropPanelTool(0.2f);

    // The fan has landed. The counter goes to 9 at once, but the wheel can be picked only when the
    // indicator arrives 1 s later and the 3 s touch lock has ended.
    if (activityNo == 8) {
        setActivityNo();
        touchOffFor(3.0f);
        narrateStep("now bring the paper fan nea the table fan .mp3");
        tint(false);
        indicator->runAction(Sequence::create({Delay::create(1.0f), MoveTo::create(0, at(kFanMark))}));
        AudioEngine::get()->playEffect("fan sound.mp3", true);
        std::vector<std::string> wheel, fan;
        // The file names differ by one character: a space for the three wheel frames, a hyphen for
        // the four fan frames.
        for (int i = 1; i <= 3; ++i) wheel.push_back("Phase11_step " + std::to_string(i) + ".png");
        for (int i = 1; i <= 4; ++i) fan.push_back("Phase11_step-" + std::to_string(i) + ".png");
        // The wheel already spins off screen here, so wheelAtFan() only has to move it into view.
        spinningWheel->runAction(RepeatForever::create(Animate::create(FrameAnimation::create(wheel, 0.2f))));
        tableFan->runAction(RepeatForever::create(Animate::create(FrameAnimation::create(fan, 0.1f))));
    } else if (tool == kPaper) {
        // The panel has four places: the pin comes where the scissors and paper were.
        panel->StartAnimation(kPin);
        swapSlots({kPin}, {kScissors, kPaper});
        panel->AnimationPanelToolOut(0.2f, kPin);
        arm(panel->tool(kPin));
    } else if (tool != kFan) {
        highlightAndArm(tool + 1);
    }
    // All five table tools are out, so the paper becomes the first thing to tap.
    if (tool == kPin) {
        touchOffFor(1.5f);
        narrateStep("tap on the paper .mp3");
        setActivityNo();
        tableCopy(kPaper)->setOpacity(255);
        tableCopy(kPaper)->runAction(pulse());
    }
    panel->ShowPanel();
    heldTool = 0;
}

// ---- activity 1: the paper opens into a large sheet --------------------------------------------

void Experiment11::tapPaper() {
    paperSheet[1]->setOpacity(255);
    park(tableCopy(kPaper), kParked);
    burstAt(at(kSheetAt));
    for (Sprite* s : {paperSheet[2], paperSheet[3], dottedLine[1], dottedLine[2], dottedLine[3], dottedLine[4]})
        s->runAction(Sequence::create({Delay::create(1.0f), FadeTo::create(1.0f, 255)}));
    touchOffFor(3.0f);
    narrateStep("now cut the 4 corners with the help of a scissor .mp3");
    // A second action on the same sprite: its fade starts at 3 s, after the fade-in ended at 2 s,
    // so the two never set the opacity at the same time.
    paperSheet[3]->runAction(Sequence::create({Delay::create(3.0f), FadeTo::create(1.0f, 0)}));
    tableCopy(kScissors)->runAction(Sequence::create({Delay::create(3.0f), FadeTo::create(0, 255),
                                                      Call::create([this] { setActivityNo(); }), pulse()}));
}

// ---- activity 2: four snips ----------------------------------------------------------------------

// Taking the scissors from the table puts them under the finger, so the
// second test passes in the same touch: two taps and the paper sound.
void Experiment11::cuttingTouched() {
    Sprite* copy = tableCopy(kScissors);
    if (inReach(copy, touchPoint)) {
        panel->HidePanel();
        tap();
        holding = true;
        // The pulse has to stop before the copy is parked at its plain scale; returnScissors()
        // starts it again if the cut is missed.
        copy->stopAllActions();
        copy->setScale(designScale());
        park(copy, kParked);
        scissors0->setPosition(touchPoint);
        subStep = 1;
        parkIndicator(designPoint(689.69f, 672.43f));
    }
    if (!inReach(scissors0, touchPoint)) return;
    panel->HidePanel();
    tap();
    AudioEngine::get()->playEffect("paper joint.mp3");
    // Ends the pulse that snip() or a miss left running and clears the mirrored scale of the
    // left-hand corners.
    for (Sprite* s : {scissors0, scissors1}) {
        s->stopAllActions();
        s->setScale(designScale());
    }
    holding = true;
    // The next corner once the last cut has shown; before that the
    // indicator stays parked and no snip can happen.
    if (cutSheet[1]->getOpacity() == 255) {
        subStep = 2;
        parkIndicator(designPoint(689.69f, 303.1f));
    }
    if (cutSheet[2]->getOpacity() == 255) {
        subStep = 3;
        parkIndicator(designPoint(318.26f, 303.1f));
    }
    if (cutSheet[3]->getOpacity() == 255) {
        subStep = 4;
        parkIndicator(designPoint(318.26f, 672.43f));
    }
}

Vec2 Experiment11::indicatorNow() const { return indicator->getPosition(); }

// Both scissors under the finger, never above y 700.
void Experiment11::followScissors(const Vec2& touch) {
    const Vec2 to = touch.y <= designY(650) ? Vec2(touch.x, touch.y + designY(60)) : Vec2(touch.x, designY(700));
    for (Sprite* s : {scissors0, scissors1}) {
        reorderChild(s, 15);
        s->setPosition(to);
    }
}

void Experiment11::snip() {
    if (subStep < 1 || subStep > 4) return;
    const Snip& c = kSnips[subStep];
    const float ds = designScale();
    for (Sprite* s : {scissors0, scissors1}) {
        s->setRotation(c.rotation);
        if (c.mirrored) s->setScaleX(-ds);
        s->setPosition(at(c.from));
        // After corners 1 to 3 the scissors stay and pulse, ready to be gripped again; after the
        // fourth they leave upwards and are parked.
        Action* after = subStep < 4 ? pulse()
                                    : Sequence::create({Delay::create(0.5f), MoveBy::create(1.0f, Vec2(0, 1500)),
                                                        MoveTo::create(0, kParked)});
        s->runAction(Sequence::create({MoveTo::create(2.0f, at(c.to)), RotateTo::create(0, 0), after}));
    }
    // Five rounds of 0.4 s fill the 2 s glide. The two sprites are switched in opposite phase, and
    // both sequences end with the open scissors visible.
    scissors0->runAction(Repeat::create(Sequence::create({Delay::create(0.2f), FadeTo::create(0, 0), Delay::create(0.2f),
                                                          FadeTo::create(0, 255), Call::create([this] { sciccorSFX(); })}),
                                        5));
    scissors1->runAction(Repeat::create(
        Sequence::create({Delay::create(0.2f), FadeTo::create(0, 255), Delay::create(0.2f), FadeTo::create(0, 0)}), 5));

    auto fadeAt2 = [](Sprite* s, unsigned char to) {
        s->runAction(Sequence::create({Delay::create(2.0f), FadeTo::create(0, to)}));
    };
    // The uncut sheet goes with the first snip; later snips replace the previous cut sheet
    // instead.
    if (subStep == 1) fadeAt2(paperSheet[1], 0);
    fadeAt2(dottedLine[c.outA], 0);
    if (c.outCut) fadeAt2(cutSheet[c.outCut], 0);
    fadeAt2(cutSheet[c.in], 255);

    if (subStep == 4) {
        burstAt(at(kSheetAt), 2.2f);
        narrateStep("put some glue in the center of the paper.mp3");
        panel->ShowPanel();
        // Activity 3 starts after 3 s, together with the end of the touch lock, so the glue cannot
        // be taken while the scissors are still leaving.
        tableCopy(kGlue)->runAction(Sequence::create(
            {Delay::create(3.0f), Call::create([this] { setActivityNo(); }), FadeTo::create(0, 255), pulse()}));
    }
    touchOffFor(3.0f);
    put();
    // With the indicator away and holding cleared, further moves of this touch cannot trigger the
    // same snip again.
    parkIndicator(kParked);
    holding = false;
}

void Experiment11::returnScissors() {
    put();
    holding = false;
    parkIndicator(kParked);
    scissors1->setOpacity(0);
    scissors0->setOpacity(255);
    // Before the first cut the scissors go back to the tool row as the table copy. Later they stay
    // where they were let go, because the copy is no longer in use.
    if (subStep == 1) {
        park(scissors0, kParked);
        tableCopy(kScissors)->setPosition(at(kCopyAt[kScissors]));
        tableCopy(kScissors)->runAction(pulse());
    } else {
        scissors0->runAction(pulse());
    }
}

// ---- activity 3: glue in the centre ------------------------------------------------------------------

void Experiment11::takeGlue() {
    park(tableCopy(kGlue), kParked);
    holding = true;
    glue->setPosition(touchPoint);
    parkIndicator(glueDrop->getPosition());
    tint(true);
}

void Experiment11::followGlue(const Vec2& touch) {
    reorderChild(glue, 100);
    glue->setPosition(touch);
}

// A square of `side` design-scale units at a design offset meets the held thing's box.
bool Experiment11::inSquare(const Node* held, float x, float y, float side) const {
    const float s = side * designScale();
    return held->boundingBox().intersectsRect(Rect(designX(x), designY(y), s, s));
}

// Tests the nozzle instead of the whole bottle: a 10-unit square set 60 left of and 50 below the
// glue's position. With the glue at (560.98, 537.76) its corner falls exactly on the drop's
// position, (500.98, 487.76).
bool Experiment11::glueOnTheDrop() const {
    const float s = 10 * designScale();
    const Rect nib(glue->getPositionX() - designX(60), glue->getPositionY() - designY(50), s, s);
    return nib.intersectsRect(glueDrop->boundingBox());
}

void Experiment11::glued() {
    put();
    AudioEngine::get()->playEffect("glue.mp3");
    parkIndicator(kParked);
    holding = false;
    glueDrop->setOpacity(255);
    burstAt(at(kSheetAt), 0.3f);
    touchOffFor(1.5f);
    narrateStep("stick 4 ends to the glue .mp3");
    // The bottle waits 0.5 s and rises for 1 s, so activity 4 starts at 1.5 s, when the touch lock
    // ends and the indicator reaches the first corner.
    glue->runAction(Sequence::create({Delay::create(0.5f), MoveBy::create(1.0f, Vec2(0, 1500)),
                                      Call::create([this] { setActivityNo(); }), MoveTo::create(0, kParked)}));
    indicator->runAction(Sequence::create({Delay::create(1.5f), MoveTo::create(0, designPoint(364.14f, 663.43f))}));
}

void Experiment11::returnGlue() {
    put();
    parkIndicator(kParked);
    park(glue, kParked);
    holding = false;
    tableCopy(kGlue)->setPosition(at(kCopyAt[kGlue]));
}

// ---- activity 4: four corners folded in ---------------------------------------------------------------

void Experiment11::fold() {
    if (subStep < 1 || subStep > 4) return;
    const Fold& f = kFolds[subStep];
    if (subStep == 1) cutSheet[4]->setOpacity(0);
    else foldedSheet[subStep - 1]->setOpacity(0);
    foldedSheet[subStep]->setOpacity(255);
    glueDrop->setScale(f.glue * designScale());
    if (subStep < 4) {
        parkIndicator(at(f.next));
        ++subStep;
        return;
    }
    parkIndicator(kParked);
    tint(false);
    setActivityNo();
    burstAt(at(kSheetAt), 0.3f);
    touchOffFor(2.2f);
    narrateStep("now take a wooden candy stick .mp3");
    tableCopy(kStick)->runAction(Sequence::create({Delay::create(1.0f), FadeTo::create(0, 255), pulse()}));
}

// ---- activity 5: the stick to its mark ------------------------------------------------------------------

void Experiment11::takeStick() {
    // This point guides the child, but stickOnItsMark() tests against kWheelAt, so the two have to
    // be changed together.
    parkIndicator(designPoint(230.38f, 460.77f));
    park(tableCopy(kStick), kParked);
    wheelPart[1]->setPosition(touchPoint);
    holding = true;
}

void Experiment11::followStick(const Vec2& touch) { wheelPart[1]->setPosition(touch); }

bool Experiment11::stickOnItsMark() const { return inSquare(wheelPart[1], kWheelAt.x, kWheelAt.y, 5); }

void Experiment11::stickPlaced() {
    put();
    holding = false;
    tint(true);
    parkIndicator(kParked);
    // The marker goes onto the folded sheet because activity 6 picks the paper by touching the
    // indicator, not the sheet.
    indicator->runAction(Sequence::create({Delay::create(1.0f), Call::create([this] { setActivityNo(); }),
                                           MoveTo::create(0, foldedSheet[4]->getPosition())}));
    wheelPart[1]->setPosition(at(kWheelAt));
    touchOffFor(2.0f);
    narrateStep("place the paper on the stick .mp3");
    burstAt(at(kWheelAt));
}

void Experiment11::returnStick() {
    put();
    parkIndicator(kParked);
    park(wheelPart[1], kParked);
    holding = false;
    tableCopy(kStick)->setPosition(at(kCopyAt[kStick]));
}

// ---- activity 6: the folded paper onto the stick ----------------------------------------------------------

void Experiment11::takePaperWheel() {
    tint(false);
    parkIndicator(designPoint(231.36f, 545.64f));
    // Clears the whole pile, including plain sheet 2, which no earlier step hides. The null entry
    // stands for the plain sheet 4 that does not exist.
    for (int i = 1; i <= 4; ++i)
        for (Sprite* s : {i < 4 ? paperSheet[i] : nullptr, dottedLine[i], cutSheet[i], foldedSheet[i]})
            if (s) park(s, kParked);
    wheelPart[2]->setPosition(touchPoint);
    holding = true;
}

void Experiment11::followPaperWheel(const Vec2& touch) { wheelPart[2]->setPosition(touch); }

// The wheel's centre, just above the finger, on the stick's top.
bool Experiment11::paperOnTheStick() const {
    const float ds = designScale();
    const Rect centre(touchPoint.x - designX(10), touchPoint.y + designY(10), 20 * ds, 50 * ds);
    const float s = 5 * ds;
    return centre.intersectsRect(Rect(designX(229.41f), designY(540.62f), s, s));
}

void Experiment11::paperOnStick() {
    put();
    parkIndicator(kParked);
    wheelPart[2]->setPosition(at(kWheelAt));
    burstAt(at(kWheelAt));
    holding = false;
    // The pin becomes opaque and activity 7 starts after 1 s, but touches stay off for 2 s.
    tableCopy(kPin)->runAction(Sequence::create(
        {Delay::create(1.0f), FadeTo::create(0, 255), Call::create([this] { setActivityNo(); }), pulse()}));
    touchOffFor(2.0f);
    narrateStep("now attach it with the pin .mp3");
}

// Only the last folded sheet comes back, and the indicator after it.
void Experiment11::returnPaperWheel() {
    put();
    tint(true);
    parkIndicator(kParked);
    // The paper can be picked again only once the marker is back on it, 0.7 s later.
    indicator->runAction(Sequence::create({Delay::create(0.7f), MoveTo::create(0, at(kSheetAt))}));
    holding = false;
    park(wheelPart[2], kParked);
    foldedSheet[4]->setPosition(at(kSheetAt));
}

// ---- activity 7: the pin through the centre ------------------------------------------------------------------

void Experiment11::takePin() {
    tint(true);
    parkIndicator(designPoint(231.36f, 545.64f));
    Sprite* pin = tableCopy(kPin);
    pin->stopAllActions();
    reorderChild(pin, 11);
    pin->setScaleX(-designScale());
    pin->setPosition(touchPoint);
    holding = true;
}

void Experiment11::followPin(const Vec2& touch) {
    reorderChild(tableCopy(kPin), 15);
    tableCopy(kPin)->setPosition(touch);
}

// The same point as the indicator in takePin(); change both together.
bool Experiment11::pinInTheCentre() const { return inSquare(tableCopy(kPin), 231.36f, 545.64f, 5); }

void Experiment11::pinned() {
    put();
    tint(false);
    parkIndicator(kParked);
    holding = false;
    park(tableCopy(kPin), kParked);
    // The pin picture joins the stick and the paper at kWheelAt. From here the three parts share
    // one position and are moved as one wheel.
    wheelPart[3]->setPosition(at(kWheelAt));
    // The finished wheel stands in front of the panel, whose fan tray slides
    // out where the wheel's blades reach.
    for (int i = 1; i <= 3; ++i) reorderChild(wheelPart[i], 15);
    // Activity 8 sends touches to the panel again, so the fan has to be shown and armed here.
    setActivityNo();
    burstAt(wheelPart[1]->getPosition());
    panel->slot(kFan)->setVisible(true);
    panel->AnimationPanelToolOut(0.5f, kFan);
    touchOffFor(1.1f);
    narrateStep("take a table fan .mp3");
    arm(panel->tool(kFan));
}

void Experiment11::returnPin() {
    put();
    parkIndicator(kParked);
    holding = false;
    Sprite* pin = tableCopy(kPin);
    // Undoes the mirroring from takePin(); the pulse was stopped there and has to be started anew.
    pin->setScale(designScale());
    pin->setPosition(at(kCopyAt[kPin]));
    pin->runAction(pulse());
}

// ---- activity 9: the wheel before the fan --------------------------------------------------------------------

void Experiment11::takeWheel() {
    parkIndicator(at(kFanWind));
    holding = true;
    for (int i = 1; i <= 3; ++i) wheelPart[i]->setPosition(touchPoint);
}

void Experiment11::followWheel(const Vec2& touch) {
    for (int i = 1; i <= 3; ++i) {
        reorderChild(wheelPart[i], 15);
        wheelPart[i]->setPosition(touch);
    }
}

// Testing the stick is enough, as followWheel() gives all three parts the same position.
bool Experiment11::wheelAtTheFan() const { return inSquare(wheelPart[1], kFanWind.x, kFanWind.y, 10); }

// Swaps the three still parts for the spinning sprite. The counter goes to 10, for which no table
// has a row, and touches are turned off; LevelComplete follows after 10 s.
void Experiment11::wheelAtFan() {
    put();
    setActivityNo();
    holding = false;
    parkIndicator(kParked);
    for (int i = 1; i <= 3; ++i) park(wheelPart[i], kParked);
    spinningWheel->setPosition(at(kFanWind));
    burstAt(at(kFanWind), 0.3f);
    celebrate(8.0f, 500);
    scheduleOnce(&ExperimentBase::LevelComplete, 10.0f);
    setTouchEnabled(false);
    narrateStep("you'll observe that the paper wheel will start rotating .mp3");
    AudioEngine::get()->playEffect("paper fan sound.mp3", true);
}

void Experiment11::returnWheel() {
    put();
    tint(false);
    parkIndicator(kParked);
    // The wheel returns to its stand instead of being parked, and the marker follows 0.7 s later
    // so that it can be picked again.
    indicator->runAction(Sequence::create({Delay::create(0.7f), MoveTo::create(0, at(kFanMark))}));
    holding = false;
    for (int i = 1; i <= 3; ++i) wheelPart[i]->setPosition(at(kWheelAt));
}
