// Experiment 10, the pasta and hydrogen peroxide rocket: peroxide and dry
// yeast foam in a jar, a cap with a hole and a piece of pasta go on top, and
// the lit pasta burns down. Steps 0-4 set out the five tools; then the jar
// (5), the peroxide (6), the spoon empty (7) and full (8), the cap (9), the
// pasta (10), the lighter from the panel (11) and the ignition (12). Each
// step opens only once its narration has announced it.
#pragma once

#include "kit/ExperimentBase.h"

namespace eng {
class ProgressBar;
}

class Experiment10 : public ExperimentBase {
public:
    enum Tool { kPeroxide = 1, kYeast, kJar, kCap, kPasta, kLighter, kSpoon };
    // What is held beyond the panel tools 1..5.
    enum Held { kHeldJar = 11, kHeldPeroxide, kHeldSpoon, kHeldCap, kHeldPasta, kHeldLighter };

    static Experiment10* create();
    static eng::Scene* scene();
    bool init() override;

    void touchesBegan(const eng::TouchSet& touches) override;
    void touchesMoved(const eng::TouchSet& touches) override;
    void touchesEnded(const eng::TouchSet& touches) override;

    // The scene's callbacks.
    void playAudio(float dt = 0);
    void myScalingEffect(float dt = 0);
    void playFX();
    void hydraAnimation();
    void levelComplate(float dt = 0);

    void toolLanded(int tool) override;

    // The rows' conditions, picks, follows, tests, steps and undos.
    bool bottleStill(eng::Node*) const;
    bool spoonStill(eng::Node*) const;
    void takeJar();
    void takePeroxide();
    void takeSpoon();
    void takeCap();
    void takePasta();
    void ignite();
    eng::Vec2 indicatorNow() const;
    void followJar(const eng::Vec2& touch);
    void followCap(const eng::Vec2& touch);
    void followPasta(const eng::Vec2& touch);
    bool jarInTheMiddle() const;
    bool peroxideOverTheJar() const;
    bool pastaOnTheHole() const;
    void jarPlaced();
    void peroxidePoured();
    void capPlaced();
    void pastaPlaced();
    void returnJar();
    void returnPeroxide();
    void returnSpoon();
    void returnCap();
    void returnPasta();

    int stepOpen = 0;
    int narrationIndex = 1;
    int effectIndex = 0;
    unsigned effectId = 0;

    eng::Sprite* lighterFlame = nullptr;
    eng::Sprite* jarFront = nullptr;
    eng::Sprite* jarBack = nullptr;
    eng::Sprite* liquidSurface = nullptr;
    eng::ProgressBar* liquidLevel = nullptr;
    eng::Sprite* bottle = nullptr;
    eng::Sprite* pouringLiquid = nullptr;
    eng::Sprite* spoon = nullptr;
    eng::Sprite* yeastOnSpoon = nullptr;
    eng::Sprite* fallingYeast = nullptr;
    eng::Sprite* smallBubbles = nullptr;
    eng::Sprite* foam = nullptr;
    eng::Sprite* capOnJar = nullptr;
    eng::Sprite* pastaOnJar = nullptr;
    eng::Sprite* burntPasta = nullptr;
    eng::Sprite* pastaFlame = nullptr;

private:
    void tap();
    void put();
    void burst(const eng::Node* at, float delay = 0);
    void moveSpoon();
    void moveLighter();
    std::optional<HelpPath> ownHelpPath() const override;
    bool waitsForChild() const override;
    void takeLighter();
};
