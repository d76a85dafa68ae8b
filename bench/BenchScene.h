// A fresh director at the game's 1024 x 768 running an empty scene with one
// layer to fill; the scene starts at the next frame.
#pragma once

#include "engine/Director.h"
#include "engine/Layer.h"

namespace benchscene {

inline eng::Layer* freshLayer() {
    eng::Director* d = eng::Director::get();
    d->reset();
    d->setFrameSize(1024, 768);
    d->setDesignResolution(1024, 768);
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* layer = eng::Layer::create();
    scene->addChild(layer);
    d->runWithScene(scene);
    return layer;
}

}  // namespace benchscene
