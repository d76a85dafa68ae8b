// A timed step of an action sequence that plays one sound effect and stops
// it when the step ends (so a short step cuts its sound off).
#pragma once

#include <string>

#include "engine/Action.h"

class SoundAction : public eng::FiniteAction {
public:
    static SoundAction* create(const std::string& file, float duration);

    void startWithTarget(eng::Node* target) override;
    void update(double) override {}
    void stop() override;
    eng::Action* clone() const override;
    eng::FiniteAction* reverse() const override;

    const std::string& fileName() const { return file_; }
    unsigned effectId() const { return effectId_; }

private:
    SoundAction(const std::string& file, double duration) : FiniteAction(duration), file_(file) {}
    std::string file_;
    unsigned effectId_ = 0;
};
