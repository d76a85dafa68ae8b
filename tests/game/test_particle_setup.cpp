// Local bursts and the full-screen celebration.
#include <gtest/gtest.h>

#include <filesystem>

#include "Driver.h"
#include "engine/Assets.h"
#include "engine/Particles.h"

#include "kit/ParticleSetup.h"

using namespace bbtest;
using eng::Vec2;

namespace {

// Drives ParticleSetup inside a shown scene on the driver's clock and checks what a ShowParticle
// request leaves behind: one sound in the driver's log and one particle system among the node's
// children. The fixture shows a new scene for each test; the tests then advance past the requested
// delay and compare the systems and sounds. Covered as well are a second request made during the
// wait, a zero delay and a description file that cannot be found.
const char* const kTinySystem =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
    "<key>maxParticles</key><real>10</real><key>duration</key><real>0.5</real>"
    "<key>particleLifespan</key><real>1</real></dict></plist>\n";

// Evaluated during static initialisation, before any test runs; SetUp turns a false result into a
// failure before a scene is shown.
const bool kFiles = fixtureFile("LeafEventParticle.plist", kTinySystem) && fixtureFile("FullScreenParticle.plist", kTinySystem);

class ParticleSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kFiles);
        d.show(ParticleSetup::scene());
        ps = d.find<ParticleSetup>();
        ASSERT_NE(ps, nullptr);
    }
    // Keeps the order of getChildren() and skips children of other kinds, so the tests can take
    // back() as the newest system.
    std::vector<eng::ParticleSystem*> systems() const {
        std::vector<eng::ParticleSystem*> out;
        for (eng::Node* c : ps->getChildren())
            if (auto* s = dynamic_cast<eng::ParticleSystem*>(c)) out.push_back(s);
        return out;
    }
    Driver d;
    ParticleSetup* ps = nullptr;
};

}  // namespace

TEST_F(ParticleSetupTest, EachKindShowsItsSystemAndSoundAfterTheDelay) {
    struct Case {
        bool fullScreen;
        const char* file;
        const char* sound;
        Vec2 at;
    };
    const Case cases[] = {
        {false, "LeafEventParticle.plist", "particle.mp3", Vec2(300, 200)},
        // The shower ignores the point: it starts from the top centre.
        {true, "FullScreenParticle.plist", "Level_comp_particle.mp3", Vec2(512, 768)},
    };
    for (const Case& c : cases) {
        d.clearAudio();
        // The first case's system is still a child when the second case starts, so each case
        // compares with its own starting count.
        const size_t before = systems().size();
        ps->ShowParticle(c.fullScreen, Vec2(300, 200), 0.5f);
        d.advance(0.45);
        EXPECT_TRUE(d.playedEffects().empty());
        EXPECT_EQ(systems().size(), before);
        d.advance(0.1);
        EXPECT_EQ(d.playedEffects(), std::vector<std::string>{c.sound});
        ASSERT_EQ(systems().size(), before + 1);
        eng::ParticleSystem* s = systems().back();
        EXPECT_EQ(s->file(), c.file);
        EXPECT_EQ(s->getZOrder(), 10000);
        EXPECT_EQ(s->getPosition(), c.at);
        EXPECT_EQ(s->getScaleX(), 1.0f);
        EXPECT_EQ(s->getScaleY(), 1.0f);
    }
    // Finished systems stay children.
    d.advance(3);
    EXPECT_EQ(systems().size(), 2u);
}

TEST_F(ParticleSetupTest, TwoRequestsBeforeTheTimerGiveOneBurstWithTheLatestValues) {
    ps->ShowParticle(false, Vec2(100, 100), 0.5f);
    d.advance(0.3);
    ps->ShowParticle(true, Vec2(700, 700), 2.0f);
    // 0.3 + 0.25 = 0.55 s passes the first request's 0.5 s; the second request alone would be due
    // at 0.3 + 2.0 = 2.3 s.
    d.advance(0.25);  // the first time stands
    ASSERT_EQ(systems().size(), 1u);
    EXPECT_EQ(systems()[0]->file(), "FullScreenParticle.plist");
    EXPECT_EQ(systems()[0]->getPosition(), Vec2(512, 768));
    EXPECT_EQ(d.playedEffects(), std::vector<std::string>{"Level_comp_particle.mp3"});
    // Now at 3.05 s, past 2.3 s, so a separate timer for the second request would have shown up as
    // another system.
    d.advance(2.5);
    EXPECT_EQ(systems().size(), 1u);
}

TEST_F(ParticleSetupTest, ZeroDelayWaitsForTheNextTick) {
    ps->ShowParticle(false, Vec2(1, 2), 0);
    EXPECT_TRUE(d.playedEffects().empty());
    d.step();
    EXPECT_EQ(systems().size(), 1u);
}

TEST_F(ParticleSetupTest, MissingDescriptionStillPlaysTheSound) {
    const std::string root = eng::Assets::root();
    const auto empty = std::filesystem::temp_directory_path() / "bbtest-no-assets";
    std::filesystem::create_directories(empty);
    // The root is shared by the whole program, so it is put back straight after the step that
    // fires the request, before later tests load their files.
    eng::Assets::setRoot(empty.string());
    ps->ShowParticle(true, Vec2(), 0);
    d.step();
    eng::Assets::setRoot(root);
    EXPECT_EQ(d.playedEffects(), std::vector<std::string>{"Level_comp_particle.mp3"});
    EXPECT_TRUE(systems().empty());
}
