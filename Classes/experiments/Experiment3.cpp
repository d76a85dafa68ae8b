#include "experiments/Experiment3.h"

#include <cstdio>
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

const char* const kPickSound = "Exp_3_object pick.mp3";
const char* const kBowlClip = "Exp_3_take a bowl with some liquid soap in it .mp3";

// Off-screen points, in window units.
const Vec2 kIndicatorAway(10000, 100000);   // after a drag, hit or missed
const Vec2 kIndicatorLanded(54564, 46546);  // after a tool lands on the table
const Vec2 kGone(10000, 100000);

// Where the bottle stands in the middle, cut at its centre.
const Vec2 kBottlePlace(464.010132f, 570.609253f);
const Vec2 kBowlPlace(480.060791f, 318.013947f);
const Vec2 kDipPoint(485.086761f, 531.698547f);

using E = Experiment3;

// Phase 2. Table copies are taken once their pulse has brought them to full
// opacity; the bottle top is taken for the dip, then for the blow.
const std::vector<PickRow<E>> kPicks = {
    {.step = 0, .touched = E::kBottle, .held = E::kHeldBottle, .pick = &E::takeCopy, .when = &E::readyOnTable},
    {.step = 1, .touched = E::kCutter, .held = E::kHeldCutter, .pick = &E::takeCopy, .when = &E::readyOnTable},
    {.step = 2, .touched = E::kFabric, .held = E::kHeldFabric, .pick = &E::takeCopy, .when = &E::readyOnTable},
    {.step = 3, .touched = E::kRubberBand, .held = E::kHeldRubberBand, .pick = &E::takeCopy, .when = &E::readyOnTable},
    {.step = 4, .touched = E::kBowl, .held = E::kHeldBowl, .pick = &E::takeBowl, .when = &E::readyOnTable},
    {.step = 5, .touched = &E::bottleTop, .held = E::kHeldBottleToBowl, .pick = &E::takeBottleToBowl,
     .when = &E::notDipped},
    {.step = 6, .touched = &E::bottleTop, .held = E::kHeldBottleToMouth, .pick = &E::takeBottleToMouth,
     .when = &E::dipped},
};

// Every drop: the finger square meets a square of the same side at the
// target, which is the indicator's place except for the dip and the blow.
const Follow kLifted{.up = 40, .withPickY = true};
const Follow kAtFinger{};
const std::vector<DragRow<E>> kDrags = {
    {.step = 0, .held = E::kHeldBottle, .carried = &E::carriedBottle, .follow = kLifted,
     .indicator = {482.006348f, 537.616211f}, .drop = Drop::FingerMeetsSquare, .onDrop = &E::bottleStands},
    {.step = 1, .held = E::kHeldCutter, .carried = &E::carriedCutter, .follow = kLifted,
     .indicator = {591.766968f, 687.422424f}, .drop = Drop::FingerMeetsSquare, .onDrop = &E::cutterCuts},
    {.step = 2, .held = E::kHeldFabric, .carried = &E::carriedFabric, .follow = kLifted,
     .indicator = {501.948059f, 577.58075f}, .drop = Drop::FingerMeetsSquare, .onDrop = &E::fabricCovers},
    {.step = 3, .held = E::kHeldRubberBand, .carried = &E::carriedRubberBand, .follow = kLifted,
     .indicator = {500.975311f, 573.608643f}, .drop = Drop::FingerMeetsSquare, .onDrop = &E::rubberBandHolds},
    {.step = 4, .held = E::kHeldBowl, .carried = &E::bowlGroupNode, .indicator = {481.033569f, 320.040527f},
     .drop = Drop::FingerMeetsSquare, .onDrop = &E::bowlPlaced, .ownFollow = &E::followWithBowl},
    {.step = 5, .held = E::kHeldBottleToBowl, .carried = &E::bottleTop, .follow = kLifted,
     .indicator = {476.007599f, 377.920197f}, .drop = Drop::FingerMeetsSquare, .onDrop = &E::bottleDips,
     .target = {kDipPoint.x, kDipPoint.y}},
    {.step = 6, .held = E::kHeldBottleToMouth, .carried = &E::bottleTop, .follow = kAtFinger,
     .indicator = {877.43634f, 488.73465f}, .drop = Drop::FingerMeetsSquare, .onDrop = &E::faceBlows,
     .target = {876.463562f, 485.735291f}},
};

const std::vector<UndoRow<E>> kUndos = {
    {.step = kAnyStep, .held = E::kHeldBottle, .undo = &E::returnCopy},
    {.step = kAnyStep, .held = E::kHeldCutter, .undo = &E::returnCopy},
    {.step = kAnyStep, .held = E::kHeldFabric, .undo = &E::returnCopy},
    {.step = kAnyStep, .held = E::kHeldRubberBand, .undo = &E::returnCopy},
    {.step = kAnyStep, .held = E::kHeldBowl, .undo = &E::returnBowl},
    {.step = kAnyStep, .held = E::kHeldBottleToBowl, .undo = &E::returnBottleFromBowl},
    {.step = kAnyStep, .held = E::kHeldBottleToMouth, .undo = &E::returnBottleFromMouth},
};

// The table copy each carried drag state stands in for.
int copyFor(int held) {
    static const int kCopy[] = {0, E::kBottle, E::kCutter, E::kFabric, E::kRubberBand, E::kBowl};
    ENG_CHECK(held > 0 && held <= E::kHeldBowl, E::kBottle);
    return kCopy[held];
}

Vec2 design(const Vec2& p) { return designPoint(p.x, p.y); }

FrameAnimation* keptAnimation(const std::string& pattern, int frames, float delay) {
    std::vector<std::string> files;
    for (int k = 1; k <= frames; ++k) {
        char name[64];
        std::snprintf(name, sizeof name, pattern.c_str(), k);
        files.push_back(name);
    }
    FrameAnimation* animation = FrameAnimation::create(files, delay);
    animation->retain();
    return animation;
}

}  // namespace

Experiment3* Experiment3::create() { return createAutoreleased<Experiment3>(); }

Scene* Experiment3::scene() { return sceneWithLayer<Experiment3>(); }

Experiment3::~Experiment3() {
    if (faceAnimation) faceAnimation->release();
    if (bubbleAnimation) bubbleAnimation->release();
}

bool Experiment3::init() {
    if (!Layer::init()) return false;

    sendPageHit(3);
    setKeypadEnabled(true);
    setTouchEnabled(true);
    useTouchCallback(&Experiment3::EnabledTouch);
    narrate("Exp_3_let's do an amazing science experiment.mp3");
    scheduleOnce(&Experiment3::sound, 2.0f);

    panelPhase.first = 1;
    panelPhase.last = 5;
    panelPhase.pickSound = kPickSound;
    panelPhase.missPark = kIndicatorAway;
    parkOnDrop = kIndicatorAway;
    completeTouchOff = true;
    completeShowerDelay = 0.2f;

    addToolPanel(play3, 5);
    addBackground();
    sceneParticles = addParticleLayer(15);
    completeShower = sceneParticles;
    addPanelTools("Exp3_PanelButton_%d.png", 5);
    offerFirstTools(4);
    highlightLater(2.0f, kCutter);

    addTableCopies("Exp3_TableButton_%d.png", {Vec2(770.594055f, 145.347687f), Vec2(923.318542f, 235.166565f),
                                               Vec2(479.088043f, 144.293854f), Vec2(298.315399f, 176.314117f),
                                               Vec2(632.785278f, 153.291962f)});

    const Vec2 away(544545, 157);
    carriedBottle = addSprite("Phase3_Used_bottle.png", away, 4);
    bottleTop = addSprite("Phase3_Used_bottle-top.png", kBottlePlace, 4);
    const Size top = bottleTop->getContentSize();
    fabricOnBottle = Sprite::create("Phase3_Used_towel-on-bottle.png");
    rubberBandOnBottle = Sprite::create("Phase3_Used_ruber-on-bottle.png");
    for (Sprite* onTop : {fabricOnBottle, rubberBandOnBottle}) {
        onTop->setPosition(top.width / 2, top.height / 2);
        onTop->setVisible(false);
        bottleTop->addChild(onTop, 4);
    }
    bottleBottom = addSprite("Phase3_Used_bottle-bottom.png", kBottlePlace, 4);
    carriedCutter = addSprite("Phase3_Used_cutter.png", away, 4);
    carriedCutter->setRotation(-40);
    carriedFabric = addSprite("Phase3_Used_towel.png", away, 4);
    carriedRubberBand = addSprite("Phase3_Used_rubber.png", away, 4);

    bowlGroup = Layer::create();
    bowlGroup->setVisible(false);
    addChild(bowlGroup, 4);
    for (const char* part : {"Phase3_Used_bowl-back.png", "Phase3_Used_liquid-fill.png", "Phase3_Used_liquid-top-1.png",
                             "Phase3_Used_liquid-top-2.png", "Phase3_Used_bowl-front.png"})
        addSprite(part, kBowlPlace, 3, 1, true, bowlGroup);
    bowlFront = addSprite("Phase3_Used_bowl-front.png", kBowlPlace, 10);
    face = addSprite("Phase3_Used_face-1.png", Vec2(1200, 600.521851f), 4, 1, true);
    bubbleChain = addSprite("Phase3_Used_step (1).png", Vec2(650, 267.047485f), 4);
    faceAnimation = keptAnimation("Phase3_Used_face-%d.png", 3, 0.5f);
    bubbleAnimation = keptAnimation("Phase3_Used_step (%d).png", 8, 0.2f);

    addDropIndicator(10);
    startViewScaling();
    return true;
}

// ---- narration and touch ------------------------------------------------------------------

void Experiment3::sound(float) {
    // The fabric clip is the longest: touch waits a second more for it.
    touchOffFor(stepCounter == 2 ? 3.0f : 2.0f);
    stopNarration();
    const char* clip = nullptr;
    switch (stepCounter) {
        case 0: clip = "Exp1_take a cutter.mp3"; break;
        case 1: clip = "Exp6_now cut it with the cutter.mp3"; break;
        case 2: clip = "Exp_3_put the piece of fabric at the bottom of the bottle .mp3"; break;
        case 3: clip = "Exp_3_tighten it with the rubber band .mp3"; break;
        case 4: clip = kBowlClip; break;
        case 5: clip = "Exp_3_now dip the fabric in to the liquid soap.mp3"; break;
        case 6: clip = "Exp_3_now try and blow air in to the bottle from the mouth .mp3"; break;
        case 8: clip = "Exp_3_blow air.mp3"; break;
        default: break;
    }
    if (clip) narrate(clip);
}

void Experiment3::EnabledTouch(float) { setTouchEnabled(true); }

void Experiment3::touchesBegan(const TouchSet& touches) {
    takeTouch(touches);
    if (toolsPlaced && pickByRows(*this, kPicks)) return;
    panelPhaseBegan();  // finds nothing once every tool is on the table
}

void Experiment3::touchesMoved(const TouchSet& touches) {
    takeTouch(touches);
    if (!toolsPlaced) {
        panelPhaseMoved();
        return;
    }
    dragByRows(*this, kDrags);
}

void Experiment3::touchesEnded(const TouchSet& touches) {
    const Vec2 p = takeTouch(touches);
    panel->ShowPanel();
    log("\n%1f*POSX,%1f*POSY", p.x, p.y);
    if (!toolsPlaced) {
        panelPhaseEnded();
        return;
    }
    undoByRows(*this, kUndos);
    heldTool = 0;
}

// ---- phase 1: setting the table ------------------------------------------------------------

void Experiment3::toolLanded(int tool) {
    static const char* const kNext[6] = {nullptr,
                                         "Exp_3_take a plastic bottle .mp3",
                                         "Exp_3_take a rubber band .mp3",
                                         kBowlClip,
                                         "Exp_3_take a piece of fabric .mp3",
                                         "Exp_3_take the bottle .mp3"};
    // The bowl's clip is long: touch waits 2 s for it, and the 1.5 s asked
    // for below keeps that first time.
    if (tool == kRubberBand) touchOffFor(2.0f);
    narrate(kNext[tool]);

    Sprite* copy = tableCopy(tool);
    copy->setVisible(true);
    copy->setOpacity(150);
    parkIndicator(kIndicatorLanded);
    burstAt(copy->getPosition());
    dropPanelTool(0.2f);  // hides the tool, slides its slot in, ShowPanel

    if (tool < kBowl) {
        highlightLater(1.5f, tool + 1);
        touchOffFor(1.5f);
    } else if (tool == kBowl) {
        // The panel has four places: the fabric comes out where the bowl was.
        panel->StartAnimation(1.5f, kFabric);
        touchOffFor(1.5f);
        swapSlots({5, 6}, {3, 4});
        panel->AnimationPanelToolOut(0.2f, kFabric);
        arm(panel->tool(kFabric));
    } else {
        toolsPlaced = 1;
        panel->ScaleEffects(tableCopy(kBottle));
    }
}

// ---- phase 2: picks, follows and undos -------------------------------------------------------

bool Experiment3::readyOnTable(Node* copy) const { return copy->getOpacity() > 250; }

bool Experiment3::notDipped(Node*) const { return dipState == 0; }

bool Experiment3::dipped(Node*) const { return dipState == 1; }

Node* Experiment3::bowlGroupNode() const { return bowlGroup; }

Sprite* Experiment3::carriedFor(int held) const {
    switch (held) {
        case kHeldBottle: return carriedBottle;
        case kHeldCutter: return carriedCutter;
        case kHeldFabric: return carriedFabric;
        case kHeldRubberBand: return carriedRubberBand;
        default: break;
    }
    ENG_CHECK(false, carriedBottle);
    return carriedBottle;
}

// The ring shows where the current step's drag row places it, from the pick on.
Vec2 Experiment3::dropMark() const {
    for (const DragRow<E>& r : kDrags)
        if (r.step == stepCounter) return r.indicator.at(*this);
    ENG_CHECK(false, kIndicatorAway);
    return kIndicatorAway;
}

void Experiment3::markPick() { parkIndicator(dropMark()); }

// The copy hides (its pulse goes on) and the carried sprite takes its place.
void Experiment3::takeCopy() {
    Sprite* copy = tableCopy(copyFor(heldTool));
    copy->setVisible(false);
    Sprite* carried = carriedFor(heldTool);
    carried->setPosition(copy->getPosition());
    carried->setVisible(true);
    markPick();
}

void Experiment3::takeBowl() {
    tableCopy(kBowl)->setVisible(false);
    bowlGroup->setVisible(true);
    bowlGroup->setAnchorPoint(Vec2(0.5f, 0.5f));
    followWithBowl(touchPoint);
    markPick();
}

// The whole group moves, so its origin sits half a window below and left
// of the finger, 80 up.
void Experiment3::followWithBowl(const Vec2& touch) {
    bowlGroup->setPosition(touch.x - winW() / 2, touch.y - winH() / 2 + designY(80));
}

// Held by its cut end and turned on its side for the bowl.
void Experiment3::takeBottleToBowl() {
    bottleTop->setAnchorPoint(Vec2(0.2f, 0.5f));
    bottleTop->stopAllActions();
    bottleTop->runAction(RotateTo::create(0.3f, 90));
    reorderChild(bottleTop, 10);
    markPick();
}

// Turned further, neck towards the child's mouth.
void Experiment3::takeBottleToMouth() {
    bottleTop->setAnchorPoint(Vec2(0.2f, 0.5f));
    bottleTop->stopAllActions();
    bottleTop->runAction(RotateTo::create(0.3f, 160));
    markPick();
}

void Experiment3::returnCopy() {
    carriedFor(heldTool)->setVisible(false);
    tableCopy(copyFor(heldTool))->setVisible(true);
    parkIndicator(kIndicatorAway);
}

void Experiment3::returnBowl() {
    bowlGroup->setVisible(false);
    tableCopy(kBowl)->setVisible(true);
    parkIndicator(kIndicatorAway);
}

// A turn still under way would tip the bottle over again after the undo.
void Experiment3::returnBottleFromBowl() {
    bottleTop->stopAllActions();
    bottleTop->setAnchorPoint(Vec2(0.5f, 0.5f));
    bottleTop->setPosition(design(kBottlePlace));
    bottleTop->setRotation(0);
    parkIndicator(kIndicatorAway);
    panel->ScaleEffects(bottleTop);
}

// Upright at its first place, but still held at (0.2, 0.5): drawn shifted
// sideways until the next pick turns it again.
void Experiment3::returnBottleFromMouth() {
    bottleTop->stopAllActions();
    parkIndicator(kIndicatorAway);
    bottleTop->setPosition(design(kBottlePlace));
    panel->ScaleEffects(bottleTop);
    bottleTop->setRotation(0);
}

// ---- phase 2: the steps ------------------------------------------------------------------------

// Counter 0: the bottle stands in the middle.
void Experiment3::bottleStands() {
    stepCounter = 1;
    scheduleOnce(&Experiment3::sound, 1.0f);
    bottleTop->setVisible(true);
    bottleBottom->setVisible(true);
    burstVia(sceneParticles, bottleTop->getPosition(), 0.1f);
    carriedBottle->setVisible(false);
    park(carriedBottle, kGone);
    tableCopy(kBottle)->stopAllActions();
    park(tableCopy(kBottle), kGone);
    panel->ScaleEffects(2.0f, tableCopy(kCutter));
}

// Counter 1: the cutter saws down the bottle and flies off; the bottom falls
// away and fades, and touch comes back when it has gone.
void Experiment3::cutterCuts() {
    setTouchEnabled(false);
    stepCounter = 2;
    AudioEngine::get()->playEffect("Exp_3_bottle cut.mp3");
    scheduleOnce(&Experiment3::sound, 1.0f);
    const float heightNow = carriedCutter->getPositionY();
    carriedCutter->runAction(Sequence::create({
        MoveTo::create(0.3f, designPoint(591.766968f, 687.422424f)),
        MoveTo::create(0.3f, designPoint(601.818848f, 649.484497f)),
        MoveTo::create(0.3f, designPoint(596.792908f, 625.489563f)),
        MoveTo::create(0.3f, designPoint(589.821411f, 579.607361f)),
        MoveTo::create(0.3f, designPoint(574.90564f, 543.614929f)),
        EaseBackInOut::create(MoveTo::create(0.5f, Vec2(designX(1300), heightNow))),
    }));
    // 300 window points, whatever the window's size.
    bottleBottom->runAction(Sequence::create({
        Delay::create(1.5f),
        Spawn::create({MoveBy::create(0.5f, Vec2(0, -300)), FadeOut::create(0.5f)}),
        Call::create([this] { EnabledTouch(); }),
    }));
    panel->ScaleEffects(3.0f, tableCopy(kFabric));
    burstVia(sceneParticles, bottleTop->getPosition(), 2.0f);
}

// Counter 2: the fabric covers the cut end.
void Experiment3::fabricCovers() {
    putOnBottle(carriedFabric, fabricOnBottle, "Exp_3_towel place on the bottle.mp3", kRubberBand, 2.0f);
}

// Counter 3: the rubber band holds the fabric.
void Experiment3::rubberBandHolds() {
    putOnBottle(carriedRubberBand, rubberBandOnBottle, "Exp_3_rubber place on the cloth.mp3", kBowl, 3.0f);
}

// The carried piece becomes the one on the bottle top; the next copy pulses later.
void Experiment3::putOnBottle(Sprite* carried, Sprite* onBottle, const char* effect, int nextCopy, float pulseDelay) {
    const Vec2 mark = dropMark();
    ++stepCounter;
    AudioEngine::get()->playEffect(effect);
    scheduleOnce(&Experiment3::sound, 1.0f);
    carried->setVisible(false);
    onBottle->setVisible(true);
    burstVia(sceneParticles, mark, 0.1f);
    panel->ScaleEffects(pulseDelay, tableCopy(nextCopy));
}

// Counter 4: the bowl of soap stands below the bottle.
void Experiment3::bowlPlaced() {
    const Vec2 mark = dropMark();
    stepCounter = 5;
    scheduleOnce(&Experiment3::sound, 1.0f);
    bowlGroup->setAnchorPoint(Vec2(0, 0));
    bowlGroup->setPosition(0, 0);
    panel->ScaleEffects(1.0f, bottleTop);
    burstVia(sceneParticles, mark, 0.1f);
}

// Counter 5: the bottle dips into the soap behind the bowl's front and comes
// up again; the bowl leaves and the child's face slides in.
void Experiment3::bottleDips() {
    stepCounter = 6;
    AudioEngine::get()->playEffect("Exp_3_bottle soak in bowl 1.mp3");
    scheduleOnce(&Experiment3::sound, 1.0f);
    dipState = 1;
    setTouchEnabled(false);
    reorderChild(bottleTop, 4);
    bowlFront->runAction(Sequence::create({Show::create(), Delay::create(3.5f), Hide::create()}));
    bottleTop->setPosition(design(kDipPoint));
    bottleTop->runAction(Sequence::create({
        MoveTo::create(3.0f, designPoint(481.033569f, 435)),
        MoveTo::create(1.0f, designPoint(477.953125f, 555.641541f)),
        Call::create([this] { EnabledTouch(); }),
    }));
    panel->ScaleEffects(4.0f, bottleTop);
    burstVia(sceneParticles, design(kDipPoint), 3.5f);
    bowlGroup->runAction(Sequence::create({Delay::create(3.5f), FadeOut::create(0.3f),
                                           Call::create([this] { park(bowlGroup, kGone); })}));
    face->runAction(
        Sequence::create({Delay::create(3.5f), MoveTo::create(0.5f, Vec2(designX(927), face->getPositionY()))}));
}

// Counter 6: at the mouth the face blows and the bubble snake grows.
void Experiment3::faceBlows() {
    stepCounter = 8;
    scheduleOnce(&Experiment3::sound, 0.2f);
    dipState = 2;
    setTouchEnabled(false);
    bottleTop->setPosition(designPoint(879.381897f, 488.73465f));
    face->runAction(Sequence::create({Delay::create(0.2f), Animate::create(faceAnimation)}));
    bubbleChain->runAction(Sequence::create({Delay::create(0.3f), Show::create(), Animate::create(bubbleAnimation),
                                             Delay::create(3.0f), Hide::create()}));
    scheduleOnce(&ExperimentBase::LevelComplete, 6.0f);
}
