// Experiment 8, sinking clay lump and floating clay boat: a lump of clay
// sinks in a bowl of water, the same clay shaped as a boat floats. The four
// tools go on the table first; then the bowl, the jug, the lump, the tongs
// (twice) and the boat are dragged. There is no step counter: each step arms
// the next thing by giving it opacity 255.
#pragma once

#include "engine/Base.h"
#include "engine/ProgressBar.h"

#include "kit/ExperimentBase.h"

class Experiment8 : public ExperimentBase {
public:
    // Table sprites; 5 and 6 are the plates under the lump and the boat.
    enum Tool { kBowl = 1, kJug, kLump, kBoat, kLumpPlate, kBoatPlate };
    // The picked object, as the held key: kPicked + 1 bowl, 2 jug, 3 lump,
    // 4 tongs, 5 boat (panel tools are 1..4).
    static constexpr int kPicked = 10;
    enum Held { kHeldBowl = kPicked + 1, kHeldJug, kHeldLump, kHeldTongs, kHeldBoat };

    static Experiment8* create();
    static eng::Scene* scene();
    bool init() override;

    void touchesBegan(const eng::TouchSet& touches) override;
    void touchesMoved(const eng::TouchSet& touches) override;
    void touchesEnded(const eng::TouchSet& touches) override;
    // While the tongs in the bowl are at 255, touches are read in the bowl
    // front's space.
    const eng::Node* touchSpace() const override;

    void SetTouchOn(float dt = 0);
    void Start_Sound(float dt = 0);
    void Woter_Animation(float dt = 0);
    void Woter_Sound_Start(float dt = 0);
    void Bottale_Change(float dt = 0);
    void Midal_Sound(float dt = 0);
    void Plucker_Display(float dt = 0);
    void Plucker_Move(float dt = 0);
    void Plucker_under(float dt = 0);
    void Plucker_Change(float dt = 0);
    void view_Complete(float dt = 0);

    // 0 none, 1 bowl, 2 jug, 3 clay lump, 4 tongs, 5 clay boat.
    int pickedObject() const { return heldTool > kPicked ? heldTool - kPicked : 0; }

    int bowlPlaced = 0;
    int jugPlaced = 0;
    int boatPlaced = 0;
    int lumpState = 0;    // 0 on the table, 1 sunk, 2 tongs offered
    int tongsStage = 0;   // 0 not used, 1 lump lifted out, 2 lump dropped
    int boatFloating = 0;
    // narrationId is the panel narration (and the first one).
    unsigned sceneNarrationId = 0;
    unsigned pourSoundId = 0;

    eng::Sprite* bowlBack = nullptr;
    eng::Sprite* bowlFront = nullptr;
    eng::Sprite* freeBoat = nullptr;      // follows the finger
    eng::Sprite* freeLump = nullptr;      // follows the finger
    eng::Sprite* jugOverBowl = nullptr;
    eng::Sprite* stream = nullptr;
    // Children of the bowl front, in its own space.
    eng::ProgressBar* waterTopUp = nullptr;
    eng::ProgressBar* waterFill = nullptr;
    eng::ProgressBar* waterTopDown = nullptr;
    eng::Sprite* sunkenLump = nullptr;
    eng::Sprite* floatingBoat = nullptr;
    eng::Sprite* tongsInBowl = nullptr;
    // The tongs outside the bowl and the lump they hold (their child).
    eng::Sprite* tongs = nullptr;
    eng::Sprite* heldLump = nullptr;

    // Phase 1: a tool from the panel onto the table.
    void toolLanded(int tool) override;

    // The rows' conditions, picks, steps and undos.
    bool armed(eng::Node* touched) const;
    bool tongsUnused() const { return tongsStage == 0; }
    bool tongsHoldTheLump() const { return tongsStage == 1; }
    void takeBowl();
    void takeJug();
    void takeLump();
    void takeBoat();
    void bowlInTheMiddle();
    void jugOverTheBowl();
    void lumpIntoTheWater();
    void tongsIntoTheBowl();
    void tongsLetGo();
    void boatOnTheWater();
    void returnBowl();
    void returnJug();
    void returnLump();
    void returnTongs();
    void returnBoat();

private:
    void carryPicked();
    void takeCopy(int i);
    void returnCopy(int i, int placed);
    void settleCopy(int i);
    eng::ProgressBar* addWaterLevel(const std::string& file, const eng::Vec2& local, int z);

    eng::RefPtr<eng::FrameAnimation> pouring;  // the jug tipping, kept from the build
};
