/*
 * Times how long a step goes without a touch and, from the per-frame watch, has prompt repeat the
 * step's clip and send a ring along its path; a wrong drop is answered at once with a ring and a
 * sound. The two rings are separate sprites, so an answer and a hint can show together. The step,
 * its clip and its path are read from the parent, which must be an ExperimentBase for watch to do
 * anything. Touches reach the node between onEnter and onExit, while it is registered.
 */
#include "kit/IdleHelp.h"

#include <optional>

#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Trace.h"

#include "kit/ExperimentBase.h"
#include "services/DesignSpace.h"

using namespace eng;

namespace {
// Asked before the menus and the level strip, so every touch is seen.
constexpr int kWatchPriority = -1000;
}  // namespace

IdleHelp* IdleHelp::create() { return createAutoreleased<IdleHelp>(); }

bool IdleHelp::init() {
    answerRing_ = addRing();
    hintRing_ = addRing();
    schedulePerFrame(&IdleHelp::watch);
    return true;
}

Sprite* IdleHelp::addRing() {
    Sprite* ring = Sprite::create("Indication.png");
    windowStretch(ring);
    ring->setVisible(false);
    addChild(ring);
    return ring;
}

void IdleHelp::onEnter() {
    if (!registered_) {
        Director::get()->getTouchDispatcher()->addSingleHandler(this, kWatchPriority, false);
        registered_ = true;
    }
    Node::onEnter();
}

void IdleHelp::onExit() {
    if (registered_) {
        Director::get()->getTouchDispatcher()->removeSingleHandler(this);
        registered_ = false;
    }
    Node::onExit();
}

// Clears the wait but not prompts_, so touching does not earn a step more than its three prompts.
bool IdleHelp::onTouchBegan(Touch*) {
    waited_ = 0;
    stopHint();
    return false;
}

void IdleHelp::answerWrongDrop(const Vec2& where) {
    // Also drops the Hide still pending from an earlier answer, which would cut this one short.
    answerRing_->stopAllActions();
    ExperimentBase::ringPulse(answerRing_);
    answerRing_->setPosition(where);
    answerRing_->setVisible(true);
    answerRing_->runAction(Sequence::create({Delay::create(kAnswerSeconds), Hide::create()}));
    AudioEngine::get()->playEffect(kNotThere);
}

void IdleHelp::watch(float dt) {
    auto* scene = dynamic_cast<ExperimentBase*>(getParent());
    if (!scene || !scene->waitsForChild()) {
        // step_ and prompts_ stay as they are, so a step that pauses and waits again resumes its
        // count.
        waited_ = 0;
        return;
    }
    // Several steps share a counter value (the tools set on the table):
    // the object tells them apart, and each has its own three prompts.
    const std::optional<HelpPath> path = scene->helpPath();
    const void* what = path ? path->what : nullptr;
    if (scene->stepCounter != step_ || what != what_) {
        step_ = scene->stepCounter;
        what_ = what;
        prompts_ = 0;
        waited_ = 0;
    }
    waited_ += dt;
    // Untouched, a step prompts at about 12, 32 and 52 seconds, since prompt sets waited_ back to
    // 0; then nothing comes until the counter or the object changes.
    if (prompts_ >= kPerStep || waited_ < (prompts_ == 0 ? kFirstWait : kNextWait)) return;
    prompt(*scene, path);
}

void IdleHelp::prompt(ExperimentBase& scene, const std::optional<HelpPath>& path) {
    waited_ = 0;
    ++prompts_;
    // Its own clip id: the experiment's narration id may hold a loop.
    const std::string clip = scene.stepClip;
    quiet();
    if (!clip.empty()) repeatId_ = AudioEngine::get()->playEffect(clip);

    if (!path) {
        trace("hint", {{"step", step_}, {"count", prompts_}, {"clip", clip}});
        return;
    }
    // Design units in the trace, as recordings give touches.
    const float kx = 1024.0f / winW(), ky = 768.0f / winH();
    trace("hint", {{"step", step_},
                   {"count", prompts_},
                   {"clip", clip},
                   {"fromX", path->from.x * kx},
                   {"fromY", path->from.y * ky},
                   {"toX", path->to.x * kx},
                   {"toY", path->to.y * ky}});
    stopHint();
    ExperimentBase::ringPulse(hintRing_);
    hintRing_->setPosition(path->from);
    hintRing_->setVisible(true);
    // The near-instant first move puts the ring back at the start for the second run; both runs
    // take about 3.2 seconds before it hides.
    auto glide = [&] {
        return Sequence::create({MoveTo::create(0.0001f, path->from), MoveTo::create(kGlideSeconds, path->to),
                                 Delay::create(0.4f)});
    };
    hintRing_->runAction(Sequence::create({glide(), glide(), Hide::create()}));
}

void IdleHelp::quiet() {
    if (repeatId_ == 0) return;
    AudioEngine::get()->stopEffect(repeatId_);
    repeatId_ = 0;
}

void IdleHelp::stopHint() {
    hintRing_->stopAllActions();
    hintRing_->setVisible(false);
}
