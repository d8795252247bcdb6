// ParticleSystem: an emitter read from a particle definition property list (max particles,
// duration, emission rate, life, angle, speed, gravity, position variance, start and end size and
// colour with variances, blend, texture file). Gravity mode. The simulation runs in the core while
// the node runs, one step per update, and draws nothing headless; its random draws come from the
// engine's generator (Random), so a seeded run is deterministic. Particles live in the emitter's
// parent space.
//
// Implemented in ParticleSystem.cpp (drawing).
#pragma once

#include "engine/core/Node.h"
#include "engine/core/RenderQueue.h"

#include <memory>
#include <string>

namespace engine {

class ParticleSystem : public Node {
public:
    // Null when the definition cannot be read.
    static ParticleSystem* create(const std::string& definitionFile);
    using Node::init;
    bool init(const std::string& definitionFile);
    ~ParticleSystem() override;

    void stopSystem();
    void resetSystem();
    // Emitting, or still has live particles.
    bool isActive() const;
    size_t getParticleCount() const;
    // Remove itself (with clean-up) once a finite emitter is done and no particle is left.
    void setAutoRemoveOnFinish(bool autoRemove) { autoRemove_ = autoRemove; }

    void onEnter() override;
    void update(float dt) override;
    void draw(RenderQueue& queue, const Transform& nodeToWorld, Color4 displayedColor) override;

public:
    // Use the create factories; public only so that they can allocate.
    ParticleSystem();

private:
    struct State;
    std::unique_ptr<State> state_;
    bool autoRemove_ = false;
};

} // namespace engine
