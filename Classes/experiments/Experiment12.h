// Experiment 12, the dropper diver: an eye dropper floating in a closed
// bottle of water sinks while the bottle is squeezed and rises on release.
// Steps 1-4 set the four tools on the table; then the bottle to the middle,
// the bowl to the left, the dropper into the bowl, two taps to fill it, the
// dropper into the bottle, the lid, and three presses of the bottle.
#pragma once

#include "kit/ExperimentBase.h"

class Experiment12 : public ExperimentBase {
public:
    enum Tool { kBottle = 1, kBowl, kDropper, kLid };
    // What is held after the table is set (the drag state before it is the
    // panel tool's number).
    enum Held { kHeldBottle = 1, kHeldBowl, kHeldDropperToBowl, kHeldDropperToBottle, kHeldLid, kPressing };
    static constexpr int kPressesNeeded = 3;

    static Experiment12* create();
    static eng::Scene* scene();
    bool init() override;

    void touchesBegan(const eng::TouchSet& touches) override;
    void touchesMoved(const eng::TouchSet& touches) override;
    void touchesEnded(const eng::TouchSet& touches) override;

    // The scene's callbacks.
    void Start_Sound(float dt = 0);
    void SetTouchOn(float dt = 0);
    void Droper_Sound(float dt = 0);
    void Bottel_Sound(float dt = 0);
    void view_Complete(float dt = 0);

    // Steps 1-4.
    void toolLanded(int tool) override;

    // The rows' conditions, picks, follows, steps and undos.
    bool fullyOpaque(eng::Node* thing) const;
    bool dropperFilled(eng::Node* dropper) const;
    void takeCopy();
    void tapDropper();
    void pressBottle();
    void carryExactly(const eng::Vec2& touch);
    void carryLifted(const eng::Vec2& touch);
    void carryDropperToTheBottle(const eng::Vec2& touch);
    void bottleToTheMiddle();
    void bowlToTheLeft();
    void dropperIntoTheBowl();
    void dropperIntoTheBottle();
    void lidOnTheBottle();
    void returnBottle();
    void returnBowl();
    void returnDropper();
    void returnDropperToTheBowl();
    void returnLid();
    void releaseBottle();

    int toolsPlaced = 0;          // 1 once the lid is on the table
    int bottlePlaced = 0, bowlPlaced = 0, lidPlaced = 0;
    int dropperState = 0;         // 0 not in the bowl, 1 in it, 2 after one tap, 3 filled
    int dropperSoundState = 0;    // 1 once it is in the bottle, 3 after Droper_Sound
    int pressCount = 0;
    int firstPressDone = 0;
    unsigned toolNarrationId = 0; // steps 1-4 narrations, never stopped

    eng::Sprite* bottleFront = nullptr;
    eng::Sprite* bottleBack = nullptr;
    eng::Sprite* bottleGlow = nullptr;
    eng::Sprite* water = nullptr;
    eng::Sprite* pressedFront = nullptr;
    eng::Sprite* pressedBack = nullptr;
    eng::Sprite* pressedGlow = nullptr;
    eng::Sprite* pressedWater = nullptr;
    eng::Sprite* bowl = nullptr;
    eng::Sprite* lidInHand = nullptr;
    eng::Sprite* capOnBottle = nullptr;
    eng::Sprite* dropper = nullptr;

private:
    void carry(const eng::Vec2& at);
    void showPressed(bool pressed);
    void sendBack(int copy, const eng::Vec2& designPt, bool pulse);
};
