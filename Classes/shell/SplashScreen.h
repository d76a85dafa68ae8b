// The first scene: the splash picture for 2 s, then the main screen.
#pragma once

#include "engine/Layer.h"

class SplashScreen : public eng::Layer {
public:
    static SplashScreen* create();
    static eng::Scene* scene();
    bool init() override;

    void RunMyScene(float dt);

    void touchesBegan(const eng::TouchSet& touches) override;
    void touchesMoved(const eng::TouchSet& touches) override;
    void touchesEnded(const eng::TouchSet& touches) override;

    eng::Vec2 touchPoint;
};
