// Experiment 8's pictures line up with the scene's moves: the water stands
// inside the bowl's walls, the sunken lump rests where the water starts, the
// boat's hull sits under the surface, the stream leaves the spout of every
// pouring frame and falls to the bottom, and the tongs close round the lump
// they carry, or open wider than it to let it fall.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>

#include "Placed.h"

namespace {

using bbtest::Placed;

// The bowl front stands at design (532, 377); its children are placed in its
// own space, whose origin is its lower-left corner.
constexpr float kBowlX = 532, kBowlY = 377, kLocalX = 532 - 198, kLocalY = 377 - 170;
// The water bars are anchored at (0.5, 0.1); all three have their centre at local (198, 116).
constexpr float kWaterX = kLocalX + 198, kWaterY = kLocalY + 116;

class ExperimentEightPictures : public ::testing::Test {
protected:
    static void SetUpTestSuite() { IMG_Init(IMG_INIT_PNG); }
    static void TearDownTestSuite() { IMG_Quit(); }
};

TEST_F(ExperimentEightPictures, WaterLumpAndBoatSitInTheBowl) {
    Placed front("Exp8_bowl-front.png", kBowlX, kBowlY);
    Placed fill("Exp8_water-fill.png", kWaterX, kWaterY);
    Placed surface("Exp8_water-top-down.png", kWaterX, kWaterY);
    Placed lump("Exp8_Expclay-lump.png", kLocalX + 201, kLocalY + 89);  // on the bottom
    Placed boat("Exp8_clay-boat.png", kLocalX + 190, kLocalY + 209);    // rocking, level
    ASSERT_TRUE(front.ok() && fill.ok() && surface.ok() && lump.ok() && boat.ok());

    EXPECT_GT(fill.leftX(), front.leftX() + 6) << "the water spills through the left wall";
    EXPECT_LT(fill.rightX(), front.rightX() - 6) << "the water spills through the right wall";
    EXPECT_LT(fill.topY(), front.topY() - 60) << "the water reaches the rim";
    EXPECT_GT(fill.bottomY(), front.bottomY()) << "the water hangs below the glass";
    EXPECT_NEAR(lump.bottomY(), fill.bottomY(), 5) << "the sunken lump does not rest on the bottom";

    EXPECT_LT(boat.bottomY(), fill.topY() - 8) << "the hull does not dip into the water";
    EXPECT_GT(boat.topY(), fill.topY() + 4) << "the boat's rim is under water";
    // The band at the surface's near edge covers the hull below the water line.
    const int from = static_cast<int>(boat.leftX() - (kWaterX - 180));
    const int to = static_cast<int>(boat.rightX() - (kWaterX - 180));
    EXPECT_LE(surface.bottomY(from, to), boat.bottomY() + 2) << "the hull shows through the water";
}

TEST_F(ExperimentEightPictures, TheStreamLeavesTheSpoutAndFallsToTheBottom) {
    // Anchored at its top-right corner on design (685, 545), grown to 0.9.
    Placed stream("Exp8_Woter.png", 685 - 60 * 0.9f / 2, 545 - 310 * 0.9f / 2, 0.9f);
    Placed fill("Exp8_water-fill.png", kWaterX, kWaterY);
    Placed front("Exp8_bowl-front.png", kBowlX, kBowlY);
    ASSERT_TRUE(stream.ok() && fill.ok() && front.ok());
    const auto [topX, topY] = stream.topPoint();
    for (int frame = 2; frame <= 6; ++frame) {
        Placed jug("Exp8_Jug_" + std::to_string(frame) + ".png", 810, 525);
        ASSERT_TRUE(jug.ok());
        EXPECT_TRUE(jug.solidNear(topX, topY, 8)) << "frame " << frame << " pours from elsewhere";
    }
    EXPECT_GT(stream.leftX(), front.leftX() + 20);
    EXPECT_LT(stream.rightX(), front.rightX() - 20) << "the stream falls beside the bowl";
    EXPECT_NEAR(stream.bottomY(), fill.bottomY(), 12) << "the stream stops short of the bottom";
    // Upright and waiting, the jug stands beside the bowl, not inside it.
    Placed waiting("Exp8_Jug_1.png", 810, 525);
    ASSERT_TRUE(waiting.ok());
    EXPECT_GT(waiting.leftX(), front.rightX());
}

TEST_F(ExperimentEightPictures, TheTongsCloseRoundTheLumpTheyCarry) {
    // The outside tongs at design (557, 575) carry the lump at their local
    // (55, 58): 15 left of and 15 below their centre, as in the bowl.
    const float tongsX = 557, tongsY = 575;
    Placed lump("Exp8_Expclay-lump.png", tongsX - 15, tongsY - 15);
    ASSERT_TRUE(lump.ok());
    const float lumpMidY = (lump.topY() + lump.bottomY()) / 2;
    struct Case { const char* file; bool holds; };
    const Case cases[] = {{"Exp8_plucker open with mask.png", true}, {"Exp8_plucker open.png", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Placed tongs(c.file, tongsX, tongsY);
        ASSERT_TRUE(tongs.ok());
        // Somewhere on the lump's lower half the tips are at both its sides,
        // or, opened wide, clear of it on both sides.
        bool atLeft = false, atRight = false;
        for (float y = lump.bottomY(); y <= lumpMidY; y += 1) {
            atLeft |= tongs.solidNear(lump.leftX(), y, 6);
            atRight |= tongs.solidNear(lump.rightX(), y, 6);
        }
        EXPECT_EQ(atLeft, c.holds);
        EXPECT_EQ(atRight, c.holds);
        EXPECT_GT(tongs.topY(), lump.topY() + 20) << "the tongs reach up above the lump";
    }
    // Closed, the tips meet where the lump would be held.
    Placed closed("Exp8_plucker close.png", tongsX, tongsY);
    ASSERT_TRUE(closed.ok());
    bool meet = false;
    for (float y = lump.bottomY(); y <= lumpMidY; y += 1) meet |= closed.solidNear(tongsX - 15, y, 4);
    EXPECT_TRUE(meet);
}

}  // namespace
