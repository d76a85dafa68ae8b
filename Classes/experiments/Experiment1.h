// Experiment 1, balloon and bottle: water climbs into an upside-down bottle
// standing in a bowl when the balloon stretched over its cut end is pulled.
// Phase 1 sets the six tools on the table; phase 2 runs steps 1..11.
#pragma once

#include "kit/ExperimentBase.h"

class Experiment1 : public ExperimentBase {
public:
    // Tools (panel slots and table copies).
    enum Tool { kBowl = 1, kCutter, kBalloon, kBottle, kJug, kFoodColour };

    static Experiment1* create();
    static eng::Scene* scene();
    bool init() override;

    void touchesBegan(const eng::TouchSet& touches) override;
    void touchesMoved(const eng::TouchSet& touches) override;
    void touchesEnded(const eng::TouchSet& touches) override;

    // Narration of the current step (or pull stage); touch off for 2 s.
    void sound(float dt = 0);
    void Tool_Animation_6(float dt = 0);
    void WaterDrops(float dt = 0);
    void Change_Texture(float dt = 0);
    void Tool_Animation_Bottle();

    // What is held: a table copy's number, or one of the scene sprites
    // marked held by opacity 254 (they keep the drag state at 0).
    enum Held { kHeldBalloonTop = 20, kHeldBottleTop };
    int heldKey() const;

    // The three stages of one pull of the balloon.
    static constexpr int kPullStages = 4;
    static constexpr int kPullsNeeded = 3;

    int toolsPlaced = 0;  // 1 once tool 6 is on the table
    int pullStage = 1;    // 1..4 within the current pull
    int pullCount = 0;    // completed pulls

    eng::Sprite* handHint = nullptr;       // "Lumidex Hand.png"
    eng::Sprite* balloonHand = nullptr;    // the hand that pulls the balloon
    eng::Sprite* bottleTop = nullptr;
    eng::Sprite* bottleBottom = nullptr;
    eng::Sprite* uncutBalloon = nullptr;
    eng::Sprite* balloonTop = nullptr;
    eng::Sprite* balloonBottom = nullptr;
    eng::Sprite* bowlBack = nullptr;
    eng::Sprite* waterFill = nullptr;
    eng::Sprite* waterTopUp = nullptr;     // upper surface
    eng::Sprite* bottleInBowl = nullptr;
    eng::Sprite* waterTopDown = nullptr;   // lower surface
    eng::Sprite* pouringStream = nullptr;
    eng::Sprite* bowlFront = nullptr;
    eng::Sprite* bowlGlow = nullptr;

    // Phase 1: one tool from the panel to its table copy.
    void toolLanded(int tool) override;

    // Phase 2: the rows' picks, conditions, targets and undos.
    bool pulsingOnTheTable(eng::Node* copy) const;
    bool balloonTopLoose(eng::Node* top) const;
    bool bottleWaiting(eng::Node* bottle) const;
    void takeCopy();
    void takeBalloonTop();
    void takeBottle();
    void takeBottleToTheBowl();
    eng::Vec2 balloonTopTarget() const;
    void returnCopy();
    void returnMarked();

    void step1();
    void step2();
    void step3();
    void step4();
    void step5();
    void step6();
    void step7();
    void step8();
    void step9();
    void step10();
    void pull(const eng::Vec2& p);
    void pullReleased();
    std::optional<HelpPath> ownHelpPath() const override;

private:
    void pickMarked(eng::Sprite* sprite);
    void startHandHint();
    void stretchWater(float fx, float fy);
};
