/*
 * Carries a tool from the panel to the table for a derived scene, and supplies the building, sound
 * and exit code around that drag. A drag runs through panelToolAt, pickPanelTool and
 * movePanelTool, then ends in dropPanelTool or returnPanelTool. heldTool and startPoint link these
 * calls, and a heldTool of 0 means there is nothing to move. addToolPanel has to come before the
 * calls that fill, highlight or slide out tools, because they work on the panel it creates.
 */
#include "ExperimentBase.h"

#include <cstdio>

#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Director.h"

#include "ConclusionScreen.h"
#include "DesignSpace.h"
#include "GameState.h"
#include "GoogleAnalytics.h"
#include "LevelScreen.h"
#include "ParticleSetup.h"
#include "Playarea.h"

using namespace eng;

namespace {
// The pattern is itself the printf format, so it must hold a single int conversion.
// Exp1_PanelButton_%d.png with 3 gives Exp1_PanelButton_3.png; a result longer than 255 characters
// is cut off.
std::string formatted(const std::string& pattern, int i) {
    char buf[256];
    std::snprintf(buf, sizeof buf, pattern.c_str(), i);
    return buf;
}
}  // namespace

Vec2 ExperimentBase::buildParkPoint() { return designPoint(4545, 14457); }

// ---- build ------------------------------------------------------------------

void ExperimentBase::startViewScaling() {
    ScaleMyView_Init();
    schedulePerFrame(&ExperimentBase::ScaleMyView);
}

void ExperimentBase::sendPageHit(int experimentNumber) {
    GoogleAnalytics::send(this, "EXPERIMENT_" + std::to_string(experimentNumber));
}

Playarea* ExperimentBase::addToolPanel(Playarea*& global, int z) {
    panel = Playarea::create();
    global = panel;
    addChild(panel, z);
    return panel;
}

Sprite* ExperimentBase::addBackground() {
    background = Sprite::create("Playarea_Ipad-Bg.png");
    background->setPosition(winW() / 2, winH() / 2);
    windowStretch(background);
    addChild(background, 0);
    return background;
}

void ExperimentBase::addPanelTools(const std::string& pattern, int count) {
    for (int i = 1; i <= count; ++i) panel->Add_Tool(i, formatted(pattern, i));
}

void ExperimentBase::offerFirstTools(int count) {
    // Delays count from the highest slot offered, so a count of 2 brings slot 2 after 0.2 s and
    // slot 1 after 0.7 s.
    if (count > 4) count = 4;
    float delay = 0.2f;
    for (int n = count; n >= 1; --n, delay += 0.5f) panel->AnimationPanelToolOut(delay, n);
}

void ExperimentBase::highlightAndArm(int n) {
    panel->StartAnimation(n);
    arm(panel->tool(n));
}

Sprite* ExperimentBase::addTableCopy(int i, const std::string& pattern, const Vec2& designPt, int z) {
    Sprite* copy = Sprite::create(formatted(pattern, i));
    windowStretch(copy);
    copy->setVisible(false);
    addChild(copy, z);
    copy->setPosition(designPoint(designPt.x, designPt.y));
    // Index 0 stays null so that a copy's index equals its tool number. The vector grows on
    // demand: adding copy 3 first takes the size from 1 to 4 and leaves 1 and 2 null.
    if (static_cast<int>(tableCopies.size()) <= i) tableCopies.resize(i + 1, nullptr);
    tableCopies[i] = copy;
    return copy;
}

void ExperimentBase::addTableCopies(const std::string& pattern, const std::vector<Vec2>& designPoints, int z) {
    for (size_t k = 0; k < designPoints.size(); ++k) addTableCopy(static_cast<int>(k) + 1, pattern, designPoints[k], z);
}

Sprite* ExperimentBase::addDropIndicator(int z) {
    indicator = Sprite::create("Indication.png");
    indicator->setPosition(buildParkPoint());
    windowStretch(indicator);
    addChild(indicator, z);
    const float ds = designScale();
    indicator->runAction(RepeatForever::create(
        Sequence::create({ScaleTo::create(0.15f, 0.75f * ds), ScaleTo::create(0.15f, 0.85f * ds)})));
    return indicator;
}

// ---- shared rules ---------------------------------------------------------------

void ExperimentBase::arm(Node* tool) {
    // isPickable tests the rotation, so the turn to 0 below is what lets a visible tool be taken.
    // Visibility is left alone: a hidden tool stays unpickable after arming.
    tool->runAction(FadeTo::create(0.0001f, 255));
    tool->runAction(RotateTo::create(0.0001f, 0));
}

bool ExperimentBase::isPickable(const Node* tool) { return tool->isVisible() && tool->getRotation() == 0; }

Vec2 ExperimentBase::lifted(const Vec2& p, float designUnits) { return Vec2(p.x, p.y + designY(designUnits)); }

void ExperimentBase::tablePulse(Node* sprite) {
    // The targets are absolute scales, so the pulse replaces whatever scale the sprite had. In a
    // 2048 by 1536 window it runs between 1.8 and 2. Stopping the actions can leave the sprite at
    // a scale in between.
    const float sx = winW() / 1024.0f, sy = winH() / 768.0f;
    sprite->runAction(RepeatForever::create(
        Sequence::create({ScaleTo::create(0.15f, 0.9f * sx, 0.9f * sy), ScaleTo::create(0.15f, sx, sy)})));
}

Rect ExperimentBase::fingerSquare(const Vec2& touch, float designSide) {
    return Rect(touch.x, touch.y, designX(designSide), designY(designSide));
}

void ExperimentBase::parkIndicator(const Vec2& windowPoint) {
    if (indicator) indicator->setPosition(windowPoint);
}

// ---- a panel step ------------------------------------------------------------------

int ExperimentBase::panelToolAt(const Vec2& touch, float liftDesign, int first, int last) const {
    if (!panel) return 0;
    // The touch is in layer space but a tool's box is in its slot's space, so the point goes
    // through world coordinates and is converted again for each slot tried. Where boxes overlap,
    // the lowest number wins.
    const Vec2 world = convertToWorldSpace(lifted(touch, liftDesign));
    for (int n = first; n <= last; ++n) {
        Sprite* tool = panel->tool(n);
        if (!tool || !isPickable(tool)) continue;
        if (tool->boundingBox().containsPoint(panel->slot(n)->convertToNodeSpace(world))) return n;
    }
    return 0;
}

void ExperimentBase::pickPanelTool(int n, const std::string& pickSound) {
    AudioEngine::get()->playEffect(pickSound);
    heldTool = n;
    // This is a position in the slot's space, saved before the first move; returnPanelTool writes
    // it back without conversion.
    startPoint = panel->tool(n)->getPosition();
    panel->reorderChild(panel->slot(n), 5);
    panel->StopAnimation(n);
    panel->HidePanel();
}

void ExperimentBase::movePanelTool(const Vec2& touch, float liftDesign) {
    if (heldTool <= 0) return;
    Vec2 p = lifted(touch, liftDesign);
    p.y += pickPointY;  // already in window units
    const Vec2 world = convertToWorldSpace(p);
    panel->tool(heldTool)->setPosition(panel->slot(heldTool)->convertToNodeSpace(world));
}

int ExperimentBase::dropPanelTool(float inDelay) {
    // Copied because heldTool is cleared before the number is returned. With nothing held, the
    // panel is left as it is.
    const int n = heldTool;
    if (n <= 0) return 0;
    panel->tool(n)->setVisible(false);
    panel->reorderChild(panel->slot(n), 4);
    panel->AnimationPanelToolIn(inDelay, n);
    panel->ShowPanel();
    heldTool = 0;
    return n;
}

void ExperimentBase::returnPanelTool(const Vec2& indicatorPark) {
    const int n = heldTool;
    // A release with nothing held skips the tool's own reset but still parks the indicator and
    // brings the panel back.
    if (n > 0) {
        panel->tool(n)->setPosition(startPoint);
        panel->reorderChild(panel->slot(n), 4);
        panel->StartAnimation(n);
    }
    parkIndicator(indicatorPark);
    if (panel) panel->ShowPanel();
    heldTool = 0;
}

// ---- touch, narration, Back, bursts, completion -------------------------------------

Vec2 ExperimentBase::takeTouch(const TouchSet& touches) {
    // An empty set leaves both stored points unchanged and answers with the last touch.
    if (touches.empty()) return touchPoint;
    touchPoint = convertToNodeSpace(touches[0]->getLocation());
    previousTouchPoint = convertToNodeSpace(touches[0]->getPreviousLocation());
    return touchPoint;
}

void ExperimentBase::touchOffFor(float seconds) {
    setTouchEnabled(false);
    scheduleOnce(&ExperimentBase::touchEnable, seconds);
}

void ExperimentBase::touchEnable(float) { setTouchEnabled(true); }

unsigned ExperimentBase::narrate(const std::string& file) {
    // Stopping first keeps two narrations from overlapping. A clip started directly through
    // playEffect has no id here and plays on.
    stopNarration();
    narrationId = AudioEngine::get()->playEffect(file);
    return narrationId;
}

void ExperimentBase::stopNarration() { AudioEngine::get()->stopEffect(narrationId); }

void ExperimentBase::keyBackClicked() {
    AudioEngine::get()->stopAllEffects();
    Director::get()->replaceSceneWithFade(LevelScreen::scene(), 1.0f);
}

ParticleSetup* ExperimentBase::burstAt(const Vec2& point, float delay) {
    ParticleSetup* burst = ParticleSetup::create();
    addChild(burst, 500);
    burst->ShowParticle(false, point, delay);
    return burst;
}

ParticleSetup* ExperimentBase::celebrate(float delay, int z) {
    ParticleSetup* shower = ParticleSetup::create();
    addChild(shower, z);
    shower->ShowParticle(true, Vec2(), delay);
    return shower;
}

void ExperimentBase::LevelComplete(float) {
    // The unused float lets a timer call this; a scene may also call it directly.
    if (panel) panel->HidePanel();
    isOpenConclusion = true;
    if (ConclusionScreen* conclusion = ConclusionScreen::create()) addChild(conclusion, 10000);
}

void ExperimentBase::ScaleMyView_Init() { scaleMyViewInit(this, true, true); }

void ExperimentBase::ScaleMyView(float) { scaleMyViewPerFrame(this); }

Sprite* ExperimentBase::tableCopy(int i) const {
    // Index 0, a negative index, a number past the end and a gap in the vector give null.
    return i > 0 && i < static_cast<int>(tableCopies.size()) ? tableCopies[i] : nullptr;
}
