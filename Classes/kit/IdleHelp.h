// Help for a child who does something wrong or nothing at all. A drop in
// the wrong place is answered with a soft "not there" and the ring where the
// object belongs, for a second. A step that has waited for the child for
// kFirstWait seconds says its narration again and glides a ring from the
// object to where it goes, twice; again every kNextWait seconds, at most
// kPerStep times a step. Any touch starts the wait anew and ends a hint.
#pragma once

#include <climits>
#include <optional>

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

class ExperimentBase;

// Where a step's object is and where it goes, in the experiment layer's
// space; `what` tells one step's object from the next one's.
struct HelpPath {
    eng::Vec2 from, to;
    const void* what = nullptr;
};

class IdleHelp : public eng::Node, public eng::SingleTouchHandler {
public:
    static constexpr float kFirstWait = 12;
    static constexpr float kNextWait = 20;
    static constexpr int kPerStep = 3;
    static constexpr float kAnswerSeconds = 1;
    static constexpr float kGlideSeconds = 1.2f;
    static constexpr const char* kNotThere = "not there.mp3";

    // Added by the experiment to its own layer; it watches every frame.
    static IdleHelp* create();
    bool init() override;

    // The ring shows at `where` (layer space) for kAnswerSeconds.
    void answerWrongDrop(const eng::Vec2& where);

    eng::Sprite* answerRing() const { return answerRing_; }
    eng::Sprite* hintRing() const { return hintRing_; }
    bool isHinting() const { return hintRing_ && hintRing_->isVisible(); }
    // Stops the step's clip said again, when the next narration starts.
    void quiet();

    // Never claims a touch: it only notes that one came.
    bool onTouchBegan(eng::Touch* touch) override;
    void onEnter() override;
    void onExit() override;

private:
    void watch(float dt);
    void prompt(ExperimentBase& scene, const std::optional<HelpPath>& path);
    void stopHint();
    eng::Sprite* addRing();

    eng::Sprite* answerRing_ = nullptr;
    eng::Sprite* hintRing_ = nullptr;
    float waited_ = 0;
    int prompts_ = 0;
    int step_ = INT_MIN;
    const void* what_ = nullptr;
    unsigned repeatId_ = 0;  // the step's clip said again
    bool registered_ = false;
};
