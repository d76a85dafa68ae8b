// Experiment 10's pictures agree with its moves: the liquid stops where its
// surface settles, the stream hangs from the tipped bottle's mouth into the
// jar, the lighter's flame runs from its nozzle to the pasta's tip, and the
// spoon's bowl is where the scoop and the pour are tested.
#include <gtest/gtest.h>

#include "Placed.h"

namespace {

using bbtest::Placed;

TEST(PicturesExp10, TheLiquidRisesToWhereItsSurfaceSettles) {
    Placed back("Exp10_jar-Front.png", 535, 370);
    Placed fill("Exp10_Water-Fill.png", 535, 370);  // at 100 %, centred on the jar
    Placed surface("Exp10_Water-top.png", 535, 370);
    ASSERT_TRUE(back.ok() && fill.ok() && surface.ok());
    EXPECT_NEAR(fill.topY(), 370, 4) << "the liquid's top is the settled surface";
    EXPECT_NEAR(fill.bottomY(), back.bottomY(), 6) << "and it reaches the jar's floor";
    EXPECT_GT(surface.topY(), fill.topY());
    EXPECT_LT(surface.bottomY(), fill.topY());
}

TEST(PicturesExp10, TheStreamLeavesTheTippedBottleForTheJar) {
    Placed bottle("Exp10_Bottleanim_step-5.png", 705, 505);
    Placed back("Exp10_jar-Front.png", 535, 370);
    ASSERT_TRUE(bottle.ok() && back.ok());
    // The stream is the bottle's child at (0.05, 0.28) of its size: design (624, 456.6).
    for (int k = 1; k <= 3; ++k) {
        Placed stream("Exp10_wateranim_Step-" + std::to_string(k) + ".png", 624, 456.6f);
        ASSERT_TRUE(stream.ok());
        const auto [x, y] = stream.topPoint();
        EXPECT_TRUE(bottle.solidNear(x, y, 10)) << "frame " << k << " pours from the bottle's mouth";
    }
    Placed longest("Exp10_wateranim_Step-3.png", 624, 456.6f);
    EXPECT_LT(longest.bottomY(), back.topY() - 40) << "it falls well inside the jar";
    EXPECT_GT(longest.leftX(), back.leftX());
    EXPECT_LT(longest.rightX(), back.rightX() + 10);
}

TEST(PicturesExp10, TheFlameRunsFromTheNozzleToThePastasTip) {
    Placed lighter("Exp10_Lighter-on.png", 670, 642);
    Placed pasta("Exp10_Pasta-on-Jar.png", 535, 465, 1, 0.5f, 0);
    Placed first("Exp10_Lighter_Fire_Animation_1.png", 670, 642);
    Placed last("Exp10_Lighter_Fire_Animation_8.png", 670, 642);
    ASSERT_TRUE(lighter.ok() && pasta.ok() && first.ok() && last.ok());
    const auto [flameX, flameY] = first.rightPoint();
    EXPECT_NEAR(flameX, lighter.leftX(), 6) << "the flame starts at the nozzle";
    EXPECT_TRUE(lighter.solidNear(flameX, flameY, 6));
    EXPECT_NEAR(pasta.topY(), 613, 4);
    EXPECT_TRUE(last.solidNear(539, pasta.topY() + 1, 6)) << "and reaches the pasta's tip";
}

// The lighter waits at (670, 642), its nozzle by the pasta's tip: it stands
// there on the table's back edge (y 338), on or off, and of it only the
// neck's tip reaches up to the wall shelf (its board at y 602 to 620, the
// bottles on it from x 570 to 880).
TEST(PicturesExp10, TheLighterStandsOnTheTableNotOnTheShelf) {
    for (const char* file : {"Exp10_table_Obj_6.png", "Exp10_Lighter-on.png"}) {
        SCOPED_TRACE(file);
        Placed lighter(file, 670, 642);
        ASSERT_TRUE(lighter.ok());
        EXPECT_LE(lighter.bottomY(), 340.f) << "above the table";
        EXPECT_GE(lighter.bottomY(), 325.f) << "sunk into the table";
        int onShelf = 0;
        for (float y = 600; y <= 690; y += 2)
            for (float x = 630; x <= 880; x += 2) onShelf += lighter.solidAt(x, y);
        EXPECT_EQ(onShelf, 0) << "lies across the shelf";
    }
}

// The spoon is held at its anchor (0.9, 0.9); the yeast heap, its child at
// (0.23, 0.38) of its size, marks the bowl.
TEST(PicturesExp10, TheSpoonsBowlIsWhereTheScoopAndThePourAreTested) {
    struct Hold { float x, y; };
    const Hold scoop{975, 345}, pour{610, 525};
    Placed packet("Exp10_table_Obj_2.png", 900, 200);
    Placed heldForScoop("Exp10_Spoon-on-hand.png", scoop.x, scoop.y, 1, 0.9f, 0.9f);
    ASSERT_TRUE(packet.ok() && heldForScoop.ok());
    const float w = static_cast<float>(heldForScoop.width()), h = static_cast<float>(heldForScoop.height());
    const float bowlX = (0.23f - 0.9f) * w, bowlY = (0.38f - 0.9f) * h;
    EXPECT_TRUE(heldForScoop.solidNear(scoop.x + bowlX, scoop.y + bowlY, 4)) << "the heap sits in the bowl";
    // The scoop is tested at (spoon - (110, 50)), the pour at (spoon - (90, 40)) + 15.
    EXPECT_NEAR(scoop.x + bowlX, scoop.x - 105, 12);
    EXPECT_NEAR(scoop.y + bowlY, scoop.y - 45, 8);
    EXPECT_NEAR(packet.topY(), scoop.y + bowlY - 8, 12) << "the bowl dips into the packet's open top";
    Placed jar("Exp10_jar-Front.png", 535, 370);
    ASSERT_TRUE(jar.ok());
    EXPECT_GT(pour.x + bowlX, jar.leftX());
    EXPECT_LT(pour.x + bowlX, jar.rightX());
    EXPECT_NEAR(pour.y + bowlY, jar.topY(), 25) << "poured at the jar's mouth";
}

}  // namespace
