// The menu after the splash: Play, the sound switch, the title with its
// narration, falling leaves and the first-Play safety warning.
#pragma once

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"

// Declared, not included, because the header holds no more than a pointer to it.
class ParticleSetup;

// The node pointers below do not own what they point to: init adds the nodes to the tree under
// this layer, and the tree keeps them alive. They are null until init has run, and particles_
// stays null until Play is pressed.
class MainScreen : public eng::Layer {
public:
    static MainScreen* create();
    static eng::Scene* scene();
    bool init() override;

    void ActionOnButton(eng::Node* sender);
    // The time argument is there for the scheduler's signature and is ignored, as in the other
    // timer methods here.
    void Navigation(float dt);
    void TitleSound(float dt);
    void EnableTitle(float dt);
    void TitleAnimation();
    // Starts endless loops, so it must run once per screen; init schedules it a single time.
    void ContinueousEffect(float dt);
    void LeafAnimation(float dt);
    void RemoveLeaf(eng::Node* leaf);
    void EnabledKeyBack(float dt);
    void keyBackClicked() override;

    void ScaleMyView_Init();
    void ScaleMyView(float dt);

    void touchesBegan(const eng::TouchSet& touches) override;
    void touchesMoved(const eng::TouchSet& touches) override;
    void touchesEnded(const eng::TouchSet& touches) override;

    // Title picture for a language index; unknown indices show English.
    static const char* titlePicture(int languageId);

    eng::MenuItem* playButton() const { return playButton_; }
    eng::MenuItem* soundButton() const { return soundButton_; }
    eng::MenuItem* titleButton() const { return titleButton_; }
    eng::Layer* warningLayer() const { return warningLayer_; }
    eng::MenuItem* warningBlocker() const { return warningBlocker_; }
    eng::Label* warningTitle() const { return warningTitle_; }
    eng::Label* warningText() const { return warningText_; }

private:
    void recordTouch(const eng::TouchSet& touches);

    eng::Sprite* background_ = nullptr;
    eng::MenuItem* playButton_ = nullptr;
    eng::MenuItem* soundButton_ = nullptr;
    eng::MenuItem* titleButton_ = nullptr;
    eng::Menu* buttonMenu_ = nullptr;
    // Holds the blocker, the popup and the heading, so scaling this one layer from 0 to 1 brings
    // up the whole warning.
    eng::Layer* warningLayer_ = nullptr;
    eng::MenuItem* warningBlocker_ = nullptr;
    eng::Sprite* warningPopup_ = nullptr;
    eng::Label* warningTitle_ = nullptr;
    eng::Label* warningText_ = nullptr;
    ParticleSetup* particles_ = nullptr;  // made by the Play button
    // Set by the first Play and not lowered again, because the warning ends by leaving this
    // screen. Back presses are dropped while it is true.
    bool warningShowing_ = false;
    eng::Vec2 touchPoint_;
};
