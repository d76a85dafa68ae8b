// Frames every experiment: before it the instruction screen, after it the
// conclusion laid over the finished scene (chosen by isOpenConclusion).
#pragma once

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"

// One layer for both roles, fixed when init runs. StartInstruction and StartConclusion take the
// delay in seconds before the voice; the other methods with a float are timer callbacks that
// ignore it.
class ConclusionScreen : public eng::Layer {
public:
    static ConclusionScreen* create();
    static eng::Scene* scene();
    bool init() override;

    void StartInstruction(float delay);
    void StartConclusion(float delay);
    void StartInstructionVocals(float dt);
    void ExitEffects(float dt);
    void Navigation(float dt);
    void STARTVOCAL(float dt);
    void UnLoadView(float dt);
    void EnabledKeyBack(float dt);
    void keyBackClicked() override;

    void ScaleMyView_Init();
    void ScaleMyView(float dt);

    void touchesBegan(const eng::TouchSet& touches) override;
    void touchesMoved(const eng::TouchSet& touches) override;
    void touchesEnded(const eng::TouchSet& touches) override;

    eng::Sprite* background() const { return background_; }
    eng::Sprite* panel() const { return panel_; }
    eng::Label* textLabel() const { return textLabel_; }
    float phaseTime() const { return phaseTime_; }
    bool isConclusionMode() const { return conclusionMode_; }

private:
    void recordTouch(const eng::TouchSet& touches);

    // These point into the scene tree, where the label is a child of the panel and the other two
    // are children of this layer. They are null until init has created them.
    eng::Sprite* background_ = nullptr;
    eng::Sprite* panel_ = nullptr;
    eng::Label* textLabel_ = nullptr;
    // Seconds from the start of the voice to the exit, taken from the LevelTable row.
    float phaseTime_ = 0;
    bool conclusionMode_ = false;
    eng::Vec2 touchPoint_;
};
