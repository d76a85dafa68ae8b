// The built property lists, read the way the game reads them: the text table
// holds every text the instruction and conclusion screens ask for, and the
// particle descriptions carry every field the particle systems read, with
// values that make the effect each screen expects when the engine runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Headless.h"
#include "engine/Layer.h"
#include "engine/Particles.h"
#include "engine/Plist.h"

namespace {

class Plists : public ::testing::Test {
protected:
    void SetUp() override { eng::Assets::setRoot(BB_TEST_ASSET_DIR); }

    static eng::PlistValue load(const std::string& file) {
        eng::PlistValue v;
        std::string error;
        EXPECT_TRUE(eng::loadPlistAsset(file, v, error)) << error;
        return v;
    }
};

std::string format(const char* pattern, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, n);
    return buf;
}

TEST_F(Plists, TextTableHoldsEveryInstructionAndConclusion) {
    eng::PlistValue table = load("MultiLanguage.plist");
    ASSERT_EQ(table.type, eng::PlistValue::Type::Dict);
    for (int n : {1, 3, 5, 6, 7, 8, 9, 10, 11, 12}) {
        for (const char* pattern : {"View%d", "Conclusion - %d"}) {
            std::string key = format(pattern, n);
            SCOPED_TRACE(key);
            const eng::PlistValue* texts = table.get(key);
            ASSERT_NE(texts, nullptr) << "missing";
            ASSERT_EQ(texts->type, eng::PlistValue::Type::Array);
            ASSERT_GE(texts->array.size(), 11u);
            for (const eng::PlistValue& t : texts->array) {
                EXPECT_EQ(t.type, eng::PlistValue::Type::String);
                EXPECT_FALSE(t.string.empty());
            }
            // index 10 is the English text the screens show
            EXPECT_GT(texts->array[10].string.size(), 20u);
        }
    }
}

const std::vector<std::string> kParticleFields = {
    "maxParticles", "duration", "particleLifespan", "particleLifespanVariance", "emitterType",
    "angle", "angleVariance", "speed", "speedVariance", "gravityx", "gravityy",
    "radialAcceleration", "radialAccelVariance", "tangentialAcceleration", "tangentialAccelVariance",
    "sourcePositionVariancex", "sourcePositionVariancey",
    "startParticleSize", "startParticleSizeVariance", "finishParticleSize", "finishParticleSizeVariance",
    "rotationStart", "rotationStartVariance", "rotationEnd", "rotationEndVariance",
    "startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha",
    "startColorVarianceRed", "startColorVarianceGreen", "startColorVarianceBlue", "startColorVarianceAlpha",
    "finishColorRed", "finishColorGreen", "finishColorBlue", "finishColorAlpha",
    "finishColorVarianceRed", "finishColorVarianceGreen", "finishColorVarianceBlue", "finishColorVarianceAlpha",
    "blendFuncSource", "blendFuncDestination"};
const std::vector<std::string> kRadialFields = {"maxRadius", "maxRadiusVariance", "minRadius", "rotatePerSecond",
                                                "rotatePerSecondVariance"};

bool isNumber(const eng::PlistValue& v) {
    return v.type == eng::PlistValue::Type::Integer || v.type == eng::PlistValue::Type::Real;
}

bool isBlendFactor(double f) {
    // zero, one, or one of the source/destination colour and alpha factors
    return f == 0 || f == 1 || (f >= 768 && f <= 776);
}

struct ParticleCase {
    const char* file;
    const char* texture;
    std::function<void(const eng::PlistValue&)> looksRight;
};

double num(const eng::PlistValue& d, const char* key) {
    const eng::PlistValue* v = d.get(key);
    return v ? v->number() : NAN;
}

TEST_F(Plists, ParticleDescriptionsCarryEveryFieldAndTheirLook) {
    const ParticleCase cases[] = {
        {"LeafEventParticle.plist", "leaf-particle.png",
         [](const eng::PlistValue& d) {
             // a burst: stops emitting at once, its leaves gone in about a second
             EXPECT_GT(num(d, "duration"), 0);
             EXPECT_LE(num(d, "duration"), 0.5);
             EXPECT_LE(num(d, "particleLifespan") + num(d, "particleLifespanVariance"), 1.5);
             // enough leaves come out within the burst (rate = max / life)
             EXPECT_GE(num(d, "maxParticles") / num(d, "particleLifespan") * num(d, "duration"), 10);
         }},
        {"FullScreenParticle.plist", "particle_star.png",
         [](const eng::PlistValue& d) {
             EXPECT_GE(num(d, "duration"), 2);
             EXPECT_LE(num(d, "duration"), 4);
             // emitted at the top centre, spread over the whole 1024 width, falling
             EXPECT_GE(num(d, "sourcePositionVariancex"), 400);
             EXPECT_LT(num(d, "gravityy"), 0);
             EXPECT_GT(num(d, "angle"), 180);
             EXPECT_LT(num(d, "angle"), 360);
             // colourful: the start colour varies
             EXPECT_GT(num(d, "startColorVarianceRed") + num(d, "startColorVarianceGreen") +
                           num(d, "startColorVarianceBlue"),
                       0.3);
         }},
        {"fountain.plist", "particle_drop.png",
         [](const eng::PlistValue& d) {
             EXPECT_EQ(num(d, "duration"), -1) << "the fountain runs until hidden";
             // a spout: shot upward in a narrow cone and pulled back down
             EXPECT_NEAR(num(d, "angle"), 90, 10);
             EXPECT_LE(num(d, "angleVariance"), 20);
             EXPECT_GT(num(d, "speed"), 0);
             EXPECT_LT(num(d, "gravityy"), 0);
         }},
    };
    for (const ParticleCase& c : cases) {
        SCOPED_TRACE(c.file);
        eng::PlistValue d = load(c.file);
        ASSERT_EQ(d.type, eng::PlistValue::Type::Dict);
        for (const std::string& key : kParticleFields) {
            const eng::PlistValue* v = d.get(key);
            ASSERT_NE(v, nullptr) << "no " << key;
            EXPECT_TRUE(isNumber(*v)) << key;
        }
        const eng::PlistValue* texture = d.get("textureFileName");
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->string, c.texture);
        EXPECT_NE(eng::Assets::fullPath(c.texture), "") << "texture " << c.texture << " not built";

        double type = num(d, "emitterType");
        EXPECT_TRUE(type == 0 || type == 1);
        if (type == 1)
            for (const std::string& key : kRadialFields) EXPECT_NE(d.get(key), nullptr) << "no " << key;
        EXPECT_GT(num(d, "maxParticles"), 0);
        EXPECT_GT(num(d, "particleLifespan"), 0);
        EXPECT_GT(num(d, "startParticleSize"), 0);
        EXPECT_TRUE(isBlendFactor(num(d, "blendFuncSource")));
        EXPECT_TRUE(isBlendFactor(num(d, "blendFuncDestination")));
        for (const char* key : {"startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha",
                                "finishColorRed", "finishColorGreen", "finishColorBlue", "finishColorAlpha"}) {
            EXPECT_GE(num(d, key), 0) << key;
            EXPECT_LE(num(d, key), 1) << key;
        }
        c.looksRight(d);
    }
}

// Run by the engine's particle systems, as the celebration and the fountain
// run them: the leaf burst is over within a second or two, the shower lasts
// about three seconds, the fountain never stops.
TEST_F(Plists, ParticleDescriptionsRunAsBurstShowerAndSpout) {
    struct Case {
        const char* file;
        double emitsFor;  // seconds; negative for ever
        int atLeast;      // particles alive at the busiest moment
    };
    const Case cases[] = {{"LeafEventParticle.plist", 0.3, 15},
                          {"FullScreenParticle.plist", 3.0, 150},
                          {"fountain.plist", -1, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        eng::HeadlessRuntime rt;
        eng::Layer* layer = eng::Layer::create();
        rt.runLayer(layer);
        eng::ParticleSystem* p = eng::ParticleSystem::create(c.file);
        ASSERT_NE(p, nullptr);
        layer->addChild(p, 10000);
        p->resetSystem();
        int most = 0;
        double until = c.emitsFor < 0 ? 10.0 : c.emitsFor + 0.5;
        while (rt.time() < until) {
            rt.step();
            most = std::max(most, p->getParticleCount());
            if (c.emitsFor > 0 && rt.time() < c.emitsFor - 0.1) EXPECT_TRUE(p->isActive()) << rt.time();
        }
        EXPECT_GE(most, c.atLeast);
        if (c.emitsFor < 0) {
            EXPECT_TRUE(p->isActive());
            EXPECT_GT(p->getParticleCount(), c.atLeast / 2);
        } else {
            EXPECT_FALSE(p->isActive());
            rt.advance(4.0);
            EXPECT_EQ(p->getParticleCount(), 0) << "particles outlive the effect";
        }
    }
}

}  // namespace
