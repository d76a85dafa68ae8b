/*
 * Plays a sound and adds a particle system one delay after ShowParticle, which stores the kind and
 * point in members that ResetTimer reads when it fires.
 */
#include "kit/ParticleSetup.h"

#include "engine/Audio.h"
#include "engine/Particles.h"

#include "services/DesignSpace.h"

using namespace eng;

ParticleSetup* ParticleSetup::create() { return createAutoreleased<ParticleSetup>(); }

Scene* ParticleSetup::scene() { return sceneWithLayer<ParticleSetup>(); }

bool ParticleSetup::init() {
    if (!Layer::init()) return false;
    // Set handlers never claim touches, so this takes nothing from others.
    setTouchEnabled(true);
    return true;
}

void ParticleSetup::ShowParticle(bool fullScreen, const Vec2& p, float delay) {
    isFullScreen = fullScreen;
    point = p;
    scheduleOnce(&ParticleSetup::ResetTimer, delay);
}

void ParticleSetup::ResetTimer(float) {
    AudioEngine::get()->playEffect(isFullScreen ? "Level_comp_particle.mp3" : "particle.mp3", false);
    ParticleSystem* system =
        ParticleSystem::create(isFullScreen ? "FullScreenParticle.plist" : "LeafEventParticle.plist");
    // The sound has already started, so a failed load leaves an effect that is heard but not seen.
    if (!system) return;
    windowStretch(system);
    // The shower falls from the top centre, (512, 768) in a 1024 by 768 window.
    system->setPosition(isFullScreen ? Vec2(winW() / 2, winH()) : point);
    addChild(system, 10000);
    system->resetSystem();
}
