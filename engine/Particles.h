// Particle systems from property-list description files.
#pragma once

#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/Sprite.h"

namespace eng {

class PlistValue;

// The emitter as a description file gives it. Angles in degrees, lengths in
// the system's local units, colours 0..1, times in seconds.
struct ParticleConfig {
    int maxParticles = 0;
    float duration = -1;  // negative: emits until stopped
    int emitterType = 0;  // 0 gravity, 1 radial
    float life = 0, lifeVar = 0;
    float angle = 0, angleVar = 0;
    float speed = 0, speedVar = 0;
    float gravityX = 0, gravityY = 0;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;
    float posVarX = 0, posVarY = 0;
    float startSize = 0, startSizeVar = 0, endSize = 0, endSizeVar = 0;  // endSize -1: same as start
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
    Color4F startColor{0, 0, 0, 0}, startColorVar{0, 0, 0, 0};
    Color4F endColor{0, 0, 0, 0}, endColorVar{0, 0, 0, 0};
    int blendSrc = 770, blendDst = 771;
    std::string texture;
    float maxRadius = 0, maxRadiusVar = 0, minRadius = 0, minRadiusVar = 0;
    float rotatePerSecond = 0, rotatePerSecondVar = 0;

    float emissionRate() const { return life > 0 ? maxParticles / life : 0; }
    // Destination GL_ONE adds light instead of covering.
    bool additive() const { return blendDst == 1; }
    // Reads the keys of a description; false (with `error`) when unusable.
    // Keys whose values are not numbers a float holds (NaN, infinite, beyond
    // its range) keep their defaults and are listed in `unusable`.
    static bool fromPlist(const PlistValue& root, const std::string& name, ParticleConfig& out, std::string& error,
                          std::vector<std::string>* unusable = nullptr);
};

class ParticleSystem : public Node {
public:
    // Null when the file is missing or broken, after one log line the first
    // time that file fails that way.
    static ParticleSystem* create(const std::string& file);
    // From an already read description (tests, generated effects).
    static ParticleSystem* createWithConfig(const ParticleConfig& config, const std::string& name);
    // Clears elapsed time and live particles and emits from now.
    void resetSystem();
    void stopSystem();
    bool isActive() const;  // still emitting
    int getParticleCount() const;
    // Advances the simulation (called by the director each tick while the
    // system is in the running scene and not paused).
    void simulate(double dt);
    void draw(DrawList& list, const AffineTransform& nodeToWorld) const override;
    void onEnter() override;
    void onExit() override;
    const std::string& file() const { return file_; }
    const ParticleConfig& config() const { return config_; }
    Texture* getTexture() const { return texture_.get(); }

    // Positions of the live particles in the system's local space (tests).
    Vec2 particlePosition(int i) const { return {particles_[i].x, particles_[i].y}; }

private:
    struct Particle {
        float x, y;
        float dirX, dirY;  // gravity mode velocity
        float radialAccel, tangentialAccel;
        float angle, degreesPerSecond, radius, deltaRadius;  // radial mode (radians)
        float r, g, b, a, dr, dg, db, da;
        float size, deltaSize;
        float spin, deltaSpin;
        float timeToLive;
    };

    void tick(float dt);
    void emitOne();
    float rand11() { return static_cast<float>(rng_.next32()) * (2.0f / 4294967296.0f) - 1.0f; }

    std::string file_;
    ParticleConfig config_;
    std::vector<Particle> particles_;  // capacity maxParticles, first count_ live
    int count_ = 0;
    double elapsed_ = 0, emitCounter_ = 0;
    bool active_ = true;
    RefPtr<Texture> texture_;
    Random rng_;
};

}  // namespace eng
