// Experiment 3, soap bubble snake: a cut bottle covered with fabric and a
// rubber band is dipped in liquid soap, and blowing into it grows a long
// chain of bubbles. Phase 1 sets the five tools on the table; phase 2 runs
// counter 0..6, then 8 after the blow.
#pragma once

#include "kit/ExperimentBase.h"

namespace eng {
class FrameAnimation;
}

class Experiment3 : public ExperimentBase {
public:
    // Tools (panel slots and table copies).
    enum Tool { kCutter = 1, kBottle, kRubberBand, kBowl, kFabric };
    // Drag states of phase 2 (phase 1 uses the tool's number).
    enum Held {
        kHeldBottle = 1, kHeldCutter, kHeldFabric, kHeldRubberBand, kHeldBowl,
        kHeldBottleToBowl, kHeldBottleToMouth
    };

    static Experiment3* create();
    static eng::Scene* scene();
    bool init() override;
    ~Experiment3() override;

    void touchesBegan(const eng::TouchSet& touches) override;
    void touchesMoved(const eng::TouchSet& touches) override;
    void touchesEnded(const eng::TouchSet& touches) override;

    // Touch off, back on after 2 s (3 s at counter 2), and the clip of the
    // current counter.
    void sound(float dt = 0);
    void EnabledTouch(float dt = 0);

    int toolsPlaced = 0;  // 1 from the moment tool 5 lands on the table
    int dipState = 0;     // 0 before the dip, 1 after it, 2 after the blow

    ParticleSetup* sceneParticles = nullptr;  // kept, z 15: every burst of phase 2 and the celebration
    eng::Sprite* carriedBottle = nullptr;
    eng::Sprite* bottleTop = nullptr;
    eng::Sprite* fabricOnBottle = nullptr;      // child of the bottle top
    eng::Sprite* rubberBandOnBottle = nullptr;  // child of the bottle top
    eng::Sprite* bottleBottom = nullptr;
    eng::Sprite* carriedCutter = nullptr;
    eng::Sprite* carriedFabric = nullptr;
    eng::Sprite* carriedRubberBand = nullptr;
    eng::Layer* bowlGroup = nullptr;
    eng::Sprite* bowlFront = nullptr;  // drawn over the bottle while it dips
    eng::Sprite* face = nullptr;
    eng::Sprite* bubbleChain = nullptr;
    eng::FrameAnimation* faceAnimation = nullptr;    // kept for the life of the scene
    eng::FrameAnimation* bubbleAnimation = nullptr;  // kept for the life of the scene

    // Phase 1: one tool from the panel to its table copy.
    void toolLanded(int tool) override;

    // Phase 2: the rows' conditions, picks, follows and undos.
    bool readyOnTable(eng::Node* copy) const;
    bool notDipped(eng::Node* top) const;
    bool dipped(eng::Node* top) const;
    eng::Node* bowlGroupNode() const;
    void takeCopy();
    void takeBowl();
    void takeBottleToBowl();
    void takeBottleToMouth();
    void followWithBowl(const eng::Vec2& touch);
    void returnCopy();
    void returnBowl();
    void returnBottleFromBowl();
    void returnBottleFromMouth();

    void bottleStands();
    void cutterCuts();
    void fabricCovers();
    void rubberBandHolds();
    void bowlPlaced();
    void bottleDips();
    void faceBlows();

private:
    eng::Sprite* carriedFor(int held) const;
    void markPick();
    void putOnBottle(eng::Sprite* carried, eng::Sprite* onBottle, const char* effect, int nextCopy, float pulseDelay);
    eng::Vec2 dropMark() const;
};
