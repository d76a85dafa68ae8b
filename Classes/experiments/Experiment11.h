// Experiment 11, the paper wheel and the table fan: a square sheet is cut at
// its corners, glued, folded into a wheel, put on a stick with a pin and held
// before a running fan, where it turns. The activity number walks the child
// through: 0 tools, 1 tap the paper, 2 cutting, 3 glue, 4 folding, 5 stick,
// 6 paper onto the stick, 7 pin, 8 the fan from the panel, 9 wheel to the
// fan, 10 finished.
#pragma once

#include "kit/ExperimentBase.h"

class Experiment11 : public ExperimentBase {
public:
    enum Tool { kStick = 1, kGlue, kScissors, kPaper, kPin, kFan };
    // heldKey() while a scene object of the activity is held.
    static constexpr int kHolding = 100;

    static Experiment11* create();
    static eng::Scene* scene();
    bool init() override;

    void touchesBegan(const eng::TouchSet& touches) override;
    void touchesMoved(const eng::TouchSet& touches) override;
    void touchesEnded(const eng::TouchSet& touches) override;

    // The scene's callbacks.
    void setTouch(float dt = 0);
    void preToolSound(float dt = 0);
    void setActivityNo();
    void sciccorSFX();

    // The tools and the fan from the panel.
    void toolLanded(int tool) override;
    eng::Node* landingPlace(int n) const override;
    int heldKey() const;

    // The rows' picks, follows, tests, steps and undos, by activity.
    void tapPaper();
    void takeGlue();
    void fold();
    void takeStick();
    void takePaperWheel();
    void takePin();
    void takeWheel();
    eng::Vec2 indicatorNow() const;
    eng::Node* stickHeld() const { return wheelPart[1]; }
    eng::Node* paperWheelHeld() const { return wheelPart[2]; }
    void followScissors(const eng::Vec2& touch);
    void followGlue(const eng::Vec2& touch);
    void followStick(const eng::Vec2& touch);
    void followPaperWheel(const eng::Vec2& touch);
    void followPin(const eng::Vec2& touch);
    void followWheel(const eng::Vec2& touch);
    bool glueOnTheDrop() const;
    bool stickOnItsMark() const;
    bool paperOnTheStick() const;
    bool pinInTheCentre() const;
    bool wheelAtTheFan() const;
    void snip();
    void glued();
    void stickPlaced();
    void paperOnStick();
    void pinned();
    void wheelAtFan();
    void returnScissors();
    void returnGlue();
    void returnStick();
    void returnPaperWheel();
    void returnPin();
    void returnWheel();

    int& activityNo = stepCounter;  // the rows' counter under the scene's own name
    int subStep = 0;
    bool holding = false;
    int nextTool = 1;
    unsigned toolNarrationId = 0;

    eng::Sprite* tableFan = nullptr;
    eng::Sprite* paperSheet[4] = {};   // 1..3
    eng::Sprite* dottedLine[5] = {};   // 1..4
    eng::Sprite* cutSheet[5] = {};     // 1..4
    eng::Sprite* foldedSheet[5] = {};  // 1..4
    eng::Sprite* scissors0 = nullptr;  // open
    eng::Sprite* scissors1 = nullptr;  // closed
    eng::Sprite* glue = nullptr;
    eng::Sprite* glueDrop = nullptr;
    eng::Sprite* wheelPart[4] = {};    // 1 the stick, 2 the paper wheel, 3 the pin
    eng::Sprite* spinningWheel = nullptr;

private:
    void cuttingTouched();
    std::optional<HelpPath> ownHelpPath() const override;
    static eng::Vec2 corner(int k);  // 0..3
    void tint(bool red);
    void narrateStep(const char* clip);
    void put();
    void tap();
    bool inSquare(const eng::Node* held, float x, float y, float side) const;
};
