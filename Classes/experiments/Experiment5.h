// Experiment 5, the floating needle compass: a needle rubbed with a magnet
// and laid on a cork floating in water turns to point north, as the compass
// beside it shows. Phase 1 sets the four tools on the table; phase 2 places
// the bowl, the cork and the needle, lets the magnet rub the needle and
// lays the needle on the cork.
#pragma once

#include "engine/Action.h"
#include "engine/Base.h"

#include "kit/ExperimentBase.h"

class Experiment5 : public ExperimentBase {
public:
    // Tools (panel slots and table copies).
    enum Tool { kBowl = 1, kCork, kNeedle, kMagnet };

    // Step counter values of phase 1: waiting for tool 1, 2, 3; 0 waits for tool 4.
    static constexpr int kWaitBowl = -100, kWaitCork = -200, kWaitNeedle = -300, kWaitMagnet = 0;
    // Phase 2: each object may be picked (n), is held (n + 1), has been
    // dropped (n + 2) until the finger lifts.
    static constexpr int kBowlReady = 1, kCorkReady = 4, kNeedleReady = 7, kMagnetReady = 10;
    static constexpr int kRubbing = 13, kNeedleToCork = 14, kCompass = 17, kDone = 18;

    static Experiment5* create();
    static eng::Scene* scene();
    bool init() override;

    void touchesBegan(const eng::TouchSet& touches) override;
    void touchesMoved(const eng::TouchSet& touches) override;
    void touchesEnded(const eng::TouchSet& touches) override;

    // Narration of the current step.
    void sound(float dt = 0);
    // Touch back on; at the end of the compass scene the last narration.
    void touchEnable(float dt = 0);
    // The magnet has rubbed: it leaves, the needle pulses to be taken.
    void niddleMove(float dt = 0);

    // Phase 2 keeps what is held in the counter alone: the held and dropped
    // values (2, 3, 5, 6, ...) are the keys of the drag and touch-end rows.
    int heldKey() const;

    eng::Sprite* bowl = nullptr;          // "Exp5_bowl.png"
    eng::Sprite* cork = nullptr;          // "Exp5_cork.png"
    eng::Sprite* needle = nullptr;        // "Exp5_nidle.png"
    eng::Sprite* compass = nullptr;       // "Exp5_compass.png"
    eng::Sprite* compassNeedle = nullptr; // "Exp5_compass nidle.png", the compass's child
    eng::RefPtr<eng::Action> ripple;      // the bowl's 66 frames, for good

    // Phase 1: one tool from the panel to its table copy.
    void toolLanded(int tool) override;

    // Phase 2: the picks, the drops and the touch ends.
    void takeBowl();
    void takeCork();
    void takeNeedle();
    void takeMagnet();
    void takeNeedleToCork();
    void bowlDropped();
    void corkDropped();
    void needleDropped();
    void magnetDropped();
    void needleOnCorkDropped();
    void bowlPlaced();
    void bowlBack();
    void corkPlaced();
    void corkBack();
    void needlePlaced();
    void needleBack();
    void magnetPlaced();
    void magnetBack();
    void needleOnCork();
    void needleBackToTheRight();

private:
    void take(int tool, int heldStep);
    eng::Sprite* settleCopy(int tool);  // to z 0, its actions stopped
    void dropAt(eng::Node* held, const eng::Vec2& designPt);
    void backToTable(int tool, const eng::Vec2& designPt, float pulseDelay);
    void pulseNeedle();
};
