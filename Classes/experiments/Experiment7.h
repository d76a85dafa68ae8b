// Experiment 7, the balloon fountain in a bottle: a balloon inflated inside
// a bottle with a hole, the hole taped, the balloon filled with water, a lid
// with a straw screwed on; taking the tape off makes the water spout.
// The stage counter runs -100, -200, -300, then 0..31; it also picks the
// narration that `sound` plays.
#pragma once

#include <vector>

#include "kit/ExperimentBase.h"

namespace eng {
class ParticleSystem;
}

class Experiment7 : public ExperimentBase {
public:
    // Tools (panel slots and table sprites).
    enum Tool { kBottle = 1, kDrill, kBalloon, kPump, kTape, kJug, kStraw, kLid };
    // Stages whose drag is the experiment's own, not a panel tool's.
    static bool hasOwnDrag(int stage);
    // What heldKey() names while one of those drags runs.
    static constexpr int kDragging = 100;

    static Experiment7* create();
    static eng::Scene* scene();
    bool init() override;

    void touchesBegan(const eng::TouchSet& touches) override;
    void touchesMoved(const eng::TouchSet& touches) override;
    void touchesEnded(const eng::TouchSet& touches) override;

    void sound(float dt = 0);
    void touchEnable(float dt = 0);
    void blowerOutofScreen(float dt = 0);
    void capZoomInOut(float dt = 0);
    void fountainAnimation(float dt = 0);

    int heldKey() const;
    int touchTaken = 0;
    unsigned fountainSoundId = 0;

    // The bottle assembly.
    eng::Sprite* drill = nullptr;
    eng::Sprite* bottleShadow = nullptr;
    eng::Sprite* bottle = nullptr;
    eng::Sprite* bottleHole = nullptr;
    eng::Sprite* rimFront = nullptr;
    eng::Sprite* rimBack = nullptr;
    eng::Sprite* balloon = nullptr;
    eng::Sprite* airStream = nullptr;
    eng::Sprite* pump = nullptr;
    eng::Sprite* pumpPipe = nullptr;
    eng::Sprite* hintMarker = nullptr;  // pulsing marker, and the tap and drill probe while hidden
    eng::Sprite* tape = nullptr;
    eng::Sprite* waterStream = nullptr;
    // The close-up of the lid.
    eng::Sprite* backdrop = nullptr;
    eng::Sprite* zoomPanel = nullptr;
    eng::Sprite* capShadow = nullptr;
    eng::Sprite* capBack = nullptr;
    eng::Sprite* holeBack = nullptr;
    eng::Sprite* screwdriver = nullptr;
    eng::Sprite* straw = nullptr;
    eng::Sprite* capFront = nullptr;
    eng::Sprite* holeFront = nullptr;
    eng::Sprite* capWithStraw = nullptr;  // on the table, then carried to the bottle
    eng::Sprite* strawOnCap = nullptr;
    eng::Sprite* capOnBottle = nullptr;
    eng::Sprite* fountainSprite = nullptr;
    eng::ParticleSystem* fountain = nullptr;  // null when "fountain.plist" cannot be read

    // Panel tools to the table (stages -100..0 and 16..19).
    void toolLanded(int tool) override;

    // The drags: picks, follows, drops and undos, as the rows name them.
    bool jugOnTheTable(eng::Node* jug) const;
    void takeBottle();
    void takeDrill();
    void takeBalloon();
    void takePump();
    void takeJug();
    void takeScrewdriver();
    void takeStraw();
    void takeLid();
    void followDrill(const eng::Vec2& touch);
    void bottleToTheMiddle();
    void drillTheHole();
    void balloonOnTheNeck();
    void pumpOnTheNeck();
    void jugOverTheBalloon();
    void holeInTheLid();
    void strawInTheLid();
    void closeTheBottle();
    void returnBottle();
    void returnDrill();
    void returnBalloon();
    void returnPump();
    void returnJug();
    void returnScrewdriver();
    void returnStraw();
    void returnLid();

private:
    // The taps of stages 10, 14, 23 and 30; true when one applied.
    bool tapped();
    std::optional<HelpPath> ownHelpPath() const override;
    // Touch end by stage, for the stages that are not drags.
    void stageEnded();
    // Touch off, `sound` after soundDelay and `touchEnable` after touchDelay.
    void pauseFor(float soundDelay, float touchDelay);
    // A drag begins: touch taken, its stage; a lifted table copy goes to z
    // 100 with its pulse stopped.
    void taken(int stage, eng::Node* lifted = nullptr);
    // A drag let go: touch not taken, the stage before it, the sprite back
    // and pulsing after 1 s.
    void released(int stage, eng::Node* sprite, float designX, float designY);
    static std::vector<std::string> frames(const char* pattern, std::initializer_list<int> numbers);
};
