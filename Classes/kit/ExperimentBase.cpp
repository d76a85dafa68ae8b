/*
 * Gives the experiments their common stage, tool dragging, narration and ending. A touch goes
 * through takeTouch, which stores touchPoint; panelPhaseBegan then picks a tool, panelPhaseMoved
 * drags it and reports a landing through toolLanded, and panelPhaseEnded sends back a tool that is
 * still held. heldTool links these steps: 0 means nothing is held, and a pick, drop or return must
 * leave it correct. The panel has to be added before tools are added, offered or highlighted,
 * since those methods use it without a test. Later steps share commonPick, followed, dropped and
 * commonDrop instead.
 */
#include "kit/ExperimentBase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Director.h"

#include "shell/ConclusionScreen.h"
#include "services/DesignSpace.h"
#include "services/GameState.h"
#include "services/GoogleAnalytics.h"
#include "shell/LevelScreen.h"
#include "kit/ParticleSetup.h"
#include "kit/Playarea.h"

using namespace eng;

namespace {
// The pattern is a printf format and may consume one int only: "Tool_%d.png" with 3 gives
// "Tool_3.png". Results beyond 255 characters are cut off.
std::string formatted(const std::string& pattern, int i) {
    char buf[256];
    std::snprintf(buf, sizeof buf, pattern.c_str(), i);
    return buf;
}
}  // namespace

// Far outside the 1024 by 768 design area, so a parked indicator keeps pulsing out of sight and
// needs no hiding.
Vec2 ExperimentBase::buildParkPoint() { return designPoint(4545, 14457); }

// ---- build ------------------------------------------------------------------

void ExperimentBase::startViewScaling() {
    // The set-up comes before the scheduling, so no frame can call ScaleMyView ahead of it.
    ScaleMyView_Init();
    schedulePerFrame(&ExperimentBase::ScaleMyView);
}

// Experiment 9 is reported as "EXPERIMENT_9"; changing the prefix would split the counts of one
// screen over two names.
void ExperimentBase::sendPageHit(int experimentNumber) {
    GoogleAnalytics::send(this, "EXPERIMENT_" + std::to_string(experimentNumber));
}

// Both the member and the caller's pointer end up on the same panel, which becomes a child of this
// layer. Call it before any method that reads panel.
Playarea* ExperimentBase::addToolPanel(Playarea*& global, int z) {
    panel = Playarea::create();
    global = panel;
    addChild(panel, z);
    return panel;
}

// Centred and at z 0, so whatever is added with a higher z is drawn over it.
Sprite* ExperimentBase::addBackground() {
    background = Sprite::create("Playarea_Ipad-Bg.png");
    background->setPosition(winW() / 2, winH() / 2);
    windowStretch(background);
    addChild(background, 0);
    return background;
}

// Tools count from 1, and the same number selects the slot and fills in the picture name.
void ExperimentBase::addPanelTools(const std::string& pattern, int count) {
    for (int i = 1; i <= count; ++i) panel->Add_Tool(i, formatted(pattern, i));
}

// Offers at most four tools, highest number first, half a second apart. With count 6 and
// firstDelay 1, tool 4 comes at 1.0, tool 3 at 1.5, tool 2 at 2.0 and tool 1 at 2.5 seconds.
void ExperimentBase::offerFirstTools(int count, float firstDelay) {
    if (count > 4) count = 4;
    float delay = firstDelay;
    for (int n = count; n >= 1; --n, delay += 0.5f) panel->AnimationPanelToolOut(delay, n);
}

// Arming goes with the highlight because a tool that is still tilted fails isPickable, however
// brightly it is lit.
void ExperimentBase::highlightAndArm(int n) {
    panel->StartAnimation(n);
    arm(panel->tool(n));
}

// Copies start hidden, at their final place, so a step only has to show them.
Sprite* ExperimentBase::addTableCopy(int i, const std::string& pattern, const Vec2& designPt, int z) {
    Sprite* copy = Sprite::create(formatted(pattern, i));
    windowStretch(copy);
    copy->setVisible(false);
    addChild(copy, z);
    copy->setPosition(designPoint(designPt.x, designPt.y));
    // Grows the list so that i is a valid index. Adding copy 1 first makes two entries; entry 0
    // and any numbers skipped stay null, which tableCopy checks for.
    if (static_cast<int>(tableCopies.size()) <= i) tableCopies.resize(i + 1, nullptr);
    tableCopies[i] = copy;
    return copy;
}

// The first point belongs to copy 1, matching the numbering of the panel tools.
void ExperimentBase::addTableCopies(const std::string& pattern, const std::vector<Vec2>& designPoints, int z) {
    for (size_t k = 0; k < designPoints.size(); ++k) addTableCopy(static_cast<int>(k) + 1, pattern, designPoints[k], z);
}

// Starts parked and is moved onto a target by parkIndicator, which serves for showing as well as
// hiding.
Sprite* ExperimentBase::addDropIndicator(int z) {
    indicator = Sprite::create("Indication.png");
    indicator->setPosition(buildParkPoint());
    windowStretch(indicator);
    addChild(indicator, z);
    // ScaleTo sets an end value rather than a factor, so the design scale is multiplied in; a bare
    // 0.75 would ignore the window size.
    const float ds = designScale();
    indicator->runAction(RepeatForever::create(
        Sequence::create({ScaleTo::create(0.15f, 0.75f * ds), ScaleTo::create(0.15f, 0.85f * ds)})));
    return indicator;
}

// ---- shared rules ---------------------------------------------------------------

void ExperimentBase::arm(Node* tool) {
    // Rotation 0 is the mark isPickable looks for, so the turn is what lets the tool be picked,
    // not just its look.
    tool->runAction(FadeTo::create(0.0001f, 255));
    tool->runAction(RotateTo::create(0.0001f, 0));
}

// Rotation doubles as a state flag: a tool at any other angle cannot be picked, nor can a hidden
// one, such as a tool just dropped.
bool ExperimentBase::isPickable(const Node* tool) { return tool->isVisible() && tool->getRotation() == 0; }

// Lets a dragged tool show above the finger; the lift is in design units and is converted by
// height.
Vec2 ExperimentBase::lifted(const Vec2& p, float designUnits) { return Vec2(p.x, p.y + designY(designUnits)); }

// Width and height scale separately: a window of 2048 by 1536 pulses between 1.8 and 2.0 both
// ways. The action never ends by itself, and it replaces any scale the sprite had.
void ExperimentBase::tablePulse(Node* sprite) {
    const float sx = winW() / 1024.0f, sy = winH() / 768.0f;
    sprite->runAction(RepeatForever::create(
        Sequence::create({ScaleTo::create(0.15f, 0.9f * sx, 0.9f * sy), ScaleTo::create(0.15f, sx, sy)})));
}

// The touch is the rectangle's origin, not its centre, so the area extends towards larger x and y.
// The sides are converted separately and may differ in window units.
Rect ExperimentBase::fingerSquare(const Vec2& touch, float designSide) {
    return Rect(touch.x, touch.y, designX(designSide), designY(designSide));
}

// Does nothing in an experiment that has added no indicator.
void ExperimentBase::parkIndicator(const Vec2& windowPoint) {
    if (indicator) indicator->setPosition(windowPoint);
}

// ---- a panel step ------------------------------------------------------------------

int ExperimentBase::panelToolAt(const Vec2& touch, float liftDesign, int first, int last) const {
    // Returns the tool number under the lifted touch, or 0 for none. Hidden and unarmed tools are
    // skipped before FingerChoice decides among the rest.
    if (!panel) return 0;
    const Vec2 point = lifted(touch, liftDesign);
    // In this layer's space, where the finger's reach is in window units.
    FingerChoice choice(point, fingerReach());
    for (int n = first; n <= last; ++n) {
        Sprite* tool = panel->tool(n);
        if (!tool || !isPickable(tool)) continue;
        const Rect box = tool->boundingBox();
        Node* slot = panel->slot(n);
        // The box is in its slot's space, while the touch is in this layer's, so two opposite
        // corners travel through world space. The min and abs below keep the rectangle valid even
        // if the corners swap sides.
        const Vec2 a = convertToNodeSpace(slot->convertToWorldSpace(box.origin));
        const Vec2 b = convertToNodeSpace(slot->convertToWorldSpace(Vec2(box.getMaxX(), box.getMaxY())));
        choice.offer(n, Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)));
    }
    // A negative result becomes 0, the value callers read as no tool.
    return std::max(choice.chosen(), 0);
}

// Remembers where the tool stood so that returnPanelTool can put it back, and raises its slot to z
// 5 to draw it over neighbours at 4.
void ExperimentBase::pickPanelTool(int n, const std::string& pickSound) {
    AudioEngine::get()->playEffect(pickSound);
    heldTool = n;
    // This position is in the slot's space; it must be restored with setPosition directly, not
    // through placePanelTool.
    startPoint = panel->tool(n)->getPosition();
    panel->reorderChild(panel->slot(n), 5);
    panel->StopAnimation(n);
    if (pickHidesSettings) panel->HidePanel();
}

// Safe to call on every move, as it does nothing while no tool is held.
void ExperimentBase::movePanelTool(const Vec2& touch, float liftDesign) {
    if (heldTool <= 0) return;
    Vec2 p = lifted(touch, liftDesign);
    p.y += pickPointY;  // already in window units
    placePanelTool(heldTool, p);
}

// The tool is a child of its slot, so a layer point set directly would be off by the slot's own
// position.
void ExperimentBase::placePanelTool(int n, const Vec2& layerPoint) {
    panel->tool(n)->setPosition(panel->slot(n)->convertToNodeSpace(convertToWorldSpace(layerPoint)));
}

// Ends a successful drag and returns the tool's number, or 0 if none was held. The number is
// copied first because heldTool is cleared before the return.
int ExperimentBase::dropPanelTool(float inDelay) {
    const int n = heldTool;
    if (n <= 0) return 0;
    panel->tool(n)->setVisible(false);
    panel->reorderChild(panel->slot(n), 4);
    panel->AnimationPanelToolIn(inDelay, n);
    panel->ShowPanel();
    heldTool = 0;
    return n;
}

// Undoes a pick after a miss: position, z order and highlight are restored. With nothing held it
// still parks the indicator and clears heldTool.
void ExperimentBase::returnPanelTool(const Vec2& indicatorPark) {
    const int n = heldTool;
    if (n > 0) {
        panel->tool(n)->setPosition(startPoint);
        panel->reorderChild(panel->slot(n), 4);
        panel->StartAnimation(n);
    }
    parkIndicator(indicatorPark);
    if (panel && pickHidesSettings && panelPhase.showOnReturn) panel->ShowPanel();
    heldTool = 0;
}

// ---- touch, narration, Back, bursts, completion -------------------------------------

Vec2 ExperimentBase::takeTouch(const TouchSet& touches) {
    // An empty set leaves both stored points alone and returns the last one. Only the first touch
    // counts, converted to the space touchSpace names.
    if (touches.empty()) return touchPoint;
    const Node* space = touchSpace();
    touchPoint = space->convertToNodeSpace(touches[0]->getLocation());
    previousTouchPoint = space->convertToNodeSpace(touches[0]->getPreviousLocation());
    return touchPoint;
}

// Touch comes back only when touchCallback runs and turns it on, as touchEnable does.
void ExperimentBase::touchOffFor(float seconds) {
    setTouchEnabled(false);
    scheduleOnceImpl(touchCallback, seconds);
}

void ExperimentBase::touchEnable(float) { setTouchEnabled(true); }

// Stopping the earlier clip first keeps two narrations from overlapping; the new id is kept for
// the next stop.
unsigned ExperimentBase::narrate(const std::string& file) {
    stopNarration();
    narrationId = AudioEngine::get()->playEffect(file);
    return narrationId;
}

// Once per clip: a narration callback that stops first and then narrates
// stops nothing twice, and there is no clip 0 to stop.
void ExperimentBase::stopNarration() {
    if (narrationId == 0) return;
    AudioEngine::get()->stopEffect(narrationId);
    narrationId = 0;
}

// Uses the caller's id instead of narrationId, so stopNarration does not touch this clip.
unsigned ExperimentBase::narrate(const std::string& file, unsigned& id) {
    AudioEngine::get()->stopEffect(id);
    id = AudioEngine::get()->playEffect(file);
    return id;
}

// Clips belong to the audio engine, not to this layer, so they are stopped before the screen
// changes.
void ExperimentBase::keyBackClicked() {
    AudioEngine::get()->stopAllEffects();
    LevelScreen::fadeIn();
}

// Adds a new particle layer for each call; burstVia reuses one that exists.
ParticleSetup* ExperimentBase::burstAt(const Vec2& point, float delay) {
    ParticleSetup* burst = ParticleSetup::create();
    addChild(burst, 500);
    burst->ShowParticle(false, point, delay);
    return burst;
}

void ExperimentBase::burstVia(ParticleSetup* layer, const Vec2& point, float delay) {
    ENG_CHECK(layer);
    layer->ShowParticle(false, point, delay);
}

ParticleSetup* ExperimentBase::addParticleLayer(int z) {
    ParticleSetup* layer = ParticleSetup::create();
    addChild(layer, z);
    return layer;
}

// Passes true where a burst passes false, and an empty point, since the shower is not tied to a
// spot.
ParticleSetup* ExperimentBase::celebrate(float delay, int z) {
    ParticleSetup* shower = ParticleSetup::create();
    addChild(shower, z);
    shower->ShowParticle(true, Vec2(), delay);
    return shower;
}

// The conclusion goes in at z 10000, above bursts at 500. isOpenConclusion is set even if the
// screen could not be created, and the shower is optional.
void ExperimentBase::LevelComplete(float) {
    if (completeTouchOff) setTouchEnabled(false);
    if (panel) panel->HidePanel();
    isOpenConclusion = true;
    if (ConclusionScreen* conclusion = ConclusionScreen::create()) addChild(conclusion, 10000);
    if (completeShower) completeShower->ShowParticle(true, Vec2(), completeShowerDelay);
}

void ExperimentBase::ScaleMyView_Init() { scaleMyViewInit(this, true, true); }

void ExperimentBase::ScaleMyView(float) { scaleMyViewPerFrame(this); }

// Valid numbers start at 1. A number out of range or never added yields standIn() instead of a
// null pointer.
Sprite* ExperimentBase::tableCopy(int i) const {
    ENG_CHECK(i > 0 && i < static_cast<int>(tableCopies.size()) && tableCopies[i], standIn());
    return tableCopies[i];
}

Sprite* ExperimentBase::standIn() const { return standInOf(const_cast<ExperimentBase*>(this), standIn_); }

// ---- the panel's later tools, sprites ------------------------------------------------------

void ExperimentBase::swapSlots(std::initializer_list<int> shown, std::initializer_list<int> hidden) {
    // Hiding comes second, so a slot named in both lists ends up hidden.
    for (int n : shown) panel->slot(n)->setVisible(true);
    for (int n : hidden) panel->slot(n)->setVisible(false);
}

void ExperimentBase::offerTools(std::initializer_list<int> slots, float firstDelay, float gap) {
    float delay = firstDelay;
    for (int n : slots) {
        panel->AnimationPanelToolOut(delay, n);
        delay += gap;
    }
}

// Each channel holds its own clip id, with 0 for nothing played yet, so clips on different
// channels can overlap.
unsigned ExperimentBase::narrateOn(unsigned& channel, const std::string& file) {
    if (channel != 0) AudioEngine::get()->stopEffect(channel);
    channel = AudioEngine::get()->playEffect(file);
    return channel;
}

// Only the highlight waits for the delay; the turn to 0 starts now, so a visible tool can be
// picked before it lights up.
void ExperimentBase::highlightLater(float delay, int n) {
    panel->StartAnimation(delay, n);
    panel->tool(n)->runAction(RotateTo::create(0.0001f, 0));
}

// The scale is relative to the design: 0.5 in a window of 2048 by 1536 becomes 1.0. Without a
// parent the sprite joins this layer; with one, the point counts in the parent's space.
Sprite* ExperimentBase::addSprite(const std::string& file, const Vec2& designPt, int z, float scale, bool visible,
                                  Node* parent) {
    Sprite* s = Sprite::create(file);
    s->setPosition(designPoint(designPt.x, designPt.y));
    s->setScale(scale * winW() / 1024.0f, scale * winH() / 768.0f);
    s->setVisible(visible);
    (parent ? parent : this)->addChild(s, z);
    return s;
}

// ---- phase 1 ------------------------------------------------------------------------------

bool ExperimentBase::panelPhaseBegan() {
    // A second touch during a drag is refused, which protects heldTool and startPoint. True means
    // that this touch picked a tool.
    if (heldTool != 0) return false;
    const int n = panelToolAt(touchPoint, panelPhase.pickLift, panelPhase.first, panelPhase.last);
    if (n) pickPanelTool(n, panelPhase.pickSound);
    return n != 0;
}

void ExperimentBase::panelPhaseMoved() {
    if (heldTool <= 0) return;
    const int n = heldTool;
    // The lift by width goes through designX and leaves out pickPointY; the other way uses designY
    // and adds it.
    if (panelPhase.moveLiftByWidth) placePanelTool(n, Vec2(touchPoint.x, touchPoint.y + designX(panelPhase.moveLift)));
    else movePanelTool(touchPoint, panelPhase.moveLift);
    // Each pickable tool needs a landing place, whose position also receives the indicator.
    // toolLanded must clear heldTool, or the next overlapping move reports the landing again.
    Node* place = landingPlace(n);
    ENG_CHECK(place);
    parkIndicator(place->getPosition());
    // The place may still be hidden, but its box is already there.
    if (fingerSquare(touchPoint).intersectsRect(place->boundingBox())) toolLanded(n);
}

void ExperimentBase::panelPhaseEnded() {
    // A tool that has landed has already cleared heldTool, so the return sound and the trip back
    // are for misses only.
    if (heldTool > 0) {
        if (!panelPhase.returnSound.empty()) AudioEngine::get()->playEffect(panelPhase.returnSound);
        if (panelPhase.rearmOnReturn) arm(panel->tool(heldTool));
        returnPanelTool(panelPhase.missPark);
    }
    heldTool = 0;
}

// ---- the rows' common parts ------------------------------------------------------------------

void ExperimentBase::commonPick(Node* touched, int held, const char* sound, bool hides) {
    // The held value is a key chosen by the caller, not always a panel tool. A null sound means
    // the phase's pick sound, while an empty string means silence.
    if (panel && pickHidesSettings && hides) panel->HidePanel();
    const std::string clip = sound ? sound : panelPhase.pickSound;
    if (!clip.empty()) AudioEngine::get()->playEffect(clip);
    heldTool = held;
    startPoint = touched->getPosition();
}

// Gives the place for a dragged node: the touch plus offsets in design units, with pickPointY
// added unconverted.
Vec2 ExperimentBase::followed(const Follow& f) const {
    Vec2 at(touchPoint.x + designX(f.right), touchPoint.y + designY(f.up));
    if (f.withPickY) at.y += pickPointY;
    return at;
}

// Tests one drop rule for a row. A missing indicator or box counts as not dropped, and so does
// Drop::Own, which the row decides itself.
bool ExperimentBase::dropped(Drop drop, Node* held, const Vec2& target, float side, float targetSide,
                             const Node* box) const {
    // A targetSide of 0 borrows side: 40 and 0 compare two squares of 40 design units.
    const float t = targetSide > 0 ? targetSide : side;
    switch (drop) {
        case Drop::BoxHoldsTarget: return held->boundingBox().containsPoint(target);
        case Drop::BoxMeetsIndicator: return indicator && held->boundingBox().intersectsRect(indicator->boundingBox());
        case Drop::FingerMeetsSquare:
            return fingerSquare(touchPoint, side).intersectsRect(Rect(target.x, target.y, designX(t), designY(t)));
        case Drop::FingerMeetsIndicator:
            return indicator && fingerSquare(touchPoint, side).intersectsRect(indicator->boundingBox());
        case Drop::FingerMeetsBox: return box && fingerSquare(touchPoint, side).intersectsRect(box->boundingBox());
        case Drop::BoxMeetsBox: return box && held->boundingBox().intersectsRect(box->boundingBox());
        case Drop::Own: break;  // the row's own test
    }
    return false;
}

// Without a parkOnDrop value the indicator stays where it is, so a row can leave it on its target.
void ExperimentBase::commonDrop() {
    heldTool = 0;
    if (panel) panel->ShowPanel();
    if (parkOnDrop) parkIndicator(*parkOnDrop);
}
