/*
 * Plays a sound when the action starts and stops it through the id playEffect returned, so the
 * action's duration limits how much of the file is heard.
 */
#include "kit/SoundAction.h"

#include "engine/Audio.h"

using namespace eng;

SoundAction* SoundAction::create(const std::string& file, float duration) {
    auto* action = new SoundAction(file, duration);
    action->autorelease();
    return action;
}

void SoundAction::startWithTarget(Node* target) {
    FiniteAction::startWithTarget(target);
    effectId_ = AudioEngine::get()->playEffect(file_, false);
}

void SoundAction::stop() {
    // Ending the step ends its sound, whether it ran its course or was cut.
    if (effectId_ != 0) {
        AudioEngine::get()->stopEffect(effectId_);
        // Zero means no sound is held, so a repeated stop() does nothing to the audio.
        effectId_ = 0;
    }
    FiniteAction::stop();
}

Action* SoundAction::clone() const { return create(file_, static_cast<float>(duration_)); }

// A sound has no backward form, so the reverse is the same step again.
FiniteAction* SoundAction::reverse() const { return create(file_, static_cast<float>(duration_)); }
