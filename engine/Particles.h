// Particle systems from property-list description files.
#pragma once

#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Sprite.h"

namespace eng {

class ParticleSystem : public Node {
public:
    // Null (after one log line) when the file is missing or broken.
    static ParticleSystem* create(const std::string& file);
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

private:
    std::string file_;
};

}  // namespace eng
