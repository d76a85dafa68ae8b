// Experiment 7's pictures line up with the moves its scene makes: the
// bottle's mouth is where the balloon, the pump and the lid are dropped, its
// hole is where the drill's ring is and under the tape, the pipe runs from
// the pump into the mouth, the jug's stream from the spout into the mouth,
// the screwdriver's tip and the straw's foot reach the close-up lid's hole,
// and the fountain starts at the straw's tip once the bottle has come down.
#include <gtest/gtest.h>

#include <string>

#include "Placed.h"

namespace {

using bbtest::Placed;

const float kMouthX = 507, kMouthY = 522;
const float kHoleX = 468, kHoleY = 283;

class Experiment7Pictures : public ::testing::Test {
protected:
    static void SetUpTestSuite() { IMG_Init(IMG_INIT_PNG); }
    static void TearDownTestSuite() { IMG_Quit(); }
};

TEST_F(Experiment7Pictures, TheBottleOpensWhereThingsAreDroppedAndHasItsHoleUnderTheTape) {
    Placed bottle("Exp7_plastic-bottle.png", 507, 450);
    Placed hole("Exp7_Hole-on-bottle.png", 507, 450);
    Placed tape("Exp7_Tape-on-bottle.png", 475, 275);
    ASSERT_TRUE(bottle.ok() && hole.ok() && tape.ok());
    // the ring for the balloon and the pump is at (508, 527)
    EXPECT_NEAR(bottle.topY(), kMouthY, 4) << "the mouth";
    EXPECT_GT(bottle.bottomY(), 270.f);
    EXPECT_TRUE(hole.solidNear(kHoleX, kHoleY, 3));
    EXPECT_FALSE(hole.solidNear(kMouthX, kMouthY, 150)) << "only the hole, low down";
    EXPECT_TRUE(hole.solidNear(457, 272, 20)) << "where the drill's ring is";
    EXPECT_GT(kHoleX - 10, tape.left());
    EXPECT_LT(kHoleX + 10, tape.right());
    EXPECT_GT(kHoleY - 8, tape.bottom());
    EXPECT_LT(kHoleY + 8, tape.top());
    // the bottle comes forward by (1, -100); the marker to take the tape off pulses at (463, 171)
    Placed moved("Exp7_Tape-on-bottle.png", 476, 175);
    EXPECT_TRUE(moved.solidNear(463, 171, 15));
}

TEST_F(Experiment7Pictures, TheBalloonHangsFromTheMouthAndInflatesInsideTheBottle) {
    Placed rim("Exp7_baloon-top-on-bottle-Front-part.png", 506, 445);
    ASSERT_TRUE(rim.ok());
    EXPECT_TRUE(rim.solidNear(kMouthX, kMouthY - 4, 6)) << "the lip grips the mouth";
    Placed hanging("Exp7_baloon-on-bottle-step-1.png", 506, 520, 1, 0.5f, 0.65f);
    ASSERT_TRUE(hanging.ok());
    EXPECT_GT(hanging.bottomY(), kMouthY - 6) << "outside the bottle, above its mouth";
    float lastBottom = kMouthY;
    for (int k = 2; k <= 5; ++k) {
        Placed b("Exp7_baloon-on-bottle-step-" + std::to_string(k) + ".png", 507, 515, 1, 0.5f, 0.65f);
        ASSERT_TRUE(b.ok()) << k;
        EXPECT_NEAR(b.topY(), kMouthY, 4) << "frame " << k << " hangs from the mouth";
        EXPECT_LT(b.bottomY(), lastBottom) << "frame " << k << " grows";
        EXPECT_GT(b.bottomY(), 276.f) << "frame " << k << " stays inside the bottle";
        EXPECT_GT(b.leftX(), 447.f) << "frame " << k;
        lastBottom = b.bottomY();
    }
    Placed air("Exp7_air-1.png", 508, 493);
    ASSERT_TRUE(air.ok());
    EXPECT_LE(air.topY(), kMouthY + 8);
    EXPECT_GT(air.topY(), kMouthY - 10) << "the air comes in through the mouth";
}

TEST_F(Experiment7Pictures, ThePumpsSwitchIsUnderTheMarkerAndItsPipeEndsInTheMouth) {
    Placed pump("Exp7_blower-off.png", 490, 640);
    Placed on("Exp7_blower-on.png", 490, 640);
    Placed pipe("Exp7_pipe-animation-1.png", 489, 641);
    ASSERT_TRUE(pump.ok() && on.ok() && pipe.ok());
    EXPECT_TRUE(pump.solidNear(447, 607, 2)) << "the marker pulses on the switch";
    EXPECT_NEAR(pipe.bottomY(), kMouthY, 8);
    const auto [x, y] = pipe.topPoint();
    EXPECT_TRUE(pump.solidNear(x, y, 4)) << "the pipe leaves the pump";
    EXPECT_TRUE(pipe.solidNear(kMouthX, kMouthY + 2, 6));
}

TEST_F(Experiment7Pictures, TheDrillsBitMeetsTheProbeWhileCarriedAndTheHoleAtRest) {
    // held 40 above the finger; the probe is 170 right of and 120 above it
    const float fx = 300, fy = 200;
    Placed carried("Exp7_drill-machine.png", fx, fy + 40, 1, 0.2f, 0.8f);
    Placed rest("Exp7_drill-machine.png", 297, 150, 1, 0.2f, 0.8f);
    ASSERT_TRUE(carried.ok() && rest.ok());
    const auto [tx, ty] = carried.rightPoint();  // the bit's tip
    EXPECT_NEAR(tx, fx + 170, 12);
    EXPECT_NEAR(ty, fy + 120, 50) << "the tip is at the probe, not far above it";
    EXPECT_GT(ty, fy + 120) << "the tip leads the probe";
    EXPECT_TRUE(rest.solidNear(kHoleX, kHoleY, 16)) << "at rest the bit is at the hole";
}

TEST_F(Experiment7Pictures, TheStreamRunsFromTheSpoutIntoTheMouth) {
    Placed stream("Exp7_Water-Fall.png", 556, 613, 1, 0.25f, 0.55f);
    ASSERT_TRUE(stream.ok());
    const auto [sx, sy] = stream.topPoint();
    for (int k : {4, 5}) {
        Placed jug("Exp7_WaterJug_0" + std::to_string(k) + ".png", 625, 609);
        ASSERT_TRUE(jug.ok());
        EXPECT_TRUE(jug.solidNear(sx, sy, 8)) << "frame " << k << " pours from elsewhere";
    }
    EXPECT_TRUE(stream.solidNear(kMouthX, kMouthY, 6));
    EXPECT_LT(stream.bottomY(), kMouthY) << "into the mouth";
    EXPECT_GT(stream.bottomY(), kMouthY - 40);
}

TEST_F(Experiment7Pictures, TheScrewdriverAndTheStrawReachTheLidsHole) {
    const float hx = 437, hy = 495;
    Placed hole("Exp7_Hole-Front.png", hx, hy);
    Placed lid("Exp7_Cap-back.png", 434, 495);
    ASSERT_TRUE(hole.ok() && lid.ok());
    EXPECT_TRUE(lid.solidNear(hx, hy, 2));
    // pushed in to (610, 492)
    Placed screwdriver("Exp7_Screw-driver.png", 610, 492, 1, 0.8f, 0.5f);
    ASSERT_TRUE(screwdriver.ok());
    EXPECT_NEAR(screwdriver.leftX(), hx, 8) << "the tip is in the hole";
    // standing in it, from (364, 492)
    Placed straw("Exp7_Straw.png", 364, 492);
    ASSERT_TRUE(straw.ok());
    EXPECT_TRUE(straw.solidNear(hx, hy, 4)) << "the straw's foot is in the hole";
    EXPECT_NEAR(straw.bottomY(), hy, 8);
    // Where it waits (381, 292) and taken up 40 + pickPointY 50 above the
    // finger, its box must not meet the ring at (471, 498) yet, or it would
    // be dropped at the first move.
    Placed taken("Exp7_Straw.png", 381, 292 + 90);
    const float ring = 0.85f * 100 / 2;
    EXPECT_TRUE(taken.top() < 498 - ring || taken.right() < 471 - ring);
}

TEST_F(Experiment7Pictures, TheLidClosesTheMouthAndTheFountainStartsAtTheStrawsTip) {
    Placed cap("Exp7_Cap-on-Bottle.png", 508, 500);
    ASSERT_TRUE(cap.ok());
    EXPECT_GT(cap.topY(), kMouthY) << "the lid covers the mouth";
    EXPECT_LT(cap.bottomY(), kMouthY - 20);
    // With the lid on, the straw stays: from its tip over the lid, through
    // it, down into the water near the bottle's foot (its body from y 276).
    for (float y : {534.f, 480.f, 400.f, 320.f}) EXPECT_TRUE(cap.solidAt(508, y)) << "no straw at y " << y;
    EXPECT_LT(cap.bottomY(), 320.f) << "the straw stops short of the water";
    EXPECT_GT(cap.bottomY(), 276.f) << "the straw pokes through the bottle's foot";
    // the bottle and its lid come forward by (1, -100); the fountain does not move
    Placed moved("Exp7_Cap-on-Bottle.png", 509, 400);
    for (int k = 1; k <= 6; ++k) {
        Placed f("Exp7_Fountaion_0" + std::to_string(k) + ".png", 508, 436, 1, 0.5f, 0.f);
        ASSERT_TRUE(f.ok()) << k;
        EXPECT_NEAR(f.bottomY(), moved.topY(), 3) << "frame " << k;
        EXPECT_TRUE(f.solidNear(508, 437, 3)) << "frame " << k << " rises from the tip";
    }
}

}  // namespace
