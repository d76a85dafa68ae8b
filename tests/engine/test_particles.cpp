/*
 * Drives particle systems through a headless runtime and checks how many particles live, where
 * they are and which quads they draw. The fixture gives each test an empty temporary asset folder,
 * a log capture and a running layer. Systems come either from a config built in code, based on one
 * particle that stands still, or from a description file written into that folder. They emit only
 * while attached to the running scene, so tests add the system first, then advance time, then
 * look.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/Assets.h"
#include "engine/Headless.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/Plist.h"
#include "engine/Random.h"

using eng::ParticleConfig;
using eng::ParticleSystem;

namespace {

// One slow, still particle at a time: easy to follow.
ParticleConfig still(float life = 10) {
    ParticleConfig c;
    c.maxParticles = 1;
    // A negative duration means emitting without end. With one particle at most and a life of 10,
    // the rate is one birth every 10 seconds.
    c.duration = -1;
    c.life = life;
    c.startSize = c.endSize = 10;
    c.startColor = {1, 1, 1, 1};
    c.endColor = {1, 1, 1, 1};
    return c;
}

// What the system adds to a frame, drawn the way the director does.
std::vector<eng::DrawQuad> quadsOf(const ParticleSystem* p) {
    eng::DrawList list;
    // visit wants the transform of the parent, not of the system itself, so the system must
    // already have been added to something.
    p->visit(list, p->getParent()->nodeToWorldTransform());
    return list.quads();
}

class Particles : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name into this buffer, so it must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/bb-particles-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // The asset root is shared by the whole program; TearDown puts the old one back so later
        // tests are not left with a deleted folder.
        saved = eng::Assets::root();
        eng::Assets::setRoot(dir);
        eng::setLogCapture([this](const std::string& l) { logs.push_back(l); });
        layer = eng::Layer::create();
        rt.runLayer(layer);
        rt.step();
    }
    void TearDown() override {
        // The capture points into this fixture. It must be off before the members go: logs is
        // destroyed before rt, and anything rt logged on its way down would then write to a dead
        // vector.
        eng::setLogCapture(nullptr);
        eng::Assets::setRoot(saved);
        std::string cmd = "rm -rf '" + dir + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
    void write(const std::string& name, const std::string& text) { std::ofstream(dir + "/" + name) << text; }
    // A one-particle system emits once per `life` seconds.
    void firstParticle(ParticleSystem* p) {
        // The frame limit makes a system that never emits fail here instead of looping for ever.
        // The assertion below leaves only this helper, so the calling test carries on after a
        // failure.
        for (int i = 0; i < 2000 && p->getParticleCount() == 0; ++i) rt.step();
        ASSERT_GT(p->getParticleCount(), 0);
    }
    // The layer holds the system, so the returned pointer is good for as long as it stays a child.
    ParticleSystem* add(const ParticleConfig& c, const char* name = "test") {
        ParticleSystem* p = ParticleSystem::createWithConfig(c, name);
        layer->addChild(p, 10000);
        return p;
    }

    eng::HeadlessRuntime rt;
    eng::Layer* layer = nullptr;
    std::string dir, saved;
    std::vector<std::string> logs;
};

// Each key and its variance carry different numbers, so reading one into the other's field would
// show. Another test cuts this same text short to get a damaged file.
const char* const kFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><integer>120</integer>
<key>duration</key><real>0.5</real>
<key>particleLifespan</key><real>1.5</real><key>particleLifespanVariance</key><real>0.25</real>
<key>emitterType</key><integer>0</integer>
<key>angle</key><real>90</real><key>angleVariance</key><real>30</real>
<key>speed</key><real>160</real><key>speedVariance</key><real>20</real>
<key>gravityx</key><real>3</real><key>gravityy</key><real>-220</real>
<key>radialAcceleration</key><real>5</real><key>radialAccelVariance</key><real>1</real>
<key>tangentialAcceleration</key><real>6</real><key>tangentialAccelVariance</key><real>40</real>
<key>sourcePositionVariancex</key><real>12</real><key>sourcePositionVariancey</key><real>13</real>
<key>startParticleSize</key><real>30</real><key>startParticleSizeVariance</key><real>10</real>
<key>finishParticleSize</key><real>18</real><key>finishParticleSizeVariance</key><real>6</real>
<key>rotationStart</key><real>1</real><key>rotationStartVariance</key><real>180</real>
<key>rotationEnd</key><real>270</real><key>rotationEndVariance</key><real>90</real>
<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0.5</real>
<key>startColorBlue</key><real>0.25</real><key>startColorAlpha</key><real>1</real>
<key>startColorVarianceRed</key><real>0.15</real><key>startColorVarianceAlpha</key><real>0.05</real>
<key>finishColorRed</key><real>0.2</real><key>finishColorGreen</key><real>0.95</real>
<key>finishColorBlue</key><real>0.8</real><key>finishColorAlpha</key><real>0</real>
<key>finishColorVarianceBlue</key><real>0.3</real>
<key>blendFuncSource</key><integer>770</integer><key>blendFuncDestination</key><integer>1</integer>
<key>textureFileName</key><string>leaf-particle.png</string>
<key>maxRadius</key><real>40</real><key>maxRadiusVariance</key><real>4</real>
<key>minRadius</key><real>2</real><key>rotatePerSecond</key><real>90</real>
<key>rotatePerSecondVariance</key><real>9</real>
</dict></plist>)";

}  // namespace

TEST_F(Particles, ReadsTheEmitterKeysOfADescriptionFile) {
    write("burst.plist", kFile);
    ParticleSystem* p = ParticleSystem::create("burst.plist");
    ASSERT_NE(p, nullptr);
    const ParticleConfig& c = p->config();
    EXPECT_EQ(c.maxParticles, 120);
    // The fractions are compared exactly: each value must reach the config as the nearest float,
    // with no arithmetic on the way.
    EXPECT_EQ(c.duration, 0.5f);
    EXPECT_EQ(c.life, 1.5f);
    EXPECT_EQ(c.lifeVar, 0.25f);
    EXPECT_EQ(c.emitterType, 0);
    EXPECT_EQ(c.angle, 90);
    EXPECT_EQ(c.angleVar, 30);
    EXPECT_EQ(c.speed, 160);
    EXPECT_EQ(c.speedVar, 20);
    EXPECT_EQ(c.gravityX, 3);
    EXPECT_EQ(c.gravityY, -220);
    EXPECT_EQ(c.radialAccel, 5);
    EXPECT_EQ(c.radialAccelVar, 1);
    EXPECT_EQ(c.tangentialAccel, 6);
    EXPECT_EQ(c.tangentialAccelVar, 40);
    EXPECT_EQ(c.posVarX, 12);
    EXPECT_EQ(c.posVarY, 13);
    EXPECT_EQ(c.startSize, 30);
    EXPECT_EQ(c.startSizeVar, 10);
    EXPECT_EQ(c.endSize, 18);
    EXPECT_EQ(c.endSizeVar, 6);
    EXPECT_EQ(c.startSpin, 1);
    EXPECT_EQ(c.startSpinVar, 180);
    EXPECT_EQ(c.endSpin, 270);
    EXPECT_EQ(c.endSpinVar, 90);
    EXPECT_EQ(c.startColor.g, 0.5f);
    EXPECT_EQ(c.startColor.b, 0.25f);
    EXPECT_EQ(c.startColorVar.r, 0.15f);
    EXPECT_EQ(c.startColorVar.a, 0.05f);
    EXPECT_EQ(c.endColor.r, 0.2f);
    EXPECT_EQ(c.endColor.a, 0.0f);
    EXPECT_EQ(c.endColorVar.b, 0.3f);
    // The pair 770 and 1 from the file counts as additive. So does 1 and 1, which the blending
    // test uses.
    EXPECT_TRUE(c.additive());
    EXPECT_EQ(c.texture, "leaf-particle.png");
    EXPECT_EQ(c.maxRadius, 40);
    EXPECT_EQ(c.maxRadiusVar, 4);
    EXPECT_EQ(c.minRadius, 2);
    EXPECT_EQ(c.rotatePerSecond, 90);
    EXPECT_EQ(c.rotatePerSecondVar, 9);
    // The rate is maxParticles over life: 120 / 1.5 = 80 a second.
    EXPECT_FLOAT_EQ(c.emissionRate(), 80);
    EXPECT_EQ(p->file(), "burst.plist");
    // The picture is missing here: a generated dot stands in, so it still shows.
    EXPECT_NE(p->getTexture(), nullptr);
}

TEST_F(Particles, TexturePictureComesByFileName) {
    // Width and height differ so that swapping them would be noticed.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 6, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    // The spaces and brackets are part of the name and must reach the file system unchanged.
    ASSERT_EQ(IMG_SavePNG(s, (dir + "/particle test (1).png").c_str()), 0);
    SDL_FreeSurface(s);
    ParticleConfig c = still(1);
    c.texture = "particle test (1).png";
    ParticleSystem* p = add(c);
    ASSERT_NE(p->getTexture(), nullptr);
    EXPECT_EQ(p->getTexture()->width(), 8);
    EXPECT_EQ(p->getTexture()->height(), 6);
    firstParticle(p);
    auto quads = quadsOf(p);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].texture, p->getTexture());
}

TEST_F(Particles, MissingOrBrokenFilesGiveNoSystemAndOneLogLine) {
    // The cut falls inside the dictionary, after maxParticles. The part before it would be enough
    // for a system, so the loader must reject the whole file rather than keep what it has read.
    write("cut.plist", std::string(kFile).substr(0, 300));
    // maxParticles is the one key a description cannot do without, and 0 is refused just like a
    // missing value.
    write("nomax.plist", "<plist><dict><key>duration</key><real>1</real></dict></plist>");
    write("zeromax.plist", "<plist><dict><key>maxParticles</key><integer>0</integer></dict></plist>");
    write("array.plist", "<plist><array/></plist>");
    for (const char* name : {"absent.plist", "cut.plist", "nomax.plist", "zeromax.plist", "array.plist"}) {
        logs.clear();
        EXPECT_EQ(ParticleSystem::create(name), nullptr) << name;
        // Exactly one line per failed load: silence would hide the cause, and a second line would
        // repeat it. The log is cleared for each name, so the counts do not add up.
        ASSERT_EQ(logs.size(), 1u) << name;
        EXPECT_NE(logs[0].find(name), std::string::npos) << logs[0];
    }
}

// Values no float holds keep their defaults, and the file and key are named
// once, however often the game asks for the burst.
TEST_F(Particles, UnusableNumbersAreNamedByFileAndKeyOnce) {
    struct Case {
        const char* key;
        const char* value;
    };
    // 1e300 fits a double but not a float, and 1e39 is just past the float limit of about 3.4e38.
    // A range check has to come before narrowing. The string case shows that text is read as a
    // number too.
    const Case cases[] = {{"speed", "<real>nan</real>"},
                          {"gravityy", "<real>-inf</real>"},
                          {"startParticleSize", "<real>1e300</real>"},
                          {"finishColorRed", "<string>NaN</string>"},
                          {"emitterType", "<real>1e39</real>"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Each case has its own file name, so a warning already given for one case cannot silence
        // the next.
        const std::string name = std::string("odd ") + c.key + ".plist";
        write(name, std::string("<plist><dict><key>maxParticles</key><integer>5</integer>"
                                "<key>particleLifespan</key><real>1</real><key>") +
                        c.key + "</key>" + c.value + "</dict></plist>");
        logs.clear();
        // Three loads must yield a single line, so the memory of what was reported has to outlive
        // one system.
        for (int k = 0; k < 3; ++k) {
            ParticleSystem* p = ParticleSystem::create(name);
            ASSERT_NE(p, nullptr) << "the rest of the description still makes a system";
            layer->addChild(p);
        }
        // Running the systems must not add a line either.
        rt.advance(0.5);
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0].find(name), std::string::npos) << logs[0];
        EXPECT_NE(logs[0].find(c.key), std::string::npos) << logs[0];
    }
}

TEST_F(Particles, EmitsAtMaxOverLifeAndNeverBeyondMax) {
    ParticleConfig c = still(2);
    c.maxParticles = 100;  // 50 a second
    ParticleSystem* p = add(c);
    rt.advance(1.0);
    // One second at 50 a second. Nobody has died yet, since each particle lives 2 seconds.
    EXPECT_NEAR(p->getParticleCount(), 50, 2);
    // Now 4 seconds in, two full lifetimes, so the first generation is long gone.
    rt.advance(3.0);
    // Steady state: births balance deaths at the cap.
    EXPECT_LE(p->getParticleCount(), 100);
    EXPECT_GE(p->getParticleCount(), 95);

    // Long-lived stragglers would push a system past its cap.
    ParticleConfig crowded = still(1);
    // Lives now range from 0.1 to 1.9 seconds while births stay at 30 a second, so those living
    // longer than average can meet a full system.
    crowded.lifeVar = 0.9f;
    crowded.maxParticles = 30;
    ParticleSystem* q = add(crowded);
    int most = 0;
    for (int i = 0; i < 300; ++i) {
        rt.step();
        ASSERT_LE(q->getParticleCount(), 30) << "frame " << i;
        most = std::max(most, q->getParticleCount());
    }
    // Shows that the cap was really reached; without this, the check in the loop could pass on a
    // system that never filled up.
    EXPECT_EQ(most, 30);
}

TEST_F(Particles, FiniteSystemStopsEmptiesAndStaysAChildDrawingNothing) {
    ParticleConfig c = still(0.5);
    // 40 over 0.5 seconds is 80 births a second, for 0.3 seconds.
    c.maxParticles = 40;
    c.duration = 0.3;
    ParticleSystem* p = add(c);
    rt.advance(0.2);
    EXPECT_TRUE(p->isActive());
    EXPECT_GT(p->getParticleCount(), 0);
    EXPECT_FALSE(quadsOf(p).empty());
    // At 0.4 seconds emission is over, but the oldest particles live until 0.5, so the count is
    // still at its peak.
    rt.advance(0.2);
    EXPECT_FALSE(p->isActive());
    const int left = p->getParticleCount();
    // At 0.6 seconds those born in the first 0.1 seconds have died. The last one dies at about
    // 0.8, well before the check for zero at 1.1.
    rt.advance(0.2);
    EXPECT_LT(p->getParticleCount(), left);
    rt.advance(0.5);
    EXPECT_EQ(p->getParticleCount(), 0);
    // A finished system does not remove itself; whoever added it must take it out or restart it.
    EXPECT_EQ(p->getParent(), layer);
    EXPECT_TRUE(quadsOf(p).empty());

    // Restart: emits again from now, with a fresh duration.
    p->resetSystem();
    EXPECT_TRUE(p->isActive());
    rt.advance(0.2);
    EXPECT_GT(p->getParticleCount(), 0);
    EXPECT_TRUE(p->isActive());
}

TEST_F(Particles, ResetClearsLiveParticles) {
    ParticleConfig c = still(5);
    c.maxParticles = 50;
    ParticleSystem* p = add(c);
    rt.advance(1.0);
    ASSERT_GT(p->getParticleCount(), 5);
    p->resetSystem();
    // No frame is run in between, so the reset itself empties the system.
    EXPECT_EQ(p->getParticleCount(), 0);
}

TEST_F(Particles, SimulatesOnlyInTheRunningSceneAndNotWhilePaused) {
    ParticleConfig c = still(5);
    c.maxParticles = 50;
    ParticleSystem* loose = ParticleSystem::createWithConfig(c, "loose");
    // Without a parent only the pool holds the system, and the first frame would free it. The
    // reference is given back once the layer has taken its own.
    loose->retain();
    rt.advance(0.5);
    EXPECT_EQ(loose->getParticleCount(), 0) << "not attached: nothing runs";
    layer->addChild(loose);
    loose->release();
    rt.advance(0.5);
    const int running = loose->getParticleCount();
    EXPECT_GT(running, 0);

    eng::Director::get()->pause();
    rt.advance(1.0);
    // The count must match exactly: while paused, particles are neither born nor aged.
    EXPECT_EQ(loose->getParticleCount(), running);
    eng::Director::get()->resume();
    rt.advance(0.5);
    EXPECT_GT(loose->getParticleCount(), running);
}

TEST_F(Particles, DrawnThroughTheWholeTransformAndHiddenAtScaleZero) {
    ParticleConfig c = still();
    // No spin keeps the quad's sides parallel to the axes, so width and height can be read as
    // differences between two corners.
    c.startSpin = c.endSpin = 0;
    ParticleSystem* p = add(c);
    layer->setScale(2, 0.5f);
    layer->setPosition(100, 50);
    p->setPosition(200, 300);
    firstParticle(p);
    rt.step(3);
    ASSERT_EQ(p->getParticleCount(), 1);
    auto quads = quadsOf(p);
    ASSERT_EQ(quads.size(), 1u);
    // particlePosition is in the system's own space. Converting it must land on the quad's centre,
    // which ties drawing to the same transform chain that the nodes use.
    const eng::Vec2 centre = p->convertToWorldSpace(p->particlePosition(0));
    const auto& q = quads[0];
    EXPECT_NEAR((q.v[0].x + q.v[2].x) / 2, centre.x, 1e-3);
    EXPECT_NEAR((q.v[0].y + q.v[2].y) / 2, centre.y, 1e-3);
    EXPECT_NEAR(q.v[1].x - q.v[0].x, 20, 1e-3) << "10 units wide, stretched twice";
    EXPECT_NEAR(q.v[3].y - q.v[0].y, 5, 1e-3) << "10 units high, squeezed to half";
    EXPECT_EQ(q.blend, eng::Blend::Normal);

    // At scale 0 it keeps simulating but shows nothing.
    ParticleConfig many = still(5);
    many.maxParticles = 60;
    ParticleSystem* hidden = add(many);
    hidden->setScale(0);
    rt.advance(0.5);
    // Scale 0 stops only the drawing. Back at scale 1, each live particle gives one quad again.
    EXPECT_GT(hidden->getParticleCount(), 0);
    EXPECT_TRUE(quadsOf(hidden).empty());
    hidden->setScale(1);
    EXPECT_EQ(quadsOf(hidden).size(), static_cast<size_t>(hidden->getParticleCount()));
}

TEST_F(Particles, BlendSizeAndColourFollowTheDescription) {
    ParticleConfig c = still(1);
    c.startSize = 10;
    c.endSize = 30;
    c.startColor = {1, 0, 0, 1};
    c.endColor = {0, 0, 1, 0};
    c.blendSrc = 1;
    c.blendDst = 1;
    ParticleSystem* p = add(c);
    firstParticle(p);
    // Half of the one-second life. The particle may already be up to a frame older when the wait
    // ends, hence the tolerances.
    rt.advance(0.5);
    auto quads = quadsOf(p);
    ASSERT_EQ(quads.size(), 1u);
    const auto& q = quads[0];
    EXPECT_EQ(q.blend, eng::Blend::Additive);
    EXPECT_NEAR(q.v[1].x - q.v[0].x, 20, 1.0) << "half way from 10 to 30";
    // Red falls from 1 to 0.5, which is about 128 of 255. Colour is not multiplied by alpha here:
    // with alpha also at one half, that would give about 64.
    EXPECT_NEAR(q.r, 128, 8);
    EXPECT_EQ(q.g, 0);
    EXPECT_NEAR(q.b, 128, 8);
    EXPECT_NEAR(q.a, 128, 8);
}

TEST_F(Particles, GravityAndRadialModesMoveParticles) {
    ParticleConfig fall = still(10);
    fall.gravityY = -100;
    fall.gravityX = 20;
    ParticleSystem* g = add(fall);
    firstParticle(g);
    rt.advance(1.0);
    // s = a t^2 / 2, give or take the step.
    EXPECT_NEAR(g->particlePosition(0).y, -51, 2.5);
    EXPECT_NEAR(g->particlePosition(0).x, 10.2, 0.6);

    ParticleConfig spiral = still(1);
    // Type 1 moves particles by radius and angle instead of speed and gravity. The radius runs
    // from maxRadius at birth to minRadius at death, so half way through it is 50.
    spiral.emitterType = 1;
    spiral.maxRadius = 100;
    spiral.minRadius = 0;
    spiral.rotatePerSecond = 90;
    ParticleSystem* r = add(spiral);
    firstParticle(r);
    const eng::Vec2 a = r->particlePosition(0);
    EXPECT_NEAR(std::hypot(a.x, a.y), 100, 3);
    rt.advance(0.5);
    const eng::Vec2 b = r->particlePosition(0);
    EXPECT_NEAR(std::hypot(b.x, b.y), 50, 3);
    // Turned by about 45 degrees about the emitter.
    const double turned = std::acos((a.x * b.x + a.y * b.y) / (std::hypot(a.x, a.y) * std::hypot(b.x, b.y)));
    EXPECT_NEAR(turned * 180 / M_PI, 45, 3);
}

TEST_F(Particles, LeaveTheGamesRandomStreamAlone) {
    eng::Random::get()->seed(99);
    ParticleConfig c = still(0.5);
    c.maxParticles = 200;
    // The variances force the system to draw random numbers; without them the test would prove
    // little.
    c.angleVar = 180;
    c.speed = 50;
    c.speedVar = 50;
    add(c);
    rt.advance(1.0);
    eng::Random reference(99);
    // A fresh generator with the same seed gives its first number here. The shared one must give
    // the same, so the particles have not taken a single draw from it.
    EXPECT_EQ(eng::Random::get()->next32(), reference.next32());
}

TEST_F(Particles, FarAwayPositionsAreFine) {
    ParticleConfig c = still(1);
    c.maxParticles = 20;
    ParticleSystem* p = add(c);
    // At this height neighbouring floats are 4 apart and small offsets get lost in rounding, so
    // only finite corners are asked for, not exact places.
    p->setPosition(646546, 45653620);
    rt.advance(0.5);
    EXPECT_GT(p->getParticleCount(), 0);
    for (const auto& q : quadsOf(p)) EXPECT_TRUE(std::isfinite(q.v[0].x) && std::isfinite(q.v[0].y));
}

TEST_F(Particles, TheGamesDescriptionFilesLoad) {
    // Replaces the temporary folder set in SetUp; TearDown restores the saved root all the same.
    eng::Assets::setRoot(BB_SOURCE_DIR "/assets/data");
    struct Case {
        const char* file;
        bool forever, additive;
    } cases[] = {
        {"LeafEventParticle.plist", false, false},
        {"FullScreenParticle.plist", false, true},
        {"fountain.plist", true, false},
    };
    for (const Case& k : cases) {
        // A file that cannot be read is skipped, so the test passes without the data folder and
        // says nothing about a file that is absent.
        if (access((std::string(BB_SOURCE_DIR "/assets/data/") + k.file).c_str(), R_OK) != 0) continue;
        ParticleSystem* p = ParticleSystem::create(k.file);
        ASSERT_NE(p, nullptr) << k.file << (logs.empty() ? "" : logs.back());
        EXPECT_GT(p->config().maxParticles, 0) << k.file;
        EXPECT_GT(p->config().life, 0) << k.file;
        // A duration below 0 marks the endless system, here the fountain; the other two must stop
        // by themselves.
        EXPECT_EQ(p->config().duration < 0, k.forever) << k.file;
        EXPECT_EQ(p->config().additive(), k.additive) << k.file;
        EXPECT_FALSE(p->config().texture.empty()) << k.file;
    }
}
