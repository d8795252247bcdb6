// Particle systems from definition files: what makes them fail, how fast they emit and how full they
// get, one particle's course under gravity with its size and colour changing, the end of a finite
// emitter, blending, and runs that repeat exactly under the same seed.
#include "engine/2d/ParticleSystem.h"

#include "AssetFolderTest.h"
#include "PictureFixtures.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/RenderQueue.h"
#include "engine/platform/Random.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <map>

namespace {

using engine::ParticleSystem;
using engine::RenderQueue;

// Writes definition files, builds particle systems from them and steps them by hand at 60 updates
// a second. What a system did is read back from its particle count and from the quads that a visit
// of its parent puts in a render queue. One parent node, held by the fixture for the whole test,
// carries the systems, so a system that has left it no longer shows in what is drawn. The random
// generator is shared by the whole process, so the test that compares runs seeds it before each of
// them.
class ParticleSystemTest : public test::AssetFolderTest {
protected:
    void SetUp() override {
        AssetFolderTest::SetUp();
        // 4 x 4 pixels of 4 bytes make 64, all 255: opaque white. The definitions name the picture
        // as plain dot.png, so it has to be found in the definition's own folder.
        write("fx/dot.png", test::encodePng(4, 4, std::vector<uint8_t>(64, 255)));
        parent_ = engine::Node::create();
        // A reference of the fixture's own, so that the node does not depend on the autorelease
        // pool; TearDown gives it back before it drains the pool.
        parent_->retain();
    }
    void TearDown() override {
        parent_->release();
        engine::AutoreleasePool::instance().drain();
        AssetFolderTest::TearDown();
    }

    // A definition with no variance unless `keys` adds some; every key as a real.
    void writeDefinition(const std::string& name, std::map<std::string, double> keys) const {
        std::map<std::string, double> all = {
            {"maxParticles", 10},
            {"duration", -1},
            {"particleLifespan", 1},
            {"angle", 90},
            {"speed", 0},
            {"gravityx", 0},
            {"gravityy", 0},
            {"startParticleSize", 8},
            {"finishParticleSize", 8},
            {"startColorRed", 1},
            {"startColorGreen", 1},
            {"startColorBlue", 1},
            {"startColorAlpha", 1},
            {"finishColorRed", 1},
            {"finishColorGreen", 1},
            {"finishColorBlue", 1},
            {"finishColorAlpha", 1},
            {"blendFuncSource", 770},
            {"blendFuncDestination", 771},
        };
        // Replaces a default or adds a key that has none. emissionRate has no default, so a
        // definition lacks it unless the test gives one.
        for (const auto& [key, value] : keys) {
            all[key] = value;
        }
        std::string xml = "<plist version=\"1.0\"><dict>";
        for (const auto& [key, value] : all) {
            xml += "<key>" + key + "</key><real>" + std::to_string(value) + "</real>";
        }
        xml += "<key>textureFileName</key><string>dot.png</string></dict></plist>";
        write(name, xml);
    }

    // Each call overwrites the same file, so create() has to read it anew. If the first definition
    // of EmitsAtItsRateUpToItsMaximum were remembered, its second system would hold 10 particles
    // after half a second, not about 5.
    ParticleSystem* make(std::map<std::string, double> keys) {
        writeDefinition("fx/test.plist", std::move(keys));
        ParticleSystem* system = ParticleSystem::create("fx/test.plist");
        if (system != nullptr) {
            system->setPosition(100, 200);
            parent_->addChild(system);
        }
        return system;
    }

    static void run(ParticleSystem* system, float seconds) {
        // Adding a half rounds to the nearest frame: 0.25 s gives 15. Plain truncation would lose
        // a frame whenever the product fell just below a whole number.
        const int frames = int(seconds * 60 + 0.5f);
        for (int i = 0; i < frames; ++i) {
            system->update(1.0f / 60);
        }
    }

    // Visits the parent, not one system, so the queue holds the quads of every system still
    // attached.
    RenderQueue drawn() const {
        RenderQueue queue;
        parent_->visit(queue, engine::Transform::identity(), 255, engine::kWhite);
        return queue;
    }

    engine::Node* parent_ = nullptr;
};

TEST_F(ParticleSystemTest, DefinitionsThatCannotBeRead) {
    write("fx/text.plist", "<plist><string>not a dictionary</string></plist>");
    write("fx/broken.plist", "<plist><dict><key>maxParticles</key>");
    EXPECT_EQ(ParticleSystem::create("fx/missing.plist"), nullptr);
    EXPECT_EQ(ParticleSystem::create("fx/text.plist"), nullptr);
    EXPECT_EQ(ParticleSystem::create("fx/broken.plist"), nullptr);

    // A missing texture is no failure: the system runs and shows nothing.
    write("fx/untextured.plist", "<plist><dict><key>maxParticles</key><integer>5</integer>"
                                 "<key>particleLifespan</key><real>1</real>"
                                 "<key>textureFileName</key><string>gone.png</string></dict></plist>");
    ParticleSystem* untextured = ParticleSystem::create("fx/untextured.plist");
    ASSERT_NE(untextured, nullptr);
    parent_->addChild(untextured);
    run(untextured, 0.5f);
    // Shows that the empty queue below comes from the missing texture and not from a lack of
    // particles.
    EXPECT_GT(untextured->getParticleCount(), 0u);
    EXPECT_EQ(drawn().size(), 0u);
}

TEST_F(ParticleSystemTest, EmitsAtItsRateUpToItsMaximum) {
    // 20 per second gives 5 particles after a quarter of a second. After 2.25 s it would be 45,
    // and as none dies before 5 s, the maximum of 10 is reached and held exactly.
    ParticleSystem* system = make({{"emissionRate", 20}, {"maxParticles", 10}, {"particleLifespan", 5}});
    ASSERT_NE(system, nullptr);
    run(system, 0.25f);
    EXPECT_NEAR(double(system->getParticleCount()), 5, 1);
    run(system, 2);
    EXPECT_EQ(system->getParticleCount(), 10u);
    EXPECT_EQ(drawn().size(), 10u);

    // Without a rate, the pool is kept full over one lifespan: 10 per second here.
    ParticleSystem* implied = make({{"maxParticles", 10}, {"particleLifespan", 1}});
    run(implied, 0.5f);
    EXPECT_NEAR(double(implied->getParticleCount()), 5, 1);
}

TEST_F(ParticleSystemTest, OneParticleFallsGrowsAndFades) {
    // The high rate fills the single place almost at once, and the maximum of 1 keeps further
    // particles out. After 1 s of a 2 s life the particle is halfway: size 20 between 10 and 30,
    // red and alpha near 128.
    ParticleSystem* system = make({{"maxParticles", 1},
                                   {"particleLifespan", 2},
                                   {"gravityy", -100},
                                   {"startParticleSize", 10},
                                   {"finishParticleSize", 30},
                                   {"finishColorRed", 0},
                                   {"finishColorAlpha", 0},
                                   {"emissionRate", 1000}});
    ASSERT_NE(system, nullptr);
    run(system, 1);
    const RenderQueue queue = drawn();
    ASSERT_EQ(queue.size(), 1u);
    const engine::RenderQuad& quad = queue.getQuads()[0];
    // Vertices 0 and 3 are opposite corners, so their mean is the centre.
    const float centreX = (quad.vertices[0].x + quad.vertices[3].x) / 2;
    const float centreY = (quad.vertices[0].y + quad.vertices[3].y) / 2;
    EXPECT_NEAR(centreX, 100, 0.01);
    EXPECT_NEAR(centreY, 200 - 0.5 * 100 * 1 * 1, 2); // stepped at 60 per second
    EXPECT_NEAR(quad.vertices[1].x - quad.vertices[0].x, 20, 0.5);
    EXPECT_NEAR(quad.vertices[0].color.r, 128, 3);
    EXPECT_NEAR(quad.vertices[0].color.a, 128, 3);
    EXPECT_EQ(quad.vertices[0].color.g, 255);
    EXPECT_EQ(quad.blend, engine::BlendMode::Normal);
    EXPECT_NE(quad.texture, nullptr);
}

TEST_F(ParticleSystemTest, FiniteEmitterEndsAndRemovesItself) {
    // Emission ends at 0.5 s and the last particle dies by about 0.8 s. The system is therefore
    // still active at 0.4 s and finished at 0.9 s, where the two runs end.
    ParticleSystem* system = make({{"duration", 0.5},
                                   {"emissionRate", 10},
                                   {"particleLifespan", 0.3},
                                   {"blendFuncSource", 770},
                                   {"blendFuncDestination", 1}});
    ASSERT_NE(system, nullptr);
    system->setAutoRemoveOnFinish(true);
    run(system, 0.4f);
    ASSERT_TRUE(system->isActive());
    EXPECT_EQ(drawn().getQuads().front().blend, engine::BlendMode::Additive);
    // The system leaves its parent in the middle of the next run, which goes on updating it, and
    // the checks after that use it too.
    system->retain();
    run(system, 0.5f);
    EXPECT_FALSE(system->isActive());
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_EQ(system->getParent(), nullptr);
    EXPECT_EQ(parent_->getChildrenCount(), 0u);

    // Reset starts it again; stop ends the emission but lets the particles live out.
    system->resetSystem();
    parent_->addChild(system);
    // Only now, with the parent holding the system again, can the test give up its own reference.
    system->release();
    system->setAutoRemoveOnFinish(false);
    // After 0.2 s no particle has reached its 0.3 s of life, so some are left when the emission
    // stops, and they keep the system active.
    run(system, 0.2f);
    const size_t alive = system->getParticleCount();
    ASSERT_GT(alive, 0u);
    system->stopSystem();
    system->update(1.0f / 60);
    EXPECT_LE(system->getParticleCount(), alive);
    EXPECT_TRUE(system->isActive());
}

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameParticles) {
    const std::map<std::string, double> varied = {
        {"maxParticles", 40},
        {"particleLifespan", 1.5},
        {"particleLifespanVariance", 0.5},
        {"speed", 60},
        {"speedVariance", 30},
        {"angleVariance", 40},
        {"gravityy", -20},
        {"sourcePositionVariancex", 30},
        {"startParticleSizeVariance", 4},
        {"startColorVarianceRed", 0.5},
        {"radialAcceleration", 5},
        {"tangentialAccelVariance", 10},
    };
    auto course = [&](unsigned seed) {
        // Seeding comes before the system is made, so that numbers drawn during creation repeat as
        // well.
        engine::Random::instance().seed(seed);
        ParticleSystem* system = make(varied);
        std::vector<float> trace;
        for (int second = 0; second < 3; ++second) {
            run(system, 1);
            const RenderQueue queue = drawn();
            for (const engine::RenderQuad& quad : queue.getQuads()) {
                trace.insert(trace.end(),
                             {quad.vertices[0].x, quad.vertices[0].y, float(quad.vertices[0].color.r)});
            }
        }
        // Otherwise the next course would also draw this system's quads.
        system->removeFromParent();
        return trace;
    };
    const std::vector<float> first = course(7);
    // Two empty traces would be equal and prove nothing.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, course(7));
    EXPECT_NE(first, course(8));
}

} // namespace
