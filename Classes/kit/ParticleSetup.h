// The celebration layer: a local burst of leaves or the full-screen shower,
// each with its sound, shown once after a delay.
#pragma once

#include "engine/Layer.h"

class ParticleSetup : public eng::Layer {
public:
    static ParticleSetup* create();
    static eng::Scene* scene();
    bool init() override;

    // Stores the kind and the point (layer coordinates; ignored for the full
    // screen) and makes the effect after `delay`. A second call while one is
    // pending keeps the first time but the latest values.
    void ShowParticle(bool fullScreen, const eng::Vec2& point, float delay);
    void ResetTimer(float dt);

    bool isFullScreen = false;
    eng::Vec2 point;
};
