/*
 * Runs a particle emitter described by a property list: the definition is read once, then each
 * update spawns, ages and moves particles that are drawn as textured quads. init fills a State
 * with the definition and its texture; update passes the node's position to State::step, which
 * emits first and then advances or drops what lives; draw turns the survivors into quads.
 * Particles live in the parent's space, so moving the node shifts the spawn point and leaves those
 * already emitted behind. stopSystem ends emission while living particles play out, and
 * resetSystem starts a fresh run from the same definition.
 */
#include "engine/2d/ParticleSystem.h"

#include "engine/2d/PropertyList.h"
#include "engine/2d/Texture.h"
#include "engine/2d/TextureCache.h"
#include "engine/platform/Assets.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace engine {

namespace {

using Value = PropertyList::Value;

constexpr float kPi = 3.14159265358979f;
// The key the definition files use for "the duration is unlimited".
constexpr float kForever = -1;
// GL_ONE as a blend factor: a destination factor of one adds the particle to what lies below.
constexpr int kBlendOne = 1;

// Float channels with 1 as full strength. Also holds variances and per-second changes, so a
// channel may be negative or lie outside 0 to 1.
struct Colour {
    float r = 0, g = 0, b = 0, a = 0;
};

// A uniform draw in [-1, 1] from the engine's generator, so that a seeded run repeats itself.
float randomMinus1To1() {
    return float(Random::instance().next()) / float(Random::kMax) * 2.0f - 1.0f;
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// In double and rounded once: the C libraries' single-precision sine and cosine need not agree in
// the last bit between processors, and a seeded run must draw the same particles everywhere.
float cosine(float radians) {
    return static_cast<float>(std::cos(static_cast<double>(radians)));
}

float sine(float radians) {
    return static_cast<float>(std::sin(static_cast<double>(radians)));
}

} // namespace

// Holds both the definition, which step and emit leave alone, and the run, which resetSystem can
// therefore restart without loading the file again.
struct ParticleSystem::State {
    struct Particle {
        Vec2 position; // in the emitter's parent space
        Vec2 velocity;
        // Seconds left to live, counted down by step. The delta fields here are changes per
        // second.
        float life = 0;
        float size = 0;
        float sizeDelta = 0;
        float rotation = 0;
        float rotationDelta = 0;
        Colour colour;
        Colour colourDelta;
        float radialAcceleration = 0;
        float tangentialAcceleration = 0;
    };

    // The definition.
    int maxParticles = 0;
    float duration = kForever;
    float emissionRate = 0;
    float life = 0, lifeVariance = 0;
    float angle = 0, angleVariance = 0;
    float speed = 0, speedVariance = 0;
    Vec2 gravity;
    Vec2 positionVariance;
    float startSize = 0, startSizeVariance = 0, endSize = 0, endSizeVariance = 0;
    float startSpin = 0, startSpinVariance = 0, endSpin = 0, endSpinVariance = 0;
    Colour startColour, startColourVariance, endColour, endColourVariance;
    float radialAcceleration = 0, radialVariance = 0;
    float tangentialAcceleration = 0, tangentialVariance = 0;
    BlendMode blend = BlendMode::Normal;
    // Retained by init and released by the destructor; null means that the system runs without
    // drawing.
    Texture* texture = nullptr;

    // The run.
    std::vector<Particle> particles;
    // Time saved up towards the next emission, in seconds.
    float emitCounter = 0;
    float elapsed = 0;
    bool emitting = true;

    ~State() {
        if (texture != nullptr) {
            texture->release();
        }
    }

    void read(const Value& d) {
        auto number = [&](const char* key, float fallback = 0) {
            return d[key].getFloat(fallback);
        };
        auto colour = [&](const char* prefix) {
            const std::string p = prefix;
            return Colour{number((p + "Red").c_str()), number((p + "Green").c_str()),
                          number((p + "Blue").c_str()), number((p + "Alpha").c_str())};
        };
        // Kept from going negative because step casts it to size_t, where -1 would become a huge
        // limit. It is read before the emission rate, whose fallback needs it and the lifespan:
        // 100 particles living 2 seconds give 50 a second.
        maxParticles = std::max(0, d["maxParticles"].getInt());
        duration = number("duration", kForever);
        life = number("particleLifespan");
        lifeVariance = number("particleLifespanVariance");
        // Files without a rate emit as fast as keeps the pool full.
        emissionRate = d.has("emissionRate") ? number("emissionRate")
                       : life > 0            ? float(maxParticles) / life
                                             : 0;
        angle = number("angle");
        angleVariance = number("angleVariance");
        speed = number("speed");
        speedVariance = number("speedVariance");
        gravity = Vec2(number("gravityx"), number("gravityy"));
        positionVariance = Vec2(number("sourcePositionVariancex"), number("sourcePositionVariancey"));
        startSize = number("startParticleSize");
        startSizeVariance = number("startParticleSizeVariance");
        // A file without a finish size keeps its particles at their start size, so startSize must
        // be read first. The end spin has no such fallback and becomes 0.
        endSize = number("finishParticleSize", startSize);
        endSizeVariance = number("finishParticleSizeVariance");
        startSpin = number("rotationStart");
        startSpinVariance = number("rotationStartVariance");
        endSpin = number("rotationEnd");
        endSpinVariance = number("rotationEndVariance");
        startColour = colour("startColor");
        startColourVariance = colour("startColorVariance");
        endColour = colour("finishColor");
        endColourVariance = colour("finishColorVariance");
        radialAcceleration = number("radialAcceleration");
        radialVariance = number("radialAccelVariance");
        tangentialAcceleration = number("tangentialAcceleration");
        tangentialVariance = number("tangentialAccelVariance");
        // Only the destination factor is looked at; a value other than one draws with normal
        // blending.
        blend = d["blendFuncDestination"].getInt() == kBlendOne ? BlendMode::Additive : BlendMode::Normal;
    }

    // The draws are made in a fixed order, so that a seeded run gives the same particles: position
    // x and y, life, angle, speed, start and end size, start and end spin, start colour r g b a, end
    // colour r g b a, radial and tangential acceleration.
    void emit(Vec2 origin) {
        // The caller checks that the pool has room; nothing here enforces maxParticles. Adding,
        // removing or reordering a draw changes every later particle of a seeded run.
        Particle p;
        p.position.x = origin.x + positionVariance.x * randomMinus1To1();
        p.position.y = origin.y + positionVariance.y * randomMinus1To1();
        p.life = std::max(0.0f, life + lifeVariance * randomMinus1To1());
        // Angles are in degrees, counter-clockwise from the x axis: 90 with a variance of 10 aims
        // between 80 and 100, mostly upwards.
        const float direction = (angle + angleVariance * randomMinus1To1()) * kPi / 180.0f;
        // May come out negative, which sends the particle the opposite way: speed 10 with variance
        // 20 ranges from -10 to 30.
        const float velocity = speed + speedVariance * randomMinus1To1();
        p.velocity = Vec2(cosine(direction), sine(direction)) * velocity;
        const float size0 = std::max(0.0f, startSize + startSizeVariance * randomMinus1To1());
        const float size1 = std::max(0.0f, endSize + endSizeVariance * randomMinus1To1());
        const float spin0 = startSpin + startSpinVariance * randomMinus1To1();
        const float spin1 = endSpin + endSpinVariance * randomMinus1To1();
        Colour c0;
        c0.r = clamp01(startColour.r + startColourVariance.r * randomMinus1To1());
        c0.g = clamp01(startColour.g + startColourVariance.g * randomMinus1To1());
        c0.b = clamp01(startColour.b + startColourVariance.b * randomMinus1To1());
        c0.a = clamp01(startColour.a + startColourVariance.a * randomMinus1To1());
        Colour c1;
        c1.r = clamp01(endColour.r + endColourVariance.r * randomMinus1To1());
        c1.g = clamp01(endColour.g + endColourVariance.g * randomMinus1To1());
        c1.b = clamp01(endColour.b + endColourVariance.b * randomMinus1To1());
        c1.a = clamp01(endColour.a + endColourVariance.a * randomMinus1To1());
        p.radialAcceleration = radialAcceleration + radialVariance * randomMinus1To1();
        p.tangentialAcceleration = tangentialAcceleration + tangentialVariance * randomMinus1To1();

        p.size = size0;
        p.rotation = spin0;
        p.colour = c0;
        // Spreads the change from start to end evenly over the life: size 10 to 4 in 2 seconds is
        // -3 a second. A life of 0 would divide by zero; such a particle keeps zero deltas and is
        // dropped later in the same step, before it can be drawn.
        if (p.life > 0) {
            const float inverse = 1.0f / p.life;
            p.sizeDelta = (size1 - size0) * inverse;
            p.rotationDelta = (spin1 - spin0) * inverse;
            p.colourDelta = {(c1.r - c0.r) * inverse, (c1.g - c0.g) * inverse, (c1.b - c0.b) * inverse,
                             (c1.a - c0.a) * inverse};
        }
        particles.push_back(p);
    }

    void step(float dt, Vec2 origin) {
        if (emitting && emissionRate > 0) {
            const float interval = 1.0f / emissionRate;
            // Time is not saved up while the pool is full, so a long full spell does not cause a
            // burst once places become free.
            if (particles.size() < size_t(maxParticles)) {
                emitCounter += dt;
            }
            // Emits as many as the saved time pays for and carries the rest over. At 50 a second
            // the interval is 0.02, so a step of 0.05 emits two and leaves about 0.01.
            while (particles.size() < size_t(maxParticles) && emitCounter > interval) {
                emit(origin);
                emitCounter -= interval;
            }
            // The clock runs even when the pool is full. The check comes after emission, so a
            // duration of 0 still lets the first step emit.
            elapsed += dt;
            if (duration != kForever && duration < elapsed) {
                emitting = false;
            }
        }
        // Radial and tangential accelerations are taken about the emitter.
        for (size_t i = 0; i < particles.size();) {
            Particle& p = particles[i];
            p.life -= dt;
            if (p.life <= 0) {
                // Fills the gap with the last particle instead of shifting the rest, so the order
                // is not kept. The index stays put so that the moved particle is stepped too, and
                // p must not be used after the pop. When the dead one is itself last, it is copied
                // onto itself and popped.
                p = particles.back();
                particles.pop_back();
                continue;
            }
            Vec2 radial;
            const Vec2 away = p.position - origin;
            const float distance = away.length();
            // A particle exactly on the emitter has no outward direction; radial stays zero and
            // only gravity acts on it.
            if (distance > 0) {
                radial = away / distance;
            }
            // The outward direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1).
            const Vec2 tangential(-radial.y, radial.x);
            const Vec2 acceleration =
                radial * p.radialAcceleration + tangential * p.tangentialAcceleration + gravity;
            // Velocity changes before position, so the new speed counts in this very step: from
            // rest, gravity of -100 over 0.1 seconds gives -10 and a move of -1. Swapping the two
            // lines would alter the paths.
            p.velocity += acceleration * dt;
            p.position += p.velocity * dt;
            p.size = std::max(0.0f, p.size + p.sizeDelta * dt);
            p.rotation += p.rotationDelta * dt;
            // Colours are not clamped here, since rounding may carry them slightly past 0 or 1;
            // draw clamps them.
            p.colour.r += p.colourDelta.r * dt;
            p.colour.g += p.colourDelta.g * dt;
            p.colour.b += p.colourDelta.b * dt;
            p.colour.a += p.colourDelta.a * dt;
            ++i;
        }
    }
};

ParticleSystem::ParticleSystem() : state_(std::make_unique<State>()) {}

// Defined here because the unique_ptr needs the complete State type to delete it.
ParticleSystem::~ParticleSystem() = default;

ParticleSystem* ParticleSystem::create(const std::string& definitionFile) {
    return createAutoreleased<ParticleSystem>(definitionFile);
}

bool ParticleSystem::init(const std::string& definitionFile) {
    if (!Node::init()) {
        return false;
    }
    const auto definition = PropertyList::load(definitionFile);
    if (!definition || !definition->isDict()) {
        logDebug("particles", "%s: not a particle definition", definitionFile.c_str());
        return false;
    }
    state_->read(*definition);

    // The texture is named relative to the definition's folder. Without one (or when it is missing:
    // the texture cache says so) the system runs and draws nothing.
    const std::string& textureFile = (*definition)["textureFileName"].getString();
    if (!textureFile.empty()) {
        // For "fx/fire.plist" the folder part is "fx/", slash included; a definition without a
        // slash uses the texture name as it is.
        const size_t slash = definitionFile.rfind('/');
        const std::string besideIt =
            slash == std::string::npos ? textureFile : definitionFile.substr(0, slash + 1) + textureFile;
        // The bare name is used only when it exists and the one beside the definition does not. If
        // both are missing, the name beside the definition goes to the cache.
        const std::string& name =
            Assets::exists(besideIt) || !Assets::exists(textureFile) ? besideIt : textureFile;
        state_->texture = TextureCache::instance().addImage(name);
        if (state_->texture != nullptr) {
            state_->texture->retain();
        }
    }
    return true;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::stopSystem() {
    state_->emitting = false;
    state_->emitCounter = 0;
}

// Living particles vanish at once. The random generator is not reseeded, so the new run continues
// its sequence.
void ParticleSystem::resetSystem() {
    state_->emitting = true;
    state_->elapsed = 0;
    state_->emitCounter = 0;
    state_->particles.clear();
}

// Stays true after emission ends until the last particle dies, which is what lets update delay the
// automatic removal.
bool ParticleSystem::isActive() const {
    return state_->emitting || !state_->particles.empty();
}

size_t ParticleSystem::getParticleCount() const {
    return state_->particles.size();
}

void ParticleSystem::update(float dt) {
    state_->step(dt, getPosition());
    if (autoRemove_ && !isActive() && getParent() != nullptr) {
        // Comes last because the removal may drop the final reference to this node; no member may
        // be touched after it.
        removeFromParent(true);
    }
}

void ParticleSystem::draw(RenderQueue& queue, const Transform& nodeToWorld, Color4 displayedColor) {
    if (state_->texture == nullptr || state_->particles.empty()) {
        return;
    }
    // Particles are kept in the parent's space; undo this node's own transform.
    const Transform parentToWorld = nodeToWorld * getNodeToParentTransform().inverse();
    // True when the parent's transform neither rotates, skews nor mirrors; positive scaling is
    // allowed.
    const bool upright =
        parentToWorld.b == 0 && parentToWorld.c == 0 && parentToWorld.a > 0 && parentToWorld.d > 0;
    // Corners run lower left, lower right, upper left, upper right. v is 1 at the lower corners,
    // so the picture's top row is drawn at the top.
    const float us[4] = {0, 1, 0, 1};
    const float vs[4] = {1, 1, 0, 0};
    for (const State::Particle& p : state_->particles) {
        const float half = p.size * 0.5f;
        if (half <= 0) {
            continue;
        }
        // The node's displayed colour tints and fades the particle: half strength against 255
        // gives 127.5, rounded to 128. Clamping first keeps the result within a byte.
        const Color4 colour{uint8_t(std::lround(clamp01(p.colour.r) * float(displayedColor.r))),
                            uint8_t(std::lround(clamp01(p.colour.g) * float(displayedColor.g))),
                            uint8_t(std::lround(clamp01(p.colour.b) * float(displayedColor.b))),
                            uint8_t(std::lround(clamp01(p.colour.a) * float(displayedColor.a)))};
        if (colour.a == 0) {
            continue;
        }
        // Positive rotation turns clockwise, as for nodes.
        const float radians = -p.rotation * kPi / 180.0f;
        const float c = cosine(radians) * half;
        const float s = sine(radians) * half;
        // The square's corners rotated about its centre, with c and s already scaled by half the
        // size. At rotation 90, c is about 0 and s is -half, so the lower left corner moves to the
        // upper left: clockwise.
        const Vec2 corners[4] = {{-c + s, -s - c}, {c + s, s - c}, {-c - s, -s + c}, {c - s, s + c}};
        RenderQuad quad;
        quad.texture = state_->texture;
        quad.blend = state_->blend;
        // Set only for an unrotated, untinted, fully opaque particle under an upright parent.
        quad.simple = upright && p.rotation == 0 && colour == Color4{255, 255, 255, 255};
        for (int i = 0; i < 4; ++i) {
            const Vec2 world = parentToWorld.apply(p.position + corners[i]);
            quad.vertices[i] = RenderVertex{world.x, world.y, us[i], vs[i], colour};
        }
        queue.add(quad);
    }
}

} // namespace engine
